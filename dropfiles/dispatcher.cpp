#include "dropfiles/dropfiles.h"

void readDropFile() {}
void finishSessionRecord() {}
void writeDropFile() {}
