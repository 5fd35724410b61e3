// Car bombs: steering, detonation, the blast, and spawning them from an RC gun
// or a network record.
#include "world/carbomb.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "world/gunnet.h"
#include "world/netmobadd.h"

using namespace tarnmath;

namespace {
// Runs a car bomb from spawn to blast. addCarBomb or addCarBombAtIndex puts the object into a mob
// slot and calls init, which must come before any step, as it fixes the launcher, the target and
// who steers. Each applyControls call then settles the steer point, turns it into keys, drives,
// and decides whether to explode. Slots are reused, so launcher and target are remembered by slot
// and unique id together. A session in server mode also sends the visual effects out.
int sessionMode() {
    tarngame* g = getGame();
    return g ? g->getNetSession().getMode() : 0;
}
} // namespace

tarncarbomb::tarncarbomb() = default;
tarncarbomb::~tarncarbomb() = default;

// The launcher's unique id is stored beside its slot so that applyControls can tell when another
// mob has taken that slot; 0 stands for no launcher found.
void tarncarbomb::init(int slot, int bodyTexture, int carType, float blastForce, float blastRadius, int blastDamage,
                       int explosionEffect, int launcherSlot, int mount, bool playerSteered, int targetSlot) {
    initFromType(slot, bodyTexture, carType);
    tarngame* g = getGame();
    tarnmob* launcher = g ? g->getMob(launcherSlot) : nullptr;
    launcherSlot_ = launcherSlot;
    launcherUniqueId_ = launcher ? launcher->getUniqueId() : 0;
    setDustAllowed(false);
    blastForce_ = blastForce;
    blastRadius_ = blastRadius;
    blastDamage_ = blastDamage;
    explosionEffect_ = explosionEffect;
    mount_ = mount;
    playerSteered_ = playerSteered;
    targetSlot_ = targetSlot;
    targetUniqueId_ = 0;
    marker_.init(-1, -1, 3.0f, 3.0f, false, false, 1.0f);
    exploded_ = false;

    // A local player's bomb is player-steered whatever the caller passed. Otherwise an unsteered
    // bomb takes the launcher's current controller target, which replaces the targetSlot argument.
    // In the other cases targetUniqueId_ stays 0.
    if (launcher && launcher->isLocalPlayer()) {
        playerSteered_ = true;
    } else if (!playerSteered_ && launcher && g) {
        targetSlot_ = launcher->getControllerTarget();
        targetUniqueId_ = g->getMob(targetSlot_)->getUniqueId();
    }

    steerX_ = steerY_ = 0;
    steerGiven_ = false;
    selfDriven_ = true;
    hasController_ = false;
}

void tarncarbomb::setSteerTarget(float x, float y) {
    steerX_ = x;
    steerY_ = y;
    steerGiven_ = true;
}

void tarncarbomb::detonate() {
    if (!playerSteered_) return;
    if (tarngame* g = getGame()) g->getConsole().print("Choose to boom is player");
    explode();
}

void tarncarbomb::explode() {
    // One blast per bomb, even when its self-destruction does not take.
    if (exploded_) return;
    // Set before the blast and the self-damage, so that a kill() or a second explode() arising
    // from either finds it set: kill() then leaves out the death effect, and the blast is not
    // repeated.
    exploded_ = true;
    detachController();
    hasController_ = false;
    tarngame* g = getGame();
    if (!g) return;
    g->doBlast(x_, y_, blastRadius_, blastForce_, blastDamage_, launcherSlot_);
    g->addVE(explosionEffect_, x_, y_, 0.0f, -1);
    if (sessionMode() == tarngunnet::kServer) tarngunnet::sendVE(g->getNetSession(), explosionEffect_, x_, y_, 0.0f);
    // Damage equal to all the structure left is how the bomb destroys itself.
    takeDamage(structure_, -1, false);
}

tarnmob* tarncarbomb::liveTarget() const {
    tarngame* g = getGame();
    if (!g || !g->isMobInUse(targetSlot_)) return nullptr;
    tarnmob* t = g->getMob(targetSlot_);
    // A matching slot is not enough: after the target is removed a new mob may sit there, and the
    // unique id tells them apart.
    if (t->isDead() || t->getUniqueId() != targetUniqueId_) return nullptr;
    return t;
}

