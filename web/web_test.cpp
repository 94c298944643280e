// The standings on the web: names from outside made harmless in every form,
// the order and money of the standings, the top ten's ANSI frame in colour,
// and the web folder's rules (the sysop's files kept, nothing world-writable,
// a folder that cannot be written logged, no setting: nothing at all).
#include "web/web.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/test_session.h"

namespace {

const std::string kHostile = "<img src=x onerror=alert(1)>";

web::Standings sample() {
    web::Standings s;
    s.doorName = "Gorvant";
    s.version = " 1.5";
    s.boardName = "Alpha & <Omega>";
    s.made = "2025-05-01 12:00:00";
    s.bowls = 2;
    s.lastWinner = "ann lee";
    s.lastBowlDate = "04-30-2025";
    s.players = web::rankPlayers({{"BOB", 300, "05-01-2025"},
                                  {kHostile, 900, "05-01-2025"},
                                  {"CAROL", 300, "04-01-2025"},
                                  {"Esc\x1b[2J\x9b" "31mC1\x85\x90", 50, "bad date"}});
    return s;
}

// Every byte of text outside the markup the door writes itself.
void expectNoMarkupFrom(const std::string& out) {
    EXPECT_EQ(out.find("<img"), std::string::npos);
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);  // the 8-bit CSI in UTF-8
    EXPECT_EQ(out.find('\x9b'), std::string::npos);
}

}  // namespace

TEST(WebFormat, HostileNamesAreTextInEveryForm) {
    TestSession session_;
    const web::Standings s = sample();
    const std::string page = web::pageHtml(s, web::fragmentHtml(s), "", "", "");
    expectNoMarkupFrom(page);
    EXPECT_NE(page.find("&lt;" + web::displayName(kHostile).substr(1, 26) + "&gt;"),
              std::string::npos)
        << "shown as its owner's text, in the bulletins' case";
    // C1 bytes are CP437 letters (0x85 a-grave, 0x90 E-acute), never controls.
    EXPECT_NE(page.find("C1\xc3\xa0\xc3\x89"), std::string::npos);
    EXPECT_NE(page.find("Alpha &amp; &lt;Omega&gt;"), std::string::npos);

    const std::string json = web::standingsJson(s);
    expectNoMarkupFrom(json);
    EXPECT_NE(json.find("\"name\": \"\\u003c" + web::displayName(kHostile).substr(1, 26) +
                        "\\u003e\""),
              std::string::npos);
    EXPECT_NE(json.find("\"format\": 1,"), std::string::npos);

    const std::string text = web::standingsText(s);
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        ASSERT_TRUE((b >= 32 && b < 127) || c == '\r' || c == '\n') << int(b);
    }
}

TEST(WebFormat, StandingsInOrderOfMoneyTiesInLedgerOrder) {
    TestSession session_;
    const web::Standings s = sample();
    ASSERT_EQ(s.players.size(), 4u);
    EXPECT_EQ(s.players[0].name, kHostile);
    EXPECT_EQ(s.players[1].name, "BOB");
    EXPECT_EQ(s.players[2].name, "CAROL");
    const std::string json = web::standingsJson(s);
    const std::size_t bob = json.find("\"place\": 2, \"name\": \"Bob\", \"money\": 300, "
                                      "\"last_game\": \"2025-05-01\"");
    EXPECT_NE(bob, std::string::npos) << json;
    EXPECT_NE(json.find("\"last_game\": null"), std::string::npos) << "a date that is none";
    EXPECT_NE(json.find("\"season\": {\"bowls\": 2, \"last_winner\": \"Ann Lee\", "
                        "\"last_bowl_date\": \"2025-04-30\"}"),
              std::string::npos);
    EXPECT_NE(json.find("\"league\": null"), std::string::npos);
    const std::string text = web::standingsText(s);
    EXPECT_LT(text.find("Bob"), text.find("Carol"));
}

// A door server's players are shown with their boards, in every form.
TEST(WebFormat, ADoorServersPlayersShowTheirBoards) {
    TempDir dir;
    TestSession session_;
    writeFile("BOARDS.CFG", "AAA = Alpha BBS\r\n");
    EXPECT_EQ(web::displayName("[AAA]JANE"), "Jane (Alpha BBS)");
    EXPECT_EQ(web::displayName("[BBB]jane doe"), "Jane Doe (BBB)");
    EXPECT_EQ(web::displayName("BOB"), "Bob");
}

