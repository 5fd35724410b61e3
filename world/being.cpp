/*
 * Simulates a drivable car on top of the general mob: its steering, grip, guns, sounds, drawing
 * and death. A car type's values are copied into the car once, at set-up. Controls then become
 * steering, pushes and trigger pulls, and the physics step turns the speeds into movement and
 * decides whether the tyres hold. The tick reads the speeds which that step stored and handles
 * terrain, oil, smoke, dust and sound. Oil time and the gripping flag tie these together: oil
 * found in the tick changes how the next controls and physics steps behave.
 */
#include "world/being.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "world/gun.h"

using namespace tarnmath;

// Positive steering is left, negative is right. Steering away from the opposite side moves twice
// as fast until the centre is reached: at -0.2 with an amount of 0.1, left gives -0.1, still
// negative, so another 0.1 brings it to 0. With neither key held the wheel returns by recentre and
// stops at 0 without overshooting.
void turnSteering(float& steering, bool left, bool right, float amount, float limit, float recentre) {
    if (left) {
        steering += amount;
        if (steering < 0.0f) steering += amount;
        steering = std::min(steering, limit);
    } else if (steering > 0.0f && !right) {
        steering = std::max(0.0f, steering - recentre);
    }
    if (right) {
        steering -= amount;
        if (steering > 0.0f) steering -= amount;
        steering = std::max(steering, -limit);
    } else if (steering < 0.0f && !left) {
        steering = std::min(0.0f, steering + recentre);
    }
}

