// The league's pure core: addresses, LEAGUE.CFG, packets and their
// signature, the hub's standings, the merge, the table and its bulletins.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdio>

#include "league/league.h"
#include "core/text.h"

namespace league {
namespace {

constexpr const char* kMagic = "GORVANT LEAGUE 1";
// isPacketFileName matches the prefix and suffix against a lower-cased name, so both must stay in
// lower case for names built by packetFileName to be recognised.
constexpr const char* kPacketPrefix = "gvl_";
constexpr const char* kPacketSuffix = ".glp";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number without sign, at most `maxDigits` digits.
std::optional<i64> unsignedNumber(const std::string& text, std::size_t maxDigits = 18) {
    // Empty and over-long texts fail before the loop. With the default of 18 digits the largest
    // value, 999999999999999999, stays below 2^63, so the accumulation cannot overflow i64.
    // Leading zeros are accepted ("007" gives 7); a sign or blank fails.
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    i64 value = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Only a single leading '-' is taken as a sign; '+' fails in unsignedNumber. At most ten digits
// fit easily in i64, and the range test then keeps the result in 32 bits: "-2147483648" passes,
// "2147483648" and a lone "-" (empty magnitude) fail, and "-0" gives 0.
std::optional<i32> moneyNumber(const std::string& text) {
    bool negative = !text.empty() && text[0] == '-';
    auto magnitude = unsignedNumber(negative ? text.substr(1) : text, 10);
    if (!magnitude) return std::nullopt;
    i64 value = negative ? -*magnitude : *magnitude;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<i32>(value);
}

bool hasControlByte(const std::string& text) {
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        // Bytes below 32, byte 127 and byte 155 count as control bytes; the byte is taken unsigned
        // so the test works whatever the signedness of char.
        if (b < 32 || b == 127 || b == 155) return true;
    }
    return false;
}

// Digits and separators in a fixed picture: '9' a digit, anything else itself.
bool matchesPicture(const std::string& text, const char* picture) {
    // Only the shape is checked, so the lengths must match exactly and each '9' needs an ASCII
    // digit; the fields' ranges are not checked. "2026-01-12 08:30:00" matches the time picture,
    // "2026-1-12 08:30:00" does not.
    std::string p = picture;
    if (text.size() != p.size()) return false;
    for (std::size_t k = 0; k < p.size(); ++k) {
        if (p[k] == '9' ? !isDigit(text[k]) : text[k] != p[k]) return false;
    }
    return true;
}
bool isTime(const std::string& t) {
    return matchesPicture(t, "9999-99-99 99:99:99");
}
bool isDate(const std::string& d) {
    return matchesPicture(d, "99-99-9999");
}

// No escaping is done, so the text must hold no double quote: splitRecord ends a quoted value at
// the next one. Names pass through safeName first, which turns double quotes into single ones.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// One record's values: texts in double quotes (none inside), or bare numbers
// and addresses; separated by single commas. Nothing else is allowed.
struct Value {
    // For a quoted value this is the text between the quotes, without them.
    std::string text;
    // Lets callers tell "40" from 40: money, seasons and addresses must be bare, names and times
    // quoted.
    bool quoted = false;
};
// Example: "ANN",40,"d" gives ANN (quoted), 40 (bare), d (quoted). A bare value may hold only
// digits and - : / . so numbers and FTN addresses fit but words fail. A quoted value must be
// followed by a comma or the line's end, so "a"b fails. An empty line, a doubled comma or a
// trailing comma yields an empty bare value and fails, while "" is a valid empty quoted value.
std::optional<std::vector<Value>> splitRecord(const std::string& line) {
    std::vector<Value> values;
    std::size_t i = 0;
    for (;;) {
        Value value;
        if (i < line.size() && line[i] == '"') {
            std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return std::nullopt;
            value.text = line.substr(i + 1, close - i - 1);
            value.quoted = true;
            i = close + 1;
        } else {
            std::size_t j = i;
            while (j < line.size() && line[j] != ',') ++j;
            value.text = line.substr(i, j - i);
            if (value.text.empty()) return std::nullopt;
            for (char c : value.text)
                if (!isDigit(c) && c != '-' && c != ':' && c != '/' && c != '.')
                    return std::nullopt;
            i = j;
        }
        values.push_back(std::move(value));
        // Reaching the end right after a value is the only way to succeed; after a comma another
        // value is always required.
        if (i == line.size()) return values;
        if (line[i] != ',') return std::nullopt;
        ++i;
    }
}

// "name value": the keyword and the rest of the line.
bool splitKeyword(const std::string& line, std::string& keyword, std::string& rest) {
    // Splits at the first single blank only; the rest may be empty, and a line with no blank
    // fails, so a bare "end" is never split and callers compare it whole.
    std::size_t blank = line.find(' ');
    if (blank == std::string::npos) return false;
    keyword = line.substr(0, blank);
    rest = line.substr(blank + 1);
    return true;
}

// The name is filtered here so the written record always reads back through readPlayer; the date
// is quoted as it stands.
std::string playerRecord(const Player& p) {
    return "player " + quoted(safeName(p.name)) + "," + std::to_string(p.money) + "," +
           quoted(p.date);
}

// Exactly three values are required: a quoted name, a bare 32-bit money number and a quoted date
// in the picture 99-99-9999. The name is filtered again on reading, and one that filters to
// nothing rejects the record.
bool readPlayer(const std::string& rest, Player& out) {
    auto values = splitRecord(rest);
    if (!values || values->size() != 3) return false;
    const auto& v = *values;
    auto money = moneyNumber(v[1].text);
    if (!v[0].quoted || v[1].quoted || !money || !v[2].quoted || !isDate(v[2].text)) return false;
    out.name = safeName(v[0].text);
    if (out.name.empty()) return false;
    out.money = *money;
    out.date = v[2].text;
    return true;
}

}  // namespace

// ---- Addresses ---------------------------------------------------------------------

std::optional<Address> parseAddress(const std::string& text) {
    // Reads zone:net/node with an optional .point; the dot is looked for only after the slash.
    // "2:5020/1042.7" gives 2, 5020, 1042, 7 and "2:5020/1042" gives point 0. Each part is at most
    // five digits and 32767; the zone must be at least 1, the other parts may be 0. A second colon
    // or slash makes some part non-numeric and fails.
    std::size_t colon = text.find(':');
    std::size_t slash = text.find('/');
    if (colon == std::string::npos || slash == std::string::npos || slash < colon)
        return std::nullopt;
    std::size_t dot = text.find('.', slash);
    auto part = [&](std::size_t from, std::size_t to) {
        return unsignedNumber(text.substr(from, to - from), 5);
    };
    auto zone = part(0, colon);
    auto net = part(colon + 1, slash);
    auto node = part(slash + 1, dot == std::string::npos ? text.size() : dot);
    std::optional<i64> point = i64{0};
    if (dot != std::string::npos) point = part(dot + 1, text.size());
    if (!zone || !net || !node || !point) return std::nullopt;
    if (*zone < 1 || *zone > 32767 || *net > 32767 || *node > 32767 || *point > 32767)
        return std::nullopt;
    return Address{static_cast<int>(*zone), static_cast<int>(*net), static_cast<int>(*node),
                   static_cast<int>(*point)};
}

// The point is left out when it is 0, so the text reads back through parseAddress to the same
// address.
std::string addressText(const Address& a) {
    std::string text =
        std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
    if (a.point != 0) text += "." + std::to_string(a.point);
    return text;
}

// All four parts always appear, joined by dashes, so 2:5020/1042 becomes "2-5020-1042-0" and the
// tag holds only digits and dashes.
std::string addressTag(const Address& a) {
    return std::to_string(a.zone) + "-" + std::to_string(a.net) + "-" + std::to_string(a.node) +
           "-" + std::to_string(a.point);
}

// ---- LEAGUE.CFG ------------------------------------------------------------------------

Config parseConfig(const std::string& text, std::vector<std::string>& problems) {
    // Reads the file line by line (LF ends a line, a trailing CR and outer blanks are dropped,
    // lines starting with # or ; are skipped). Problems are collected rather than stopping at the
    // first, and a Config is always returned, so callers must look at problems before using it.
    Config config;
    // Indexes follow the order of kSingles; the flags catch repeats during the loop and missing
    // settings after it.
    bool seen[9] = {};  // league address name role hub outbound inbound key table-days
    std::string roleText;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    // Using <= with the breaks lets a last line without a line end still be read.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = trimBlanks(line, " \t");
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            if (end == text.size()) break;
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        std::size_t blank = line.find_first_of(" \t");
        // The keyword is lower-cased, so settings are matched without regard to case; a line with
        // no blank has an empty value and is reported.
        std::string keyword = lowerText(line.substr(0, blank));
        std::string value = blank == std::string::npos ? "" : trimBlanks(line.substr(blank), " \t");
        static const char* kSingles[] = {"league",   "address", "name", "role",      "hub",
                                         "outbound", "inbound", "key",  "table-days"};
        int single = -1;
        for (int k = 0; k < 9; ++k)
            if (keyword == kSingles[k]) single = k;
        // Only the first of these problems is reported for a line, and that line is then ignored.
        // member alone may appear many times.
        if (single < 0 && keyword != "member") {
            problems.push_back(where + "\"" + safeName(keyword) +
                               "\" is not a setting of LEAGUE.CFG");
        } else if (value.empty()) {
            problems.push_back(where + keyword + " has no value");
        } else if (hasControlByte(value)) {
            problems.push_back(where + keyword + " holds control characters");
        } else if (single >= 0 && seen[single]) {
            problems.push_back(where + keyword + " is given twice");
        } else if (keyword == "member") {
            // A member value is address, blanks, key, blanks, then an optional name that runs to
            // the line's end and may hold blanks: "2:5020/1042 abcdefghijklmnop Night Owl" gives
            // key abcdefghijklmnop and name Night Owl; with no name the address text is used.
            std::size_t b1 = value.find_first_of(" \t");
            std::size_t k0 = b1 == std::string::npos ? b1 : value.find_first_not_of(" \t", b1);
            std::size_t b2 = k0 == std::string::npos ? k0 : value.find_first_of(" \t", k0);
            std::size_t n0 = b2 == std::string::npos ? b2 : value.find_first_not_of(" \t", b2);
            auto address = parseAddress(value.substr(0, b1));
            if (!address) {
                problems.push_back(where + "member needs an FTN address (zone:net/node)");
            } else if (k0 == std::string::npos) {
                problems.push_back(where + "member " + addressText(*address) +
                                   " needs a key after its address");
            } else {
                MemberBoard m;
                m.address = *address;
                m.key = value.substr(k0, b2 == std::string::npos ? std::string::npos : b2 - k0);
                m.name = n0 == std::string::npos ? addressText(*address) : value.substr(n0);
                // A short key or a repeated address is reported, but the member is still added.
                if (m.key.size() < 16)
                    problems.push_back(where + "the key of member " + addressText(m.address) +
                                       " is shorter than 16 characters");
                for (const MemberBoard& other : config.members)
                    if (other.address == m.address)
                        problems.push_back(where + "member " + addressText(m.address) +
                                           " is listed twice");
                config.members.push_back(std::move(m));
            }
        } else {
            // Marked before the value is checked, so a bad value still counts as given: a second
            // line reports it as given twice, and need() does not also call it missing.
            seen[single] = true;
            switch (single) {
                case 0:
                    config.league = value;
                    if (value.size() > kMaxNameBytes)
                        problems.push_back(where + "the league's name is longer than " +
                                           std::to_string(kMaxNameBytes) + " characters");
                    break;
                case 1:
                case 4: {
                    auto address = parseAddress(value);
                    if (!address) {
                        problems.push_back(where + keyword + " \"" + value +
                                           "\" is not an FTN address (zone:net/node or "
                                           "zone:net/node.point)");
                    } else {
                        (single == 1 ? config.address : config.hub) = *address;
                    }
                    break;
                }
                case 2:
                    // Filtered through safeName, so the board's name is capped and carries no
                    // double quote.
                    config.boardName = safeName(value);
                    break;
                case 3:
                    // The role is matched without regard to case.
                    roleText = lowerText(value);
                    if (roleText == "hub")
                        config.role = Role::hub;
                    else if (roleText == "member")
                        config.role = Role::member;
                    else
                        problems.push_back(where + "role must be hub or member");
                    break;
                case 5:
                    config.outbound = value;
                    break;
                case 6:
                    config.inbound = value;
                    break;
                case 7:
                    config.key = value;
                    if (value.size() < 16)
                        problems.push_back(where + "the key is shorter than 16 characters");
                    break;
                case 8: {
                    // Up to four digits are read, and only 1 to 3650 is taken; otherwise tableDays
                    // keeps its prior value.
                    auto days = unsignedNumber(value, 4);
                    if (!days || *days < 1 || *days > 3650)
                        problems.push_back(where +
                                           "table-days must be a number of days from 1 to 3650");
                    else
                        config.tableDays = static_cast<int>(*days);
                    break;
                }
            }
        }
        if (end == text.size()) break;
    }
    // Required settings are checked only after every line is read, so their order in the file does
    // not matter.
    auto need = [&](int k, const char* what) {
        if (!seen[k]) problems.push_back(std::string("no ") + what + " is given");
    };
    need(0, "league name (league)");
    need(1, "address of this board (address)");
    need(3, "role (role hub or role member)");
    need(5, "outbound folder of the mailer (outbound)");
    need(6, "inbound folder of the mailer (inbound)");
    // Without a name the board is named by its address text; if the address is missing as well it
    // stays empty.
    if (config.boardName.empty()) config.boardName = seen[1] ? addressText(config.address) : "";
    // A member talks only to its hub, so it needs the hub's address and the one key shared with
    // it, and may list no members.
    if (seen[3] && config.role == Role::member) {
        need(4, "hub address (hub)");
        need(7, "key shared with the hub (key)");
        if (!config.members.empty())
            problems.push_back("member lines belong in the hub's LEAGUE.CFG, not a member's");
        if (seen[1] && seen[4] && config.hub == config.address)
            problems.push_back("the hub's address is this board's own address");
    }
    if (seen[3] && config.role == Role::hub) {
        if (config.members.empty()) problems.push_back("a hub needs at least one member line");
        if (seen[7]) problems.push_back("a hub has no key of its own: each member line holds one");
        if (seen[4] && seen[1] && !(config.hub == config.address))
            problems.push_back("a hub's hub address must be its own address (or left out)");
        // A hub's hub is always itself, even when a hub line was given, so code that reads
        // config.hub finds the hub's own address.
        config.hub = config.address;
        for (const MemberBoard& m : config.members)
            if (seen[1] && m.address == config.address)
                problems.push_back("member " + addressText(m.address) + " is the hub itself");
    }
    return config;
}

