// The four gun kinds (ray, bullet, RC, oil) and making guns on a mob's mounts.
#include <cmath>
#include <cstdio>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "world/carbomb.h"
#include "world/gun.h"
#include "world/gunnet.h"

using namespace tarnmath;

namespace {
// Without a game the mode reads as 0, the same as outside a session.
int sessionMode() {
    tarngame* g = getGame();
    return g ? g->getNetSession().getMode() : 0;
}

void playAt(int sound, float x, float y, bool nearSound) {
    if (sound == -1) return;
    if (tarngame* g = getGame()) g->getSound().playSound(sound, x, y, 255, nearSound);
}
} // namespace

// --- making guns ---

bool tarngame::setWeapon(int mob, int mount, int gunType, bool forced) {
    const int mode = netSession_.getMode();
    // On a client an unforced change is refused, since the server decides which guns are mounted
    // and sends each change on through sendWeaponChange.
    if (!forced && mode == tarngunnet::kClient) return false;
    // Only a mob in its slot and one of its two mounts can carry a gun.
    if (!isMobInUse(mob) || (mount != 1 && mount != 2)) return false;
    tarnmob* owner = getMob(mob);
    if (gunType == -1) {
        if (mount == 2) owner->unmountWeapon2();
        else owner->unmountWeapon1();
        if (mode == tarngunnet::kServer) tarngunnet::sendWeaponChange(netSession_, mob, mount, gunType);
        // False although the mount was emptied: true means that a gun was mounted, not that the
        // request was carried out.
        return false;
    }
    const tarnguntype type = getGunType(gunType);
    tarngun* gun = nullptr;
    // The kind is read through the bullet fields whatever the type turns out to be, and it decides
    // which of the type's field sets the gun's setup will read.
    switch (type.bullet.kind) {
    case kGunBullet: gun = new tarnbulletgun; break;
    case kGunRay: gun = new tarnraygun; break;
    case kGunRC: gun = new tarnrcgun; break;
    case kGunOil: gun = new tarnoilgun; break;
    // An unknown kind leaves a gun already on the mount in place, because nothing has been
    // unmounted yet.
    default: return false;
    }
    // Mounting hands the gun to the mob, which owns it from here on.
    gun->setup(type, owner, mount);
    if (mode == tarngunnet::kServer) tarngunnet::sendWeaponChange(netSession_, mob, mount, gunType);
    return true;
}

// --- bullet gun ---

void tarnbulletgun::setup(const tarnguntype& type, tarnmob* owner, int mount) {
    const tarnbulletgunfields& f = type.bullet;
    bulletSpeed_ = f.bulletSpeed;
    fireSound_ = f.fireSound;
    bulletType_ = f.bulletType;
    maxAimDistance_ = f.maxAimDistance;
    // The base setup comes last because it mounts the gun, which by then holds all the values of
    // its kind.
    tarngun::setup(type, owner, mount);
}

void tarnbulletgun::fire(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool firstShot) {
    tarngun::fire(mountX, mountY, aimX, aimY, ownerSlot, firstShot);
    tarngame* g = getGame();
    if (!g) return;
    float range = -1000.0f;  // unlimited
    // With an aim limit the bullet flies only as far as the aim point, and no farther than
    // maxAimDistance_: aiming 300 away with a maximum of 250 gives a range of 250.
    if (aimLimit_) range = std::min(getDistance(mountX, mountY, aimX, aimY), maxAimDistance_);
    if (firstShot) playAt(fireSound_, mountX + 0.5f, mountY + 0.5f, false);

    const int mode = g->getNetSession().getMode();
    // The pellets share this heading, and each adds its own spread to it.
    const float heading = aimedHeading(mountX, mountY, aimX, aimY);
    for (int p = 0; p < pellets_; ++p) {
        const float angle = heading + spreadOffset();
        // A client shows and sounds the shot but makes no bullet; the server makes it and sends it
        // to the others.
        if (mode == tarngunnet::kClient) continue;
        char line[48];
        std::snprintf(line, sizeof(line), "Bullet from:%d", ownerSlot);
        g->getConsole().print(line);
        const int slot = g->addBullet(bulletType_, mountX, mountY, angle, bulletSpeed_, ownerSlot, -1, range);
        // A negative slot means that no bullet was made, so there is nothing to announce.
        if (slot >= 0 && mode == tarngunnet::kServer)
            tarngunnet::sendAddMobAll(g->getNetSession(), g->getMobInfo(slot));
    }
}

