// A sysop's question bank judged by the pure core: what the door refuses in
// either form, the order rules, the wording tells, the order --write finds,
// and the shipped bank passing every rule the data tools hold it to.
#include "admin/questions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "admin/admin.h"
#include "gamedata/gamedata.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_session.h"

namespace {

bool anyHas(const std::vector<std::string>& problems, const std::string& part) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(part) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& p : problems) out += p + "\n";
    return out;
}

std::vector<char> chars(const std::string& s) {
    return {s.begin(), s.end()};
}

// Forty plain questions on forty different things, half of them true.
std::vector<std::string> plainTexts(std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t k = 0; k < n; ++k)
        out.push_back("Plain question number q" + std::to_string(k) + " here");
    return out;
}

TEST(QuestionBank, BothFormsAreReadAndWhatTheDoorRefusesIsNamed) {
    std::string triv1;
    for (int k = 0; k < 16; ++k)
        triv1 += "\"Question " + std::to_string(k) + "\",\"" + (k % 2 ? "T" : "f") + "\"\r\n";
    const bank::Bank good = bank::readBank(triv1);
    EXPECT_FALSE(good.textForm);
    EXPECT_EQ(good.questions.size(), 16u);
    EXPECT_TRUE(good.refused.empty()) << joined(good.refused);

    const bank::Bank text = bank::readBank("# my bank\nThe sky is blue T\n\nGrass is red, F\r\n");
    EXPECT_TRUE(text.textForm);
    ASSERT_EQ(text.questions.size(), 2u);
    EXPECT_EQ(text.questions[1].text, "Grass is red");
    EXPECT_EQ(text.questions[1].answer, "F");
    EXPECT_EQ(text.questions[1].line, 4);

    const std::string longText(75, 'x');
    struct Case {
        std::string bytes, expected;
    };
    const Case cases[] = {
        {triv1 + "\"" + longText + "\",\"T\"\r\n",
         "question 17 has 75 characters: the door's line holds 74"},
        {triv1 + "\"Odd one\",\"Yes\"\r\n", "question 17 has the answer \"Yes\": T or F is needed"},
        // the door reads the answer as it stands
        {triv1 + "\"Spaced\",\"T \"\r\n", "question 17 has the answer \"T \": T or F is needed"},
        {triv1 + "\"Escape\",\"\x1b[2J\"\r\n", "question 17 has the answer \"[2J\""},
        {triv1 + "\"Question 3\",\"T\"\r\n", "question 17 repeats question 4"},
        {triv1 + "\"No answer here\"\r\n", "question 17 has no answer"},
        {"\"Only one\",\"T\"\r\n", "1 question: the door needs at least 16"},
        {"A \"quoted\" word T\n", "line 1 holds a double quote"},
        {"Ends without an answer\n", "line 1 has the answer \"answer\": T or F is needed"},
        {"Tab\tT\nTAB\tF\n", "line 2 repeats line 1"},
    };
    for (const Case& c : cases) {
        const bank::Bank b = bank::readBank(c.bytes);
        EXPECT_TRUE(anyHas(b.refused, c.expected)) << c.expected << "\n" << joined(b.refused);
    }
}

