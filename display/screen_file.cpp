#include "display/display.h"

void showScreenFile(const std::string&, int, int) {}
