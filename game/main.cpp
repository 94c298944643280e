/*
 * Hands the command line to gorvantMain and returns its exit code.
 */
#include "game/game.h"

int main(int argc, char** argv) { return gorvantMain(argc, argv); }
