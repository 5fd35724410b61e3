/*
 * Implements the platform's tool windows on FLTK: it builds controls, keeps a model of each beside
 * its widget and reports user actions to a WidgetProc. The widget system owns the windows and the
 * event loop, and open() has to succeed before windows can be made. A ControlRef is an index into
 * a window's control list, so it stays valid as controls are added. User input travels from FLTK's
 * callback through onControl into the model and then to the procedure, while calls from the
 * program change model and widget without a message. SIGTERM and SIGINT enter the same loop
 * through a pipe and end it by way of terminate().
 */
#include "platform/widgets/fltk_widgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <deque>
#include <map>
#include <string>

namespace plat {

bool openFltkDisplay();

namespace {

constexpr int kFontSize = 13;
constexpr int kComboHeight = 24;  // a closed combo box is one line high
// The first label type FLTK leaves to applications; open() has to register its two functions
// before a label of this type is drawn.
constexpr Fl_Labeltype kLiteralLabel = FL_FREE_LABELTYPE;

// Labels drawn as they stand: FLTK's normal labels turn a leading or trailing
// '@' into a symbol. '&' still marks a button's shortcut, as on other desktops.
void drawLiteral(const Fl_Label* o, int x, int y, int w, int h, Fl_Align align) {
    fl_font(o->font, o->size);
    fl_color(static_cast<Fl_Color>(o->color));
    // The final 0 switches off FLTK's '@' symbols; measureLiteral passes the same 0, so that
    // measured and drawn sizes agree.
    fl_draw(o->value, x, y, w, h, align, o->image, 0);
}

void measureLiteral(const Fl_Label* o, int& w, int& h) {
    fl_font(o->font, o->size);
    fl_measure(o->value, w, h, 0);
}

// Menu entries treat '&' as a shortcut mark; entries are plain names.
std::string menuText(const std::string& s) {
    // Doubles each '&', so "Salt & Oil" becomes "Salt && Oil" and is drawn with a single one.
    // FltkControl::items keeps the undoubled name, which itemText() returns.
    std::string out;
    for (char c : s) {
        if (c == '&') out += '&';
        out += c;
    }
    return out;
}

// The self-pipe that turns SIGTERM and SIGINT into an event of the loop.
int gSignalPipe[2] = {-1, -1};
// The system whose open() installed the handlers; shutdown() compares itself with it, so that no
// other instance takes them down.
FltkWidgetSystem* gSignalTarget = nullptr;
// The signal handling found by open(), put back by shutdown().
struct sigaction gOldTerm {}, gOldInt {};

// Runs in signal context, where only async-signal-safe calls such as write() are allowed, so the
// real work waits for onSignalPipe. errno is restored because the interrupted code may be about to
// read it. If the pipe is full the byte is dropped, which loses nothing: unread bytes already wake
// the loop.
void onSignal(int) {
    int saved = errno;
    char b = 1;
    if (gSignalPipe[1] >= 0) (void)!write(gSignalPipe[1], &b, 1);
    errno = saved;
}

void onSignalPipe(int fd, void*) {
    char buf[16];
    // Empties the pipe, so several signals end in one terminate(). The loop stops because the read
    // end is non-blocking; on a blocking pipe the last read() would hang the event loop.
    while (read(fd, buf, sizeof buf) > 0) {
    }
    if (gSignalTarget) gSignalTarget->terminate();
}

// The window paints its picture under the controls.
class PictureWindow final : public Fl_Double_Window {
public:
    PictureWindow(int x, int y, int w, int h, const char* title) : Fl_Double_Window(x, y, w, h, title) {}
    ~PictureWindow() override { delete picture; }
    void draw() override {
        // When only children are damaged, the background is skipped and draw_children() repaints
        // just those children. Any other damage repaints colour, picture and then all controls,
        // since the fill wipes them out.
        if (damage() & ~FL_DAMAGE_CHILD) {
            fl_rectf(0, 0, w(), h(), color());
            if (picture) picture->draw(pictureX, pictureY);
        }
        draw_children();
    }
    // Owned by the window; setBackground deletes the old picture before it stores a new one.
    Fl_RGB_Image* picture = nullptr;
    int pictureX = 0, pictureY = 0;
};

// A frame with its caption set into the top line.
class GroupFrame final : public Fl_Box {
public:
    GroupFrame(int x, int y, int w, int h) : Fl_Box(x, y, w, h) { box(FL_NO_BOX); }
    void draw() override {
        fl_font(labelfont(), labelsize());
        int lh = fl_height();
        // The frame's top line runs through the middle of the caption's line. With y 10, height
        // 100 and a line height of 16, it starts at 18 and is 92 high, so the bottom edge stays at
        // 110.
        int top = y() + lh / 2;
        fl_draw_box(FL_ENGRAVED_FRAME, x(), top, w(), h() - (top - y()), color());
        const char* l = label();
        if (!l || !*l) return;
        int tw = 0, th = 0;
        fl_measure(l, tw, th, 0);
        // Leaves 8 pixels on each side, so a long caption is clipped before it reaches the frame's
        // corners.
        if (tw > w() - 16) tw = w() - 16;
        if (tw <= 0) return;
        fl_color(parent() ? parent()->color() : FL_BACKGROUND_COLOR);
        // Paints over the frame line behind the caption, 2 pixels wider than the text on both
        // sides, so the line seems to break for it.
        fl_rectf(x() + 6, y(), tw + 4, lh);
        fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
        fl_push_clip(x() + 8, y(), tw, lh);
        fl_draw(l, x() + 8, y(), tw, lh, FL_ALIGN_LEFT, nullptr, 0);
        fl_pop_clip();
    }
};

// The default button wears the darker frame that marks it; as in a plain
// window (no dialog), Enter does not press it.
class DefaultButton final : public Fl_Button {
public:
    DefaultButton(int x, int y, int w, int h) : Fl_Button(x, y, w, h) {}
    void draw() override {
        Fl_Button::draw();
        fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
        fl_rect(x(), y(), w(), h());
    }
};

// An edit field that refuses what the user types past its length and, when it
// does not scroll, past its width: the text always stands whole in the field.
// Texts the program sets are kept whole.
class BoundedInput final : public Fl_Input {
public:
    BoundedInput(int x, int y, int w, int h, int maxLength, bool noScroll)
        : Fl_Input(x, y, w, h), maxLength_(maxLength), noScroll_(noScroll) {}
    // Lets FLTK apply the key or paste first and then judges the result, which covers every way of
    // editing without decoding the event. A rejected edit is undone as a whole: a paste that is
    // too long inserts nothing, not a shortened part.
    int handle(int event) override {
        if (event != FL_KEYBOARD && event != FL_PASTE) return Fl_Input::handle(event);
        // A copy is needed because value() points into the buffer that the event is about to
        // change.
        const std::string before(value(), size_t(size()));
        const int pos = position(), mark = Fl_Input::mark();
        const int handled = Fl_Input::handle(event);
        if (grewTooBig(before)) {
            value(before.c_str(), int(before.size()));
            // Setting the value moves the cursor, so cursor and selection go back to where they
            // were before the event.
            position(pos, mark);
        }
        return handled;
    }

private:
    int characters(const char* text, int bytes) const {
        // Counts UTF-8 characters, not bytes, so an accented letter uses up one place of
        // maxLength.
        return fl_utf_nb_char(reinterpret_cast<const unsigned char*>(text), bytes);
    }
    double textWidth(const char* text, int bytes) const {
        // fl_width measures with the font set last, whichever widget set it, so the field's own
        // font has to be chosen first.
        fl_font(textfont(), textsize());
        return fl_width(text, bytes);
    }
    bool grewTooBig(const std::string& before) const {
        const char* now = value();
        const int n = size();
        if (maxLength_ > 0) {
            const int chars = characters(now, n);
            // Being over the limit is not enough; the text must also have grown. With a limit of 5
            // and 8 characters set by the program, deleting down to 7 is accepted, while typing a
            // ninth is undone. A limit of 0 or less means no limit.
            if (chars > maxLength_ && chars > characters(before.data(), int(before.size()))) return true;
        }
        if (noScroll_) {
            // FLTK scrolls once the text and the cursor's room pass the inner width.
            const double room = w() - Fl::box_dw(box()) - 6;
            // Follows the same rule as the length: a text that is already too wide may still be
            // shortened.
            const double width = textWidth(now, n);
            if (width > room && width > textWidth(before.data(), int(before.size()))) return true;
        }
        return false;
    }
    int maxLength_;
    bool noScroll_;
};

} // namespace

// The callback data of one control. It is held on the heap by its FltkControl, so the address
// given to FLTK stays the same when controls_ grows.
struct CallbackTarget {
    FltkToolWindow* window;
    ControlRef ref;
};

// The model of one control next to its FLTK widget. The widget belongs to the window it was added
// to, the rest belongs to this struct.
struct FltkControl {
    ControlSpec spec;
    Fl_Widget* widget = nullptr;
    // What text() returns for kinds that show a caption; edit fields and editable combo boxes are
    // read from the widget instead.
    std::string text;
    // The state the program has set; a click alone does not change it.
    bool checked = false;
    std::vector<std::string> items;
    // The menu items point into these strings. A deque does not move its elements on push_back, so
    // the pointers FLTK holds stay good until rebuildMenu replaces them.
    std::deque<std::string> menuLabels;  // the entries as the menu draws them
    // FLTK keeps a pointer to this array and makes no copy, so it must live as long as the widget
    // and be handed over again after each change.
    std::vector<Fl_Menu_Item> menu;
    // Either -1 for none or a valid index into items; every place that sets it keeps to this, and
    // text() indexes with it unchecked.
    int selection = -1;
    std::unique_ptr<CallbackTarget> target;
};

// One top-level window with its controls and timers. destroy() hides it and silences it but does
// not free it, so pointers and ControlRefs held by the program remain usable until the widget
// system lets the object go.
class FltkToolWindow final : public ToolWindow {
public:
    FltkToolWindow(const std::string& title, int x, int y, int w, int h, WidgetProc* proc)
        : title_(title), proc_(proc) {
        // FLTK keeps the title's pointer, so it gets the member's text and not the parameter's,
        // which may be gone after the constructor.
        window_ = new PictureWindow(x, y, w, h, title_.c_str());
        // A new FLTK window becomes the current group and would adopt every widget created later,
        // even those meant for another window; addControl adds its widgets explicitly.
        window_->end();
        window_->callback(onClose, this);
    }
    ~FltkToolWindow() override {
        // FLTK holds raw pointers to the timer entries, so the timeouts go first. Deleting the
        // window then deletes its widgets while controls_, which their menus and callbacks point
        // into, still exists. No Destroy message is sent from here.
        killTimers();
        window_->hide();
        delete window_;
    }

