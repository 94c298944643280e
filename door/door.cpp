// Temporary definitions so the tree links; replaced by the real door code.
#include "door/door.h"

#include "platform/program_end.h"

// These definitions have empty bodies, and those returning a value return 0.
void doorStartUp() {}
i32 secondsOfDay() { return 0; }
void detectTerminal() {}
void lineInput(int, i32, int, int, int, const std::string&, int, int, int, int, int) {}
int keyCode(const std::string&) { return 0; }
void sysopChat() {}
void sysopShell() {}
void repaintScreen(const ScreenImage&) {}
void checkTimeLimits(i32&) {}
// carrierLost and doorExit are declared [[noreturn]] in door.h, so they end through endProgram and
// never return.
void carrierLost() { endProgram(0); }
void pausePrompt() {}
void doorExit(std::string) { endProgram(0); }
void serialOpen(int, int&, int, int, i32, int, int) {}
void serialClose() {}
void serialFlushInput() {}
int serialByteWaiting() { return 0; }
int serialReadByte() { return 0; }
int serialNoCarrier() { return 0; }
void serialSend(const std::string&) {}
