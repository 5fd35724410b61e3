/*
 * Keeps tool windows and their controls in memory, so a window procedure can be driven without a
 * display. createWindow() stores a window and sends it Create; user actions such as click() and
 * choose() first check that the control can be reached, then change it or notify the procedure.
 * Events are functions in a queue: check() plays one per call and run() repeats that until a quit
 * is posted. Handles are indexes into a window's controls, and control() turns them into a pointer
 * or null.
 */
#include "platform/widgets/headless_widgets.h"

#include <cstdio>
#include <sys/stat.h>

namespace plat {

namespace {

// Only asks whether the path names a regular file; the contents are not opened or decoded, so a
// directory fails but a file that is no PNG passes.
bool readable(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool hasItems(ControlKind k) { return k == ControlKind::ComboBox || k == ControlKind::ListBox; }
bool checkable(ControlKind k) { return k == ControlKind::CheckBox || k == ControlKind::RadioButton; }

} // namespace

HeadlessToolWindow::HeadlessToolWindow(std::string t, int x_, int y_, int w, int h, WidgetProc* proc)
    : title(std::move(t)), x(x_), y(y_), width(w), height(h), proc_(proc) {}

ControlRef HeadlessToolWindow::addControl(const ControlSpec& spec) {
    HeadlessControl c;
    c.spec = spec;
    // A list box's caption is no text of its own; a drop-down list shows its entry.
    bool captionShown = !(spec.kind == ControlKind::ListBox ||
                          (spec.kind == ControlKind::ComboBox && !(spec.flags & ControlEditable)));
    // A caption left out here still stays in spec.caption, where findByCaption() can match it.
    if (captionShown) c.text = spec.caption;
    c.enabled = !(spec.flags & ControlDisabled);
    c.visible = !(spec.flags & ControlHidden);
    controls.push_back(std::move(c));
    // The new control's index is its handle: the first gets 0. Appending can move the vector's
    // storage, so keep handles across addControl(), not HeadlessControl pointers.
    return static_cast<ControlRef>(controls.size() - 1);
}

ControlRef HeadlessToolWindow::findControl(int id) const {
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].spec.id == id) return static_cast<ControlRef>(i);
    return kNoControl;
}

HeadlessControl* HeadlessToolWindow::control(ControlRef c) {
    return c >= 0 && c < controlCount() ? &controls[size_t(c)] : nullptr;
}

const HeadlessControl* HeadlessToolWindow::control(ControlRef c) const {
    return c >= 0 && c < controlCount() ? &controls[size_t(c)] : nullptr;
}

void HeadlessToolWindow::setText(ControlRef c, const std::string& text) {
    HeadlessControl* k = control(c);
    if (!k) return;
    // A list box has no text of its own; a drop-down list shows its entry.
    if (k->spec.kind == ControlKind::ListBox) return;
    if (k->spec.kind == ControlKind::ComboBox && !(k->spec.flags & ControlEditable)) return;
    k->text = text;
}

std::string HeadlessToolWindow::text(ControlRef c) const {
    const HeadlessControl* k = control(c);
    if (!k) return "";
    // The entry is looked up at each call. Indexing needs no upper check because select() stores
    // only an index inside the list or -1, and clearItems() resets it.
    if (k->spec.kind == ControlKind::ComboBox && !(k->spec.flags & ControlEditable))
        return k->selection >= 0 ? k->items[size_t(k->selection)] : "";
    return k->text;
}

void HeadlessToolWindow::setChecked(ControlRef c, bool on) {
    if (HeadlessControl* k = control(c); k && checkable(k->spec.kind)) k->checked = on;
}

bool HeadlessToolWindow::checked(ControlRef c) const {
    const HeadlessControl* k = control(c);
    return k && checkable(k->spec.kind) && k->checked;
}

void HeadlessToolWindow::setEnabled(ControlRef c, bool on) {
    if (HeadlessControl* k = control(c)) k->enabled = on;
}

bool HeadlessToolWindow::enabled(ControlRef c) const {
    const HeadlessControl* k = control(c);
    return k && k->enabled;
}