TEST(WebFormat, TheTopTensFrameKeepsItsColoursAndCp437) {
    // Bright white on black, then a double rule (CP437 205) in bright yellow.
    const std::string html = web::ansiArtHtml("\x1b[1;37;40mTitle\r\n\x1b[1;33;40m\xcd\xcd\r\n");
    EXPECT_EQ(html.find("<span class=\"f15 b0\">Title"), html.find("<span"));
    EXPECT_NE(html.find("<span class=\"f11 b0\">\xe2\x95\x90\xe2\x95\x90"), std::string::npos);
    EXPECT_EQ(std::count(html.begin(), html.end(), '\n'), 3) << "two rows, then the end";
    // Names in the frame are text too.
    expectNoMarkupFrom(web::ansiArtHtml("\x1b[1;36;40m" + kHostile + "\r\n"));
}

TEST(WebFormat, TheRaceHoldsTheTopTenAgainstTheGoal) {
    TestSession session_;
    web::Standings s = sample();
    s.players.push_back({"OVER", 5000, ""});
    const std::string svg = web::raceSvg(s);
    expectNoMarkupFrom(svg);
    EXPECT_NE(svg.find("BBS Bowl 1000"), std::string::npos);
    EXPECT_NE(svg.find("width=\"324\""), std::string::npos) << "900 of 1000 of a 360 bar";
    EXPECT_NE(svg.find("width=\"360\" height=\"10\" fill=\"#55ff55\""), std::string::npos)
        << "money past the goal fills the bar and no more";
}

namespace {
struct WebFolder : ::testing::Test {
    TestSession session_;
    TempDir dir;
    void SetUp() override {
        setDoorIdentity();
        std::filesystem::create_directory("www");
        writeFile("money.dat", "\"BOB\",20,\"05-01-2025\"\r\n\"ANN\",500,\"05-01-2025\"\r\n"
                               "\"dummy record\",0,\"11-03-1994\"\r\n");
        writeFile("winner.dat", "\"Nobody Yet\"\r\n");
    }
};
}  // namespace

TEST_F(WebFolder, WritesTheFourFilesAndKeepsTheSysopsOwn) {
    writeFile("www/header.html", "<p>MY HEADER</p>");
    ::umask(0);  // the web folder's files are still writable by nobody else
    ASSERT_EQ(web::publishInto("www", "Alpha"), 0);
    ::umask(022);
    EXPECT_EQ(readFile("www/header.html"), "<p>MY HEADER</p>");
    EXPECT_EQ(readFile("www/footer.html"), web::kDefaultFooter) << "written when missing";
    EXPECT_EQ(readFile("www/style.css"), web::kDefaultStyle);
    const std::string page = readFile("www/index.html");
    EXPECT_NE(page.find("<p>MY HEADER</p>"), std::string::npos);
    EXPECT_LT(page.find("Ann"), page.find("Bob"));
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(readFile("www/standings.html").find("<html"), std::string::npos);
    for (const char* name : {"index.html", "standings.html", "standings.json", "standings.txt",
                             "footer.html", "style.css"}) {
        struct stat st {};
        ASSERT_EQ(::stat((std::string("www/") + name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & S_IWOTH, 0u) << name;
        EXPECT_NE(st.st_mode & S_IRGRP, 0u) << name;
    }
    // A sysop's file changed later is used, and still never written.
    writeFile("www/style.css", "body{color:red}</style><script>x</script>");
    ASSERT_EQ(web::publishInto("www", "Alpha"), 0);
    EXPECT_EQ(readFile("www/style.css"), "body{color:red}</style><script>x</script>");
    EXPECT_EQ(readFile("www/index.html").find("</style><script>"), std::string::npos)
        << "the style sheet cannot close its element";
}

TEST_F(WebFolder, NoSettingWritesAndLogsNothing) {
    web::publishAfterChange();
    web::publishInBackground();
    EXPECT_FALSE(std::filesystem::exists("gorvant.log"));
    EXPECT_TRUE(std::filesystem::is_empty("www"));
    // Named in WEB.CFG: published.
    writeFile("WEB.CFG", "# the web folder\r\nfolder www\r\nname Alpha BBS\r\n");
    web::publishAfterChange();
    EXPECT_NE(readFile("www/standings.txt").find("at Alpha BBS"), std::string::npos);
}

TEST_F(WebFolder, AFolderThatCannotBeWrittenIsLoggedAndNothingEnds) {
    writeFile("WEB.CFG", "folder missing/www\n");
    web::publishAfterChange();
    EXPECT_NE(readFile("gorvant.log").find("web folder missing/www does not exist"), std::string::npos);
    // A name in the folder that cannot be replaced (a folder where the page
    // goes): logged, no temporary file left, and the caller goes on.
    std::filesystem::create_directory("www/index.html");
    EXPECT_NE(web::publishInto("www"), 0);
    EXPECT_NE(readFile("gorvant.log").find("cannot be written into www"), std::string::npos);
    for (const auto& e : std::filesystem::directory_iterator("www"))
        EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
}
