// The real caller's lines: standard input/output (the channel a BBS hands to
// the door) and a named serial device.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "platform/line.h"

// The caller on two descriptors (standard input and output by default).
// End of input, a vanished output (EPIPE, EIO), a tty's DCD going down or a
// hang-up signal all count as carrier loss.
class StdioLine : public CallerLine {
public:
    explicit StdioLine(int inFd = 0, int outFd = 1);
    ~StdioLine() override;
    int open(int& fossilStatus) override;
    void close() override;
    void flushInput() override;
    bool byteWaiting() override;
    int readByte() override;
    bool noCarrier() override;
    void send(std::string_view bytes) override;
    int waitFd() const override { return opened_ ? in_ : -1; }
    int outputWaitFd() const override { return opened_ && outIsPipe_ && !lost_ ? out_ : -1; }
    int reset() override;
    bool isSerialDevice() const override { return opened_ && modemLines_; }

protected:
    int in_, out_;
    bool outIsSocket_ = false;

private:
    bool fill(int timeoutMs);
    bool outputGone() const;
    bool outIsPipe_ = false;
    bool opened_ = false;
    bool lost_ = false;
    bool rawSet_ = false;
    bool modemLines_ = false;
    int oldInFlags_ = -1;
    struct termios oldTermios_ {};
    unsigned char buf_[512];
    int head_ = 0, tail_ = 0;
};

// The caller on a TCP socket: one the board handed over as an inherited
// descriptor, or one the door connects to on the board's local port. The
// door's standard input is not looked at. End of stream, a reset or a failed
// send is carrier loss; small writes go out at once (TCP_NODELAY).
class SocketLine : public StdioLine {
public:
    // An inherited descriptor.
    explicit SocketLine(int fd) : StdioLine(fd, fd) {}
    ~SocketLine() override { SocketLine::close(); }
    // Connects to 127.0.0.1 at the port when the line opens.
    static std::unique_ptr<SocketLine> connecting(int port);
    int open(int& fossilStatus) override;
    void close() override;

private:
    int port_ = 0;
    bool ownFd_ = false;
};

// True when the descriptor is open and is a socket.
bool isOpenSocket(int fd);
// A description of the line on the descriptor: "pty", "pipe", "socket",
// "file" or "none".
const char* descriptorKind(int fd);
// How long a line that takes no output at all may stall the door before it
// counts as gone (the caller's inactivity time).
void setLineOutputTimeoutMs(int ms);

// A serial device (COMn=/dev/...): raw, not the controlling terminal, speed
// left as it is, RTS/CTS and XON/XOFF flow control, carrier on DCD. On a
// pseudo-terminal (no modem lines) a hang-up counts as carrier loss.
class SerialLine : public CallerLine {
public:
    explicit SerialLine(std::string devicePath);
    ~SerialLine() override;
    int open(int& fossilStatus) override;
    void close() override;
    void flushInput() override;
    bool byteWaiting() override;
    int readByte() override;
    bool noCarrier() override;
    void send(std::string_view bytes) override;
    int waitFd() const override { return fd_; }
    int reset() override;
    bool isSerialDevice() const override { return fd_ >= 0 && modemLines_; }

private:
    bool fill(int timeoutMs);
    std::string path_;
    int fd_ = -1;
    bool lost_ = false;
    bool modemLines_ = false;
    struct termios oldTermios_ {};
    bool haveOld_ = false;
    unsigned char buf_[512];
    int head_ = 0, tail_ = 0;
};

// Restores a terminal mode that a line changed (safe to call more than once).
void restoreLineTerminals();