// A member holds only the hub's key; a hub looks the board up among its member lines. The pointer
// refers into config and is null for a board with no key, including a hub's own address unless it
// is listed as a member.
const std::string* keyFor(const Config& config, const Address& board) {
    if (config.role == Role::member) return board == config.hub ? &config.key : nullptr;
    for (const MemberBoard& m : config.members)
        if (m.address == board) return &m.key;
    return nullptr;
}

std::string boardNameFor(const Config& config, const Address& board) {
    // The board's own name first, then the name from its member line, and its address text when
    // neither applies.
    if (board == config.address) return config.boardName;
    for (const MemberBoard& m : config.members)
        if (m.address == board) return safeName(m.name);
    return addressText(board);
}

// ---- Packets ----------------------------------------------------------------------------

std::string safeName(const std::string& name) {
    // The byte cap comes before the quote swap; the swap is byte for byte, so the length stays
    // within the cap and the result can sit inside quoted() and be split again.
    std::string out = filterName(name);  // the door's one name filter
    if (out.size() > kMaxNameBytes) out.resize(kMaxNameBytes);
    for (char& c : out)
        if (c == '"') c = '\'';
    return out;
}

// HMAC-SHA-256 gives 32 bytes, written as 64 lower-case hex digits, high nibble first (a byte 0xB4
// becomes "b4"); readPacket requires exactly 64 characters.
std::string signatureOf(const std::string& bytes, const std::string& key) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), mac, &length);
    static const char* kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int k = 0; k < length; ++k) {
        hex += kHex[mac[k] >> 4];
        hex += kHex[mac[k] & 15];
    }
    return hex;
}

