// The SDL window system on the offscreen video driver: the message queue's
// order, the window-closing paths and the message box's fallback.
#include "platform/backend.h"
#include "platform/clock/clock.h"
#include "platform/gfx/gl_device.h"
#include "platform/window/sdl_window.h"
#include <SDL.h>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

using namespace plat;

namespace {

// Each test gets a fresh window system with one 64x48 window. SetUp drains what creating the
// window queued, so a test sees only the events it causes itself. A skip in SetUp bypasses the
// test body but not TearDown, so shutdown() also runs when no window was made.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before registerClass, because SDL reads this variable when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!windows.registerClass("Tarnwicket")) GTEST_SKIP() << "no SDL video driver";
        window = windows.createWindow("Tarnwicket", 0, 0, 64, 48, false);
        ASSERT_NE(window, nullptr);
        drain();
    }
    void TearDown() override { windows.shutdown(); }

    // Polls until the queue is empty. The cap of 1000 turns a pollEvent that keeps returning true
    // into a failed count instead of a hang.
    std::vector<Event> drain() {
        std::vector<Event> out;
        Event e;
        while (out.size() < 1000 && windows.pollEvent(e)) out.push_back(e);
        return out;
    }
    static int count(const std::vector<Event>& events, EventKind kind) {
        int n = 0;
        for (const Event& e : events) n += e.kind == kind;
        return n;
    }
    // The event takes the same way through SDL's queue as a real one and carries the window's ID.
    // SDL copies it on push, so the local may go out of scope.
    void pushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(static_cast<SdlWindow*>(window)->sdlWindow());
        SDL_PushEvent(&e);
    }

    SdlWindowSystem windows;
    Window* window = nullptr;
};

} // namespace

TEST_F(SdlWindowTest, WindowHasTheRequestedClientSize) {
    EXPECT_EQ(window->clientWidth(), 64);
    EXPECT_EQ(window->clientHeight(), 48);
}

// The quit is posted first yet arrives last: it is held back until SDL's own queue is empty. It is
// also delivered once, so the poll after it finds nothing.
TEST_F(SdlWindowTest, PostedQuitIsTakenAfterWaitingEvents) {
    windows.postQuit(7);
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    auto events = drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventKind::Other);
    EXPECT_EQ(events[1].kind, EventKind::Quit);
    EXPECT_EQ(events[1].code, 7);
    Event e;
    EXPECT_FALSE(windows.pollEvent(e));
}

TEST_F(SdlWindowTest, FocusEventsFollowTheWindow) {
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    auto events = drain();
    EXPECT_EQ(count(events, EventKind::FocusLost), 1);
    EXPECT_FALSE(window->hasFocus());
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    events = drain();
    EXPECT_EQ(count(events, EventKind::FocusGained), 1);
    EXPECT_TRUE(window->hasFocus());
}

// Two separate requests to end, the window's close and SDL's quit, must add up to a single
// Destroyed event.
TEST_F(SdlWindowTest, ClosingAndQuitEndTheLoopOnce) {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    auto events = drain();
    EXPECT_EQ(count(events, EventKind::Destroyed), 1);
}

// Relies on the handler SDL installs when the fixture starts it; with the default action the
// signal would end the test process. raise() returns after the handler has run, so the drain can
// already pick up the quit.
TEST_F(SdlWindowTest, SigtermClosesTheWindow) {
    ASSERT_EQ(raise(SIGTERM), 0);  // SDL turns it into its quit event
    auto events = drain();
    EXPECT_EQ(count(events, EventKind::Destroyed), 1);
}

TEST(SdlWindowSystem, NoWindowBeforeTheClassIsRegistered) {
    SdlWindowSystem windows;
    EXPECT_EQ(windows.createWindow("x", 0, 0, 10, 10, false), nullptr);
    Event e;
    EXPECT_FALSE(windows.pollEvent(e));
}

// Without a display the box cannot open; the text must still reach standard error.
TEST(SdlWindowSystem, MessageBoxTextGoesToStandardError) {
    struct Case {
        const char* driver;  // null: SDL not started, no display at all
    } cases[] = {{"offscreen"}, {"dummy"}, {nullptr}};
    // Copied into strings, since the pointers from getenv may not survive unsetenv.
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver ? c.driver : "none");
        SdlWindowSystem windows;
        if (c.driver) {
            setenv("SDL_VIDEODRIVER", c.driver, 1);
            if (!windows.registerClass("Tarnwicket")) continue;
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        testing::internal::CaptureStderr();
        windows.messageBox("CreateDevice() - FAILED");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("CreateDevice() - FAILED\n"), std::string::npos) << err;
        windows.shutdown();
    }
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    // The last case removed the variable, so the offscreen driver is put back for tests that don't
    // set it themselves.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

TEST(RealBackend, InstallsSdlGlAndPosixClock) {
    Backend saved = backend();
    installRealBackend();
    EXPECT_NE(dynamic_cast<SdlWindowSystem*>(backend().windows), nullptr);
    EXPECT_NE(dynamic_cast<GlGraphics*>(backend().graphics), nullptr);
    EXPECT_NE(dynamic_cast<PosixClock*>(backend().clock), nullptr);
    // The backend is global to the process. The checks above are EXPECT, not ASSERT, so a failure
    // still reaches this restore.
    backend() = saved;
}

TEST(PosixClock, SleepAdvancesTheCounterAtLeastThatLong) {
    PosixClock clock;
    ASSERT_EQ(clock.frequency(), 1000000000ull);
    uint64_t before = clock.counter();
    uint32_t ticks = clock.tickCount();
    clock.sleepMs(3);
    EXPECT_GE(clock.counter() - before, 3000000ull);
    // Unsigned subtraction stays right when the tick count wraps: 1 - 0xFFFFFFFF gives 2. The
    // bound leaves one tick of slack below the 3 ms slept.
    EXPECT_GE(uint32_t(clock.tickCount() - ticks), 2u);
}
