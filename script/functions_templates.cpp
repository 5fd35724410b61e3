// Script functions that fill the type tables. Each add function starts from the
// record's defaults, lets every argument overwrite its field in the listed
// order and hands the record to the game object, returning the new index.
#include <cstddef>
#include <optional>

#include "engine/game.h"
#include "script/binding.h"

using namespace tarnbind;

namespace {
// Byte offset of a field from the start of the whole record. It also reaches into nested structs,
// so AT(BG, info.price) counts from the start of the gun record and not from info. A macro ignores
// the namespace around it and stays defined to the end of the file.
#define AT(rec, field) offsetof(rec, field)

// Size in bytes of the name field in a gun's info, used for the four gun types. addCarType uses it
// for the car's name as well, so that array must be at least as large as this one; changing either
// size means checking the other.
constexpr std::size_t kName = sizeof(tarnguninfo::name);

// setVisualEffectEntry's arguments: the effect, then one stage.
struct tarnstageargs {
    // Number of the effect that gets the stage. It sits beside the stage because record fills one
    // single object, while the game's setter wants the two apart; the lambda in the
    // setVisualEffectEntry row splits them again.
    int32_t effect;
    // Filled through nested offsets such as stage.delay, so a field renamed in tarneffectstage has
    // to be renamed in that row too.
    tarneffectstage stage;
};
// The empty braces give effect the value 0 instead of leaving it undefined, so a script call that
// leaves it out addresses effect 0.
tarnstageargs stageArgDefaults() { return tarnstageargs{}; }

// Turns one of the game's element setters into a script function, which lets the four rows at the
// end of the table differ in the method alone. A missing element is passed as 0, unlike the menu's
// texture setters, where a missing slot is -1.
tarnscriptfn elementSetter(void (tarngame::*set)(int)) {
    // The pointer is copied into the lambda, because the parameter is gone by the time a script
    // calls the function.
    return bind([set](tarngame& g, int32_t element) { (g.*set)(element); }, I(0));
}

using C = tarncartype;
using BG = tarnbulletgunfields;
using RG = tarnraygunfields;
using CG = tarnrcgunfields;
using OG = tarnoilgunfields;
using BT = tarnbullettype;
using OT = tarnoiltype;
using VE = tarnvisualelement;
using SA = tarnstageargs;
} // namespace

