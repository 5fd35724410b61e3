#include "platform/backend.h"
#include "platform/audio/openal_audio.h"
#include "platform/clock/clock.h"
#include "platform/font/freetype_font.h"
#include "platform/gfx/gl_device.h"
#include "platform/input/sdl_input.h"
#include "platform/net/enet_net.h"
#include "platform/net/http.h"
#include "platform/window/sdl_window.h"

namespace plat {

void installRealBackend() {
    static SdlWindowSystem windows;
    static GlGraphics graphics;
    static PosixClock clock;
    static SdlInput input;
    static OpenALAudio audio;
    static FreeTypeFontSystem fonts;
    Backend& b = backend();
    b.windows = &windows;
    b.graphics = &graphics;
    b.clock = &clock;
    b.input = &input;
    b.audio = &audio;
    b.fonts = &fonts;
    // The network session lives in the static game object, which is destroyed
    // after these statics; its last heartbeat and disconnect still need them.
    static NetSystem* net = new EnetNetSystem;
    static HttpTransport* http = new PosixHttp;
    b.net = net;
    b.http = http;
}

} // namespace plat
