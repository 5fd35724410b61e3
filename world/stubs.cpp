// World operations whose behaviour arrives with later work.
#include "engine/game.h"

// Guns are made from gun types with the guns themselves; until then no gun is
// made and nothing is mounted.
bool tarngame::setWeapon(int mob, int mount, int gunType, bool forced) {
    (void)mob; (void)mount; (void)gunType; (void)forced;
    return false;
}
