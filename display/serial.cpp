// The seven operations on the caller's line and the carrier-loss
// notification. The line is `platform.line` (null: no line); nothing is sent
// in a local session.
#include "display/display.h"
#include "platform/platform.h"

namespace {

bool watchArmed = false;
void (*doorPause)() = nullptr;
void (*doorCarrierGone)() = nullptr;
// Set while `carrierLost` runs, so that its own output cannot start it again.
bool inCarrierLost = false;

bool lineGone() { return hangupSignalled != 0 || (platform.line && platform.line->noCarrier()); }

// A safe point: the operation before it has finished.
void checkCarrierWatch() {
    if (watchArmed && !inCarrierLost && lineGone()) endForLostCarrier();
}

void resetSerialState() {
    watchArmed = false;
    inCarrierLost = false;
}
const bool registered = (registerStateReset(&resetSerialState), true);

}  // namespace

void enterCarrierLost() {
    inCarrierLost = true;
    watchArmed = false;
}

void supplyDoorProcedures(void (*pause)(), void (*carrierGone)()) {
    doorPause = pause;
    doorCarrierGone = carrierGone;
}

void pauseForCaller() {
    if (doorPause != nullptr) doorPause();
}

void endForLostCarrier() {
    if (doorCarrierGone != nullptr) doorCarrierGone();
}

void armCarrierWatch() { watchArmed = true; }
void disarmCarrierWatch() { watchArmed = false; }

void serialOpen(int /*port*/, int& io, int /*dataBits*/, int /*parity*/, i32 /*speed*/,
                int /*flowControl*/, int fossil) {
    // Speed, framing and flow control stay as the BBS (or the back end) set
    // them; the IRQ of the direct mode means nothing to the kernel's driver.
    // The port number picks nothing: the line is the one the command line
    // gave (a drop file's port 0, its mark of a local session, included).
    if (!platform.line) {
        if (fossil) io = 0;
        return;
    }
    int status = 0;
    const int code = platform.line->open(status);
    if (fossil) {
        // In FOSSIL mode a line that cannot be used is an absent driver.
        io = code == 0 ? status : 0;
        return;
    }
    if (code != 0) reportError(code, kPosLineOpen);
}

void serialClose() {
    watchArmed = false;
    if (platform.line) platform.line->close();
}

void serialFlushInput() {
    if (platform.line) platform.line->flushInput();
}

int serialByteWaiting() {
    if (!platform.line) return 0;
    const bool waiting = platform.line->byteWaiting();
    checkCarrierWatch();
    return waiting ? 1 : 0;
}

int serialReadByte() { return platform.line ? platform.line->readByte() : 0; }

int serialNoCarrier() {
    if (!platform.line) return 0;
    return lineGone() ? 1 : 0;
}

void serialSend(const std::string& text) {
    if (!platform.line || session.localMode != 0) return;
    platform.line->send(text);
    checkCarrierWatch();
}
