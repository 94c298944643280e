// gorvant --questions FILE [--write OUT]: a sysop's own question bank judged
// as the door and a sharp caller would judge it, and with --write put in an
// order that no guessing rule beats and written as Triv1.dat.
//
// The rules here are the data tools' rules (data/tools/check_data.py for
// the order of the answers, data/tools/tells.py for the wording, where the
// rule set is described in full); a change to one is a change to both.
#include "admin/questions.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "admin/admin.h"
#include "core/text.h"
#include "display/display.h"
#include "gamedata/gamedata.h"
#include "platform/files.h"

namespace bank {
namespace {

// The checks every bank gets, whatever its form: the door's own on the
// Triv1.dat values the bank stands for (bankProblems), then the question
// texts.
void judgeQuestions(Bank& bank, const char* unit, const std::vector<std::string>& values) {
    // Indexed by question number from 1, the way this loop reads p.number; question k of
    // bank.questions is entry k + 1, so the extra slot keeps the last question in range.
    std::vector<bool> badAnswer(bank.questions.size() + 1, false);
    for (const BankProblem& p : bankProblems(values)) {
        const std::size_t n = p.number;
        switch (p.kind) {
            case BankProblem::NoAnswer:
                // Quotes values.back(): readTriv1Form pairs values two by two, so with an odd
                // count this last value is left out of bank.questions.
                bank.refused.push_back("question " + std::to_string(n) + " has no answer (\"" +
                                       shownName(values.back()) + "\")");
                break;
            case BankProblem::TooFew:
                // Singular for exactly one question, plural otherwise, including zero.
                bank.refused.push_back(std::to_string(n) + (n == 1 ? " question" : " questions") +
                                       ": the door needs at least " +
                                       std::to_string(kMinimumQuestions) + ", one game's worth");
                break;
            case BankProblem::TooMany:
                bank.refused.push_back(std::to_string(n) + " questions: the door can use at most " +
                                       std::to_string(kMaximumQuestions));
                break;
            case BankProblem::NotTrueOrFalse:
                // Only marked here; the loop below reports it with the question's own unit and
                // line, which this list of problems does not carry.
                badAnswer[n] = true;
                break;
        }
    }
    // the size of the Triv1.dat these questions make ("text","T" CR LF each)
    std::size_t written = 0;
    // Eight bytes besides the text: two quotes round it, the comma, a quoted one-letter answer and
    // CR LF. A 40-character question therefore writes 48 bytes, the layout triv1Bytes produces.
    for (const Question& q : bank.questions) written += q.text.size() + 8;
    // Too large a bank is refused as a whole; nothing is cut short to fit.
    if (written > kMaximumBankBytes)
        bank.refused.push_back("as Triv1.dat the bank would be " + std::to_string(written) +
                               " bytes: the door reads at most " +
                               std::to_string(kMaximumBankBytes));
    // Maps each question's normalised text to the line or number where it first appeared, so a
    // repeat can name the earlier one.
    std::map<std::string, int> seen;
    for (std::size_t k = 0; k < bank.questions.size(); ++k) {
        const Question& q = bank.questions[k];
        // The unit is "question" for the Triv1.dat form and "line" for the text form, and q.line
        // holds the matching number.
        const std::string where = std::string(unit) + " " + std::to_string(q.line);
        // Question k of the vector is question k + 1 in bankProblems' numbering, as filled in
        // above.
        if (badAnswer[k + 1])
            bank.refused.push_back(where + " has the answer \"" + shownName(q.answer) +
                                   "\": T or F is needed");
        // A text of only blanks and tabs counts as no question.
        if (trimBlanks(q.text, " \t").empty()) bank.refused.push_back(where + " has no question");
        if (q.text.size() > kQuestionWidth)
            bank.refused.push_back(where + " has " + std::to_string(q.text.size()) +
                                   " characters: the door's line holds " +
                                   std::to_string(kQuestionWidth));
        // Tabs and other control characters fail this test too; the break keeps it to one finding
        // per question, however many such characters it holds.
        for (unsigned char c : q.text)
            if (c < 0x20 || c > 0x7E) {
                bank.refused.push_back(where + " holds a character outside plain ASCII");
                break;
            }
        // Case and surrounding blanks are ignored, so "Who won" and " who WON" collide as repeats.
        const std::string key = lowerText(trimBlanks(q.text, " \t"));
        // emplace keeps the first line for a key; on a repeat, it->second is that earlier line.
        auto [it, fresh] = seen.emplace(key, q.line);
        // Empty texts are already reported as having no question, so they are not also reported as
        // repeats of each other.
        if (!fresh && !key.empty())
            bank.refused.push_back(where + " repeats " + unit + " " + std::to_string(it->second));
    }
}

// The door reads each answer as it stands: one with a blank beside it stops
// the door, so it is kept as written here too.
Bank readTriv1Form(const std::string& bytes) {
    Bank bank;
    // The whole file is parsed as one run of values; questions and answers alternate.
    const std::vector<std::string> values = parseDataValues(bytes);
    // Pairs values two by two and numbers them from 1: values 4 and 5 become question 3. An odd
    // last value is left out of the pairs.
    for (std::size_t k = 0; k + 1 < values.size(); k += 2)
        bank.questions.push_back({values[k], values[k + 1], static_cast<int>(k / 2 + 1)});
    // The full values go to judgeQuestions, so bankProblems also sees any unpaired last value.
    judgeQuestions(bank, "question", values);
    return bank;
}

// The plain form: one question and its answer a line, blank lines and lines starting with #
// skipped, each question numbered by its file line.
Bank readTextForm(const std::string& bytes) {
    Bank bank;
    bank.textForm = true;
    std::size_t at = 0;
    int line = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        // A last line with no newline still counts; at then moves one past the end, which stops
        // the loop.
        if (end == std::string::npos) end = bytes.size();
        std::string text = bytes.substr(at, end - at);
        at = end + 1;
        ++line;
        // Accepts CR LF line ends as well as LF.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        text = trimBlanks(text, " \t");
        // Skipped lines still advance the line count, so findings point at the file's own line
        // numbers.
        if (text.empty() || text[0] == '#') continue;
        const std::string where = "line " + std::to_string(line);
        // A line already in Triv1.dat form must parse to exactly two values, the question and its
        // answer; the answer is trimmed of blanks.
        if (text[0] == '"') {  // a line in the form of Triv1.dat
            const std::vector<std::string> values = parseDataValues(text);
            if (values.size() != 2) {
                bank.refused.push_back(where + " is not \"question\",\"T\" or \"question\",\"F\"");
                continue;
            }
            bank.questions.push_back({values[0], trimBlanks(values[1], " \t"), line});
            continue;
        }
        // The answer is whatever follows the last blank, tab or comma. For "Is the sky blue, T"
        // the cut is the blank before T, leaving "Is the sky blue," as the question.
        const std::size_t cut = text.find_last_of(" \t,");
        // A line with no blank, tab or comma cannot be split into question and answer.
        if (cut == std::string::npos) {
            bank.refused.push_back(where + " holds no question and answer: \"" + shownName(text) +
                                   "\"");
            continue;
        }
        std::string question = trimBlanks(text.substr(0, cut), " \t");
        // Drops the comma of "question, T" or "question,T" once the blanks round it are trimmed.
        if (!question.empty() && question.back() == ',')
            question = trimBlanks(question.substr(0, question.size() - 1), " \t");
        // The question is refused but still kept, so the checks in judgeQuestions run on it too.
        if (question.find('"') != std::string::npos)
            bank.refused.push_back(where + " holds a double quote, which Triv1.dat cannot hold");
        bank.questions.push_back({question, text.substr(cut + 1), line});
    }
    // the values --write would make of them
    std::vector<std::string> values;
    // Rebuilds text and answer in pairs, in Triv1.dat order, so bankProblems judges these lines
    // exactly as it would the file --write makes of them.
    for (const Question& q : bank.questions) {
        values.push_back(q.text);
        values.push_back(q.answer);
    }
    judgeQuestions(bank, "line", values);
    return bank;
}

// -- order of the answers ----------------------------------------------------------------

struct Scores {
    // perWindow[s] is the rule's score over the window starting at place s.
    const char* name;
    std::vector<std::size_t> perWindow;
};

// Scores six guessing rules over every window of kWindow questions, the bank taken as a circle, so
// a window starting near the end wraps round to the first questions.
std::vector<Scores> windowScores(const std::vector<char>& a) {
    const std::size_t n = a.size();
    std::vector<Scores> out = {{"always T", {}},
                               {"always F", {}},
                               {"alternate from T", {}},
                               {"alternate from F", {}},
                               {"repeat the last verdict", {}},
                               {"flip the last verdict", {}}};
    for (std::size_t start = 0; start < n; ++start) {
        std::size_t trues = 0, fromT = 0, same = 0;
        for (std::size_t k = 0; k < kWindow; ++k) {
            // Wraps round the circle: with n = 20, the window from place 10 reads places 10 to 19,
            // then 0 to 5.
            const char x = a[(start + k) % n];
            trues += x == 'T';
            // fromT counts matches with T, F, T, F… from the window's first question; alternating
            // from F scores the rest, kWindow - fromT.
            fromT += x == (k % 2 == 0 ? 'T' : 'F');
            // same counts answers equal to the one before, inside the window only; the window's
            // first question has no predecessor here.
            if (k > 0) same += x == a[(start + k - 1) % n];
        }
        // Repeating or flipping has nothing to go on for a game's first
        // question: it is counted right, the better of the two guesses.
        const std::size_t s[6] = {trues,           kWindow - trues, fromT,
                                  kWindow - fromT, 1 + same,        kWindow - same};
        // Appends in the order of the names in out, so out[r] gathers rule r's scores for every
        // window.
        for (std::size_t r = 0; r < 6; ++r) out[r].perWindow.push_back(s[r]);
    }
    return out;
}

// The last question wraps as the window does: with n = 20 and start 10, this gives "questions 11
// to 6".
std::string span(std::size_t start, std::size_t n) {
    return "questions " + std::to_string(start + 1) + " to " +
           std::to_string((start + kWindow - 1) % n + 1);
}

// Two decimals for the averages in the findings.
std::string fixed2(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// -- wording -------------------------------------------------------------------------------

const char* const kAbsoluteWords[] = {"never", "always", "only", "all", "every",
                                      "whole", "entire", "no",   "none"};
// Lower case, so each phrase, split by words(), matches the lower-cased words of a question.
const char* const kTemplates[] = {"played college football at",
                                  "won the heisman trophy",
                                  "was nicknamed",
                                  "was named mvp",
                                  "belonged to",
                                  "was the first",
                                  "played for the",
                                  "coached the"};
// Used both as the "team" subject and as names checked for standing mostly in false questions.
const std::vector<std::string> kTeams = {
    "49ers",    "bears",     "bengals",  "bills",   "broncos", "browns",     "buccaneers",
    "bucs",     "cardinals", "chargers", "chiefs",  "colts",   "commanders", "cowboys",
    "dolphins", "eagles",    "falcons",  "giants",  "jaguars", "jets",       "lions",
    "packers",  "panthers",  "patriots", "raiders", "rams",    "ravens",     "redskins",
    "saints",   "seahawks",  "steelers", "texans",  "titans",  "vikings",    "oilers",
    "staleys",  "bulldogs"};
// Each subject is a class name with its keys; a question joins when it holds any key. Keys that
// are all digits are matched as substrings of the raw text, the others as whole words.
const std::vector<std::pair<std::string, std::vector<std::string>>> kSubjects = {
    {"team", kTeams},
    {"record", {"record", "leader", "led the", "in a row", "straight", "career"}},
    {"college", {"college", "university", "heisman"}},
    {"canadian", {"canadian", "cfl", "grey cup"}},
    {"super bowl", {"super bowl"}},
    {"first", {"first"}},
    {"nickname", {"nickname", "nicknamed", "known as"}},
    {"figure", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"both", {"both"}},
    {"draft", {"draft", "drafted", "overall pick"}},
    {"record word", {"record", "records"}},
};
// A question of at most this many words joins the "short questions" class.
const std::size_t kShortWords = 9;
// Checked with the team and city names for standing in many more false questions than true ones.
const std::vector<std::string> kSchools = {
    "alabama",  "notre dame", "michigan", "ohio state",    "oklahoma",   "texas",
    "harvard",  "stanford",   "georgia",  "florida state", "penn state", "usc",
    "army",     "navy",       "auburn",   "lsu",           "clemson",    "miami",
    "nebraska", "purdue",     "syracuse", "pittsburgh"};
const std::vector<std::string> kCities = {
    "chicago", "green bay",   "dallas",    "new york", "los angeles",  "oakland",  "las vegas",
    "boston",  "baltimore",   "cleveland", "houston",  "seattle",      "denver",   "detroit",
    "london",  "new orleans", "pasadena",  "canton",   "philadelphia", "st. louis"};

using Words = std::vector<std::string>;

// Lower-cases ASCII letters and keeps letters, digits and apostrophes; anything else ends a word.
// "St. Louis" gives "st" and "louis", and "49ers'" stays one word.
Words words(const std::string& text) {
    Words out;
    std::string w;
    for (char c : text) {
        const char l = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '\'') {
            // Other characters, periods and hyphens among them, end the current word and are
            // dropped.
            w += l;
        } else if (!w.empty()) {
            out.push_back(w);
            w.clear();
        }
    }
    // The last word, when the text ends without a separator.
    if (!w.empty()) out.push_back(w);
    return out;
}

// Whole-word, contiguous match: "no" does not match "none" or "north", and "green bay" needs both
// words side by side.
bool holds(const Words& ws, const Words& phrase) {
    if (phrase.empty() || phrase.size() > ws.size()) return false;
    return std::search(ws.begin(), ws.end(), phrase.begin(), phrase.end()) != ws.end();
}

// True only for a non-empty run of ASCII digits.
bool isDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Case-sensitive and only at the start of the raw text: "A kicker is…" counts, "a kicker" does
// not.
bool isDefinition(const std::string& text) {
    return text.rfind("A ", 0) == 0 || text.rfind("An ", 0) == 0;
}

// A word that is a number not ending in 0 or 5 (63, 1869; not 49ers).
bool hasOddFigure(const Words& ws) {
    return std::any_of(ws.begin(), ws.end(), [](const std::string& w) {
        return isDigits(w) && w.back() != '0' && w.back() != '5';
    });
}

// Every question a finding names: a sysop mends them one by one.
std::string numberList(const std::vector<std::size_t>& members, const std::vector<int>& numbers) {
    // With numbers empty, members are shown as positions from 1; otherwise each is mapped to the
    // bank's own number, its line in the text form.
    std::string out;
    for (std::size_t k = 0; k < members.size(); ++k) {
        if (k > 0) out += ", ";
        out += std::to_string(numbers.empty() ? members[k] + 1
                                              : static_cast<std::size_t>(numbers[members[k]]));
    }
    return out;
}

// The plain rule caller: F to every question with an absolute word or a
// template, T to the rest.
std::vector<char> plainRuleGuesses(const std::vector<std::string>& texts) {
    // Needs no answers: its guess depends on the wording alone, unlike callerGuesses.
    std::vector<char> out;
    for (const std::string& t : texts) {
        const Words ws = words(t);
        // A single absolute word is matched as a one-word phrase; templates are split by words()
        // so they match across the question's words.
        const bool told = std::any_of(std::begin(kAbsoluteWords), std::end(kAbsoluteWords),
                                      [&](const char* w) { return holds(ws, {w}); }) ||
                          std::any_of(std::begin(kTemplates), std::end(kTemplates),
                                      [&](const char* p) { return holds(ws, words(p)); });
        out.push_back(told ? 'F' : 'T');
    }
    return out;
}

// right[k] is true when this caller answers question k correctly.
struct Caller {
    const char* who;
    std::vector<bool> right;  // per question
};

// Both rule callers, with the questions each answers right.
std::vector<Caller> ruleCallers(const std::vector<std::string>& texts,
                                const std::vector<char>& answers,
                                const std::vector<TellClass>& classes) {
    // The order matters: goodOrder reads entry 0 as the first caller (rightA) and entry 1 as the
    // plain rule (rightB).
    std::vector<Caller> out = {{"a caller answering by the wording alone", {}},
                               {"a caller answering F to absolute words and templates", {}}};
    // callerGuesses is given the true answers: it stands for a caller who knows which way each
    // tell class leans in this bank.
    const std::vector<char> guesses[2] = {callerGuesses(classes, answers), plainRuleGuesses(texts)};
    for (int c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < texts.size(); ++k)
            out[static_cast<std::size_t>(c)].right.push_back(guesses[c][k] == answers[k]);
    return out;
}

// How many questions the caller gets right in each window, taken round the circle as in
// windowScores.
std::vector<std::size_t> callerWindows(const std::vector<bool>& right) {
    const std::size_t n = right.size();
    std::vector<std::size_t> out;
    for (std::size_t s = 0; s < n; ++s) {
        std::size_t score = 0;
        for (std::size_t k = 0; k < kWindow; ++k) score += right[(s + k) % n];
        out.push_back(score);
    }
    return out;
}

}  // namespace

