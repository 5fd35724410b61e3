/*
 * Runs the launcher window, which shows the settings from "config.txt" and writes them back when
 * the game or the multiplayer program is started or Exit is pressed. winMain() creates the window
 * and enters the widget loop; the rest is driven by messages through handle(), where Create builds
 * the controls and loads the settings. state_ holds the settings together with the sizes behind
 * the mode list, so the list and those tables have to be filled in step. Documents and web pages
 * go to openers that a timer polls until they finish or fail.
 */
#include "launcher/launcher.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

#include "launcher/config.h"
#include "platform/files/files.h"
#include "platform/gfx/display_modes.h"
#include "platform/process/process.h"

#ifndef TARN_DIRECTX_PAGE
#define TARN_DIRECTX_PAGE ""
#endif
#ifndef TARN_WEBSITE
#define TARN_WEBSITE ""
#endif

using plat::ControlKind;
using plat::ControlSpec;

namespace {

// Ids the window procedure dispatches on.
enum CommandId {
    // These have to equal the ids in kControls, since a command message is told apart by its id
    // alone. Two group boxes share id 10, which works because nothing is dispatched on it.
    kStartGame = 1, kExit = 2, kUpdateDirectX = 3, kMultiplayer = 4, kVisitWebsite = 6,
    kSystemHog = 8, kDetails = 9, kRunInWindow = 11, kReadMe = 40, kGameBox = 41,
};

// In the order of tarnlauncher::Control, which is the order of creation.
const ControlSpec kControls[tarnlauncher::ControlCount] = {
    {13, ControlKind::StaticText, "You need to update DirectX!", 25, 250, 200, 30, plat::ControlCentred},
    {14, ControlKind::StaticText, " ", 25, 75, 200, 205, 0},
    {1, ControlKind::PushButton, "Start Game", 335, 360, 145, 30, plat::ControlDisabled},
    {2, ControlKind::PushButton, "Exit", 335, 400, 145, 30, 0},
    {3, ControlKind::PushButton, "Update DirectX", 175, 360, 145, 30, 0},
    {4, ControlKind::PushButton, "Multiplayer BETA", 175, 400, 145, 30, 0},
    {6, ControlKind::PushButton, "Visit Website", 15, 400, 145, 30, 0},
    {10, ControlKind::GroupBox, "Game / Language", 25, 70, 200, 70, 0},
    {7, ControlKind::GroupBox, "Options", 25, 130, 200, 80, 0},
    {8, ControlKind::CheckBox, "System Hog", 35, 155, 100, 20, 0},
    {9, ControlKind::CheckBox, "Details", 35, 175, 100, 20, 0},
    {10, ControlKind::GroupBox, "Display", 25, 200, 200, 80, 0},
    {11, ControlKind::CheckBox, "Run in a Window", 35, 220, 180, 20, 0},
    {40, ControlKind::PushButton, "ReadMe", 140, 175, 80, 30, 0},
    {41, ControlKind::ComboBox, "Game List", 35, 95, 180, 80, 0},
    {12, ControlKind::ComboBox, "Resolition List", 35, 250, 180, 140, 0},
};

// Keys of "local_launch.txt" and the control each one captions.
const std::pair<const char*, tarnlauncher::Control> kLabels[] = {
    {"!START", tarnlauncher::StartGame},   {"!EXIT", tarnlauncher::Exit},
    {"!DX", tarnlauncher::UpdateDirectX},  {"!MULTI", tarnlauncher::Multiplayer},
    {"!WEB", tarnlauncher::VisitWebsite},  {"!READ", tarnlauncher::ReadMe},
    {"!GAME", tarnlauncher::GameGroup},    {"!OPTIONS", tarnlauncher::OptionsGroup},
    {"!DISPLAY", tarnlauncher::DisplayGroup}, {"!HOG", tarnlauncher::SystemHog},
    {"!DETAILS", tarnlauncher::Details},   {"!WINDOW", tarnlauncher::RunInWindow},
};

// The windowed list: its entries and the widths that preselect them.
const struct {
    // The order counts: fillWindowedModes() preselects by position, with 640 as entry 0 and 1280
    // as entry 3.
    int width, height;
    const char* text;
} kWindowedModes[] = {{640, 480, "640 by 480"}, {800, 600, "800 by 600"}, {1024, 768, "1024 by 768"},
                      {1280, 960, "1280 by 960"}};

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    // The casts are needed because tolower() is undefined for negative values, which a plain char
    // above 127 may have.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// "config.txt" keeps the directory as one word of at most 79 characters; the
// game could not be pointed at any other name.
bool storableDirectory(const std::string& name) {
    if (name.empty() || name.size() > 79) return false;
    // readConfig() splits at blanks, so "GAME_A B" would come back as "GAME_A".
    for (unsigned char c : name)
        if (std::isspace(c)) return false;
    return true;
}

} // namespace

