/*
 * Reads the player's controls and, with mouse steering on, adds the keys that drive the mob toward
 * the aim point. The choice rests on the distance and on the aim's angle from straight ahead.
 */
#include "engine/input.h"
#include "engine/mathutil.h"

void tarnplayercontroller::readControls(tarncontrols& out) {
    if (input_) input_->getControls(out);
    else out = tarncontrols{};
}

void tarnplayercontroller::getControls(tarncontrols& out, float mobX, float mobY, float mobAngle, float aimX,
                                       float aimY) {
    readControls(out);
    if (!mouseSteering_) return;
    // Mouse steering only adds keys to what the player holds.
    float d = getDistance(mobX, mobY, aimX, aimY);
    float a = wrapAngle(getAngleTo(mobX, mobY, aimX, aimY) - mobAngle);  // counter-clockwise from ahead
    // Within 10 units no key is added. An aim 20 away at a = 1.0 sets forward, left and space.
    if (d > 10 && !(a > 1.8849553f && a < 4.3982286f)) {
        out.forward = true;
        if (tarnmath::PI < a && a < 6.033185f) out.right = true;
        if (0.25f < a && a < tarnmath::PI) out.left = true;
        if (0.94247764f < a && a < 5.340707f) out.space = true;
    } else if (d > 10 && d < 30) {
        out.back = true;
        if (3.391592f < a && a < tarnmath::TWO_PI) out.right = true;
        if (0 < a && a < 2.891592f) out.left = true;
    } else if (d > 30) {
        out.back = true;
        out.right = true;
    }
}