// Chooses the form by a scan of the lines, then hands the whole file to that form's reader.
Bank readBank(const std::string& bytes) {
    // The Triv1.dat form when every line that is not blank starts with a
    // double quote.
    bool quoted = false, plain = false;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        // Blanks, CR and 0x1A before a line's first character are passed over when deciding what
        // the line starts with.
        std::size_t k = at;
        while (k < end &&
               (bytes[k] == ' ' || bytes[k] == '\t' || bytes[k] == '\r' || bytes[k] == '\x1a'))
            ++k;
        // Each non-blank line marks the file as holding quoted lines or plain lines, or both.
        if (k < end) (bytes[k] == '"' ? quoted : plain) = true;
        at = end + 1;
    }
    // A mix of both, or a file with no non-blank line, is read as the text form.
    return quoted && !plain ? readTriv1Form(bytes) : readTextForm(bytes);
}

// Checks the answers in the order given, round the circle, against the run, mix and guessing-rule
// limits; goodOrder's search aims to leave this list empty.
std::vector<std::string> orderProblems(const std::vector<char>& a) {
    const std::size_t n = a.size();
    // Too few for one window: this one finding is returned, and the window checks below are not
    // run.
    if (n < kWindow) return {std::to_string(n) + " questions, fewer than one game's 16"};
    // With every answer the same there is no run start to find, and the search for one below would
    // never end; this case returns its own single finding instead.
    if (std::count(a.begin(), a.end(), a[0]) == static_cast<long>(n))
        return {std::string("every answer is ") + a[0]};
    std::vector<std::string> out;
    // runs, counted round the circle from the start of one
    std::size_t first = 0;
    while (a[first] == a[(first + n - 1) % n]) ++first;
    std::size_t run = 0;
    for (std::size_t k = first; k < first + n; ++k) {
        run = a[k % n] == a[(k - 1) % n] ? run + 1 : 1;
        // Reported once per run, at the place where it first passes kMaxRun: five T in a row give
        // one finding, at the fourth of them.
        if (run == kMaxRun + 1)
            out.push_back(std::string("answer ") + a[k % n] +
                          " more than 3 times in a row, up to question " +
                          std::to_string(k % n + 1));
    }
    for (std::size_t start = 0; start < n; ++start) {
        std::size_t trues = 0;
        for (std::size_t k = 0; k < kWindow; ++k) trues += a[(start + k) % n] == 'T';
        // A window whose mix of T and F falls outside the bounds is a finding of its own, each
        // such window separately.
        if (trues < kWindowLow || trues > kWindowHigh)
            out.push_back(span(start, n) + " hold " + std::to_string(trues) + " T and " +
                          std::to_string(kWindow - trues) + " F (6 to 10 of each expected)");
    }
    // Each rule's average runs over all n windows; its best window is reported with where it lies.
    for (const Scores& s : windowScores(a)) {
        double sum = 0;
        for (std::size_t v : s.perWindow) sum += static_cast<double>(v);
        const double average = sum / static_cast<double>(n);
        if (average > kAverageMax)
            out.push_back(std::string(s.name) + " averages " + fixed2(average) +
                          " of 16 (at most 9.5)");
        const auto best = std::max_element(s.perWindow.begin(), s.perWindow.end());
        if (*best > kWindowBest)
            out.push_back(std::string(s.name) + " scores " + std::to_string(*best) + " of 16 in " +
                          span(static_cast<std::size_t>(best - s.perWindow.begin()), n) +
                          " (at most 12)");
    }
    return out;
}