tarncontrols tarncarbomb::steerControls(float x, float y, float angle, float steerX, float steerY) {
    tarncontrols c{};
    c.aimX = steerX;
    c.aimY = steerY;
    const float d = getDistance(x, y, steerX, steerY);
    // Bearing of the steer point relative to the car's heading; small values are to the left,
    // values just under a full turn to the right.
    const float rel = wrapAngle(getAngleTo(x, y, steerX, steerY) - angle);
    // Forward covers 108 degrees to either side (0.6 pi and 1.4 pi), with a dead zone of 0.25
    // radians around straight ahead. At d = 20 and rel = 1.0 the keys are forward, left and space,
    // since 1.0 is past 0.942. Within 8 units no key is pressed.
    if (d > 8.0f && (rel <= 1.8849553f || rel >= 4.3982286f)) {
        c.forward = true;
        c.right = rel > PI && rel < 6.033185f;
        c.left = rel > 0.25f && rel < PI;
        // For a point behind but near, the car backs toward it: d = 20 and rel = 2.5 gives back
        // and left. Beyond 30 it backs with right held, whichever side the point is on, to swing
        // round.
        c.space = rel > 0.94247764f && rel < 5.340707f;
    } else if (d > 8.0f && d < 30.0f) {
        c.back = true;
        c.right = rel > 3.391592f && rel < 6.283185f;
        c.left = rel > 0.0f && rel < 2.891592f;
    } else if (d > 30.0f) {
        c.back = true;
        c.right = true;
    }
    return c;
}

void tarncarbomb::applyControls(double dt) {
    tarngame* g = getGame();
    if (!playerSteered_) {
        if (tarnmob* t = liveTarget()) {
            steerX_ = t->getX();
            steerY_ = t->getY();
        }
    }
    // Once setSteerTarget has been called, the steer point feeds the controls. Until then the flow
    // is reversed: the aim already in controls_ becomes the steer point and its keys are driven as
    // they stand.
    if (steerGiven_) {
        controls_.aimX = steerX_;
        controls_.aimY = steerY_;
    } else {
        steerX_ = controls_.aimX;
        steerY_ = controls_.aimY;
    }
    marker_.setPosition(controls_.aimX, controls_.aimY);

    // Measured before drive() moves anything, so the explosion test below judges the distance at
    // the start of the step.
    const float d = getDistance(x_, y_, steerX_, steerY_);
    if (steerGiven_) controls_ = steerControls(x_, y_, angle_, steerX_, steerY_);
    drive(dt);

    // A bomb not steered by a player goes off when its target is lost, nearer than 10 or farther
    // than 120. The 10 lies outside the 8 at which steerControls lets go of the keys.
    if (!playerSteered_ && (!liveTarget() || d < 10.0f || d > 120.0f)) {
        if (g) g->getConsole().print("Choose to boom not player");
        explode();
    }
    // On a server the bomb does not outlive its launcher: it explodes when that slot is empty or
    // holds a mob with another unique id.
    if (g && sessionMode() == tarngunnet::kServer && !exploded_) {
        if (!g->isMobInUse(launcherSlot_) || g->getMob(launcherSlot_)->getUniqueId() != launcherUniqueId_) explode();
    }
}

void tarncarbomb::drive(double dt) {
    const float t = static_cast<float>(dt);
    const tarncontrols& c = controls_;
    // Falls from 1 at rest to 0.5 at top speed, narrowing the steering with speed. With topSpeed_
    // 20 and a forward speed of 10 it is 1 - 10/40 = 0.75.
    const float r = topSpeed_ > 0.0f ? 1.0f - std::fabs(getForwardSpeed()) / (2.0f * topSpeed_) : 0.0f;
    const float limit = maxSteer_ * r;

    if (c.space) gripping_ = false;

    const float amount = getSteerFactor(limit) * r * steerRate_ * t;
    turnSteering(steering_, c.left, c.right, amount, limit, steerRate_ * t);

    // Forward force stops at top speed and shrinks as the wheels turn, by the cosine of the
    // steering angle; the reverse push has no speed test.
    if (c.forward && getForwardSpeed() < topSpeed_) {
        const float f = std::cos(steering_) * driveForce_ * t;
        pushRelative(gripping_ ? f : f * 0.5f, 0.0f);
    }
    if (c.back) {
        const float f = reverseForce_ * t;
        pushRelative(gripping_ ? f : f * 0.5f, PI);
    }
}

// selfDriven_ keeps this true after init even though hasController_ is cleared there.
bool tarncarbomb::hasController() { return hasController_ || selfDriven_; }

int tarncarbomb::getShapeKind() { return 5; }

