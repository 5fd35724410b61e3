/*
 * Runs a mob from its set-up in a slot to its removal: driving, guns, damage, touch records and
 * network state. Each update reads the controls, passes the aim point to the mounted guns, then
 * runs the physics and, in a session, draws the mob toward the state last received. Dying only
 * raises a flag, which drawing and other steps check. The mob owns its guns, and its controller
 * too unless it is the local player's. The unique id taken in initMob tells apart mobs that use
 * the same slot one after another.
 */
#include "world/mob.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/game.h"
#include "engine/mathutil.h"

using namespace tarnmath;

namespace {
constexpr int kServer = 1;
constexpr int kClient = 2;
// Touch ages stop here, so this value also stands for no recent touch.
constexpr float kTouchAgeCap = 100.0f;

int sessionMode() {
    tarngame* g = getGame();
    return g ? g->getNetSession().getMode() : 0;
}

// Structure after a loss, kept inside 32 bits whatever the amount.
int32_t lessStructure(int32_t structure, int64_t loss) {
    // The subtraction is done in 64 bits, where it can't overflow, and then clamped: 2147483600
    // with a loss of -100 gives 2147483647 instead of wrapping to a negative value.
    const int64_t v = static_cast<int64_t>(structure) - loss;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
} // namespace

// --- packed controls ---

static_assert(offsetof(tarncontrols, forward) == 14 && offsetof(tarncontrols, space) == 20,
              "the seven driving keys are control bytes 14 to 20");

tarnpackedcontrols packControls(const tarncontrols& c) {
    // Read as bytes: a record copied in from outside may hold any non-zero value.
    unsigned char bytes[sizeof(tarncontrols)];
    std::memcpy(bytes, &c, sizeof(bytes));
    tarnpackedcontrols p{c.aimX, c.aimY, 0u};
    // Bit k stands for the k-th key byte from forward on, so forward and space together give 1 +
    // 64 = 65. The fields must keep the order of the list in unpackControls, or keys change
    // meaning on the way.
    for (int k = 0; k < 7; ++k)
        if (bytes[offsetof(tarncontrols, forward) + k]) p.keys |= 1u << k;
    return p;
}

tarncontrols unpackControls(const tarnpackedcontrols& p) {
    // Controls that are not packed stay at zero, and bits above the seventh are ignored.
    tarncontrols c{};
    c.aimX = p.aimX;
    c.aimY = p.aimY;
    bool* keys[7] = {&c.forward, &c.back, &c.q, &c.e, &c.left, &c.right, &c.space};
    for (int k = 0; k < 7; ++k) *keys[k] = (p.keys >> k) & 1u;
    return c;
}

// --- life cycle ---

tarnmob::tarnmob() = default;

tarnmob::~tarnmob() {
    tarngame* g = getGame();
    // The local player's controller belongs to someone else and is not deleted. An AI driver
    // leaves the registry before the delete, so that the registry keeps no pointer to freed
    // memory.
    if (!localPlayer_ && hasController_) {
        if (!driveTo_ && g) g->removeAIController(aiRegistryId_);
        delete controller_;
    }
    controller_ = nullptr;
    hasController_ = false;
    if (waveEnemy_ && g) g->decrementLiveEnemies();
    if (g) g->onMobDeath(id_, localPlayer_);
    // Mobs deleted without their release still give back their guns.
    unmount(0);
    unmount(1);
}

void tarnmob::initMob(int slot, int texture, float width, float height, float mass, float restitution, float value,
                      bool diagonal) {
    synced_ = true;
    // The sprite is set up first because its position, angle and speeds are copied into the
    // network target below.
    tarnsprite::init(slot, texture, width, height, diagonal, false, 1.0f);

    // Half the diagonal, so the circle encloses the whole box: 30 by 40 gives a radius of 25.
    radius_ = std::sqrt(width * width + height * height) / 2.0f;
    mass_ = mass;
    restitution_ = restitution;
    value_ = value;
    // The inertia of a solid disc. With a radius of 25 and a mass of 2 it is 625.
    inertia_ = mass * radius_ * radius_ / 2.0f;

    hasController_ = false;
    selfDriven_ = false;
    driveTo_ = false;
    controls_ = tarncontrols{};
    // The network target starts at the mob's own state, so smoothing has nothing to pull toward
    // before the first record arrives.
    netAngle_ = angle_;
    netX_ = x_;
    netY_ = y_;
    netSpin_ = spin_;
    netVelX_ = velX_;
    netVelY_ = velY_;
    tarngame* g = getGame();
    // A new id at every set-up lets holders of a slot number notice that the slot has changed
    // hands.
    uniqueId_ = g ? g->newUniqueId() : 0;

    maxStructure_ = 99;
    structure_ = 99;
    damageable_ = false;
    dead_ = false;
    frozen_ = false;
    templateIndex_ = -1;
    noCollide_ = false;
    frozenX_ = frozenY_ = 0;
    passBorders_ = false;
    bordersPassed_ = 0;
    temporary_ = false;
    // Has no effect until the mob is temporary; setTemporary then gives a server's mob its real
    // lifetime.
    lifetime_ = -10.0f;
    ownerMob_ = -1;
    ownerTeam_ = -1;
    team_ = 0;
    waveEnemy_ = false;
    localPlayer_ = false;
    aiRegistryId_ = -1;
    lastMobTouched_ = -1;
    mobTouchAge_ = kTouchAgeCap;
    lastObstacleTouched_ = -1;
    obstacleTouchAge_ = kTouchAgeCap;
    shadow_ = false;

    netGhost_.init(-1, -1, 3.0f, 3.0f, false, false, 1.0f);
    netAge_ = 0;
    netPlayerSlot_ = -1;
}

// Deletes both guns; the destructor's own unmounting then finds nothing left to delete.
void tarnmob::release() {
    unmount(0);
    unmount(1);
}

// --- the sprite's operations ---

void tarnmob::moveX(float dx) {
    // Freezing blocks moves but not setPosition, which update itself uses to hold a frozen mob in
    // place.
    if (!frozen_) tarnsprite::moveX(dx);
}

void tarnmob::moveY(float dy) {
    if (!frozen_) tarnsprite::moveY(dy);
}

void tarnmob::moveAlong(float distance, float heading) {
    if (!frozen_) tarnsprite::moveAlong(distance, heading);
}

void tarnmob::draw() {
    if (dead_) return;
    tarngame* g = getGame();
    if (shadow_ && g) {
        // The shadow is the mob's own sprite in half-transparent black, shifted by the sun
        // distance. Position, colour and alpha must all be put back, or the mob would drift and
        // the sprite below would be drawn as a shadow.
        const float sx = g->getSunDistX(), sy = g->getSunDistY();
        x_ -= sx;
        y_ -= sy;
        setColor(0, 0, 0);
        setAlpha(0.5f);
        tarnsprite::draw();
        setAlpha(1.0f);
        setColor(1, 1, 1);
        x_ += sx;
        y_ += sy;
    }
    tarnsprite::draw();
    if (!g) return;
    const int mode = g->getNetSession().getMode();
    const bool remote = hasController_ && controller_ && controller_->getKind() == 1;
    // Shows the predicted network position in debug mode, for the same mobs that smoothNet moves.
    if (mode != 0 && g->getDebug() && (remote || (!hasController_ && mode == kClient))) netGhost_.draw();
}

void tarnmob::update(double dt) {
    netAge_ = static_cast<float>(netAge_ + dt);
    // setNetState clears synced_ when the server's record for this slot names another mob, and
    // this then removes the stale one.
    if (!synced_) kill();

    tarngame* g = getGame();
    const int mode = sessionMode();
    if (temporary_ && mode == kServer) {
        // On a server a temporary mob lives on a timer, not by what is in view. A touch within the
        // last 0.5 raises or lowers the time left to 3, so it lasts at least that long after
        // contact.
        lifetime_ = static_cast<float>(lifetime_ - dt);
        if (mobTouchAge_ < 0.5f) lifetime_ = 3.0f;
        if (lifetime_ < 0.0f) kill();
    }

    // A dead mob is forgotten as the last toucher, so that a newcomer in its slot isn't taken for
    // it.
    if (lastMobTouched_ != -1 && g && g->getMob(lastMobTouched_)->isDead()) {
        lastMobTouched_ = -1;
        mobTouchAge_ = kTouchAgeCap;
    }
    mobTouchAge_ = std::min(kTouchAgeCap, static_cast<float>(mobTouchAge_ + dt));
    obstacleTouchAge_ = std::min(kTouchAgeCap, static_cast<float>(obstacleTouchAge_ + dt));

    if ((hasController_ || selfDriven_) && !frozen_) {
        // The controls are read before the guns update, so that the guns turn toward this step's
        // aim point. Guns on a mob that is frozen or has no driver don't update, so their timers
        // stand still.
        applyControls(dt);
        for (int m = 0; m < 2; ++m) {
            if (!gunMounted_[m]) continue;
            float mx = 0, my = 0;
            getMountPoint(m + 1, mx, my);
            guns_[m]->update(dt, mx, my, controls_.aimX, controls_.aimY, id_);
        }
    }

    // Passing borders lasts only while setPassBorders is called between updates. A step without a
    // call ends it, and the count starts again for the next one.
    if (bordersPassed_ < 1) passBorders_ = false;
    bordersPassed_ = 0;

    if (frozen_) {
        // A frozen mob is put back and stopped at every step, whatever moved or pushed it, and
        // skips physics and smoothing.
        setPosition(frozenX_, frozenY_);
        spin_ = 0;
        velX_ = velY_ = 0;
        return;
    }
    physics(dt);
    // Smoothing follows the physics so that it corrects the position this step ends with.
    if (mode == kServer || mode == kClient) smoothNet(dt);
}

void tarnmob::think() {
    tarngame* g = getGame();
    if (!g || sessionMode() != 0 || !temporary_) return;
    // Outside a session a temporary mob goes once it is out of view by more than its own size:
    // with a view 800 wide and a mob 20 wide, beyond 420 from the centre.
    if (std::fabs(x_ - g->getViewX()) - width_ > g->getViewWidth() / 2.0f ||
        std::fabs(y_ - g->getViewY()) - height_ > g->getViewHeight() / 2.0f)
        kill();
}

// Only marks the mob; its memory and guns stay until it is released or deleted.
void tarnmob::kill() { dead_ = true; }

int tarnmob::getShapeKind() { return 1; }

// --- the mob's own operations ---

void tarnmob::initFromType(int, int, int) {}

void tarnmob::emptyHook(int, int) {}

void tarnmob::mountWeapon1(tarngun* gun, float offsetX, float offsetY) { mount(0, gun, offsetX, offsetY); }
void tarnmob::mountWeapon2(tarngun* gun, float offsetX, float offsetY) { mount(1, gun, offsetX, offsetY); }

void tarnmob::setController(tarncontroller* controller) {
    controller_ = controller;
    hasController_ = controller != nullptr;
    // Outside a session any change of driver, even to none, also unfreezes the mob.
    if (sessionMode() == 0) frozen_ = false;
}

void tarnmob::applyControls(double dt) {
    // A self-driven mob without a controller keeps the controls it already has, such as those from
    // setNetInput.
    if (controller_) controller_->readControls(controls_);
    const float turn = static_cast<float>(500.0 * dt);
    // The torque is divided by the inertia: a step of 0.02 gives 10, which adds 0.016 to the spin
    // at an inertia of 625. Holding q and e together cancels out.
    if (controls_.q) addTorque(turn);
    if (controls_.e) addTorque(-turn);
    const float f = static_cast<float>(150.0 * dt);
    if (controls_.forward) pushRelative(f, 0.0f);
    if (controls_.back) pushRelative(f, PI);
    if (controls_.left) pushRelative(f, HALF_PI);
    if (controls_.right) pushRelative(f, -HALF_PI);
}

void tarnmob::setPlayer(bool player) { localPlayer_ = player; }

bool tarnmob::hasController() { return hasController_; }

void tarnmob::smoothNet(double dt) {
    (void)dt;
    tarngame* g = getGame();
    const bool remote = hasController_ && controller_ && controller_->getKind() == 1;
    // Only mobs steered from elsewhere are smoothed: those with a remote controller, and on a
    // client those with no controller at all.
    if (!remote && !(sessionMode() == kClient && !hasController_)) return;

    // The half turns the sum of own and received speed into their average, which is carried
    // forward over the record's age. Speeds of 10 and 20 at an age of 0.1 put the target 1.5
    // ahead.
    const float lead = 0.5f * netAge_;
    const float a = wrapAngle(netAngle_ + (spin_ + netSpin_) * lead);
    const float px = netX_ + (velX_ + netVelX_) * lead;
    const float py = netY_ + (velY_ + netVelY_) * lead;
    netGhost_.setPosition(px, py);
    netGhost_.setAngle(a);

    const float r = (g && g->getVsync()) ? 2.0f : 8.0f;
    // Raising the frame rate to at least r avoids a division by zero while no rate is known.
    const float f = std::max(g ? g->getFps() : 0.0f, r);
    // The share of the gap closed per frame: at 60 frames a second about 0.13, or 0.03 with vsync.
    // It never exceeds one half.
    const float w = std::min(r / f, 0.5f);
    const float k = 1.0f - w;

    const float d = angle_ - a;
    // A gap above a quarter turn is jumped, not blended. This also covers the wrap at half a turn:
    // from 3.1 to -3.1 a blend would swing the long way round.
    setAngle(std::fabs(d) > HALF_PI ? a : angle_ - d * w);
    // More than 15 away the mob jumps to the target, since a slow slide would show it in the wrong
    // place for too long.
    if (getDistance(x_, y_, px, py) > 15.0f) setPosition(px, py);
    else setPosition(k * x_ + w * px, k * y_ + w * py);
    spin_ = k * spin_ + w * netSpin_;
    velX_ = k * velX_ + w * netVelX_;
    velY_ = k * velY_ + w * netVelY_;
}

int tarnmob::createAIController() {
    // A driver already there goes first, or it would leak and stay registered.
    if (hasController_ && !localPlayer_) detachController();
    auto* ai = new tarnaicontroller;
    ai->init(id_, 0);
    controller_ = ai;
    hasController_ = true;
    tarngame* g = getGame();
    // The id is kept because removing the driver from the registry needs it; without a game it is
    // -1.
    aiRegistryId_ = g ? g->registerAIController(ai) : -1;
    return aiRegistryId_;
}

void tarnmob::setAITarget(int slot) {
    // Any other kind of controller, or none, makes the cast null and the call does nothing.
    if (auto* ai = dynamic_cast<tarnaicontroller*>(hasController_ ? controller_ : nullptr)) ai->setTarget(slot);
}

void tarnmob::setAIMode(int mode) {
    if (auto* ai = dynamic_cast<tarnaicontroller*>(hasController_ ? controller_ : nullptr)) ai->setMode(mode);
}

int tarnmob::getAITarget() {
    auto* ai = dynamic_cast<tarnaicontroller*>(hasController_ ? controller_ : nullptr);
    return ai ? ai->getTargetSlot() : -1;
}

void tarnmob::createNetController(int netPlayerSlot) {
    auto* c = new tarnnetcontroller;
    c->setMob(id_);
    controller_ = c;
    hasController_ = true;
    netPlayerSlot_ = netPlayerSlot;
}

void tarnmob::createDriveToController(float x, float y) {
    auto* c = new tarndrivetocontroller;
    c->init(id_, x, y);
    controller_ = c;
    hasController_ = true;
    // Tells detachController and the destructor that this driver was never registered with the
    // game.
    driveTo_ = true;
}

const char* tarnmob::getName() { return "mob"; }
int tarnmob::getPrice() { return 0; }
int tarnmob::getGunSpace() { return 100; }
int tarnmob::getCargoRoom() { return 0; }

void tarnmob::takeDamage(int amount, int attacker, bool forced) {
    tarngame* g = getGame();
    const int mode = sessionMode();
    // A forced call skips every condition, including frozen and not damageable. Unforced damage
    // does nothing on a client, where the structure comes from the server.
    const bool applies = forced || (!frozen_ && damageable_ && !(g && g->isStageEnded()) && mode != kClient);
    if (applies) {
        // On a server damage counts in full, so that the difficulty setting doesn't change it.
        if (mode == kServer) forced = true;
        if (localPlayer_ || forced) {
            structure_ = lessStructure(structure_, amount);
        } else {
            const int difficulty = g ? g->getProfile().difficulty : 0;
            // Outside a session the difficulty raises damage to mobs other than the player's. The
            // product is cut toward zero: 7 at a factor of 1.5 takes 10.
            const double factor = difficulty == 1 ? 1.5 : difficulty == 2 ? 2.0 : 1.0;
            structure_ = lessStructure(structure_, static_cast<int64_t>(std::trunc(amount * factor)));
        }
    }
    // Checked even when no damage applied, so a mob already at zero or below still dies. Testing
    // dead_ before kill() reports the kill once.
    if (structure_ <= 0) {
        if (!dead_ && g) g->getNetSession().submitKill(id_, attacker);
        kill();
    }
}

void tarnmob::onCollideBorder() {}
void tarnmob::onCollideMob(tarnmob&) {}
void tarnmob::onCollideObstacle() {}
void tarnmob::setDrawShapes(bool) {}
bool tarnmob::isProjectile() { return false; }
bool tarnmob::isBeing() { return false; }
int tarnmob::getTemplate() { return -1; }
int tarnmob::getMaxSpeed() { return -1; }

tarnmobinfo tarnmob::baseInfo() {
    tarnmobinfo m;
    // Clears the whole record, so that fields not set below hold zero and not leftover memory.
    std::memset(&m, 0, sizeof(m));
    m.kind = tarnmobkind::kMob;
    m.texture = textureSlot_;
    m.templateIndex = -1;
    m.slot = id_;
    m.uniqueId = uniqueId_;
    m.width = width_;
    m.height = height_;
    m.x = x_;
    m.y = y_;
    m.angle = angle_;
    m.velocityX = velX_;
    m.velocityY = velY_;
    m.spin = spin_;
    m.mass = mass_;
    m.value = value_;
    m.restitution = restitution_;
    m.diagonal = diagonal_ ? 1 : 0;
    m.shadow = shadow_ ? 1 : 0;
    m.frozen = frozen_ ? 1 : 0;
    m.friction = friction_;
    m.team = team_;
    m.owner = 0;
    m.hasController = hasController_ ? 1 : 0;
    // A mount without a gun is given as -1, the same value setWeapon takes to empty a mount.
    m.gunType1 = gunMounted_[0] ? guns_[0]->getInfo().gunTypeIndex : -1;
    m.gunType2 = gunMounted_[1] ? guns_[1]->getInfo().gunTypeIndex : -1;
    m.bombMount = -1;
    m.bomb = 0;
    m.bombTarget = -1;
    return m;
}

tarnmobinfo tarnmob::getInfo() { return baseInfo(); }

tarnmobstate tarnmob::getState() {
    return tarnmobstate{x_, y_, angle_, velX_, velY_, spin_, structure_, id_, uniqueId_};
}

void tarnmob::setNetState(float x, float y, float angle, float velocityX, float velocityY, float spin, int structure,
                          int slot, int uniqueId) {
    // Only the target is stored; smoothNet brings the mob there over the next frames.
    setNetTarget(x, y, angle, velocityX, velocityY, spin);
    if (uniqueId == uniqueId_) {
        synced_ = true;
    } else {
        // The slot holds another mob on the server, so this one is marked here and dies at its
        // next update.
        synced_ = false;
        if (tarngame* g = getGame()) {
            g->getConsole().print("removing mob");
            g->getConsole().printInt(slot);
        }
    }
    if (structure < structure_) takeDamage(structure_ - structure, 1, false);
    // Set after takeDamage, so the received value stands whatever that call took off.
    structure_ = structure;
}

void tarnmob::setNetInput(int slot, int uniqueId, const tarnpackedcontrols& controls, float x, float y, float angle,
                          float velocityX, float velocityY, float spin) {
    (void)slot;
    (void)uniqueId;
    // Replaces the whole control record, including controls that the packed form doesn't carry.
    controls_ = unpackControls(controls);
    setNetTarget(x, y, angle, velocityX, velocityY, spin);
}

tarnmobsync tarnmob::getSyncRecord() {
    return tarnmobsync{id_, uniqueId_, packControls(controls_), x_, y_, angle_, velX_, velY_, spin_};
}

// --- non-virtual operations ---

void tarnmob::freeze(bool frozen) {
    // The place is taken only on the change to frozen, so freezing twice keeps the first one.
    if (frozen && !frozen_) {
        frozenX_ = x_;
        frozenY_ = y_;
    }
    frozen_ = frozen;
}

void tarnmob::setPassBorders(bool on) {
    passBorders_ = on;
    // Counts the call so that the next update leaves the setting on.
    ++bordersPassed_;
}

void tarnmob::setTemporary(bool on) {
    temporary_ = on;
    // Gives a server's mob 6 to live before its first touch. Elsewhere the lifetime isn't counted.
    if (on && sessionMode() == kServer) lifetime_ = 6.0f;
}

void tarnmob::setLastMobTouched(int slot) {
    lastMobTouched_ = slot;
    // Clearing the toucher also makes the touch old, so update doesn't extend the lifetime for it.
    mobTouchAge_ = slot == -1 ? kTouchAgeCap : 0.0f;
}

void tarnmob::setLastObstacleTouched(int index) {
    lastObstacleTouched_ = index;
    obstacleTouchAge_ = 0.0f;
}

float tarnmob::getSpeed() const { return std::sqrt(velX_ * velX_ + velY_ * velY_); }

float tarnmob::getDistanceTo(const tarnmob& other) const { return getDistance(x_, y_, other.x_, other.y_); }

float tarnmob::getAngleToMob(const tarnmob& other) const { return getAngleTo(x_, y_, other.x_, other.y_); }

namespace {
// Momentum less one unit of speed toward zero: resting contacts carry none.
float impactMomentum(float velocity, float mass) {
    const float p = velocity * mass;
    // With a mass of 2, a speed of 3 gives 6 - 2 = 4 and a speed of -3 gives -4, while 0.5 gives
    // 1, which is below the mass and counts as 0.
    if (std::fabs(p) < mass) return 0.0f;
    return p > 0.0f ? p - mass : p + mass;
}
} // namespace

float tarnmob::getImpactMomentumX() const { return impactMomentum(velX_, mass_); }
float tarnmob::getImpactMomentumY() const { return impactMomentum(velY_, mass_); }

void tarnmob::push(float force, float heading) {
    // A mob without a positive mass (a script's or a peer's record) can't be moved by force.
    if (!(mass_ > 0.0f)) return;
    tarnsprite::push(force / mass_, heading);
}

void tarnmob::pushScaled(float force, float heading, float factor) {
    tarngame* g = getGame();
    // The factor applies only to the ball in game type 3. The -1 test keeps a mob without a slot
    // from matching a ball number of -1.
    const bool ball = g && g->getBallMob() == id_ && id_ != -1 && g->getNetSession().getGameType() == 3;
    push(ball ? force * factor : force, heading);
}

void tarnmob::addTorque(float torque) {
    // Written as a negated comparison so that an inertia that is not a number is turned away along
    // with zero and negative ones.
    if (!(inertia_ > 0.0f)) return;
    spin_ += torque / inertia_;
}

// Without a driver the stored controls may be left over from an earlier one, so empty ones are
// returned.
tarncontrols tarnmob::getInputs() const { return (hasController_ || selfDriven_) ? controls_ : tarncontrols{}; }

int tarnmob::getControllerTarget() const { return (hasController_ && controller_) ? controller_->getTarget() : -1; }

void tarnmob::detachController() {
    if (localPlayer_) {
        // The player's controller is only switched off: the pointer stays, and nothing is deleted.
        hasController_ = false;
        return;
    }
    if (!hasController_) return;
    if (!driveTo_) {
        // Taken off the registry before the delete below, while the pointer is still valid.
        if (tarngame* g = getGame()) g->removeAIController(aiRegistryId_);
    }
    delete controller_;
    controller_ = nullptr;
    hasController_ = false;
    driveTo_ = false;
    aiRegistryId_ = -1;
}

// --- guns ---

void tarnmob::mount(int m, tarngun* gun, float offsetX, float offsetY) {
    // The mob owns its guns: one that is replaced goes.
    if (guns_[m] && guns_[m] != gun) delete guns_[m];
    // A null gun is accepted and leaves the mount empty.
    guns_[m] = gun;
    gunMounted_[m] = gun != nullptr;
    // The offset is kept as distance and heading so that getMountPoint can turn it with the mob:
    // (3, 4) is kept as a distance of 5.
    mountDistance_[m] = getDistance(0, 0, offsetX, offsetY);
    mountAngle_[m] = getAngleTo(0, 0, offsetX, offsetY);
    gunFreeFire_[m] = gun && gun->isFreeFire();
}

void tarnmob::unmount(int m) {
    tarngun* gun = guns_[m];
    // The mount is emptied before the delete, because an RC gun's destructor can set off its car
    // bomb and code reached from there must not find a half-destroyed gun.
    guns_[m] = nullptr;
    gunMounted_[m] = false;
    gunFreeFire_[m] = false;
    delete gun;
}

tarnguninfo tarnmob::weaponInfo(int m) const {
    if (gunMounted_[m]) return guns_[m]->getInfo();
    // An empty mount answers with a zeroed record whose type index is -1, so callers must test the
    // index first.
    tarnguninfo none;
    std::memset(&none, 0, sizeof(none));
    none.gunTypeIndex = -1;
    return none;
}

void tarnmob::getMountPoint(int mount, float& x, float& y) const {
    // Callers number the mounts 1 and 2 while the arrays start at 0; anything but 2 is taken as
    // the first mount.
    const int m = mount == 2 ? 1 : 0;
    pointAlongHeading(x_, y_, mountDistance_[m], mountAngle_[m] + angle_, x, y);
}

float tarnmob::getMaxGunRange() const {
    // Also the answer for a mob without guns, so the result is never below 10.
    float range = 10.0f;
    if (gunMounted_[0]) range = std::max(range, guns_[0]->getRange());
    if (gunMounted_[1]) range = std::max(range, guns_[1]->getRange());
    return range;
}

bool tarnmob::fireWeapon1(bool flag, bool useKeptAim, float aimX, float aimY) {
    if (!gunMounted_[0]) {
        if (tarngame* g = getGame()) g->getConsole().print("No Weapon 1 Flag");
        return false;
    }
    float mx = 0, my = 0;
    getMountPoint(1, mx, my);
    // The kept aim is the one in the controls. A given aim goes through setAimPoint as well as to
    // the shot.
    if (useKeptAim) {
        aimX = controls_.aimX;
        aimY = controls_.aimY;
    } else {
        setAimPoint(aimX, aimY);
    }
    return guns_[0]->trigger(mx, my, aimX, aimY, id_, flag);
}

// Works like fireWeapon1, except that a given aim point is used for this shot without being stored
// here.
bool tarnmob::fireWeapon2(bool flag, bool useKeptAim, float aimX, float aimY) {
    if (!gunMounted_[1]) {
        if (tarngame* g = getGame()) g->getConsole().print("No Weapon 2 Flag");
        return false;
    }
    float mx = 0, my = 0;
    getMountPoint(2, mx, my);
    if (useKeptAim) {
        aimX = controls_.aimX;
        aimY = controls_.aimY;
    }
    return guns_[1]->trigger(mx, my, aimX, aimY, id_, flag);
}

void tarnmob::setWeapon1CarOut(int slot) {
    if (!gunMounted_[0]) return;
    if (tarngame* g = getGame()) g->getConsole().print("setWeapon1CarOut");
    guns_[0]->setCarOut(slot);
}

void tarnmob::setWeapon2CarOut(int slot) {
    if (gunMounted_[1]) guns_[1]->setCarOut(slot);
}

bool tarnmob::gunCounts(int m, float aimHeading) const {
    if (!gunMounted_[m]) return false;
    const tarngun& gun = *guns_[m];
    // Finds how far the gun can turn toward the aim within its limit, then asks whether the
    // heading it reaches lies within 0.1 of the wanted one.
    const float turned = clampTurn(aimHeading - angle_, gun.getBaseAngle(), gun.getTurnLimit());
    return std::fabs(aimHeading - wrapAngle(angle_ + turned)) < 0.1f;
}

int tarnmob::getAimStateAll(float x, float y) const {
    const float a = getAngleTo(x_, y_, x, y);
    // Weapon 1 counts 2 and weapon 2 counts 1, so 3 means that both can bear on the point.
    return (gunCounts(0, a) ? 2 : 0) + (gunCounts(1, a) ? 1 : 0);
}

int tarnmob::getAimState(float x, float y) const {
    const float a = getAngleTo(x_, y_, x, y);
    // Uses the same bits, but leaves out guns that fire freely.
    return (!gunFreeFire_[0] && gunCounts(0, a) ? 2 : 0) + (!gunFreeFire_[1] && gunCounts(1, a) ? 1 : 0);
}

int tarnmob::getAimStateInRange(float x, float y) const {
    int s = getAimStateAll(x, y);
    const float d = getDistance(x_, y_, x, y);
    // Each gun's bit is cleared when the point is beyond its range: both bearing at a distance of
    // 300 with ranges of 400 and 200 turns 3 into 2.
    if ((s & 2) && getWeapon1Range() < d) s &= ~2;
    if ((s & 1) && getWeapon2Range() < d) s &= ~1;
    return s;
}

// --- network ---

void tarnmob::placeMob(float x, float y, float angle) {
    // Only the server may place a mob, and it sends the place on at once so that the others
    // follow.
    if (sessionMode() != kServer) return;
    setPosition(x, y);
    setAngle(angle);
    if (tarngame* g = getGame()) g->getNetSession().sendMobPlace(id_, x, y, angle);
}

// Touches nothing of the mob's own state, so a record can arrive at any time between updates.
void tarnmob::setNetTarget(float x, float y, float angle, float velocityX, float velocityY, float spin) {
    netX_ = x;
    netY_ = y;
    netAngle_ = angle;
    netVelX_ = velocityX;
    netVelY_ = velocityY;
    netSpin_ = spin;
}
