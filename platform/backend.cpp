/*
 * Keeps one program-wide Backend, created at the first backend() call.
 */
#include "platform/backend.h"
#include "platform/clock/clock.h"

namespace plat {

Backend& backend() {
    static Backend b;
    return b;
}

} // namespace plat