namespace {
constexpr int kServer = 1;

int sessionMode() {
    tarngame* g = getGame();
    return g ? g->getNetSession().getMode() : 0;
}

// A script may give a car type any value: a size or mass that is not a
// positive finite number would divide by zero in the physics.
float positiveOr(float value, float fallback) { return (std::isfinite(value) && value > 0.0f) ? value : fallback; }

// Infinities and NaN (a script can compute them) fall back to the defaults.
tarncartype finiteCarType(tarncartype t) {
    const tarncartype d = carTypeDefaults();
    // Pointers to members let one loop test these fields, and a bad one takes the default of the
    // same field. Zero and negative values pass here; width, length and mass below must also be
    // positive.
    float tarncartype::*fields[] = {&tarncartype::driveForce,   &tarncartype::topSpeed,    &tarncartype::reverseForce,
                                    &tarncartype::gripLimit,    &tarncartype::slideFriction, &tarncartype::maxSteer,
                                    &tarncartype::steerRate,    &tarncartype::gearSpeed,   &tarncartype::turretAlong,
                                    &tarncartype::turretSide,   &tarncartype::turretShift};
    for (float tarncartype::*f : fields)
        if (!std::isfinite(t.*f)) t.*f = d.*f;
    t.width = positiveOr(t.width, d.width);
    t.length = positiveOr(t.length, d.length);
    t.mass = positiveOr(t.mass, d.mass);
    return t;
}

// Sound volumes and the flash count come from floats and sums that may be huge.
int toInt(double v) {
    // Only NaN differs from itself. It and the range checks come before the cast because
    // converting a float that doesn't fit an int is undefined.
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

int addClamped(int a, int b) {
    // The sum is made in 64 bits, where two ints can't overflow, so INT_MAX plus 1 stays INT_MAX
    // instead of wrapping to a negative count.
    const int64_t s = static_cast<int64_t>(a) + b;
    return static_cast<int>(std::clamp<int64_t>(s, INT_MIN, INT_MAX));
}
} // namespace

tarnbeing::tarnbeing() = default;

tarnbeing::~tarnbeing() { stopSounds(); }

void tarnbeing::stopSounds() {
    tarngame* g = getGame();
    if (!g) return;
    // A channel of -1 means no loop is playing. Resetting it after the stop keeps a second call,
    // such as the destructor's after a new set-up, from stopping a channel number that may since
    // belong to another sound.
    for (int* ch : {&engineChannel_, &skidChannel_, &snowSkidChannel_}) {
        if (*ch != -1) g->getSound().stopLoop(*ch);
        *ch = -1;
    }
}

void tarnbeing::initFromType(int slot, int texture, int carType) {
    tarngame* g = getGame();
    const tarncartype t = finiteCarType(g ? g->getCarType(carType) : carTypeDefaults());
    const float width = t.width, length = t.length, mass = t.mass;

    tarnmobq::initMob(slot, texture, width, length, mass, 0.9f, 0.1f, false);
    templateIndex_ = carType;
    maxStructure_ = t.maxStructure;
    structure_ = t.startStructure;
    damageable_ = true;
    shadowOn_ = true;

    spinFrictionFactor_ = 1.0f;
    driveForce_ = t.driveForce;
    topSpeed_ = t.topSpeed;
    reverseForce_ = t.reverseForce;
    gripLimit_ = t.gripLimit;
    slideFriction_ = t.slideFriction;
    // physics overwrites slideFriction_ and steerTorque_ while the car is on oil, so the type's
    // friction and the base torque are kept apart to restore them from.
    typeSlideFriction_ = t.slideFriction;
    maxSteer_ = t.maxSteer;
    steering_ = 0;
    steerRate_ = t.steerRate;
    steerTorque_ = 50.0f;
    baseSteerTorque_ = 50.0f;
    gripping_ = true;
    oilTime_ = 0;
    oilSlick_ = -1;
    oilOwner_ = -1;
    terrainIndex_ = 0;
    surfaceFlag_ = 0;
    surfaceFriction_ = 0;
    std::memset(surfaceBytes_, 0, sizeof(surfaceBytes_));
    forwardSpeed_ = sideSpeed_ = 0;
    engineSound_ = t.engineLoop;
    // Must run before startLoop: a car set up a second time would otherwise lose the number of its
    // running engine loop and could not stop it.
    stopSounds();
    if (g) {
        engineChannel_ = g->getSound().startLoop(engineSound_, x_, y_);
        if (engineChannel_ != -1) g->getSound().setLoopVolume(engineChannel_, 255);
    }
    tickCounter_ = 0;
    engineVolume_ = 255;
    lowGear_ = true;
    gearSpeed_ = t.gearSpeed;
    dustElement_ = g ? g->getDustElement() : -1;
    deathEffect_ = t.destroyEffect;
    bodyTextureA_ = t.bodyTextureA;
    bodyTextureB_ = t.bodyTextureB;
    overlay1_.init(-1, t.overlayTexture1, width, length, false, false, 1.0f);
    overlay2_.init(-1, t.overlayTexture2, width, length, false, false, 1.0f);
    wreckTexture_ = t.wreckTexture;
    carType_ = t;
    // getName hands this array out as a C string, so it must end in a zero whatever the type held.
    carType_.name[sizeof(carType_.name) - 1] = '\0';
    dustAllowed_ = true;
    flashCount_ = 0;
    shakeToggle_ = false;
    shakeX_ = shakeY_ = 0;
    flashedThisTick_ = false;
    turretAlong_ = t.turretAlong;
    turretSide_ = t.turretSide;
    turretShift_ = t.turretShift;
    turretX1_ = turretX2_ = 0;
}

// --- measures ---

float tarnbeing::getForwardSpeed() const {
    // Projects the velocity onto the heading: a speed of 10 at 60 degrees off the heading gives 5,
    // and moving backwards gives a negative value.
    const float s = getSpeed();
    const float d = getAngleTo(0, 0, velX_, velY_) - angle_;
    return s * std::cos(d);
}

float tarnbeing::measureSideSpeed() const {
    // The minus sign makes the result the push at heading plus 90 degrees that cancels the slide,
    // which is how physics applies it.
    const float s = getSpeed();
    const float d = getAngleTo(0, 0, velX_, velY_) - angle_;
    return -s * std::sin(d);
}

float tarnbeing::getSteerFactor(float limit) const {
    // No steering range (a car type without steering, or at twice its top
    // speed): the wheel counts as at its limit.
    if (!(limit != 0.0f) || !std::isfinite(limit)) return 1.0f;
    // Runs from 0.5 with the wheel centred to 1 at the limit, so turning quickens as the wheel
    // goes over: steering 0.2 with a limit of 0.4 gives 0.75.
    return 0.5f + 0.5f * std::fabs(steering_) / limit;
}

void tarnbeing::pointAlong(float distance, float heading, float& x, float& y) const {
    pointAlongHeading(x_, y_, distance, heading, x, y);
}

// --- driving ---

void tarnbeing::applyControls(double dt) {
    tarngame* g = getGame();
    // The controller fills a fresh record, so no key from the previous step lingers. Without a
    // controller, controls_ keeps whatever was last put there.
    if (controller_) {
        tarncontrols c{};
        controller_->getControls(c, x_, y_, angle_, g ? g->getMouseX() : 0.0f, g ? g->getMouseY() : 0.0f);
        controls_ = c;
    }
    const float t = static_cast<float>(dt);
    const tarncontrols& c = controls_;

    // The steering limit shrinks with speed. A car type without a top speed
    // has no range to shrink.
    const float r = topSpeed_ > 0.0f ? 1.0f - std::fabs(getForwardSpeed()) / (2.0f * topSpeed_) : 0.0f;
    // r is 1 at rest and 0.5 at top speed: at speed 20 with a top speed of 40 it is 0.75, leaving
    // three quarters of maxSteer_.
    const float limit = maxSteer_ * r;

    // Grip dropped here is not lost for good: physics gives it back once the side slip is low
    // enough and no oil is left.
    if (c.space) gripping_ = false;

    const float amount = getSteerFactor(limit) * r * steerRate_ * t;
    turnSteering(steering_, c.left, c.right, amount, limit, steerRate_ * t);

    // The drive push stops at top speed and weakens as the wheels turn away from straight ahead. A
    // sliding car gets half of it, and a car on oil that has lost grip gets none.
    if (c.forward && getForwardSpeed() < topSpeed_) {
        const float f = std::cos(steering_) * driveForce_ * t;
        if (gripping_) pushRelative(f, 0.0f);
        else if (oilTime_ <= 0.0f) pushRelative(f * 0.5f, 0.0f);
    }
    if (c.back) {
        const float f = reverseForce_ * t;
        if (gripping_) pushRelative(f, PI);
        else if (oilTime_ <= 0.0f) pushRelative(f * 0.5f, PI);
    }

    // Trigger pulls: the gun state bits say which guns can bear on the aim point.
    auto pull = [&](int m) {
        if (gunMounted_[m]) guns_[m]->trigger(x_, y_, c.aimX, c.aimY, id_, false);
    };
    const bool free1 = gunMounted_[0] && gunFreeFire_[0];
    const bool free2 = gunMounted_[1] && gunFreeFire_[1];
    // Bit 2 stands for the first gun bearing on the aim point and bit 1 for the second. A
    // free-fire gun ignores these bits and answers only its own button. With 3 and no free guns,
    // either button pulls both triggers; if the second gun is free, left pulls just the first and
    // right just the second.
    const int bits = getAimStateAll(c.aimX, c.aimY);
    if (c.leftHeld) {
        if (free1) {
            pull(0);
        } else {
            switch (bits) {
            case 1: if (!free2) pull(1); break;
            case 2: pull(0); break;
            case 3: pull(0); if (!free2) pull(1); break;
            default: break;
            }
        }
    }
    if (c.rightHeld) {
        if (free2) {
            pull(1);
        } else {
            switch (bits) {
            case 1: pull(1); break;
            case 2: if (!free1) pull(0); break;
            case 3: if (!free1) pull(0); pull(1); break;
            default: break;
            }
        }
    }
}

void tarnbeing::physics(double dt) {
    const float t = static_cast<float>(dt);
    // Oil time runs down here and is held at 0 once spent. While it lasts, grip is forced off,
    // side friction is 0.1 and the steering torque is a quarter of its base.
    oilTime_ -= t;
    if (oilTime_ > 0.0f) {
        gripping_ = false;
        slideFriction_ = 0.1f;
        steerTorque_ = baseSteerTorque_ / 4.0f;
    } else {
        oilTime_ = 0.0f;
        slideFriction_ = typeSlideFriction_;
        steerTorque_ = baseSteerTorque_;
    }

    tarngame* g = getGame();
    const float fps = g ? g->getFps() : 0.0f;
    const float f = getForwardSpeed();
    const float s = measureSideSpeed();
    forwardSpeed_ = f;
    sideSpeed_ = s;
    // Cancelling a side speed within one frame takes an acceleration of that speed times the frame
    // rate, and this is what gripLimit_ is compared with: 0.5 at 60 frames a second measures 30.
    const float measure = std::fabs(fps * s);

    if (gripping_) {
        if (measure > gripLimit_) {
            // Grip goes above the limit but returns only below 80 percent of it. With a limit of
            // 100, a slide measuring 90 keeps whichever state the car was in, so it doesn't
            // flicker between the two.
            gripping_ = false;
        } else {
            pushRelative(s, HALF_PI);   // the sideways motion is removed
            pushRelative(-f * std::cos(steering_) * t, 0.0f);
            // The torque scales with forward speed, so a standing car doesn't turn on the spot and
            // a reversing one turns the other way.
            addTorque(t * std::sin(steering_) * steerTorque_ * f * mass_);
        }
    } else {
        // Grip never returns while the oil lasts.
        if (measure < 0.8f * gripLimit_ && oilTime_ <= 0.0f) gripping_ = true;
        // Sliding friction removes at most this much side speed per step, and never more than
        // there is, so it can't push the car into the opposite slide. At friction 6 and a step of
        // 0.02 that is 0.12: a slide of 0.5 loses 0.12, one of 0.05 stops.
        const float most = slideFriction_ * t;
        const float c = std::fabs(s) <= most ? s : (s > 0.0f ? most : -most);
        pushRelative(c, HALF_PI);
        addTorque(t * std::sin(steering_) * steerTorque_ * 0.5f * f * mass_);
    }

    x_ += velX_ * t;
    y_ += velY_ * t;
    angle_ += spin_ * t;
    if (gripping_) {
        // A gripping car turns about its rear.
        float nx = x_, ny = y_;
        // angle_ has already been turned, so just the position is taken from this. The pivot lies
        // a third of the car's length behind its centre.
        rotateAboutPivot(spin_ * t, x_, y_, angle_, -0.33f * height_, nx, ny);
        x_ = nx;
        y_ = ny;
    }
    angle_ = wrapAngle(angle_);

    const float lin = oilTime_ > 0.0f ? friction_ * 1.5f : friction_;
    // Each step takes off a share of the speed: friction 2 and a step of 0.02 cost 4 percent, or 6
    // percent on oil. Spin dies away twice as fast with grip as in a slide.
    velX_ -= t * velX_ * lin;
    velY_ -= t * velY_ * lin;
    spin_ -= t * spin_ * spinFrictionFactor_ * PI * (gripping_ ? 8.0f : 4.0f);
}

// --- the fixed tick ---

void tarnbeing::updateTerrain() {
    tarngame* g = getGame();
    if (!g) return;
    const tarnterrainentry e = g->getTerrainInfo().getEntryAt(x_, y_);
    // Where the entry has no flag, the car keeps the surface and friction it last had.
    if (e.flag == 0) return;
    terrainIndex_ = g->getTerrainInfo().getEntryIndexAt(x_, y_);
    // Compares with the stored bytes before they are replaced below, so the slowdown comes once,
    // on entering such a surface, and not on each tick spent there. The scrape sounds on leaving
    // too.
    if (e.surface[3] != surfaceBytes_[3]) {
        if (e.surface[3]) {
            velX_ *= 0.67f;
            velY_ *= 0.67f;
        }
        if (localPlayer_) g->getSound().playSound(g->getScrapeSound(), x_, y_, 255, true);
    }
    surfaceFlag_ = e.flag;
    surfaceFriction_ = e.friction;
    std::memcpy(surfaceBytes_, e.surface, sizeof(surfaceBytes_));
    friction_ = e.friction;
}

void tarnbeing::checkOil() {
    tarngame* g = getGame();
    if (!g) return;
    const int slot = g->findOilAt(x_, y_, radius_);
    if (slot == -1) return;
    const tarnoilstate oil = g->getOilState(slot);
    // Touching a slick again resets the time instead of adding to it.
    oilTime_ = oil.gripLossTime;
    oilSlick_ = slot;
    oilOwner_ = g->getOilOwner(slot);
    // The damage goes to the slick's owner as attacker. It is a whole-number division, so a slick
    // with damage 10 takes 2 per check and one below 4 takes none.
    takeDamage(oil.damage / 4, oilOwner_, false);
}

void tarnbeing::updateTurretMount(int mount, float aimAngle) {
    tarngun* gun = guns_[mount - 1];
    if (!gunMounted_[mount - 1] || !gun || !gun->hasTurret()) return;
    // The turret's turn from its base angle, signed: a turn to the right is a
    // small negative angle, not one near 2 pi, so t stays within -1 .. 1.
    float d = wrapAngle(aimAngle - angle_ - gun->getBaseAngle());
    if (d > PI) d -= TWO_PI;
    const float limit = gun->getTurnLimit();
    float t = limit > 0.0f ? d / limit : 0.0f;
    if (mount == 1) t = -t;
    // The two mounts shift opposite ways for the same turn. Half the turn limit with a shift of
    // 0.2 and a base of 0.3 gives 0.4 for the second mount and 0.2 for the first.
    const float along = t * turretShift_ + turretAlong_;
    const float tx = mount == 1 ? turretX1_ : turretX2_;
    mountDistance_[mount - 1] = getDistance(0, 0, tx, along);
    mountAngle_[mount - 1] = getAngleTo(0, 0, tx, along);
}

void tarnbeing::updateTurretMount1(float aimAngle) { updateTurretMount(1, aimAngle); }
void tarnbeing::updateTurretMount2(float aimAngle) { updateTurretMount(2, aimAngle); }

void tarnbeing::think() {
    tarngame* g = getGame();
    // Cleared before checkOil, whose damage can then show this tick's flash.
    flashedThisTick_ = false;
    if (g && engineChannel_ != -1) g->getSound().moveLoop(engineChannel_, x_ + 1.0f, y_ - 1.0f, 0.0f, 0.0f);
    const float pitch = std::fabs(forwardSpeed_) / 32.0f;

    updateTerrain();
    // tickCounter_ runs 0 to 3, which spreads the work out: oil on tick 2, dust, skid marks and
    // sound on ticks 1 and 3.
    if (tickCounter_ == 2) checkOil();
    if (gunMounted_[0]) updateTurretMount1(guns_[0]->getAimAngle());
    if (gunMounted_[1]) updateTurretMount2(guns_[1]->getAimAngle());

    // Smoke from a badly damaged car, more often the worse it is.
    const int64_t range = 2 * static_cast<int64_t>(maxStructure_);
    // With a maximum of 100, smoke starts below 50. At 40 left the chance is about 80 percent a
    // tick, at 10 about 95. The range test also keeps the remainder from dividing by zero.
    if (g && range > 0 && structure_ < maxStructure_ / 2 && std::rand() % range > structure_) {
        float px = 0, py = 0;
        pointAlong(height_ / 2.5f, angle_, px, py);
        g->addParticle(g->getDamageElement(), px, py, 0.0f, static_cast<float>(std::rand() % 62) / 10.0f, 0.0f,
                       0.2f, true);
    }

    if (flashCount_ > 0) {
        // The sign flips each tick, so the car jitters in place. The cap comes after the first
        // count down, so a hit of 50 shakes the car for six ticks, not fifty.
        --flashCount_;
        shakeToggle_ = !shakeToggle_;
        shakeX_ = shakeY_ = shakeToggle_ ? 0.06f : -0.06f;
        if (flashCount_ > 5) flashCount_ = 5;
    } else {
        shakeX_ = shakeY_ = 0.0f;
    }

    if (g && (tickCounter_ == 1 || tickCounter_ == 3 || g->isNewPause())) {
        const float speed = getSpeed();
        if (dustAllowed_) {
            // The chance of dust grows with speed, and grip about halves it: at speed 25 it is 50
            // percent when sliding and 26 when gripping.
            int k = std::rand() % 50;
            if (gripping_) k *= 2;
            if (static_cast<float>(k) < speed && surfaceBytes_[0]) {
                float px = 0, py = 0;
                pointAlong(-height_ / 2.5f, angle_, px, py);
                g->addParticle(dustElement_, px, py, 0.0f, static_cast<float>(std::rand() % 62) / 10.0f, 0.0f,
                               0.2f, true);
            }
        }
        if ((surfaceBytes_[1] && !gripping_ && localPlayer_) || oilTime_ > 0.0f) {
            // Puts the two marks near the rear corners: a car twice as long as it is wide gets
            // 22.5 degrees to each side. They point along the motion, not the heading.
            const float spread = QUARTER_PI / (height_ / width_);
            const float direction = getAngleTo(0, 0, velX_, velY_);
            for (float side : {spread, -spread}) {
                float px = 0, py = 0;
                pointAlong(-height_ / 2.5f, angle_ + side, px, py);
                g->addBaseSprite(g->getSkidElement(), px, py, 0.0f, direction, 0.0f, 0.0f, true);
            }
        }
        tarnsound& sound = g->getSound();
        // At volume 160, speed 20 and friction 2 this adds 50, giving 210.
        const double loud = engineVolume_ + std::fabs(forwardSpeed_ * friction_ * engineVolume_ / 128.0f);
        if (engineChannel_ != -1) {
            if (lowGear_) {
                sound.setLoopPitch(engineChannel_, pitch);
                sound.setLoopVolume(engineChannel_, toInt(loud));
            } else {
                sound.setLoopPitch(engineChannel_, pitch - 0.25f);
                sound.setLoopVolume(engineChannel_, toInt(loud + 30.0));
            }
        }
        // Changing up and down happen at different speeds. With a gear speed of 30 and forward
        // held, the car changes up above 30 and down below 20; while coasting it stays in its
        // gear.
        if (lowGear_ && forwardSpeed_ > gearSpeed_ && controls_.forward) {
            lowGear_ = false;
        } else if (forwardSpeed_ < gearSpeed_) {
            if ((controls_.forward && forwardSpeed_ < gearSpeed_ - 10.0f && forwardSpeed_ > 0.0f) ||
                (controls_.back && forwardSpeed_ < 0.0f))
                lowGear_ = true;
        }
        if (localPlayer_) {
            // The skid loops keep running, and volume alone decides whether they are heard,
            // following the side speed on a surface with the matching byte.
            const int skid = toInt(std::fabs(sideSpeed_ * 8.0f));
            if (skidChannel_ != -1) {
                sound.moveLoop(skidChannel_, x_, y_ - 1.0f, velX_, velY_);
                sound.setLoopVolume(skidChannel_, surfaceBytes_[1] ? skid : 0);
            }
            if (snowSkidChannel_ != -1) {
                sound.moveLoop(snowSkidChannel_, x_, y_ - 1.0f, velX_, velY_);
                sound.setLoopVolume(snowSkidChannel_, surfaceBytes_[0] ? skid : 0);
            }
        }
    }

    tickCounter_ = tickCounter_ >= 3 ? 0 : tickCounter_ + 1;

    tarnmob::think();
    // Comes after the volume settings above, so a frozen car falls silent.
    if (frozen_ && g && engineChannel_ != -1) g->getSound().setLoopVolume(engineChannel_, 0);
}

// --- guns ---

void tarnbeing::mountWeapon1(tarngun* gun, float offsetX, float offsetY) {
    turretX1_ = offsetX;
    if (gun && gun->hasTurret()) {
        // Only the stored side offset is moved by turretSide_, the other way for the second mount;
        // the base class gets offsetX as given. updateTurretMount works from the stored value.
        turretX1_ = offsetX - turretSide_;
        offsetY = turretAlong_;
    }
    tarnmob::mountWeapon1(gun, offsetX, offsetY);
}

void tarnbeing::mountWeapon2(tarngun* gun, float offsetX, float offsetY) {
    turretX2_ = offsetX;
    if (gun && gun->hasTurret()) {
        turretX2_ = offsetX + turretSide_;
        offsetY = turretAlong_;
    }
    tarnmob::mountWeapon2(gun, offsetX, offsetY);
}

// --- drawing ---

void tarnbeing::draw() {
    if (dead_) return;
    tarngame* g = getGame();
    // The shake is added for drawing and taken off again at the end, so it doesn't move the car in
    // the physics.
    x_ += shakeX_;
    y_ += shakeY_;

    float a = 1.0f;
    if (noCollide_ && g) {
        tarnmob* player = g->getMob(g->getPlayerMob());
        const float d = getDistance(x_, y_, player->getX(), player->getY());
        const float range = g->getFadeRange();
        // Full strength out to half the range, then a straight fade to nothing: with a range of
        // 100, a car 75 away is drawn at 0.5.
        if (d < range / 2.0f) a = 1.0f;
        else if (d < range) a = 1.0f - (d - range / 2.0f) * 2.0f / range;
        else a = 0.0f;
    }

    const float e = wrapAngle(angle_ - (g ? g->getSunAngle() : 0.0f));
    setTexture((e <= HALF_PI || e >= THREE_HALF_PI) ? bodyTextureA_ : bodyTextureB_);
    setAlpha(a);
    tarnmobq::draw();

    tarnsprite& overlay = e < PI ? overlay2_ : overlay1_;
    // The overlay is strongest at 90 or 270 degrees from the sun angle and fades to nothing at 0
    // and 180, where the overlays swap, so the change doesn't show. At 45 degrees it is at half
    // strength.
    const float centre = e < PI ? HALF_PI : THREE_HALF_PI;
    overlay.setPosition(x_, y_);
    overlay.setAngle(angle_);
    overlay.setAlpha(a * (1.0f - std::fabs(centre - e) / HALF_PI));
    overlay.draw();

    for (int m = 0; m < 2; ++m)
        if (gunMounted_[m]) guns_[m]->draw();

    x_ -= shakeX_;
    y_ -= shakeY_;
}

// --- damage and death ---

void tarnbeing::takeDamage(int amount, int attacker, bool forced) {
    tarnmob::takeDamage(amount, attacker, forced);
    flashCount_ = addClamped(flashCount_, amount);
    // Several hits in one tick add up in the shake count but show a single flash.
    if (!flashedThisTick_) {
        flashedThisTick_ = true;
        if (tarngame* g = getGame()) g->addBaseSprite(g->getFlashElement(), x_, y_, 0.0f, 0.0f, 0.0f, 0.2f, false);
    }
}

void tarnbeing::kill() {
    tarngame* g = getGame();
    // The effect and the wreck need a car that ran out of structure and wasn't already dead. A car
    // removed while intact leaves no wreck, and a second call adds no second one.
    if (structure_ <= 0 && !dead_ && g) {
        g->addVE(deathEffect_, x_, y_, 0.0f, -1);
        if (sessionMode() == kServer) g->getNetSession().sendVE(deathEffect_, x_, y_, 0.0f);
        const int wreck = g->addMobq(wreckTexture_, width_, height_, x_, y_, mass_ / 2.0f, 1.0f, 0.1f, false);
        // The new slot is checked before the cast, so nothing is set on a wreck that wasn't added.
        if (g->isMobInUse(wreck)) {
            auto* w = static_cast<tarnmobq*>(g->getMob(wreck));
            w->setAngle(angle_);
            w->setTemporary(true);
            w->setBoxShadow(true);
            w->setFriction(5.0f);
        }
    }
    dead_ = true;
}

void tarnbeing::setPlayer(bool player) {
    tarnmob::setPlayer(player);
    tarngame* g = getGame();
    if (!g) return;
    tarnsound& sound = g->getSound();
    if (player) {
        engineVolume_ = 96;
        // The test for -1 keeps a repeated call from starting a second loop and losing the first.
        // Both loops start silent until think raises them.
        if (skidChannel_ == -1) skidChannel_ = sound.startLoop(g->getSkidLoop(), x_, y_);
        if (snowSkidChannel_ == -1) snowSkidChannel_ = sound.startLoop(g->getSnowSkidLoop(), x_, y_);
        if (skidChannel_ != -1) sound.setLoopVolume(skidChannel_, 0);
        if (snowSkidChannel_ != -1) sound.setLoopVolume(snowSkidChannel_, 0);
    } else {
        engineVolume_ = 160;
        for (int* ch : {&skidChannel_, &snowSkidChannel_}) {
            if (*ch != -1) sound.stopLoop(*ch);
            *ch = -1;
        }
    }
    if (engineChannel_ != -1) sound.setLoopVolume(engineChannel_, engineVolume_);
}

// --- what the car is ---

const char* tarnbeing::getName() { return carType_.name; }
int tarnbeing::getPrice() { return carType_.price; }
int tarnbeing::getGunSpace() { return carType_.gunSpace; }
int tarnbeing::getCargoRoom() { return carType_.cargoRoom; }
bool tarnbeing::isBeing() { return true; }
int tarnbeing::getTemplate() { return carType_.ownIndex; }
int tarnbeing::getMaxSpeed() { return toInt(driveForce_); }

tarnmobinfo tarnbeing::getInfo() {
    // The base fills in the common fields first, then the car's own kind, template and team
    // replace what it set.
    tarnmobinfo m = tarnmobq::getInfo();
    m.kind = tarnmobkind::kCar;
    m.templateIndex = templateIndex_;
    m.team = team_;
    return m;
}
