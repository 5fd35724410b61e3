/*
 * Steers computer-driven cars and picks their targets. The game's thinkAIs lets up to two
 * controllers think per call; think chooses the target, tests whether it is visible and sets the
 * steering point and waypoint. getControls turns that state into keys, first for driving, then for
 * the guns, then for collisions. updateTimers advances the clocks that both sides read and reset,
 * so a chase, a jam or a reverse ends by time. A controller needs init, with its mob already in
 * position, before any of this.
 */
#include "world/ai.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/mathutil.h"

using namespace tarnmath;

namespace {
constexpr int kServer = 1;
constexpr float kRetargetCap = 40.0f;
constexpr float kSightRange = 200.0f;
constexpr float kReverseHold = 1.4666667f;

int sessionMode(tarngame& g) { return g.getNetSession().getMode(); }

// Both ends are excluded and the range does not wrap past TWO_PI, so tests around dead ahead are
// written as two separate ranges.
bool between(float lo, float v, float hi) { return lo < v && v < hi; }

// The bot flag of the player slot that holds the mob; false when none does.
bool isBotMob(const tarnnetsession& session, int mob) {
    const int slot = session.findSlotByMob(mob);
    return slot >= 0 && session.isBot(slot);
}
} // namespace

// Without a game this yields one shared placeholder, so callers can read from it without a null
// check of their own.
tarnmob* tarnaicontroller::mob() const {
    tarngame* g = getGame();
    static tarnmob none;
    return g ? g->getMob(mobSlot_) : &none;
}

// The angle of a point as seen from the car's nose. The driving code reads 0 as dead ahead, values
// below PI as left and values above PI as right.
float tarnaicontroller::bearing(float px, float py) const {
    const tarnmob* m = mob();
    return wrapAngle(getAngleTo(m->getX(), m->getY(), px, py) - m->getAngle());
}

// --- set-up and target ---

void tarnaicontroller::init(int mobSlot, int mode) {
    mobSlot_ = mobSlot;
    targetSlot_ = -1;
    hasTarget_ = false;
    visible_ = false;
    aimRequest_ = false;
    leadFactor_ = 0.4f;
    lastKnownX_ = lastKnownY_ = 0;
    stuck_ = false;
    stuckTime_ = 0;
    reverseTime_ = 0;
    boostTime_ = 0;
    visibleArrive_ = 10.0f;
    arrive_ = 10.0f;
    chaseAllowed_ = true;
    chasing_ = false;
    onRoute_ = true;
    ambush_ = false;
    lostTime_ = 0;
    chaseTime_ = 0;
    coolDown_ = 0;
    routeForward_ = true;
    targetUid_ = 0;
    // Comes after the defaults above because the mode overrides some of them, such as
    // chaseAllowed_ for modes 3, 4 and 8.
    setMode(mode);
    steerX_ = steerY_ = 0;
    waypoint_ = 0;
    if (tarngame* g = getGame()) {
        const tarnmob* m = mob();
        // The route starts at a waypoint looked up from the mob's present position, so placing the
        // mob after init leaves it steering for the wrong area.
        waypoint_ = g->getVisibleWaypoint(m->getX(), m->getY());
        const tarnwaypoint w = g->getWaypoint(waypoint_);
        steerX_ = w.x;
        steerY_ = w.y;
    }
    retargetClock_ = 0;
}

// Modes without a case of their own take the default set. Modes 4 and 8 leave ambush_ as it was
// and mode 7 leaves routeForward_, so after a switch those keep the earlier mode's value.
void tarnaicontroller::setMode(int mode) {
    mode_ = mode;
    switch (mode) {
    case 3:
        leadFactor_ = 0.4f;
        chaseAllowed_ = false;
        ambush_ = true;
        routeForward_ = true;
        break;
    case 4:
        leadFactor_ = 0.4f;
        chaseAllowed_ = false;
        routeForward_ = true;
        break;
    case 7:
        leadFactor_ = 1.0f;
        chaseAllowed_ = true;
        ambush_ = false;
        break;
    case 8:
        leadFactor_ = 0.4f;
        chaseAllowed_ = false;
        routeForward_ = false;
        break;
    default:
        leadFactor_ = 0.4f;
        chaseAllowed_ = true;
        ambush_ = false;
        routeForward_ = true;
        break;
    }
}

