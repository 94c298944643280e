// Names as the game's files store them, and the ledger read exactly.
#include <gtest/gtest.h>

#include <set>

#include "core/text.h"
#include "gamedata/gamedata.h"

namespace {
constexpr const char* kSentinel = "\"dummy record\",0,\"11-03-1994\"\r\n";
}  // namespace

TEST(GameNames, StoredNameCanBeWrittenAndFoundAgain) {
    EXPECT_EQ(storedName("JOHN \"JD\" DOE"), "JOHN 'JD' DOE");
    EXPECT_EQ(storedName(std::string("BAD\x1b[5m\x7f\x01\x9b GUY")), "BAD[5m GUY");
    EXPECT_EQ(storedName("mary o'hara"), "mary o'hara");
}

// A name that the filter empties gets a stand-in of its own: the same for the
// same caller, different for callers whose raw names or records differ.
TEST(GameNames, StandInKeepsCallersApart) {
    EXPECT_EQ(callerNameFrom("Pat O'Hara", 0), "Pat O'Hara");
    const std::string a = callerNameFrom("\x1b\x1b", 0);
    EXPECT_EQ(a.substr(0, 7), "Caller ");
    EXPECT_EQ(a.size(), 7u + nametext::kMarkDigits);
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF", 7), std::string::npos) << a;
    EXPECT_EQ(callerNameFrom("\x1b\x1b", 0), a);
    const std::string others[] = {callerNameFrom("\x1b", 0),     callerNameFrom("\x01\x02", 0),
                                  callerNameFrom("\x1b\x1b", 7), callerNameFrom("", 7),
                                  callerNameFrom("", 8),         callerNameFrom(" \x9b ", 0)};
    std::set<std::string> all{a};
    for (const std::string& o : others) {
        EXPECT_EQ(o.substr(0, 7), "Caller ") << o;
        all.insert(o);
    }
    EXPECT_EQ(all.size(), 7u);
}

// The one name filter drops the 8-bit CSI in both its forms, and nothing of
// what it leaves can form one again.
TEST(GameNames, FilterDropsControlsAndBothFormsOfTheCsi) {
    const struct {
        std::string raw, filtered;
    } cases[] = {
        {"Ann\x7f\x01\x9b Lee", "Ann Lee"},
        {"Ann \xC2\x9B"
         "2J Lee",
         "Ann 2J Lee"},  // UTF-8 CSI
        {"\xC2\xC2\x9B\x9B"
         "0m",
         "0m"},                                            // one inside the other
        {"\xC2\x1b\x9B[m", "[m"},                          // a control between
        {"Jos\xC3\xA9 \xC2\xA9", "Jos\xC3\xA9 \xC2\xA9"},  // other UTF-8 stays
        {"\x80\x9A\xC2", "\x80\x9A\xC2"},                  // CP437 letters stay
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filterName(c.raw), c.filtered) << c.raw;
        EXPECT_EQ(filterName(c.filtered), c.filtered);
    }
}

// Different names from the BBS never meet in one name (and so one record of
// the ledger), whatever the filter, the quote of the data form and the cap
// take out; and no name is longer than the cap.
TEST(GameNames, DifferentRawNamesNeverShareAStoredName) {
    using nametext::formerMarkDigits;
    using nametext::markDigits;
    const std::string long70(70, 'x');
    const std::string raws[] = {
        "Jo \"Ace\" Smith",
        "Jo 'Ace' Smith",
        "Jo 'Ace'\x01 Smith",
        "Jo 'Ace' Smith\x1b",
        "Jo 'Ace' Smith #" + markDigits("JO \"ACE\" SMITH"),
        "Jo 'Ace' Smith #" + markDigits("JO 'ACE'\x01 SMITH"),
        "Jo 'Ace' Smith #" + formerMarkDigits("Jo \"Ace\" Smith"),
        "Caller " + markDigits(std::string("\x1b") + "0"),
        "Caller " + formerMarkDigits(std::string("\x1b") + "0"),
        "\x1b",
        long70,
        long70 + "y",
        std::string(60, 'x'),
        std::string(26, 'x') + " #" + markDigits(upperText(long70)),
    };
    // Stored names are compared as the ledger compares them: without
    // regard to case.
    std::set<std::string> stored;
    for (const std::string& raw : raws) {
        const std::string name = callerNameFrom(raw, 0);
        EXPECT_LE(storedName(name).size(), kNameCap) << raw;
        EXPECT_EQ(callerNameFrom(raw, 0), name);
        EXPECT_TRUE(stored.insert(upperText(storedName(name))).second) << raw << " -> " << name;
    }
    EXPECT_EQ(callerNameFrom("Jo 'Ace' Smith", 0), "Jo 'Ace' Smith");
    EXPECT_EQ(callerNameFrom(std::string(60, 'x'), 0), std::string(60, 'x'));
    EXPECT_EQ(callerNameFrom("Jo \"Ace\" Smith", 0), "Jo \"Ace\" Smith #" + markDigits("JO \"ACE\" SMITH"));
    EXPECT_EQ(callerNameFrom(std::string(10'000'000, 'N'), 0).size(), kNameCap);
    // A name that copies a mark in lower case is marked too.
    EXPECT_FALSE(sameName(callerNameFrom("Jo 'Ace' Smith #" + lowerText(markDigits("JO \"ACE\" SMITH")), 0),
                          storedName(callerNameFrom("Jo \"Ace\" Smith", 0))));
    EXPECT_FALSE(sameName(callerNameFrom("caller " + lowerText(markDigits("\x1b" "0")), 0),
                          callerNameFrom("\x1b", 0)));
    // One caller whose board writes his name in two cases: one player.
    EXPECT_TRUE(sameName(callerNameFrom("ABLE \"A\" BAKER", 3), callerNameFrom("Able \"A\" Baker", 3)));
    EXPECT_TRUE(sameName(callerNameFrom("\x01", 3), callerNameFrom("\x01", 3)));
    // The names the former 32-bit marks gave, still found in old ledgers.
    EXPECT_EQ(formerCallerNameFrom("Jo \"Ace\" Smith", 0), "Jo \"Ace\" Smith #B46368C0");
    EXPECT_EQ(formerCallerNameFrom("Jo 'Ace' Smith", 0), "Jo 'Ace' Smith");
    EXPECT_EQ(formerCallerNameFrom("\x1b\x1b", 0).size(), 15u);
}

