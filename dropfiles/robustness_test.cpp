// Every parser on bytes no BBS would write: truncated files, garbage and
// huge numbers end in a result code, never a crash or a read outside the
// data.
#include <random>

#include "dropfiles/dropfile_testing.h"

namespace {

// Each of the nine formats gets fixed edge inputs plus 300 random strings. A parser may only
// answer 0, 5, 6, 62 or the blank-speed code.
TEST(DropFileRobustness, EveryParserAnswersWithACodeOnArbitraryBytes) {
    TestSession sim;
    const DropFileFormat formats[] = {kFormatPcboardSys, kFormatUsersSys, kFormatDoorSys,
                                      kFormatCallinfo,   kFormatDorinfo,  kFormatSfdoors,
                                      kFormatUserinfo,   kFormatGtuser,   kFormatTribbs};
    // A fixed seed makes the random inputs the same on every run.
    std::mt19937 random(1994);
    std::vector<std::string> inputs = {"", "\r", "\n", "\r\n\r\n", std::string(300, ' '),
                                       std::string(300, '\0'), std::string(40, '9') + "\r\n",
                                       "1E99999\r\n1E99999\r\n"};
    for (int n = 0; n < 300; ++n) {
        // The random lengths run from 0 to 399 bytes.
        std::string bytes(random() % 400, '\0');
        for (char& c : bytes) {
            const char alphabet[] = "0123456789 .-+eE\r\n,;:COMLAXYz\xff";
            // sizeof minus 1 leaves out the terminating NUL, so only the listed characters are
            // drawn.
            c = alphabet[random() % (sizeof alphabet - 1)];
        }
        inputs.push_back(bytes);
    }
    for (const auto& bytes : inputs) {
        for (DropFileFormat format : formats) {
            // State is reset for each parse, so nothing read by one format carries into the next.
            resetProgramState();
            // Readers that derive anything from dropFilePath get a plausible DORINFO1.DEF name to
            // work with.
            session.dropFilePath = "C:\\BBS\\DORINFO1.DEF";
            int code = parseDropFileBytes(format, bytes);
            EXPECT_TRUE(code == 0 || code == 5 || code == 6 || code == 62 || code == kBlankConnectSpeed)
                << format << " gave " << code;
        }
        resetProgramState();
        // The PCBOARD.DAT and user-record parsers may answer only 0 or 62.
        int code = parsePcboardDat(bytes);
        EXPECT_TRUE(code == 0 || code == 62);
        code = parsePcboardUserRecord(bytes, 1);
        EXPECT_TRUE(code == 0 || code == 62);
    }
}

}  // namespace