void tarnaicontroller::setTarget(int slot) {
    targetSlot_ = slot;
    hasTarget_ = true;
    tarngame* g = getGame();
    // The unique id lets think notice that the slot has meanwhile been given to another mob.
    targetUid_ = g ? g->getMob(slot)->getUniqueId() : 0;
}

void tarnaicontroller::clearTarget() {
    hasTarget_ = false;
    targetSlot_ = -1;
}

tarnmob* tarnaicontroller::getTargetMob() const {
    tarngame* g = getGame();
    static tarnmob none;
    return g ? g->getMob(targetSlot_) : &none;
}

int tarnaicontroller::getMobTeam() const { return mob()->getTeam(); }

int tarnaicontroller::findTarget() {
    tarngame* g = getGame();
    return g ? g->chooseTarget(mobSlot_) : -1;
}

// --- thinking ---

void tarnaicontroller::updateTimers(double dt) {
    const float t = static_cast<float>(dt);
    retargetClock_ = std::min(kRetargetCap, retargetClock_ + t);
    if (hasTarget_ && !visible_) lostTime_ += t;
    // Counts while the target is seen or the route has been left. A running cool-down holds the
    // count at zero, so after a chase is broken off the next one gets its full time.
    if (visible_ || !onRoute_) chaseTime_ += t;
    coolDown_ -= t;
    if (coolDown_ <= 0.0f) coolDown_ = 0.0f;
    else chaseTime_ = 0.0f;
    if (stuck_) stuckTime_ += t;
    reverseTime_ = std::max(0.0f, reverseTime_ - t);
    boostTime_ = std::max(0.0f, boostTime_ - t);
}

void tarnaicontroller::advanceWaypoint() {
    tarngame* g = getGame();
    tarnmob* m = mob();
    const tarnwaypoint w = g->getWaypoint(waypoint_);
    // The faster the car, the earlier it turns to the next waypoint: at speed 30 with arrive_ at 2
    // it switches within 12 units. There is no check for a game here; think has made it.
    if (m->getSpeed() / 3.0f + arrive_ > getDistance(m->getX(), m->getY(), w.x, w.y))
        waypoint_ = routeForward_ ? w.next : w.previous;
}

