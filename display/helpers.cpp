#include "display/display.h"

void delaySeconds(int) {}
int fileExists(const std::string&) { return 0; }
int fileMissing(const std::string&) { return -1; }
void drawBigText(const std::string&, const std::string&, int, int, int) {}
CellPosition eraseLeft() { return {}; }
int packAttribute(int, int) { return 0; }
void splitAttribute(int, int&, int&) {}
void saveScreen(ScreenImage&, int, int) {}
void flushKeyboard() {}
void properCase(std::string&) {}
void properCaseName(std::string&) {}
std::string properCaseNameCopy(const std::string& name) { return name; }
DosVersion dosVersion() { return {7, 0}; }
