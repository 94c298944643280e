// A sysop's own question bank, read and judged without the door: what the
// door would refuse, and what a caller could exploit in the order of the
// answers or in the wording of the questions. The core is pure (bytes in,
// findings and bytes out); `questionsCommand` in admin.h does the files.
//
// The rules are the same as the data tools' (data/tools/check_data.py for
// the order, data/tools/tells.py for the wording): change both together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bank {

inline constexpr std::size_t kWindow = 16;    // one game's questions
inline constexpr std::size_t kMaxRun = 3;     // one answer at most three times in a row
inline constexpr std::size_t kWindowLow = 6;  // 6 to 10 of each answer in every window
inline constexpr std::size_t kWindowHigh = 10;
inline constexpr double kAverageMax = 9.5;         // no guessing rule averages more ...
inline constexpr std::size_t kWindowBest = 12;     // ... or ever scores 13 of 16
inline constexpr std::size_t kQuestionWidth = 74;  // row 18 from column 6
inline constexpr std::size_t kClassMin = 10;       // tell classes judged from ten questions
inline constexpr std::size_t kVoteMin = 5;         // the rule caller heeds classes of five
inline constexpr double kShareLow = 0.35, kShareHigh = 0.65;
inline constexpr int kDecoyExcessMax = 2;

struct Question {
    std::string text;
    std::string answer;  // as written; the door accepts T or F in either case
    int line = 0;        // where it stands in the file
};

struct Bank {
    bool textForm = false;  // one "question T" a line rather than the Triv1.dat form
    std::vector<Question> questions;
    std::vector<std::string> refused;  // what the door would refuse, in plain words
};

// Reads either form. A file whose every line starts with a double quote is
// read as Triv1.dat is; otherwise each line that is not blank and does not
// start with # is a question followed by its answer, T or F, as the line's
// last word, or a line in the form of Triv1.dat (so that the shipped bank
// and a sysop's own lines can be put in one file).
Bank readBank(const std::string& bytes);

// The answers' order, the rotation wrapping from the last question to the
// first: runs, the mix of every window of sixteen, and what each simple
// guessing rule scores.
std::vector<std::string> orderProblems(const std::vector<char>& answers);

// What the wording gives away: the tell classes out of balance, the rule
// caller's scores, and the names used as decoys.
std::vector<std::string> wordingProblems(const std::vector<std::string>& texts,
                                         const std::vector<char>& answers);
// The same, naming question k by numbers[k] (a line of the file) rather
// than by its place k + 1.
std::vector<std::string> wordingProblems(const std::vector<std::string>& texts,
                                         const std::vector<char>& answers,
                                         const std::vector<int>& numbers);

// The tell classes of a bank: a name and its members (indices).
struct TellClass {
    std::string name;
    std::vector<std::size_t> members;
};
std::vector<TellClass> tellClasses(const std::vector<std::string>& texts);
// The rule caller's guess for each question.
std::vector<char> callerGuesses(const std::vector<std::string>& texts,
                                const std::vector<char>& answers);
// The same from the bank's tell classes, found once (tellClasses(texts)).
std::vector<char> callerGuesses(const std::vector<TellClass>& classes,
                                const std::vector<char>& answers);
// wordingProblems from the bank's tell classes, found once. Without
// windows it leaves out the rule callers' best games, which depend on the
// order alone (callerWindowProblems has them; an order --write finds mends them).
std::vector<std::string> wordingProblems(const std::vector<std::string>& texts,
                                         const std::vector<char>& answers,
                                         const std::vector<int>& numbers,
                                         const std::vector<TellClass>& classes,
                                         bool windows = true);
std::vector<std::string> callerWindowProblems(const std::vector<std::string>& texts,
                                              const std::vector<char>& answers,
                                              const std::vector<TellClass>& classes);

// The questions (indices) in an order that no order rule beats and in which
// the rule caller never scores 13; none when the answers are too lopsided
// for one (always T or always F would average past 9.5 of 16 in any order),
// when the wording is (a rule caller would score 13 in some game in any
// order), or when the search gives up. The search is seeded, so one bank
// always gives one order.
struct OrderSearch {
    std::optional<std::vector<std::size_t>> order;
    bool lopsided = false;  // no order can exist: the share of true answers rules it out
    bool wording = false;   // nor can one: a rule caller is right too often in any order
};
OrderSearch goodOrder(const std::vector<std::string>& texts, const std::vector<char>& answers,
                      std::uint32_t seed = 2026);
// The same from the bank's tell classes, found once (tellClasses(texts)).
OrderSearch goodOrder(const std::vector<std::string>& texts, const std::vector<char>& answers,
                      const std::vector<TellClass>& classes, std::uint32_t seed = 2026);

// The Triv1.dat bytes of questions in the given order.
std::string triv1Bytes(const std::vector<Question>& questions,
                       const std::vector<std::size_t>& order);

}  // namespace bank
