// The caller's input pipeline and output encoding around a real line.
#include "platform/filtered_line.h"

#include "platform/platform.h"

FilteredLine::FilteredLine(std::unique_ptr<CallerLine> inner, bool telnet)
    : inner_(std::move(inner)), telnet_(telnet) {}

void FilteredLine::setCharset(Charset charset) {
    charset_ = charset;
    // A change of character set drops any partly decoded UTF-8 sequence, so bytes sent under the
    // old set never join the next character.
    utf8_.reset();
}

void FilteredLine::setEscapeFilter(bool on) {
    escapeFilterOn_ = on;
    escapes_.reset();
}

void FilteredLine::flushInput() {
    inner_->flushInput();
    // The filtered bytes and each stage's partial state go too, so a half-received telnet command,
    // character or escape cannot join later input.
    ready_.clear();
    readAt_ = 0;
    telnetFilter_.reset();
    utf8_.reset();
    escapes_.reset();
}

void FilteredLine::pump() {
    // A refill happens only once every filtered byte has been read out.
    if (readAt_ < ready_.size()) return;
    ready_.clear();
    readAt_ = 0;
    std::string raw;
    while (raw.size() < 512 && inner_->byteWaiting())
        raw.push_back(static_cast<char>(inner_->readByte()));
    std::int64_t now = -1;
    if (!raw.empty()) {
        std::string stage;
        if (telnet_) {
            // The window-size callback fires only when the filter's report count changes during
            // this call.
            const unsigned reports = telnetFilter_.windowReports;
            telnetFilter_.filter(raw, stage);
            if (telnetFilter_.windowReports != reports && onWindowSize)
                onWindowSize(telnetFilter_.windowWidth, telnetFilter_.windowHeight);
        } else {
            stage.swap(raw);
        }
        if (charset_ == Charset::Utf8) {
            std::string decoded;
            utf8_.decode(stage, decoded);
            stage.swap(decoded);
        }
        if (!escapeFilterOn_) {
            ready_.swap(stage);
            return;
        }
        escapes_.filter(stage, ready_);
        if (escapes_.holding() && platform.clock) {
            now = platform.clock->nowMs();
            heldUntilMs_ = now + kEscapeWaitMs;  // more of the sequence came: wait on
        }
        if (!ready_.empty()) return;
    }
    // With nothing ready, a held sequence is released once its wait is over or the carrier is
    // gone: an ESC held at 1000 ms waits until 1250 ms, and a call at 1300 ms with no new bytes
    // hands it on alone.
    if (escapes_.holding() && platform.clock) {
        if (now < 0) now = platform.clock->nowMs();
        if (now >= heldUntilMs_ || inner_->noCarrier()) escapes_.release(ready_);
    }
}

bool FilteredLine::byteWaiting() {
    pump();
    return readAt_ < ready_.size();
}

int FilteredLine::readByte() {
    pump();
    if (readAt_ >= ready_.size()) return 0;
    return static_cast<unsigned char>(ready_[readAt_++]);
}

void FilteredLine::send(std::string_view bytes) {
    // CP437 on a non-telnet line needs neither encoding nor escaping, so the bytes go on
    // unchanged.
    if (charset_ == Charset::Cp437 && !telnet_) {
        inner_->send(bytes);
        return;
    }
    std::string out = encodeForCaller(bytes, charset_);
    if (telnet_) out = telnetEscape(out);
    inner_->send(out);
}
