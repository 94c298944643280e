// The sysop's commands run in the test process (so that the sanitizer
// builds run them too): a folder set up twice keeps what players wrote, a
// refused setup writes nothing, the check writes nothing whatever it finds,
// and the bulletins come from the ledger.
#include "admin/admin.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/platform.h"
#include "tests/support/test_session.h"

namespace fs = std::filesystem;

namespace {

// Takes a snapshot of every regular file under a folder, keyed by path and holding the file's full
// contents. Comparing two snapshots shows whether a command wrote anything: a changed file differs
// in its value, and a created or deleted file adds or removes a key.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) out[entry.path().string()] = readFile(entry.path().string());
    return out;
}

// The data folder in the source tree. Every setup in these tests copies from here, so a fresh door
// folder's Triv1.dat must match this folder's copy byte for byte.
const std::string kData = GORVANT_SOURCE_DIR "/data";

struct AdminTest : ::testing::Test {
    TempDir dir;
    // Commands such as --check install their own platform and set global program state. Both are
    // reset after every test so that the next test starts from the defaults.
    ~AdminTest() override {
        resetProgramState();
        installTestPlatform(nullptr, nullptr, nullptr);
    }
    // The arguments are taken by value so that the --data pair can be appended without changing
    // the caller's list. Every call therefore copies from kData, not from the installed data
    // folder.
    int setup(std::vector<std::string> args) {
        args.insert(args.end(), {"--data", kData});
        // The test's folders are its own user's; root names itself.
        if (geteuid() == 0) args.insert(args.end(), {"--user", "root"});
        return setupCommand(args);
    }
};

TEST_F(AdminTest, SetupTwiceKeepsPlayerFilesAndRefusalsWriteNothing) {
    ASSERT_EQ(setup({"door", "--bbs", "wwiv"}), 0);
    EXPECT_EQ(readFile("door/NODE1.CFG"), "%PCBDIR%/DOOR.SYS\r\nMy BBS\r\nSysop\r\nName\r\n");
    EXPECT_EQ(readFile("door/Triv1.dat"), readFile(kData + "/Triv1.dat"));
    writeFile("door/money.dat",
              "\"Ann Lee\",300,\"12-10-2026\"\r\n\"dummy record\",0,\"11-03-1994\"\r\n");
    writeFile("door/Gorvant.BLT", "a bulletin\r\n");
    writeFile("door/NODE1.CFG", "old\r\nGridiron BBS\r\nJane\r\nDoe\r\n");
    ASSERT_EQ(setup({"door", "--nodes", "2"}), 0);
    EXPECT_EQ(readFile("door/money.dat").substr(0, 9), "\"Ann Lee\"");
    EXPECT_EQ(readFile("door/Gorvant.BLT"), "a bulletin\r\n");
    EXPECT_EQ(readFile("door/NODE1.CFG"), "%PCBDIR%/DOOR.SYS\r\nGridiron BBS\r\nJane\r\nDoe\r\n");
    EXPECT_TRUE(fs::exists("door/NODE2.CFG"));

    // Sets up files that belong to another door: a folder holding LORD.DAT and a plain file. Setup
    // must refuse both as targets.
    writeFile("other.dat", "another door's");
    fs::create_directory("other");
    writeFile("other/LORD.DAT", "another door's");
    const auto before = filesUnder(".");
    // Each refused form returns 2 and leaves the snapshot unchanged. The forms are zero nodes,
    // 1000 nodes (above the 1-999 that help names), an unknown board, another door's folder, a
    // plain file and no folder at all. The folder "fresh" must not be created, not even partly.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"door", "--nodes", "0"},
                                               {"fresh", "--nodes", "1000"},
                                               {"fresh", "--bbs", "nosuch"},
                                               {"other"},
                                               {"other.dat"},
                                               {}}) {
        EXPECT_EQ(setup(bad), 2);
        EXPECT_EQ(filesUnder("."), before);
        EXPECT_FALSE(fs::exists("fresh"));
    }
}

