// Screen files: ready-made ANSI pictures sent unchanged to the caller and the
// local screen, piece by piece, with an optional pause afterwards.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "display/display.h"
#include "display/output_bytes.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "core/text.h"

namespace {

constexpr std::size_t kPiece = 256;
// The DOS end-of-file mark: what follows it (a SAUCE record, for example) is
// not part of the picture.
constexpr char kEndOfFile = 26;

// Q, X or a blank from the caller breaks off a display or ends a wait.
bool isStopByte(int byte) {
    int up = std::toupper(byte);
    return up == 'Q' || up == 'X' || up == ' ';
}

std::string readLocalKey() { return platform.console ? platform.console->readKey() : ""; }

void failWithErrno(int fd) {
    int err = errno;
    if (fd >= 0) ::close(fd);
    reportError(files::codeFromErrno(err), 0);
}

// After-action 2: wait until a local key or Q, X or a blank from the caller.
void waitForKey() {
    while (true) {
        if (session.localMode == 0) {
            if (isStopByte(serialReadByte())) return;
            if (serialNoCarrier() != 0) endForLostCarrier();
        }
        if (!readLocalKey().empty()) return;
        if (session.localMode == 0 && serialByteWaiting() != 0) continue;
        waitForActivity(platform.clock->nowMs() + 1000);
    }
}

}  // namespace

void showScreenFile(const std::string& fileName, int afterAction, int nonStop) {
    std::string name = trimBlanks(fileName);
    if (fileExists(name) != -1) {
        lineBreaks(1);
        colourPrint("File not found!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
        delaySeconds(2);
        return;
    }

    platform.screen.setTextArea(1, 25);
    int openCode = 0;
    int fd = files::openRegular(files::resolve(name), O_RDONLY, openCode);
    if (fd < 0) reportError(openCode, 0);
    struct stat info {};
    if (::fstat(fd, &info) != 0) failWithErrno(fd);
    auto length = static_cast<std::size_t>(info.st_size);

    // The file goes out whole, up to its end-of-file mark: taking the last
    // piece as one byte short of the end would lose the picture's final byte
    // (a file without the mark would leave the caller inside an unfinished
    // escape sequence).
    std::size_t done = 0;
    std::string piece(kPiece, '\0');
    while (done < length) {
        if (session.localMode == 0 && nonStop == 0 && isStopByte(serialReadByte())) break;
        if (!readLocalKey().empty() && nonStop == 0) break;

        std::size_t want = std::min(kPiece, length - done);
        ssize_t got = ::read(fd, piece.data(), want);
        if (got < 0) {
            if (errno == EINTR) continue;
            failWithErrno(fd);
        }
        if (got == 0) break;  // the file became shorter while it was shown
        done += static_cast<std::size_t>(got);
        std::string bytes = piece.substr(0, static_cast<std::size_t>(got));
        bool last = done >= length;
        std::size_t mark = bytes.find(kEndOfFile);
        if (mark != std::string::npos) {
            bytes.resize(mark);
            last = true;
        }
        if (session.screenDisplay == -1) platform.screen.write(bytes);
        sendToCaller(bytes);
        if (last) break;
    }

    platform.screen.setTextArea(1, 23);
    ::close(fd);

    if (afterAction == 1) {
        pauseForCaller();
    } else if (afterAction == 2) {
        waitForKey();
    }
}

std::string ansiBulletinName(const std::string& plainName) {
    std::size_t cut = plainName.find_last_of("\\/");
    std::string directory = cut == std::string::npos ? "" : plainName.substr(0, cut + 1);
    std::string file = cut == std::string::npos ? plainName : plainName.substr(cut + 1);
    std::size_t dot = file.find('.');
    if (dot == 8) {
        file[7] = 'G';
    } else if (dot != std::string::npos) {
        file.insert(dot, "G");
    } else {
        file = file.substr(0, 7) + "G";
    }
    return directory + file;
}
