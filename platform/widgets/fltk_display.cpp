// Kept apart from the widgets: the X11 headers define macros (None, Status)
// that clash with ordinary names.
#include <FL/Fl.H>
#include <FL/x.H>

namespace plat {

// FLTK ends the program when it can't open the display; ask X first.
bool openFltkDisplay() {
    if (fl_display) return true;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    fl_open_display(d);
    return true;
}

} // namespace plat
