// Bullets: flight, range, landing, fuse, trail, shadow and glow, impacts and
// blasts; spawning them from a gun, a script or a network record.
#include "world/bullet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "world/gunnet.h"
#include "world/netmobadd.h"

using namespace tarnmath;

namespace {
int sessionMode() {
    tarngame* g = getGame();
    return g ? g->getNetSession().getMode() : 0;
}

void printFrom(const char* text, int slot) {
    tarngame* g = getGame();
    if (!g) return;
    char line[64];
    std::snprintf(line, sizeof(line), "%s%d", text, slot);
    g->getConsole().print(line);
}
} // namespace

tarnbullet::tarnbullet() = default;
tarnbullet::~tarnbullet() = default;

// Copies what the bullet needs from its type, so later steps do not look the type up again.
// Without a running game the default type is used.
void tarnbullet::init(int bulletType, int shooter, int shooterTeam, float range) {
    tarngame* g = getGame();
    const tarnbullettype t = g ? g->getBulletType(bulletType) : bulletTypeDefaults();
    bulletType_ = bulletType;
    templateIndex_ = bulletType;
    impactDamage_ = t.impactDamage;
    ownerMob_ = shooter;
    // Two records of the firing mob: ownerMob_ is cleared when the bullet comes to rest, while
    // shooter_ stays so that later damage is still credited.
    shooter_ = shooter;
    ownerTeam_ = shooterTeam;
    rangeLeft_ = range;
    initialRange_ = range;
    lands_ = t.lands != 0;
    spin_ = t.spin;
    fuseTimer_ = t.fuse;
    // A fuse of exactly 0 means no fuse at all, not one that goes off at once.
    fused_ = t.fuse != 0.0f;
    maxStructure_ = 1;
    structure_ = 1;
    damageable_ = true;
    dead_ = false;
    stopped_ = 0;
    flightTime_ = 0;

    blast_ = t.blast != 0;
    blastDamage_ = t.blastDamage;
    blastForce_ = t.blastForce;
    blastRadius_ = t.blastRadius;
    hitEffect_ = t.hitEffect;
    trail_ = t.trail != 0;
    trailElement_ = t.trailElement;
    trailChance_ = t.trailChance;
    trailScatter_ = t.trailScatter;
    trailSpeedFactor_ = t.trailSpeedFactor;
    hasShadow_ = t.shadow != 0;
    glow_ = t.glow != 0;
    glowTexture_ = t.glowTexture;
    glowSize_ = t.glowSize;

    if (hasShadow_) {
        // The shadow is the bullet's own texture at its own size, coloured black.
        shadowSprite_.init(-1, t.texture, t.size, t.size, true, false, 0.5f);
        shadowSprite_.setColor(0, 0, 0);
    }
    if (glow_) glowSprite_.init(-1, glowTexture_, glowSize_, glowSize_, false, true, 1.0f);
    printFrom("Bullet exists from:", shooter);
}

void tarnbullet::physics(double dt) {
    const float t = static_cast<float>(dt);
    // A bullet at rest slides to a halt: each tick takes 8 * dt of its speed and spin, so a tick
    // of 0.02 s leaves 84 percent.
    if (stopped_ != 0.0f) {
        velX_ -= 8.0f * velX_ * t;
        velY_ -= 8.0f * velY_ * t;
        spin_ -= 8.0f * spin_ * t;
    }
    const float moveX = velX_ * t, moveY = velY_ * t;
    angle_ += spin_ * t;
    x_ += moveX;
    y_ += moveY;
    // A single turn is added or taken off, which suffices as long as the spin covers less than a
    // full turn per tick.
    if (angle_ >= TWO_PI) angle_ -= TWO_PI;
    else if (angle_ < 0.0f) angle_ += TWO_PI;

    // The fuse burns whether the bullet is flying or has stopped, so a landed one still goes off
    // in time.
    if (fused_) {
        fuseTimer_ -= t;
        if (fuseTimer_ <= 0.0f) explode();
    }
    if (rangeLeft_ >= kUnlimited) {
        // Range is used up by the distance moved this tick, not by time, so a slowing bullet
        // spends it more slowly.
        rangeLeft_ -= std::sqrt(moveX * moveX + moveY * moveY);
        if (rangeLeft_ <= 0.0f) {
            // With its range spent, a plain bullet explodes. One that lands or carries a fuse
            // stays in the world, stopped and without an owner.
            if (!fused_ && !lands_) {
                explode();
            } else {
                stopped_ = 1.0f;
                ownerMob_ = -1;
            }
        }
    } else if (!fused_ && sessionMode() != tarngunnet::kClient) {
        // A held trigger in a level without borders would otherwise fill the
        // mob table with bullets that never end. It struck nothing, so it goes
        // without hit effect or blast; a client's copy goes with the server's.
        flightTime_ += t;
        if (flightTime_ >= kStrayLifetime) kill();
    }
}

