// The caller's line: the seven operations of the serial interface behind one
// interface, chosen once at start-up (none, standard I/O, a serial device, or
// an in-memory line for tests).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

class CallerLine {
public:
    virtual ~CallerLine() = default;
    // Opens the line. Returns 0 on success or an error code of the error
    // report (53 no such file, 57 device I/O error, 70 no permission, ...).
    // FOSSIL mode: fossilStatus receives 6484 when the line is usable.
    virtual int open(int& fossilStatus) = 0;
    virtual void close() = 0;
    virtual void flushInput() = 0;
    virtual bool byteWaiting() = 0;
    // The next byte, or 0 at once when none is waiting.
    virtual int readByte() = 0;
    // Nonzero when the carrier is gone (hang-up seen); 0 when no line is open.
    virtual bool noCarrier() = 0;
    // Sends the bytes in one write where possible.
    virtual void send(std::string_view bytes) = 0;
    // A descriptor that becomes readable when a byte arrives or the line
    // hangs up; -1 when there is none.
    virtual int waitFd() const { return -1; }
    // A second descriptor that wakes a wait when the output side of the line
    // goes away (a pipe whose reader has closed); -1 when there is none.
    virtual int outputWaitFd() const { return -1; }
    // Checks that the line is still there (used by the idle port reset).
    // Returns 0 when it is, else an error code.
    virtual int reset() { return 0; }
    // True when the line is a serial device with modem lines (a port with a
    // modem or a null-modem cable on it); false for a pseudo-terminal, a
    // pipe, a socket or no line at all, where there is no port to reset.
    virtual bool isSerialDevice() const { return false; }
    // Terminal replies pass unfiltered while off (terminal detection reads
    // them); on from the start.
    virtual void setEscapeFilter(bool /*on*/) {}
    // A local time by which a wait must look at the line again although no
    // byte came (a lone ESC waiting to be taken as a key); -1 when none.
    virtual std::int64_t wakeByMs() const { return -1; }
};

// A line for tests: bytes "typed by the caller" are queued, bytes sent are
// collected.
class MemoryLine : public CallerLine {
public:
    int open(int& fossilStatus) override;
    void close() override { opened = false; }
    void flushInput() override { incoming.clear(); }
    bool byteWaiting() override;
    int readByte() override;
    bool noCarrier() override;
    void send(std::string_view bytes) override;
    bool isSerialDevice() const override { return serialDevice; }

    void type(std::string_view bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }
    // Returns and clears what the door has sent.
    std::string take();

    std::deque<unsigned char> incoming;
    std::string sent;
    bool opened = false;
    bool carrier = true;
    bool hangUpWhenEmpty = false;  // end of input counts as a hang-up
    int openResult = 0;
    int fossilAnswer = 6484;
    int sends = 0;
    bool serialDevice = false;  // stands for a port with modem lines
};
