#pragma once
// The last steps of adding a mob from a net record, alike for every kind.
#include "engine/game.h"
#include "world/mob.h"

// Where the mob is heading, who steers it, its guns (told on the console) and
// whether it is frozen.
inline void finishNetMob(tarngame& game, int slot, tarnmob& mob, const tarnmobinfo& info) {
    mob.setNetTarget(info.x, info.y, info.angle, info.velocityX, info.velocityY, info.spin);
    if (info.hasController) mob.createNetController(-1);
    if (info.gunType1 != -1) {
        game.setWeapon(slot, 1, info.gunType1, true);
        game.getConsole().print("Adding Weapon 1");
    }
    if (info.gunType2 != -1) {
        game.setWeapon(slot, 2, info.gunType2, true);
        game.getConsole().print("Adding Weapon 2");
    }
    if (info.frozen) mob.freeze(true);
}