    ControlRef addControl(const ControlSpec& spec) override;
    int controlCount() const override { return static_cast<int>(controls_.size()); }
    ControlRef findControl(int id) const override {
        // If several controls share an id, the one added first is found.
        for (size_t i = 0; i < controls_.size(); ++i)
            if (controls_[i]->spec.id == id) return static_cast<ControlRef>(i);
        return kNoControl;
    }
    void setText(ControlRef c, const std::string& text) override;
    std::string text(ControlRef c) const override;
    void setChecked(ControlRef c, bool on) override {
        FltkControl* k = get(c);
        if (!k || !checkable(*k)) return;
        // Model and button change together. Setting a button's value does not run its callback, so
        // the procedure gets no Clicked for it.
        k->checked = on;
        static_cast<Fl_Button*>(k->widget)->value(on ? 1 : 0);
    }
    bool checked(ControlRef c) const override {
        const FltkControl* k = get(c);
        return k && checkable(*k) && k->checked;
    }
    void setEnabled(ControlRef c, bool on) override {
        if (FltkControl* k = get(c)) on ? k->widget->activate() : k->widget->deactivate();
    }
    bool enabled(ControlRef c) const override {
        const FltkControl* k = get(c);
        return k && k->widget->active();
    }
    void setVisible(ControlRef c, bool on) override {
        FltkControl* k = get(c);
        if (!k) return;
        on ? k->widget->show() : k->widget->hide();
        window_->redraw();
    }
    bool visible(ControlRef c) const override {
        const FltkControl* k = get(c);
        return k && k->widget->visible();
    }
    void raise(ControlRef c) override {
        FltkControl* k = get(c);
        if (!k) return;
        // Only the order of the window's children changes; the ControlRef indexes controls_ and
        // stays the same.
        window_->remove(k->widget);
        window_->add(k->widget);  // the last child is drawn on top and gets events first
        window_->redraw();
    }
    void setTimer(int id, int milliseconds) override {
        if (destroyed_) return;
        // The old timer of this id has to be removed before the map entry is overwritten, or FLTK
        // would keep a pointer to a freed entry.
        killTimer(id);
        // Milliseconds become seconds: 250 gives 0.25, while 0 and negative values count as 1 and
        // give 0.001. The heap address of the entry also identifies the timeout when it is
        // removed.
        auto t = std::make_unique<TimerEntry>(TimerEntry{this, id, (milliseconds > 0 ? milliseconds : 1) / 1000.0});
        Fl::add_timeout(t->seconds, onTimer, t.get());
        timers_[id] = std::move(t);
    }
    void killTimer(int id) override {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        Fl::remove_timeout(onTimer, it->second.get());
        timers_.erase(it);
    }
    void clearItems(ControlRef c) override;
    int addItem(ControlRef c, const std::string& text) override;
    int itemCount(ControlRef c) const override {
        const FltkControl* k = get(c);
        return k && hasItems(*k) ? static_cast<int>(k->items.size()) : 0;
    }
    std::string itemText(ControlRef c, int index) const override {
        const FltkControl* k = get(c);
        if (!k || index < 0 || index >= static_cast<int>(k->items.size())) return "";
        return k->items[size_t(index)];
    }
    bool select(ControlRef c, int index) override;
    int selection(ControlRef c) const override {
        const FltkControl* k = get(c);
        return k && hasItems(*k) ? k->selection : -1;
    }
    bool setBackground(const std::string& pngPath, int x, int y) override {
        auto* img = new Fl_PNG_Image(pngPath.c_str());
        // A picture that can't be loaded leaves the present background in place.
        if (img->fail() || img->w() <= 0 || img->h() <= 0) {
            delete img;
            return false;
        }
        delete window_->picture;
        window_->picture = img;
        window_->pictureX = x;
        window_->pictureY = y;
        window_->redraw();
        return true;
    }
    bool setIcon(const std::string& pngPath) override {
        Fl_PNG_Image img(pngPath.c_str());
        if (img.fail() || img.w() <= 0 || img.h() <= 0) return false;
        window_->icon(&img);  // copied
        return true;
    }
    void show() override {
        if (!destroyed_) window_->show();
    }
    void toForeground() override {
        if (!destroyed_ && window_->shown()) window_->show();  // show() raises a shown window
    }
    void destroy() override {
        if (destroyed_) return;
        // Set before the procedure is called, so a destroy() from within its Destroy handling
        // returns at once. notify() is silent from here on, which is why the message goes to the
        // procedure directly.
        destroyed_ = true;
        killTimers();
        if (proc_) proc_->handle(*this, WidgetMessage{WidgetMessageKind::Destroy, 0, Notification::Clicked});
        window_->hide();
    }
    bool destroyed() const override { return destroyed_; }

