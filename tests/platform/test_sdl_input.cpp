#include "platform/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "platform/input/headless_input.h"
#include "platform/window/headless_window.h"
#include "platform/window/sdl_window.h"

namespace {

using plat::InputDevice;

// SDL scancodes are the USB HID usage numbers; the codes on the right are
// the DirectInput numbers the engine reads.
TEST(SdlKeyMap, ScancodesMapToTheEngineKeyCodes) {
    const std::pair<int, int> cases[] = {
        {41, 1},                                  // Escape
        {30, 2}, {38, 10}, {39, 11},              // 1, 9, 0
        {45, 12}, {46, 13}, {42, 14}, {43, 15},   // - = Backspace Tab
        {20, 16}, {26, 17}, {8, 18}, {19, 25},    // Q W E P
        {47, 26}, {48, 27}, {40, 28}, {224, 29},  // [ ] Enter LCtrl
        {4, 30}, {22, 31}, {7, 32}, {15, 38},     // A S D L
        {51, 39}, {52, 40}, {53, 41}, {225, 42},  // ; ' ` LShift
        {49, 43}, {50, 43},                       // \ and the ISO key at its place
        {29, 44}, {16, 50}, {54, 51}, {55, 52}, {56, 53},  // Z M , . /
        {229, 54}, {226, 56}, {44, 57}, {57, 58},          // RShift LAlt Space CapsLock
        {58, 59}, {65, 66}, {66, 67}, {67, 68}, {68, 87}, {69, 88},  // F1 F8 F9 F10 F11 F12
        {82, 200}, {80, 203}, {79, 205}, {81, 208},        // Up Left Right Down
        {228, 157}, {230, 184}, {88, 156}, {84, 181},      // RCtrl RAlt KP-Enter KP-/
        {74, 199}, {77, 207}, {75, 201}, {78, 209}, {73, 210}, {76, 211},  // Home End PgUp PgDn Ins Del
        {95, 71}, {98, 82}, {99, 83}, {86, 74}, {87, 78}, {85, 55},        // keypad
        {100, 86}, {227, 219}, {231, 220}, {101, 221},
    };
    for (const auto& [scancode, code] : cases) EXPECT_EQ(plat::keyCodeFromScancode(scancode), code) << scancode;
    for (int unmapped : {-1, 0, 1, 2, 3, 127, 300, 511, 512, 100000}) EXPECT_EQ(plat::keyCodeFromScancode(unmapped), 0);
}

TEST(SdlKeyMap, EveryCodeComesFromOneKeyExceptTheBackslashPair) {
    std::map<int, std::vector<int>> sources;
    for (int s = 0; s < 512; ++s)
        if (int code = plat::keyCodeFromScancode(s)) sources[code].push_back(s);
    for (const auto& [code, from] : sources) {
        ASSERT_GT(code, 0);
        ASSERT_LT(code, plat::kKeyCount);
        EXPECT_EQ(from.size(), code == 43 ? 2u : 1u) << code;
    }
    // Every key the engine interprets is reachable.
    for (int code : {1, 14, 15, 16, 17, 18, 26, 27, 28, 29, 30, 31, 32, 41, 42, 54, 56, 57, 59, 60, 61, 62, 63, 64, 65,
                     66, 200, 203, 205, 208})
        EXPECT_EQ(sources.count(code), 1u) << code;
}

TEST(SdlKeyMap, KeyboardStateIsMappedAndBounded) {
    std::vector<uint8_t> sdl(512, 0);
    sdl[26] = 1;   // W
    sdl[82] = 1;   // Up
    sdl[49] = 1;   // '\'
    sdl[50] = 1;   // the ISO key at the same place
    sdl[500] = 1;  // nothing there
    uint8_t keys[plat::kKeyCount];
    plat::mapKeyboardState(sdl.data(), static_cast<int>(sdl.size()), keys);
    for (int k = 0; k < plat::kKeyCount; ++k) {
        bool down = k == 17 || k == 200 || k == 43;
        EXPECT_EQ(keys[k], down ? plat::kKeyDown : 0) << k;
    }
    // A short state array is read only as far as it goes.
    plat::mapKeyboardState(sdl.data(), 30, keys);
    EXPECT_EQ(keys[17], plat::kKeyDown);
    EXPECT_EQ(keys[200], 0);
    plat::mapKeyboardState(nullptr, 0, keys);
    EXPECT_EQ(keys[17], 0);
}

// Keyboard and mouse over SDL's video subsystem without a display; the
// window's focus is the headless window's flag.
TEST(SdlInput, ReadsOnlyWhileTheWindowHasTheFocus) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    plat::SdlInput in;
    plat::HeadlessWindow window(640, 480);
    plat::SdlWindowSystem video;
    ASSERT_TRUE(video.registerClass("Tarnwicket"));
    EXPECT_FALSE(in.open(nullptr));
    ASSERT_TRUE(in.open(&window));

    uint8_t keys[plat::kKeyCount];
    plat::MouseState mouse;
    EXPECT_FALSE(in.readKeyboard(keys));  // not acquired yet
    ASSERT_TRUE(in.acquire(InputDevice::Keyboard));
    ASSERT_TRUE(in.acquire(InputDevice::Mouse));
    ASSERT_TRUE(in.readKeyboard(keys));
    for (int k = 0; k < plat::kKeyCount; ++k) EXPECT_EQ(keys[k], 0) << k;
    ASSERT_TRUE(in.readMouse(mouse));
    EXPECT_EQ(mouse.dx, 0);
    EXPECT_EQ(mouse.buttons[0], 0);

