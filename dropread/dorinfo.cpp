// DORINFOx.DEF: 13 lines; the node is the character in place of x.
#include "dropread/reading.h"

using namespace dropfile;

namespace dropread {

int dorinfoNode(const std::string& x) {
    // Nodes 1 to 9 are their digit; boards with more nodes go on with 0 for
    // node 10 and the letters from a (node 11) on, in either case.
    const char c = x.empty() ? ' ' : x[0];
    if (c >= '1' && c <= '9') return c - '0';
    if (c == '0') return 10;
    if (c >= 'a' && c <= 'z') return 11 + (c - 'a');
    if (c >= 'A' && c <= 'Z') return 11 + (c - 'A');
    return 1;
}

Read dorinfo(const std::string& bytes, const std::string& path, const Clock& clock, DropRecord from) {
    return reading(std::move(from), [&](DropRecord& s, int& lineAt) {
        const Lines lines(bytes, 13, true, lineAt);
        auto at = [&](int n) -> const std::string& { return lines.at(n); };

        s.dropBbsName = at(1);
        s.dropSysopFirstName = at(2);
        s.dropSysopLastName = at(3);
        s.comPortText = at(4);
        s.comPort = portFromText(s.comPortText);
        s.dorinfoBaudText = at(5);
        std::size_t blank = s.dorinfoBaudText.find(' ');
        if (blank != std::string::npos) s.connectSpeed = s.dorinfoBaudText.substr(0, blank);
        if (s.comPort >= 1 && s.comPort <= 15)
            s.localMode = 0;
        else
            makeLocal(s);

        s.recordLockingText = at(6);
        s.firstName = at(7);
        s.lastName = at(8);
        s.fullName = s.firstName + " " + s.lastName;
        // A board that knows only one name (an alias) repeats it as the last
        // name ("Dora Dora"): the caller is the one name.
        if (!s.firstName.empty() && upper(s.firstName) == upper(s.lastName)) s.fullName = s.firstName;

        s.city = at(9);
        s.graphicsText = at(10);
        s.ansiGraphics = s.graphicsText == "0" ? 0 : -1;
        s.securityLevel = longValue(at(11));
        s.minutesLeftAtEntry = minutesLeftValue(at(12));
        s.fossilText = at(13);

        lineAt = 0;
        s.nodeNumber = static_cast<i16>(dorinfoNode(mid(right(path, 12), 8, 1)));
        s.screenDisplay = -1;
        s.portSpeed = s.connectSpeed;
        s.logonTimeText = left(clock.time, 5);
        s.logonMinute = minuteOfDay(s.logonTimeText);
        s.timesOn = 1;
        s.lastCallDate = "01-01-80";
    });
}

}  // namespace dropread
