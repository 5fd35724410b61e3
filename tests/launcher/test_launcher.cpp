// The launcher's window driven through the headless widgets: settings, the
// data-directory and mode lists, the labels and what each button starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "launcher/launcher.h"
#include "platform/gfx/headless_display_modes.h"
#include "platform/widgets/headless_widgets.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using L = tarnlauncher;

namespace {

// An opener whose course the test decides.
struct ScriptedOpening final : plat::DocumentOpening {
    // Shared between the test and the opening, so a test can change the state or read the poll
    // count after the launcher has taken over the opening itself.
    struct Course {
        explicit Course(State s = State::Opened) : state(s) {}
        State state;
        std::string reason;
        int polls = 0;
    };
    explicit ScriptedOpening(std::shared_ptr<Course> c) : course(std::move(c)) {}
    State poll() override {
        ++course->polls;
        return course->state;
    }
    std::string reason() const override { return course->reason; }
    std::shared_ptr<Course> course;
};

// Records what would be started; nothing is ever run. Each opening follows
// the course of `next` at the time it was asked for.
struct RecordingStarter final : tarnlauncherstarter {
    bool startProgram(const std::string& path) override {
        programs.push_back(path);
        return true;
    }
    std::unique_ptr<plat::DocumentOpening> openDocument(const std::string& target) override {
        documents.push_back(target);
        // The opening gets its own hold on the current course. Replacing `next` later affects the
        // openings asked for after that, not this one.
        return std::make_unique<ScriptedOpening>(next);
    }
    std::vector<std::string> programs, documents;
    // A default course is already Opened, so documents open without trouble unless a test says
    // otherwise.
    std::shared_ptr<ScriptedOpening::Course> next = std::make_shared<ScriptedOpening::Course>();
};

// The launcher is declared after the widgets, modes, starter and links it is built from, so it is
// destroyed before them. Tests prepare the folder, the modes and the links, call start(), then act
// through `win` and look at what `starter` and `widgets` recorded.
class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("tarnlauncher");
        ASSERT_FALSE(folder.empty());
        // Holds one mode below the 800 width limit and sizes repeated at several refresh rates, so
        // that filtering and merging both have something to do.
        modes.list = {{640, 480, 60}, {800, 600, 60}, {800, 600, 75}, {1024, 768, 60},
                      {1024, 768, 75}, {1024, 768, 85}, {1152, 864, 60}, {1280, 1024, 60}};
    }
    void TearDown() override { fs::remove_all(folder); }

    void writeFile(const std::string& rel, const std::string& text) { writeFileBelow(folder, rel, text); }
    std::string readFile(const std::string& rel) { return readFileBelow(folder, rel); }
    bool exists(const std::string& rel) { return existsBelow(folder, rel); }
    void makeDir(const std::string& name) { fs::create_directories(folder + "/" + name); }

    // Files, modes and links must be in place before this call, because the window is filled from
    // them while it is created. It may be called again in one test: a new launcher replaces the
    // old one and `win` moves to the newest window. A failed ASSERT in here leaves this helper,
    // not the calling test.
    void start() {
        launcher = std::make_unique<tarnlauncher>(widgets, modes, starter, links, folder);
        ASSERT_TRUE(launcher->createLauncherWindow());
        win = widgets.last();
        ASSERT_NE(win, nullptr);
    }
    // The lookups below go through the current launcher and window, so they need a start() first.
    plat::ControlRef ref(L::Control c) { return launcher->control(c); }
    bool click(L::Control c) { return win->click(ref(c)); }
    bool checked(L::Control c) { return win->checked(ref(c)); }
    std::string caption(L::Control c) { return win->text(ref(c)); }
    std::vector<std::string> items(L::Control c) { return win->control(ref(c))->items; }
    int selection(L::Control c) { return win->selection(ref(c)); }
    // The same call as caption(): for a combo box the text is the selected entry.
    std::string chosen(L::Control c) { return win->text(ref(c)); }

    std::string folder;
    plat::HeadlessWidgetSystem widgets;
    plat::HeadlessDisplayModes modes;
    RecordingStarter starter;
    tarnlauncherlinks links{"https://directx.test/download", "https://site.test/"};
    std::unique_ptr<tarnlauncher> launcher;
    plat::HeadlessToolWindow* win = nullptr;
};

// What remains of modes.list once 640 by 480 is dropped for its width and the refresh rates are
// merged.
const std::vector<std::string> kFullscreen = {"800 by 600", "1024 by 768", "1152 by 864", "1280 by 1024"};
// Does not come from modes.list, which has no 1280 by 960.
const std::vector<std::string> kWindowed = {"640 by 480", "800 by 600", "1024 by 768", "1280 by 960"};

} // namespace

