// The program's entry.
#pragma once

// The program: the sysop's commands (--setup, --check, --bulletins,
// --questions, --league, --league-check, --nodes, --monitor, --help,
// --version), otherwise the real platform and the game.
int gorvantMain(int argc, char** argv);