TEST(QuestionBank, OrderRulesMatchTheDataTools) {
    struct Case {
        std::string answers, expected;
    };
    const Case cases[] = {
        {"TTTTFFFTFTFFTFTF"
         "TTTTFFFTFTFFTFTF",
         "answer T more than 3 times in a row, up to question 4"},
        {"TTTFTTTFTTTFTTTF"
         "TTTFTTTFTTTFTTTF",
         "hold 12 T and 4 F"},
        {"TFTFTFTFTFTFTFTF"
         "TFTFTFTFTFTFTFTF",
         "flip the last verdict scores 16 of 16 in questions 1 to 16"},
        {"TTFTTFTFTTFTTFTF"
         "TTFTTFTFTTFTTFTF",
         "always T averages 10.00 of 16"},
        {"TFTFTFT", "7 questions, fewer than one game's 16"},
        {std::string(20, 'F'), "every answer is F"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(anyHas(bank::orderProblems(chars(c.answers)), c.expected)) << c.expected;
    // a run of four across the wrap from the last question to the first
    EXPECT_TRUE(anyHas(bank::orderProblems(chars("TTFFTFTTFFTFTTFFTFFTFTTFFTFTFTT")),
                       "answer T more than 3 times in a row, up to question 2"));
    EXPECT_TRUE(bank::orderProblems(chars("TFTTTFFTFFFTFFTTTFTTFTTTFFTFFFTF")).empty());
}

TEST(QuestionBank, WordingThatGivesTheAnswerAwayIsNamed) {
    // twenty questions with "never", all false, among plain ones: the
    // finding names the word and every one of them
    std::vector<std::string> texts = plainTexts(60);
    std::vector<char> answers;
    for (std::size_t k = 0; k < 60; ++k) answers.push_back(k % 2 ? 'T' : 'F');
    EXPECT_TRUE(bank::wordingProblems(texts, answers).empty())
        << joined(bank::wordingProblems(texts, answers));
    for (std::size_t k = 0; k < 40; k += 2)
        texts[k] = "Team " + std::to_string(k) + " never won a title";
    std::vector<std::string> problems = bank::wordingProblems(texts, answers);
    EXPECT_NE(joined(problems).find(
                  "the word \"never\": 0 of 20 questions are true (35% to 65% expected): "
                  "1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39\n"),
              std::string::npos)
        << joined(problems);
    EXPECT_TRUE(anyHas(problems, "the phrase \"never won a\": 0 of 20")) << joined(problems);
    // numbered by the lines of the file when asked
    std::vector<int> lines;
    for (int k = 0; k < 60; ++k) lines.push_back(100 + k);
    EXPECT_TRUE(anyHas(bank::wordingProblems(texts, answers, lines),
                       "(35% to 65% expected): 100, 102, 104"));

    // a school named in three false questions and no true one is a decoy
    texts = plainTexts(60);
    for (std::size_t k : {0u, 2u, 4u})
        texts[k] = "Player " + std::to_string(k) + " starred at Notre Dame";
    EXPECT_TRUE(anyHas(
        bank::wordingProblems(texts, answers),
        "notre dame stands in 3 false questions and 0 true ones (at most 2 more false): 1, 3, 5"));
    texts[1] = "Player 1 starred at Notre Dame";
    EXPECT_FALSE(anyHas(bank::wordingProblems(texts, answers), "notre dame"));
}

TEST(QuestionBank, FormsAndSubjectsACallerCanSpot) {
    // each text, and the classes among the newer ones it falls in; the data
    // tools' test holds the same table
    const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
        {"A nickel defense uses five defensive backs",
         {"definitions", "short questions"}},
        {"An audible is a play call changed at the line of scrimmage",
         {"definitions"}},
        {"Anthony Munoz played his whole NFL career with the Cincinnati team",
         {}},
        {"Tom Dempsey kicked a 63-yard field goal for the Saints in 1970",
         {"figures not a multiple of five"}},
        {"The 49ers won five titles with the same coach and owner there",
         {}},
        {"Brees threw for over 5000 yards in five different seasons of play",
         {}},
        {"Peyton Manning won titles with both the Colts and the Broncos",
         {"both questions"}},
        {"Cam Ward was the first overall pick of the 2025 NFL draft",
         {"draft questions"}},
        {"Eli Manning was drafted by the Chargers and traded to New York",
         {"draft questions"}},
        {"Eric Dickerson set the NFL rushing record for a single season",
         {"record word questions"}},
        {"The Heidi Game cut away", {"short questions"}},
    };
    const std::vector<std::string> watched = {"definitions", "figures not a multiple of five",
                                              "short questions", "both questions",
                                              "draft questions", "record word questions"};
    std::vector<std::string> texts;
    for (const auto& row : table) texts.push_back(row.first);
    const std::vector<bank::TellClass> classes = bank::tellClasses(texts);
    for (const std::string& name : watched) {
        const auto c = std::find_if(classes.begin(), classes.end(),
                                    [&](const bank::TellClass& t) { return t.name == name; });
        ASSERT_NE(c, classes.end()) << name;
        for (std::size_t k = 0; k < table.size(); ++k) {
            const auto& want = table[k].second;
            const bool in = std::find(want.begin(), want.end(), name) != want.end();
            EXPECT_EQ(std::count(c->members.begin(), c->members.end(), k) == 1, in)
                << name << ": " << table[k].first;
        }
    }
    // and such a class is held to the balance: ten definitions, eight false
    std::vector<std::string> bankTexts = plainTexts(40);
    std::vector<char> answers;
    for (std::size_t k = 0; k < 40; ++k) answers.push_back(k % 2 ? 'T' : 'F');
    for (std::size_t k = 0; k < 10; ++k)
        bankTexts[k] = "A term number q" + std::to_string(k) + " means a thing";
    answers[1] = answers[3] = answers[5] = answers[7] = 'F';
    answers[11] = answers[13] = answers[15] = answers[17] = 'T';
    EXPECT_TRUE(anyHas(bank::wordingProblems(bankTexts, answers),
                       "definitions: 1 of 10 questions are true"))
        << joined(bank::wordingProblems(bankTexts, answers));
}

TEST(QuestionBank, TheRuleCallerIsCaughtInAWindow) {
    // eight questions of a template that is always false, placed in a row
    // among questions whose answers no rule predicts
    std::vector<std::string> texts = plainTexts(48);
    std::vector<char> answers;
    for (std::size_t k = 0; k < 48; ++k) answers.push_back("TTFFTFTTFTFFTFTF"[k % 16]);
    std::size_t used = 0;
    for (std::size_t k = 0; k < 16 && used < 7; ++k) {
        if (answers[k] != 'F') continue;
        texts[k] = "Somebody " + std::to_string(k) + " went to Pluto College";
        ++used;
    }
    const std::vector<char> guesses = bank::callerGuesses(texts, answers);
    for (std::size_t k = 0; k < 16; ++k) {
        if (texts[k].find("Pluto") != std::string::npos) {
            EXPECT_EQ(guesses[k], 'F') << k;
        }
    }
    const std::vector<std::string> problems = bank::wordingProblems(texts, answers);
    EXPECT_TRUE(anyHas(
        problems, "a caller answering by the wording alone scores 15 of 16 in questions 1 to 16"))
        << joined(problems);

    // the plain rule: F to absolute words and templates, T to the rest
    std::vector<std::string> plain = plainTexts(48);
    const char* absolute[] = {"never", "always", "only", "every", "whole"};
    for (std::size_t k = 0, w = 0; k < 16 && w < 5; ++k)
        if (answers[k] == 'F')
            plain[k] = std::string("Somebody ") + absolute[w++] + " did it q" + std::to_string(k);
    EXPECT_TRUE(anyHas(bank::wordingProblems(plain, answers),
                       "a caller answering F to absolute words and templates scores 13 of 16 in "
                       "questions 1 to 16"))
        << joined(bank::wordingProblems(plain, answers));

    // the order --write finds spreads them
    const auto order = bank::goodOrder(texts, answers).order;
    ASSERT_TRUE(order.has_value());
    std::vector<std::string> orderedTexts;
    std::vector<char> orderedAnswers;
    for (std::size_t k : *order) {
        orderedTexts.push_back(texts[k]);
        orderedAnswers.push_back(answers[k]);
    }
    EXPECT_TRUE(bank::orderProblems(orderedAnswers).empty())
        << joined(bank::orderProblems(orderedAnswers));
    EXPECT_FALSE(anyHas(bank::wordingProblems(orderedTexts, orderedAnswers), "scores"));
    std::vector<std::size_t> sorted = *order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < sorted.size(); ++k) EXPECT_EQ(sorted[k], k);
    EXPECT_EQ(bank::goodOrder(texts, answers).order, order);  // seeded: one bank, one order
}