TEST_F(Launcher, WindowAndControls) {
    widgets.screenW = 1600;
    widgets.screenH = 1200;
    start();
    EXPECT_EQ(win->title, "KVO Launch");
    // Centred on the screen: half of 1600 less half the window's 500 gives 550, and half of 1200
    // less half of 470 gives 365.
    EXPECT_EQ(win->x, 800 - 250);
    EXPECT_EQ(win->y, 600 - 235);
    EXPECT_EQ(win->width, 500);
    EXPECT_EQ(win->height, 470);
    EXPECT_GE(win->foregrounded, 1);
    struct Expect {
        L::Control c;
        int id;
        plat::ControlKind kind;
        const char* caption;
        int x, y, w, h;
    };
    using K = plat::ControlKind;
    // Ids, kinds, created captions and places, in the order of creation.
    const Expect table[] = {
        {L::Notice, 13, K::StaticText, "You need to update DirectX!", 25, 250, 200, 30},
        {L::Panel, 14, K::StaticText, " ", 25, 75, 200, 205},
        {L::StartGame, 1, K::PushButton, "Start Game", 335, 360, 145, 30},
        {L::Exit, 2, K::PushButton, "Exit", 335, 400, 145, 30},
        {L::UpdateDirectX, 3, K::PushButton, "Update DirectX", 175, 360, 145, 30},
        {L::Multiplayer, 4, K::PushButton, "Multiplayer BETA", 175, 400, 145, 30},
        {L::VisitWebsite, 6, K::PushButton, "Visit Website", 15, 400, 145, 30},
        {L::GameGroup, 10, K::GroupBox, "Game / Language", 25, 70, 200, 70},
        {L::OptionsGroup, 7, K::GroupBox, "Options", 25, 130, 200, 80},
        {L::SystemHog, 8, K::CheckBox, "System Hog", 35, 155, 100, 20},
        {L::Details, 9, K::CheckBox, "Details", 35, 175, 100, 20},
        {L::DisplayGroup, 10, K::GroupBox, "Display", 25, 200, 200, 80},
        {L::RunInWindow, 11, K::CheckBox, "Run in a Window", 35, 220, 180, 20},
        {L::ReadMe, 40, K::PushButton, "ReadMe", 140, 175, 80, 30},
        {L::GameBox, 41, K::ComboBox, "Game List", 35, 95, 180, 80},
        {L::ModeBox, 12, K::ComboBox, "Resolition List", 35, 250, 180, 140},
    };
    ASSERT_EQ(win->controlCount(), L::ControlCount);
    for (const Expect& e : table) {
        SCOPED_TRACE(e.caption);
        // The reference must equal the enum value, so a control inserted or moved in the creation
        // order has to move in the enum as well.
        ASSERT_EQ(ref(e.c), static_cast<int>(e.c));  // created in this order
        const plat::ControlSpec& s = win->control(ref(e.c))->spec;
        // Ids do not identify a control: the game group and the display group both have 10. That
        // is why the tests address controls by reference.
        EXPECT_EQ(s.id, e.id);
        EXPECT_EQ(s.kind, e.kind);
        EXPECT_EQ(s.caption, e.caption);
        EXPECT_EQ(s.x, e.x);
        EXPECT_EQ(s.y, e.y);
        EXPECT_EQ(s.w, e.w);
        EXPECT_EQ(s.h, e.h);
    }
    // Start Game is created disabled and is enabled later if the graphics system can be used, as
    // the next test sees.
    EXPECT_TRUE(win->control(ref(L::StartGame))->spec.flags & plat::ControlDisabled);
    EXPECT_GE(win->control(ref(L::Notice))->raised, 1);  // above the mode box
}

TEST_F(Launcher, WithoutConfigTheBuiltInStatesStand) {
    makeDir("GAME_KVO_ENGLISH");
    start();
    EXPECT_FALSE(launcher->state().restored);
    EXPECT_TRUE(launcher->state().usable);
    EXPECT_FALSE(checked(L::RunInWindow));
    // System Hog is the reverse of VSYNC: ticked stands for VSYNC 0. Details is not reversed.
    EXPECT_TRUE(checked(L::SystemHog));
    EXPECT_TRUE(checked(L::Details));
    EXPECT_TRUE(win->enabled(ref(L::StartGame)));
    EXPECT_FALSE(win->visible(ref(L::Notice)));
    // Full-screen list: widths of 800 or more, each size once (1024 x 768 comes
    // at three refresh rates); the last mode within 1024 x 768 preselected.
    EXPECT_EQ(items(L::ModeBox), kFullscreen);
    EXPECT_EQ(chosen(L::ModeBox), "1024 by 768");
    EXPECT_EQ(chosen(L::GameBox), "GAME_KVO_ENGLISH");
    EXPECT_FALSE(exists("config.txt"));  // nothing written before a button applies
}

TEST_F(Launcher, ConfiguredFullscreenModeIsPreselectedWhenOffered) {
    writeFile("config.txt", "WIDTH 1280\nHEIGHT 1024\nWINDOWED 0\nVSYNC 1\nDETAILS 0\nDIRECTORY GAME_KVO_ENGLISH\n");
    start();
    EXPECT_TRUE(launcher->state().restored);
    EXPECT_EQ(chosen(L::ModeBox), "1280 by 1024");
    EXPECT_FALSE(checked(L::SystemHog));  // VSYNC 1
    EXPECT_FALSE(checked(L::Details));
    EXPECT_FALSE(checked(L::RunInWindow));
}