void tarnbullet::think() {
    if (!trail_ || dead_) return;
    tarngame* g = getGame();
    // trailChance_ is a percentage per call: 30 lets the draws 0 to 29 through, 0 lets none
    // through.
    if (!g || !(std::rand() % 100 < trailChance_)) return;
    // Tenths from 0 to 6.1, which is nearly a full circle in radians.
    const float spinAngle = static_cast<float>(std::rand() % 62) / 10.0f;
    const float speed = getSpeed() * trailSpeedFactor_;
    // Centres the scatter on the bullet: a trailScatter_ of 10 gives offsets from -5 to 4.9.
    const float ox = static_cast<float>(std::rand() % 100) / 100.0f * trailScatter_ - trailScatter_ / 2.0f;
    const float oy = static_cast<float>(std::rand() % 100) / 100.0f * trailScatter_ - trailScatter_ / 2.0f;
    const int slot = g->addParticle(trailElement_, x_ + ox, y_ + oy, speed, angle_, 1.0f, 2.0f, true);
    // A particle that was not made leaves the shared null visual alone.
    if (slot >= 0) g->getVisual(slot)->setAngle(spinAngle);
}

// Height falls in proportion to the range left: a bullet with 50 of 200 remaining is at 2 * 50 /
// 200 = 0.5. At rest it is fixed at 0.25, and without a range limit it stays at 2.
float tarnbullet::getShadowHeight() const {
    if (stopped_ != 0.0f) return 0.25f;
    // A bullet fired with no range at all flies at ground height.
    if (initialRange_ > kUnlimited) return initialRange_ != 0.0f ? 2.0f * rangeLeft_ / initialRange_ : 0.0f;
    return 2.0f;
}

void tarnbullet::draw() {
    if (dead_) return;
    tarngame* g = getGame();
    // The shadow is drawn before the body and the glow after it, so they lie under and over it.
    // The shadow's offset grows with height, so it closes in on the bullet as the range runs out.
    if (hasShadow_ && g) {
        const float h = getShadowHeight();
        shadowSprite_.setPosition(x_ - g->getSunDistX() * h, y_ - g->getSunDistY() * h);
        shadowSprite_.setAngle(angle_);
        shadowSprite_.draw();
    }
    tarnsprite::draw();
    if (glow_) {
        glowSprite_.setPosition(x_, y_);
        glowSprite_.setAngle(angle_);
        // A new random alpha from 0 to 0.99 at each draw makes the glow flicker.
        glowSprite_.setAlpha(static_cast<float>(std::rand() % 100) / 100.0f);
        glowSprite_.draw();
    }
    if (g && g->getDebug() && g->getNetSession().getMode() == tarngunnet::kClient) netGhost_.draw();
}

void tarnbullet::takeDamage(int amount, int attacker, bool forced) {
    (void)attacker;
    (void)forced;
    // A client does not let damage set off its copy of a bullet.
    if (sessionMode() == tarngunnet::kClient) return;
    // While the bullet ignores contacts, damage wears down its structure and it explodes only at 0
    // or less. Otherwise a hit of any amount sets it off.
    if (ignoresContacts()) {
        // The subtraction is done in 64 bits and clamped, so an extreme amount cannot overflow the
        // int.
        const int64_t left = static_cast<int64_t>(structure_) - amount;
        structure_ = static_cast<int>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
        if (structure_ > 0) return;
    }
    explode();
}

void tarnbullet::explode() {
    // A bullet explodes once: its own blast reaches it too.
    if (dead_) return;
    tarngame* g = getGame();
    const int mode = sessionMode();
    // A hit effect of -1 means none. A client does not create one here, because the server adds
    // its own and sends it out.
    if (hitEffect_ != -1 && g && mode != tarngunnet::kClient) {
        g->addVE(hitEffect_, x_, y_, angle_, -1);
        if (mode == tarngunnet::kServer) tarngunnet::sendVE(g->getNetSession(), hitEffect_, x_, y_, angle_);
    }
    // The kill comes before the blast. When doBlast() reaches this bullet through takeDamage(),
    // the dead_ test above has to stop a second explosion.
    kill();
    if (blast_ && g) {
        printFrom("Doing Blast Damage from:", shooter_);
        g->doBlast(x_, y_, blastRadius_, blastForce_, blastDamage_, shooter_);
    }
}