void tarnaicontroller::think() {
    tarngame* g = getGame();
    if (!g) return;
    tarnmob* m = mob();
    const float mx = m->getX(), my = m->getY();

    if (mode_ == 3) chaseAllowed_ = false;
    g->getWaypointLine().setPosition(steerX_, steerY_);

    // A chase of more than 15 seconds without a shot is broken off for 5 seconds and the route is
    // reversed. The gun methods zero chaseTime_ when they fire, so a car that keeps shooting keeps
    // chasing.
    if (chaseTime_ > 15.0f && chaseAllowed_) {
        coolDown_ = 5.0f;
        routeForward_ = !routeForward_;
        chaseTime_ = 5.0f;
    }
    chasing_ = chaseAllowed_ && coolDown_ <= 0.0f;

    // A target slot that no longer holds the mob chosen (free, or taken by
    // another mob) holds no target.
    if (!hasTarget_ || !g->isMobInUse(targetSlot_) || getTargetMob()->getUniqueId() != targetUid_) {
        const int t = findTarget();
        if (t != -1) {
            // A new target cancels the cool-down. chasing_ was worked out above, so a chase that
            // was cooling down resumes at the next think.
            setTarget(t);
            coolDown_ = 0;
            chaseTime_ = 0;
        } else if (hasTarget_) {
            clearTarget();
        }
    } else if (sessionMode(*g) == kServer && retargetClock_ >= 7.0f) {
        // On a server even a valid target is reconsidered once the clock has reached 7 seconds, so
        // a better one can replace it.
        retargetClock_ = 0;
        const int t = findTarget();
        if (t != -1 && t != 0) setTarget(t);
    }

    const int waypoints = g->getWaypointCount();
    if (hasTarget_) {
        tarnmob* target = getTargetMob();
        const float tx = target->getX(), ty = target->getY();
        const int r = g->traceLine(mx, my, tx, ty, m->getTeam(), targetSlot_, mobSlot_);
        const float d = getDistance(mx, my, tx, ty);
        // Results 0 and 4 of the trace count as a clear line, and the target must also be closer
        // than 200 units.
        visible_ = (r == 0 || r == 4) && d < kSightRange;
        if (visible_) lostTime_ = 0;

        if (visible_ && chasing_) {
            stuck_ = false;
            stuckTime_ = 0;
            // Steers straight at the target and remembers the place for when sight is lost. The
            // route is dropped, with waypoint_ at -1 meaning none.
            steerX_ = lastKnownX_ = tx;
            steerY_ = lastKnownY_ = ty;
            onRoute_ = false;
            waypoint_ = -1;
        } else if (!onRoute_ || (!chasing_ && waypoint_ == -1)) {
            // With the target out of sight, the car heads for where it was last seen. Getting
            // close, 4 seconds without sight or a ban on chasing sends it back to the route.
            if (!onRoute_ && chasing_ && !stuck_) {
                steerX_ = lastKnownX_;
                steerY_ = lastKnownY_;
            }
            if (m->getSpeed() / 3.0f + arrive_ > getDistance(mx, my, lastKnownX_, lastKnownY_) ||
                lostTime_ > 4.0f || !chaseAllowed_) {
                onRoute_ = true;
                waypoint_ = g->getVisibleWaypoint(mx, my);
            }
        } else if (waypoints > 0) {
            const tarnwaypoint w = g->getWaypoint(waypoint_);
            steerX_ = w.x;
            steerY_ = w.y;
            // Runs after the steering point is set, so a newly reached waypoint is normally
            // steered for from the next think on.
            advanceWaypoint();
        }
        g->setDebugFloat2(42.0f);
    } else if (waypoints > 0) {
        // A chase that ended with its target leaves no waypoint to return to.
        if (waypoint_ < 0 || waypoint_ >= waypoints) {
            onRoute_ = true;
            waypoint_ = g->getVisibleWaypoint(mx, my);
        }
        const tarnwaypoint w = g->getWaypoint(waypoint_);
        steerX_ = w.x;
        steerY_ = w.y;
        g->setDebugFloat2(getDistance(mx, my, w.x, w.y));
        advanceWaypoint();
    }

    // Keeps a wider distance from a visible target, but lets waypoints be approached to 2 units
    // plus the allowance for speed.
    arrive_ = visible_ ? visibleArrive_ : 2.0f;

    if (stuckTime_ > 2.2f) {
        stuck_ = false;
        stuckTime_ = 0;
        reverseTime_ = 2.2f;
        // The waypoint is looked up before the view test and the warp because both use it. If the
        // car or that waypoint is in view there is no warp; a car allowed to chase then reverses
        // its route instead.
        waypoint_ = g->getVisibleWaypoint(m->getX(), m->getY());
        if (chaseAllowed_) {
            if (isInCameraView()) routeForward_ = !routeForward_;
            else warpToWaypoint();
        } else if (!isInCameraView()) {
            warpToWaypoint();
        }
    }

    if (ambush_ && hasTarget_ && visible_ && waypoints > 0) {
        const tarnmob* target = getTargetMob();
        const tarnwaypoint w = g->getWaypoint(waypoint_);
        const float dS = getDistance(steerX_, steerY_, m->getX(), m->getY());
        const float dT = getDistance(steerX_, steerY_, target->getX(), target->getY());
        const int back = routeForward_ ? w.previous : w.next;
        const tarnwaypoint b = g->getWaypoint(back);
        // Turns round when the target is nearer to the steering point than the car is and the
        // waypoint behind is no closer to the target. With the car 60 away, the target 20 away and
        // the rear waypoint 70 from the target, 70 >= 20 and 20 < 60, so it turns.
        if (getDistance(b.x, b.y, target->getX(), target->getY()) >= dT && dT < dS) {
            waypoint_ = back;
            routeForward_ = !routeForward_;
        }
        const tarnwaypoint now = g->getWaypoint(waypoint_);
        steerX_ = now.x;
        steerY_ = now.y;
    }
}