void HeadlessToolWindow::setVisible(ControlRef c, bool on) {
    if (HeadlessControl* k = control(c)) k->visible = on;
}

bool HeadlessToolWindow::visible(ControlRef c) const {
    const HeadlessControl* k = control(c);
    return k && k->visible;
}

void HeadlessToolWindow::raise(ControlRef c) {
    if (HeadlessControl* k = control(c)) ++k->raised;
}

void HeadlessToolWindow::clearItems(ControlRef c) {
    HeadlessControl* k = control(c);
    if (!k || !hasItems(k->spec.kind)) return;
    k->items.clear();
    // Without this reset, text() on a drop-down list would index into the emptied list. An
    // editable combo box keeps its text.
    k->selection = -1;
}

int HeadlessToolWindow::addItem(ControlRef c, const std::string& text) {
    HeadlessControl* k = control(c);
    if (!k || !hasItems(k->spec.kind)) return -1;
    k->items.push_back(text);
    return static_cast<int>(k->items.size() - 1);
}

int HeadlessToolWindow::itemCount(ControlRef c) const {
    const HeadlessControl* k = control(c);
    return k && hasItems(k->spec.kind) ? static_cast<int>(k->items.size()) : 0;
}

std::string HeadlessToolWindow::itemText(ControlRef c, int index) const {
    const HeadlessControl* k = control(c);
    if (!k || index < 0 || index >= static_cast<int>(k->items.size())) return "";
    return k->items[size_t(index)];
}

bool HeadlessToolWindow::select(ControlRef c, int index) {
    HeadlessControl* k = control(c);
    if (!k || !hasItems(k->spec.kind)) return false;
    bool ok = index >= 0 && index < static_cast<int>(k->items.size());
    // A bad index also drops the previous choice: with three entries, select(c, 3) stores -1 and
    // returns false. The text of an editable combo box then stays as it was.
    k->selection = ok ? index : -1;
    if (ok && (k->spec.flags & ControlEditable)) k->text = k->items[size_t(index)];
    return ok;
}

int HeadlessToolWindow::selection(ControlRef c) const {
    const HeadlessControl* k = control(c);
    return k && hasItems(k->spec.kind) ? k->selection : -1;
}

bool HeadlessToolWindow::setBackground(const std::string& pngPath, int bx, int by) {
    if (!readable(pngPath)) return false;
    background = pngPath;
    backgroundX = bx;
    backgroundY = by;
    return true;
}

bool HeadlessToolWindow::setIcon(const std::string& pngPath) {
    if (!readable(pngPath)) return false;
    icon = pngPath;
    return true;
}

void HeadlessToolWindow::setTimer(int id, int milliseconds) {
    if (!destroyed_) timers[id] = milliseconds;
}

bool HeadlessToolWindow::tick(int id) {
    // The stored milliseconds play no part: each call counts as one expiry. The timer stays in the
    // map, so it can tick again until it is killed or the window destroyed.
    if (destroyed_ || timers.find(id) == timers.end()) return false;
    if (proc_) proc_->handle(*this, WidgetMessage{WidgetMessageKind::Timer, id, Notification::Clicked});
    return true;
}

void HeadlessToolWindow::destroy() {
    if (destroyed_) return;
    // Set before the procedure runs, so a destroy() from inside its Destroy handler returns at
    // once and a setTimer() there has no effect. The controls are kept and can still be read
    // afterwards.
    destroyed_ = true;
    timers.clear();
    if (proc_) proc_->handle(*this, WidgetMessage{WidgetMessageKind::Destroy, 0, Notification::Clicked});
    shown = false;
}

bool HeadlessToolWindow::userCanReach(ControlRef c) const {
    const HeadlessControl* k = control(c);
    return k && !destroyed_ && k->visible && k->enabled;
}

void HeadlessToolWindow::notify(int id, Notification n) {
    if (proc_) proc_->handle(*this, WidgetMessage{WidgetMessageKind::Command, id, n});
}