// The header lines come in the fixed order readPacket expects, season only for results, each line
// ending in CRLF.
std::string writePacket(const Packet& p, const std::string& key) {
    const std::string nl = "\r\n";
    std::string text = std::string(kMagic) + nl;
    text += std::string("kind ") + (p.kind == Kind::results ? "results" : "table") + nl;
    text += "league " + p.league + nl;
    text += "from " + addressText(p.from) + nl;
    text += "to " + addressText(p.to) + nl;
    if (p.kind == Kind::results) text += "season " + std::to_string(p.season) + nl;
    text += "sequence " + std::to_string(p.sequence) + nl;
    text += "time " + p.time + nl;
    if (p.kind == Kind::results) {
        for (const Player& player : p.players) text += playerRecord(player) + nl;
    } else {
        for (const TableBoard& b : p.boards)
            text += "board " + addressText(b.address) + "," + std::to_string(b.season) + "," +
                    quoted(b.time) + "," + quoted(safeName(b.name)) + nl;
        for (const TableEntry& e : p.entries)
            text += "entry " + addressText(e.board) + "," + std::to_string(e.money) + "," +
                    quoted(safeName(e.name)) + nl;
    }
    text += "end" + nl;
    // The signature covers everything up to and including "end\r\n"; verifyPacket recomputes it
    // over that same span.
    return text + "signature " + signatureOf(text, key) + nl;
}

