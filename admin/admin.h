// The sysop's commands beside the game: --setup, --check, --bulletins and
// --help. Each runs without a caller and returns the program's exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

// gorvant --setup DIR [--nodes N] [--bbs NAME] [--data DIR]
int setupCommand(const std::vector<std::string>& args);
// gorvant --check NODE.CFG [/FD ...]
int checkCommand(const std::vector<std::string>& args);
// For --check, after the session record is read: the kind of line the
// session would use, and the character set the caller gets.
std::string describeCallerLine();
std::string describeCharacterSet();

// gorvant --bulletins [DIR]
int bulletinsCommand(const std::vector<std::string>& args);
// gorvant --publish DIR [WEBDIR]: the standings written for the web, into
// the folder DIR's WEB.CFG names, or into WEBDIR once.
int publishCommand(const std::vector<std::string>& args);
// gorvant --questions FILE [--write OUT]: a sysop's own question bank
// checked, and with --write ordered and written as Triv1.dat.
int questionsCommand(const std::vector<std::string>& args);
// gorvant --help: every command-line form.
void printHelp();

// Runs a command's body; anything it throws ends it with a message on
// standard error and exit status 1 instead of a crash.
int runCommand(const char* name, const std::function<int()>& body);

// The installation's data folder: $GORVANT_DATA when set, otherwise
// share/gorvant beside the executable's bin/ folder.
std::string installedDataFolder();
// The executable's own absolute path (empty when it cannot be told).
std::string executablePath();

// What a sticky door folder that several users share does, in plain words
// ("" when the folder is not sticky or not shared): only a file's owner may
// replace it there, so the game of every other node user fails with error 70.
std::string stickyFolderProblem(const std::string& folder);
