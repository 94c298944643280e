// The league: addresses and LEAGUE.CFG, packets and their signature, the
// merge and the table, the bulletins, and the hand-over to the mailer's
// outbound (only the newest packet waits; a busy link is left alone).
#include "league/league.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "league/exchange.h"
#include "platform/program_end.h"
#include "tests/support/test_session.h"

using namespace league;

namespace {

// Shared key of 1:1/2, long enough to pass the config's minimum key length; tests that check
// refusals or that keys stay out of problem messages rely on this exact value.
const std::string kMemberKey = "member-two-secret-key";

// Builds the hub side of the league from CRLF text with a comment line and two members, so both
// line endings and comments go through the same parser; member 1:1/2 uses kMemberKey and 1:1/3 a
// key of its own.
Config hubConfig() {
    std::vector<std::string> problems;
    Config c = parseConfig(
        "# the hub\r\n"
        "league Gorvant League\r\n"
        "address 1:1/1\r\n"
        "name Hub Board\r\n"
        "role hub\r\n"
        "outbound out\r\n"
        "inbound in\r\n"
        "member 1:1/2 " +
            kMemberKey +
            " Second Board\r\n"
            "member 1:1/3 member-three-secret-key Third Board\r\n",
        problems);
    // gtest evaluates the streamed message only when the check fails, so problems[0] is read only
    // when there is at least one problem.
    EXPECT_TRUE(problems.empty()) << problems[0];
    return c;
}

// A results packet from a member (1:1/2 by default) to the hub 1:1/1 in season 2; only the
// sequence and the players vary, so merge tests can replay or age a board's packets by changing
// the number alone.
Packet results(i64 sequence, std::vector<Player> players, Address from = {1, 1, 2, 0}) {
    Packet p;
    p.kind = Kind::results;
    p.league = "Gorvant League";
    p.from = from;
    p.to = {1, 1, 1, 0};
    p.season = 2;
    p.sequence = sequence;
    p.time = "2026-12-12 10:00:00";
    p.players = std::move(players);
    return p;
}

// Parsing and signature checking are separate steps; a packet counts as accepted here only when
// both pass with the member key.
bool readsAndVerifies(const std::string& bytes) {
    return readPacket(bytes).ok && verifyPacket(bytes, kMemberKey);
}

}  // namespace

// Each case gives the text, whether it parses, and the canonical text it prints back. A trailing
// ".0" point is dropped on output. Zone 0, a missing net or node, a negative or too large net, a
// domain suffix, leading space and a zone that overflows are all refused.
TEST(LeagueAddress, FormsAndLimits) {
    struct Case {
        const char* text;
        bool ok;
        const char* back;
    } cases[] = {
        {"1:1/2", true, "1:1/2"},   {"2:5020/1042.7", true, "2:5020/1042.7"},
        {"1:1/2.0", true, "1:1/2"}, {"0:1/2", false, ""},
        {"1:1", false, ""},         {"1/2", false, ""},
        {"1:1/2.", false, ""},      {"1:-1/2", false, ""},
        {"1:40000/2", false, ""},   {"1:1/2@fidonet", false, ""},
        {" 1:1/2", false, ""},      {"99999999999999999999:1/1", false, ""},
    };
    // Only parsed addresses are printed back, so a refused case needs no canonical form.
    for (const Case& c : cases) {
        auto a = parseAddress(c.text);
        EXPECT_EQ(a.has_value(), c.ok) << c.text;
        if (a) {
            EXPECT_EQ(addressText(*a), c.back);
        }
    }
}

