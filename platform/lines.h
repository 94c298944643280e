// The real caller's lines: standard input/output (the channel a BBS hands to
// the door) and a named serial device.
#pragma once

#include <termios.h>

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

private:
    bool fill(int timeoutMs);
    bool outputGone() const;
    bool outIsPipe_ = false;
    int in_, out_;
    bool opened_ = false;
    bool lost_ = false;
    bool rawSet_ = false;
    bool modemLines_ = false;
    int oldInFlags_ = -1;
    struct termios oldTermios_ {};
    unsigned char buf_[512];
    int head_ = 0, tail_ = 0;
};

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
