/*
 * Builds the default records for cars, guns, bullets, oil and visual elements, and reads the
 * common info back out of a gun record. Each builder starts from a brace-initialised record and
 * then sets its defaults. The gun builders each write through the member for their own kind and
 * stamp that kind into it; gunInfoOf relies on the stamp to find where the info lies in the raw
 * bytes.
 */
#include "world/templates.h"

#include <cstring>

namespace {
// N is deduced from the array, so the size can't be given wrongly, and a plain pointer won't
// compile.
template <size_t N>
void setName(char (&field)[N], const char* text) {
    // Clearing first leaves no old bytes behind the text and keeps the last byte zero, since at
    // most N - 1 are copied. An 8-byte field given "SomeRay Gun" would hold "SomeRay" and the
    // terminator.
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// Defaults shared by the gun info of every kind.
void setInfoDefaults(tarnguninfo& info, const char* name) {
    setName(info.name, name);
    info.price = 100;
    info.displayIcon = -1;
    info.size = 1;
    info.freeFire = 0;
    info.gunTypeIndex = 0;
}
} // namespace

tarncartype carTypeDefaults() {
    tarncartype c{};
    c.kind = 0;
    setName(c.name, "Car");
    c.price = 3000;
    c.gunSpace = 2;
    c.cargoRoom = 10;
    c.width = 8.0f;
    c.length = 16.0f;
    c.mass = 3.0f;
    c.maxStructure = 100;
    c.startStructure = 100;
    c.driveForce = 100.0f;
    c.topSpeed = 50.0f;
    c.reverseForce = 100.0f;
    c.gripLimit = 200.0f;
    c.slideFriction = 50.0f;
    // Half pi, a quarter turn in radians.
    c.maxSteer = 1.570796f;
    c.steerRate = 1.570796f;
    c.gearSpeed = 40.0f;
    return c;
}

tarnguntype rayGunTypeDefaults() {
    tarnguntype g{};
    tarnraygunfields& r = g.ray;
    r.kind = kGunRay;
    // The gun and its info each have a displayIcon; setInfoDefaults sets only the one in the info.
    r.displayIcon = -1;
    r.turretTexture = -1;
    setInfoDefaults(r.info, "SomeRay Gun");
    r.range = 50.0f;
    r.damage = 1;
    r.push = 1.0f;
    r.fireInterval = 0.5f;
    r.reloadTime = 1.0f;
    r.clipSize = 10;
    r.burstSize = 1;
    r.pellets = 1;
    r.reloadSound = -1;
    r.turnLimit = 3.141592f;
    r.baseAngle = 3.141592f;   // ray guns point backward by default
    return g;
}

tarnguntype bulletGunTypeDefaults() {
    tarnguntype g{};
    tarnbulletgunfields& b = g.bullet;
    b.kind = kGunBullet;
    b.displayIcon = -1;
    b.turretTexture = -1;
    setInfoDefaults(b.info, "SomeBullet Gun");
    b.range = 50.0f;
    b.bulletSpeed = 5.0f;
    b.fireInterval = 1.0f;
    b.reloadTime = 1.0f;
    b.clipSize = 10;
    b.burstSize = 1;
    b.pellets = 1;
    b.reloadSound = -1;
    b.turnLimit = 3.141592f;
    b.maxAimDistance = 10.0f;
    return g;
}

tarnguntype rcGunTypeDefaults() {
    tarnguntype g{};
    tarnrcgunfields& r = g.rc;
    r.kind = kGunRC;
    r.displayIcon = -1;
    r.displayIconOut = -1;
    setInfoDefaults(r.info, "SomeRC Gun");
    r.range = 50.0f;
    r.fireInterval = 1.0f;
    r.reloadTime = 1.0f;
    r.clipSize = 10;
    r.burstSize = 1;
    r.reloadSound = -1;
    r.turnLimit = 3.141592f;
    return g;
}

tarnguntype oilGunTypeDefaults() {
    tarnguntype g{};
    tarnoilgunfields& o = g.oil;
    o.kind = kGunOil;
    o.displayIcon = -1;
    setInfoDefaults(o.info, "SomeOil Gun");
    o.range = 50.0f;
    o.fireInterval = 1.0f;
    o.reloadTime = 1.0f;
    o.clipSize = 10;
    o.burstSize = 1;
    o.reloadSound = -1;
    return g;
}

tarnbullettype bulletTypeDefaults() {
    tarnbullettype b{};
    b.mass = 0.1f;
    b.size = 1.0f;
    b.hitEffect = 0;
    b.glowSize = 1.0f;
    return b;
}

tarnoiltype oilTypeDefaults() {
    tarnoiltype o{};
    o.splashElement = -1;
    return o;
}

tarnvisualelement visualElementDefaults() {
    tarnvisualelement e{};
    e.width = 2.0f;
    e.height = 2.0f;
    e.life = 1.0f;
    return e;
}

tarnguninfo gunInfoOf(const tarnguntype& gun) {
    tarnguninfo info{};
    int32_t kind;
    // The kind is copied from the first bytes before the layout is known, so it must stay the
    // first field of each gun record.
    std::memcpy(&kind, gun.bytes, sizeof(kind));
    // This range test needs the ray, bullet and RC kinds to stay numbered together; a new kind
    // placed between them would be read with their layout.
    if (kind >= kGunRay && kind <= kGunRC) {
        // The bullet record's offset serves all three kinds, so their info must stay at the same
        // offset. Moving it in one record would fill the result with unrelated bytes.
        std::memcpy(&info, gun.bytes + offsetof(tarnbulletgunfields, info), sizeof(info));
    } else if (kind == kGunOil) {
        std::memcpy(&info, gun.bytes + offsetof(tarnoilgunfields, info), sizeof(info));
    } else {
        // An unknown kind still gives a usable name and price instead of bytes read from a layout
        // nobody can tell.
        setName(info.name, "Some gun type thing");
        info.price = 100;
        return info;
    }
    // The bytes may hold a name that fills its field, so the copy is terminated before anyone
    // reads it as a string.
    info.name[sizeof(info.name) - 1] = '\0';
    return info;
}
