#include "display/display.h"
#include "platform/program_end.h"

void reportError(int, int) { endProgram(1); }
std::string errorMessage(int) { return "Undefined error"; }
