// Script functions of the world: mobs and box mobs, top sprites, shadows,
// freezing, borders, and the health of the player's car and other mobs.
#include <lua.hpp>

#include <cmath>
#include <optional>

#include "engine/game.h"
#include "script/binding.h"

using namespace tarnbind;

namespace {
using Adder = int (tarngame::*)(int, float, float, float, float, float, float, float, bool);

// addMob and addMobq: texture, size, position, mass, restitution, value, diagonal.
tarnscriptfn addMobRow(Adder add) {
    return bind([add](tarngame& g, int32_t texture, float w, float h, float x, float y, float mass,
                      float restitution, float value, bool diagonal) {
        return (g.*add)(texture, w, h, x, y, mass, restitution, value, diagonal);
    }, I(0), F(1.0f), F(1.0f), F(0.0f), F(0.0f), F(1.0f), F(1.0f), F(0.1f), B());
}

// The ground variants: shadow on, friction 4, the angle; nothing when no slot was free.
tarnscriptfn addGroundMobRow(Adder add) {
    return bind([add](tarngame& g, int32_t texture, float w, float h, float x, float y, float mass,
                      float restitution, float value, bool diagonal, float angle) {
        const int slot = (g.*add)(texture, w, h, x, y, mass, restitution, value, diagonal);
        if (slot < 0) return slot;
        tarnmob* mob = g.getMob(slot);
        mob->setShadow(true);
        mob->setFriction(4.0f);
        mob->setAngle(angle);
        return slot;
    }, I(0), F(1.0f), F(1.0f), F(0.0f), F(0.0f), F(1.0f), F(1.0f), F(0.1f), B(), F(0.0f));
}

// The mob argument defaults to the player's mob.
int mobOrPlayer(tarngame& g, const std::optional<int32_t>& mob) { return mob ? *mob : g.getPlayerMob(); }
} // namespace

const std::vector<tarnscriptrow>& worldScriptRows() {
    static const std::vector<tarnscriptrow> rows = {
        // Mobs and sprites.
        {"addMob", addMobRow(&tarngame::addMob)},
        {"addMobq", addMobRow(&tarngame::addMobq)},
        {"addGroundMob", addGroundMobRow(&tarngame::addMob)},
        {"addGroundMobq", addGroundMobRow(&tarngame::addMobq)},
        {"addTopSprite", bind([](tarngame& g, int32_t texture, float w, float h, float x, float y, float angle) {
             const int slot = g.addTopSprite(texture, w, h, x, y);
             if (slot >= 0) g.getVisual(slot)->setAngle(angle);
             return slot;
         }, I(0), F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f))},
        // A bad slot leaves the shared null mob alone.
        {"shadowMob", bind([](tarngame& g, int32_t mob) {
             if (g.isMobInUse(mob)) g.getMob(mob)->setShadow(true);
         }, I(0))},
        {"freeze", bind([](tarngame& g, int32_t mob, bool frozen) { g.freezeMob(mob, frozen); }, I(0), B())},

        // World building: a border's friction is always 0.1.
        {"addBorder", bind([](tarngame& g, float x, float y, float heading, float restitution) {
             return g.addBorder(x, y, heading, restitution, 0.1f);
         }, F(0.0f), F(0.0f), F(0.0f), F(0.7f))},

        // The player's car and other mobs.
        {"getMobMaxStructure", bind([](tarngame& g, const std::optional<int32_t>& mob) {
             return static_cast<int32_t>(g.getMob(mobOrPlayer(g, mob))->getMaxStructure());
         }, OI())},
        {"getMobStructure", bind([](tarngame& g, const std::optional<int32_t>& mob) {
             return static_cast<int32_t>(g.getMob(mobOrPlayer(g, mob))->getStructure());
         }, OI())},
        {"setMobHealth", bind([](tarngame& g, const std::optional<int32_t>& mob, float fraction) {
             const int slot = mobOrPlayer(g, mob);
             if (!g.isMobInUse(slot)) return;
             tarnmob* m = g.getMob(slot);
             const double v = std::trunc(static_cast<double>(m->getMaxStructure()) * fraction);
             // NaN or a value beyond 32 bits keeps the structure as it is.
             if (!(v >= INT32_MIN && v <= INT32_MAX)) return;
             m->setStructure(static_cast<int32_t>(v));
         }, OI(), F(1.0f))},
        {"getPlayerMobValue", bind([](tarngame& g) {
             return static_cast<int32_t>(g.getMob(g.getPlayerMob())->getPrice());
         })},
    };
    return rows;
}