// True if either the car or its waypoint can be seen, since a warp would show at both ends.
bool tarnaicontroller::isInCameraView() const {
    tarngame* g = getGame();
    if (!g) return false;
    const tarnmob* m = mob();
    if (g->isInView(m->getX(), m->getY(), m->getHeight())) return true;
    const tarnwaypoint w = g->getWaypoint(waypoint_);
    return g->isInView(w.x, w.y, 0.0f);
}

void tarnaicontroller::warpToWaypoint() {
    tarngame* g = getGame();
    // Warps happen only in session mode 0; in other modes a stuck car has to get free by driving.
    if (!g || sessionMode(*g) != 0) return;
    const tarnwaypoint w = g->getWaypoint(waypoint_);
    const tarnwaypoint n = g->getWaypoint(routeForward_ ? w.next : w.previous);
    tarnmob* m = mob();
    m->setPosition(w.x, w.y);
    // Faces the car toward the following waypoint in its current direction of travel, so it can
    // drive on at once.
    m->setAngle(getAngleTo(w.x, w.y, n.x, n.y));
}

// --- driving ---

void tarnaicontroller::getControls(tarncontrols& out, float, float, float, float, float) {
    tarncontrols c{};
    tarngame* g = getGame();
    if (!g || !g->isAIActive()) {
        out = c;
        return;
    }
    // Driving comes before the guns because dropBehind tests the forward key that driving sets.
    // Modes outside 0 to 8 take their keys from readControls.
    switch (mode_) {
    case 0: c = followRoute(c); if (hasTarget_) c = aimAtTarget(c); break;
    case 1: c = approachTarget(c); if (hasTarget_) c = aimAtTarget(c); break;
    case 2: c = chaseTarget(c); if (hasTarget_) c = dropBehind(c); break;
    case 3: case 4: case 8: c = followRoute(c); if (hasTarget_) c = dropBehind(c); break;
    case 5: c = chaseTarget(c); if (hasTarget_) c = aimAtTarget(c); break;
    case 6: case 7: c = chaseTarget(c); if (hasTarget_) c = leadTarget(c); break;
    default: readControls(c); break;
    }

    const tarnmob* m = mob();
    const float speed = m->getSpeed();
    // The corrections from here on override the driving keys, and later ones win: a boost
    // therefore cancels a reverse.
    if (m->getMobTouchAge() < 0.25f) c = avoidMob(c);
    if (m->getObstacleTouchAge() < 0.7f && reverseTime_ == 0.0f && speed < 10.0f) {
        c = avoidObstacle(c);
        // Starts the clock that think checks; above 2.2 seconds it begins a reverse and picks a
        // new waypoint.
        stuck_ = true;
    }
    // reverseTime_ starts at 2.2, so backing is forced for about 0.73 seconds, until it falls to
    // 1.47. The remaining time only keeps the obstacle test above from firing again.
    if (reverseTime_ > kReverseHold && speed < 10.0f) {
        c.back = true;
        c.forward = false;
    }
    if (boostTime_ > 0.0f) {
        c.back = false;
        c.forward = true;
    }
    out = c;
}

tarncontrols tarnaicontroller::followRoute(tarncontrols c) {
    // Reads the target's position now instead of using the steering point, which is only as fresh
    // as the last think.
    if (hasTarget_ && chasing_ && visible_) {
        const tarnmob* t = getTargetMob();
        return driveToward(c, t->getX(), t->getY());
    }
    return driveToward(c, steerX_, steerY_);
}