    // Kept out of the constructor so that the procedure receives a finished window, already owned
    // by the widget system, and can add controls to it.
    void created() {
        if (proc_) proc_->handle(*this, WidgetMessage{WidgetMessageKind::Create, 0, Notification::Clicked});
    }

private:
    static bool checkable(const FltkControl& k) {
        return k.spec.kind == ControlKind::CheckBox || k.spec.kind == ControlKind::RadioButton;
    }
    static bool hasItems(const FltkControl& k) {
        return k.spec.kind == ControlKind::ComboBox || k.spec.kind == ControlKind::ListBox;
    }
    static bool editableCombo(const FltkControl& k) {
        return k.spec.kind == ControlKind::ComboBox && (k.spec.flags & ControlEditable);
    }
    // Maps a ControlRef to its control, or to null when it is out of range. The public methods
    // rely on this to ignore a bad reference or answer with an empty value.
    FltkControl* get(ControlRef c) { return c >= 0 && c < controlCount() ? controls_[size_t(c)].get() : nullptr; }
    const FltkControl* get(ControlRef c) const {
        return c >= 0 && c < controlCount() ? controls_[size_t(c)].get() : nullptr;
    }

    void notify(int id, Notification n) {
        if (proc_ && !destroyed_) proc_->handle(*this, WidgetMessage{WidgetMessageKind::Command, id, n});
    }
    void rebuildMenu(FltkControl& k);
    void showSelection(FltkControl& k);

