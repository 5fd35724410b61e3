/*
 * Gives every caller the same silent backend, built on first use.
 */
#include "platform/audio/silent_audio.h"

namespace plat {

AudioSystem& silentAudio() {
    static SilentAudio silent;
    return silent;
}

} // namespace plat
