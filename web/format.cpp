// The standings as web files, from plain values (see format.h).
#include "web/format.h"

#include <algorithm>
#include <cstdio>

#include "core/charset.h"
#include "core/screen_model.h"
#include "core/text.h"
#include "display/display.h"
#include "display/door_server.h"

namespace web {

namespace {

// The PC's sixteen text colours as a VGA shows them.
constexpr const char* kPalette[16] = {"#000000", "#aa0000", "#00aa00", "#aa5500",
                                      "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
                                      "#555555", "#ff5555", "#55ff55", "#ffff55",
                                      "#5555ff", "#ff55ff", "#55ffff", "#ffffff"};
// ScreenModel's attribute holds the colour in the PC's order (bit 0 blue, bit
// 2 red); the palette above is in ANSI's (bit 0 red).
int ansiColour(int pc) { return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// Every integer in the web files is written this way: plain decimal, a minus sign for negatives,
// no grouping.
std::string number(long long value) { return std::to_string(value); }

// Money as the bulletins show it: the digits alone.
std::string moneyText(std::int32_t money) { return std::to_string(money); }

// A name cut to `bytes` bytes (CP437: a byte a character), marked when cut.
std::string cut(const std::string& text, std::size_t bytes) {
    // A text that fits is kept whole; a longer one keeps bytes-1 bytes plus the marker, so the
    // result is exactly `bytes` long: a 35-byte name cut to 30 keeps 29 bytes and the marker.
    if (text.size() <= bytes) return text;
    return text.substr(0, bytes - 1) + '\xaf';  // CP437 >>
}

// A date that isoDate cannot read shows as a single dash; a readable one shows year first.
std::string dateShown(const std::string& mmddyyyy) {
    return isoDate(mmddyyyy).empty() ? std::string("-") : isoDate(mmddyyyy);
}

// The style of the fragment, every rule under .gvt so that a board's own page
// keeps its own look.
const char* const kFragmentStyle =
    ".gvt{font-family:system-ui,-apple-system,'Segoe UI',Roboto,sans-serif;line-height:1.4;"
    "max-width:60rem;margin:0 auto;padding:0 .75rem;box-sizing:border-box;overflow-wrap:anywhere}"
    ".gvt *{box-sizing:border-box}"
    ".gvt h1{font-size:1.6rem;margin:.6rem 0}.gvt h2{font-size:1.25rem;margin:1.2rem 0 .4rem}"
    ".gvt table{border-collapse:collapse;width:100%}"
    ".gvt th,.gvt td{padding:.2rem .4rem;border-bottom:1px solid #8884;text-align:left;"
    "vertical-align:top}"
    ".gvt td.n,.gvt th.n{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}"
    ".gvt td.d{white-space:nowrap}"
    ".gvt .art{background:#000;color:#aaa;margin:0;padding:.5em 0;overflow-x:auto;"
    "font-family:'DejaVu Sans Mono','Cascadia Mono',Consolas,monospace;line-height:1.15;"
    "font-size:clamp(3px,calc((100vw - 2.5rem) / 49),16px);max-width:100%}"
    ".gvt .art span{white-space:pre}"
    ".gvt .race{width:100%;max-width:44rem;height:auto;display:block}"
    ".gvt .made{font-size:.9rem;opacity:.8}";

// Sixteen foreground classes f0 to f15 and eight background classes b0 to b7, indexed in ANSI
// order; ansiArtHtml takes backgrounds from only three attribute bits, so eight classes cover
// them.
void colourRules(std::string& out) {
    for (int k = 0; k < 16; ++k)
        out += ".gvt .f" + number(k) + "{color:" + kPalette[k] + "}";
    for (int k = 0; k < 8; ++k)
        out += ".gvt .b" + number(k) + "{background:" + kPalette[k] + "}";
}

// At most `count` rows, fewer when the list is shorter, with places counted from 1 in the order
// given; the date column needs no escaping, as dateShown yields only digits and dashes.
void playerRows(std::string& out, const std::vector<Player>& players, std::size_t count) {
    for (std::size_t k = 0; k < count && k < players.size(); ++k) {
        const Player& p = players[k];
        out += "<tr><td class=n>" + number(static_cast<long long>(k + 1)) + "</td><td>" +
               htmlText(displayName(p.name)) + "</td><td class=n>" + moneyText(p.money) +
               "</td><td class=d>" + dateShown(p.date) + "</td></tr>\n";
    }
}

// One Bowl reads in the singular, zero or several in the plural; the winner is added only when
// displayName leaves something, and the date only when isoDate reads it: 3 Bowls, winner X, an
// unreadable date gives "3 BBS Bowls so far; last Bowl winner: X.".
std::string seasonLine(const Standings& s) {
    std::string line = s.bowls == 1 ? "1 BBS Bowl so far" : number(s.bowls) + " BBS Bowls so far";
    const std::string winner = displayName(s.lastWinner);
    if (!winner.empty()) {
        line += "; last Bowl winner: " + winner;
        if (!isoDate(s.lastBowlDate).empty()) line += ", " + isoDate(s.lastBowlDate);
    }
    return line + ".";
}

// The board part is left off when shownName leaves the board name empty; the door name goes in
// unescaped, so each caller escapes the whole title.
std::string title(const Standings& s) {
    const std::string board = shownName(s.boardName);
    return s.doorName + " Trivia standings" + (board.empty() ? "" : " at " + board);
}

}  // namespace

// A name in which boardTagOf finds a tag becomes its player part in public case followed by its
// board in brackets; any other name is only recased.
std::string displayName(const std::string& stored) {
    const std::string shown = shownName(stored);
    // A door server's player is shown with the board, as the top ten has it.
    if (!boardTagOf(shown).empty()) return publicNameCase(::playerName(shown)) + " (" + boardOf(shown) + ")";
    return publicNameCase(shown);
}

// The five HTML-special characters become entities, C0 controls and DEL are dropped, other ASCII
// bytes pass through, and each byte from 128 up becomes the UTF-8 of its CP437 character, matching
// the page's utf-8 charset.
std::string htmlText(const std::string& cp437) {
    std::string out;
    out.reserve(cp437.size() + 8);
    for (char c : cp437) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                // Control bytes and DEL are removed outright rather than written as entities.
                if (b < 32 || b == 127) break;
                if (b < 128) out += c;
                else appendUtf8(cp437ToUnicode(b), out);
        }
    }
    return out;
}