// Groups questions that share a feature a caller might notice. Members are indices into texts, and
// wordingProblems and callerGuesses look at each group's share of true answers.
std::vector<TellClass> tellClasses(const std::vector<std::string>& texts) {
    std::vector<Words> ws;
    for (const std::string& t : texts) ws.push_back(words(t));
    std::vector<TellClass> out;
    // Collects the indices of the questions that pass a test.
    auto members = [&](auto&& test) {
        std::vector<std::size_t> m;
        for (std::size_t k = 0; k < ws.size(); ++k)
            if (test(k)) m.push_back(k);
        return m;
    };
    for (const char* w : kAbsoluteWords)
        out.push_back({std::string("the word \"") + w + "\"",
                       members([&](std::size_t k) { return holds(ws[k], {w}); })});
    // Joins a question holding any absolute word, beside the per-word classes above.
    out.push_back({"any absolute word", members([&](std::size_t k) {
                       return std::any_of(std::begin(kAbsoluteWords), std::end(kAbsoluteWords),
                                          [&](const char* w) { return holds(ws[k], {w}); });
                   })});
    // Remembers the templates as word lists, so a template of three words is not reported again
    // among the phrases below.
    std::set<Words> named;
    for (const char* t : kTemplates) {
        const Words p = words(t);
        named.insert(p);
        out.push_back({std::string("the template \"") + t + "\"",
                       members([&](std::size_t k) { return holds(ws[k], p); })});
    }
    // Each run of three words, mapped to the questions holding it; the set own makes a question
    // count once, however often the phrase recurs in it.
    std::map<Words, std::vector<std::size_t>> phrases;
    for (std::size_t k = 0; k < ws.size(); ++k) {
        std::set<Words> own;
        for (std::size_t i = 0; i + 3 <= ws[k].size(); ++i)
            own.insert(Words(ws[k].begin() + i, ws[k].begin() + i + 3));
        for (const Words& p : own) phrases[p].push_back(k);
    }
    // Kept only when at least kClassMin questions share the phrase; the map orders the phrases
    // alphabetically by their words.
    for (const auto& [p, m] : phrases)
        if (m.size() >= kClassMin && !named.count(p))
            out.push_back({"the phrase \"" + p[0] + " " + p[1] + " " + p[2] + "\"", m});
    // Subject classes by keys, as set out in kSubjects.
    for (const auto& subject : kSubjects) {
        const auto& keys = subject.second;
        out.push_back({subject.first + " questions", members([&](std::size_t k) {
                           return std::any_of(
                               keys.begin(), keys.end(), [&](const std::string& key) {
                                   // Digit keys match anywhere in the raw text, so a "49ers"
                                   // question also joins the figure class.
                                   return isDigits(key) ? texts[k].find(key) != std::string::npos
                                                        : holds(ws[k], words(key));
                               });
                       })});
    }
    out.push_back({"definitions", members([&](std::size_t k) { return isDefinition(texts[k]); })});
    out.push_back({"figures not a multiple of five",
                   members([&](std::size_t k) { return hasOddFigure(ws[k]); })});
    out.push_back({"short questions",
                   members([&](std::size_t k) { return ws[k].size() <= kShortWords; })});
    return out;
}