// Members keep the order they have in LEAGUE.CFG. keyFor returns null for any address that is not
// a known partner, so its result must be checked before it is dereferenced.
TEST(LeagueConfig, HubAndMemberReadWhole) {
    Config hub = hubConfig();
    EXPECT_EQ(hub.role, Role::hub);
    ASSERT_EQ(hub.members.size(), 2u);
    EXPECT_EQ(hub.members[1].name, "Third Board");
    EXPECT_EQ(*keyFor(hub, {1, 1, 2, 0}), kMemberKey);
    EXPECT_EQ(keyFor(hub, {1, 1, 4, 0}), nullptr);

    std::vector<std::string> problems;
    Config member = parseConfig(
        "LEAGUE Gorvant League\naddress 1:1/2\nrole member\nhub 1:1/1\noutbound /o\ninbound /i\n"
        "key " +
            kMemberKey + "\n",
        problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(member.boardName, "1:1/2");  // no name given: the address
    EXPECT_EQ(*keyFor(member, {1, 1, 1, 0}), kMemberKey);
    // A member's only key is the one shared with its hub, so keyFor finds a key for the hub
    // address alone.
    EXPECT_EQ(keyFor(member, {1, 1, 3, 0}), nullptr);  // only the hub talks to a member
}

// Each case must produce a message containing the given phrase. Setting names are matched without
// regard to case, as "LEAGUE" in the previous test shows, and a missing key, duplicate settings,
// unknown settings, bad roles and control characters are each reported in words.
TEST(LeagueConfig, ProblemsInPlainWordsWithoutKeys) {
    const std::string base =
        "league L\naddress 1:1/2\nrole member\nhub 1:1/1\noutbound o\ninbound i\n";
    struct Case {
        std::string text;
        const char* problem;
    } cases[] = {
        {base, "no key shared with the hub"},
        {base + "key short-secret\n", "shorter than 16"},
        {base + "key " + kMemberKey + "\nkey " + kMemberKey + "\n", "given twice"},
        {base + "key " + kMemberKey + "\ncolour blue\n", "\"colour\" is not a setting"},
        {"league L\naddress 1:1\nrole member\nhub 1:1/1\noutbound o\ninbound i\nkey " + kMemberKey,
         "\"1:1\" is not an FTN address"},
        {"league L\naddress 1:1/1\nrole boss\noutbound o\ninbound i\n",
         "role must be hub or member"},
        {"league L\naddress 1:1/1\nrole hub\noutbound o\ninbound i\n", "at least one member"},
        {"league L\naddress 1:1/1\nrole hub\noutbound o\ninbound i\nmember 1:1/2 " + kMemberKey +
             "\nmember 1:1/2 another-long-secret-key\n",
         "listed twice"},
        {"league L\naddress 1:1/1\nrole hub\noutbound o\ninbound i\nmember 1:1/2 tiny\n",
         "key of member 1:1/2 is shorter"},
        {"league L\nrole hub\n", "no outbound folder"},
        {"league L\x1b[2J\naddress 1:1/2\n", "control characters"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        parseConfig(c.text, problems);
        std::string all;
        for (const auto& p : problems) all += p + "\n";
        EXPECT_NE(all.find(c.problem), std::string::npos) << c.text << "\ngave:\n" << all;
        // No message may contain a key, so the word "secret", which appears in every key used
        // here, must not show up in any problem text.
        EXPECT_EQ(all.find("secret"), std::string::npos) << "a key was shown: " << all;
    }
}

// The second player's name carries escape and CSI bytes and double quotes to show what the writer
// does to unsafe names.
TEST(LeaguePacket, RoundTripAndNames) {
    Packet p = results(7, {{"Alice", 500, "12-11-2026"},
                           {"Esc\x1b[2Jape\x9b"
                            "1m \"Q\"",
                            -20, "12-12-2026"}});
    std::string bytes = writePacket(p, kMemberKey);
    // The writer strips the ESC and CSI bytes from names before they reach the file, so a bulletin
    // built from a packet cannot carry terminal control codes.
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos);
    EXPECT_EQ(bytes.find('\x9b'), std::string::npos);
    ReadResult r = readPacket(bytes);
    ASSERT_TRUE(r.ok) << r.why;
    EXPECT_TRUE(verifyPacket(bytes, kMemberKey));
    // One appended character in the key is enough to make verification fail.
    EXPECT_FALSE(verifyPacket(bytes, kMemberKey + "x"));
    EXPECT_EQ(r.packet.sequence, 7);
    EXPECT_EQ(r.packet.season, 2);
    ASSERT_EQ(r.packet.players.size(), 2u);
    // Only the control bytes are removed and the printable rest is kept; double quotes become
    // single quotes so a name cannot end the quoted field early.
    EXPECT_EQ(r.packet.players[1].name, "Esc[2Jape1m 'Q'");
    EXPECT_EQ(r.packet.players[1].money, -20);
    // The name joins the from and to addresses with dashes, points included, and pads the sequence
    // to 12 digits; the check that follows shows names are recognised regardless of case.
    EXPECT_EQ(packetFileName(p), "gvl_1-1-2-0_1-1-1-0_000000000007.glp");
    EXPECT_TRUE(isPacketFileName("GVL_1-1-2-0_1-1-1-0_000000000007.GLP"));

    // A table packet carries boards and entries instead of players; sameStandings compares what
    // was read back with what was built.
    Config hub = hubConfig();
    Packet table = buildTable(
        hub, Standings{}, {hub.address, 4, 0, "2026-12-12 09:00:00", {{"Hank", 300, "12-12-2026"}}},
        3, "2026-12-12 11:00:00");
    table.to = {1, 1, 2, 0};
    std::string tableBytes = writePacket(table, kMemberKey);
    ReadResult t = readPacket(tableBytes);
    ASSERT_TRUE(t.ok) << t.why;
    EXPECT_TRUE(sameStandings(t.packet, table));
}

// A packet cut short anywhere, or with any byte changed, is never taken.
TEST(LeaguePacket, EveryCutAndEveryChangedByteIsRefused) {
    const std::string bytes = writePacket(
        results(3, {{"Alice", 500, "12-11-2026"}, {"Bob", 90, "12-10-2026"}}), kMemberKey);
    // Every prefix, from empty up to one byte short of the whole packet, must fail either parsing
    // or the signature check.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(readsAndVerifies(bytes.substr(0, n))) << "cut at " << n;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        std::string changed = bytes;
        // XOR with 0x01 flips only the lowest bit, the smallest change a byte can take, and the
        // loop applies it to each byte in turn.
        changed[k] = static_cast<char>(changed[k] ^ 0x01);
        EXPECT_FALSE(readsAndVerifies(changed)) << "byte " << k;
    }
}