// The direct hit is dealt first and impactDamage_ is then zeroed, so a further contact adds no
// impact damage. A bullet with a blast goes on through takeDamage() to explode(), except on a
// client, where only the kill below remains.
void tarnbullet::onCollideMob(tarnmob& other) {
    if (ignoresContacts()) return;
    if (tarngame* g = getGame()) g->getConsole().print("Doing Impact Damage");
    other.takeDamage(impactDamage_, shooter_, false);
    impactDamage_ = 0;
    if (blast_) takeDamage(1, shooter_, false);
    kill();
}

// Leaving the level ends the bullet without a blast or hit effect, whatever its type.
void tarnbullet::onCollideBorder() {
    if (ignoresContacts()) return;
    impactDamage_ = 0;
    kill();
}

void tarnbullet::onCollideObstacle() {
    if (ignoresContacts()) return;
    impactDamage_ = 0;
    // Contacts are not being ignored at this point, so takeDamage() goes straight to explode()
    // outside a client.
    if (blast_) takeDamage(1, -1, false);
    tarngame* g = getGame();
    // There is no session test here, so a client shows this effect as well.
    if (hitEffect_ != -1 && g) g->addVE(hitEffect_, x_, y_, angle_, -1);
    kill();
}

bool tarnbullet::isProjectile() { return true; }

// Both ranges are sent because the shadow height depends on their ratio. The owner is ownerMob_,
// so a bullet that has come to rest is reported with owner -1.
tarnmobinfo tarnbullet::getInfo() {
    tarnmobinfo m = baseInfo();
    m.kind = tarnmobkind::kBullet;
    m.templateIndex = bulletType_;
    m.rangeLeft = rangeLeft_;
    m.initialRange = initialRange_;
    m.team = ownerTeam_;
    m.owner = ownerMob_;
    return m;
}

// --- spawning ---

namespace {
// initMob as every bullet is made: the bullet type's look and mass.
void initBulletMob(tarnbullet& b, int slot, const tarnbullettype& t) {
    b.initMob(slot, t.texture, t.size, t.size, t.mass, 0.5f, 0.1f, true);
}
} // namespace

// Returns the new slot, or -1 with nothing changed when the table is full. initMob runs before
// init(), which then sets the bullet's own spin and structure.
int tarngame::addBullet(int bulletType, float x, float y, float angle, float speed, int owner, int ownerTeam,
                        float range) {
    const int slot = getFreeMobSlot();
    if (slot < 0) return -1;
    delete objects_[kMobStart + slot];
    auto* bullet = new tarnbullet;
    objects_[kMobStart + slot] = bullet;
    initBulletMob(*bullet, slot, getBulletType(bulletType));
    bullet->setPosition(x, y);
    bullet->setAngle(angle);
    bullet->init(bulletType, owner, ownerTeam, range);
    bullet->push(speed, angle);
    mobUsed_[slot] = true;
    // Clears the slot's dying mark, so one left by an earlier occupant does not carry over to the
    // new bullet.
    mobDying_[slot] = false;
    return slot;
}

// Places a bullet in the slot its record names, and returns false if that slot is out of range or
// taken.
bool tarngame::addBulletAtIndex(const tarnmobinfo& info) {
    const int slot = info.slot;
    if (slot < 0 || slot >= kMobs || mobUsed_[slot]) return false;
    delete objects_[kMobStart + slot];
    auto* bullet = new tarnbullet;
    objects_[kMobStart + slot] = bullet;
    initBulletMob(*bullet, slot, getBulletType(info.templateIndex));
    bullet->init(info.templateIndex, info.owner, info.team, info.initialRange);
    // init() sets both ranges to the initial one, so the range left must be restored after it. The
    // same holds for the spin below, which init() takes from the type.
    bullet->setRange(info.rangeLeft);
    bullet->setPosition(info.x, info.y);
    bullet->setAngle(info.angle);
    bullet->setVelocityX(info.velocityX);
    bullet->setVelocityY(info.velocityY);
    bullet->setSpin(info.spin);
    bullet->setFriction(info.friction);
    mobUsed_[slot] = true;
    mobDying_[slot] = false;

    bullet->setUniqueId(info.uniqueId);
    finishNetMob(*this, slot, *bullet, info);
    return true;
}
