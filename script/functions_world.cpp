// Script functions of the world: mobs and box mobs, top sprites, particles and
// effects, shadows, freezing, world building (obstacles, borders, waypoints,
// link points, sun, background, terrain map), enemy waves, ghosts, and the
// health of the player's car and other mobs.
#include <lua.hpp>

#include <cmath>
#include <optional>

#include "engine/game.h"
#include "script/binding.h"
#include "world/gunnet.h"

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

// The session's mode of a network client: the server supplies its level.
constexpr int kClientSession = 2;

// Ghost texts fill a field of 254 characters.
constexpr std::size_t kGhostText = tarnghost::kTextLength - 1;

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
        // A car from a car type; without a team it belongs to none (team 0).
        {"addBeing", bind([](tarngame& g, int32_t carType, float x, float y, float angle,
                             std::optional<int32_t> team) {
             return static_cast<int32_t>(g.addBeing(carType, x, y, angle, team.value_or(0)));
         }, I(0), F(0.0f), F(0.0f), F(0.0f), OI())},
        // A bullet with no owner mob, no owner team and range 0.
        {"addBullet", bind([](tarngame& g, int32_t type, float x, float y, float angle, float speed) {
             return static_cast<int32_t>(g.addBullet(type, x, y, angle, speed, -1, -1, 0.0f));
         }, I(0), F(0.0f), F(0.0f), F(0.0f), F(0.7f))},
        // All three numbers are needed; a client asks the server for its own car.
        {"setWeapon", bind([](tarngame& g, const std::optional<int32_t>& mob, const std::optional<int32_t>& mount,
                              const std::optional<int32_t>& gunType) {
             if (!mob || !mount || !gunType) return;
             if (g.getNetSession().getMode() == kClientSession)
                 tarngunnet::requestWeapon(g.getNetSession(), *mount, *gunType);
             else
                 g.setWeapon(*mob, *mount, *gunType, false);
         }, OI(), OI(), OI())},

        // Particles and effects: a base sprite has no speed, spin or friction and is never a detail.
        {"addBaseSprite", bind([](tarngame& g, int32_t element, float x, float y, float direction) {
             return static_cast<int32_t>(g.addBaseSprite(element, x, y, 0.0f, direction, 0.0f, 0.0f, false));
         }, I(0), F(0.0f), F(0.0f), F(0.0f))},
        {"addVE", bind([](tarngame& g, int32_t effect, float x, float y) { g.addVE(effect, x, y, 0.0f, -1); },
                       I(0), F(0.0f), F(0.0f))},

        // World building.
        {"addObstacleBox", bind([](tarngame& g, int32_t texture, float w, float h, float x, float y, float angle) {
             return static_cast<int32_t>(g.addObstacle(texture, w, h, x, y, angle));
         }, I(0), F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f))},
        {"addObstacleSprite", bind([](tarngame& g, int32_t texture, float w, float h, float x, float y, float angle,
                                      float spriteWidth, float spriteHeight) {
             const int index = g.addObstacle(texture, w, h, x, y, angle);
             if (tarnobstacle* o = index >= 0 ? g.getObstacle(index) : nullptr) {
                 o->setSpriteSize(spriteWidth, spriteHeight);
                 o->setSpriteVisible(true);
             }
             return static_cast<int32_t>(index);
         }, I(0), F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f))},
        // A border's friction is always 0.1.
        {"addBorder", bind([](tarngame& g, float x, float y, float heading, float restitution) {
             return g.addBorder(x, y, heading, restitution, 0.1f);
         }, F(0.0f), F(0.0f), F(0.0f), F(0.7f))},
        {"addWaypoint", bind([](tarngame& g, float x, float y) { return static_cast<int32_t>(g.addWaypoint(x, y)); },
                             F(0.0f), F(0.0f))},
        {"addWaypointEX", bind([](tarngame& g, float x, float y, int32_t next, int32_t previous) {
             return static_cast<int32_t>(g.addWaypointEX(x, y, next, previous));
         }, F(0.0f), F(0.0f), I(0), I(0))},
        // Without a script text the link point runs nothing; a longer text is cut to 81 characters.
        {"addLinkPoint", bind([](tarngame& g, float x, float y, float radius, bool clearFirst, bool needSlow,
                                 const std::string& script) {
             return static_cast<int32_t>(g.addLinkPoint(x, y, radius, clearFirst, needSlow, script.c_str()));
         }, F(0.0f), F(0.0f), F(10.0f), B(), B(), S(""))},
        {"setSunDist", bind([](tarngame& g, float dx, float dy) { g.setSunDist(dx, dy); }, F(0.0f), F(0.0f))},
        // Without a name nothing changes; on a client the server supplies the level.
        {"setBackGround", bind([](tarngame& g, const std::optional<std::string>& name, float w, float h, float x,
                                  float y) {
             if (name && g.getNetSession().getMode() != kClientSession) g.setBackGround(name->c_str(), w, h, x, y);
         }, OS(), F(0.0f), F(0.0f), F(0.0f), F(0.0f))},
        {"setTerrainMap", bind([](tarngame& g, const std::optional<std::string>& name) {
             if (name) g.setTerrainMap(name->c_str());
         }, OS())},
        // The four surface flags packed into one word, dust in the lowest byte.
        {"setTerrainEntry", bind([](tarngame& g, int32_t index, bool flag, float friction, bool dust, bool skid,
                                    bool byte2, bool slow) {
             const uint32_t surface = (dust ? 1u : 0u) | (skid ? 1u : 0u) << 8 | (byte2 ? 1u : 0u) << 16 |
                                      (slow ? 1u : 0u) << 24;
             g.getTerrainInfo().setEntry(index, flag ? 1 : 0, friction, surface);
         }, I(0), B(), F(0.0f), B(), B(), B(), B())},

        // Enemy waves: a wave needs its threshold.
        {"addWave", bind([](tarngame& g, const std::optional<int32_t>& threshold) {
             return static_cast<int32_t>(threshold ? g.addWave(*threshold) : -1);
         }, OI())},
        {"setWaveEntry", bind([](tarngame& g, int32_t wave, int32_t carType, float x, float y, int32_t team,
                                 int32_t aiMode, int32_t gun1, int32_t gun2) {
             g.setWaveEntry(wave, carType, x, y, team, aiMode, gun1, gun2);
         }, I(0), I(-1), F(0.0f), F(0.0f), I(0), I(0), I(-1), I(-1))},

        // Ghosts: the label comes before the command; without them the ghost shows and runs nothing.
        {"addGhost", bind([](tarngame& g, int32_t carType, float sx, float sy, float ex, float ey,
                             const std::string& label, const std::string& command, float delayBase, bool hostile,
                             int32_t mission, int32_t lowest, int32_t highest) {
             return static_cast<int32_t>(g.getGhostManager().addGhost(carType, sx, sy, ex, ey, command.c_str(),
                                                                      label.c_str(), delayBase, hostile, mission,
                                                                      lowest, highest));
         }, I(1), F(0.0f), F(0.0f), F(0.0f), F(0.0f), S("", kGhostText), S("", kGhostText), F(10.0f), B(), I(-1),
            I(0), I(255))},
        // The route runs between the map positions of two missions, taken now.
        {"addMissGhost", bind([](tarngame& g, int32_t carType, int32_t missionA, int32_t missionB,
                                 const std::string& label, const std::string& command, float delayBase, bool hostile,
                                 int32_t mission, int32_t lowest, int32_t highest) {
             const tarnmission& a = g.getMissionBoard().getMission(missionA);
             const tarnmission& b = g.getMissionBoard().getMission(missionB);
             return static_cast<int32_t>(g.getGhostManager().addGhost(carType, a.getX(), a.getY(), b.getX(),
                                                                      b.getY(), command.c_str(), label.c_str(),
                                                                      delayBase, hostile, mission, lowest, highest));
         }, I(1), I(0), I(0), S("", kGhostText), S("", kGhostText), F(10.0f), B(), I(-1), I(0), I(255))},
        {"reviveGhosts", bind([](tarngame& g) { g.getGhostManager().reviveGhosts(); })},
        {"resetGhosts", bind([](tarngame& g) { g.getGhostManager().resetGhosts(); })},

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