tarncontrols tarnaicontroller::chaseTarget(tarncontrols c) {
    if (!(hasTarget_ && chasing_ && visible_)) return driveToward(c, steerX_, steerY_);
    const tarnmob* m = mob();
    const tarnmob* t = getTargetMob();
    const float tx = t->getX(), ty = t->getY(), vT = t->getSpeed(), aT = t->getAngle();
    float hx = 0, hy = 0;
    if (getDistance(m->getX(), m->getY(), tx, ty) > 20.0f) {
        // A target at speed 10 is met 15 units in front of its nose.
        getHeadingVector(vT + 5.0f, aT, hx, hy);   // ahead of the target
    } else {
        // Beside the target's nose, on the car's side.
        const float s = wrapAngle(getAngleTo(tx, ty, m->getX(), m->getY()) - aT);
        // Within 20 units the aim is 45 degrees off the target's heading, on the side where the
        // car is. At target speed 10 that point is 10 units away from it.
        getHeadingVector(vT / 2.0f + 5.0f, s < PI ? aT + QUARTER_PI : aT - QUARTER_PI, hx, hy);
    }
    return driveToward(c, tx + hx, ty + hy);
}

tarncontrols tarnaicontroller::driveToward(tarncontrols c, float px, float py) {
    const tarnmob* m = mob();
    const float d = getDistance(m->getX(), m->getY(), px, py);
    const float a = bearing(px, py);
    const float speed = m->getSpeed();
    const float spin = m->getSpin();
    const float A = arrive_;
    const bool pursuing = chaseAllowed_ && visible_;

    // Goes forward unless the point lies in the rear wedge from 0.65 PI to 1.35 PI. When no target
    // is visible, distance does not matter, so the car does not stop at waypoints.
    if ((d > A || !visible_) && (a <= 2.0420346f || a >= 4.2411494f)) {
        c.forward = true;
        // Within 0.25 radians of dead ahead no turn key is set. A car already spinning that way
        // gets no more turn unless it is pursuing; a left turn also ignores this limit from 0.3 PI
        // on.
        if (between(PI, a, 6.033185f) && (spin >= -1.0f || pursuing)) c.right = true;
        if (between(0.25f, a, PI) && (a / PI >= 0.3f || spin <= 1.0f || pursuing)) c.left = true;
        if (between(0.94247764f, a, 5.340707f) && speed > 25.0f) c.space = true;
        // Lifts the throttle in fast, wide turns. At bearing 1.0 and speed 30, left and space are
        // set and forward is cleared again.
        if (between(QUARTER_PI, a, 5.497786f) && speed > 20.0f) c.forward = false;
    } else if (A < d && d < 30.0f) {
        // The point is behind and close, so the car backs toward it, straight when it is within
        // 0.25 radians of directly behind.
        c.back = true;
        if (between(3.391592f, a, TWO_PI)) c.right = true;
        if (between(0.0f, a, 2.891592f)) c.left = true;
    } else if (d >= 30.0f) {
        c.back = true;
        c.right = true;
    }

    // A near target that no gun can bear on: circle it.
    if (aimRequest_ && 2.0f * A > d && visible_ && chasing_) {
        // aimRequest_ stems from the previous call, as aimAt runs after driving. The car holds
        // right in both cases and goes forward or back depending on which half the target is in.
        if (a <= HALF_PI || a >= THREE_HALF_PI) {
            c.forward = c.right = true;
            c.back = c.left = false;
        } else {
            c.back = c.right = true;
            c.forward = c.left = false;
        }
    }
    return c;
}

tarncontrols tarnaicontroller::approachTarget(tarncontrols c) {
    const tarnmob* m = mob();
    // Without a target the car's own position is used, which makes the distance 0 and leaves the
    // keys untouched.
    float px = m->getX(), py = m->getY();
    if (hasTarget_) {
        const tarnmob* t = getTargetMob();
        px = t->getX();
        py = t->getY();
    }
    const float d = getDistance(m->getX(), m->getY(), px, py);
    const float a = bearing(px, py);
    // Closes in only to 30 units and then sets no key. Unlike driveToward, it applies no limits
    // for speed or spin.
    if (d > 30.0f && (a <= 1.8849553f || a >= 4.3982286f)) {
        c.forward = true;
        if (between(PI, a, 6.033185f)) c.right = true;
        if (between(0.25f, a, PI)) c.left = true;
        if (between(0.94247764f, a, 5.340707f)) c.space = true;
    } else if (30.0f < d && d < 40.0f) {
        c.back = true;
        if (between(3.391592f, a, TWO_PI)) c.right = true;
        if (between(0.0f, a, 2.891592f)) c.left = true;
    } else if (d > 40.0f) {
        c.back = true;
        c.right = true;
    }
    return c;
}