std::string packetFileName(const Packet& p) {
    char sequence[24];
    // Zero-padding to 12 digits keeps the names' text order equal to numeric order for any
    // sequence below 10^12: from 2:5020/1042 to 2:5020/1 with sequence 42 gives
    // gvl_2-5020-1042-0_2-5020-1-0_000000000042.glp.
    std::snprintf(sequence, sizeof sequence, "%012lld", static_cast<long long>(p.sequence));
    return kPacketPrefix + addressTag(p.from) + "_" + addressTag(p.to) + "_" + sequence +
           kPacketSuffix;
}

bool isPacketFileName(const std::string& name) {
    // Compared in lower case, so a name whose case was changed still counts. Needing more than 8
    // characters keeps at least one between prefix and suffix, so "gvl_.glp" alone fails.
    std::string lower = lowerText(name);
    return lower.size() > 8 && lower.rfind(kPacketPrefix, 0) == 0 &&
           lower.compare(lower.size() - 4, 4, kPacketSuffix) == 0;
}

// Checks the packet's form only; the signature is checked by verifyPacket. It stops at the first
// problem with a reason, and r.packet may then be partly filled.
ReadResult readPacket(const std::string& bytes) {
    ReadResult r;
    auto fail = [&](const std::string& why) {
        r.ok = false;
        r.why = why;
        return r;
    };
    // The size is checked before any splitting, so an oversized file is never split into lines.
    if (bytes.size() > kMaxPacketBytes) return fail("larger than the packet size limit");
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Every line, the last included, must end in CRLF; a bare LF or trailing text without CRLF
    // fails. Empty bytes give no lines and fail below as not a league packet.
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) return fail("cut short (no line end after the last line)");
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    // Control bytes are allowed only on lines that hold a double quote, where they can sit in a
    // quoted name that safeName filters later.
    for (const std::string& line : lines)
        if (hasControlByte(line) && line.find('"') == std::string::npos)
            return fail("control characters outside a name");
    std::size_t k = 0;
    // The line is consumed only if its keyword matches, so the header must come in exactly this
    // order.
    auto next = [&](const char* keyword, std::string& value) {
        if (k >= lines.size()) return false;
        std::string word;
        if (!splitKeyword(lines[k], word, value) || word != keyword) return false;
        ++k;
        return true;
    };
    if (lines.empty() || lines[0] != kMagic) return fail("not a league packet");
    k = 1;
    Packet& p = r.packet;
    std::string value;
    if (!next("kind", value)) return fail("no kind line");
    if (value == "results")
        p.kind = Kind::results;
    else if (value == "table")
        p.kind = Kind::table;
    else
        return fail("unknown kind");
    if (!next("league", p.league) || p.league.empty() || p.league.size() > kMaxNameBytes ||
        hasControlByte(p.league))
        return fail("no league line");
    if (!next("from", value) || !parseAddress(value)) return fail("no sender address");
    p.from = *parseAddress(value);
    if (!next("to", value) || !parseAddress(value)) return fail("no addressee");
    p.to = *parseAddress(value);
    // Only results packets carry a season, matching writePacket.
    if (p.kind == Kind::results) {
        if (!next("season", value)) return fail("no season line");
        auto season = unsignedNumber(value);
        if (!season) return fail("bad season number");
        p.season = *season;
    }
    if (!next("sequence", value)) return fail("no sequence line");
    auto sequence = unsignedNumber(value);
    // A sequence of 0 is refused; nextSequence always gives at least last + 1.
    if (!sequence || *sequence < 1) return fail("bad sequence number");
    p.sequence = *sequence;
    if (!next("time", p.time) || !isTime(p.time)) return fail("bad time line");
    // Records run until a line that is exactly "end". Results take only player lines and tables
    // only board and entry lines; any other keyword fails the whole packet.
    for (; k < lines.size() && lines[k] != "end"; ++k) {
        std::string word, rest;
        if (!splitKeyword(lines[k], word, rest)) return fail("bad record line");
        if (p.kind == Kind::results && word == "player") {
            Player player;
            if (!readPlayer(rest, player)) return fail("bad player record");
            p.players.push_back(std::move(player));
        } else if (p.kind == Kind::table && word == "board") {
            auto v = splitRecord(rest);
            if (!v || v->size() != 4) return fail("bad board record");
            auto address = parseAddress((*v)[0].text);
            auto season = unsignedNumber((*v)[1].text);
            if ((*v)[0].quoted || !address || (*v)[1].quoted || !season || !(*v)[2].quoted ||
                !isTime((*v)[2].text) || !(*v)[3].quoted)
                return fail("bad board record");
            // A board is a bare address, a bare season, a quoted time and a quoted name.
            p.boards.push_back({*address, *season, (*v)[2].text, safeName((*v)[3].text)});
        } else if (p.kind == Kind::table && word == "entry") {
            auto v = splitRecord(rest);
            if (!v || v->size() != 3) return fail("bad entry record");
            auto address = parseAddress((*v)[0].text);
            auto money = moneyNumber((*v)[1].text);
            if ((*v)[0].quoted || !address || (*v)[1].quoted || !money || !(*v)[2].quoted)
                return fail("bad entry record");
            std::string name = safeName((*v)[2].text);
            // One entry beyond kTopEntries, or a name that filters to nothing, fails the whole
            // packet.
            if (name.empty() || p.entries.size() == kTopEntries) return fail("bad entry record");
            p.entries.push_back({*address, *money, name});
        } else {
            return fail("unknown record");
        }
    }
    if (k >= lines.size()) return fail("cut short (no end line)");
    ++k;
    // Only the signature's length is checked here; its value is checked in verifyPacket.
    if (!next("signature", value) || value.size() != 64) return fail("no signature line");
    // Nothing may follow the signature line.
    if (k != lines.size()) return fail("lines after the signature");
    r.ok = true;
    return r;
}