// Well-formed records only, whoever signed them.
TEST(LeaguePacket, MalformedTextsAreRefused) {
    // Hand-built header lines. The 64-zero signature that follows is never valid, yet the last
    // case shows readPacket accepts it: parsing checks structure only and leaves the signature to
    // verifyPacket.
    const std::string head =
        "GORVANT LEAGUE 1\r\nkind results\r\nleague L\r\nfrom 1:1/2\r\nto 1:1/1\r\nseason 1\r\n"
        "sequence 5\r\ntime 2026-12-12 10:00:00\r\n";
    const std::string tail = "end\r\nsignature " + std::string(64, '0') + "\r\n";
    struct Case {
        std::string body;
        const char* why;
    } cases[] = {
        {"player \"A\",12x,\"12-12-2026\"\r\n", "bad player record"},
        {"player \"A\",99999999999,\"12-12-2026\"\r\n", "bad player record"},
        {"player \"A\",1,\"2026-12-12\"\r\n", "bad player record"},
        {"player \"\x1b\",1,\"12-12-2026\"\r\n", "bad player record"},  // nothing left of the name
        {"player \"A\",1\r\n", "bad player record"},
        {"player \"A,1,\"12-12-2026\"\r\n", "bad player record"},
        {"entry 1:1/2,5,\"A\"\r\n", "unknown record"},
    };
    for (const Case& c : cases) {
        // The reason must match exactly, so each case shows which malformed form is reported as a
        // bad player record and which as an unknown record: trailing junk in the money, a number
        // too large, a date in year-first order, a name with nothing left, a missing field or an
        // unclosed quote.
        ReadResult r = readPacket(head + c.body + tail);
        EXPECT_FALSE(r.ok) << c.body;
        EXPECT_EQ(r.why, c.why) << c.body;
    }
    EXPECT_TRUE(readPacket(head + tail).ok);
    EXPECT_EQ(readPacket(head + tail + "x\r\n").why, "lines after the signature");
    // The size limit is checked before any line is parsed, since the text here is not a packet at
    // all.
    EXPECT_EQ(readPacket(std::string(kMaxPacketBytes + 1, 'x')).why,
              "larger than the packet size limit");
    // The same valid packet with its sequence set to 0; zero is refused as a sequence number.
    std::string zero = head + tail;
    zero.replace(zero.find("sequence 5"), 10, "sequence 0");
    EXPECT_EQ(readPacket(zero).why, "bad sequence number");
}

