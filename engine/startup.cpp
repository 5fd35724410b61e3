/*
 * Carries the program from start to exit. runGame() reads the settings and command line, opens
 * window and device, sets the game up and stays in the message loop until a quit event arrives;
 * then device resources, device and window go, in that order. The loop calls frameCallback() when
 * no event is waiting, and that either steps the game or holds the time back to keep the frame
 * cap. The cap's counters live in one static record shared by successive calls. A failed window or
 * device ends the run with exit code 1.
 */
#include "engine/startup.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/game.h"
#include "engine/timer.h"
#include "platform/backend.h"
#include "platform/clock/clock.h"
#include "platform/gfx/device.h"
#include "platform/window/window.h"

namespace {

// The two failures are kept apart because parseGameConfig() stops at NotANumber but goes on after
// OutOfRange.
enum class NumberWord { Ok, NotANumber, OutOfRange };

// A whole word as a decimal int. A number too large for 32 bits is told
// apart from a word that is no number at all.
NumberWord readInt(const std::string& word, int& out) {
    if (word.empty()) return NumberWord::NotANumber;
    // strtol() sets errno on overflow but never clears it, so an old ERANGE would be taken for a
    // new one.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0') return NumberWord::NotANumber;
    // ERANGE catches overflow of long itself; the comparisons catch values such as 3000000000
    // where long has 64 bits.
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return NumberWord::OutOfRange;
    out = static_cast<int>(v);
    return NumberWord::Ok;
}

// Copies at most max characters of text.
void copyCut(char* dst, size_t size, const std::string& text) {
    // size counts the terminator, so a 20-byte field keeps at most 19 characters.
    std::snprintf(dst, size, "%s", text.c_str());
}

constexpr int kMinWidth = 320, kMinHeight = 200, kMaxSide = 16384;

} // namespace

// Writes each accepted value straight into config, so what was read before an early stop stays.
// From "WIDTH 800 HEIGHT abc VSYNC 0" the width becomes 800, then reading ends at abc and VSYNC is
// never seen. A repeated key overwrites the earlier value.
void parseGameConfig(std::istream& in, tarngameconfig& config) {
    std::string word;
    bool first = true;
    while (in >> word) {
        if (first) {
            first = false;
            // A byte-order mark would hide the first key.
            if (word.size() >= 3 && word.compare(0, 3, "\xEF\xBB\xBF") == 0) {
                word.erase(0, 3);
                if (word.empty()) continue;
            }
        }
        int* target = nullptr;
        // Flags skip the size check and take any int; runGame() compares them with 1, so 2 counts
        // as off.
        bool isFlag = false;
        if (word == "WIDTH") target = &config.width;
        else if (word == "HEIGHT") target = &config.height;
        else if (word == "WINDOWED") { target = &config.windowed; isFlag = true; }
        else if (word == "VSYNC") { target = &config.vsync; isFlag = true; }
        else if (word == "DETAILS") { target = &config.details; isFlag = true; }
        else if (word == "DIRECTORY") {
            std::string dir;
            if (!(in >> dir)) return;
            // A cut path would name another directory: refuse an over-long one,
            // and one with a zero byte, which would end the name early.
            if (dir.size() > 79) std::fprintf(stderr, "config.txt: DIRECTORY longer than 79 characters ignored\n");
            else if (dir.find('\0') != std::string::npos) std::fprintf(stderr, "config.txt: DIRECTORY with a zero byte ignored\n");
            else copyCut(config.directory, sizeof(config.directory), dir);
            continue;
        } else {
            continue;  // not a key: skipped one word at a time
        }
        std::string value;
        int v = 0;
        if (!(in >> value)) return;
        const NumberWord read = readInt(value, v);
        if (read == NumberWord::NotANumber) return;  // reading stops at a value that is not a number
        if (read == NumberWord::OutOfRange) {
            // Still a number: the setting keeps its value and the keys after it count.
            std::fprintf(stderr, "config.txt: %s %s out of range, kept %d\n", word.c_str(), value.c_str(), *target);
            continue;
        }
        if (!isFlag) {
            // A size the camera and text can't work with keeps the previous value.
            int minimum = (target == &config.width) ? kMinWidth : kMinHeight;
            if (v < minimum || v > kMaxSide) {
                std::fprintf(stderr, "config.txt: %s %d out of range, kept %d\n", word.c_str(), v, *target);
                continue;
            }
        }
        *target = v;
    }
}