std::string jsonText(const std::string& cp437) {
    std::string out;
    static const char hex[] = "0123456789abcdef";
    for (char c : cp437) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 32 || b == 127 || c == '<' || c == '>' || c == '&') {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else if (b < 128) {
            out += c;
        } else {
            appendUtf8(cp437ToUnicode(b), out);
        }
    }
    return out;
}

// filterName first drops controls, DEL and byte 155; ASCII then passes as it is, and each
// remaining high byte goes alone to encodeForCaller with the ASCII character set.
std::string asciiText(const std::string& cp437) {
    std::string out;
    for (char c : filterName(cp437)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 128) out += c;
        else out += encodeForCaller(std::string(1, c), Charset::Ascii);
    }
    return out;
}

// Only the form MM-DD-YYYY is accepted: ten bytes, dashes at offsets 2 and 5, digits everywhere
// else. Ranges are not checked, so a month of 13 passes; anything else gives an empty text, which
// callers read as no date.
std::string isoDate(const std::string& d) {
    if (d.size() != 10 || d[2] != '-' || d[5] != '-') return "";
    for (std::size_t k : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (d[k] < '0' || d[k] > '9') return "";
    return d.substr(6, 4) + "-" + d.substr(0, 2) + "-" + d.substr(3, 2);
}

// Richest first; stable_sort keeps ledger order among equal amounts, so tied players rank in the
// order they were stored. The vector is taken by value and returned sorted.
std::vector<Player> rankPlayers(std::vector<Player> ledger) {
    std::stable_sort(ledger.begin(), ledger.end(),
                     [](const Player& a, const Player& b) { return a.money > b.money; });
    return ledger;
}

// Plays the ANSI text onto a fresh ScreenModel, then writes each reached row as spans, a new span
// starting wherever the attribute changes.
std::string ansiArtHtml(const std::string& ansi) {
    ScreenModel screen;
    screen.write(ansi);
    // Rows used: the cursor's row, less one when the cursor sits at column 1, where the last line
    // ended and nothing followed; a cursor at row 12, column 1 gives 11 rows. The clamp keeps at
    // least one row and no more than the screen has.
    int rows = screen.cursorRow() - (screen.cursorCol() == 1 ? 1 : 0);
    rows = std::clamp(rows, 1, ScreenModel::kRows);
    std::string out = "<pre class=\"art\" aria-hidden=\"true\">";
    for (int row = 1; row <= rows; ++row) {
        int open = -1;
        for (int col = 1; col <= ScreenModel::kCols; ++col) {
            const ScreenModel::Cell cell = screen.cell(row, col);
            // Bit 7 is dropped, so cells that differ only there share a span.
            const int attr = cell.attr & 0x7f;
            if (attr != open) {
                if (open >= 0) out += "</span>";
                // Foreground is bits 0 to 3 and background bits 4 to 6, each turned from PC to
                // ANSI order: attribute 0x1E gives foreground 14, which maps to f11 (#ffff55), and
                // background 1, which maps to b4 (#0000aa).
                out += "<span class=\"f" + number(ansiColour(attr & 15)) + " b" +
                       number(ansiColour((attr >> 4) & 7)) + "\">";
                open = attr;
            }
            const unsigned char ch = cell.ch;
            // Empty cells and blanks both become a plain space, kept by the pre element; every
            // other byte goes through htmlText.
            if (ch == 0 || ch == ' ') out += ' ';
            else out += htmlText(std::string(1, static_cast<char>(ch)));
        }
        // Each row closes its last span, and `open` starts again at -1 on the next row, so every
        // row opens a span of its own.
        out += "</span>\n";
    }
    return out + "</pre>\n";
}

// Up to ten bars, each drawn as a share of the Bowl goal across kBar units, beside the goal's
// dashed line.
std::string raceSvg(const Standings& s) {
    const std::size_t count = std::min<std::size_t>(10, s.players.size());
    constexpr int kWidth = 400, kLeft = 4, kBar = 360, kRow = 36, kTop = 34;
    // The height grows by kRow for each player shown: three players give 34 + 3*36 + 8 = 150.
    const int height = kTop + static_cast<int>(count) * kRow + 8;
    // A goal of zero or less becomes 1000, which also keeps the division below away from zero.
    const long goal = s.bowlGoal > 0 ? s.bowlGoal : 1000;
    std::string out = "<svg class=\"race\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      number(kWidth) + " " + number(height) +
                      "\" role=\"img\" aria-labelledby=\"gvt-race-title\">"
                      "<title id=\"gvt-race-title\">The race to the BBS Bowl: the top ten's money "
                      "against the Bowl's " +
                      number(goal) + "</title>\n";
    out += "<rect x=\"0\" y=\"0\" width=\"" + number(kWidth) + "\" height=\"" + number(height) +
           "\" fill=\"#000080\" rx=\"6\"/>\n";
    const int goalX = kLeft + kBar;
    out += "<line x1=\"" + number(goalX) + "\" y1=\"22\" x2=\"" + number(goalX) + "\" y2=\"" +
           number(height - 4) + "\" stroke=\"#ffff55\" stroke-width=\"2\" stroke-dasharray=\"4 3\"/>\n";
    out += "<text x=\"" + number(goalX) +
           "\" y=\"17\" text-anchor=\"end\" font-size=\"14\" font-family=\"sans-serif\" "
           "fill=\"#ffff55\">BBS Bowl " +
           number(goal) + "</text>\n";
    for (std::size_t k = 0; k < count; ++k) {
        const Player& p = s.players[k];
        const int y = kTop + static_cast<int>(k) * kRow;
        // Money is clamped to 0 through the goal before scaling, so a negative balance draws no
        // bar and a balance past the goal stops at the line: with a goal of 1000, 250 gives
        // 250*360/1000 = 90 units.
        const long money = std::clamp<long>(p.money, 0, goal);
        const long width = money * kBar / goal;
        out += "<text x=\"" + number(kLeft) + "\" y=\"" + number(y + 12) +
               "\" font-size=\"14\" font-family=\"sans-serif\" fill=\"#ffffff\">" +
               number(static_cast<long long>(k + 1)) + ". " + htmlText(cut(displayName(p.name), 30)) +
               "</text>";
        out += "<text x=\"" + number(goalX - 4) + "\" y=\"" + number(y + 12) +
               "\" text-anchor=\"end\" font-size=\"14\" font-family=\"sans-serif\" "
               "fill=\"#55ffff\">" +
               moneyText(p.money) + "</text>\n";
        out += "<rect x=\"" + number(kLeft) + "\" y=\"" + number(y + 17) + "\" width=\"" +
               number(kBar) + "\" height=\"10\" fill=\"#0000aa\"/>";
        // Over the full dark-blue track, the leader's bar is red and every other bar green.
        out += "<rect x=\"" + number(kLeft) + "\" y=\"" + number(y + 17) + "\" width=\"" +
               number(width) + "\" height=\"10\" fill=\"" + (k == 0 ? "#ff5555" : "#55ff55") +
               "\"/>\n";
    }
    return out + "</svg>\n";
}

// Builds the div a board page embeds: its own scoped style, title, season line, picture, top-ten
// table, race chart, the league part in a league, then every player and a made-by line. pageHtml
// wraps it into a whole page.
std::string fragmentHtml(const Standings& s) {
    std::string out = "<div class=\"gvt\">\n<style>";
    out += kFragmentStyle;
    colourRules(out);
    out += "</style>\n";
    out += "<h1>" + htmlText(title(s)) + "</h1>\n";
    out += "<p class=\"season\">" + htmlText(seasonLine(s)) + "</p>\n";
    out += "<h2>Top ten</h2>\n" + ansiArtHtml(s.topTenAnsi);
    out += "<table class=\"top\">\n<thead><tr><th class=n>#</th><th>Name</th><th "
           "class=n>Money</th><th>Last game</th></tr></thead>\n<tbody>\n";
    playerRows(out, s.players, 10);
    out += "</tbody></table>\n";
    out += "<h2>The race to the BBS Bowl</h2>\n" + raceSvg(s);
    if (s.inLeague) {
        out += "<h2>" + htmlText("League: " + shownName(s.leagueName)) + "</h2>\n";
        // In a league with no table time yet, only a notice is shown; the league and board tables
        // appear only once a table time is set.
        if (s.tableTime.empty()) {
            out += "<p>No league table has come yet.</p>\n";
        } else {
            out += "<p>League table of " + htmlText(s.tableTime) + ".</p>\n";
            out += "<table class=\"league\">\n<thead><tr><th class=n>#</th><th>Name</th>"
                   "<th>Board</th><th class=n>Money</th></tr></thead>\n<tbody>\n";
            for (std::size_t k = 0; k < s.leagueTop.size(); ++k) {
                const LeagueEntry& e = s.leagueTop[k];
                out += "<tr><td class=n>" + number(static_cast<long long>(k + 1)) + "</td><td>" +
                       htmlText(displayName(e.name)) + "</td><td>" + htmlText(shownName(e.board)) +
                       "</td><td class=n>" + moneyText(e.money) + "</td></tr>\n";
            }
            out += "</tbody></table>\n";
            out += "<table class=\"boards\">\n<thead><tr><th>Board</th><th>Address</th>"
                   "<th class=n>Season</th><th>Last heard from</th></tr></thead>\n<tbody>\n";
            for (const LeagueBoard& b : s.boards)
                out += "<tr><td>" + htmlText(shownName(b.name)) + "</td><td>" +
                       htmlText(b.address) + "</td><td class=n>" + number(b.season) +
                       "</td><td class=d>" + htmlText(b.lastHeard) + "</td></tr>\n";
            out += "</tbody></table>\n";
        }
    }
    // The plural is used for zero players and for two or more.
    out += "<h2>All standings</h2>\n<p>" + number(static_cast<long long>(s.players.size())) +
           (s.players.size() == 1 ? " player" : " players") + " this season.</p>\n";
    out += "<table class=\"all\">\n<thead><tr><th class=n>#</th><th>Name</th><th "
           "class=n>Money</th><th>Last game</th></tr></thead>\n<tbody>\n";
    playerRows(out, s.players, s.players.size());
    out += "</tbody></table>\n";
    out += "<p class=\"made\">Made " + htmlText(s.made) + " by " + htmlText(s.doorName) +
           " Trivia " + htmlText(trimBlanks(s.version)) + ".</p>\n</div>\n";
    return out;
}

std::string pageHtml(const Standings& s, const std::string& fragment, const std::string& header,
                     const std::string& footer, const std::string& css) {
    // The sysop's style sheet goes inline; nothing in it may close the
    // style element early.
    std::string style;
    // Each "</" becomes "<\/", so "</style>" in the sheet cannot end the style element; every
    // other byte is copied as it stands.
    for (std::size_t k = 0; k < css.size(); ++k) {
        if (css[k] == '<' && k + 1 < css.size() && css[k + 1] == '/') style += "<\\";
        else style += css[k];
    }
    // The header, fragment and footer go in unescaped; the footer follows the fragment directly,
    // since the fragment already ends with a newline.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           htmlText(title(s)) + "</title>\n<style>\n" + style + "\n</style>\n</head>\n<body>\n" +
           header + "\n" + fragment + footer + "\n</body>\n</html>\n";
}

std::string standingsJson(const Standings& s) {
    auto str = [](const std::string& cp437) { return "\"" + jsonText(cp437) + "\""; };
    auto dateOrNull = [&](const std::string& d) {
        return isoDate(d).empty() ? std::string("null") : str(isoDate(d));
    };
    auto playerList = [&](std::size_t count) {
        std::string out = "[";
        for (std::size_t k = 0; k < count && k < s.players.size(); ++k) {
            const Player& p = s.players[k];
            out += std::string(k ? ",\n    " : "\n    ") + "{\"place\": " + number(static_cast<long long>(k + 1)) +
                   ", \"name\": " + str(displayName(p.name)) + ", \"money\": " + number(p.money) +
                   ", \"last_game\": " + dateOrNull(p.date) + "}";
        }
        // An empty list closes as "[]" on one line; a non-empty one closes on its own line
        // indented by two blanks.
        return out + (count && !s.players.empty() ? "\n  ]" : "]");
    };
    std::string out = "{\n  \"format\": " + number(kJsonFormat) + ",\n";
    out += "  \"door\": " + str(s.doorName + " Trivia") + ",\n";
    out += "  \"version\": " + str(trimBlanks(s.version)) + ",\n";
    out += "  \"board\": " + str(shownName(s.boardName)) + ",\n";
    out += "  \"made\": " + str(s.made) + ",\n";
    out += "  \"bowl_goal\": " + number(s.bowlGoal) + ",\n";
    // The winner is null whenever displayName leaves it empty, as the season line leaves it out in
    // the same case.
    const std::string winner = displayName(s.lastWinner);
    out += "  \"season\": {\"bowls\": " + number(s.bowls) +
           ", \"last_winner\": " + (winner.empty() ? "null" : str(winner)) +
           ", \"last_bowl_date\": " + dateOrNull(s.lastBowlDate) + "},\n";
    out += "  \"top_ten\": " + playerList(10) + ",\n";
    out += "  \"standings\": " + playerList(s.players.size()) + ",\n";
    // Outside a league the field is null; inside one, boards and top_ten are always arrays,
    // possibly empty, and table_time is null until a table has come.
    if (!s.inLeague) {
        out += "  \"league\": null\n";
    } else {
        out += "  \"league\": {\"name\": " + str(shownName(s.leagueName)) + ", \"table_time\": " +
               (s.tableTime.empty() ? "null" : str(s.tableTime)) + ",\n    \"boards\": [";
        for (std::size_t k = 0; k < s.boards.size(); ++k) {
            const LeagueBoard& b = s.boards[k];
            out += std::string(k ? ",\n      " : "\n      ") + "{\"address\": " + str(b.address) +
                   ", \"name\": " + str(shownName(b.name)) + ", \"season\": " + number(b.season) +
                   ", \"last_heard\": " + (b.lastHeard.empty() ? "null" : str(b.lastHeard)) + "}";
        }
        // An empty board list closes at once; a non-empty one closes on its own line before the
        // league's top ten opens.
        out += s.boards.empty() ? "],\n    \"top_ten\": [" : "\n    ],\n    \"top_ten\": [";
        for (std::size_t k = 0; k < s.leagueTop.size(); ++k) {
            const LeagueEntry& e = s.leagueTop[k];
            out += std::string(k ? ",\n      " : "\n      ") + "{\"place\": " + number(static_cast<long long>(k + 1)) +
                   ", \"name\": " + str(displayName(e.name)) + ", \"board\": " +
                   str(shownName(e.board)) + ", \"money\": " + number(e.money) + "}";
        }
        out += s.leagueTop.empty() ? "]}\n" : "\n    ]}\n";
    }
    return out + "}\n";
}

// The standings as plain text, every line ending in CR LF, with names passed through asciiText.
std::string standingsText(const Standings& s) {
    auto line = [](const std::string& text) { return text + "\r\n"; };
    // The place is right-aligned in five columns, then the name; the money is right-aligned in ten
    // columns from column 50, or after one blank when the name runs past it, and a date follows
    // after two blanks when given. Place 3, "Ann", 1500 gives "    3. Ann", blanks up to 50, then
    // "      1500".
    auto row = [](std::size_t place, const std::string& name, const std::string& right,
                  const std::string& date) {
        char head[24];
        std::snprintf(head, sizeof head, "%5zu. ", place);
        std::string out = head + name;
        const std::size_t column = 50;
        out += out.size() < column ? std::string(column - out.size(), ' ') : std::string(" ");
        out += std::string(right.size() < 10 ? 10 - right.size() : 0, ' ') + right;
        if (!date.empty()) out += "  " + date;
        return out + "\r\n";
    };
    const std::string rule(79, '=');
    std::string out = line(asciiText(title(s)));
    out += line("Made " + s.made);
    out += line(asciiText(seasonLine(s)));
    out += line(rule) + line("Top ten");
    for (std::size_t k = 0; k < 10 && k < s.players.size(); ++k)
        out += row(k + 1, asciiText(displayName(s.players[k].name)), std::to_string(s.players[k].money),
                   dateShown(s.players[k].date));
    if (s.inLeague) {
        out += line(rule) + line(asciiText("League: " + shownName(s.leagueName)));
        if (s.tableTime.empty()) {
            out += line("No league table has come yet.");
        } else {
            out += line("League table of " + s.tableTime);
            for (std::size_t k = 0; k < s.leagueTop.size(); ++k)
                out += row(k + 1,
                           asciiText(displayName(s.leagueTop[k].name) + " (" +
                                     shownName(s.leagueTop[k].board) + ")"),
                           std::to_string(s.leagueTop[k].money), "");
            out += line("Boards (season, last heard from):");
            for (const LeagueBoard& b : s.boards)
                out += line("  " + asciiText(shownName(b.name)) + " " + b.address + ", season " +
                            std::to_string(b.season) + ", " + b.lastHeard);
        }
    }
    // The count here always says "players", even for one.
    out += line(rule) + line("All standings (" + std::to_string(s.players.size()) + " players)");
    for (std::size_t k = 0; k < s.players.size(); ++k)
        out += row(k + 1, asciiText(displayName(s.players[k].name)), std::to_string(s.players[k].money),
                   dateShown(s.players[k].date));
    return out;
}

// Each default opens with a comment of the kind its place in the page takes, an HTML comment in
// the body or a CSS comment in the style element; the header links to the site's root.
const char* const kDefaultHeader =
    "<!-- header.html: the top of the door's index.html. Edit it as you like: the door\n"
    "     writes it only when it is missing and never overwrites it. -->\n"
    "<header style=\"text-align:center\"><a href=\"/\">Back to the board</a></header>\n";
const char* const kDefaultFooter =
    "<!-- footer.html: the end of the door's index.html. Edit it as you like: the door\n"
    "     writes it only when it is missing and never overwrites it. -->\n"
    "<footer style=\"text-align:center;font-size:.9rem\">Play it on the board: telnet in and "
    "choose the doors menu.</footer>\n";
// Only the body's colours are set, with darker ones under a dark colour-scheme preference; the
// .gvt rules of the fragment keep their own look.
const char* const kDefaultStyle =
    "/* style.css: put inline into the door's index.html. Edit it as you like: the door\n"
    "   writes it only when it is missing and never overwrites it. The standings are\n"
    "   inside .gvt; the top ten's picture is .gvt .art, the race .gvt .race. */\n"
    "body { margin: 0; background: #f4f4f8; color: #111; }\n"
    "@media (prefers-color-scheme: dark) { body { background: #111; color: #eee; } }\n";

}  // namespace web