// The signed span runs up to and including the CRLF before the last "signature " line, the same
// span writePacket signed. What follows must be exactly the 64 hex digits and one CRLF, and
// CRYPTO_memcmp compares them in time that does not depend on where they differ.
bool verifyPacket(const std::string& bytes, const std::string& key) {
    static const std::string kMarker = "\r\nsignature ";
    std::size_t at = bytes.rfind(kMarker);
    if (at == std::string::npos) return false;
    const std::string expected = signatureOf(bytes.substr(0, at + 2), key);
    const std::string given = bytes.substr(at + kMarker.size());
    if (given.size() != expected.size() + 2 || given.compare(expected.size(), 2, "\r\n") != 0)
        return false;
    return CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

// ---- Sequence numbers ------------------------------------------------------------------------

i64 secondsOf(const std::string& time) {
    // A malformed time gives 0; otherwise isTime guarantees digits, so each unsignedNumber deref
    // succeeds. Traced, "1970-01-01 00:00:00" gives year 1969 after the shift, era 4, day of era
    // 135080 and days 0, so the result counts seconds from that moment.
    if (!isTime(time)) return 0;
    auto field = [&](std::size_t at, std::size_t length) {
        return *unsignedNumber(time.substr(at, length));
    };
    i64 y = field(0, 4), m = field(5, 2), d = field(8, 2);
    // Days from the civil date (proleptic Gregorian calendar).
    y -= m <= 2;
    const i64 era = y / 400;
    const i64 yearOfEra = y - era * 400;
    const i64 dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const i64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const i64 days = era * 146097 + dayOfEra - 719468;
    return days * 86400 + field(11, 2) * 3600 + field(14, 2) * 60 + field(17, 2);
}

i64 nextSequence(i64 last, const std::string& time) {
    // Keeps sequences strictly increasing: with last 100 the time's seconds win; if last is
    // already at or past them, last + 1 is used.
    return std::max(last + 1, secondsOf(time));
}

// The stable sort keeps ledger order among equal money before the list is cut to kTopEntries; the
// ledger itself is left as it was.
std::vector<Player> bestPlayers(const std::vector<Player>& ledger) {
    std::vector<Player> best = ledger;
    std::stable_sort(best.begin(), best.end(),
                     [](const Player& a, const Player& b) { return a.money > b.money; });
    if (best.size() > kTopEntries) best.resize(kTopEntries);
    return best;
}

bool tableTooOld(const std::string& time, const std::string& now, int days) {
    // A malformed time, or a table dated more than kClockSlackSeconds ahead of now, counts as too
    // old; otherwise it is too old once its age reaches days * 86400 seconds, so with days 7 a
    // table exactly seven days old is too old.
    if (!isTime(time) || !isTime(now)) return true;
    if (secondsOf(time) - secondsOf(now) > kClockSlackSeconds) return true;
    return secondsOf(now) - secondsOf(time) >= static_cast<i64>(days) * 86400;
}

std::string aheadOfClock(const Packet& packet, const std::string& now) {
    // An empty result means acceptable, and also when now is malformed. The sequence is compared
    // with seconds because nextSequence keeps it near the time in seconds; a malformed packet time
    // gives 0 and never counts as ahead.
    if (!isTime(now)) return "";
    const i64 limit = secondsOf(now) + kClockSlackSeconds;
    if (packet.sequence > limit)
        return "numbered " + std::to_string(packet.sequence) +
               ", more than a day ahead of this board's clock (" + now + ")";
    if (secondsOf(packet.time) > limit)
        return "dated " + packet.time + ", more than a day ahead of this board's clock (" + now +
               ")";
    return "";
}

// ---- Standings and merge -------------------------------------------------------------------

std::string writeStandings(const Standings& standings) {
    // Each board line is followed by its player lines and left lines come last; readStandings
    // attaches a player to the latest board line, so this order must be kept.
    std::string text;
    for (const BoardStanding& b : standings.boards) {
        text += "board " + addressText(b.address) + "," + std::to_string(b.season) + "," +
                std::to_string(b.sequence) + "," + quoted(b.time) + "\r\n";
        for (const Player& p : b.players) text += playerRecord(p) + "\r\n";
    }
    for (const LeftBoard& b : standings.left)
        text += "left " + addressText(b.address) + "," + std::to_string(b.sequence) + "\r\n";
    return text;
}

bool readStandings(const std::string& bytes, Standings& out) {
    // Out is cleared first. Any bad line fails the whole read and may leave out partly filled; a
    // player line before any board line fails; empty bytes give empty standings and true.
    out = Standings{};
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) return false;
        std::string word, rest;
        if (!splitKeyword(bytes.substr(start, end - start), word, rest)) return false;
        start = end + 2;
        if (word == "board") {
            auto v = splitRecord(rest);
            if (!v || v->size() != 4) return false;
            auto address = parseAddress((*v)[0].text);
            auto season = unsignedNumber((*v)[1].text);
            auto sequence = unsignedNumber((*v)[2].text);
            if (!address || !season || !sequence || !(*v)[3].quoted || !isTime((*v)[3].text))
                return false;
            out.boards.push_back({*address, *season, *sequence, (*v)[3].text, {}});
        } else if (word == "player" && !out.boards.empty()) {
            Player p;
            if (!readPlayer(rest, p)) return false;
            out.boards.back().players.push_back(std::move(p));
        } else if (word == "left") {
            auto v = splitRecord(rest);
            if (!v || v->size() != 2) return false;
            auto address = parseAddress((*v)[0].text);
            auto sequence = unsignedNumber((*v)[1].text);
            if ((*v)[0].quoted || !address || (*v)[1].quoted || !sequence) return false;
            out.left.push_back({*address, *sequence});
        } else {
            return false;
        }
    }
    return true;
}

