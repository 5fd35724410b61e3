# Shared by the program tests: a private X server, input, screenshots and
# window-manager requests.
source "$(dirname "${BASH_SOURCE[0]}")/isolate.sh"

# start_xvfb [FIRST LAST] LOGDIR: starts a private Xvfb and sets disp and xpid once it
# accepts clients. The server picks a free display itself (-displayfd) and
# reports it only when it listens, so a display is never used before its
# server is up. -noreset: by default the server resets whenever its last
# client leaves, and a client connecting meanwhile is turned away; between
# two steps of a test there is often no client at all. FIRST and LAST, once a
# range of displays to choose from, are ignored.
start_xvfb() {
  local logdir="${*: -1}" n="" try
  disp=""
  # A server that dies while starting (its keymap compiler can fail on a
  # machine short of processes) is started again.
  for try in 1 2 3; do
    rm -f "$logdir/xvfb.display"
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$logdir/xvfb.display" >"$logdir/xvfb.log" 2>&1 &
    xpid=$!
    wait_for 60 xvfb_reported
    n="$(head -n 1 "$logdir/xvfb.display" 2>/dev/null)"
    [[ -n "$n" ]] && break
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  done
  [[ -n "$n" ]] || { echo "Xvfb did not start:"; cat "$logdir/xvfb.log"; return 1; }
  disp=":$n"
  return 0
}
xvfb_reported() { [[ -s "$logdir/xvfb.display" ]] || ! kill -0 "$xpid" 2>/dev/null; }

# send_close_request WINDOW: the close box, as a window manager sends it
# (WM_DELETE_WINDOW). Needs python3.
send_close_request() {
  DISPLAY="$disp" python3 - "$1" <<'PYEOF'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
win = int(sys.argv[1])
ev = XEvent()
ev.xclient.type = 33  # ClientMessage
ev.xclient.window = win
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, win, 0, 0, ctypes.byref(ev))
x.XFlush(d)
x.XCloseDisplay(d)
PYEOF
}

# A tool program under test: set prog (the command), title (its window title)
# and log (its output file) before calling these.
fail() {
  echo "$1"
  [[ -f "$log" ]] && cat "$log"
  exit 1
}

# start [NAME=VALUE...]: starts the program (with those variables) and sets
# lpid and win once its window is viewable, ready for input.
start() {
  env DISPLAY="$disp" "$@" "$prog" >"$log" 2>&1 &
  lpid=$!
  win=""
  wait_for 240 window_or_end
  [[ -n "$win" ]] || fail "no window titled $title"
}
window_or_end() {
  win="$(DISPLAY="$disp" xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)"
  [[ -n "$win" ]] || ! kill -0 "$lpid" 2>/dev/null
}

# Waits for the program to end and checks its exit code.
ended() {
  wait_for 120 program_gone || fail "$prog did not end after $1"
  wait "$lpid"
  local code=$?
  lpid=""
  [[ $code -eq 0 ]] || fail "exit code $code after $1"
}
program_gone() { ! kill -0 "$lpid" 2>/dev/null; }

# Input goes to the server in order, and the program handles it in order: a
# click needs no pause after it, only the outcome that is awaited later.
click() { DISPLAY="$disp" xdotool mousemove --window "$win" "$1" "$2" click 1; }
keys() { DISPLAY="$disp" xdotool key "$@"; }
typed() { DISPLAY="$disp" xdotool type "$1"; }

# windows_titled TITLE_REGEX COUNT: true when that many viewable windows have such a title.
windows_titled() { [[ "$(DISPLAY="$disp" xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l)" -eq "$2" ]]; }

# same_picture SHOT_CROP REFERENCE: true when the two differ in fewer than
# 200 pixels (3% colour tolerance).
same_picture() {
  local diff
  diff="$(compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1)"
  [[ "$diff" =~ ^[0-9]+$ && "$diff" -lt 200 ]]
}

# one_colour SHOT GEOMETRY: true when that part of the screenshot is a single
# colour (nothing drawn over it).
one_colour() { [[ "$(convert "$1" -crop "$2" +repage -format '%k' info:)" == 1 ]]; }

# shoot FILE: a screenshot of the program's window.
shoot() { DISPLAY="$disp" import -window "$win" "$1" 2>/dev/null; }