// --- ray gun ---

void tarnraygun::setup(const tarnguntype& type, tarnmob* owner, int mount) {
    const tarnraygunfields& f = type.ray;
    damage_ = f.damage;
    push_ = f.push;
    fireSound_ = f.fireSound;
    impactSound_ = f.impactSound;
    impactElement_ = f.impactElement;
    ray_ = tarnray{};
    tarngun::setup(type, owner, mount);
}

void tarnraygun::fire(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool firstShot) {
    tarngame* g = getGame();
    // Without an aim limit the ray runs practically without end. With one it stops near the aim
    // point, and in a session range_ caps it as well: aiming 400 away with a range of 250 casts
    // 407 outside a session and 257 in one, counting the 7 added below.
    float reach = 10000.0f;
    if (aimLimit_) {
        reach = getDistance(mountX, mountY, aimX, aimY);
        if (g && g->getNetSession().getMode() != 0) reach = std::min(reach, range_);
    }
    tarngun::fire(mountX, mountY, aimX, aimY, ownerSlot, firstShot);
    if (!g) return;
    // The straight direction to the aim point, used for the impact particles. The rays follow
    // heading instead, which can differ when the turn limit holds the gun back.
    const float target = getAngleTo(mountX, mountY, aimX, aimY);
    const float heading = aimedHeading(mountX, mountY, aimX, aimY);
    const float length = reach + 7.0f;

    for (int p = 0; p < pellets_; ++p) {
        const float s = spreadOffset();
        const float angle = heading + s;
        ray_.setOrigin(mountX, mountY);
        ray_.setAngle(angle);
        const tarnrayhit hit = g->castRay(ray_, ownerSlot, length);
        if (hit.hit) {
            // Nothing is damaged or pushed here; the event carries all that is needed to do it
            // later. Its source slot is -1 because a ray is not a mob, and the attacker is the mob
            // that fired.
            tarnhitevent e{};
            e.sourceKind = tarnhit::kRay;
            e.sourceSlot = -1;
            e.rayHit = 1;
            e.attacker = ownerSlot;
            e.sourceX = mountX;
            e.sourceY = mountY;
            // Heading 0 points along +y and grows toward -x: an angle of 0 gives (0, push_), and a
            // quarter turn gives (-push_, 0).
            e.sourceMomentumX = -std::sin(angle) * push_;
            e.sourceMomentumY = std::cos(angle) * push_;
            e.sourceAngle = angle;
            e.damage = damage_;
            e.targetIndex = hit.index;
            e.featureIndex = hit.edge;
            e.contactX = hit.x;
            e.contactY = hit.y;
            e.normal = angle;
            if (hit.mobHit) {
                tarnmob* mob = g->getMob(hit.index);
                e.targetKind = hit.circleHit ? tarnhit::kCircle : tarnhit::kBox;
                e.targetX = mob->getX();
                e.targetY = mob->getY();
                e.targetAngle = mob->getAngle();
            } else {
                e.targetKind = hit.cornerHit ? tarnhit::kObstacleCorner : tarnhit::kObstacleEdge;
                // The hit index names an obstacle here, not a mob. If there is none the target
                // position stays at the zeros the event began with.
                if (tarnobstacle* o = g->getObstacle(hit.index)) {
                    e.targetX = o->getX();
                    e.targetY = o->getY();
                }
            }
            g->addHitEvent(e);
            g->addParticle(impactElement_, hit.x, hit.y, 0.0f, target, 0.0f, 0.1f, false);
            if (firstShot && fireSound_ != -1) playAt(impactSound_, hit.x, hit.y, false);
        } else if (aimLimit_) {
            // A limited ray that hits nothing still shows an impact where it ends. The point is
            // laid out toward the aim point, then turned about the mount by this pellet's spread.
            float ex = 0, ey = 0, rx = 0, ry = 0;
            pointAlongHeading(mountX, mountY, length, target, ex, ey);
            rotatePoint(mountX, mountY, ex, ey, s, rx, ry);
            g->addParticle(impactElement_, rx, ry, 0.0f, target, 0.0f, 0.1f, false);
            if (p == 0 && firstShot) playAt(impactSound_, rx, ry, false);
        }
        // Tied to the first pellet so that a shot of many pellets sounds once.
        if (p == 0 && firstShot) playAt(fireSound_, mountX + 0.5f, mountY + 0.5f, true);
    }
}