Merge mergeResults(Standings& standings, const Packet& results) {
    // The stored players are cut to the best kTopEntries before the merge.
    BoardStanding fresh{results.from, results.season, results.sequence, results.time,
                        bestPlayers(results.players)};
    // A board that left is taken back only with a sequence above the one kept when it left; its
    // left record is then removed so it rejoins.
    for (auto it = standings.left.begin(); it != standings.left.end(); ++it) {
        if (!(it->address == results.from)) continue;
        if (results.sequence <= it->sequence) return Merge::stale;
        standings.left.erase(it);
        break;
    }
    for (BoardStanding& b : standings.boards) {
        if (!(b.address == results.from)) continue;
        // A repeated or older packet (stored 500, packet 500) is stale and changes nothing; 501
        // replaces the standing.
        if (results.sequence <= b.sequence) return Merge::stale;
        b = std::move(fresh);
        return Merge::merged;
    }
    standings.boards.push_back(std::move(fresh));
    return Merge::merged;
}

// Boards no longer in the hub's member lines move to left with their last sequence, so an old
// packet from them stays stale. The result tells whether anything moved.
bool dropRemovedBoards(Standings& standings, const Config& hub) {
    bool dropped = false;
    for (auto it = standings.boards.begin(); it != standings.boards.end();) {
        bool member = false;
        for (const MemberBoard& m : hub.members) member = member || m.address == it->address;
        if (member) {
            ++it;
            continue;
        }
        standings.left.push_back({it->address, it->sequence});
        it = standings.boards.erase(it);
        dropped = true;
    }
    return dropped;
}

