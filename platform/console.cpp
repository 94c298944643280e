// The in-memory sysop console.
#include "platform/console.h"

std::string MemoryConsole::readKey() {
    if (keys.empty()) return "";
    std::string k = keys.front();
    keys.pop_front();
    return k;
}