tarncontrols tarnaicontroller::aimAt(tarncontrols c, float px, float py) {
    aimRequest_ = false;
    c.aimX = px;
    c.aimY = py;
    // States 3, 2 and 1 hold both buttons, the left or the right, but only while the target is
    // visible. Any other state asks driveToward to circle at the next call.
    switch (mob()->getAimStateInRange(px, py)) {
    case 3:
        if (visible_) {
            c.leftHeld = c.rightHeld = true;
            chaseTime_ = 0;
        }
        break;
    case 2:
        if (visible_) {
            c.leftHeld = true;
            chaseTime_ = 0;
        }
        break;
    case 1:
        if (visible_) {
            c.rightHeld = true;
            chaseTime_ = 0;
        }
        break;
    default:
        aimRequest_ = true;
        break;
    }
    return c;
}

tarncontrols tarnaicontroller::aimAtTarget(tarncontrols c) {
    const tarnmob* t = getTargetMob();
    return aimAt(c, t->getX(), t->getY());
}

tarncontrols tarnaicontroller::leadTarget(tarncontrols c) {
    const tarnmob* m = mob();
    const tarnmob* t = getTargetMob();
    // Aims ahead of a moving target, by half as much within 20 units. With factor 0.4 and target
    // speed 30 the lead is 12 units, or 6 when near.
    const float k = getDistance(m->getX(), m->getY(), t->getX(), t->getY()) > 20.0f ? leadFactor_ : leadFactor_ / 2.0f;
    float hx = 0, hy = 0;
    getHeadingVector(k * t->getSpeed(), t->getAngle(), hx, hy);
    return aimAt(c, t->getX() + hx, t->getY() + hy);
}

tarncontrols tarnaicontroller::dropBehind(tarncontrols c) {
    aimRequest_ = false;
    const tarnmob* m = mob();
    const tarnmob* t = getTargetMob();
    const float a = bearing(t->getX(), t->getY());
    // Fires only at a visible target in the rear half and in range, while driving forward faster
    // than 5. The boost then forces forward for a second, carrying the car away from what it
    // released.
    if (visible_ && between(HALF_PI, a, THREE_HALF_PI) && c.forward &&
        getDistance(m->getX(), m->getY(), t->getX(), t->getY()) < m->getWeapon1Range() && m->getSpeed() > 5.0f) {
        c.leftHeld = true;
        chaseTime_ = 0;
        boostTime_ = 1.0f;
    }
    return c;
}

tarncontrols tarnaicontroller::avoidMob(tarncontrols c) {
    tarngame* g = getGame();
    if (!g) return c;
    const tarnmob* m = mob();
    const tarnmob* o = g->getMob(m->getLastMobTouched());
    const float r = bearing(o->getX(), o->getY());
    // r tells where the other car lies from this one's nose, q where this car lies from the
    // other's; both are needed to recognise a head-on meeting.
    const float q = wrapAngle(getAngleTo(o->getX(), o->getY(), m->getX(), m->getY()) - o->getAngle());
    if (r < HALF_PI || r > THREE_HALF_PI) {
        // Nose to nose: the car further along +x drives on to the right, the other waits.
        if (o->getTeam() != 0) c.forward = false;
        // The strict comparison of x lets at most one of the two drive on: at x 120 against 100
        // the first goes. Equal values move neither by this rule.
        if ((q < 2.0420346f || q > 4.2411494f) && m->getX() > o->getX()) {
            c.forward = true;
            c.right = true;
        }
    } else if (c.forward) {
        // The other car is behind: steer away from its side, but leave the keys alone when it is
        // within 0.15 PI of directly behind.
        if (r < 2.6703534f) {
            c.left = false;
            c.right = true;
        } else if (r > 3.6128306f) {
            c.left = true;
            c.right = false;
        }
    }
    return c;
}

