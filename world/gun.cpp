// The gun base: setup and mounting, trigger, bursts, reloads, the turret and
// the muzzle flash.
#include "world/gun.h"

#include <cmath>
#include <cstdlib>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "world/gunnet.h"

using namespace tarnmath;

namespace {

// Fields every gun kind carries under the same names.
template <class F>
void copyCommonGunFields(const F& f, tarngunparams& p) {
    // Fields are matched by name at compile time, so a gun kind that lacks one of them does not
    // build.
    p.displayId = f.displayIcon;
    p.range = f.range;
    p.fireInterval = f.fireInterval;
    p.reloadTime = f.reloadTime;
    p.clipSize = f.clipSize;
    p.burstSize = f.burstSize;
    p.flashTexture = f.flashTexture;
    p.baseAngle = f.baseAngle;
    p.reloadSound = f.reloadSound;
    p.sideMount = f.sideMount != 0;
    p.freeFire = f.freeFire != 0;
}

// Bullet and ray guns also have a turret, pellets, spread and an aim limit.
template <class F>
void copyTurretGunFields(const F& f, tarngunparams& p) {
    copyCommonGunFields(f, p);
    p.pellets = f.pellets;
    p.turretTexture = f.turretTexture;
    p.turnLimit = f.turnLimit;
    p.spread = f.spread;
    p.aimLimit = f.aimLimit != 0;
}

}  // namespace

tarngunparams gunParamsOf(const tarnguntype& type) {
    tarngunparams p;
    p.info = gunInfoOf(type);
    // The kind is read through the bullet member whatever the gun is, and decides which member
    // supplies the remaining fields.
    switch (type.bullet.kind) {
    case kGunBullet:
        copyTurretGunFields(type.bullet, p);
        break;
    case kGunRay:
        copyTurretGunFields(type.ray, p);
        break;
    case kGunRC:
        // No turret, one pellet, no spread, no aim-distance limit.
        copyCommonGunFields(type.rc, p);
        p.turnLimit = type.rc.turnLimit;
        break;
    case kGunOil:
        // No turret, one pellet, no turn, no spread, no aim-distance limit.
        copyCommonGunFields(type.oil, p);
        break;
    default:
        // An unknown kind keeps the default parameters, with only info filled in.
        break;
    }
    return p;
}

float weaponsLevelFactor(int level) {
    // The factor multiplies the reload time: 5 seconds at level 1 becomes 4. Level 3 and any value
    // not listed give 0.6.
    switch (level) {
    case 0: return 1.0f;
    case 1: return 0.8f;
    case 2: return 0.7f;
    default: return 0.6f;
    }
}

tarngun::tarngun() = default;
tarngun::~tarngun() = default;

void tarngun::setup(const tarnguntype& type, tarnmob* owner, int mount) { setupCommon(gunParamsOf(type), owner, mount); }

