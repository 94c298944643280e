#include "display/display.h"

ColourParts colourSequence(int, int) { return {}; }
void colourPrint(const std::string&, int, int, int, int, int, int, int, int, int, int) {}
void lineBreaks(int) {}
void stripColourCodes(std::string&, int) {}
