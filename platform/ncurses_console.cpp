#include "platform/console.h"
std::unique_ptr<LocalConsole> makeTerminalConsole() { return nullptr; }