// --- RC gun ---

void tarnrcgun::setup(const tarnguntype& type, tarnmob* owner, int mount) {
    const tarnrcgunfields& f = type.rc;
    fireSound_ = f.fireSound;
    carType_ = f.bombCarType;
    blastForce_ = f.blastForce;
    blastRadius_ = f.blastRadius;
    blastDamage_ = f.blastDamage;
    blastEffect_ = f.blastEffect;
    carSlot_ = -1;
    carUniqueId_ = 0;
    carOut_ = false;
    displayIdOut_ = f.displayIconOut;
    tarngun::setup(type, owner, mount);
    // Kept because fire overwrites reloadTime_ while a car is out. It must follow the base setup,
    // which gives reloadTime_ its value.
    savedReloadTime_ = reloadTime_;
}

tarncarbomb* tarnrcgun::bombOut() const {
    tarngame* g = getGame();
    // A slot can be taken by another mob once the bomb is gone, so being in use is not enough; the
    // unique id compared below tells the two apart.
    if (!carOut_ || !g || !g->isMobInUse(carSlot_)) return nullptr;
    tarnmob* mob = g->getMob(carSlot_);
    if (mob->getUniqueId() != carUniqueId_) return nullptr;
    return dynamic_cast<tarncarbomb*>(mob);
}

// Used when the car was lost without a second pull. The full reload starts now, at the loss, not
// at the launch.
void tarnrcgun::carGone() {
    carOut_ = false;
    reloadTime_ = savedReloadTime_;
    reloadTimer_ = savedReloadTime_;
    cooldownTimer_ = savedReloadTime_;
}

tarnrcgun::~tarnrcgun() {
    // Clients leave the blast to the server.
    if (!carOut_ || sessionMode() == tarngunnet::kClient) return;
    // Looked up before carOut_ is cleared, since bombOut answers null once the flag is down.
    tarncarbomb* bomb = bombOut();
    reloadTime_ = savedReloadTime_;
    carOut_ = false;
    if (bomb) bomb->explode();
}

// The first pull launches a car and the next one detonates it, with carOut_ telling them apart.
// While a car is out no pull launches another, even when this gun may not detonate it.
void tarnrcgun::fire(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool firstShot) {
    tarngame* g = getGame();
    if (!g) return;
    tarnnetsession& session = g->getNetSession();
    const int mode = session.getMode();
    const bool human = mode != 0 && tarngunnet::isHumanMob(session, ownerSlot);
    const bool local = owner_ && owner_->isLocalPlayer();

    if (carOut_) {
        // Outside a session human is false, so only the local player's pull detonates. On a client
        // the pull does nothing here.
        if ((local || human) && mode != tarngunnet::kClient) {
            tarnmob* held = g->getMob(carSlot_);
            // A slot that already holds the remains of another mob is left to the update.
            if (!(held->isDead() && held->getUniqueId() != carUniqueId_)) {
                reloadTime_ = savedReloadTime_;
                // The bomb must be fetched before carOut_ goes down. With the flag cleared here,
                // update does not run carGone for a car that was detonated.
                if (tarncarbomb* bomb = bombOut()) bomb->detonate();
                carOut_ = false;
            }
        }
        return;
    }

    // While the car is out the gun recovers in 1 instead of its type's reload time, so the
    // detonating pull need not wait for a full reload.
    reloadTime_ = 1.0f;
    tarngun::fire(mountX, mountY, aimX, aimY, ownerSlot, firstShot);
    // Set after the base shot, so that whatever it leaves in the timers does not count.
    reloadTimer_ = 1.0f;
    cooldownTimer_ = 1.0f;
    if (firstShot) playAt(fireSound_, mountX + 0.5f, mountY + 0.5f, true);
    // A client launches no car itself; setCarOut records one that was made elsewhere.
    if (mode == tarngunnet::kClient) return;

    // Outside a session the local player steers the car; in one, any human player's mob does, and
    // bots do not.
    bool steered = local;
    if (mode != 0) {
        steered = human;
        g->getConsole().print(human ? "RC Player" : "RC Not Player");
    }
    const int slot = g->addCarBomb(carType_, mountX, mountY, getAngleTo(mountX, mountY, aimX, aimY), blastForce_,
                                   blastRadius_, blastDamage_, blastEffect_, ownerSlot, 1, steered, 0);
    // Nothing is out when no bomb could be made.
    if (slot < 0) return;
    tarnmob* mob = g->getMob(slot);
    if (auto* bomb = dynamic_cast<tarncarbomb*>(mob)) bomb->setMount(mount_);
    carSlot_ = slot;
    // Saved with the slot so that a later mob in the same slot is not taken for this car.
    carUniqueId_ = mob->getUniqueId();
    carOut_ = true;
    if (mode == tarngunnet::kServer) tarngunnet::sendAddMobAll(session, g->getMobInfo(slot));
}