std::vector<char> callerGuesses(const std::vector<std::string>& texts,
                                const std::vector<char>& answers) {
    return callerGuesses(tellClasses(texts), answers);
}

// Each class of at least kVoteMin questions votes for its majority answer on every member; a tied
// class abstains. A question in classes leaning T, F and F gets -1 and is guessed F; a total of
// zero is guessed T.
std::vector<char> callerGuesses(const std::vector<TellClass>& classes,
                                const std::vector<char>& answers) {
    std::vector<int> votes(answers.size(), 0);
    for (const TellClass& c : classes) {
        if (c.members.size() < kVoteMin) continue;
        const auto trues = static_cast<std::size_t>(std::count_if(
            c.members.begin(), c.members.end(), [&](std::size_t k) { return answers[k] == 'T'; }));
        const std::size_t falses = c.members.size() - trues;
        if (trues == falses) continue;
        // A question in several classes gets one vote from each.
        for (std::size_t k : c.members) votes[k] += trues > falses ? 1 : -1;
    }
    std::vector<char> out;
    for (int v : votes) out.push_back(v < 0 ? 'F' : 'T');
    return out;
}

// Only the best window of each rule caller is checked here; wordingProblems reports their
// averages.
std::vector<std::string> callerWindowProblems(const std::vector<std::string>& texts,
                                              const std::vector<char>& answers,
                                              const std::vector<TellClass>& classes) {
    std::vector<std::string> out;
    // With fewer questions than a window nothing is checked, and nothing is found.
    if (texts.size() < kWindow) return out;
    for (const Caller& caller : ruleCallers(texts, answers, classes)) {
        const std::vector<std::size_t> scores = callerWindows(caller.right);
        const auto best = std::max_element(scores.begin(), scores.end());
        if (*best > kWindowBest)
            out.push_back(std::string(caller.who) + " scores " + std::to_string(*best) +
                          " of 16 in " +
                          span(static_cast<std::size_t>(best - scores.begin()), scores.size()) +
                          " (at most 12)");
    }
    return out;
}

std::vector<std::string> wordingProblems(const std::vector<std::string>& texts,
                                         const std::vector<char>& answers) {
    // Plain positions from 1 stand in for the bank's numbers.
    return wordingProblems(texts, answers, {});
}

std::vector<std::string> wordingProblems(const std::vector<std::string>& texts,
                                         const std::vector<char>& answers,
                                         const std::vector<int>& numbers) {
    // Finds the tell classes when the caller has none at hand.
    return wordingProblems(texts, answers, numbers, tellClasses(texts));
}

