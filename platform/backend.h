#pragma once
#include <memory>

namespace plat {

class WindowSystem;
class Graphics;
class Clock;
class InputSystem;
class AudioSystem;
class FontSystem;
class WidgetSystem;
class DisplayModes;
class NetSystem;
class HttpTransport;

// The services the engine calls; installed by the program (real backends) or
// by a test (headless backends). Later services add their pointer here.
struct Backend {
    WindowSystem* windows = nullptr;
    Graphics* graphics = nullptr;
    Clock* clock = nullptr;
    InputSystem* input = nullptr;   // keyboard and mouse
    AudioSystem* audio = nullptr;   // effects, 3D sound and music streams
    FontSystem* fonts = nullptr;    // font faces and glyph rasterising
    WidgetSystem* widgets = nullptr;       // tool windows of standard controls
    DisplayModes* displayModes = nullptr;  // the graphics adapter's display modes
    NetSystem* net = nullptr;              // game network: server and client interfaces, clock
    HttpTransport* http = nullptr;         // TCP exchanges of the listing-server client
};

// The installed backend. Before anything is installed every pointer is null.
Backend& backend();

// Installs SDL, OpenGL and the POSIX clock for the game program.
void installRealBackend();

} // namespace plat