    // Losing the focus loses both devices until they are acquired again.
    window.focus = false;
    EXPECT_FALSE(in.readKeyboard(keys));
    EXPECT_FALSE(in.readMouse(mouse));
    EXPECT_FALSE(in.acquire(InputDevice::Keyboard));
    window.focus = true;
    EXPECT_FALSE(in.readKeyboard(keys));
    EXPECT_FALSE(in.readMouse(mouse));
    EXPECT_TRUE(in.acquire(InputDevice::Keyboard));
    EXPECT_TRUE(in.readKeyboard(keys));
    EXPECT_FALSE(in.readMouse(mouse));
    EXPECT_TRUE(in.acquire(InputDevice::Mouse));
    EXPECT_TRUE(in.readMouse(mouse));

    in.close();
    EXPECT_FALSE(in.readKeyboard(keys));
    EXPECT_FALSE(in.acquire(InputDevice::Mouse));
    video.shutdown();
}

// SDL hands its events to the input as they are queued, so a press and a
// release within one pump are both gone from the keyboard state by the next
// read, yet the press is kept for every reader.
TEST(SdlInput, PressesBetweenReadsAreKeptForEachReader) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    plat::SdlInput in;
    plat::HeadlessWindow window(640, 480);
    plat::SdlWindowSystem video;
    ASSERT_TRUE(video.registerClass("Tarnwicket"));
    ASSERT_TRUE(in.open(&window));
    ASSERT_TRUE(in.acquire(InputDevice::Keyboard));
    ASSERT_TRUE(in.acquire(InputDevice::Mouse));
    uint64_t control = ~uint64_t(0), typed = ~uint64_t(0);
    in.readKeyPresses(control, nullptr, 0);
    in.readKeyPresses(typed, nullptr, 0);

    auto key = [](Uint32 type, SDL_Scancode sc, Uint16 mod, Uint8 repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    };
    auto button = [](Uint32 type, Uint8 which) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        SDL_PushEvent(&e);
    };
    key(SDL_KEYDOWN, SDL_SCANCODE_G, KMOD_NONE, 0);
    key(SDL_KEYUP, SDL_SCANCODE_G, KMOD_NONE, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_O, KMOD_LSHIFT, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_O, KMOD_LSHIFT, 1);  // the system's repeat: the engine repeats itself
    key(SDL_KEYDOWN, SDL_SCANCODE_F1, KMOD_NONE, 0);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);

    plat::KeyPress got[8];
    for (uint64_t* cursor : {&control, &typed}) {
        ASSERT_EQ(3, in.readKeyPresses(*cursor, got, 8));
        EXPECT_EQ(34, got[0].code);
        EXPECT_FALSE(got[0].shift);
        EXPECT_EQ(24, got[1].code);
        EXPECT_TRUE(got[1].shift);
        EXPECT_EQ(59, got[2].code);
        EXPECT_EQ(0, in.readKeyPresses(*cursor, got, 8));
    }
    plat::MouseState mouse;
    ASSERT_TRUE(in.readMouse(mouse));
    EXPECT_EQ(mouse.pressed[1], plat::kKeyDown);
    EXPECT_EQ(mouse.pressed[0], 0);
    ASSERT_TRUE(in.readMouse(mouse));
    EXPECT_EQ(mouse.pressed[1], 0) << "taken by the read";

    // More presses than the log keeps: a reader that far behind gets the newest.
    for (int i = 0; i < 100; ++i) key(SDL_KEYDOWN, i % 2 ? SDL_SCANCODE_A : SDL_SCANCODE_S, KMOD_NONE, 0);
    plat::KeyPress many[200];
    EXPECT_EQ(plat::KeyPressLog::kSize, in.readKeyPresses(control, many, 200));
    EXPECT_EQ(30, many[plat::KeyPressLog::kSize - 1].code);

    // Closed, the input no longer watches.
    in.close();
    key(SDL_KEYDOWN, SDL_SCANCODE_Q, KMOD_NONE, 0);
    EXPECT_EQ(0, in.readKeyPresses(control, got, 8));
    video.shutdown();
}

TEST(HeadlessInput, BehavesLikeTheExclusiveForegroundDevices) {
    plat::HeadlessInput in;
    plat::HeadlessWindow window(100, 100);
    uint8_t keys[plat::kKeyCount];
    plat::MouseState mouse;
    EXPECT_FALSE(in.acquire(InputDevice::Keyboard));  // not open
    ASSERT_TRUE(in.open(&window));
    in.setKey(17, true);
    in.setKey(300, true);  // ignored
    in.moveMouse(5, -3);
    EXPECT_FALSE(in.readKeyboard(keys));
    ASSERT_TRUE(in.acquire(InputDevice::Keyboard));
    ASSERT_TRUE(in.readKeyboard(keys));
    EXPECT_EQ(keys[17], plat::kKeyDown);
    ASSERT_TRUE(in.acquire(InputDevice::Mouse));  // motion from before is dropped
    in.moveMouse(4, 2);
    in.moveMouse(1, 1);
    in.setButton(1, true);
    ASSERT_TRUE(in.readMouse(mouse));
    EXPECT_EQ(mouse.dx, 5);
    EXPECT_EQ(mouse.dy, 3);
    EXPECT_EQ(mouse.buttons[1], plat::kKeyDown);
    ASSERT_TRUE(in.readMouse(mouse));
    EXPECT_EQ(mouse.dx, 0);

    window.focus = false;
    EXPECT_FALSE(in.readKeyboard(keys));
    EXPECT_EQ(keys[17], 0);
    window.focus = true;
    EXPECT_FALSE(in.readKeyboard(keys));
    EXPECT_FALSE(in.isAcquired(InputDevice::Mouse));
}

} // namespace