    static void onClose(Fl_Widget*, void* data) {
        // Escape would close an FLTK window; these windows close only by their close box.
        if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
        static_cast<FltkToolWindow*>(data)->destroy();
    }
    static void onControl(Fl_Widget* w, void* data);

    struct TimerEntry {
        FltkToolWindow* window;
        int id;
        double seconds;
    };
    static void onTimer(void* data) {
        auto* t = static_cast<TimerEntry*>(data);
        // Scheduled before the procedure runs, so that a killTimer() inside it finds the pending
        // timeout and removes it. Done afterwards, it would read an entry that may be freed by
        // then. repeat_timeout counts from the previous expiry, so the period does not drift.
        Fl::repeat_timeout(t->seconds, onTimer, data);
        FltkToolWindow* self = t->window;
        const int id = t->id;  // the procedure may kill the timer
        if (self->proc_ && !self->destroyed_)
            self->proc_->handle(*self, WidgetMessage{WidgetMessageKind::Timer, id, Notification::Clicked});
    }
    void killTimers() {
        for (auto& [id, t] : timers_) Fl::remove_timeout(onTimer, t.get());
        timers_.clear();
    }

    std::string title_;
    // Not owned, and may be null; then the window works without sending messages.
    WidgetProc* proc_;
    PictureWindow* window_;
    std::vector<std::unique_ptr<FltkControl>> controls_;
    std::map<int, std::unique_ptr<TimerEntry>> timers_;
    bool destroyed_ = false;
};

// Creates the widget for the kind, then applies what all kinds share: label, state flags, callback
// and registration. The returned reference is the control's position in controls_.
ControlRef FltkToolWindow::addControl(const ControlSpec& spec) {
    auto k = std::make_unique<FltkControl>();
    k->spec = spec;
    const int x = spec.x, y = spec.y, w = spec.w, h = spec.h;
    const Fl_Font font = (spec.flags & ControlFixedFont) ? FL_COURIER : FL_HELVETICA;
    Fl_Widget* widget = nullptr;
    bool captionShown = true;
    switch (spec.kind) {
    case ControlKind::PushButton:
        widget = (spec.flags & ControlDefault) ? new DefaultButton(x, y, w, h) : new Fl_Button(x, y, w, h);
        break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
        Fl_Button* b = spec.kind == ControlKind::CheckBox ? static_cast<Fl_Button*>(new Fl_Check_Button(x, y, w, h))
                                                          : static_cast<Fl_Button*>(new Fl_Round_Button(x, y, w, h));
        b->type(FL_TOGGLE_BUTTON);  // never a radio group of FLTK's own
        b->box(FL_FLAT_BOX);        // opaque over the window's picture
        widget = b;
        break;
    }
    case ControlKind::GroupBox:
        widget = new GroupFrame(x, y, w, h);
        break;
    case ControlKind::EditField: {
        auto* in = new BoundedInput(x, y, w, h, spec.maxLength, (spec.flags & ControlNoScroll) != 0);
        if (spec.flags & ControlNoBorder) in->box(FL_FLAT_BOX);
        in->textfont(font);
        in->textsize(kFontSize);
        in->value(spec.caption.c_str());
        widget = in;
        break;
    }
    case ControlKind::ComboBox:
        if (spec.flags & ControlEditable) {
            // A spec height above 24 is cut to the closed box, so 200 becomes 24, while 18 stays
            // 18.
            auto* ic = new Fl_Input_Choice(x, y, w, h < kComboHeight ? h : kComboHeight);
            ic->textfont(font);
            ic->textsize(kFontSize);
            ic->value(spec.caption.c_str());
            ic->when(FL_WHEN_CHANGED);
            widget = ic;
        } else {
            auto* ch = new Fl_Choice(x, y, w, h < kComboHeight ? h : kComboHeight);
            ch->textfont(font);
            ch->textsize(kFontSize);
            widget = ch;
            // FLTK draws a choice's label outside the box, to its left, so the caption is left
            // out.
            captionShown = false;
        }
        break;
    case ControlKind::ListBox: {
        auto* br = new Fl_Hold_Browser(x, y, w, h);
        br->format_char(0);  // entries are plain text
        br->has_scrollbar(Fl_Browser_::VERTICAL);  // a horizontal bar would cover the header line
        br->textfont(font);
        br->textsize(kFontSize);
        br->when(FL_WHEN_CHANGED);
        widget = br;
        captionShown = false;
        break;
    }
    case ControlKind::StaticText: {
        auto* box = new Fl_Box(FL_FLAT_BOX, x, y, w, h, nullptr);
        box->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP | FL_ALIGN_WRAP | FL_ALIGN_CLIP |
                   ((spec.flags & ControlCentred) ? FL_ALIGN_CENTER : FL_ALIGN_LEFT));
        widget = box;
        break;
    }
    }
    widget->labelfont(font);
    widget->labelsize(kFontSize);
    widget->labeltype(kLiteralLabel);
    // A caption longer than its control is cut at the control's edge.
    if (spec.kind == ControlKind::PushButton || checkable(*k))
        widget->align(widget->align() | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    // For these kinds the caption is the initial content of the field, set above, and must not
    // appear as a label as well.
    if (spec.kind == ControlKind::EditField || editableCombo(*k)) {
        k->text = spec.caption;
    } else if (captionShown) {
        k->text = spec.caption;
        // copy_label gives the widget its own copy, so k->text can change later without leaving
        // the label pointing at old memory.
        widget->copy_label(spec.caption.c_str());
    }
    if (spec.flags & ControlDisabled) widget->deactivate();
    if (spec.flags & ControlHidden) widget->hide();
    // The size before push_back is the index this control is about to get: with two controls
    // present both the target and the return value are 2.
    k->target = std::make_unique<CallbackTarget>(CallbackTarget{this, static_cast<ControlRef>(controls_.size())});
    widget->callback(onControl, k->target.get());
    k->widget = widget;
    window_->add(widget);
    controls_.push_back(std::move(k));
    return static_cast<ControlRef>(controls_.size() - 1);
}

