// The door's log, gorvant.log in the door folder: one line per event of the
// session for the sysop of a board where nobody watches the node's screen.
// Each line is appended whole in one write; a failed write never stops the
// door.
#include <cstdio>

#include "display/display.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/system_log.h"
#include "core/text.h"

namespace {

// Control bytes (and the 8-bit CSI) become '?', so that nothing read from a
// drop file or a caller can start a new log line or an escape sequence; the
// other C1 controls, which a terminal reading the log as UTF-8 takes for the
// start of a title or a string that hides what follows, are left out.
std::string printable(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127 || b == 155) c = '?';
    }
    return dropC1Controls(out);
}

}  // namespace

std::string doorLogLine(const std::string& text) {
    std::string stamp = "0000-00-00 00:00:00";
    if (platform.clock) {
        const std::string date = clockDateText();  // mm-dd-yyyy
        stamp = date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2) + " " +
                clockTimeText();
    }
    // Before the drop file is read there is no node and no caller to name.
    std::string where;
    if (session.nodeNumber > 0) where += " node " + std::to_string(session.nodeNumber);
    if (!session.fullName.empty()) where += " [" + callerName() + "]";
    return stamp + where + " " + printable(text) + "\n";
}

int doorLog(const std::string& text) {
    if (errorsObserved()) return 0;
    return files::append(files::resolve(kDoorLogName), doorLogLine(text));
}

void logRefusedFile(const std::string& text) {
    if (doorLog(text) != 0)
        systemLog(session.nodeNumber > 0 ? "node " + std::to_string(session.nodeNumber) + ": " + text
                                         : text);
}