void tarncarbomb::kill() {
    tarngame* g = getGame();
    detachController();
    hasController_ = false;
    // The death effect is for a bomb destroyed by damage. The test has to come before
    // tarnmob::kill(), while dead_ still tells whether this is the first death.
    if (!exploded_ && structure_ <= 0 && !dead_ && g) {
        g->addVE(deathEffect_, x_, y_, 0.0f, -1);
        if (sessionMode() == tarngunnet::kServer) tarngunnet::sendVE(g->getNetSession(), deathEffect_, x_, y_, 0.0f);
    }
    tarnmob::kill();
}

void tarncarbomb::draw() {
    if (dead_) return;
    tarngame* g = getGame();
    if (!g) {
        tarnbeing::draw();
        return;
    }
    // A bomb sits low: its shadow falls half as far.
    const float sx = g->getSunDistX(), sy = g->getSunDistY();
    // The sun distance belongs to the game, so it is put back afterwards; otherwise the marker and
    // later drawing would get the halved shadow.
    g->setSunDist(sx / 2.0f, sy / 2.0f);
    tarnbeing::draw();
    g->setSunDist(sx, sy);
    marker_.draw();
}

tarnmobinfo tarncarbomb::getInfo() {
    tarnmobinfo m = tarnmobq::getInfo();
    m.kind = tarnmobkind::kCarBomb;
    m.templateIndex = templateIndex_;
    m.team = team_;
    m.owner = launcherSlot_;
    m.hasController = selfDriven_ ? 1 : 0;
    m.bombMount = mount_;
    // Always 1: a bomb on a client never decides to explode by itself.
    m.bomb = 1;
    m.bombTarget = targetSlot_;
    return m;
}

// --- spawning ---

int tarngame::addCarBomb(int carType, float x, float y, float angle, float blastForce, float blastRadius,
                         int blastDamage, int explosionEffect, int launcher, int mount, bool playerSteered,
                         int target) {
    const tarncartype type = getCarType(carType);
    if (type.kind != 0) return -1;
    const int slot = getFreeMobSlot();
    if (slot < 0) return -1;
    delete objects_[kMobStart + slot];
    auto* bomb = new tarncarbomb;
    objects_[kMobStart + slot] = bomb;
    bomb->init(slot, type.bodyTextureA, carType, blastForce, blastRadius, blastDamage, explosionEffect, launcher,
               mount, playerSteered, target);
    bomb->setPosition(x, y);
    bomb->setAngle(angle);
    bomb->setTeam(getMob(launcher)->getTeam());
    mobUsed_[slot] = true;
    // A dying mark left from the slot's former mob would make removeDeadMobs take the new bomb
    // away on its next pass.
    mobDying_[slot] = false;
    return slot;
}

bool tarngame::addCarBombAtIndex(const tarnmobinfo& info) {
    const int slot = info.slot;
    // The slot comes from the record, not from the free list, so that both sides number the mob
    // alike; a slot in use is refused.
    if (slot < 0 || slot >= kMobs || mobUsed_[slot]) return false;
    console_.print("Creating Car Bomb");
    delete objects_[kMobStart + slot];
    auto* bomb = new tarncarbomb;
    objects_[kMobStart + slot] = bomb;
    // The copy gets zero blast force, radius and damage. A nonzero info.bomb makes it
    // player-steered, which keeps it out of the self-triggered explosion in applyControls.
    bomb->init(slot, getCarType(info.templateIndex).bodyTextureA, info.templateIndex, 0.0f, 0.0f, 0, 0, info.owner,
               info.bombMount, info.bomb != 0, info.bombTarget);
    bomb->setPosition(info.x, info.y);
    bomb->setAngle(info.angle);
    bomb->setVelocityX(info.velocityX);
    bomb->setVelocityY(info.velocityY);
    bomb->setSpin(info.spin);
    bomb->setFriction(info.friction);
    bomb->setTeam(info.team);
    bomb->setUniqueId(info.uniqueId);
    mobUsed_[slot] = true;
    mobDying_[slot] = false;
    tarnmob* owner = getMob(info.owner);
    if (isMobInUse(info.owner) && owner->isLocalPlayer()) {
        console_.print("Hooking up the bomb");
        // The mount tells which of the owner's two weapons remembers this slot as its car; other
        // values link nothing.
        if (info.bombMount == 1) owner->setWeapon1CarOut(slot);
        else if (info.bombMount == 2) owner->setWeapon2CarOut(slot);
    }

    finishNetMob(*this, slot, *bomb, info);
    return true;
}