bool tarnshellstarter::startProgram(const std::string& path) { return plat::spawnProgram(path, {}); }

std::unique_ptr<plat::DocumentOpening> tarnshellstarter::openDocument(const std::string& target) {
    return plat::openDocument(target);
}

tarnlauncherlinks defaultLauncherLinks() { return {TARN_DIRECTX_PAGE, TARN_WEBSITE}; }

tarnlauncher::tarnlauncher(plat::WidgetSystem& widgets, plat::DisplayModes& modes, tarnlauncherstarter& starter,
                           tarnlauncherlinks links, std::string folder)
    : widgets_(widgets), modes_(modes), starter_(starter), links_(std::move(links)), folder_(std::move(folder)) {
    // Create replaces these with the real controls; until then none of them may be used.
    for (plat::ControlRef& r : refs_) r = plat::kNoControl;
}

std::string tarnlauncher::path(const std::string& name) const {
    return folder_.empty() ? name : folder_ + "/" + name;
}

std::string tarnlauncher::program(const std::string& name) const {
    // Without a folder the name still gets "./", so it has a directory part and is not a bare word
    // for a search path to resolve.
    return folder_.empty() ? "./" + name : folder_ + "/" + name;
}

int tarnlauncher::winMain() {
    if (!createLauncherWindow()) {
        std::fprintf(stderr, "Varnoth: the window could not be created\n");
        return 1;
    }
    window_->show();
    return widgets_.run();
}

bool tarnlauncher::createLauncherWindow() {
    // Half of the 500 by 470 window is taken off the screen's middle, which centres it: on 1920 by
    // 1080 it starts at 710, 305.
    const int left = widgets_.screenWidth() / 2 - 250;
    const int top = widgets_.screenHeight() / 2 - 235;
    window_ = widgets_.createWindow("KVO Launch", left, top, 500, 470, this);
    if (!window_) return false;
    window_->setIcon(path("varnoth_icon.png"));
    return true;
}

void tarnlauncher::handle(plat::ToolWindow& window, const plat::WidgetMessage& message) {
    // Set from the message as well, so the handlers have their window even if Create arrives while
    // createWindow() has not yet returned.
    window_ = &window;
    launcherWndProc(message);
}