TEST(LeagueMerge, NewestOnlyAndTableAcrossBoards) {
    Standings s;
    // Each board keeps the highest sequence it has merged; a packet whose number is equal to or
    // below it is stale and leaves the standings unchanged.
    EXPECT_EQ(mergeResults(s, results(5, {{"Bob", 700, "12-12-2026"}})), Merge::merged);
    EXPECT_EQ(mergeResults(s, results(5, {{"Replay", 9999, "12-12-2026"}})), Merge::stale);
    EXPECT_EQ(mergeResults(s, results(4, {{"Old", 9999, "12-12-2026"}})), Merge::stale);
    EXPECT_EQ(
        mergeResults(s, results(6, {{"Bob", 720, "12-12-2026"}, {"Betty", 300, "12-12-2026"}})),
        Merge::merged);
    // A member may report its own season, here 9, and the table shows it as given.
    Packet third = results(1, {{"Carl", 300, "12-12-2026"}}, {1, 1, 3, 0});
    third.season = 9;
    mergeResults(s, third);
    // 1:1/9 is not in hubConfig, yet its results are still merged, so there are three boards in
    // the standings; buildTable is what leaves it out.
    mergeResults(s, results(1, {{"Gone", 5000, "12-12-2026"}}, {1, 1, 9, 0}));  // left the league
    ASSERT_EQ(s.boards.size(), 3u);
    EXPECT_EQ(s.boards[0].players.size(), 2u);

    Standings back;
    ASSERT_TRUE(readStandings(writeStandings(s), back));
    EXPECT_EQ(back.boards, s.boards);

    Config hub = hubConfig();
    BoardStanding own{hub.address, 4, 0, "2026-12-12 09:00:00", {}};
    for (int k = 0; k < 12; ++k)
        own.players.push_back({"Hub " + std::to_string(k), 10 * k, "12-12-2026"});
    own.players.push_back({"Hank", 300, "12-12-2026"});
    // The hub's own ledger of 13 players is passed separately from the merged standings and placed
    // first.
    Packet table = buildTable(hub, back, own, 1, "2026-12-12 11:00:00");
    ASSERT_EQ(table.boards.size(), 3u);  // the hub, then the members; 1:1/9 left
    EXPECT_EQ(table.boards[0].name, "Hub Board");
    EXPECT_EQ(table.boards[2].season, 9);
    ASSERT_EQ(table.entries.size(), kTopEntries);
    // Entries sorted by money: Bob 720, then three players at 300, then Hub 11 at 110 down to Hub
    // 6 at 60 at index 9, which fills the ten slots; Hub 5 and below do not fit.
    EXPECT_EQ(table.entries[0].name, "Bob");
    // Equal money: the hub's board first, then the members in order.
    EXPECT_EQ(table.entries[1].name, "Hank");
    EXPECT_EQ(table.entries[2].name, "Betty");
    EXPECT_EQ(table.entries[3].name, "Carl");
    EXPECT_EQ(table.entries[4].name, "Hub 11");
    EXPECT_EQ(table.entries[9].name, "Hub 6");
}

TEST(LeagueMerge, OnlyTheBestTravelAndStay) {
    // A board of any size sends what the table can show: its ten best, ties
    // in ledger order, so that the table is the one the whole ledger gives.
    std::vector<Player> ledger;
    // (k * 7919) % 5000 scatters the money over 0 to 4999, so the best players are spread across
    // the ledger and not at its end.
    for (int k = 0; k < 7000; ++k)
        ledger.push_back({"Player number " + std::to_string(k), (k * 7919) % 5000, "12-12-2026"});
    ledger.push_back({"Tied First", 4999, "12-12-2026"});
    // bestPlayers keeps kTopEntries players, highest money first, and among equal money the
    // earlier ledger entry wins.
    std::vector<Player> best = bestPlayers(ledger);
    ASSERT_EQ(best.size(), kTopEntries);
    EXPECT_EQ(best[0].money, 4999);
    EXPECT_EQ(best[1].money, 4999);
    EXPECT_EQ(best[1].name, "Tied First");  // after the ledger's earlier 4999
    for (std::size_t k = 1; k < best.size(); ++k) EXPECT_GE(best[k - 1].money, best[k].money);
    // Ten players fit in a signed packet under 2 KB, whatever the size of the ledger they were
    // taken from.
    EXPECT_LT(writePacket(results(1, best), kMemberKey).size(), 2048u);

    // An old member's whole ledger is still taken; the hub keeps its best.
    Standings s;
    // The merge also cuts an oversized list down to the same best ten, so the hub's stored board
    // equals bestPlayers of the full ledger.
    mergeResults(s, results(1, ledger));
    EXPECT_EQ(s.boards[0].players, best);
}

