/*
 * Turns the distance and bearing from a car to its goal into pressed controls, worked out afresh
 * on each call with no path kept between calls. The goal is the fixed point, or the player's car
 * while a chasing car is within 30 of it.
 */
#include "world/driveto.h"

#include "engine/game.h"
#include "engine/mathutil.h"

using namespace tarnmath;

void tarndrivetocontroller::init(int mobSlot, float x, float y) {
    mobSlot_ = mobSlot;
    targetX_ = x;
    targetY_ = y;
    tarngame* g = getGame();
    chasePlayer_ = g && g->getMob(mobSlot)->getTeam() == 2;
}

void tarndrivetocontroller::getControls(tarncontrols& out, float, float, float, float, float) {
    out = tarncontrols{};
    tarngame* g = getGame();
    if (!g) return;
    const tarnmob* mob = g->getMob(mobSlot_);
    const float x = mob->getX(), y = mob->getY();
    float tx = targetX_, ty = targetY_;
    if (chasePlayer_ && g->isMobInUse(g->getPlayerMob())) {
        const tarnmob* player = g->getMob(g->getPlayerMob());
        if (getDistance(x, y, player->getX(), player->getY()) < 30.0f) {
            tx = player->getX();
            ty = player->getY();
        }
    }
    const float d = getDistance(x, y, tx, ty);
    const float m = wrapAngle(getAngleTo(x, y, tx, ty) - mob->getAngle());
    // m is the goal's bearing relative to the car, and up to 126 degrees either side counts as
    // ahead: m = 1.0 gives forward, left and space. Within 3 units nothing is pressed.
    if (d > 3.0f && (m <= 2.1991143f || m >= 4.0840693f)) {
        out.forward = true;
        out.right = PI < m && m < 6.033185f;
        out.left = 0.25f < m && m < PI;
        out.space = 0.94247764f < m && m < 5.340707f;
    } else if (d > 3.0f && d < 30.0f) {
        out.back = true;
        out.right = 3.391592f < m && m < TWO_PI;
        out.left = 0.0f < m && m < 2.891592f;
    } else if (d >= 30.0f) {
        out.back = true;
        out.right = true;
    }
}
