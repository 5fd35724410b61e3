#pragma once
// The launcher: one window that edits "config.txt", lists the data directories
// and display modes, and starts the game, the lobby or a readme.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/process/process.h"
#include "platform/widgets/widgets.h"

namespace plat { class DisplayModes; }

// Starts programs and opens documents for the launcher; tests put a recorder here.
class tarnlauncherstarter {
public:
    virtual ~tarnlauncherstarter() = default;
    // Starts a program file with no arguments in the launcher's working folder.
    virtual bool startProgram(const std::string& path) = 0;
    // Starts opening a document or web page with the desktop's opener; never null.
    virtual std::unique_ptr<plat::DocumentOpening> openDocument(const std::string& target) = 0;
};

// Through plat::spawnProgram and plat::openDocument; nobody waits for the
// programs, and the opener is watched without waiting.
class tarnshellstarter final : public tarnlauncherstarter {
public:
    bool startProgram(const std::string& path) override;
    std::unique_ptr<plat::DocumentOpening> openDocument(const std::string& target) override;
};

// The web pages of "Update DirectX" and "Visit Website"; an empty one opens nothing.
struct tarnlauncherlinks {
    std::string directXPage;
    std::string webSite;
};

// The pages the build was configured with.
tarnlauncherlinks defaultLauncherLinks();

constexpr int kLauncherMaxModes = 512;

struct tarnlauncherstate {
    int width = 800;
    int height = 600;
    int windowed = 0;
    int vsync = 0;
    int details = 1;
    char directory[80] = " ";
    bool restored = false;  // "config.txt" was read at start
    bool usable = false;    // the game's graphics system is present
    int modeWidths[kLauncherMaxModes] = {};
    int modeHeights[kLauncherMaxModes] = {};
    int modeCount = 0;      // full-screen modes in the table
    int listedModes = 0;    // entries of the mode box that the table covers
};

class tarnlauncher final : public plat::WidgetProc {
public:
    // The controls, in the order they are created.
    enum Control {
        Notice, Panel, StartGame, Exit, UpdateDirectX, Multiplayer, VisitWebsite, GameGroup, OptionsGroup,
        SystemHog, Details, DisplayGroup, RunInWindow, ReadMe, GameBox, ModeBox, ControlCount,
    };

    // folder: where "config.txt", the data directories and the programs are;
    // "" is the working folder.
    tarnlauncher(plat::WidgetSystem& widgets, plat::DisplayModes& modes, tarnlauncherstarter& starter,
                 tarnlauncherlinks links, std::string folder = "");
    tarnlauncher(const tarnlauncher&) = delete;
    tarnlauncher& operator=(const tarnlauncher&) = delete;

    // The program: creates and shows the window, then waits for messages
    // until the quit message; returns its code (1 when the window can't be made).
    int winMain();
    // Creates the window, which creates its controls and runs initLauncher.
    bool createLauncherWindow();

    void handle(plat::ToolWindow& window, const plat::WidgetMessage& message) override;
    void launcherWndProc(const plat::WidgetMessage& message);

    void initLauncher();
    void fillGameList();
    void fillWindowedModes(bool restore);
    void fillFullscreenModes(bool restore);
    bool isNewMode(int width, int height) const;
    void loadLaunchLabels();
    void applySettings();

    plat::ToolWindow* window() const { return window_; }
    plat::ControlRef control(Control c) const { return c >= 0 && c < ControlCount ? refs_[c] : plat::kNoControl; }
    const tarnlauncherstate& state() const { return state_; }
    // Openings of documents whose opener has not ended yet.
    int openingsRunning() const { return static_cast<int>(openings_.size()); }

    // The timer that watches the openers, and how often it looks.
    static constexpr int kOpenerTimer = 1;
    static constexpr int kOpenerCheckMs = 250;

private:
    std::string path(const std::string& name) const;
    std::string program(const std::string& name) const;
    std::string chosenDirectory() const;
    void command(int id);
    void open(const std::string& target);
    void checkOpenings();

    plat::WidgetSystem& widgets_;
    plat::DisplayModes& modes_;
    tarnlauncherstarter& starter_;
    tarnlauncherlinks links_;
    std::string folder_;
    plat::ToolWindow* window_ = nullptr;
    plat::ControlRef refs_[ControlCount];
    tarnlauncherstate state_;
    std::vector<std::pair<std::string, std::unique_ptr<plat::DocumentOpening>>> openings_;
    bool watching_ = false;  // the opener timer runs
};