TEST(LeagueMerge, RemovedBoardLeavesForGoodAndReplaysStayRefused) {
    Config hub = hubConfig();
    Standings s;
    mergeResults(s, results(40, {{"Bob", 700, "12-12-2026"}}));
    mergeResults(s, results(7, {{"Carl", 300, "12-12-2026"}}, {1, 1, 3, 0}));
    // dropRemovedBoards returns true only when it removed something, so a call with every board
    // still configured returns false.
    EXPECT_FALSE(dropRemovedBoards(s, hub));
    hub.members.pop_back();  // 1:1/3 taken out of LEAGUE.CFG
    EXPECT_TRUE(dropRemovedBoards(s, hub));
    EXPECT_FALSE(dropRemovedBoards(s, hub));
    ASSERT_EQ(s.boards.size(), 1u);
    Standings back;
    ASSERT_TRUE(readStandings(writeStandings(s), back));
    // A removed board leaves a record of its address and the last sequence merged from it (7), and
    // that record survives writing and reading the standings.
    EXPECT_EQ(back.left, (std::vector<LeftBoard>{{{1, 1, 3, 0}, 7}}));
    BoardStanding own{hub.address, 1, 0, "2026-12-12 09:00:00", {}};
    // The table now holds the hub and 1:1/2 only.
    EXPECT_EQ(buildTable(hub, back, own, 1, "2026-12-12 11:00:00").boards.size(), 2u);

    // Added again: an old packet of the board is still refused, a new one taken.
    EXPECT_EQ(mergeResults(back, results(7, {{"Carl", 300, "12-12-2026"}}, {1, 1, 3, 0})),
              Merge::stale);
    // The left record still refuses sequence 7 after the board is added again; sequence 8 is
    // newer, so it is merged, the record is cleared, and the board is appended after 1:1/2.
    EXPECT_EQ(mergeResults(back, results(8, {{"Cora", 50, "12-13-2026"}}, {1, 1, 3, 0})),
              Merge::merged);
    EXPECT_TRUE(back.left.empty());
    ASSERT_EQ(back.boards.size(), 2u);
    EXPECT_EQ(back.boards[1].players[0].name, "Cora");
}

