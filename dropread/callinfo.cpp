// CALLINFO.BBS: 30 lines and up to six optional ones.
#include "dropread/callinfo_speeds.h"
#include "dropread/reading.h"

using namespace dropfile;

namespace dropread {

Read callinfo(const std::string& bytes, DropRecord from) {
    return reading(std::move(from), [&](DropRecord& s, int& lineAt) {
        const Lines lines(bytes, 36, true, lineAt);
        auto at = [&](int n) -> const std::string& { return lines.at(n); };

        s.fullName = at(1);
        s.connectSpeed = at(2);
        for (const auto& entry : kCallinfoSpeedCodes)
            if (at(2) == entry.code) s.connectSpeed = entry.speed;
        if (s.connectSpeed == "LOCAL") s.localMode = 1;
        s.city = at(3);
        s.securityLevel = longValue(at(4));
        s.minutesLeftAtEntry = minutesLeftValue(at(5));
        s.graphicsText = at(6);
        s.ansiGraphics = s.graphicsText == "COLOR" ? -1 : 0;
        s.password = at(7);
        s.userRecordNumber = integerValue(at(8));
        s.callinfoText10 = at(10);
        s.logonDetailText = at(11);
        s.logonTimeText = trim(left(at(11), 5));
        s.logonMinute = minuteOfDay(s.logonTimeText);
        s.conferencesJoined = at(12);
        s.filesDownloadedToday = longValue(at(13));
        s.dailyDownloadKLimit = longValue(at(14));
        s.dailyDownloadK = longValue(at(15));
        s.callinfoNumber16 = longValue(at(16));
        s.homePhone = at(17);
        s.lastCallDateText = at(18);
        // Only the first eight characters count, and slashes turn into dashes: "01/15/93" becomes
        // "01-15-93".
        s.lastCallDate = left(at(18), 8);
        for (char& c : s.lastCallDate)
            if (c == '/') c = '-';
        s.expertMode = at(19);
        s.defaultProtocol = at(20);
        s.lastScanDate = at(21);
        s.timesOn = integerValue(at(22));
        s.pageLength = integerValue(at(23));
        s.callinfoText24 = at(24);
        s.uploadCount = longValue(at(25));
        s.downloadCount = longValue(at(26));
        s.callinfoText27 = at(27);
        s.callinfoText28 = at(28);
        if (upper(at(28)) == "LOCAL") {
            s.connectSpeed = "LOCAL";
            s.localMode = 1;
        }
        s.comPortText = at(29);
        s.comPort = portFromText(s.comPortText);
        // A port outside 1 to 15 switches the record to local.
        if (s.comPort < 1 || s.comPort > 15) makeLocal(s);
        s.birthDate = at(30);

        s.nodeNumber = 1;
        // Optional lines overwrite only when present, so a missing one keeps the value the record
        // came in with.
        if (!at(31).empty()) s.portSpeed = at(31);
        if (!at(32).empty()) s.callinfoText32 = at(32);
        if (!at(33).empty()) {
            s.mnpText = at(33);
            if (contains(s.mnpText, "MNP")) s.errorCorrecting = -1;
        }
        if (!at(34).empty()) s.callinfoText34 = at(34);
        if (!at(35).empty()) {
            s.nodeNumber = integerValue(at(35));
            if (s.nodeNumber < 1) s.nodeNumber = 1;
        }
        if (!at(36).empty()) s.callinfoText36 = at(36);
        s.screenDisplay = -1;
    });
}

}  // namespace dropread