// With windows false, a rule caller's best window is left out, as it depends on the order; its
// averages are reported either way.
std::vector<std::string> wordingProblems(const std::vector<std::string>& texts,
                                         const std::vector<char>& answers,
                                         const std::vector<int>& numbers,
                                         const std::vector<TellClass>& classes, bool windows) {
    std::vector<std::string> out;
    for (const TellClass& c : classes) {
        const std::size_t size = c.members.size();
        // Classes too small to show a leaning are passed over.
        if (size < kClassMin) continue;
        const auto trues = static_cast<std::size_t>(std::count_if(
            c.members.begin(), c.members.end(), [&](std::size_t k) { return answers[k] == 'T'; }));
        // A class whose share of true answers falls outside the bounds tells a caller something: a
        // class of 10 with 8 true is 80%, outside the 35% to 65% the message gives.
        if (static_cast<double>(trues) < kShareLow * static_cast<double>(size) ||
            static_cast<double>(trues) > kShareHigh * static_cast<double>(size))
            out.push_back(
                c.name + ": " + std::to_string(trues) + " of " + std::to_string(size) +
                " questions are true (35% to 65% expected): " + numberList(c.members, numbers));
    }
    // Averages over windows need at least one full window of questions.
    if (texts.size() >= kWindow) {
        for (const Caller& caller : ruleCallers(texts, answers, classes)) {
            const std::vector<std::size_t> scores = callerWindows(caller.right);
            double sum = 0;
            for (std::size_t v : scores) sum += static_cast<double>(v);
            // Dividing by the number of windows, one per place round the circle.
            const double average = sum / static_cast<double>(scores.size());
            if (average > kAverageMax)
                out.push_back(std::string(caller.who) + " averages " + fixed2(average) +
                              " of 16 (at most 9.5)");
            const auto best = std::max_element(scores.begin(), scores.end());
            if (windows && *best > kWindowBest)
                out.push_back(std::string(caller.who) + " scores " + std::to_string(*best) +
                              " of 16 in " +
                              span(static_cast<std::size_t>(best - scores.begin()), scores.size()) +
                              " (at most 12)");
        }
    }
    std::vector<Words> ws;
    for (const std::string& t : texts) ws.push_back(words(t));
    // Each name in the three lists is checked as a whole-word phrase, a decoy when it stands
    // mostly in false questions.
    for (const auto* list : {&kTeams, &kSchools, &kCities}) {
        for (const std::string& name : *list) {
            const Words p = words(name);
            std::vector<std::size_t> falseUses;
            int trueUses = 0;
            for (std::size_t k = 0; k < ws.size(); ++k) {
                // Questions without the name are ignored; those with it count as true or false
                // uses.
                if (!holds(ws[k], p)) continue;
                if (answers[k] == 'T')
                    ++trueUses;
                else
                    falseUses.push_back(k);
            }
            // Counts how many more false uses there are than true ones: 5 false against 2 true is
            // 3 more, past the 2 the message allows.
            if (static_cast<int>(falseUses.size()) - trueUses > kDecoyExcessMax)
                out.push_back(
                    name + " stands in " + std::to_string(falseUses.size()) +
                    " false questions and " + std::to_string(trueUses) +
                    " true ones (at most 2 more false): " + numberList(falseUses, numbers));
        }
    }
    return out;
}

namespace {

// How far a circle of answers is from passing orderProblems: the sum of
// every excess (runs past three, windows past their mix, guessing rules past
// their best or average). Zero exactly when orderProblems finds nothing.
// Computed in one pass over the circle with running sums.
// The search aims lower than the limit for the sequence rules (alternating,
// repeating or flipping the last verdict): at about 8.5 each they give a
// caller nothing. Always T and always F are held to the limit, which the
// bank's share of true answers decides. (make_data.py's PATTERN_AIM.)
constexpr double kPatternAim = 8.75;
// Trials per question in each attempt; goodOrder takes this times the bank's size, but never fewer
// than 60000.
constexpr long kStepsPerQuestion = 60;

// The same excesses as orderProblems, computed from prefix sums so that each window's counts are
// one subtraction.
long circleCost(const std::vector<char>& a, double aim) {
    const std::size_t n = a.size();
    // Unrolling kWindow places past the end lets windows that wrap be read as plain differences.
    const std::size_t m = n + kWindow;  // the circle unrolled past its end
    std::vector<int> isT(m + 1, 0), fromT(m + 1, 0), same(m + 1, 0);
    for (std::size_t i = 0; i < m; ++i) {
        const bool t = a[i % n] == 'T';
        isT[i + 1] = isT[i] + t;
        // Matches to T, F, T, F… counted from absolute place 0; a window starting at an odd place
        // is out of step with that pattern and is flipped below.
        fromT[i + 1] = fromT[i] + (t == (i % 2 == 0));
        // same[i + 1] counts places up to i that repeat the place before them.
        same[i + 1] = same[i] + (i > 0 && a[i % n] == a[(i - 1) % n]);
    }
    long cost = 0;
    long totals[6] = {0, 0, 0, 0, 0, 0};
    const int w = static_cast<int>(kWindow);
    for (std::size_t s = 0; s < n; ++s) {
        const int trues = isT[s + kWindow] - isT[s];
        int alt = fromT[s + kWindow] - fromT[s];
        // From an odd start the pattern counted above runs F, T… within the window, so alternating
        // from T scores the rest: with kWindow 16 and 5 counted, it scores 11.
        if (s % 2 == 1) alt = w - alt;
        // Starts at same[s + 1] so the comparison of place s with the place before the window is
        // left out; only kWindow - 1 pairs count.
        const int repeats = same[s + kWindow] - same[s + 1];
        // The six scores, in windowScores' order, with the same 1 + repeats for a first question
        // that nothing precedes.
        const int scores[6] = {trues, w - trues, alt, w - alt, 1 + repeats, w - repeats};
        // The mix excess grows by one for each T short of kWindowLow or past kWindowHigh.
        cost += std::max(0, static_cast<int>(kWindowLow) - trues) +
                std::max(0, trues - static_cast<int>(kWindowHigh));
        for (int r = 0; r < 6; ++r) {
            cost += std::max(0, scores[r] - static_cast<int>(kWindowBest));
            totals[r] += scores[r];
        }
    }
    for (int r = 0; r < 6; ++r) {
        // Always T and always F are held to kAverageMax; the four sequence rules to the aim given,
        // which may be lower.
        const double excess =
            static_cast<double>(totals[r]) - (r < 2 ? kAverageMax : aim) * static_cast<double>(n);
        // Any positive excess costs at least one, so the cost is zero only when every total is
        // within its bound.
        if (excess > 0) cost += static_cast<long>(excess) + 1;
    }
    // runs, round the circle from the start of one
    std::size_t first = 0;
    while (first < n && a[first] == a[(first + n - 1) % n]) ++first;
    // A circle of one answer has no run start; its cost is made n larger so it can never be zero.
    if (first == n) return cost + static_cast<long>(n);
    std::size_t run = 0;
    for (std::size_t k = first; k < first + n; ++k) {
        run = a[k % n] == a[(k - 1) % n] ? run + 1 : 1;
        // Each place past kMaxRun in a run costs one: a run of 5 with kMaxRun 3 costs 2, where
        // orderProblems reports it once.
        if (run > kMaxRun) ++cost;
    }
    return cost;
}

// One window's part of circleCost: its mix's excess and its guessing rules'
// excess over their best, with the six rules' scores for their averages.
struct WindowPart {
    // This window's part of the cost: its mix excess and the six rules' excess over kWindowBest.
    long cost = 0;
    long scores[6] = {0, 0, 0, 0, 0, 0};
};

// Scores one window directly; CircleCost sums these parts over every start.
WindowPart windowPart(const std::vector<char>& a, std::size_t start) {
    const std::size_t n = a.size();
    const int w = static_cast<int>(kWindow);
    int trues = 0, alt = 0, repeats = 0;
    char last = 0;
    for (std::size_t k = 0; k < kWindow; ++k) {
        const char x = a[(start + k) % n];
        trues += x == 'T';
        alt += x == (k % 2 == 0 ? 'T' : 'F');
        if (k > 0) repeats += x == last;
        last = x;
    }
    // Same scores and order as windowScores and circleCost, so the running total matches the full
    // measure.
    const int scores[6] = {trues, w - trues, alt, w - alt, 1 + repeats, w - repeats};
    WindowPart part;
    part.cost = std::max(0, static_cast<int>(kWindowLow) - trues) +
                std::max(0, trues - static_cast<int>(kWindowHigh));
    for (int r = 0; r < 6; ++r) {
        part.cost += std::max(0, scores[r] - static_cast<int>(kWindowBest));
        part.scores[r] = scores[r];
    }
    return part;
}

// circleCost kept up to date as places trade: a trade changes only the
// sixteen windows and the four run ends that hold each place, so each trial
// costs a few hundred steps whatever the size of the bank. Its value is
// circleCost's, always (a circle of one answer never arises here: trades
// keep the bank's share).
class CircleCost {
  public:
    // Sums every window's part and every place's runEnd once; after that, trade only touches the
    // windows and places a trade can change.
    CircleCost(const std::vector<char>& a, double aim) : n_(a.size()), aim_(aim) {
        for (std::size_t s = 0; s < n_; ++s) {
            const WindowPart part = windowPart(a, s);
            windows_ += part.cost;
            for (int r = 0; r < 6; ++r) totals_[r] += part.scores[r];
        }
        // A run of 5 with kMaxRun 3 has two places whose kMaxRun predecessors all match, the
        // fourth and the fifth, so it adds 2, as circleCost counts it.
        for (std::size_t k = 0; k < n_; ++k) runs_ += runEnd(a, k);
    }