// secondsOf counts seconds since 1970-01-01 UTC from "YYYY-MM-DD hh:mm:ss"; text in any other
// form, such as a plain date, gives 0.
TEST(LeagueSequence, NumberedFromTheClockAndTablesAge) {
    EXPECT_EQ(secondsOf("1970-01-01 00:00:00"), 0);
    EXPECT_EQ(secondsOf("2026-12-12 10:00:00"), 1797069600);
    EXPECT_EQ(secondsOf("2000-03-01 00:00:01"), 951868801);
    EXPECT_EQ(secondsOf("12-12-2026"), 0);
    // A board that lost its counter numbers above what it sent before.
    const i64 before = nextSequence(0, "2026-12-12 10:00:00");
    // The next sequence is the larger of the previous number plus one and the current second, so a
    // board with a counter of 0 starts at the clock time.
    EXPECT_EQ(before, 1797069600);
    EXPECT_EQ(nextSequence(before, "2026-12-12 10:00:00"), before + 1);  // the same second
    EXPECT_GT(nextSequence(0, "2026-12-12 10:00:05"), before + 1);
    // Even when the clock gives less than the previous number, the result is still above the
    // previous number.
    EXPECT_EQ(nextSequence(5, "2026-12-12 09:00:00") > 5, true);
    // With the clock set back, the counter steps on by one from its last value rather than
    // following the clock.
    EXPECT_EQ(nextSequence(before + 100, "2026-12-01 10:00:00"), before + 101);  // clock set back

    // With 14 days, an age of 14 days less one second is still fresh, and exactly 14 days
    // (1,209,600 seconds) is too old.
    EXPECT_FALSE(tableTooOld("2026-12-01 10:00:00", "2026-12-15 09:59:59", 14));
    EXPECT_TRUE(tableTooOld("2026-12-01 10:00:00", "2026-12-15 10:00:00", 14));
    EXPECT_FALSE(tableTooOld("2026-12-01 10:00:00", "2026-12-01 09:00:00", 14));  // ahead
    EXPECT_FALSE(tableTooOld("2026-12-02 10:00:00", "2026-12-01 10:00:00", 14));  // a day ahead
    // A table up to a day ahead of the local clock is accepted, but one second more marks it too
    // old; a table with no time is always too old.
    EXPECT_TRUE(tableTooOld("2026-12-02 10:00:01", "2026-12-01 10:00:00", 14));   // the future
    EXPECT_TRUE(tableTooOld("2099-01-01 00:00:00", "2026-12-01 10:00:00", 14));
    EXPECT_TRUE(tableTooOld("", "2026-12-15 10:00:00", 14));

    // A packet more than a day ahead of the receiver's clock, by number or time.
    const std::string now = "2026-12-12 10:00:00";
    // Only the time and the sequence are set, because aheadOfClock reads nothing else of the
    // packet.
    Packet ahead;
    ahead.time = now;
    ahead.sequence = before + 86400;
    EXPECT_EQ(aheadOfClock(ahead, now), "");
    // The limit is the clock plus 86,400: 1797069600 + 86401 = 1797156001, one over, so the
    // message names that number.
    ahead.sequence = before + 86401;
    EXPECT_EQ(aheadOfClock(ahead, now),
              "numbered 1797156001, more than a day ahead of this board's clock (" + now + ")");
    ahead.sequence = before;
    ahead.time = "2026-12-13 10:00:01";
    EXPECT_EQ(aheadOfClock(ahead, now), "dated 2026-12-13 10:00:01, more than a day ahead of "
                                        "this board's clock (" + now + ")");

    std::vector<std::string> problems;
    std::string member =
        "league L\r\naddress 1:1/2\r\nrole member\r\nhub 1:1/1\r\noutbound o\r\ninbound i\r\n"
        "key 0123456789abcdef\r\n";
    // A config without table-days gets kDefaultTableDays; the same problems vector is reused
    // across these parses and must stay empty.
    EXPECT_EQ(parseConfig(member, problems).tableDays, kDefaultTableDays);
    EXPECT_EQ(parseConfig(member + "table-days 30\r\n", problems).tableDays, 30);
    EXPECT_TRUE(problems.empty());
    // Zero, non-numeric and too large values each produce exactly one problem, with the same
    // message for all three.
    for (const char* bad : {"table-days 0", "table-days x", "table-days 9999"}) {
        problems.clear();
        parseConfig(member + bad + "\r\n", problems);
        ASSERT_EQ(problems.size(), 1u) << bad;
        EXPECT_NE(problems[0].find("table-days must be"), std::string::npos);
    }
}