// Receives every user action on a control, brings the model up to date and only then notifies, so
// a procedure that asks for the selection sees the new one.
void FltkToolWindow::onControl(Fl_Widget* w, void* data) {
    auto* t = static_cast<CallbackTarget*>(data);
    FltkToolWindow* self = t->window;
    FltkControl* k = self->get(t->ref);
    if (!k) return;
    switch (k->spec.kind) {
    case ControlKind::PushButton:
        self->notify(k->spec.id, Notification::Clicked);
        break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        // The click changed FLTK's state; the program decides the new one.
        static_cast<Fl_Button*>(w)->value(k->checked ? 1 : 0);
        // During this message checked() still gives the state from before the click; a box that
        // should toggle needs a setChecked() from the procedure.
        self->notify(k->spec.id, Notification::Clicked);
        break;
    case ControlKind::ComboBox: {
        int chosen = -1;
        if (editableCombo(*k)) {
            auto* ic = static_cast<Fl_Input_Choice*>(w);
            k->text = ic->value() ? ic->value() : "";
            if (!ic->menubutton()->changed()) break;  // typed, not chosen
            // The flag tells a pick from typing; left set, it would make the next keystroke look
            // like a pick.
            ic->menubutton()->clear_changed();
            chosen = ic->menubutton()->value();
        } else {
            chosen = static_cast<Fl_Choice*>(w)->value();
        }
        // Choosing the current entry again sends no message, and an index outside items is
        // dropped.
        if (chosen < 0 || chosen >= static_cast<int>(k->items.size()) || chosen == k->selection) break;
        k->selection = chosen;
        if (editableCombo(*k)) k->text = k->items[size_t(chosen)];
        self->notify(k->spec.id, Notification::SelectionChanged);
        break;
    }
    case ControlKind::ListBox: {
        // Browser lines count from 1, with 0 for none: the third line gives 2, and no line gives
        // -1, which the next check drops, leaving the selection as it was.
        int chosen = static_cast<Fl_Hold_Browser*>(w)->value() - 1;
        if (chosen < 0 || chosen >= static_cast<int>(k->items.size()) || chosen == k->selection) break;
        k->selection = chosen;
        self->notify(k->spec.id, Notification::SelectionChanged);
        break;
    }
    case ControlKind::EditField: {
        auto* in = static_cast<Fl_Input*>(w);
        k->text = in->value() ? in->value() : "";
        break;
    }
    default:
        break;
    }
}

