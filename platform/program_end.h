// The end of the program. `doorExit` and `reportError` finish by throwing
// ProgramEnd, which unwinds to main; main returns its exit code. A test can
// run a path that ends the program, catch ProgramEnd and look at what it left.
#pragma once

struct ProgramEnd {
    int exitCode = 0;
};

[[noreturn]] inline void endProgram(int exitCode) { throw ProgramEnd{exitCode}; }