TEST_F(Launcher, ConfiguredModeNotOfferedPreselectsTheFirst) {
    writeFile("config.txt", "WIDTH 1600 HEIGHT 1200 WINDOWED 0");
    start();
    // A configured size that is missing from the list gives the first entry, not the 1024 by 768
    // that is preselected when there is no configuration.
    EXPECT_EQ(selection(L::ModeBox), 0);
    EXPECT_EQ(chosen(L::ModeBox), "800 by 600");
}

// Height 500 belongs to no entry of the windowed list, so a match shows that the width alone
// decides. Widths outside the list, such as 1152 or -3, fall back to 800 by 600 and not to the
// first entry.
TEST_F(Launcher, WindowedListPreselectsByConfiguredWidth) {
    const struct {
        int width;
        const char* expected;
    } cases[] = {{640, "640 by 480"}, {800, "800 by 600"}, {1024, "1024 by 768"},
                 {1280, "1280 by 960"}, {1152, "800 by 600"}, {-3, "800 by 600"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        writeFile("config.txt", "WINDOWED 1 WIDTH " + std::to_string(c.width) + " HEIGHT 500");
        start();
        EXPECT_TRUE(checked(L::RunInWindow));
        EXPECT_EQ(items(L::ModeBox), kWindowed);
        EXPECT_EQ(chosen(L::ModeBox), c.expected);
    }
}

// The configured size counts when the window is first filled. Each toggle refills the list with
// its own default: 1280 by 1024 gives way to 800 by 600 in the windowed list, and going back gives
// 1024 by 768.
TEST_F(Launcher, TogglingRunInAWindowNeverRestores) {
    writeFile("config.txt", "WIDTH 1280 HEIGHT 1024 WINDOWED 0");
    start();
    EXPECT_EQ(chosen(L::ModeBox), "1280 by 1024");
    ASSERT_TRUE(click(L::RunInWindow));
    EXPECT_TRUE(checked(L::RunInWindow));
    EXPECT_EQ(items(L::ModeBox), kWindowed);
    EXPECT_EQ(chosen(L::ModeBox), "800 by 600");
    ASSERT_TRUE(click(L::RunInWindow));
    EXPECT_FALSE(checked(L::RunInWindow));
    EXPECT_EQ(items(L::ModeBox), kFullscreen);
    EXPECT_EQ(chosen(L::ModeBox), "1024 by 768");  // the default choice, not the configured one
    ASSERT_TRUE(click(L::RunInWindow));
    ASSERT_TRUE(click(L::RunInWindow));
    EXPECT_EQ(chosen(L::ModeBox), "1024 by 768");
}

// WINDOWED 2 runs the game full screen (only 1 counts), so the list is the
// full-screen one, matching the unchecked box.
TEST_F(Launcher, WindowedOtherThanOneShowsTheFullscreenList) {
    writeFile("config.txt", "WINDOWED 2 WIDTH 1024 HEIGHT 768");
    start();
    EXPECT_FALSE(checked(L::RunInWindow));
    EXPECT_EQ(items(L::ModeBox), kFullscreen);
    EXPECT_EQ(chosen(L::ModeBox), "1024 by 768");
    ASSERT_TRUE(win->click(ref(L::Exit)));
    // What is written comes from the check box, so the 2 that was read turns into 0.
    EXPECT_NE(readFile("config.txt").find("WINDOWED 0\n"), std::string::npos);
}

TEST_F(Launcher, ChecksWriteTheirValues) {
    makeDir("GAME_KVO_ENGLISH");
    const struct {
        bool clickHog, clickDetails;
        const char* vsync;
        const char* details;
    } cases[] = {{false, false, "VSYNC 0\n", "DETAILS 1\n"},
                 {true, false, "VSYNC 1\n", "DETAILS 1\n"},
                 {false, true, "VSYNC 0\n", "DETAILS 0\n"},
                 {true, true, "VSYNC 1\n", "DETAILS 0\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vsync) + c.details);
        // The Exit of the round before wrote its settings here. Without removing them the next
        // round would start from those and not from the built-in states, and a click would flip
        // the wrong way.
        fs::remove(folder + "/config.txt");
        start();
        if (c.clickHog) {
            ASSERT_TRUE(click(L::SystemHog));
        }
        if (c.clickDetails) {
            ASSERT_TRUE(click(L::Details));
        }
        ASSERT_TRUE(click(L::Exit));
        std::string cfg = readFile("config.txt");
        EXPECT_NE(cfg.find(c.vsync), std::string::npos) << cfg;
        EXPECT_NE(cfg.find(c.details), std::string::npos) << cfg;
    }
}

// The order of the steps matters. Toggling the window box refills the mode list, which discards
// the choice of 1280 by 1024, and index 2 then counts in the windowed list. The game box is not
// refilled, so GAME_A survives the toggle and is written.
TEST_F(Launcher, ExitWritesTheChosenSettingsAndEnds) {
    makeDir("GAME_A");
    makeDir("GAME_KVO_ENGLISH");
    start();
    ASSERT_TRUE(win->choose(ref(L::ModeBox), 3));  // 1280 by 1024
    ASSERT_TRUE(win->choose(ref(L::GameBox), 0));  // GAME_A
    ASSERT_TRUE(click(L::RunInWindow));            // the windowed list, 800 by 600
    ASSERT_TRUE(win->choose(ref(L::ModeBox), 2));  // 1024 by 768
    ASSERT_TRUE(click(L::Exit));
    EXPECT_EQ(readFile("config.txt"),
              "WIDTH 1024\nHEIGHT 768\nWINDOWED 1\nVSYNC 0\nDETAILS 1\nDIRECTORY GAME_A\n");
    EXPECT_TRUE(win->destroyed());
    EXPECT_TRUE(widgets.quitPosted);
    EXPECT_EQ(widgets.quitCode, 0);
    EXPECT_TRUE(starter.programs.empty());
    EXPECT_TRUE(starter.documents.empty());
}

TEST_F(Launcher, StartGameAppliesStartsTheGameAndEnds) {
    makeDir("GAME_KVO_ENGLISH");
    start();
    ASSERT_TRUE(click(L::StartGame));
    // The preselected entries count as chosen: without a click in either box the default mode and
    // the one directory are written.
    EXPECT_EQ(readFile("config.txt"),
              "WIDTH 1024\nHEIGHT 768\nWINDOWED 0\nVSYNC 0\nDETAILS 1\nDIRECTORY GAME_KVO_ENGLISH\n");
    // The program is named by its full path in the launcher's own folder, so the working directory
    // plays no part.
    EXPECT_EQ(starter.programs, std::vector<std::string>{folder + "/Tarnwicket"});
    EXPECT_TRUE(win->destroyed());
    EXPECT_TRUE(widgets.quitPosted);
}

TEST_F(Launcher, MultiplayerAppliesStartsTheLobbyAndStaysOpen) {
    makeDir("GAME_KVO_ENGLISH");
    start();
    ASSERT_TRUE(click(L::Multiplayer));
    EXPECT_EQ(starter.programs, std::vector<std::string>{folder + "/Quillomber"});
    EXPECT_TRUE(exists("config.txt"));
    // Unlike Start Game and Exit, this button saves the settings but neither destroys the window
    // nor posts the quit.
    EXPECT_FALSE(win->destroyed());
    EXPECT_FALSE(widgets.quitPosted);
    // Still working: a second start and then Exit.
    ASSERT_TRUE(click(L::Multiplayer));
    EXPECT_EQ(starter.programs.size(), 2u);
    ASSERT_TRUE(click(L::Exit));
    EXPECT_TRUE(widgets.quitPosted);
}

TEST_F(Launcher, WebButtonsOpenTheConfiguredPages) {
    start();
    ASSERT_TRUE(click(L::UpdateDirectX));
    ASSERT_TRUE(click(L::VisitWebsite));
    EXPECT_EQ(starter.documents, (std::vector<std::string>{"https://directx.test/download", "https://site.test/"}));
    EXPECT_TRUE(starter.programs.empty());
    // Opening a page does not apply the settings; the buttons that do are Start Game, Multiplayer
    // and Exit.
    EXPECT_FALSE(exists("config.txt"));
    EXPECT_FALSE(widgets.quitPosted);
}

TEST_F(Launcher, EmptyPageSettingsOpenNothing) {
    // Has to come before start(), where the launcher is given its links. The clicks below still
    // succeed, as the buttons stay enabled.
    links = {"", ""};
    start();
    ASSERT_TRUE(click(L::UpdateDirectX));
    ASSERT_TRUE(click(L::VisitWebsite));
    EXPECT_TRUE(starter.documents.empty());
}

TEST_F(Launcher, ReadMeOpensTheChosenDirectorysReadme) {
    makeDir("GAME_A");
    makeDir("GAME_B");
    start();
    ASSERT_TRUE(win->choose(ref(L::GameBox), 1));
    ASSERT_TRUE(click(L::ReadMe));
    // The path follows the box's current entry, although that choice has not been applied or
    // written yet.
    EXPECT_EQ(starter.documents, std::vector<std::string>{folder + "/GAME_B/readme.txt"});
    EXPECT_FALSE(exists("config.txt"));
}

TEST_F(Launcher, AnOpenerThatCannotStartIsToldAtOnce) {
    // The course has failed before the click, so the launcher learns of it while handling the
    // click: the box is there at once and no timer is started.
    starter.next->state = plat::DocumentOpening::State::Failed;
    starter.next->reason = "the desktop's opener xdg-open is not installed (Debian package xdg-utils)";
    makeDir("GAME_KVO_ENGLISH");
    start();
    ASSERT_TRUE(click(L::ReadMe));
    ASSERT_EQ(widgets.boxes.size(), 1u);
    // The message is put together from the target and the opener's reason. The launcher adds the
    // closing full stop, so a reason must come without one.
    EXPECT_EQ(widgets.boxes[0].text, "Could not open " + folder +
                                         "/GAME_KVO_ENGLISH/readme.txt: the desktop's opener xdg-open is not "
                                         "installed (Debian package xdg-utils).");
    EXPECT_EQ(widgets.boxes[0].caption, "KVO Launch");
    EXPECT_EQ(widgets.boxes[0].icon, plat::MessageIcon::Warning);
    EXPECT_TRUE(win->timers.empty());
    EXPECT_EQ(launcher->openingsRunning(), 0);
    EXPECT_FALSE(widgets.quitPosted);
}

TEST_F(Launcher, RunningOpenersAreWatchedAndTheirFailureIsTold) {
    using State = plat::DocumentOpening::State;
    start();
    // Two pages open at once; both openers keep running while their viewers do.
    auto site = starter.next = std::make_shared<ScriptedOpening::Course>(State::Running);
    ASSERT_TRUE(click(L::VisitWebsite));
    auto dx = starter.next = std::make_shared<ScriptedOpening::Course>(State::Running);
    ASSERT_TRUE(click(L::UpdateDirectX));
    EXPECT_TRUE(widgets.boxes.empty());
    // Both openings are watched by the same timer, which runs as long as at least one of them is
    // undecided.
    ASSERT_EQ(win->timers.count(L::kOpenerTimer), 1u);
    EXPECT_EQ(win->timers[L::kOpenerTimer], L::kOpenerCheckMs);
    EXPECT_EQ(launcher->openingsRunning(), 2);
    // With both still running a tick reports nothing and drops nothing.
    ASSERT_TRUE(win->tick(L::kOpenerTimer));
    EXPECT_TRUE(widgets.boxes.empty());

    // The site's viewer closes normally; the other opener finds no program.
    site->state = State::Opened;
    dx->state = State::Failed;
    dx->reason = "no program that can show it is installed";
    // One tick settles both: the opened page goes silently, the failed one gets its message. With
    // none left the timer is removed as well.
    ASSERT_TRUE(win->tick(L::kOpenerTimer));
    ASSERT_EQ(widgets.boxes.size(), 1u);
    EXPECT_EQ(widgets.boxes[0].text,
              "Could not open https://directx.test/download: no program that can show it is installed.");
    EXPECT_EQ(launcher->openingsRunning(), 0);
    EXPECT_TRUE(win->timers.empty());
    // Ended openings are not asked again.
    const int polls = site->polls + dx->polls;
    // The timer is gone, so the tick finds nothing to fire and neither course is polled again.
    EXPECT_FALSE(win->tick(L::kOpenerTimer));
    EXPECT_EQ(site->polls + dx->polls, polls);
}

TEST_F(Launcher, OpenersThatSucceedSayNothing) {
    makeDir("GAME_KVO_ENGLISH");
    start();
    ASSERT_TRUE(click(L::ReadMe));
    ASSERT_TRUE(click(L::VisitWebsite));
    EXPECT_EQ(starter.documents.size(), 2u);
    EXPECT_TRUE(widgets.boxes.empty());
    // The openings are settled at the first look, so there is nothing left to watch.
    EXPECT_TRUE(win->timers.empty());
}

// The ticked window box is a pending change. Closing the window drops it, since only the applying
// buttons write "config.txt".
TEST_F(Launcher, CloseBoxEndsWithoutWriting) {
    makeDir("GAME_KVO_ENGLISH");
    start();
    ASSERT_TRUE(click(L::RunInWindow));
    win->close();
    EXPECT_TRUE(widgets.quitPosted);
    EXPECT_EQ(widgets.quitCode, 0);
    EXPECT_FALSE(exists("config.txt"));
    EXPECT_TRUE(starter.programs.empty());
}

// Does not use start(): winMain() has to create the window itself and then run the loop until the
// quit.
TEST_F(Launcher, WinMainRunsUntilTheWindowIsGone) {
    makeDir("GAME_KVO_ENGLISH");
    launcher = std::make_unique<tarnlauncher>(widgets, modes, starter, links, folder);
    // Queued actions run inside winMain()'s loop. The window and the control references are looked
    // up in the lambda because neither exists yet when it is queued.
    widgets.queue([&] { widgets.last()->click(launcher->control(L::Details)); });
    widgets.queue([&] { widgets.last()->click(launcher->control(L::Exit)); });
    EXPECT_EQ(launcher->winMain(), 0);
    EXPECT_FALSE(widgets.stalled);
    EXPECT_TRUE(widgets.last()->destroyed());
    EXPECT_NE(readFile("config.txt").find("DETAILS 0\n"), std::string::npos);
}

TEST_F(Launcher, WinMainFailsWithoutAWindow) {
    widgets.failCreate = true;
    tarnlauncher l(widgets, modes, starter, links, folder);
    // The exit code tells the two ends apart: 1 when no window could be made, 0 after a normal
    // quit.
    EXPECT_EQ(l.winMain(), 1);
}

TEST_F(Launcher, WithoutTheGraphicsSystemOnlyExitAndLobbyWork) {
    modes.usable = false;
    writeFile("config.txt", "WIDTH 1280 HEIGHT 1024 WINDOWED 1 DIRECTORY GAME_KVO_ENGLISH");
    makeDir("GAME_KVO_ENGLISH");
    start();
    EXPECT_FALSE(launcher->state().usable);
    EXPECT_FALSE(win->enabled(ref(L::StartGame)));
    // A disabled button refuses the click, so this returns false and starts nothing.
    EXPECT_FALSE(click(L::StartGame));
    EXPECT_TRUE(win->visible(ref(L::Notice)));
    EXPECT_EQ(items(L::ModeBox), std::vector<std::string>{"DirectX Out of Date"});
    EXPECT_EQ(selection(L::ModeBox), 0);
    ASSERT_TRUE(click(L::RunInWindow));  // toggles the box, the list stays
    EXPECT_FALSE(checked(L::RunInWindow));
    EXPECT_EQ(items(L::ModeBox), std::vector<std::string>{"DirectX Out of Date"});
    ASSERT_TRUE(click(L::Multiplayer));
    // The configured 1280 by 1024 is not carried over: without usable modes 800 by 600 is written.
    // WINDOWED is 0 because the click above unticked the box, while the directory still comes from
    // the game box.
    EXPECT_EQ(readFile("config.txt"),
              "WIDTH 800\nHEIGHT 600\nWINDOWED 0\nVSYNC 0\nDETAILS 1\nDIRECTORY GAME_KVO_ENGLISH\n");
    EXPECT_EQ(starter.programs, std::vector<std::string>{folder + "/Quillomber"});
}

// Sizes come from the mode table by the mode box's index; a full-screen list
// without a single mode of width 800 or more has no selection, and the
// configured size stays.
TEST_F(Launcher, NoSelectableModeKeepsTheConfiguredSize) {
    // Both widths are below 800, so the full-screen list stays empty even though the system
    // reports modes.
    modes.list = {{640, 480, 60}, {720, 400, 70}};
    writeFile("config.txt", "WIDTH 1280 HEIGHT 720 WINDOWED 0");
    start();
    EXPECT_TRUE(items(L::ModeBox).empty());
    EXPECT_EQ(selection(L::ModeBox), -1);
    ASSERT_TRUE(click(L::Exit));
    std::string cfg = readFile("config.txt");
    // The first 23 characters are two lines of 11 and the "W" of the next, which shows that the
    // height ends after 720.
    EXPECT_EQ(cfg.substr(0, 23), "WIDTH 1280\nHEIGHT 720\nW");
}

// Offers widths 800 to 1499, more than the table holds. The last one kept is 1311 = 800 + 511, so
// 512 modes are stored and the rest dropped. The repeated 800 by 600 at the end must not get in
// either.
TEST_F(Launcher, ModeTableNeverOverflows) {
    modes.list.clear();
    for (int i = 0; i < 700; ++i) modes.list.push_back({800 + i, 600, 60});
    modes.list.push_back({800, 600, 75});  // a duplicate after the table filled
    start();
    EXPECT_EQ(launcher->state().modeCount, kLauncherMaxModes);
    ASSERT_EQ(items(L::ModeBox).size(), size_t(kLauncherMaxModes));
    EXPECT_EQ(items(L::ModeBox).back(), "1311 by 600");
    EXPECT_EQ(chosen(L::ModeBox), "1024 by 600");  // the last within 1024 x 768
    // The last valid index: its size must come from the matching row of the mode table, or the
    // written width would not be 1311.
    ASSERT_TRUE(win->choose(ref(L::ModeBox), kLauncherMaxModes - 1));
    ASSERT_TRUE(click(L::Exit));
    EXPECT_EQ(readFile("config.txt").substr(0, 11), "WIDTH 1311\n");
}

// The question is asked of the modes already listed, and both numbers must match: 1024 by 600 is
// new although the width 1024 is in the list.
TEST_F(Launcher, IsNewModeIgnoresRefreshRates) {
    start();
    EXPECT_FALSE(launcher->isNewMode(1024, 768));
    EXPECT_FALSE(launcher->isNewMode(800, 600));
    EXPECT_TRUE(launcher->isNewMode(640, 480));  // skipped for its width, so never listed
    EXPECT_TRUE(launcher->isNewMode(1024, 600));
}

TEST_F(Launcher, GameListNamesGameEntriesAndPreselectsTheConfiguredOne) {
    makeDir("GAME_A");
    makeDir("GAME_KVO_ENGLISH");
    makeDir("GAME_Z");
    makeDir("game_lower");
    makeDir("OTHER");
    writeFile("GAME_notes.txt", "not a directory, still listed");
    writeFile("config.txt", "DIRECTORY GAME_Z");
    start();
    // The "GAME_" prefix is matched with its case and files count like folders. Capitals sort
    // before small letters, so GAME_Z stands ahead of GAME_notes.txt.
    EXPECT_EQ(items(L::GameBox),
              (std::vector<std::string>{"GAME_A", "GAME_KVO_ENGLISH", "GAME_Z", "GAME_notes.txt"}));
    EXPECT_EQ(chosen(L::GameBox), "GAME_Z");
}

// An exact name wins first. Otherwise the configured text is taken as a prefix in any case, and
// the search begins at the second entry: for "GAME_X" it meets GAME_X2 before it comes round to
// GAME_X1. With no match the first entry stays selected.
TEST_F(Launcher, GameListPreselection) {
    const struct {
        const char* name;
        std::vector<const char*> dirs;
        const char* configured;
        const char* expected;
    } cases[] = {
        {"prefix, any case", {"GAME_A", "GAME_KVO_ENGLISH"}, "game_kvo", "GAME_KVO_ENGLISH"},
        {"no match keeps the first", {"GAME_A", "GAME_B"}, "GAME_C", "GAME_A"},
        {"search runs from the second entry round to the first", {"GAME_X1", "GAME_X2"}, "GAME_X", "GAME_X2"},
        {"a single entry that matches", {"GAME_ONLY"}, "GAME_O", "GAME_ONLY"},
        {"the configured name itself beats a longer one", {"GAME_KVO", "GAME_KVO_OLD"}, "GAME_KVO", "GAME_KVO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the folder, since directories left from the case before would join this case's
        // list.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* d : c.dirs) makeDir(d);
        writeFile("config.txt", std::string("DIRECTORY ") + c.configured);
        start();
        EXPECT_EQ(chosen(L::GameBox), c.expected);
    }
}

// The game can only be given a directory that "config.txt" can hold: one word
// of at most 79 characters.
TEST_F(Launcher, GameListLeavesOutNamesTheGameCannotUse) {
    makeDir("GAME_with blank");
    makeDir("GAME_" + std::string(75, 'L'));
    makeDir("GAME_" + std::string(74, 'K'));
    start();
    EXPECT_EQ(items(L::GameBox), std::vector<std::string>{"GAME_" + std::string(74, 'K')});
}

// With an empty game box there is no directory to take from it, so Exit writes the configured name
// back instead of losing it. The ReadMe click is accepted but has no path to open.
TEST_F(Launcher, NoDataDirectoryKeepsTheConfiguredOneAndOpensNothing) {
    writeFile("config.txt", "DIRECTORY GAME_Elsewhere");
    writeFile("local_launch.txt", "!EXIT Wrong");  // "" + "/local_launch.txt" must not be read
    start();
    EXPECT_TRUE(items(L::GameBox).empty());
    EXPECT_EQ(selection(L::GameBox), -1);
    EXPECT_EQ(caption(L::Exit), "Exit");
    ASSERT_TRUE(click(L::ReadMe));
    EXPECT_TRUE(starter.documents.empty());
    ASSERT_TRUE(click(L::Exit));
    EXPECT_NE(readFile("config.txt").find("DIRECTORY GAME_Elsewhere\n"), std::string::npos);
}

TEST_F(Launcher, LabelsComeFromTheChosenDirectory) {
    writeFile("GAME_A/local_launch.txt",
              "!START Play_now !EXIT Leave\n!DX DX_! !MULTI Lobby !WEB Web !READ Read_me\n"
              "!GAME Language !OPTIONS Settings !DISPLAY Screen\n!HOG Hog !DETAILS Extras !WINDOW Windowed\n");
    writeFile("GAME_B/local_launch.txt", "!START Los\n");
    makeDir("GAME_C");  // no label file
    writeFile("config.txt", "DIRECTORY GAME_A");
    start();
    const std::pair<L::Control, const char*> expected[] = {
        {L::StartGame, "Play now"}, {L::Exit, "Leave"},      {L::UpdateDirectX, "DX !"},
        {L::Multiplayer, "Lobby"},  {L::VisitWebsite, "Web"}, {L::ReadMe, "Read me"},
        {L::GameGroup, "Language"}, {L::OptionsGroup, "Settings"}, {L::DisplayGroup, "Screen"},
        {L::SystemHog, "Hog"},      {L::Details, "Extras"},   {L::RunInWindow, "Windowed"},
    };
    // Underscores in the file stand for blanks, because a value is a single word: "DX_!" is shown
    // as "DX !".
    for (const auto& [c, text] : expected) EXPECT_EQ(caption(c), text);
    // No key stands for the notice, so it keeps its created text whatever the label file says.
    EXPECT_EQ(caption(L::Notice), "You need to update DirectX!");

    // Choosing another directory reloads at once; keys it lacks keep their captions.
    ASSERT_TRUE(win->choose(ref(L::GameBox), 1));
    EXPECT_EQ(caption(L::StartGame), "Los");
    EXPECT_EQ(caption(L::Exit), "Leave");
    // GAME_C has no label file, so the captions stay as GAME_B left them and do not return to the
    // built-in ones.
    ASSERT_TRUE(win->choose(ref(L::GameBox), 2));
    EXPECT_EQ(caption(L::StartGame), "Los");
    // The written directory changes only when a button applies the settings.
    EXPECT_FALSE(exists("config.txt") && readFile("config.txt").find("GAME_C") != std::string::npos);
    // The box and the stored directory differ on purpose until a button applies the settings: here
    // the box shows GAME_C while the state still holds GAME_A.
    EXPECT_EQ(std::string(launcher->state().directory), "GAME_A");
    ASSERT_TRUE(click(L::Multiplayer));
    EXPECT_EQ(std::string(launcher->state().directory), "GAME_C");
}

// The file is read word by word, and a known key takes the next word whatever it is. In "!START
// !EXIT Quit" the start button is therefore labelled "!EXIT", "Quit" is left as an unknown word,
// and the exit button keeps its caption. The junk text passes its length of 16 because it begins
// with a zero byte.
TEST_F(Launcher, MalformedLabelFiles) {
    const struct {
        const char* name;
        std::string text;
        const char* start;
        const char* exit;
    } cases[] = {
        {"key as the last word", "!EXIT Quit !START", "Start Game", "Quit"},
        {"unknown words skipped one at a time", "junk !NOPE !EXIT Quit", "Start Game", "Quit"},
        {"a key's value is the next word, even a key", "!START !EXIT Quit", "!EXIT", "Exit"},
        {"keys are case-sensitive", "!start Go !Exit Quit", "Start Game", "Exit"},
        {"binary junk", std::string("\0\xff\x80 !START \xc3\xa9t\xc3\xa9", 16), "\xc3\xa9t\xc3\xa9", "Exit"},
        {"a very long value", "!START " + std::string(100000, 'x'), nullptr, "Exit"},
        {"empty", "", "Start Game", "Exit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        writeFile("GAME_A/local_launch.txt", c.text);
        start();
        // A null start caption marks the case whose label is too long to spell out; its length is
        // compared instead, to show that nothing was cut off.
        if (c.start) {
            EXPECT_EQ(caption(L::StartGame), c.start);
        } else {
            EXPECT_EQ(caption(L::StartGame).size(), 100000u);
        }
        EXPECT_EQ(caption(L::Exit), c.exit);
    }
}

// The path exists but yields no words, which must count the same as a missing file.
TEST_F(Launcher, LabelFileThatIsAFolderChangesNothing) {
    makeDir("GAME_A/local_launch.txt");
    start();
    EXPECT_EQ(caption(L::StartGame), "Start Game");
}

// One click must make exactly one change. Were the box to flip by itself as well as being set by
// the launcher, the two would cancel out and the state would seem stuck.
TEST_F(Launcher, CheckBoxesChangeOnlyWhenTheProgramSetsThem) {
    start();
    ASSERT_TRUE(checked(L::SystemHog));
    ASSERT_TRUE(click(L::SystemHog));
    EXPECT_FALSE(checked(L::SystemHog));
    ASSERT_TRUE(click(L::SystemHog));
    EXPECT_TRUE(checked(L::SystemHog));
    // Other selection changes than the game box's are ignored.
    ASSERT_TRUE(win->choose(ref(L::ModeBox), 0));
    EXPECT_EQ(chosen(L::ModeBox), "800 by 600");
}

// The bundled data directory brings the launcher's label file and readme,
// and the game folder its pictures.
TEST(LauncherData, BundledFilesWork) {
    const std::string data = sourceDir() + "/data";
    for (const char* f : {"/GAME_KVO_ENGLISH/local_launch.txt", "/GAME_KVO_ENGLISH/readme.txt", "/varnoth_back.png",
                          "/varnoth_icon.png"})
        EXPECT_TRUE(fs::is_regular_file(data + f)) << f;

    plat::HeadlessWidgetSystem widgets;
    plat::HeadlessDisplayModes modes;
    RecordingStarter starter;
    // Runs on the bundled folder itself, not on a copy. No button is clicked here, so no
    // "config.txt" is written into it.
    tarnlauncher l(widgets, modes, starter, {"", ""}, data);
    ASSERT_TRUE(l.createLauncherWindow());
    plat::HeadlessToolWindow* w = widgets.last();
    EXPECT_EQ(w->background, data + "/varnoth_back.png");
    EXPECT_EQ(w->icon, data + "/varnoth_icon.png");
    EXPECT_EQ(w->text(l.control(L::GameBox)), "GAME_KVO_ENGLISH");
    // Every key of the bundled file captions its control.
    std::ifstream in(data + "/GAME_KVO_ENGLISH/local_launch.txt");
    std::string key, value;
    int keys = 0;
    while (in >> key >> value) {
        ++keys;
        // Keys and values are read in pairs. A value holding a blank would shift the pairs, and a
        // word without "!" in the key's place shows that.
        ASSERT_EQ(key[0], '!');
        // The launcher shows underscores as blanks, so the value needs the same change before it
        // is compared with a caption.
        for (char& ch : value)
            if (ch == '_') ch = ' ';
        bool found = false;
        // Looks for the text on any control, so this shows that the value is in use, not that it
        // sits on the right control.
        for (int i = 0; i < L::ControlCount; ++i) found = found || w->text(l.control(L::Control(i))) == value;
        EXPECT_TRUE(found) << key << " " << value;
    }
    // One for each control that a label file can caption, the same twelve keys as in the GAME_A
    // file of the label test.
    EXPECT_EQ(keys, 12);
    EXPECT_EQ(w->text(l.control(L::GameGroup)), "Game / Language");
}