void tarngun::setupCommon(const tarngunparams& p, tarnmob* owner, int mount) {
    tarngame* g = getGame();
    info_ = p.info;
    owner_ = owner;
    mount_ = mount;
    fireInterval_ = p.fireInterval;
    reloadTime_ = p.reloadTime;
    // The upgrade belongs to the local profile, so guns on other cars keep their full reload time.
    if (owner && owner->isLocalPlayer() && g) reloadTime_ *= weaponsLevelFactor(g->getProfile().weapons);

    clipSize_ = p.clipSize;
    ammo_ = clipSize_;
    cooldownTimer_ = 0;
    reloadTimer_ = 0;
    reloading_ = false;
    spread_ = p.spread;
    aimLimit_ = p.aimLimit;
    pellets_ = p.pellets;
    reloadSound_ = p.reloadSound;
    turretAngle_ = 0;
    // A texture of -1 means no turret, and update then skips the turret's aiming.
    turret_ = p.turretTexture != -1;
    onTarget_ = false;
    displayId_ = p.displayId;
    range_ = p.range;
    freeFire_ = p.freeFire;
    flashTime_ = kFlashTime;
    flashTimer_ = 0;
    burstSize_ = p.burstSize;
    burstLeft_ = 0;
    baseAngle_ = p.baseAngle;
    turnLimit_ = p.turnLimit;

    flash_.init(-1, p.flashTexture, 6.0f, 12.0f, false, true, 1.0f);
    turretSprite_.init(-1, p.turretTexture, 3.0f, 3.0f, false, false, 1.0f);

    // A gun without an owner is set up but not mounted; the later methods test owner_ for this
    // case.
    if (!owner) return;
    const float w = owner->getWidth() / 2.0f, h = owner->getHeight() / 2.0f;
    float ox = 0, oy = 0;
    if (p.sideMount) {
        ox = mount == 2 ? w : -w;
        // The second gun sits on the opposite side, so its base angle gets half a turn and the
        // pair face away from each other.
        if (mount == 2) baseAngle_ = wrapAngle(baseAngle_ + PI);
    } else {
        // Near the front or the back the gun sits on the short side.
        const float a = baseAngle_;
        // End-on means within 27 degrees of straight ahead or straight back. With w = 2 and h = 4,
        // a base angle of 0 puts the gun at (0, 4), and a quarter turn puts it at (-2, 0).
        const bool endOn = a < 0.47123882f || a > 5.8119454f || (a > 2.6703534f && a < 3.6128306f);
        const float d = endOn ? h : w;
        ox = -d * std::sin(a);
        oy = d * std::cos(a);
    }
    if (mount == 2) owner->mountWeapon2(this, ox, oy);
    else owner->mountWeapon1(this, ox, oy);
}

float tarngun::aimedHeading(float mountX, float mountY, float aimX, float aimY) const {
    const float t = getAngleTo(mountX, mountY, aimX, aimY);
    const float o = owner_ ? owner_->getAngle() : 0.0f;
    // The turn limit is relative to the car, so the owner's angle is taken off before the clamp
    // and added back after it.
    return o + clampTurn(t - o, baseAngle_, turnLimit_);
}

float tarngun::spreadOffset() const {
    // Spreads evenly around zero: a spread of 0.2 gives -0.1 to 0.098.
    return static_cast<float>(std::rand() % 100) / 100.0f * spread_ - 0.5f * spread_;
}

bool tarngun::trigger(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool instantReload) {
    (void)mountX;
    (void)mountY;
    tarngame* g = getGame();
    const int mode = g ? g->getNetSession().getMode() : 0;
    // Pulls are ignored while paused and in game modes 0 and 3, except on a server, which goes on
    // handling them.
    if (g && mode != tarngunnet::kServer &&
        (g->isPaused() || g->getGameMode() == 0 || g->getGameMode() == 3))
        return false;

    if (ammo_ <= 0) {
        // Drops what is left of a burst, which would otherwise block the test below even with a
        // full clip.
        burstLeft_ = 0;
        if (instantReload) finishReload();
        if (!reloading_) startReload();
    }
    if (ammo_ <= 0 || burstLeft_ > 0 || cooldownTimer_ > 0.0f) return false;
    // No shot leaves here: this only loads the burst, and update fires it one shot at a time.
    burstLeft_ = burstSize_;

    if (g && owner_) {
        tarnnetsession& s = g->getNetSession();
        // A client reports only its own player's pulls, while a server passes on each one under
        // the shooter's net slot, which for other cars is looked up by mob.
        if (mode == tarngunnet::kClient && owner_->isLocalPlayer()) {
            tarngunnet::requestTriggerPull(s, mount_, aimX, aimY);
        } else if (mode == tarngunnet::kServer) {
            const int slot = owner_->isLocalPlayer() ? tarngunnet::getLocalSlot(s) : tarngunnet::getSlotByMob(s, ownerSlot);
            tarngunnet::sendTriggerPull(s, slot, mount_, aimX, aimY);
        }
    }
    return true;
}

