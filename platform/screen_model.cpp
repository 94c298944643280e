/*
 * Each ScreenModel method here has an empty body: writes, cell puts, cursor moves and clears
 * change nothing, a cell reads as a default Cell, and every row reads as 80 blanks.
 */
#include "platform/screen_model.h"
void ScreenModel::reset() {}
void ScreenModel::write(std::string_view) {}
void ScreenModel::putCell(int, int, unsigned char, unsigned char) {}
void ScreenModel::putText(int, int, std::string_view, unsigned char) {}
ScreenModel::Cell ScreenModel::cell(int, int) const { return {}; }
std::string ScreenModel::rowText(int) const { return std::string(80, ' '); }
void ScreenModel::setCursor(int, int) {}
void ScreenModel::setTextArea(int, int) {}
void ScreenModel::clearTextArea() {}
void ScreenModel::clearAll(unsigned char) {}