// Changes the text without a message. List boxes and plain combo boxes ignore it, as their text
// comes from their entries; an editable combo box takes the text but keeps its selection.
void FltkToolWindow::setText(ControlRef c, const std::string& text) {
    FltkControl* k = get(c);
    if (!k) return;
    switch (k->spec.kind) {
    case ControlKind::EditField:
        k->text = text;
        // Goes past BoundedInput::handle, so its limits do not cut this text.
        static_cast<Fl_Input*>(k->widget)->value(text.c_str());
        return;
    case ControlKind::ComboBox:
        if (!editableCombo(*k)) return;
        k->text = text;
        static_cast<Fl_Input_Choice*>(k->widget)->value(text.c_str());
        return;
    case ControlKind::ListBox:
        return;
    default:
        k->text = text;
        k->widget->copy_label(text.c_str());
        window_->redraw();  // frames and flat boxes leave the old caption's pixels otherwise
        return;
    }
}

std::string FltkToolWindow::text(ControlRef c) const {
    const FltkControl* k = get(c);
    if (!k) return "";
    switch (k->spec.kind) {
    case ControlKind::EditField: {
        // Read from the widget because an FLTK input by default runs its callback on leaving the
        // field or on Enter, so k->text can lag behind the typing.
        const char* v = static_cast<Fl_Input*>(k->widget)->value();
        return v ? v : "";
    }
    case ControlKind::ComboBox:
        if (editableCombo(*k)) {
            const char* v = static_cast<Fl_Input_Choice*>(k->widget)->value();
            return v ? v : "";
        }
        return k->selection >= 0 ? k->items[size_t(k->selection)] : "";
    case ControlKind::ListBox:
        return "";
    default:
        return k->text;
    }
}