void tarngun::update(double dt, float mountX, float mountY, float aimX, float aimY, int ownerSlot) {
    const float t = static_cast<float>(dt);
    if (cooldownTimer_ > 0.0f) {
        // The update that brings the cooldown to 0 does not fire; the next one does. With an
        // interval of 0.1 and updates of 0.04, shots are 0.16 apart.
        cooldownTimer_ = std::max(0.0f, cooldownTimer_ - t);
    } else if (burstLeft_ >= 1) {
        // A burst ends with the clip: no shot is fired that the clip does not hold.
        if (ammo_ <= 0) {
            burstLeft_ = 0;
        } else {
            cooldownTimer_ = fireInterval_;
            // Has to be worked out before burstLeft_ drops: in a burst of 3 it is true at 3 and
            // false at 2 and 1.
            const bool first = burstLeft_ == burstSize_;
            fire(mountX, mountY, aimX, aimY, ownerSlot, first);
            --ammo_;
            --burstLeft_;
        }
    }
    // An empty clip reloads without a trigger pull. The timer starts running in this same update,
    // so a reload time of 0 refills at once.
    if (ammo_ <= 0 && !reloading_) startReload();
    if (reloading_) {
        reloadTimer_ -= t;
        if (reloadTimer_ <= 0.0f) finishReload();
    }

    flash_.setPosition(mountX, mountY);
    flashTimer_ = std::max(0.0f, flashTimer_ - t);

    onTarget_ = false;
    if (turret_ && ammo_ > 0) {
        const float target = getAngleTo(mountX, mountY, aimX, aimY);
        const float o = owner_ ? owner_->getAngle() : 0.0f;
        // The turret takes the clamped angle at once, with no turning speed.
        turretAngle_ = wrapAngle(o + clampTurn(target - o, baseAngle_, turnLimit_));
        // When the limit keeps the turret off the aim point, onTarget_ stays false and draw leaves
        // the turret out.
        if (std::fabs(target - turretAngle_) < kOnTargetAngle) {
            onTarget_ = true;
            // Half a unit from the mount toward the owner's centre.
            const float cx = owner_ ? owner_->getX() : mountX, cy = owner_ ? owner_->getY() : mountY;
            const float back = getAngleTo(mountX, mountY, cx, cy);
            float px = mountX, py = mountY;
            // With the mount exactly on the owner's centre there is no direction to move in, so
            // the sprite stays at the mount.
            if (getDistance(mountX, mountY, cx, cy) > 0.0f) pointAlongHeading(mountX, mountY, 0.5f, back, px, py);
            turretSprite_.setPosition(px, py);
            turretSprite_.setAngle(turretAngle_);
        }
    }
}

void tarngun::fire(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool firstShot) {
    (void)ownerSlot;
    (void)firstShot;
    // The base version only shows the flash, along the clamped heading and without spread; update
    // counts the shot.
    flash_.setAngle(aimedHeading(mountX, mountY, aimX, aimY));
    flashTimer_ = flashTime_;
}

void tarngun::setCarOut(int slot) { (void)slot; }

int tarngun::getDisplayId() { return displayId_; }

void tarngun::startReload() {
    reloading_ = true;
    reloadTimer_ = reloadTime_;
    tarngame* g = getGame();
    // The sound is placed at the owner, so a gun without one reloads silently.
    if (g && owner_) g->getSound().playSound(reloadSound_, owner_->getX(), owner_->getY(), 255, true);
}

void tarngun::finishReload() {
    reloadTimer_ = 0;
    reloading_ = false;
    // Refills the whole clip, both for a timed reload from update and for an instant one from
    // trigger.
    ammo_ = clipSize_;
}

void tarngun::draw() {
    // The exact comparison works because update clamps the timer to 0 and never lets it go below.
    if (flashTimer_ != 0.0f) flash_.draw();
    if (onTarget_) turretSprite_.draw();
}