void tarnlauncher::launcherWndProc(const plat::WidgetMessage& message) {
    switch (message.kind) {
    case plat::WidgetMessageKind::Create:
        // refs_ is indexed by Control, so a row added to kControls without its enum value in the
        // same place would shift every control after it.
        for (int i = 0; i < ControlCount; ++i) refs_[i] = window_->addControl(kControls[i]);
        // A placeholder that initLauncher() selects when no display modes are available; otherwise
        // filling the mode list clears it.
        window_->addItem(refs_[ModeBox], "DirectX Out of Date");
        // A missing picture leaves the plain window colour.
        window_->setBackground(path("varnoth_back.png"), 0, 0);
        // The notice covers the mode box while it is shown.
        window_->raise(refs_[Notice]);
        window_->toForeground();
        // This has to follow the creation of the controls, because it checks, fills and enables
        // them.
        initLauncher();
        break;
    case plat::WidgetMessageKind::Destroy:
        widgets_.postQuit(0);
        break;
    case plat::WidgetMessageKind::Command:
        if (message.notification == plat::Notification::SelectionChanged) {
            if (message.id == kGameBox) loadLaunchLabels();
        } else if (message.notification == plat::Notification::Clicked) {
            command(message.id);
        }
        break;
    case plat::WidgetMessageKind::Timer:
        if (message.id == kOpenerTimer) checkOpenings();
        break;
    }
}

void tarnlauncher::open(const std::string& target) {
    openings_.emplace_back(target, starter_.openDocument(target));
    checkOpenings();  // an opener that could not start is told at once
}

// The opener runs as long as the viewer it starts, so it is looked at on a
// timer; one that failed is told in a message box.
void tarnlauncher::checkOpenings() {
    std::vector<std::string> failures;
    // The index moves on only past an opening that is kept; erasing one brings the next into the
    // same place.
    for (size_t i = 0; i < openings_.size();) {
        plat::DocumentOpening* o = openings_[i].second.get();
        const auto state = o ? o->poll() : plat::DocumentOpening::State::Failed;
        if (state == plat::DocumentOpening::State::Running) {
            ++i;
            continue;
        }
        // The reason is copied into the text before the erase below destroys the opening that
        // holds it.
        if (state == plat::DocumentOpening::State::Failed)
            failures.push_back("Could not open " + openings_[i].first + ": " +
                               (o ? o->reason() : std::string("the opener is missing")) + ".");
        openings_.erase(openings_.begin() + static_cast<long>(i));
    }
    // The timer runs only while something is open. watching_ remembers whether it is set, so it is
    // neither started twice nor stopped when it was not running.
    if (openings_.empty() && watching_) window_->killTimer(kOpenerTimer);
    else if (!openings_.empty() && !watching_) window_->setTimer(kOpenerTimer, kOpenerCheckMs);
    watching_ = !openings_.empty();
    // A message box waits for the user while timers go on: the list is settled first.
    for (const std::string& text : failures)
        widgets_.messageBox(window_, text, "KVO Launch", plat::MessageIcon::Warning);
}

void tarnlauncher::command(int id) {
    switch (id) {
    case kStartGame:
        // The settings are written before the program starts, or the game could read the previous
        // ones. The window closes afterwards whatever startProgram() returns.
        applySettings();
        starter_.startProgram(program("Tarnwicket"));
        window_->destroy();
        break;
    case kExit:
        applySettings();
        window_->destroy();
        break;
    case kUpdateDirectX:
        if (!links_.directXPage.empty()) open(links_.directXPage);
        break;
    case kMultiplayer:
        // Saves like Start Game but leaves the launcher open.
        applySettings();
        starter_.startProgram(program("Quillomber"));
        break;
    case kVisitWebsite:
        if (!links_.webSite.empty()) open(links_.webSite);
        break;
    case kSystemHog:
    case kDetails: {
        plat::ControlRef c = refs_[id == kSystemHog ? SystemHog : Details];
        // Only the mark changes here; state_ and the file follow when applySettings() reads the
        // boxes.
        window_->setChecked(c, !window_->checked(c));
        break;
    }
    case kRunInWindow:
        // Each kind of display has its own mode list, so the switch refills it. Passing false
        // picks that list's default instead of the configured size.
        if (window_->checked(refs_[RunInWindow])) {
            window_->setChecked(refs_[RunInWindow], false);
            fillFullscreenModes(false);
        } else {
            window_->setChecked(refs_[RunInWindow], true);
            fillWindowedModes(false);
        }
        break;
    case kReadMe: {
        // Without a data directory there is no readme to open.
        std::string dir = chosenDirectory();
        if (!dir.empty()) open(path(dir + "/readme.txt"));
        break;
    }
    default:
        break;
    }
}