// A door server's folder: BOARDS.CFG written once (the sysop's board names
// stay), the entry client boards name, and their line to reach it.
TEST_F(AdminTest, SetupForADoorServer) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(setup({"door", "--bbs", "door-server"}), 0);
    // Flushes printf's buffered output into the capture before the capture is read, so that no
    // line of the printed entry is missing from out.
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Internal Code               GORVANT\n"), std::string::npos) << out;
    EXPECT_NE(out.find("I/O Method                  Socket\n"), std::string::npos) << out;
    EXPECT_NE(out.find("rlogin_auto_xtrn = true"), std::string::npos) << out;
    EXPECT_NE(out.find("-s [AAA]%a -t xtrn=GORVANT"), std::string::npos) << out;
    EXPECT_NE(out.find("bbsTag: AAA"), std::string::npos) << out;
    // The first setup writes a commented template that names AAA. Once the sysop has replaced it,
    // a second setup keeps the sysop's file. A board that is not a door server gets no BOARDS.CFG
    // at all.
    EXPECT_NE(readFile("door/BOARDS.CFG").find("#   AAA = Alpha BBS"), std::string::npos);
    writeFile("door/BOARDS.CFG", "AAA = Alpha BBS\r\n");
    testing::internal::CaptureStdout();
    ASSERT_EQ(setup({"door", "--bbs", "door-server"}), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readFile("door/BOARDS.CFG"), "AAA = Alpha BBS\r\n");
    testing::internal::CaptureStdout();
    ASSERT_EQ(setup({"plain", "--bbs", "synchronet"}), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists("plain/BOARDS.CFG"));
}

TEST_F(AdminTest, CheckReadsAsASessionAndWritesNothing) {
    ASSERT_EQ(setup({"door"}), 0);
    fs::create_directory("node1");
    const std::string node = fs::absolute("node1").string();
    writeFile("door/NODE1.CFG", node + "/DOOR.SYS\r\nMy BBS\r\nJane\r\nDoe\r\n");
    fs::current_path("door");
    const auto before = filesUnder("..");
    // No drop file yet (before the first call): the rest is sound, no error log.
    EXPECT_EQ(checkCommand({"NODE1.CFG", "/FD"}), 0);
    EXPECT_EQ(filesUnder(".."), before);

    std::string door;
    // Builds 31 DOOR.SYS lines, each ended with CR LF. The file is then closed with a 0x1A byte
    // after the last line.
    for (const char* line : {"COM1:",    "38400",     "8",     "1",  "38400", "Y",  "N",   "N",
                             "N",        "Dora Dora", "Town",  "1",  "2",     "PW", "100", "3",
                             "12/01/26", "32767",     "32767", "GR", "24",    "Y",  "1",   "1",
                             "12/31/99", "17",        "Z",     "5",  "12",    "0",  "9999"})
        door += std::string(line) + "\r\n";
    writeFile(node + "/DOOR.SYS", door + "\x1a");
    const auto withDrop = filesUnder("..");
    EXPECT_EQ(checkCommand({"NODE1.CFG", "/FD"}), 0);
    EXPECT_EQ(filesUnder(".."), withDrop);
    // A configuration that is not there is a problem, so the exit status is 1. Even this failing
    // run writes nothing.
    EXPECT_EQ(checkCommand({"MISSING.CFG"}), 1);
    EXPECT_EQ(filesUnder(".."), withDrop);
}

TEST_F(AdminTest, BulletinsComeFromTheLedger) {
    ASSERT_EQ(setup({"door"}), 0);
    writeFile("door/money.dat",
              "\"Bob Stone\",120,\"12-11-2026\"\r\n\"ANN LEE\",300,\"12-10-2026\"\r\n"
              "\"Cy\",0,\"12-09-2026\"\r\n\"dummy record\",0,\"11-03-1994\"\r\n");
    ASSERT_EQ(bulletinsCommand({"door"}), 0);
    // bulletinsCommand changed into "door" and stays there. From here on, relative paths such as
    // Gorvant.BLT and money.dat name files inside the door folder.
    const std::string plain = readFile("Gorvant.BLT");
    // Ann ranks above Bob because 300 beats 120. Her name appears as "Ann Lee" although the ledger
    // holds "ANN LEE", which shows how the entry rule recases names.
    const auto ann = plain.find(" 1. Ann Lee");
    const auto bob = plain.find(" 2. Bob Stone");
    EXPECT_NE(ann, std::string::npos) << plain;
    EXPECT_NE(bob, std::string::npos) << plain;
    EXPECT_NE(plain.find(" 3. NO NAME"), std::string::npos) << plain;  // no game, no place
    EXPECT_NE(readFile("GorvantG.BLT").find("Ann Lee"), std::string::npos);

    // This record has only two of the three values a record needs, so the ledger's length is not a
    // multiple of 3. The rebuild must fail with a nonzero status and leave the existing bulletin
    // untouched.
    writeFile("money.dat", "\"Cut off\",10\r\n");
    const std::string kept = readFile("Gorvant.BLT");
    EXPECT_NE(bulletinsCommand({}), 0);
    EXPECT_EQ(readFile("Gorvant.BLT"), kept);
}

}  // namespace