TEST(LeagueBulletins, ColumnsAndBoards) {
    Config hub = hubConfig();
    Standings s;
    // A 70-character name and a seven-digit amount test the column widths: the name must be cut
    // and the money right-aligned.
    mergeResults(s, results(1, {{std::string(70, 'N'), 1234567, "12-12-2026"}}));
    Packet table = buildTable(
        hub, s, {hub.address, 4, 0, "2026-12-12 09:00:00", {{"Hank", 300, "12-12-2026"}}}, 1,
        "2026-12-12 11:05:00");
    Bulletins b = buildBulletins(table);
    std::vector<std::string> lines;
    // Splits the plain bulletin on CRLF; text after the last CRLF is dropped, so each line counted
    // ends in CRLF.
    for (std::size_t start = 0, at; (at = b.plain.find("\r\n", start)) != std::string::npos;
         start = at + 2)
        lines.push_back(b.plain.substr(start, at - start));
    ASSERT_EQ(lines.size(), 14u + 2u);
    EXPECT_NE(lines[0].find("Gorvant League Top Ten"), std::string::npos);
    EXPECT_NE(lines[1].find("Last exchange on 12-12-2026 at 11:05"), std::string::npos);
    // The rank sits at column 10, the board name at column 45, and the money is right-aligned in
    // the ten columns from 60.
    EXPECT_EQ(lines[3].substr(10, 5), " 1. N");
    EXPECT_EQ(lines[3].substr(45, 12), "Second Board");
    EXPECT_EQ(lines[3].substr(60), "   1234567");
    EXPECT_EQ(lines[4].substr(60), "       300");
    // With only two players, rank 10 is printed with nothing after it.
    EXPECT_EQ(lines[12].substr(9), " 10.");
    // Board line: name, address, season, and the results time turned into month-day-year and
    // hours:minutes.
    EXPECT_EQ(lines[14], "          Hub Board (1:1/1), season 4, results of 12-12-2026 at 09:00");
    // Every plain line stays under 80 columns, however long the player names are.
    for (const std::string& l : lines) EXPECT_LE(l.size(), 79u) << l;
    // The ANSI version sets colours and moves the cursor ten columns instead of printing ten
    // spaces before the rank.
    EXPECT_NE(b.ansi.find("\x1b[1;31;40m\x1b[10C 1. N"), std::string::npos);
}

// The hand-over to the mailer: packet and flow file in the BSO outbound.
struct LeagueOutboundTest : ::testing::Test {
    // Members are declared in this order, so session_ and dir are set up before config and SetUp
    // runs after all three; the relative paths "out", "league.out" and "gorvant.log" are expected
    // under dir.
    TestSession session_;
    TempDir dir;
    Config config;
    void SetUp() override {
        std::filesystem::create_directory("out");
        std::vector<std::string> problems;
        config = parseConfig(
            "league L\naddress 1:1/2\nrole member\nhub 1:1/1\noutbound out\n"
            "inbound in\nkey " +
                kMemberKey + "\n",
            problems);
        ASSERT_TRUE(problems.empty());
    }
    // The money equals the sequence, so each packet's content differs from the others.
    Packet packet(i64 sequence) {
        Packet p = results(sequence, {{"Alice", static_cast<i32>(sequence), "12-12-2026"}});
        p.league = "L";
        return p;
    }
    // Flow lines hold absolute paths, so the expected lines are built from the canonical path of
    // "out".
    std::string abs(const std::string& name) {
        return std::filesystem::canonical("out").string() + "/" + name;
    }
};

// The flow file for the hub 1:1/1 is 00010001.flo, net and node in four hex digits each; a line
// for another file already in it must survive.
TEST_F(LeagueOutboundTest, OnlyTheNewestWaitsAndOtherLinesStay) {
    writeFile("out/00010001.flo", "^/elsewhere/mail.pkt\n");
    queuePacket(config, packet(1), kMemberKey);
    queuePacket(config, packet(2), kMemberKey);
    const std::string second = "gvl_1-1-2-0_1-1-1-0_000000000002.glp";
    // Queuing packet 2 deletes packet 1 from the outbound and swaps its flow line for the new one,
    // leaving the foreign line first.
    EXPECT_EQ(readFile("out/00010001.flo"), "^/elsewhere/mail.pkt\n^" + abs(second) + "\n");
    EXPECT_FALSE(std::filesystem::exists("out/gvl_1-1-2-0_1-1-1-0_000000000001.glp"));
    EXPECT_TRUE(readsAndVerifies(readFile("out/" + second)));
    // On a free link nothing is left in the staging folder and no busy flag is left behind.
    EXPECT_TRUE(std::filesystem::is_empty("league.out"));
    EXPECT_FALSE(std::filesystem::exists("out/00010001.bsy"));

    // The mailer sent it (file deleted, line marked): the next one is listed alone.
    std::filesystem::remove("out/" + second);
    // A line starting with "~" counts as already handled and is dropped when the next packet is
    // listed.
    writeFile("out/00010001.flo", "~" + abs(second) + "\n");
    queuePacket(config, packet(3), kMemberKey);
    EXPECT_EQ(readFile("out/00010001.flo"),
              "^" + abs("gvl_1-1-2-0_1-1-1-0_000000000003.glp") + "\n");
}

