# Shared by the program tests: a private X server and window-manager requests.

# start_xvfb FIRST LAST LOGDIR: starts a private Xvfb and sets disp and xpid once
# it accepts clients. The server picks a free display itself (-displayfd) and
# reports it only when it listens, so parallel tests never share or race for a
# display; FIRST and LAST are kept for the callers and ignored.
start_xvfb() {
  local logdir="$3" n=""
  disp=""
  rm -f "$logdir/xvfb.display"
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$logdir/xvfb.display" >"$logdir/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 1 300); do
    n="$(head -n 1 "$logdir/xvfb.display" 2>/dev/null)"
    [[ -n "$n" ]] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.05
  done
  [[ -n "$n" ]] || { echo "Xvfb did not start:"; cat "$logdir/xvfb.log"; return 1; }
  disp=":$n"
  return 0
}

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

# Starts the program and sets lpid and win (its window).
start() {
  DISPLAY="$disp" "$prog" >"$log" 2>&1 &
  lpid=$!
  win=""
  for _ in $(seq 1 150); do
    win="$(DISPLAY="$disp" xdotool search --name "^$title\$" 2>/dev/null | head -n 1)"
    [[ -n "$win" ]] && break
    kill -0 "$lpid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n "$win" ]] || fail "no window titled $title"
  sleep 1
}

# Waits for the program to end and checks its exit code.
ended() {
  for _ in $(seq 1 100); do kill -0 "$lpid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$lpid" 2>/dev/null && fail "$prog did not end after $1"
  wait "$lpid"
  local code=$?
  lpid=""
  [[ $code -eq 0 ]] || fail "exit code $code after $1"
}

click() { DISPLAY="$disp" xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.5; }