void readGameConfig(int& width, int& height, int& windowed, int& vsync, int& details, char directory[80]) {
    // Set before the file is opened, so the caller's buffer is filled even when there is no file.
    std::snprintf(directory, 80, "%s", "GAME_KVO_ENGLISH");
    std::ifstream in("config.txt");
    if (!in) return;
    // Starts from the caller's values, because the parser leaves fields without a key untouched.
    tarngameconfig c;
    c.width = width;
    c.height = height;
    c.windowed = windowed;
    c.vsync = vsync;
    c.details = details;
    std::snprintf(c.directory, sizeof(c.directory), "%s", directory);
    parseGameConfig(in, c);
    width = c.width;
    height = c.height;
    windowed = c.windowed;
    vsync = c.vsync;
    details = c.details;
    std::snprintf(directory, 80, "%s", c.directory);
}

void parseCommandLine(const std::vector<std::string>& words, tarncommandline& out) {
    // A blank matches none of the mode words, so any word count other than seven ends as mode 0.
    char mode[20] = " ";
    if (words.size() == 7) {
        copyCut(mode, sizeof(mode), words[1]);
        copyCut(out.serverAddress, sizeof(out.serverAddress), words[2]);
        copyCut(out.playerName, sizeof(out.playerName), words[3]);
        copyCut(out.serverName, sizeof(out.serverName), words[4]);
        copyCut(out.gameType, sizeof(out.gameType), words[5]);
        copyCut(out.numberText, sizeof(out.numberText), words[6]);
    }
    if (std::strcmp(mode, "c") == 0) out.netStartMode = 1;
    else if (std::strcmp(mode, "sl") == 0) out.netStartMode = 2;
    else if (std::strcmp(mode, "si") == 0) out.netStartMode = 3;
    else out.netStartMode = 0;
    // A cut host name would connect to another host: start without network instead.
    if (out.netStartMode == 1 && words.size() == 7 && words[2].size() > 19) {
        std::fprintf(stderr, "server address longer than 19 characters: starting without network\n");
        out.netStartMode = 0;
    }
    // Decimal scan of the leading number; 0 when it doesn't read as one.
    out.number = 0;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(out.numberText, &end, 10);
    // Unlike in readInt(), trailing text is allowed here: "12abc" gives 12. Text without a leading
    // number, or a value beyond int, leaves 0.
    if (end != out.numberText && errno != ERANGE && v >= INT_MIN && v <= INT_MAX) out.number = static_cast<int>(v);
}

// On failure *outWindow may already hold a window, so the caller has to pass both pointers to
// releaseDevice() in that case too.
bool initDevice(int width, int height, bool windowed, bool vsync, tarndevicetype, plat::Device** outDevice,
                plat::Window** outWindow) {
    plat::Backend& b = plat::backend();
    *outDevice = nullptr;
    *outWindow = nullptr;
    if (!b.windows || !b.windows->registerClass("Tarnwicket")) {
        if (b.windows) b.windows->messageBox("RegisterClass() - FAILED");
        else std::fprintf(stderr, "RegisterClass() - FAILED\n");
        return false;
    }
    plat::Window* window = b.windows->createWindow("Tarnwicket", 0, 0, width, height, !windowed);
    if (!window) {
        b.windows->messageBox("CreateWindow() - FAILED");
        return false;
    }
    *outWindow = window;
    if (!b.graphics || !b.graphics->available()) {
        b.windows->messageBox("Direct3DCreate9() - FAILED");
        return false;
    }
    plat::PresentParams p;
    p.width = width;
    p.height = height;
    p.format = plat::BackBufferFormat::X8R8G8B8;
    p.backBufferCount = 2;
    p.windowed = windowed;
    p.vsync = vsync;
    plat::Device* device = b.graphics->createDevice(window, p);
    if (!device) {
        p.backBufferCount = 1;
        p.format = plat::BackBufferFormat::R5G6B5;
        device = b.graphics->createDevice(window, p);
    }
    if (!device) {
        b.windows->messageBox("CreateDevice() - FAILED");
        return false;
    }
    *outDevice = device;
    return true;
}

