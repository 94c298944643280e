#include "display/display.h"

void drawStatusLine() {}
void toggleStatusHelp() {}