void tarnrcgun::update(double dt, float mountX, float mountY, float aimX, float aimY, int ownerSlot) {
    tarngun::update(dt, mountX, mountY, aimX, aimY, ownerSlot);
    if (!carOut_) return;
    tarngame* g = getGame();
    if (!g) return;
    // The car follows the owner's current aim point for as long as it is out.
    if (tarncarbomb* bomb = bombOut()) bomb->setSteerTarget(aimX, aimY);
    tarnmob* held = g->getMob(carSlot_);
    // The car counts as gone when its slot is empty, when it is dead, or when the slot already
    // holds another mob.
    const bool gone = !g->isMobInUse(carSlot_) || held->isDead() || held->getUniqueId() != carUniqueId_;
    if (gone) carGone();
}

// Takes over a car this gun did not launch through fire. The slot must hold the car already,
// because its unique id is read from there.
void tarnrcgun::setCarOut(int slot) {
    tarngame* g = getGame();
    if (!g) return;
    g->getConsole().print("tarnrcgun::setCarOut");
    carOut_ = true;
    carSlot_ = slot;
    carUniqueId_ = g->getMob(slot)->getUniqueId();
}

int tarnrcgun::getDisplayId() { return carOut_ ? displayIdOut_ : displayId_; }

// --- oil gun ---

void tarnoilgun::setup(const tarnguntype& type, tarnmob* owner, int mount) {
    const tarnoilgunfields& f = type.oil;
    oilType_ = f.oilType;
    fireSound_ = f.fireSound;
    tarngun::setup(type, owner, mount);
}

void tarnoilgun::fire(float mountX, float mountY, float aimX, float aimY, int ownerSlot, bool firstShot) {
    tarngun::fire(mountX, mountY, aimX, aimY, ownerSlot, firstShot);
    tarngame* g = getGame();
    if (!g) return;
    // The slick's size serves as the radius when looking for obstacles around the mount.
    const float r = g->getOilTypeSize(oilType_);
    // Out of any obstacle the slick would overlap.
    float depth = 0, heading = 0;
    g->findObstacleContact(mountX, mountY, r, depth, heading);
    float x = mountX, y = mountY;
    // A depth of 0 means no overlap and leaves the slick at the mount; otherwise it moves by the
    // overlap along the heading found.
    if (depth != 0.0f) pointAlongHeading(mountX, mountY, depth, heading, x, y);
    const int mode = g->getNetSession().getMode();
    // A client lays no slick of its own, but it has worked out the same place for the sound below.
    if (mode != tarngunnet::kClient) {
        g->addOil(oilType_, x, y, ownerSlot);
        if (mode == tarngunnet::kServer) tarngunnet::sendOil(g->getNetSession(), oilType_, x, y);
    }
    if (firstShot) playAt(fireSound_, x, y, true);
}