TEST(QuestionBank, SmallAndLopsidedBanks) {
    // a bank of a single game can be ordered; one of 26 with 20 true cannot
    std::vector<char> even = chars("TTTTTTTTFFFFFFFF");
    const auto small = bank::goodOrder(plainTexts(16), even).order;
    ASSERT_TRUE(small.has_value());
    std::vector<char> placed;
    for (std::size_t k : *small) placed.push_back(even[k]);
    EXPECT_TRUE(bank::orderProblems(placed).empty()) << joined(bank::orderProblems(placed));
    const bank::OrderSearch lopsided =
        bank::goodOrder(plainTexts(26), chars("TTTTTTTTTTTTTTTTTTTTFFFFFF"));
    EXPECT_FALSE(lopsided.order.has_value());
    EXPECT_TRUE(lopsided.lopsided);
    EXPECT_FALSE(bank::goodOrder(plainTexts(16), even).lopsided);
    // an even share whose wording gives every answer away: the search gives
    // up, and the share is not to blame
    std::vector<std::string> told;
    std::vector<char> tellingAnswers;
    for (int k = 0; k < 20; ++k) {
        told.push_back("Club q" + std::to_string(k) + " won the cup");
        told.push_back("Club z" + std::to_string(k) + " never lost a match");
        tellingAnswers.push_back('T');
        tellingAnswers.push_back('F');
    }
    const bank::OrderSearch gaveUp = bank::goodOrder(told, tellingAnswers);
    EXPECT_FALSE(gaveUp.order.has_value());
    EXPECT_FALSE(gaveUp.lopsided);
    EXPECT_TRUE(gaveUp.wording);  // said at once: no order can help

    // the largest bank the door takes, half true, is ordered (the search
    // once gave up on banks past a few thousand and blamed the share)
    const std::size_t most = static_cast<std::size_t>(kMaximumQuestions);
    std::vector<char> half(most, 'F');
    for (std::size_t k = 0; k < most; k += 2) half[k] = 'T';
    const bank::OrderSearch large = bank::goodOrder(plainTexts(most), half);
    ASSERT_TRUE(large.order.has_value());
    placed.clear();
    for (std::size_t k : *large.order) placed.push_back(half[k]);
    EXPECT_TRUE(bank::orderProblems(placed).empty()) << joined(bank::orderProblems(placed));

    const std::vector<bank::Question> qs = {{"A", "t", 1}, {"B", "F", 2}};
    EXPECT_EQ(bank::triv1Bytes(qs, {1, 0}), "\"B\",\"F\"\r\n\"A\",\"T\"\r\n");
}

