#pragma once
// Small windows of standard controls for the tool programs (launcher, lobby).
// Controls keep the numeric ids and notification codes their programs expect;
// several controls may share an id (group boxes often do), so each control is
// also known by the handle that addControl returns.
#include <string>

namespace plat {

enum class ControlKind {
    PushButton,
    CheckBox,     // checked only by the program: a click just notifies
    RadioButton,  // likewise; the program checks and unchecks the group
    GroupBox,
    EditField,
    ComboBox,     // a drop-down list; with ControlEditable an edit field with a list
    ListBox,
    StaticText,
};

// Flags of a control; combine with |.
enum ControlFlag : unsigned {
    ControlDisabled = 1u << 0,   // created disabled
    ControlHidden = 1u << 1,     // created hidden
    ControlCentred = 1u << 2,    // static text: centred
    ControlEditable = 1u << 3,   // combo box: the text can be typed
    ControlDefault = 1u << 4,    // push button: the default button (Enter)
    ControlNoBorder = 1u << 5,   // edit field: no frame
    ControlFixedFont = 1u << 6,  // the system's fixed-pitch font
    ControlNoScroll = 1u << 7,   // edit field: typing stops at the field's width
};

// Position and size in pixels inside the window's client area. A combo box's
// height is that of its dropped-down list; the closed box is one line high.
struct ControlSpec {
    int id = 0;
    ControlKind kind = ControlKind::StaticText;
    std::string caption;
    int x = 0, y = 0, w = 0, h = 0;
    unsigned flags = 0;
    int maxLength = 0;  // edit field: the most characters the user can type; 0 for no limit
};

// Handle of a control in its window: its index in the order of creation.
using ControlRef = int;
constexpr ControlRef kNoControl = -1;

// Notification codes of a command message.
enum class Notification {
    Clicked = 0,           // a button, check box or radio button was clicked
    SelectionChanged = 1,  // the user chose another entry of a combo or list box
};

enum class WidgetMessageKind {
    Create,   // inside createWindow: the program creates its controls
    Command,  // a control notifies (id, notification)
    Destroy,  // the window is being destroyed (close box or destroy())
    Timer,    // a timer of the window ran out (id)
};

struct WidgetMessage {
    WidgetMessageKind kind = WidgetMessageKind::Command;
    int id = 0;
    Notification notification = Notification::Clicked;
};

class ToolWindow;

// The window procedure of a tool window.
class WidgetProc {
public:
    virtual ~WidgetProc() = default;
    virtual void handle(ToolWindow& window, const WidgetMessage& message) = 0;
};

// Texts are UTF-8 and shown literally. Operations on a handle that names no
// control of the window, or a control of another kind, do nothing (getters
// answer "", false, 0 or -1).
class ToolWindow {
public:
    virtual ~ToolWindow() = default;

    virtual ControlRef addControl(const ControlSpec& spec) = 0;
    virtual int controlCount() const = 0;
    // The first control with the id, or kNoControl.
    virtual ControlRef findControl(int id) const = 0;

    // Caption; an edit field's contents; a combo box's shown text (the chosen
    // entry, or what was typed into an editable one).
    virtual void setText(ControlRef c, const std::string& text) = 0;
    virtual std::string text(ControlRef c) const = 0;
    virtual void setChecked(ControlRef c, bool on) = 0;
    virtual bool checked(ControlRef c) const = 0;
    virtual void setEnabled(ControlRef c, bool on) = 0;
    virtual bool enabled(ControlRef c) const = 0;
    virtual void setVisible(ControlRef c, bool on) = 0;
    virtual bool visible(ControlRef c) const = 0;
    // Puts the control above the controls that overlap it.
    virtual void raise(ControlRef c) = 0;

    // Every `milliseconds` the procedure gets a Timer message with the id,
    // until the timer is killed or the window destroyed; setting a running
    // timer again restarts it.
    virtual void setTimer(int id, int milliseconds) = 0;
    virtual void killTimer(int id) = 0;

    // Entries of combo and list boxes.
    virtual void clearItems(ControlRef c) = 0;
    // The new entry's index, or -1.
    virtual int addItem(ControlRef c, const std::string& text) = 0;
    virtual int itemCount(ControlRef c) const = 0;
    virtual std::string itemText(ControlRef c, int index) const = 0;
    // Selects an entry; an index outside the list leaves none selected and
    // returns false. Selecting never notifies.
    virtual bool select(ControlRef c, int index) = 0;
    // The selected entry, or -1.
    virtual int selection(ControlRef c) const = 0;

    // A PNG picture painted at (x, y) under the controls; false when it can't be read.
    virtual bool setBackground(const std::string& pngPath, int x, int y) = 0;
    // The window's icon from a PNG file; false when it can't be read.
    virtual bool setIcon(const std::string& pngPath) = 0;

    virtual void show() = 0;
    virtual void toForeground() = 0;
    // Destroys the window: the procedure gets Destroy once, then the window
    // is gone from the screen (the object stays valid until its system goes).
    virtual void destroy() = 0;
    virtual bool destroyed() const = 0;
};

enum class MessageIcon { None, Information, Warning };

class WidgetSystem {
public:
    virtual ~WidgetSystem() = default;
    // Connects to the display; false when there is none. Nothing else works before.
    virtual bool open() = 0;
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
    // A fixed-size window with a close box; the procedure gets Create before
    // this returns. The window is shown by show(). Null on failure.
    virtual ToolWindow* createWindow(const std::string& title, int x, int y, int width, int height,
                                     WidgetProc* proc) = 0;
    // Shows the text and returns when it is closed (also written to standard error).
    virtual void messageBox(ToolWindow* owner, const std::string& text, const std::string& caption,
                            MessageIcon icon) = 0;
    // The quit message: the loop ends once it is taken; the first code posted counts.
    virtual void postQuit(int code) = 0;
    // Waits for and handles events until the quit message; returns its code.
    virtual int run() = 0;
    // Handles the events that wait, without blocking; true once the quit
    // message has been taken, with its code.
    virtual bool check(int& code) = 0;
    // Releases every window; the system can be opened again.
    virtual void shutdown() = 0;
};

// Installs the FLTK widget system and the SDL display-mode list into
// plat::backend() (the tool programs' real services).
void installRealToolkit();

} // namespace plat
