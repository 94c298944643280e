// The choice of the caller's line and character set.
#include "door/line_choice.h"

#include <sstream>
#include <vector>

#include "core/text.h"

namespace {

// Accepts an optional leading minus and then decimal digits only, after trimming blanks, with at
// most 10 characters counting the sign. An empty text or a lone "-" fails and leaves value
// unchanged.
bool wholeNumber(const std::string& text, long& value) {
    const std::string t = trimBlanks(text);
    std::size_t at = t.size() > 0 && t[0] == '-' ? 1 : 0;
    if (at == t.size() || t.size() > 10) return false;
    for (std::size_t i = at; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
    }
    value = std::stol(t);
    return true;
}

// The number after "NAME=" (or "NAME:"), or -1.
long switchNumber(const std::string& word, const std::string& name) {
    // Returns -2 when the word is not this switch, -1 when it names no non-negative whole number,
    // and the number otherwise. "/SOCKET=5" gives 5 and "/SOCKET=x" gives -1. "/SOCKET=" is too
    // short and gives -2, so it counts as some other word.
    if (word.size() <= name.size() + 1 || word.compare(0, name.size(), name) != 0) return -2;
    const char sep = word[name.size()];
    if (sep != '=' && sep != ':') return -2;
    long value = -1;
    if (!wholeNumber(word.substr(name.size() + 1), value) || value < 0) return -1;
    return value;
}

}  // namespace

LineSwitches parseLineSwitches(const std::string& commandLine) {
    LineSwitches s;
    std::istringstream words(commandLine);
    std::string given;
    // Words are split at blanks and matched upper-cased. A later word overrides an earlier one,
    // and unknown words are ignored. A /SOCKET without a number is stored as -3, and a /CONNECT
    // port outside 1 to 65535 as -1, so chooseLine can tell a bad switch from an absent one.
    while (words >> given) {
        const std::string word = upperText(given);
        if (word.size() >= 6 && word.compare(0, 5, "/DROP") == 0 &&
            (word[5] == '=' || word[5] == ':')) {
            // The board fills in its placeholder (Synchronet %f, ENiGMA
            // {dropFilePath}, WWIV %E): the path keeps its case.
            s.dropGiven = true;
            // The original word is sliced after its six-character "/DROP=" or "/DROP:".
            s.dropPath = given.substr(6);
        } else if (word == "LOCAL")
            s.local = true;
        else if (word == "/FD")
            s.stdio = true;
        else if (word == "/NOTELNET")
            s.noTelnet = true;
        else if (word == "/UTF8" || word == "/UTF-8")
            s.utf8 = true;
        else if (word == "/CP437")
            s.cp437 = true;
        else if (long fd = switchNumber(word, "/SOCKET"); fd != -2)
            s.socketFd = fd < 0 ? -3 : static_cast<int>(fd);
        else if (long port = switchNumber(word, "/CONNECT"); port != -2)
            s.connectPort = port > 0 && port < 65536 ? static_cast<int>(port) : -1;
    }
    return s;
}

const char* lineKindName(LineKind kind) {
    switch (kind) {
        case LineKind::Local:
            return "local";
        case LineKind::Socket:
            return "socket";
        case LineKind::Serial:
            return "serial";
        default:
            // The default branch covers Stdio.
            return "stdio";
    }
}

// The first rule that applies wins: LOCAL, then /SOCKET, /CONNECT, a DOOR32.SYS handle, a
// BBSDEV.DRP socket and a local drop file, and otherwise standard I/O or serial. LOCAL therefore
// beats every socket switch.
LineDecision chooseLine(const LineRequest& r) {
    LineDecision d;
    const LineSwitches& sw = r.switches;
    auto socket = [&](int fd, int port, std::string why) {
        d.kind = LineKind::Socket;
        d.fd = fd;
        d.port = port;
        // Telnet handling is on for every socket unless /NOTELNET was given.
        d.telnet = !sw.noTelnet;
        d.reason = std::move(why);
    };
    // Standard I/O, or the serial device COMn names when /FD is not given.
    auto stdioOrSerial = [&](std::string why) {
        // A serial device is used only when a COMn device is known and /FD does not ask for
        // standard I/O.
        if (!sw.stdio && !r.comDevice.empty()) {
            d.kind = LineKind::Serial;
            d.device = r.comDevice;
            d.reason = why + "; the caller is on " + r.comDevice;
        } else {
            d.kind = LineKind::Stdio;
            d.reason = why + "; the caller is on standard I/O";
        }
    };
    if (sw.local) {
        d.kind = LineKind::Local;
        d.reason = "LOCAL on the command line";
    } else if (sw.socketFd != -1) {
        if (sw.socketFd < 0) {
            d.errorCode = 52;
            d.reason = "/SOCKET names no descriptor";
        } else {
            socket(sw.socketFd, 0, "/SOCKET on the command line");
        }
    } else if (sw.connectPort != 0) {
        if (sw.connectPort < 0) {
            d.errorCode = 5;
            d.reason = "/CONNECT names no port";
        } else {
            socket(-1, sw.connectPort, "/CONNECT on the command line");
        }
    } else if (r.dropFileFormat == 11) {
        long fd = -1;
        const bool number = wholeNumber(r.handleText, fd);
        if (number && fd >= 0 && r.handleIsSocket) {
            socket(static_cast<int>(fd), 0,
                   "DOOR32.SYS line 2 (" + r.handleText + ") is an open socket");
        } else {
            stdioOrSerial("DOOR32.SYS line 2 (" + r.handleText + ") is no open socket");
        }
    } else if (r.dropFileFormat == 12 && r.commType == "socket") {
        long fd = -1;
        if (wholeNumber(r.handleText, fd) && fd >= 0 && r.handleIsSocket) {
            socket(static_cast<int>(fd), 0, "BBSDEV.DRP names socket " + r.handleText);
        } else {
            d.errorCode = 52;
            d.reason = "BBSDEV.DRP names socket " + r.handleText + ", which is not an open socket";
        }
    } else if (r.dropSaysLocal && !sw.stdio) {
        d.kind = LineKind::Local;
        d.reason = "the drop file describes a local session";
    } else {
        stdioOrSerial(r.dropFileFormat == 12 ? "BBSDEV.DRP communications type " + r.commType
                                             : std::string("the drop file's port"));
    }
    return d;
}

CharsetDecision chooseCharset(const LineSwitches& switches, const std::string& dropCharsetName) {
    CharsetDecision d;
    // The switches override the drop file's charset name. When both switches are given, /UTF8
    // wins.
    if (switches.utf8 || switches.cp437) {
        d.detect = false;
        d.charset = switches.utf8 ? Charset::Utf8 : Charset::Cp437;
        d.reason = switches.utf8 ? "/UTF8" : "/CP437";
        return d;
    }
    Charset named;
    if (charsetFromName(dropCharsetName, named)) {
        d.detect = false;
        d.charset = named;
        d.reason = "BBSDEV.DRP charset " + dropCharsetName;
        return d;
    }
    // Nothing named a charset, so detect stays true and the default Cp437 holds until terminal
    // detection decides.
    d.reason = "detected";
    return d;
}