// Builds the whole item array anew from menuLabels and hands it to the widget. It has to run after
// every change of menuLabels, since the items hold bare pointers to those strings.
void FltkToolWindow::rebuildMenu(FltkControl& k) {
    k.menu.clear();
    for (const std::string& label : k.menuLabels) {
        Fl_Menu_Item item{};
        item.text = label.c_str();
        item.labeltype_ = kLiteralLabel;
        k.menu.push_back(item);
    }
    // An item without text marks the end of an FLTK menu; with no entries it is the only one.
    k.menu.push_back(Fl_Menu_Item{});
    if (editableCombo(k)) static_cast<Fl_Input_Choice*>(k.widget)->menubutton()->menu(k.menu.data());
    else static_cast<Fl_Choice*>(k.widget)->menu(k.menu.data());
    // Handing over a menu resets FLTK's chosen entry, so it is set again from the model.
    showSelection(k);
}

void FltkToolWindow::showSelection(FltkControl& k) {
    if (k.spec.kind == ControlKind::ListBox) {
        static_cast<Fl_Hold_Browser*>(k.widget)->value(k.selection + 1);
    } else if (editableCombo(k)) {
        auto* mb = static_cast<Fl_Input_Choice*>(k.widget)->menubutton();
        // With no selection the menu button is left alone; the field may hold typed text that
        // matches no entry.
        if (k.selection >= 0) mb->value(k.selection);
    } else {
        static_cast<Fl_Choice*>(k.widget)->value(k.selection);
    }
    k.widget->redraw();
}

void FltkToolWindow::clearItems(ControlRef c) {
    FltkControl* k = get(c);
    if (!k || !hasItems(*k)) return;
    k->items.clear();
    // Reset together with the entries, as an old index would point past the end. What stands in an
    // editable field remains.
    k->selection = -1;
    if (k->spec.kind == ControlKind::ListBox) {
        static_cast<Fl_Hold_Browser*>(k->widget)->clear();
        return;
    }
    k->menuLabels.clear();
    rebuildMenu(*k);
}

// Returns the new entry's index, or -1 for a kind without entries. Combo boxes rebuild their menu
// on every call, so the cost of filling one grows faster than its length.
int FltkToolWindow::addItem(ControlRef c, const std::string& text) {
    FltkControl* k = get(c);
    if (!k || !hasItems(*k)) return -1;
    k->items.push_back(text);
    if (k->spec.kind == ControlKind::ListBox) {
        static_cast<Fl_Hold_Browser*>(k->widget)->add(text.c_str());
    } else {
        k->menuLabels.push_back(menuText(text));
        rebuildMenu(*k);
    }
    return static_cast<int>(k->items.size() - 1);
}