    // The window and run parts kept by trade plus the averages' excess, computed from totals_ as
    // circleCost does.
    long value() const {
        long cost = windows_ + runs_;
        for (int r = 0; r < 6; ++r) {
            const double excess = static_cast<double>(totals_[r]) -
                                  (r < 2 ? kAverageMax : aim_) * static_cast<double>(n_);
            if (excess > 0) cost += static_cast<long>(excess) + 1;
        }
        return cost;
    }

    // Trades places i and j of a (holding different answers) and returns
    // the new cost; undo() trades them back.
    long trade(std::vector<char>& a, std::size_t i, std::size_t j) {
        // One saved state only, so undo is right just after the latest trade.
        saved_ = {windows_,
                  runs_,
                  {totals_[0], totals_[1], totals_[2], totals_[3], totals_[4], totals_[5]}};
        starts_.clear();
        ends_.clear();
        for (std::size_t p : {i, j}) {
            // The windows that hold place p start at p and at the kWindow - 1 places before it.
            for (std::size_t d = 0; d < kWindow; ++d) starts_.push_back((p + n_ - d) % n_);
            // The places whose runEnd looks back over p are p and the kMaxRun places after it.
            for (std::size_t d = 0; d <= kMaxRun; ++d) ends_.push_back((p + d) % n_);
        }
        // When i and j lie close, their windows and places overlap; removing duplicates keeps each
        // shared one from being counted twice.
        for (auto* v : {&starts_, &ends_}) {
            std::sort(v->begin(), v->end());
            v->erase(std::unique(v->begin(), v->end()), v->end());
        }
        // Takes out the affected parts as they stand, trades, and adds them back as they are after
        // the trade.
        account(a, -1);
        std::swap(a[i], a[j]);
        account(a, +1);
        return value();
    }

    // Only valid straight after trade(a, i, j), when saved_ still holds the state from before it.
    void undo(std::vector<char>& a, std::size_t i, std::size_t j) {
        std::swap(a[i], a[j]);
        windows_ = saved_.windows;
        runs_ = saved_.runs;
        for (int r = 0; r < 6; ++r) totals_[r] = saved_.totals[r];
    }

  private:
    // 1 when the place ends a run past kMaxRun (runs counted from a run's
    // start: the place and the kMaxRun before it hold one answer).
    long runEnd(const std::vector<char>& a, std::size_t k) const {
        // Looks back kMaxRun places round the circle; any differing answer means the run is not
        // yet past kMaxRun at k.
        for (std::size_t d = 1; d <= kMaxRun; ++d)
            if (a[(k + n_ - d) % n_] != a[k]) return 0;
        return 1;
    }

    // Adds or removes the parts of the affected windows and run ends, with sign +1 or -1.
    void account(const std::vector<char>& a, long sign) {
        for (std::size_t s : starts_) {
            const WindowPart part = windowPart(a, s);
            windows_ += sign * part.cost;
            for (int r = 0; r < 6; ++r) totals_[r] += sign * part.scores[r];
        }
        for (std::size_t k : ends_) runs_ += sign * runEnd(a, k);
    }

    struct Saved {
        long windows, runs;
        long totals[6];
    };
    // The bank's size and the aim for the sequence rules' averages, fixed for the measure's life.
    std::size_t n_;
    double aim_;
    long windows_ = 0, runs_ = 0;
    long totals_[6] = {0, 0, 0, 0, 0, 0};
    Saved saved_{};
    // The windows and run-end places touched by the latest trade, kept between calls to reuse
    // their storage.
    std::vector<std::size_t> starts_, ends_;
};

}  // namespace

OrderSearch goodOrder(const std::vector<std::string>& texts, const std::vector<char>& answers,
                      std::uint32_t seed) {
    // Finds the tell classes when the caller has none at hand.
    return goodOrder(texts, answers, tellClasses(texts), seed);
}