tarncontrols tarnaicontroller::avoidObstacle(tarncontrols c) {
    tarngame* g = getGame();
    // A visible target keeps priority. Otherwise only the steering point moves and the keys return
    // unchanged, so the escape shows in the next driving step, unless think sets another point
    // first.
    if (!g || visible_) return c;
    const tarnmob* m = mob();
    if (const tarnobstacle* o = g->getObstacle(m->getLastObstacleTouched()))
        o->getEscapePoint(m->getX(), m->getY(), steerX_, steerY_);
    return c;
}

// --- the registry and target choice of the game ---

void tarngame::thinkAIs() {
    // Spreads the thinking over calls: with six controllers each has its turn every third call.
    // aiCursor_ survives between calls, and the limit by aiCount_ keeps a lone controller from
    // thinking twice in one call.
    if (aiCount_ <= 0) return;
    int thought = 0;
    // One round of the table at most, also when the count and the flags disagree.
    for (int step = 0; step < kAIControllers && thought < 2 && thought < aiCount_; ++step) {
        if (aiCursor_ < 0 || aiCursor_ >= kAIControllers) aiCursor_ = 0;
        if (aiUsed_[aiCursor_] && aiControllers_[aiCursor_]) {
            aiControllers_[aiCursor_]->think();
            ++thought;
        }
        aiCursor_ = (aiCursor_ + 1) % kAIControllers;
    }
}

int tarngame::chooseTarget(int slot) {
    tarnmob* self = getMob(slot);
    const int team = self->getTeam();
    auto candidate = [&](int other) {
        if (!isMobInUse(other) || other == slot) return false;
        const int t = getMob(other)->getTeam();
        // Team 0 is never a target. Teams up to 9 spare their own members, while a mob of a team
        // above 9 also attacks its own number: 12 may target 12, but 3 not 3.
        return t != 0 && (team > 9 || t != team);
    };
    console_.print("finding target");
    console_.printInt(slot);
    int best = -1;
    float bestDistance = 10000.0f;
    bool bestIsBot = false;

    // The local player is tried first, then on a server the network players, and AI cars only if
    // neither gave a target. The starting distance of 10000 is the limit for all three.
    if (candidate(playerMob_)) {
        const float d = self->getDistanceTo(*getMob(playerMob_));
        if (d < bestDistance) {
            best = playerMob_;
            bestDistance = d;
        }
    }
    if (netSession_.getMode() == kServer) {
        for (int p = 0; p < tarnnetsession::kSlots; ++p) {
            const tarnnetplayer player = netSession_.getSlot(p);
            const int m = player.mob;
            if (m == -1 || !player.inUse || !candidate(m) || getMob(m)->isFrozen()) continue;
            console_.print("picking net enemy");
            const float d = self->getDistanceTo(*getMob(m));
            const bool bot = isBotMob(netSession_, m);
            // A bot is taken only while nothing has been chosen, so a nearer bot later in the
            // table does not replace it. A human does: a bot at 50 gives way to a human at 300,
            // after which only a nearer human wins.
            if (bot && best != -1) continue;
            // A human is preferred to a bot, but never one at 10000 or farther.
            if (d < bestDistance || (bestIsBot && !bot && d < 10000.0f)) {
                console_.print("picked net enemy");
                best = m;
                bestDistance = d;
                bestIsBot = bot;
            }
        }
    }
    if (best == -1) {
        // Nothing chosen so far, so the nearest car run by another controller is taken; candidate
        // rules out the searching mob itself.
        for (int i = 0; i < kAIControllers; ++i) {
            if (!aiUsed_[i] || !aiControllers_[i]) continue;
            const int m = aiControllers_[i]->getMobSlot();
            if (!candidate(m)) continue;
            const float d = self->getDistanceTo(*getMob(m));
            if (d < bestDistance) {
                best = m;
                bestDistance = d;
            }
        }
    }
    console_.printInt(best);
    console_.print(best != -1 && isBotMob(netSession_, best) ? "targeting bot" : "targeting non-bot");
    return best;
}