bool FltkToolWindow::select(ControlRef c, int index) {
    FltkControl* k = get(c);
    if (!k || !hasItems(*k)) return false;
    bool ok = index >= 0 && index < static_cast<int>(k->items.size());
    // An index out of range clears the selection and returns false: with three entries, select(c,
    // 5) leaves -1. Neither outcome notifies the procedure.
    k->selection = ok ? index : -1;
    if (ok && editableCombo(*k)) setText(c, k->items[size_t(index)]);
    showSelection(*k);
    return ok;
}

FltkWidgetSystem::FltkWidgetSystem() = default;

FltkWidgetSystem::~FltkWidgetSystem() { shutdown(); }

bool FltkWidgetSystem::open() {
    if (opened_) return true;
    if (!openFltkDisplay()) return false;
    Fl::set_labeltype(kLiteralLabel, drawLiteral, measureLiteral);
    // Without a pipe the system still opens, and both signals keep the handling they had. The pipe
    // is watched before the handlers are installed, so a signal arriving right away already has
    // somewhere to go.
    if (pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        gSignalTarget = this;
        Fl::add_fd(gSignalPipe[0], FL_READ, onSignalPipe);
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, &gOldTerm);
        sigaction(SIGINT, &sa, &gOldInt);
    }
    opened_ = true;
    quitPosted_ = false;
    return true;
}

int FltkWidgetSystem::screenWidth() { return opened_ ? Fl::w() : 0; }
int FltkWidgetSystem::screenHeight() { return opened_ ? Fl::h() : 0; }

ToolWindow* FltkWidgetSystem::createWindow(const std::string& title, int x, int y, int width, int height,
                                           WidgetProc* proc) {
    if (!opened_ || width <= 0 || height <= 0) return nullptr;
    auto w = std::make_unique<FltkToolWindow>(title, x, y, width, height, proc);
    FltkToolWindow* raw = w.get();
    // Stored before the Create message, so a terminate() from the procedure reaches this window
    // too. Moving the unique_ptr leaves the object in place, and raw stays valid until shutdown()
    // clears the list.
    windows_.push_back(std::move(w));
    raw->created();
    return raw;
}

void FltkWidgetSystem::messageBox(ToolWindow*, const std::string& text, const std::string& caption,
                                  MessageIcon icon) {
    // Written to stderr in any case, so the message is not lost when no display is open.
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    if (!opened_) return;
    fl_message_title(caption.c_str());
    // The text is passed as an argument to "%s", so a '%' in it is not taken as a format.
    if (icon == MessageIcon::Warning) fl_alert("%s", text.c_str());
    else fl_message("%s", text.c_str());
}

void FltkWidgetSystem::postQuit(int code) {
    // The first code wins; later calls change nothing until open() starts afresh.
    if (quitPosted_) return;
    quitPosted_ = true;
    quitCode_ = code;
}

int FltkWidgetSystem::run() {
    while (!quitPosted_) {
        // A callback may have called shutdown() during the wait. The loop ends only this way or by
        // postQuit(), not because the last window was closed.
        if (!opened_) return 0;
        Fl::wait();
    }
    return quitCode_;
}

// Handles what is pending without waiting, for callers with a loop of their own. The code is
// written only when true is returned.
bool FltkWidgetSystem::check(int& code) {
    if (opened_ && !quitPosted_) Fl::check();
    if (!quitPosted_) return false;
    code = quitCode_;
    return true;
}

void FltkWidgetSystem::terminate() {
    // Each open window gets its Destroy message first, and its procedure may post a quit code
    // there; the 0 below then has no effect.
    for (auto& w : windows_) w->destroy();
    postQuit(0);
}

// Can be called repeatedly, or without open(): each step tests what there is to undo, and the
// destructor relies on that.
void FltkWidgetSystem::shutdown() {
    windows_.clear();
    if (gSignalTarget == this) {
        // The old handlers return before the pipe is closed; otherwise a signal in between could
        // write to a closed descriptor.
        sigaction(SIGTERM, &gOldTerm, nullptr);
        sigaction(SIGINT, &gOldInt, nullptr);
        Fl::remove_fd(gSignalPipe[0]);
        close(gSignalPipe[0]);
        close(gSignalPipe[1]);
        gSignalPipe[0] = gSignalPipe[1] = -1;
        gSignalTarget = nullptr;
    }
    // Sends the hiding of the windows to the display, since no event loop may run afterwards to do
    // it.
    if (opened_) Fl::flush();
    opened_ = false;
}

} // namespace plat
