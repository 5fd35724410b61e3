#pragma once
#include "platform/widgets/widgets.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct HeadlessControl {
    ControlSpec spec;
    std::string text;  // caption, contents or a combo box's shown text
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    std::vector<std::string> items;
    int selection = -1;
    int raised = 0;  // how often raise() was called
};

// A window that keeps its controls in memory. The user's actions are methods
// that tests call; each notifies the procedure as the real toolkit would.
class HeadlessToolWindow final : public ToolWindow {
public:
    HeadlessToolWindow(std::string title, int x, int y, int w, int h, WidgetProc* proc);

    ControlRef addControl(const ControlSpec& spec) override;
    int controlCount() const override { return static_cast<int>(controls.size()); }
    ControlRef findControl(int id) const override;
    void setText(ControlRef c, const std::string& text) override;
    std::string text(ControlRef c) const override;
    void setChecked(ControlRef c, bool on) override;
    bool checked(ControlRef c) const override;
    void setEnabled(ControlRef c, bool on) override;
    bool enabled(ControlRef c) const override;
    void setVisible(ControlRef c, bool on) override;
    bool visible(ControlRef c) const override;
    void raise(ControlRef c) override;
    void setTimer(int id, int milliseconds) override;
    void killTimer(int id) override { timers.erase(id); }
    void clearItems(ControlRef c) override;
    int addItem(ControlRef c, const std::string& text) override;
    int itemCount(ControlRef c) const override;
    std::string itemText(ControlRef c, int index) const override;
    bool select(ControlRef c, int index) override;
    int selection(ControlRef c) const override;
    bool setBackground(const std::string& pngPath, int x, int y) override;
    bool setIcon(const std::string& pngPath) override;
    void show() override { shown = true; }
    void toForeground() override { ++foregrounded; }
    void destroy() override;
    bool destroyed() const override { return destroyed_; }

    // The user's actions. False when the user could not do it (no such
    // control, hidden, disabled, wrong kind, index outside the list).
    bool click(ControlRef c);
    // Chooses an entry of a combo or list box; notifies when the choice changed.
    bool choose(ControlRef c, int index);
    // Types into an edit field or an editable combo box (replacing its text);
    // an edit field keeps at most its maxLength characters. Without fonts the
    // width of a ControlNoScroll field is not modelled.
    bool type(ControlRef c, const std::string& text);
    // The timer's time has passed: the procedure gets its Timer message.
    // False when the window has no such timer.
    bool tick(int id);
    // The close box.
    void close() { destroy(); }

    // The first control of the kind whose caption (or, before any caption
    // change, created caption) is `caption`; kNoControl when none.
    ControlRef findByCaption(ControlKind kind, const std::string& caption) const;
    HeadlessControl* control(ControlRef c);
    const HeadlessControl* control(ControlRef c) const;

    std::string title;
    int x, y, width, height;
    bool shown = false;
    int foregrounded = 0;
    std::string background, icon;  // the pictures' paths, when they could be read
    int backgroundX = 0, backgroundY = 0;
    std::vector<HeadlessControl> controls;
    std::map<int, int> timers;  // running timers: id and milliseconds

private:
    bool userCanReach(ControlRef c) const;
    void notify(int id, Notification n);
    WidgetProc* proc_;
    bool destroyed_ = false;
};

struct HeadlessMessageBox {
    std::string text, caption;
    MessageIcon icon = MessageIcon::None;
    bool owned = false;
};

// Windows and message boxes in memory. Queued user actions stand for the
// events: check() plays the next one, run() plays them in order until the
// quit message has been taken.
class HeadlessWidgetSystem final : public WidgetSystem {
public:
    bool open() override { opened = !failOpen; return opened; }
    int screenWidth() override { return screenW; }
    int screenHeight() override { return screenH; }
    ToolWindow* createWindow(const std::string& title, int x, int y, int width, int height,
                             WidgetProc* proc) override;
    void messageBox(ToolWindow* owner, const std::string& text, const std::string& caption,
                    MessageIcon icon) override;
    void postQuit(int code) override;
    // When the queued actions run out before the quit message, returns -1 and
    // sets `stalled` (a real loop would wait for ever).
    int run() override;
    bool check(int& code) override;
    void shutdown() override { windows.clear(); }

    // Queues a user action for run() or check().
    void queue(std::function<void()> action) { actions.push_back(std::move(action)); }
    // The most recently created window.
    HeadlessToolWindow* last() { return windows.empty() ? nullptr : windows.back().get(); }

    bool failOpen = false;
    bool failCreate = false;
    bool opened = false;
    int screenW = 1280, screenH = 1024;
    std::vector<std::unique_ptr<HeadlessToolWindow>> windows;
    std::vector<HeadlessMessageBox> boxes;
    std::deque<std::function<void()>> actions;
    bool quitPosted = false;
    int quitCode = 0;
    int quitsPosted = 0;
    bool stalled = false;
};

} // namespace plat
