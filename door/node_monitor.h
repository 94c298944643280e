// The node monitor: the door's socket for `gorvant --monitor` and
// `gorvant --nodes`, and those two commands.
#pragma once

#include <functional>
#include <string>

// Real back ends, a session that is not local: listens on the node's socket
// and puts the monitor in front of the sysop console. Any failure is logged
// and the session goes on without a monitor.
void openNodeMonitor();
// Where the session stands, for `--nodes` ("" when nothing is known); the
// game installs its own.
void setSessionStage(std::function<std::string()> stage);
// The line a query is answered with: node, caller, minutes left, idle
// seconds and where the session stands, separated by tabs.
std::string nodeDescription();

// `gorvant --monitor [DIR] [NODE]` and `gorvant --nodes [DIR]`, for the door
// folder DIR or the current folder. They return the program's exit code.
int monitorCommand(int argc, char** argv);
int nodesCommand(int argc, char** argv);