// The mark's hash is SHA-256 (the published test vectors, one of them
// across the padding's block boundary).
TEST(GameNames, MarkDigitsAreTheFirst128BitsOfSha256) {
    EXPECT_EQ(nametext::markDigits(""), "E3B0C44298FC1C149AFBF4C8996FB924");
    EXPECT_EQ(nametext::markDigits("abc"), "BA7816BF8F01CFEA414140DE5DAE2223");
    EXPECT_EQ(nametext::markDigits("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248D6A61D20638B8E5C026930C3E6039");
    EXPECT_EQ(nametext::markDigits(std::string(1000, 'a')), "41EDECE42D63E8D9BF515A9BA6932E1C");
}

TEST(GameLedger, ReadExactlyOrNotAtAll) {
    const std::string ann = "\"ANN\",40,\"12-01-2026\"\r\n";
    struct Case {
        std::string bytes;
        bool exact;
        std::size_t badAt;  // when not exact
    } cases[] = {
        {ann + kSentinel, true, 0},
        {ann + kSentinel + "\x1a", true, 0},  // DOS end-of-file mark at the very end
        {"\"ANN\",-2147483648,\"d\"\n\n \"B\" , +7 ,\"d\"", true, 0},  // LF, blanks, a sign
        {"\"ANN\"\r\n40\r\n\"12-01-2026\"\r\n", true, 0},  // a line end separates like a comma
        {ann + "\x1a" + kSentinel, false, ann.size()},     // end-of-file byte between records
        {"\"JO\"E\",40,\"d\"\r\n", false, 4},              // a double quote inside the name
        {"\"ANN\",1.5E+3,\"d\"\r\n", false, 7},
        {"\"ANN\",12x,\"d\"\r\n", false, 8},
        {"\"ANN\",abc,\"d\"\r\n", false, 6},
        {"\"ANN\",2147483648,\"d\"\r\n", false, 16},     // beyond 32 bits
        {"\"ANN\",\"40\",\"d\"\r\n", false, 6},          // a text where the money goes
        {"\"ANN\",40,\r\n\"d\"\r\n", false, 9},          // an empty value
        {"\"ANN\",40,\"d\"\r\n\"B\",5\r\n", false, 21},  // a record cut off
        {"\"ANN\",40,\"unclosed\r\n", false, 9},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        std::vector<LedgerRecord> records;
        std::size_t badAt = 99;
        EXPECT_EQ(parseLedger(c.bytes, records, badAt), c.exact) << c.bytes;
        if (!c.exact) {
            EXPECT_EQ(badAt, c.badAt) << c.bytes;
        }
    }
    std::vector<LedgerRecord> records;
    std::size_t badAt = 0;
    ASSERT_TRUE(parseLedger(ann + kSentinel, records, badAt));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "ANN");
    EXPECT_EQ(records[0].money, 40);
    EXPECT_EQ(records[1].date, "11-03-1994");
    // Binary junk is never a ledger.
    std::string junk;
    for (int k = 0; k < 4096; ++k) junk += static_cast<char>((k * 37 + 11) % 256);
    EXPECT_FALSE(parseLedger(junk, records, badAt));
}
