// Shared inside the display folder: the output operations build the whole
// byte string meant for the caller first and send it in one write.
#pragma once

#include <string>

// colourPrint without the send: does the local screen, the tracked cursor
// and the flags, and returns the bytes meant for the caller ("" in a local
// session).
std::string colourPrintBytes(const std::string& text, int foreground, int background, int blink,
                             int bell, int row, int column, int lineBreak, int centre,
                             int caseChange, int colourCodes);
// lineBreaks without the send: returns the caller's bytes.
std::string lineBreakBytes(int count);
// Sends to the caller when there is one (localMode 0) and the bytes are not empty.
void sendToCaller(const std::string& bytes);

// A number in the print form: a minus sign or a blank, the digits, a blank.
std::string printForm(long value);
// A number right-aligned in a picture of "#" places (a "," in the picture
// asks for thousands separators and counts as a place); a number that does
// not fit is printed whole after a "%".
std::string pictureForm(long value, const std::string& picture);

// The door's 8 x 8 font: eight rows of a character 0..127, the top row first,
// the leftmost dot in the high bit; null for characters above 127.
const unsigned char* fontGlyph(unsigned char ch);