void releaseDevice(plat::Device* device, plat::Window* window) {
    plat::Backend& b = plat::backend();
    // The device goes before the window it was created on. Null pointers are skipped, which covers
    // an initDevice() that got only halfway.
    if (device && b.graphics) b.graphics->destroyDevice(device);
    if (window && b.windows) b.windows->destroyWindow(window);
}

int enterMessageLoop(tarnframecallback callback) {
    plat::WindowSystem* ws = plat::backend().windows;
    tarntimer* timer = getFrameTimer();
    if (!ws || !timer) return 0;
    for (;;) {
        plat::Event e;
        // One event per pass, and no frame until the queue is empty. After postQuit() the loop
        // comes back here to pick up the quit event.
        if (ws->pollEvent(e)) {
            if (e.kind == plat::EventKind::Quit) return e.code;
            // The window procedure: a destroyed window posts the quit message.
            if (e.kind == plat::EventKind::Destroyed) ws->postQuit(0);
            continue;
        }
        double dt = timer->getFrameTime();
        timer->markFrame();
        // The callback's result is ignored; only a Quit event ends the loop.
        callback(dt);
    }
}

tarnframecap& frameCapState() {
    static tarnframecap state;
    return state;
}

bool frameCallback(double dt) {
    tarngame* game = getGame();
    if (!game || !game->getDevice()) return true;
    tarnframecap& s = frameCapState();
    // carriedTime collects the time of held-back calls: after two skipped calls of 0.0002 s, a
    // third of the same length steps the game by 0.0006 s.
    s.carriedTime += dt;
    s.windowTime += dt;
    // Counts the steps already made in this window, without the one being decided: 3 steps in
    // 0.001 s is a rate of 3000 per second. When both are 0 the result is NaN, the test below
    // fails and the step runs.
    float rate = static_cast<float>(s.stepsInWindow) / static_cast<float>(s.windowTime);
    if (rate > tarngame::kFrameCap) {
        if (plat::Clock* c = plat::backend().clock) c->sleepMs(1);
    } else {
        game->frameStep(s.carriedTime);
        s.carriedTime = 0;
        s.stepsInWindow += 1;
    }
    // Only the window restarts; carriedTime stays, so time held back at the end of one window
    // reaches the next step.
    if (s.windowTime >= 0.1) {
        s.windowTime = 0;
        s.stepsInWindow = 0;
    }
    return true;
}

void displayLost() {
    if (tarngame* g = getGame()) g->onDisplayLost();
}

int runGame(const std::vector<std::string>& args) {
    int width = 1024, height = 768;
    int windowed = 1, vsync = 1, details = 1;
    char directory[80];
    readGameConfig(width, height, windowed, vsync, details, directory);
    tarncommandline cmd;
    parseCommandLine(args, cmd);

    plat::Device* device = nullptr;
    plat::Window* window = nullptr;
    if (!initDevice(width, height, windowed == 1, vsync == 1, tarndevicetype::Hardware, &device, &window)) {
        if (plat::backend().windows) plat::backend().windows->messageBox("InitD3D() - FAILED");
        releaseDevice(device, window);
        if (plat::backend().windows) plat::backend().windows->shutdown();
        return 1;
    }
    // From here a broken display connection ends the program at once; the
    // game says the goodbyes it can first.
    plat::backend().windows->setDisplayLostHandler(displayLost);
    tarngame* game = getGame();
    // setup() takes height before width, the other way round from initDevice().
    game->setup(device, window, height, width, windowed == 1, vsync == 1, details == 1, directory, cmd.netStartMode,
                cmd.serverAddress, cmd.playerName, cmd.serverName, cmd.gameType, cmd.number);
    if (tarntimer* t = getFrameTimer()) t->start();
    int code = enterMessageLoop(frameCallback);
    (void)code;
    // Everything bound to the device goes before the device itself.
    game->releaseDeviceResources();
    releaseDevice(device, window);
    // Comes after releaseDevice(), which still needs the window system to destroy the window.
    if (plat::backend().windows) plat::backend().windows->shutdown();
    return 0;
}