void tarnlauncher::initLauncher() {
    // These defaults stand when "config.txt" cannot be opened.
    window_->setChecked(refs_[RunInWindow], false);
    window_->setChecked(refs_[SystemHog], true);
    window_->setChecked(refs_[Details], true);
    tarnlauncherstate& s = state_;
    if (readConfig(s.width, s.height, s.windowed, s.vsync, s.details, s.directory, path("config.txt"))) {
        s.restored = true;
        window_->setChecked(refs_[RunInWindow], s.windowed == 1);
        // System Hog is the inverse of vsync: a checked box means VSYNC 0, and applySettings()
        // writes it in the same sense.
        window_->setChecked(refs_[SystemHog], s.vsync == 0);
        window_->setChecked(refs_[Details], s.details == 1);
    }
    // This works without a settings file too, since readConfig() has put its default directory
    // into state_ even when it returns false.
    fillGameList();
    if (modes_.available()) {
        // Both fill functions return at once while this is false, so it has to be set before they
        // are called below.
        s.usable = true;
        window_->setEnabled(refs_[StartGame], true);
        window_->setVisible(refs_[Notice], false);
    }
    if (!s.usable) window_->select(refs_[ModeBox], 0);
    // The list follows the check box: the game runs in a window only for 1.
    else if (s.windowed == 1) fillWindowedModes(s.restored);
    else fillFullscreenModes(s.restored);
    // The label file lies in the chosen directory, so the game list must have its selection by
    // now.
    loadLaunchLabels();
}

void tarnlauncher::fillGameList() {
    const plat::ControlRef box = refs_[GameBox];
    window_->clearItems(box);
    for (const std::string& name : plat::findFiles(path("GAME_*")))
        if (storableDirectory(name)) window_->addItem(box, name);
    const int n = window_->itemCount(box);
    // The first entry is the fallback when neither search below finds a match. With an empty list
    // both loops are skipped.
    window_->select(box, 0);
    const std::string configured = state_.directory;
    // The configured directory itself when it is listed; otherwise the first
    // name it begins, searched from the second entry round to the first.
    for (int i = 0; i < n; ++i) {
        if (window_->itemText(box, i) == configured) {
            window_->select(box, i);
            return;
        }
    }
    for (int k = 1; k <= n; ++k) {
        // With three entries this visits 1, 2 and then 0. A configured "game_a" would pick
        // "GAME_ABC" here, as case is ignored.
        int i = k % n;
        if (startsWithNoCase(window_->itemText(box, i), configured)) {
            window_->select(box, i);
            return;
        }
    }
}

void tarnlauncher::fillWindowedModes(bool restore) {
    if (!state_.usable) return;
    const plat::ControlRef box = refs_[ModeBox];
    window_->clearItems(box);
    int i = 0;
    for (const auto& m : kWindowedModes) {
        window_->addItem(box, m.text);
        // applySettings() turns the selected position back into a size through these tables, so
        // each entry needs its size at the same index.
        state_.modeWidths[i] = m.width;
        state_.modeHeights[i] = m.height;
        ++i;
    }
    state_.listedModes = i;
    // 800 by 600 is the default, also for a configured width that is not in the list, such as
    // 1152.
    int choice = 1;
    if (restore) {
        switch (state_.width) {
        case 640: choice = 0; break;
        case 1024: choice = 2; break;
        case 1280: choice = 3; break;
        default: choice = 1; break;
        }
    }
    window_->select(box, choice);
}

