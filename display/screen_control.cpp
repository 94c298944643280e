#include "display/display.h"

void clearScreen(int) {}
void clearToEndOfLine(int, int, int) {}
void clearSpan(int, int, int, int) {}