// Searches in two stages: first a circle of T and F that passes every order rule, then questions
// placed onto that circle so that neither rule caller gets more than kWindowBest of a window
// right. The seed makes each run repeatable.
OrderSearch goodOrder(const std::vector<std::string>& texts, const std::vector<char>& answers,
                      const std::vector<TellClass>& classes, std::uint32_t seed) {
    const std::size_t n = answers.size();
    const auto countT = static_cast<std::size_t>(std::count(answers.begin(), answers.end(), 'T'));
    // Always T and always F average 16 times their share: past 9.5 of 16,
    // no order helps.
    if (n < kWindow || static_cast<double>(countT) * 16 > kAverageMax * static_cast<double>(n) ||
        static_cast<double>(n - countT) * 16 > kAverageMax * static_cast<double>(n))
        return {std::nullopt, true};
    // rightA marks the first rule caller's right answers and rightB the plain rule's, as 1 or 0
    // for the running sums below.
    const std::vector<Caller> rule = ruleCallers(texts, answers, classes);
    std::vector<int> rightA, rightB;
    for (std::size_t k = 0; k < n; ++k) {
        rightA.push_back(rule[0].right[k] ? 1 : 0);
        rightB.push_back(rule[1].right[k] ? 1 : 0);
    }
    // A rule caller right on more than 12 of every 16 on average scores 13
    // in some game in any order: the wording is to mend, and no search helps.
    for (const auto* right : {&rightA, &rightB}) {
        const auto hits = static_cast<std::size_t>(std::count(right->begin(), right->end(), 1));
        // Every place lies in kWindow windows, so the windows' scores add up to kWindow times the
        // hits; past kWindowBest times n, some window must pass kWindowBest. With n = 100, 76 hits
        // give 1216 > 1200.
        if (hits * kWindow > kWindowBest * n)
            return {std::nullopt, false, true};
    }
    // The same seed gives the same search and the same order.
    std::mt19937 rnd(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Trials per attempt: enough for a bank of a few hundred games to settle
    // (each place gets tried about as often whatever the bank's size).
    const long steps = std::max(60000L, kStepsPerQuestion * static_cast<long>(n));
    // The first 20 attempts aim the sequence rules below the limit; the last 20 accept the limit
    // itself.
    for (int attempt = 0; attempt < 40; ++attempt) {
        // A circle of answers: shuffled, then mended swap by swap (two
        // places of different answers trade) while no swap makes it worse,
        // until no order rule beats it.
        std::vector<char> circle(answers.begin(), answers.end());
        std::shuffle(circle.begin(), circle.end(), rnd);
        const double aim = attempt < 20 ? kPatternAim : kAverageMax;
        CircleCost measure(circle, aim);
        long cost = measure.value();
        // Uniform over every place of the circle.
        std::uniform_int_distribution<std::size_t> place(0, n - 1);
        // Stops early once nothing in the circle exceeds any limit.
        for (long step = 0; step < steps && cost > 0; ++step) {
            const std::size_t i = place(rnd);
            std::size_t j = place(rnd);
            // half the time a near neighbour, which mends runs and windows
            if (unit(rnd) < 0.5) j = (i + 1 + place(rnd) % kWindow) % n;
            // Trading equal answers changes nothing, so the trial is skipped.
            if (circle[i] == circle[j]) continue;
            const long next = measure.trade(circle, i, j);
            // Trades of equal cost are kept as well, which lets the search move across level
            // ground.
            if (next <= cost)
                cost = next;
            else
                measure.undo(circle, i, j);
        }
        // the full measure and the checker's own rules confirm the running one
        if (cost > 0 || circleCost(circle, aim) > 0 || !orderProblems(circle).empty()) continue;
        // The questions of each answer on the circle, those each rule
        // caller answers right spread evenly among the rest so that no
        // window holds thirteen of them for either caller.
        for (int placing = 0; placing < 20; ++placing) {
            // [T or F][right for the first caller][right for the second]
            std::vector<std::size_t> pool[2][2][2];
            // Sorts question indices by answer and by whether each rule caller gets them right.
            for (std::size_t k = 0; k < n; ++k)
                pool[answers[k] == 'T' ? 0 : 1][rightA[k]][rightB[k]].push_back(k);
            for (auto& side : pool)
                for (auto& half : side)
                    for (auto& p : half) std::shuffle(p.begin(), p.end(), rnd);
            std::vector<std::size_t> order;
            // Right answers of each caller among the last kWindow placed, counted in a straight
            // line without wrapping round.
            std::size_t recentA = 0, recentB = 0;
            bool stuck = false;
            for (std::size_t k = 0; k < n && !stuck; ++k) {
                if (k >= kWindow) {
                    recentA -= rightA[order[k - kWindow]];
                    recentB -= rightB[order[k - kWindow]];
                }
                // The answer at this place of the circle decides which pools may fill it.
                auto& side = pool[circle[k] == 'T' ? 0 : 1];
                // a kind of question, drawn by how many are left of it,
                // among the kinds that keep both callers within bounds
                double weights[4] = {0, 0, 0, 0};
                double all = 0;
                for (int kind = 0; kind < 4; ++kind) {
                    // Two bits of kind: a says the first caller is right, b the second.
                    const int a = kind / 2, b = kind % 2;
                    // A kind is left out when placing it would give either caller more than
                    // kWindowBest of its current window.
                    if (recentA + static_cast<std::size_t>(a) > kWindowBest ||
                        recentB + static_cast<std::size_t>(b) > kWindowBest)
                        continue;
                    // Weighted by the questions left, so large pools are drawn from more often and
                    // run dry at about the same pace as small ones.
                    weights[kind] = static_cast<double>(side[a][b].size());
                    all += weights[kind];
                }
                // No pool allowed here has a question left: this placing fails.
                if (all == 0) {
                    stuck = true;
                    break;
                }
                // A draw across the weights picks a kind, each with a chance in proportion to its
                // weight.
                double draw = unit(rnd) * all;
                int kind = 0;
                // The loop stops at kind 3 without testing its weight, so the pool chosen may
                // still be empty; that case is caught below.
                while (kind < 3 && (weights[kind] == 0 || draw >= weights[kind])) {
                    draw -= weights[kind];
                    ++kind;
                }
                auto& from = side[kind / 2][kind % 2];
                if (from.empty()) {
                    stuck = true;
                    break;
                }
                // The pools were shuffled, so taking from the back is a random pick.
                order.push_back(from.back());
                from.pop_back();
                recentA += rightA[order.back()];
                recentB += rightB[order.back()];
            }
            // A failed placing makes the next try, with freshly shuffled pools.
            if (stuck) continue;
            bool fair = true;
            // The running counts do not see windows that wrap round the end of the bank;
            // callerWindows checks every window round the circle.
            for (const auto* right : {&rightA, &rightB}) {
                std::vector<bool> placed;
                for (std::size_t q : order) placed.push_back((*right)[q] != 0);
                const std::vector<std::size_t> scores = callerWindows(placed);
                fair = fair && *std::max_element(scores.begin(), scores.end()) <= kWindowBest;
            }
            // order[k] is the index of the question asked k-th in the written Triv1.dat.
            if (fair) return {order, false};
        }
    }
    // No attempt gave both a passing circle and a fair placing.
    return {std::nullopt, false};
}

// Writes the questions in the order given; each answer is trimmed and upper-cased, so "t" becomes
// "T", and each line ends with CR LF.
std::string triv1Bytes(const std::vector<Question>& questions,
                       const std::vector<std::size_t>& order) {
    std::string out;
    for (std::size_t k : order)
        out += "\"" + questions[k].text + "\",\"" +
               upperText(trimBlanks(questions[k].answer, " \t")) + "\"\r\n";
    return out;
}

}  // namespace bank

// ---- gorvant --questions ----------------------------------------------------------------

