// The choice of the caller's line and character set, and the caller's input
// through the filtered line at a prompt.
#include "door/line_choice.h"

#include "door/door_test_util.h"
#include "platform/filtered_line.h"

namespace {

TEST(LineChoice, FromCommandLineDropFileAndEnvironment) {
    struct Case {
        const char* what;
        std::string commandLine;
        int format;
        std::string commType, handle;
        bool isSocket, dropLocal;
        std::string comDevice;
        LineKind kind;
        int fd;
        bool telnet;
        int error;
    } cases[] = {
        {"DOOR32 socket", "N.CFG", 11, "2", "7", true, false, "", LineKind::Socket, 7, true, 0},
        {"DOOR32 socket, no telnet", "N.CFG /notelnet", 11, "2", "7", true, false, "",
         LineKind::Socket, 7, false, 0},
        {"WWIV: line 1 says local", "N.CFG", 11, "0", "4", true, false, "", LineKind::Socket, 4,
         true, 0},
        {"DOOR32 stdio door", "N.CFG /FD", 11, "0", "-1", false, false, "", LineKind::Stdio, -1,
         false, 0},
        {"line 2 not a socket", "N.CFG", 11, "2", "0", false, false, "", LineKind::Stdio, -1, false,
         0},
        {"DOOR32 on a modem", "N.CFG", 11, "1", "1", false, false, "/dev/ttyS0", LineKind::Serial,
         -1, false, 0},
        {"/FD beats COMn", "N.CFG /FD", 11, "1", "1", false, false, "/dev/ttyS0", LineKind::Stdio,
         -1, false, 0},
        {"BBSDEV socket", "N.CFG", 12, "socket", "0", true, false, "", LineKind::Socket, 0, true,
         0},
        {"BBSDEV socket not open", "N.CFG", 12, "socket", "9", false, false, "", LineKind::Stdio,
         -1, false, 52},
        {"BBSDEV stdio", "N.CFG", 12, "stdio", "", false, false, "", LineKind::Stdio, -1, false, 0},
        {"BBSDEV local", "N.CFG", 12, "local", "", false, true, "", LineKind::Local, -1, false, 0},
        {"command-line socket", "N.CFG /SOCKET=5", 3, "", "", false, false, "", LineKind::Socket, 5,
         true, 0},
        {"socket beats a local drop file", "N.CFG /SOCKET:5", 3, "", "", false, true, "",
         LineKind::Socket, 5, true, 0},
        {"connect to the board", "N.CFG /CONNECT=2323", 11, "2", "-1", false, false, "",
         LineKind::Socket, -1, true, 0},
        {"/SOCKET without a number", "N.CFG /SOCKET=x", 11, "2", "-1", false, false, "",
         LineKind::Stdio, -1, false, 52},
        {"LOCAL", "N.CFG local", 11, "2", "7", true, false, "", LineKind::Local, -1, false, 0},
        {"LOCAL only as its own word", "/usr/local/N.CFG", 11, "2", "7", true, false, "",
         LineKind::Socket, 7, true, 0},
    };
    for (const auto& c : cases) {
        LineRequest r;
        r.switches = parseLineSwitches(c.commandLine);
        r.dropFileFormat = c.format;
        r.commType = c.commType;
        r.handleText = c.handle;
        r.handleIsSocket = c.isSocket;
        r.dropSaysLocal = c.dropLocal;
        r.comDevice = c.comDevice;
        const LineDecision d = chooseLine(r);
        EXPECT_EQ(d.errorCode, c.error) << c.what;
        if (c.error != 0) continue;
        EXPECT_EQ(d.kind, c.kind) << c.what << ": " << d.reason;
        EXPECT_EQ(d.fd, c.fd) << c.what;
        EXPECT_EQ(d.telnet, c.telnet) << c.what;
        EXPECT_FALSE(d.reason.empty()) << c.what;
    }
}

TEST(LineChoice, CharacterSet) {
    struct Case {
        std::string commandLine, dropName;
        bool detect;
        Charset charset;
    } cases[] = {
        {"N.CFG", "", true, Charset::Cp437},
        {"N.CFG /UTF8", "IBM437", false, Charset::Utf8},  // the command line first
        {"N.CFG /CP437", "UTF-8", false, Charset::Cp437},
        {"N.CFG", "utf-8", false, Charset::Utf8},
        {"N.CFG", "US-ASCII", false, Charset::Ascii},
    };
    for (const auto& c : cases) {
        const CharsetDecision d = chooseCharset(parseLineSwitches(c.commandLine), c.dropName);
        EXPECT_EQ(d.detect, c.detect) << c.commandLine << " " << c.dropName;
        EXPECT_EQ(d.charset, c.charset) << c.commandLine << " " << c.dropName;
    }
}

// The caller on a filtered line at the game's one-key prompt.
struct FilteredInputTest : DoorFixture {
    MemoryLine* raw = nullptr;
    std::unique_ptr<FilteredLine> line;
    void SetUp() override {
        DoorFixture::SetUp();
        auto memory = std::make_unique<MemoryLine>();
        memory->opened = true;
        raw = memory.get();
        line = std::make_unique<FilteredLine>(std::move(memory), true);
        platform.line = line.get();
    }
    void TearDown() override {
        platform.line = &ts.line;
        DoorFixture::TearDown();
    }
};

TEST_F(FilteredInputTest, TerminalKeysAreNoAnswers) {
    // VT100 F2, End, SCO F8, telnet commands: none of them answers.
    raw->type(
        "\x1bOQ\x1b[F\x1b[T\xff\xfb\x01"
        "T");
    readOneKey();
    EXPECT_EQ(door.inputText, "T");
    // The tail of a sequence that comes in a later read is dropped too.
    raw->type("\x1b[1");
    EXPECT_FALSE(line->byteWaiting());
    raw->type(";5Ay");
    readOneKey();
    EXPECT_EQ(door.inputText, "y");
    // A lone ESC reaches the input after the short wait for the rest, and
    // the wait is one the door's idle loop wakes for.
    raw->type("\x1b");
    EXPECT_EQ(line->readByte(), 0);
    EXPECT_EQ(line->wakeByMs(), ts.clock.nowMs() + FilteredLine::kEscapeWaitMs);
    ts.clock.advanceMs(FilteredLine::kEscapeWaitMs);
    EXPECT_EQ(line->readByte(), 27);
    EXPECT_EQ(line->wakeByMs(), -1);
}

TEST_F(FilteredInputTest, Utf8CallerBothWays) {
    line->setCharset(Charset::Utf8);
    raw->type("\xc3");  // e-acute cut across two reads
    EXPECT_FALSE(line->byteWaiting());
    raw->type("\xa9");
    EXPECT_EQ(line->readByte(), 0x82);
    raw->type("\xe2\x82\xac");  // the euro sign: no CP437 character
    EXPECT_EQ(line->readByte(), '?');
    raw->take();
    line->send("\xc9\xcd\xff");
    // box corner, double line, no-break space; 255 doubled only as a byte
    EXPECT_EQ(raw->take(), "\u2554\u2550\u00a0");
    line->setCharset(Charset::Cp437);
    line->send("\xff");
    EXPECT_EQ(raw->take(), "\xff\xff");
}

}  // namespace