Packet buildTable(const Config& hub, const Standings& standings, const BoardStanding& hubOwn,
                  i64 sequence, const std::string& time) {
    Packet table;
    table.kind = Kind::table;
    table.league = hub.league;
    table.from = hub.address;
    table.to = hub.address;
    table.sequence = sequence;
    table.time = time;
    // The hub's own standing comes first, then members in LEAGUE.CFG order; standings of boards
    // not listed are left out, and a member with no standing has no board line. The pointers are
    // valid only during this call.
    std::vector<const BoardStanding*> shown{&hubOwn};
    for (const MemberBoard& m : hub.members)
        for (const BoardStanding& b : standings.boards)
            if (b.address == m.address) shown.push_back(&b);
    std::vector<TableEntry> all;
    for (const BoardStanding* b : shown) {
        table.boards.push_back({b->address, b->season, b->time, boardNameFor(hub, b->address)});
        for (const Player& p : b->players) all.push_back({b->address, p.money, safeName(p.name)});
    }
    // The stable sort keeps board order among equal money, so the hub's players come first on ties
    // before the cut to kTopEntries.
    std::stable_sort(all.begin(), all.end(),
                     [](const TableEntry& a, const TableEntry& b) { return a.money > b.money; });
    if (all.size() > kTopEntries) all.resize(kTopEntries);
    table.entries = std::move(all);
    return table;
}