namespace {

// Prints at most the first most items, then the count of those left out.
void printList(const char* heading, const std::vector<std::string>& items, std::size_t most = 12) {
    if (heading) std::printf("%s\n", heading);
    for (std::size_t k = 0; k < items.size() && k < most; ++k)
        std::printf("  - %s\n", items[k].c_str());
    if (items.size() > most)
        std::printf("  ... and %zu more (--all lists them)\n", items.size() - most);
}

// Declared ahead of questionsBody, which calls it.
int questionsReport(const std::vector<std::string>& args, bool all);

// --all may stand anywhere among the arguments; only its first occurrence is taken out before the
// others are read.
int questionsBody(const std::vector<std::string>& args) {
    std::vector<std::string> rest = args;
    const auto allAt = std::find(rest.begin(), rest.end(), "--all");
    const bool all = allAt != rest.end();
    if (all) rest.erase(allAt);
    return questionsReport(rest, all);
}

// Takes either FILE alone or FILE --write OUT; any other shape is a usage error with code 2.
int questionsReport(const std::vector<std::string>& args, bool all) {
    const bool write = args.size() == 3 && args[1] == "--write";
    if (args.size() != 1 && !write) {
        std::fprintf(stderr,
                     "gorvant --questions: name one bank, and --write OUT to write it ordered"
                     " (see gorvant --help)\n");
        return 2;
    }
    const std::string& file = args[0];
    std::string bytes;
    // The read is limited to kMaximumBankBytes, and a larger file gets its own message.
    if (const int code = files::readAll(files::posixPath(file), bytes, kMaximumBankBytes);
        code == files::kTooLarge) {
        std::fprintf(stderr,
                     "gorvant --questions: %s is larger than %zu bytes (4 MiB), the most a bank"
                     " may be; it is not read\n",
                     file.c_str(), kMaximumBankBytes);
        return 1;
    } else if (code != 0) {
        std::fprintf(stderr, "gorvant --questions: cannot read %s: %s (error %d)\n", file.c_str(),
                     errorMessage(code).c_str(), code);
        return 1;
    }
    const bank::Bank bank = bank::readBank(bytes);
    std::vector<std::string> texts;
    std::vector<char> answers;
    std::vector<int> numbers;
    for (const bank::Question& q : bank.questions) {
        texts.push_back(q.text);
        // Only "T" or "t" counts as true; any other answer becomes F here.
        answers.push_back(q.answer == "T" || q.answer == "t" ? 'T' : 'F');
        numbers.push_back(q.line);
    }
    const auto trues = std::count(answers.begin(), answers.end(), 'T');
    std::printf(
        "%s: %zu questions, %ld true and %ld false, %s.\n", file.c_str(), texts.size(),
        static_cast<long>(trues), static_cast<long>(answers.size()) - static_cast<long>(trues),
        bank.textForm ? "one question and T or F a line (numbered by line; --write orders them)"
                      : "in the form of Triv1.dat");
    // Decides the exit code when nothing is written: 0 only when nothing was found.
    bool clean = true;
    if (!bank.refused.empty()) {
        printList("The door would refuse this bank or show it wrongly:", bank.refused, 30);
        clean = false;
    } else {
        std::printf("Nothing the door would refuse.\n");
    }
    // the tell classes, found once for the wording and the order alike
    const std::vector<bank::TellClass> classes = bank::tellClasses(texts);
    // what the sysop must mend (the wording, in any order) apart from what
    // an order --write finds mends (the order the door asks them in)
    const std::vector<std::string> wording =
        bank::wordingProblems(texts, answers, numbers, classes, false);
    std::vector<std::string> inOrder;
    std::vector<std::size_t> order;
    // The order is only searched when the door would accept the bank.
    if (bank.refused.empty() && write) {
        const bank::OrderSearch found = bank::goodOrder(texts, answers, classes);
        // The share of true answers alone rules out every order.
        if (found.lopsided) {
            std::printf(
                "No order keeps every game mixed: %ld of %zu answers are true, and between 41%% and"
                " 59%% are needed (with at least 16 questions).\nNothing written.\n",
                static_cast<long>(trues), answers.size());
            return 1;
        }
        // When no order is found, the wording findings are printed first, since the function
        // returns before the general listing below.
        if (!found.order) {
            // what to mend first: the wording findings, then why nothing is written
            if (!wording.empty())
                printList("A caller could exploit (yours to fix, in the wording):", wording,
                          all ? ~0u : 100);
        }
        // A rule caller's average alone rules out every order.
        if (found.wording) {
            std::printf(
                "No order helps: a caller answering by the wording is right on more than 12 of"
                " 16 questions on average, so some game gives 13 in any order. Mend the wording"
                " above.\nNothing written.\n");
            return 1;
        }
        // The search gave up without a share or wording reason.
        if (!found.order) {
            std::printf(
                "The search found no order that keeps every game mixed and every guessing rule"
                " within bounds (%ld of %zu answers are true, a share that does not rule one"
                " out). Other questions, or other wording, may let it.\nNothing written.\n",
                static_cast<long>(trues), answers.size());
            return 1;
        }
        order = *found.order;
    } else if (bank.refused.empty() && !bank.textForm) {
        // The door asks a Triv1.dat as it stands; lines of the plain form
        // reach it only through --write, which orders them.
        inOrder = bank::orderProblems(answers);
        // Adds the rule callers' best windows to the order findings here, not to the wording ones.
        for (const std::string& p : bank::callerWindowProblems(texts, answers, classes))
            inOrder.push_back(p);
        for (std::string& p : inOrder) p = "in the order given: " + p;
    }
    if (!inOrder.empty()) {
        // ~0u lists everything when --all was given.
        printList("Fixed by --write (the order the door asks them in):", inOrder, all ? ~0u : 12);
        clean = false;
    }
    if (!wording.empty()) {
        // In the write path this is the only listing when an order was found, so the findings are
        // never printed twice.
        printList("A caller could exploit (yours to fix, in the wording):", wording,
                  all ? ~0u : 100);
        // the door accepts such a bank: after --write these are warnings
        if (!write) clean = false;
    } else if (bank.refused.empty()) {
        // After --write, order findings are settled by the search, so only the wording is claimed
        // free of them.
        std::printf("Nothing a caller could exploit%s.\n", write ? " in the wording" : "");
    }
    // Without --write, the exit code only says whether anything was found.
    if (!write) return clean ? 0 : 1;
    // Findings about the door's refusal stop the writing even with --write.
    if (!bank.refused.empty()) {
        std::printf("Nothing written: mend what the door would refuse first.\n");
        return 1;
    }
    // The output name is the third argument, after --write.
    const std::string& out = args[2];
    // The file is replaced atomically, with the questions in the order the search found.
    if (const int code = files::replaceAtomically(files::posixPath(out),
                                                  bank::triv1Bytes(bank.questions, order));
        code != 0) {
        std::fprintf(stderr, "gorvant --questions: cannot write %s: %s (error %d)\n", out.c_str(),
                     errorMessage(code).c_str(), code);
        return 1;
    }
    std::printf("Wrote %s: %zu questions in an order that no guessing rule beats.\n", out.c_str(),
                order.size());
    // Wording findings do not block the write; they are reported as warnings.
    if (!wording.empty())
        std::printf("The door accepts it; the wording notes above are warnings to mend.\n");
    return 0;
}

}  // namespace

// runCommand runs the body under the command's name.
int questionsCommand(const std::vector<std::string>& args) {
    return runCommand("--questions", [&] { return questionsBody(args); });
}
