// The monitor's messages: framing over a byte stream, and the screen sent as
// a frame and then as updates.
#include "core/monitor_protocol.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace monitor;

TEST(MonitorProtocol, MessagesArriveWholeWhateverTheChunks) {
    const std::string stream =
        encode(kWatch, "") + encode(kKey, std::string("\0H", 2)) + encode(kInfo, "x\ty");
    // Fed one byte at a time, the same three messages come out.
    std::string buffer;
    std::vector<Message> got;
    for (char c : stream) {
        buffer.push_back(c);
        ASSERT_TRUE(takeMessages(buffer, got));
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type, kWatch);
    EXPECT_EQ(got[1].payload, std::string("\0H", 2));
    EXPECT_EQ(got[2].payload, "x\ty");
    EXPECT_TRUE(buffer.empty());
}

TEST(MonitorProtocol, GarbageIsRecognised) {
    struct Case {
        std::string bytes;
        bool ok;
    };
    const Case cases[] = {
        {"GET / HTTP/1.0\r\n", false},         // not ours
        {std::string("K\xff\xff", 3), false},  // too long
        {std::string("K\x02", 2), true},       // half a header: wait
        {encode(kKey, "a") + "Z", false},      // a good one, then garbage
    };
    for (const Case& c : cases) {
        std::string buffer = c.bytes;
        std::vector<Message> got;
        EXPECT_EQ(takeMessages(buffer, got), c.ok) << c.bytes;
    }
    EXPECT_TRUE(validKey("a"));
    EXPECT_TRUE(validKey(std::string("\0D", 2)));  // F10
    EXPECT_FALSE(validKey(""));
    EXPECT_FALSE(validKey("ab"));
    EXPECT_FALSE(validKey(std::string("\0\0", 2)));
}

TEST(MonitorProtocol, UpdatesCarryEveryChangeAndNothingElse) {
    ScreenModel screen;
    screen.write("\x1b[2JHello caller\r\n");
    Picture before = pictureOf(screen), seen;
    ASSERT_TRUE(applyFrame(seen, encodeFrame(before)));
    EXPECT_TRUE(seen == before);

    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        for (int k = 0; k < 40; ++k) {
            screen.putCell(static_cast<int>(random() % 25) + 1, static_cast<int>(random() % 80) + 1,
                           static_cast<unsigned char>(random()),
                           static_cast<unsigned char>(random()));
        }
        screen.setCursor(static_cast<int>(random() % 25) + 1, static_cast<int>(random() % 80) + 1);
        const Picture after = pictureOf(screen);
        ASSERT_TRUE(applyUpdate(seen, encodeUpdate(before, after)));
        ASSERT_TRUE(seen == after) << round;
        before = after;
    }
    // No change: only the cursor goes.
    EXPECT_EQ(encodeUpdate(before, before).size(), 3u);
    // The whole screen changed still fits one message.
    Picture other = before;
    for (auto& cell : other.cells) cell.ch = static_cast<unsigned char>(cell.ch + 1);
    EXPECT_LE(encodeUpdate(before, other).size(), kMaxPayload);
}

TEST(MonitorProtocol, MalformedScreensLeaveThePictureAlone) {
    Picture picture;
    picture.cells[0].ch = 'A';
    const Picture kept = picture;
    const std::string cases[] = {
        std::string("\x01\x01\x01", 3) + std::string("\x1a\x01\x01", 3) + "xx",    // row 26
        std::string("\x01\x01\x01", 3) + std::string("\x01\x50\x02", 3) + "xxxx",  // past column 80
        std::string("\x01\x01\x01", 3) + std::string("\x01\x01\x03", 3) + "xx",    // cells missing
        std::string("\x00\x01\x01", 3),                                            // cursor row 0
    };
    for (const std::string& payload : cases) {
        EXPECT_FALSE(applyUpdate(picture, payload));
        EXPECT_TRUE(picture == kept);
    }
    EXPECT_FALSE(applyFrame(picture, "short"));
    EXPECT_TRUE(picture == kept);
}

}  // namespace
