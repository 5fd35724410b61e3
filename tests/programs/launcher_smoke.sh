#!/usr/bin/env bash
# Starts the launcher under Xvfb from a copy of the game folder: its window
# shows the background picture; "Run in a Window" then "Exit" writes
# config.txt; SIGTERM and the window manager's close request end it without
# writing.
set -uo pipefail
game="$1"
tmp="$(mktemp -d)"
disp=""
for n in $(seq 141 190); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then disp=":$n"; break; fi
done
[[ -n "$disp" ]] || { echo "no free X display"; exit 1; }
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xpid=$!
lpid=""
cleanup() {
  [[ -n "$lpid" ]] && kill -KILL "$lpid" 2>/dev/null
  kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
for _ in $(seq 1 50); do [[ -e /tmp/.X11-unix/X${disp#:} ]] && break; sleep 0.1; done

# The launcher writes config.txt into its folder: run it from a copy.
folder="$tmp/folder"
mkdir -p "$folder"
cp "$game/Varnoth" "$game"/varnoth_*.png "$folder"/ || exit 1
cp -r "$game/GAME_KVO_ENGLISH" "$folder"/ || exit 1
cd "$folder" || exit 1

fail() {
  echo "$1"
  [[ -f "$tmp/launcher.log" ]] && cat "$tmp/launcher.log"
  exit 1
}

# Starts the launcher and sets $win to its window.
start() {
  DISPLAY="$disp" ./Varnoth >"$tmp/launcher.log" 2>&1 &
  lpid=$!
  win=""
  for _ in $(seq 1 150); do
    win="$(DISPLAY="$disp" xdotool search --name '^KVO Launch$' 2>/dev/null | head -n 1)"
    [[ -n "$win" ]] && break
    kill -0 "$lpid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n "$win" ]] || fail "no window titled KVO Launch"
  sleep 1
}

# Waits for the launcher to end and checks its exit code.
ended() {
  for _ in $(seq 1 100); do kill -0 "$lpid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$lpid" 2>/dev/null && fail "launcher did not end after $1"
  wait "$lpid"
  local code=$?
  lpid=""
  [[ $code -eq 0 ]] || fail "exit code $code after $1"
}

click() { DISPLAY="$disp" xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.5; }

# 1. The window shows its picture where no control covers it, then
#    "Run in a Window" (35,220) and "Exit" (335,400) write the settings.
start
DISPLAY="$disp" import -window "$win" "$tmp/shot.png" || fail "screenshot failed"
size="$(identify -format '%wx%h' "$tmp/shot.png")"
[[ "$size" == "500x470" ]] || fail "window is $size, expected 500x470"
convert "$tmp/shot.png" -crop 240x150+250+30 +repage "$tmp/shot_part.png"
convert varnoth_back.png -crop 240x150+250+30 +repage "$tmp/back_part.png"
diff="$(compare -metric AE -fuzz 3% "$tmp/shot_part.png" "$tmp/back_part.png" null: 2>&1)"
[[ "$diff" =~ ^[0-9]+$ && "$diff" -lt 200 ]] || fail "background picture not shown ($diff pixels differ)"
click 45 230
click 407 415
ended "Exit"
expected=$'WIDTH 800\nHEIGHT 600\nWINDOWED 1\nVSYNC 0\nDETAILS 1\nDIRECTORY GAME_KVO_ENGLISH'
[[ "$(cat config.txt)" == "$expected" ]] || { echo "config.txt:"; cat config.txt; fail "unexpected config.txt"; }

# 2. SIGTERM ends it without writing.
printf 'WIDTH 1024\nHEIGHT 768\nWINDOWED 1\nVSYNC 1\nDETAILS 0\nDIRECTORY GAME_KVO_ENGLISH\nKEEP me\n' >config.txt
cp config.txt "$tmp/config.before"
start
kill -TERM "$lpid"
ended "SIGTERM"
cmp -s config.txt "$tmp/config.before" || fail "config.txt changed on SIGTERM"

# 3. The close box (the window manager's delete request) ends it without writing.
if command -v python3 >/dev/null 2>&1; then
  start
  DISPLAY="$disp" python3 - "$win" <<'EOF' || fail "could not send the close request"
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
EOF
  ended "the close request"
  cmp -s config.txt "$tmp/config.before" || fail "config.txt changed on close"
else
  echo "python3 missing: close request not checked"
fi

cat "$tmp/launcher.log"
echo "launcher smoke test passed"
