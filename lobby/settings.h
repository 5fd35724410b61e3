#pragma once
// The lobby's files: "netconfig.txt" (player name, server name and the
// listing choice, in the working folder), the DIRECTORY key of "config.txt",
// and the text helpers for names that travel as single words.
#include <cstddef>
#include <string>

// Copies at most size - 1 bytes of text and terminates them. A cut never
// leaves half of a UTF-8 character at the end. Nothing happens when size is 0.
void copyLobbyText(char* dst, size_t size, const std::string& text);

// Every blank (' ', tab, line break, vertical tab, form feed, carriage return)
// becomes '_' (or every '_' a ' '), in place, up to the terminator.
void spacesToUnderscores(char* text);
void underscoresToSpaces(char* text);

// Reads the keys PLAYER, SERVER (a word of at most 19 characters, none of
// them a zero byte) and
// POST (a decimal integer); other words are skipped one at a time. False,
// with nothing changed, when the file does not open.
bool readNetConfig(char (&player)[20], char (&server)[20], int& post, const std::string& path = "netconfig.txt");
// Creates or truncates the file and writes its three lines; false when it
// can't be written.
bool writeNetConfig(const char* player, const char* server, int post, const std::string& path = "netconfig.txt");

// The data directory named by the last DIRECTORY key of "config.txt" (a word
// of at most 79 characters, like the game takes it), else "GAME_KVO_ENGLISH".
std::string readLobbyDirectory(const std::string& path = "config.txt");