void tarnlauncher::fillFullscreenModes(bool restore) {
    if (!state_.usable) return;
    const plat::ControlRef box = refs_[ModeBox];
    window_->clearItems(box);
    // isNewMode() searches the first modeCount sizes, so resetting the count keeps entries left by
    // an earlier list from hiding modes.
    state_.modeCount = 0;
    state_.listedModes = 0;
    int choice = 0;
    for (const plat::DisplayMode& m : modes_.modes()) {
        if (m.width < 800 || !isNewMode(m.width, m.height)) continue;
        if (state_.modeCount >= kLauncherMaxModes) break;  // the table is full
        const int count = state_.modeCount;
        // The last mode that fits within 1024 by 768 wins: for 800 by 600, 1024 by 768 and 1280 by
        // 1024 in that order the choice ends at 1. When restoring, only an exact match counts, and
        // without one the first entry stays chosen.
        if (!restore && m.width <= 1024 && m.height <= 768) choice = count;
        if (restore && m.width == state_.width && m.height == state_.height) choice = count;
        state_.modeWidths[count] = m.width;
        state_.modeHeights[count] = m.height;
        char text[32];
        std::snprintf(text, sizeof text, "%d by %d", m.width, m.height);
        window_->addItem(box, text);
        state_.modeCount = count + 1;
    }
    state_.listedModes = state_.modeCount;
    window_->select(box, choice);
}

bool tarnlauncher::isNewMode(int width, int height) const {
    for (int i = 0; i < state_.modeCount && i < kLauncherMaxModes; ++i)
        if (state_.modeWidths[i] == width && state_.modeHeights[i] == height) return false;
    return true;
}

std::string tarnlauncher::chosenDirectory() const {
    const plat::ControlRef box = refs_[GameBox];
    // A negative selection means that nothing is chosen; callers take the empty name as having no
    // data directory.
    return window_->selection(box) >= 0 ? window_->text(box) : std::string();
}

void tarnlauncher::loadLaunchLabels() {
    const std::string dir = chosenDirectory();
    if (dir.empty()) return;  // no data directory, no label file
    std::ifstream in(path(dir + "/local_launch.txt"));
    // The captions then stay as they are, including those set for a directory chosen earlier.
    if (!in) return;
    std::string word;
    while (in >> word) {
        for (const auto& [key, target] : kLabels) {
            if (word != key) continue;
            std::string value;
            // A value is a single word with '_' for blanks, so "!START Start_Game" captions the
            // button "Start Game". A key at the end of the file without a value ends the reading.
            if (!(in >> value)) return;
            underscoresToSpaces(value);
            window_->setText(refs_[target], value);
            break;
        }
    }
}

void tarnlauncher::applySettings() {
    tarnlauncherstate& s = state_;
    if (s.usable) {
        // No selection (no full-screen mode of 800 or more) keeps the configured size.
        const int sel = window_->selection(refs_[ModeBox]);
        // listedModes is the length of whichever list is shown, windowed or full-screen, so a
        // position past it cannot pick up a size left from the other one.
        if (sel >= 0 && sel < s.listedModes && sel < kLauncherMaxModes) {
            s.width = s.modeWidths[sel];
            s.height = s.modeHeights[sel];
        }
    } else {
        // Start Game is not enabled without usable modes, but Exit and Multiplayer still save, and
        // this is the size they write.
        s.width = 800;
        s.height = 600;
    }
    s.vsync = window_->checked(refs_[SystemHog]) ? 0 : 1;
    s.details = window_->checked(refs_[Details]) ? 1 : 0;
    s.windowed = window_->checked(refs_[RunInWindow]) ? 1 : 0;
    // Without a listed directory the one from "config.txt" stays.
    const std::string dir = chosenDirectory();
    // The list admits names of at most 79 characters, so the name and its terminator fit the 80
    // bytes that readConfig() also assumes.
    if (!dir.empty()) std::snprintf(s.directory, sizeof s.directory, "%s", dir.c_str());
    writeConfig(s.width, s.height, s.windowed, s.vsync, s.details, s.directory, path("config.txt"));
}
