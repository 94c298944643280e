// The door session: start-up, terminal detection, line input with the
// sysop's hot keys, chat and shell, the time and carrier watch, the pause
// prompt, the exit, and the serial interface to the caller's line.
#pragma once

#include <string>

#include "display/display.h"
#include "dropfiles/session.h"

// ---- Start-up and configuration ----------------------------------------------
void doorStartUp();
i32 secondsOfDay();

// ---- Terminal detection --------------------------------------------------------
void detectTerminal();

// ---- Line input and hot keys ---------------------------------------------------
void lineInput(int maxLength, i32 timeout, int echoForeground, int echoBackground, int autoReturn,
               const std::string& prompt, int promptForeground, int promptBackground, int row,
               int column, int echo);
int keyCode(const std::string& keyText);

// ---- Chat, shell, repaint ---------------------------------------------------------
void sysopChat();
void sysopShell();
void repaintScreen(const ScreenImage& image);

// ---- Time limit, inactivity and carrier watch ------------------------------------
void checkTimeLimits(i32& lastKeySecond);
[[noreturn]] void carrierLost();

// ---- Pause prompt ------------------------------------------------------------------
void pausePrompt();

// ---- Exit ----------------------------------------------------------------------------
[[noreturn]] void doorExit(std::string exitMode);

// ---- Serial interface (the caller's line) ---------------------------------------------
void serialOpen(int port, int& io, int dataBits, int parity, i32 speed, int flowControl,
                int fossil);
void serialClose();
void serialFlushInput();
int serialByteWaiting();
int serialReadByte();
int serialNoCarrier();
void serialSend(const std::string& text);
