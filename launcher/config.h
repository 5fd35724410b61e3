#pragma once
// The game's settings file as the launcher reads and writes it, and the
// label-value helper shared with the lobby.
#include <string>

// Sets the directory to "GAME_KVO_ENGLISH", then reads the file word by word:
// WIDTH, HEIGHT, WINDOWED, VSYNC and DETAILS take the next word when it is a
// decimal integer, DIRECTORY the next word when it has at most 79 characters;
// other words are skipped. False when the file does not open.
bool readConfig(int& width, int& height, int& windowed, int& vsync, int& details, char directory[80],
                const std::string& path = "config.txt");

// Creates or truncates the file and writes the six lines; false when it can't
// be written.
bool writeConfig(int width, int height, int windowed, int vsync, int details, const char* directory,
                 const std::string& path = "config.txt");

// Turns every '_' into ' ', in place.
void underscoresToSpaces(std::string& text);