TEST(QuestionBank, TheShippedBankPassesEveryRule) {
    const bank::Bank shipped = bank::readBank(readFile(GORVANT_SOURCE_DIR "/data/Triv1.dat"));
    EXPECT_TRUE(shipped.refused.empty()) << joined(shipped.refused);
    std::vector<std::string> texts;
    std::vector<char> answers;
    for (const bank::Question& q : shipped.questions) {
        texts.push_back(q.text);
        answers.push_back(q.answer[0]);
    }
    EXPECT_GE(texts.size(), 400u);
    EXPECT_TRUE(bank::orderProblems(answers).empty()) << joined(bank::orderProblems(answers));
    EXPECT_TRUE(bank::wordingProblems(texts, answers).empty())
        << joined(bank::wordingProblems(texts, answers));
}

// The command itself, on files: what it exits with and says.
struct QuestionsCommand : ::testing::Test {
    TempDir dir;
    std::string out, err;
    int run(const std::vector<std::string>& args) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = questionsCommand(args);
        out = ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
        return code;
    }
};

TEST_F(QuestionsCommand, ABankPastItsSizeIsRefusedUnread) {
    std::string lines;
    for (int k = 0; lines.size() <= kMaximumBankBytes; ++k)
        lines += "Plain question number q" + std::to_string(k) + " here " + "TF"[k % 2] + "\n";
    writeFile("huge.txt", lines);
    EXPECT_EQ(run({"huge.txt", "--write", "Triv1.dat"}), 1);
    EXPECT_NE(err.find("huge.txt is larger than 4194304 bytes (4 MiB), the most a bank may be"),
              std::string::npos)
        << err;
    EXPECT_EQ(out, "");
    EXPECT_FALSE(std::filesystem::exists("Triv1.dat"));
    // lines just within the size that would make a Triv1.dat past it
    lines.resize(kMaximumBankBytes - 100);
    lines.resize(lines.rfind('\n') + 1);
    writeFile("full.txt", lines);
    EXPECT_EQ(run({"full.txt", "--write", "Triv1.dat"}), 1);
    EXPECT_NE(out.find("bytes: the door reads at most 4194304"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists("Triv1.dat"));
}

TEST_F(QuestionsCommand, ExitsZeroWhenTheDoorWouldTakeWhatItWrote) {
    // sixty plain questions in an even mix; twelve of the false ones say
    // "never", a leaning the sysop must mend but the door accepts
    std::string lines, leaning;
    for (int k = 0; k < 60; ++k) {
        const char answer = "TFTTFFTF"[k % 8];
        lines += "Plain question number q" + std::to_string(k) + " here " + answer + "\n";
        leaning += (answer == 'F' && k < 24 ? "Team q" + std::to_string(k) + " never won a title"
                                            : "Plain question number q" + std::to_string(k) +
                                                  " here") +
                   " " + answer + "\n";
    }
    writeFile("plain.txt", lines);
    writeFile("leaning.txt", leaning);
    EXPECT_EQ(run({"plain.txt"}), 0) << out;  // nothing to report in either part
    EXPECT_EQ(run({"leaning.txt"}), 1) << out;
    EXPECT_NE(out.find("A caller could exploit (yours to fix, in the wording):\n  - the word "
                       "\"never\": 0 of "),
              std::string::npos)
        << out;
    EXPECT_EQ(run({"leaning.txt", "--write", "Triv1.dat"}), 0) << out;
    EXPECT_NE(out.find("Wrote Triv1.dat: 60 questions"), std::string::npos) << out;
    EXPECT_NE(out.find("the wording notes above are warnings to mend"), std::string::npos) << out;
    // the file written: in the door's order, the wording notes remain
    EXPECT_EQ(run({"Triv1.dat"}), 1) << out;
    EXPECT_EQ(out.find("Fixed by --write"), std::string::npos) << out;

    // refused: what the door would refuse, an unreadable bank, no bank named
    std::filesystem::remove("Triv1.dat");
    writeFile("long.txt", lines + std::string(75, 'X') + " T\n");
    EXPECT_EQ(run({"long.txt", "--write", "Triv1.dat"}), 1) << out;
    EXPECT_NE(out.find("Nothing written"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists("Triv1.dat"));
    EXPECT_EQ(run({"nowhere.txt", "--write", "Triv1.dat"}), 1);
    EXPECT_NE(err.find("cannot read nowhere.txt"), std::string::npos) << err;
    EXPECT_EQ(run({}), 2);
}

}  // namespace
