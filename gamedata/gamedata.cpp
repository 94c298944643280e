// The door's identity, the game's data files as values, and the board's
// standings as the league gets them.
#include "gamedata/gamedata.h"

#include "core/text.h"
#include "display/display.h"
#include "league/exchange.h"

void setDoorIdentity() {
    session.doorName = "Gorvant";
    door.bulletinBaseName = "Gorvant";
    door.doorVersion = " " GORVANT_VERSION_TEXT;
    door.keyboardTimeoutSeconds = 180;
}

std::vector<BankProblem> bankProblems(const std::vector<std::string>& values) {
    std::vector<BankProblem> out;
    // Values pair up as question then answer, so 33 values give a count of 16 plus a NoAnswer
    // problem for question 17.
    const std::size_t count = values.size() / 2;
    if (values.size() % 2 != 0) out.push_back({BankProblem::NoAnswer, count + 1, 62});
    if (count < static_cast<std::size_t>(kMinimumQuestions))
        out.push_back({BankProblem::TooFew, count, 62});
    if (count > static_cast<std::size_t>(kMaximumQuestions))
        out.push_back({BankProblem::TooMany, count, 6});
    for (std::size_t i = 1; i <= count; ++i) {
        // Question i's answer sits at values[2i-1]; question 1 reads values[1].
        const std::string answer = upperText(values[2 * i - 1]);
        if (answer != "T" && answer != "F") out.push_back({BankProblem::NotTrueOrFalse, i, 13});
    }
    return out;
}

std::vector<std::string> readDataFile(const std::string& name) {
    return parseDataValues(readFileOrReport(name));
}

std::vector<league::Player> leagueLedgerPlayers() {
    std::string bytes;
    if (!league::readDoorFile("money.dat", bytes)) return {};
    std::vector<std::string> values = parseDataValues(bytes);
    std::vector<league::Player> players;
    // Values are read in triples of name, money and date; a cut-off trailing triple is never read.
    for (std::size_t k = 0; k + 2 < values.size(); k += 3) {
        // The closing sentinel is skipped only as the last whole triple.
        if (values[k] == kSentinelName && k + 3 >= values.size()) break;
        league::Player p{league::safeName(values[k]), numberValue(values[k + 1]), values[k + 2]};
        // A name that league::safeName leaves empty is dropped, not sent.
        if (p.name.empty()) continue;
        // Any date not exactly ten characters long is sent as this fixed default instead.
        if (p.date.size() != 10) p.date = "01-01-1980";
        players.push_back(std::move(p));
    }
    return players;
}