bool HeadlessToolWindow::click(ControlRef c) {
    if (!userCanReach(c)) return false;
    ControlKind k = controls[size_t(c)].spec.kind;
    if (k != ControlKind::PushButton && !checkable(k)) return false;
    // The handler may add controls and so move the vector; the id is passed by value and no
    // control is touched after the call.
    notify(controls[size_t(c)].spec.id, Notification::Clicked);
    return true;
}

bool HeadlessToolWindow::choose(ControlRef c, int index) {
    if (!userCanReach(c)) return false;
    HeadlessControl& k = controls[size_t(c)];
    if (!hasItems(k.spec.kind) || index < 0 || index >= static_cast<int>(k.items.size())) return false;
    // Must be compared before select() overwrites the selection. Choosing the current entry again
    // succeeds without a notification.
    bool changed = k.selection != index;
    select(c, index);
    if (changed) notify(k.spec.id, Notification::SelectionChanged);
    return true;
}

bool HeadlessToolWindow::type(ControlRef c, const std::string& text) {
    if (!userCanReach(c)) return false;
    HeadlessControl& k = controls[size_t(c)];
    bool editable = k.spec.kind == ControlKind::EditField ||
                    (k.spec.kind == ControlKind::ComboBox && (k.spec.flags & ControlEditable));
    if (!editable) return false;
    const bool limited = k.spec.kind == ControlKind::EditField && k.spec.maxLength > 0;
    // The new text replaces the old, and the procedure is not notified. With maxLength 3, typing
    // "hello" into an edit field leaves "hel".
    k.text = limited ? text.substr(0, size_t(k.spec.maxLength)) : text;
    return true;
}

// A control matches by its current text or its created caption, so a button renamed from "Start"
// to "Stop" is found under both. The lowest handle wins.
ControlRef HeadlessToolWindow::findByCaption(ControlKind kind, const std::string& caption) const {
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].spec.kind == kind && (controls[i].text == caption || controls[i].spec.caption == caption))
            return static_cast<ControlRef>(i);
    return kNoControl;
}

ToolWindow* HeadlessWidgetSystem::createWindow(const std::string& title, int x, int y, int width, int height,
                                               WidgetProc* proc) {
    if (failCreate) return nullptr;
    // Stored before Create is sent, so last() already finds the window inside the handler. The
    // unique_ptr keeps its address steady if the handler creates further windows.
    windows.push_back(std::make_unique<HeadlessToolWindow>(title, x, y, width, height, proc));
    HeadlessToolWindow* w = windows.back().get();
    if (proc) proc->handle(*w, WidgetMessage{WidgetMessageKind::Create, 0, Notification::Clicked});
    return w;
}

void HeadlessWidgetSystem::messageBox(ToolWindow* owner, const std::string& text, const std::string& caption,
                                      MessageIcon icon) {
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    boxes.push_back({text, caption, icon, owner != nullptr});
}

void HeadlessWidgetSystem::postQuit(int code) {
    ++quitsPosted;
    // Later posts are counted but keep the first code: posting 2 and then 5 leaves code 2 and
    // quitsPosted 2.
    if (quitPosted) return;
    quitPosted = true;
    quitCode = code;
}

int HeadlessWidgetSystem::run() {
    int code = 0;
    while (!quitPosted) {
        if (actions.empty()) {
            stalled = true;
            return -1;
        }
        check(code);
    }
    // Covers a quit posted before run() was called, when the loop body never ran. With quitPosted
    // set, check() plays no action, so those still queued stay there.
    check(code);
    return code;
}

bool HeadlessWidgetSystem::check(int& code) {
    if (!quitPosted && !actions.empty()) {
        // Taken off the queue before it runs, so an action can queue others or call check() itself
        // without being played twice.
        auto action = std::move(actions.front());
        actions.pop_front();
        action();
    }
    // Tested after the action, so a quit posted by that action is reported by the same call.
    if (!quitPosted) return false;
    code = quitCode;
    return true;
}

} // namespace plat