// A busy flag from the mailer means the link is in use: the flow file is not touched at all.
TEST_F(LeagueOutboundTest, ABusyLinkIsLeftAloneAndThePacketWaits) {
    writeFile("out/00010001.bsy", "1\n");
    queuePacket(config, packet(1), kMemberKey);
    queuePacket(config, packet(2), kMemberKey);
    EXPECT_FALSE(std::filesystem::exists("out/00010001.flo"));
    // Staged packets also keep only the newest, so packet 2 replaces packet 1 in league.out.
    EXPECT_TRUE(std::filesystem::exists("league.out/gvl_1-1-2-0_1-1-1-0_000000000002.glp"));
    EXPECT_FALSE(std::filesystem::exists("league.out/gvl_1-1-2-0_1-1-1-0_000000000001.glp"));
    EXPECT_EQ(readFile("out/00010001.bsy"), "1\n");  // the mailer's flag is not ours to remove

    std::filesystem::remove("out/00010001.bsy");
    // flushStaged moves what waits for that address into the outbound once the flag is gone and
    // empties the staging folder.
    flushStaged(config, config.hub);
    EXPECT_EQ(readFile("out/00010001.flo"),
              "^" + abs("gvl_1-1-2-0_1-1-1-0_000000000002.glp") + "\n");
    EXPECT_TRUE(std::filesystem::is_empty("league.out"));
}

// A directory in place of the flow file makes the flow file impossible to write.
TEST_F(LeagueOutboundTest, AFailedHandOverIsLoggedAndThePacketWaits) {
    // A flow file that cannot be replaced stands for an outbound this user
    // may not write (root may write anything, so a folder in its place).
    std::filesystem::create_directory("out/00010001.flo");
    queuePacket(config, packet(1), kMemberKey);  // no error report: nothing thrown
    EXPECT_TRUE(std::filesystem::exists("league.out/gvl_1-1-2-0_1-1-1-0_000000000001.glp"));
    EXPECT_FALSE(std::filesystem::exists("out/gvl_1-1-2-0_1-1-1-0_000000000001.glp"));
    EXPECT_FALSE(std::filesystem::exists("out/00010001.bsy"));
    // The failure goes to gorvant.log, naming the destination address.
    EXPECT_NE(readFile("gorvant.log")
                  .find("league: the packet for 1:1/1 cannot be handed to the "
                        "mailer"),
              std::string::npos);

    std::filesystem::remove("out/00010001.flo");
    flushStaged(config, config.hub);
    EXPECT_EQ(readFile("out/00010001.flo"),
              "^" + abs("gvl_1-1-2-0_1-1-1-0_000000000001.glp") + "\n");
    EXPECT_TRUE(std::filesystem::is_empty("league.out"));
}

// The zone outbound takes the configured folder with its trailing slash removed; another zone adds
// a three-digit hex zone extension.
TEST(LeagueFlowPlace, ZonesAndPoints) {
    Config c;
    c.address = {2, 5020, 1042, 0};
    c.outbound = "/ftn/outbound/";
    EXPECT_EQ(flowPlace(c, {2, 5020, 1, 0}).folder, "/ftn/outbound");
    // The base name is net and node in hex: 5020 is 0x139c and 1 is 0x0001.
    EXPECT_EQ(flowPlace(c, {2, 5020, 1, 0}).base, "139c0001");
    EXPECT_EQ(flowPlace(c, {1, 1, 1, 0}).folder, "/ftn/outbound.001");
    FlowPlace point = flowPlace(c, {2, 5020, 1042, 7});
    // A point gets a folder named after its boss node's hex base with ".pnt", and the point number
    // as eight hex digits.
    EXPECT_EQ(point.folder, "/ftn/outbound/139c0412.pnt");
    EXPECT_EQ(point.base, "00000007");
}
