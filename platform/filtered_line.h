// The one path of the caller's bytes between a real line and the door.
// Input: telnet filter (telnet lines only) -> UTF-8 decoder (UTF-8 callers
// only) -> escape-sequence filter. Output: CP437 -> the caller's character
// set -> byte 255 doubled (telnet lines only).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/charset.h"
#include "core/escape_filter.h"
#include "platform/line.h"
#include "core/telnet.h"

class FilteredLine : public CallerLine {
  public:
    FilteredLine(std::unique_ptr<CallerLine> inner, bool telnet);
    int open(int& fossilStatus) override { return inner_->open(fossilStatus); }
    void close() override { inner_->close(); }
    void flushInput() override;
    bool byteWaiting() override;
    int readByte() override;
    bool noCarrier() override { return inner_->noCarrier(); }
    void send(std::string_view bytes) override;
    int waitFd() const override { return inner_->waitFd(); }
    int outputWaitFd() const override { return inner_->outputWaitFd(); }
    int reset() override { return inner_->reset(); }
    bool isSerialDevice() const override { return inner_->isSerialDevice(); }
    void setEscapeFilter(bool on) override;
    std::int64_t wakeByMs() const override { return escapes_.holding() ? heldUntilMs_ : -1; }

    // Chosen once, after terminal detection (CP437 until then).
    void setCharset(Charset charset);
    Charset charset() const { return charset_; }
    bool telnet() const { return telnet_; }
    // Called with the new width and height when the client reports its
    // window size.
    std::function<void(int, int)> onWindowSize;

    // How long a lone ESC waits for the rest of a sequence.
    static constexpr int kEscapeWaitMs = 250;

  private:
    void pump();
    std::unique_ptr<CallerLine> inner_;
    bool telnet_;
    bool escapeFilterOn_ = true;
    Charset charset_ = Charset::Cp437;
    TelnetFilter telnetFilter_;
    Utf8Decoder utf8_;
    EscapeFilter escapes_;
    std::int64_t heldUntilMs_ = -1;
    std::string ready_;
    std::size_t readAt_ = 0;
};