bool sameStandings(const Packet& a, const Packet& b) {
    // Sequence and time are left out, so a table whose content did not change compares equal.
    return a.league == b.league && a.boards == b.boards && a.entries == b.entries;
}

// ---- Bulletins -----------------------------------------------------------------------------

std::string exchangeTimeText(const std::string& time) {
    // "2026-01-12 08:30:00" becomes "01-12-2026 at 08:30"; a malformed time is returned unchanged.
    if (!isTime(time)) return time;
    return time.substr(5, 2) + "-" + time.substr(8, 2) + "-" + time.substr(0, 4) + " at " +
           time.substr(11, 5);
}

namespace {
struct Segment {
    // The column where the text should start; the renderer fills the gap before it.
    int column;  // 1-based
    std::string text;
};
struct Line {
    std::string colour;  // the SGR sequence after ESC
    std::vector<Segment> segments;
};

std::string fitted(const std::string& text, std::size_t width) {
    return text.size() <= width ? text : text.substr(0, width);
}

std::string rightAligned(i32 value, std::size_t width) {
    std::string digits = std::to_string(value);
    return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}
}  // namespace

// Lines are first built as positioned segments, then written twice: the plain form fills gaps with
// spaces, the ANSI form with cursor-forward sequences after a colour. A title of 20 characters is
// centred at column (80 - 20) / 2 + 1 = 31. Exactly kTopEntries rank lines appear, those without
// an entry showing only the rank.
Bulletins buildBulletins(const Packet& table) {
    std::vector<Line> lines;
    auto centred = [&](const std::string& colour, const std::string& text) {
        std::string t = fitted(text, 79);
        lines.push_back({colour, {{static_cast<int>((80 - t.size()) / 2) + 1, t}}});
    };
    centred("[1;37;40m", table.league + " Top Ten");
    centred("[1;32;40m", "Last exchange on " + exchangeTimeText(table.time));
    lines.push_back({"[1;33;40m", {{1, std::string(79, '=')}}});
    for (std::size_t k = 1; k <= kTopEntries; ++k) {
        Line line{k == 1 ? "[1;31;40m" : "[1;36;40m", {}};
        std::string rank = " " + std::to_string(k) + ".";
        if (k <= table.entries.size()) {
            const TableEntry& e = table.entries[k - 1];
            // Ranks 1 to 9 start at column 11 and two-digit ranks at 10, so the dots line up at
            // column 13 (" 9." and " 10.").
            line.segments.push_back({k < 10 ? 11 : 10, rank + " " + fitted(safeName(e.name), 28)});
            std::string board = addressText(e.board);
            // The name comes from the table's board lines, the last match winning, with the
            // address text when none matches.
            for (const TableBoard& b : table.boards)
                if (b.address == e.board) board = safeName(b.name);
            line.segments.push_back({46, fitted(board, 14)});
            line.segments.push_back({61, rightAligned(e.money, 10)});
        } else {
            line.segments.push_back({k < 10 ? 11 : 10, rank});
        }
        lines.push_back(std::move(line));
    }
    lines.push_back({"[1;33;40m", {{1, std::string(79, '=')}}});
    for (const TableBoard& b : table.boards) {
        std::string text = safeName(b.name) + " (" + addressText(b.address) + "), season " +
                           std::to_string(b.season) + ", results of " + exchangeTimeText(b.time);
        // Board lines start at column 11 and are cut to 69 characters, ending by column 79.
        lines.push_back({"[1;32;40m", {{11, fitted(text, 69)}}});
    }

    Bulletins out;
    const std::string esc(1, kEsc);
    for (const Line& line : lines) {
        std::string plain, ansi = esc + line.colour;
        for (const Segment& s : line.segments) {
            // A segment of 79 characters starting with '=' counts as a rule: the plain form keeps
            // the '=' signs, the ANSI form writes 79 bytes of 0xCD instead.
            bool isRule = s.text.size() == 79 && s.text[0] == '=';
            // The gap is measured from the plain text written so far: a rank at column 11 on an
            // empty line gives 10 blanks and ESC[10C. An overlapping segment still gets one blank
            // before it, except at the line's start.
            long gap = static_cast<long>(s.column) - 1 - static_cast<long>(plain.size());
            if (gap < 1 && !plain.empty()) gap = 1;
            if (gap > 0) {
                plain += std::string(static_cast<std::size_t>(gap), ' ');
                ansi += esc + "[" + std::to_string(gap) + "C";
            }
            plain += s.text;
            ansi += isRule ? std::string(79, '\xcd') : s.text;
        }
        // Both forms end each line in CRLF, and each ANSI line starts with its colour sequence.
        out.plain += plain + "\r\n";
        out.ansi += ansi + "\r\n";
    }
    return out;
}

}  // namespace league
