#pragma once
// The program's outer layer: settings file, command line, window and device,
// message loop and frame cap.
#include <istream>
#include <string>
#include <vector>

namespace plat { class Device; class Window; }

struct tarngameconfig {
    int width = 1024;
    int height = 768;
    int windowed = 1;
    int vsync = 1;
    int details = 1;
    char directory[80] = "GAME_KVO_ENGLISH";
};

// Reads "config.txt"-format words from a stream into the config; values the
// stream doesn't give keep what the caller set.
void parseGameConfig(std::istream& in, tarngameconfig& config);

// Sets the directory to "GAME_KVO_ENGLISH" and reads "config.txt" in the
// current directory; a missing file leaves every value as the caller set it.
void readGameConfig(int& width, int& height, int& windowed, int& vsync, int& details, char directory[80]);

struct tarncommandline {
    int netStartMode = 0;
    char serverAddress[20] = " ";
    char playerName[20] = "Player";
    char serverName[20] = "Machine";
    char gameType[20] = "shop";
    char numberText[20] = "";
    int number = 0;
};

// Applies the seven-word command line (program path first); any other word
// count leaves every setting at its initial value.
void parseCommandLine(const std::vector<std::string>& words, tarncommandline& out);

enum class tarndevicetype { Hardware };

// Registers the window class, creates and shows the window and creates the
// device (with one fallback). Shows its own failure message.
bool initDevice(int width, int height, bool windowed, bool vsync, tarndevicetype type,
                plat::Device** outDevice, plat::Window** outWindow);

// Releases the device and the window made by initDevice.
void releaseDevice(plat::Device* device, plat::Window* window);

using tarnframecallback = bool (*)(double seconds);

// Runs the message loop; returns the quit message's parameter.
int enterMessageLoop(tarnframecallback callback);

// The frame cap: at most 2010 steps per second over 0.1 s windows.
bool frameCallback(double seconds);

// Frame-cap state, exposed for tests.
struct tarnframecap {
    double windowTime = 0;
    double carriedTime = 0;
    int stepsInWindow = 0;
    bool haveDevice = false;
};
tarnframecap& frameCapState();

// What runGame has the window system call when the display connection
// breaks under the running game: the game's goodbyes.
void displayLost();

// The whole program: settings, command line, window, setup, loop, release.
int runGame(const std::vector<std::string>& args);