// The position of a field in its list is the position of the script's argument, whatever the
// layout of the struct. In addOilType(5, 0.5, 20) the 5 goes to damage, the 0.5 to gripLoss and
// the 20 to lifetime. Adding a field in the middle of a list would shift each later argument in
// scripts already written, so a new one belongs at the end.
const std::vector<tarnscriptrow>& templateScriptRows() {
    // Offsets carry no type, so the compiler cannot notice a wrong helper: fi goes with integer
    // fields, ff with floats, fb with flags and fs with text, which also needs its size. Where fi
    // or fb has two offsets, one argument is written to both places. In the gun types that keeps
    // displayIcon and freeFire equal to their copies in info; dropping the second offset would
    // leave the copy at its default.
    static const std::vector<tarnscriptrow> rows = {
        {"addCarType", record(carTypeDefaults, {
             fs(AT(C, name), kName), fi(AT(C, price)), fi(AT(C, gunSpace)), fi(AT(C, cargoRoom)),
             fi(AT(C, startTexture)), fi(AT(C, bodyTextureA)), fi(AT(C, overlayTexture1)),
             fi(AT(C, bodyTextureB)), fi(AT(C, overlayTexture2)), ff(AT(C, width)), ff(AT(C, length)),
             ff(AT(C, mass)), fi(AT(C, maxStructure)), fi(AT(C, startStructure)), ff(AT(C, driveForce)),
             ff(AT(C, topSpeed)), ff(AT(C, reverseForce)), ff(AT(C, gripLimit)), ff(AT(C, slideFriction)),
             ff(AT(C, maxSteer)), ff(AT(C, steerRate)), fi(AT(C, engineLoop)), fi(AT(C, reserved172)),
             fi(AT(C, reserved176)), ff(AT(C, gearSpeed)), fi(AT(C, destroyEffect)), fi(AT(C, wreckTexture)),
             ff(AT(C, turretAlong)), ff(AT(C, turretSide)), ff(AT(C, turretShift)),
         }, &tarngame::addCarType)},

        // The display icon and the free-fire flag go into the gun type and its info.
        {"addBulletGunType", record(bulletGunTypeDefaults, {
             fi(AT(BG, displayIcon), AT(BG, info.displayIcon)), fi(AT(BG, turretTexture)),
             fi(AT(BG, info.price)), fi(AT(BG, info.size)), fs(AT(BG, info.name), kName),
             ff(AT(BG, range)), ff(AT(BG, bulletSpeed)), ff(AT(BG, fireInterval)), ff(AT(BG, reloadTime)),
             fi(AT(BG, clipSize)), fi(AT(BG, burstSize)), fi(AT(BG, pellets)), fi(AT(BG, flashTexture)),
             fi(AT(BG, bulletType)), fi(AT(BG, fireSound)), fi(AT(BG, reloadSound)), ff(AT(BG, turnLimit)),
             ff(AT(BG, baseAngle)), ff(AT(BG, spread)), fb(AT(BG, sideMount)),
             fb(AT(BG, freeFire), AT(BG, info.freeFire)), fb(AT(BG, aimLimit)), ff(AT(BG, maxAimDistance)),
         }, &tarngame::addBulletGunType)},

        {"addRayGunType", record(rayGunTypeDefaults, {
             fi(AT(RG, displayIcon), AT(RG, info.displayIcon)), fi(AT(RG, turretTexture)),
             fi(AT(RG, info.price)), fi(AT(RG, info.size)), fs(AT(RG, info.name), kName),
             ff(AT(RG, range)), fi(AT(RG, damage)), ff(AT(RG, push)), ff(AT(RG, fireInterval)),
             ff(AT(RG, reloadTime)), fi(AT(RG, clipSize)), fi(AT(RG, burstSize)), fi(AT(RG, pellets)),
             fi(AT(RG, flashTexture)), fi(AT(RG, fireSound)), fi(AT(RG, reloadSound)), fi(AT(RG, impactSound)),
             fi(AT(RG, impactElement)), ff(AT(RG, turnLimit)), ff(AT(RG, baseAngle)), ff(AT(RG, spread)),
             fb(AT(RG, sideMount)), fb(AT(RG, freeFire), AT(RG, info.freeFire)), fb(AT(RG, aimLimit)),
         }, &tarngame::addRayGunType)},

        {"addRCGunType", record(rcGunTypeDefaults, {
             fi(AT(CG, displayIcon), AT(CG, info.displayIcon)), fi(AT(CG, displayIconOut)),
             fi(AT(CG, info.price)), fi(AT(CG, info.size)), fs(AT(CG, info.name), kName),
             ff(AT(CG, range)), ff(AT(CG, fireInterval)), ff(AT(CG, reloadTime)), fi(AT(CG, clipSize)),
             fi(AT(CG, burstSize)), fi(AT(CG, bombCarType)), fi(AT(CG, flashTexture)), fi(AT(CG, blastDamage)),
             ff(AT(CG, blastForce)), ff(AT(CG, blastRadius)), fi(AT(CG, blastEffect)), fi(AT(CG, fireSound)),
             fi(AT(CG, reloadSound)), ff(AT(CG, turnLimit)), ff(AT(CG, baseAngle)), fb(AT(CG, sideMount)),
             fb(AT(CG, freeFire), AT(CG, info.freeFire)),
         }, &tarngame::addRCGunType)},

        // Arguments 10 and 11 come as oil type, flash texture: the reverse of the record.
        {"addOilGunType", record(oilGunTypeDefaults, {
             fi(AT(OG, displayIcon), AT(OG, info.displayIcon)), fi(AT(OG, info.price)), fi(AT(OG, info.size)),
             fs(AT(OG, info.name), kName), ff(AT(OG, range)), ff(AT(OG, fireInterval)), ff(AT(OG, reloadTime)),
             fi(AT(OG, clipSize)), fi(AT(OG, burstSize)), fi(AT(OG, oilType)), fi(AT(OG, flashTexture)),
             fi(AT(OG, fireSound)), fi(AT(OG, reloadSound)), ff(AT(OG, baseAngle)), fb(AT(OG, sideMount)),
             fb(AT(OG, freeFire), AT(OG, info.freeFire)),
         }, &tarngame::addOilGunType)},

        // Arguments 10 and 11 come as land flag, hit effect: the reverse of the record.
        {"addBulletType", record(bulletTypeDefaults, {
             fi(AT(BT, impactDamage)), ff(AT(BT, mass)), ff(AT(BT, size)), fi(AT(BT, texture)), fb(AT(BT, blast)),
             fi(AT(BT, blastDamage)), ff(AT(BT, blastForce)), ff(AT(BT, blastRadius)), ff(AT(BT, fuse)),
             fb(AT(BT, lands)), fi(AT(BT, hitEffect)), fb(AT(BT, trail)), fi(AT(BT, trailElement)),
             fi(AT(BT, trailChance)), ff(AT(BT, trailScatter)), ff(AT(BT, trailSpeedFactor)), ff(AT(BT, spin)),
             fb(AT(BT, shadow)), fb(AT(BT, glow)), fi(AT(BT, glowTexture)), ff(AT(BT, glowSize)),
         }, &tarngame::addBulletType)},

        {"addOilType", record(oilTypeDefaults, {
             fi(AT(OT, damage)), ff(AT(OT, gripLoss)), ff(AT(OT, lifetime)), ff(AT(OT, size)),
             fi(AT(OT, texture)), fb(AT(OT, splash)), fi(AT(OT, splashElement)),
         }, &tarngame::addOilType)},

        {"addVisualElement", record(visualElementDefaults, {
             fi(AT(VE, texture)), fb(AT(VE, additive)), ff(AT(VE, width)), ff(AT(VE, height)), ff(AT(VE, life)),
             fb(AT(VE, fadeIn)), fb(AT(VE, fadeOut)), ff(AT(VE, widthGrowth)), ff(AT(VE, heightGrowth)),
         }, &tarngame::addVisualElement)},

        // Without a number nothing is added and the result is -1, never a valid index.
        {"addVisualEffect", bind([](tarngame& g, const std::optional<int32_t>& sound) {
             // The test asks whether a number was given, not whether it is nonzero. A sound of 0
             // therefore still adds an effect, and so does -1.
             return sound ? g.addVisualEffect(*sound) : -1;
         }, OI())},

        {"setVisualEffectEntry", record(stageArgDefaults, {
             fi(AT(SA, effect)), fi(AT(SA, stage.element)), ff(AT(SA, stage.delay)), fi(AT(SA, stage.count)),
             ff(AT(SA, stage.scatterX)), ff(AT(SA, stage.scatterY)), ff(AT(SA, stage.directionOffset)),
             ff(AT(SA, stage.directionSpread)), ff(AT(SA, stage.speed)), ff(AT(SA, stage.speedSpread)),
             ff(AT(SA, stage.friction)), ff(AT(SA, stage.spin)), ff(AT(SA, stage.spinSpread)),
         }, [](tarngame& g, const tarnstageargs& a) { g.setVisualEffectEntry(a.effect, a.stage); })},

        {"setDustElement", elementSetter(&tarngame::setDustElement)},
        {"setDamageElement", elementSetter(&tarngame::setDamageElement)},
        {"setFlashElement", elementSetter(&tarngame::setFlashElement)},
        {"setSkidElement", elementSetter(&tarngame::setSkidElement)},
    };
    // The vector is static, so the reference stays good after the return, and later calls hand out
    // the same rows without building the field lists again.
    return rows;
}
