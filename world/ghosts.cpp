// The ghost manager: spawning, driving, encounters and labels of the roaming
// encounters.
#include "world/ghosts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/game.h"
#include "engine/mathutil.h"

namespace {
// The player's distance to a point, 100 without a player's car.
float playerDistanceTo(tarngame& game, float x, float y) {
    // 100 lies beyond the distances tested in spawn (15) and reviveGhosts (40), so a missing
    // player counts as far away.
    if (!game.isMobInUse(game.getPlayerMob())) return 100.0f;
    tarnmob* p = game.getMob(game.getPlayerMob());
    return getDistance(p->getX(), p->getY(), x, y);
}

void copyText(char* dst, std::size_t size, const char* src, const char* what) {
    const char* t = src ? src : "";
    if (std::strlen(t) >= size)
        std::fprintf(stderr, "ghost %s longer than %d characters was cut\n", what, static_cast<int>(size) - 1);
    // Cuts to size - 1 characters and still ends the text with a zero; a null source has become an
    // empty text above.
    std::snprintf(dst, size, "%s", t);
}
} // namespace

void tarnghostmanager::init() {
    std::memset(ghosts_, 0, sizeof(ghosts_));
    std::memset(used_, 0, sizeof(used_));
    // The cleared value 0 would pass liveMob's test for a slot, so "no car" has to be set as -1.
    for (tarnghost& g : ghosts_) g.mobSlot = -1;
}

float tarnghostmanager::nextDelay(const tarnghost& g) {
    // This result is thrown away, but the call still advances the sequence shared with other users
    // of rand.
    std::rand();
    const int r = std::rand() % 100;
    // Gives 0.5 to 1.49 times delayBase: a base of 20 waits from 10 to 29.8.
    return g.delayBase / 2.0f + g.delayBase * static_cast<float>(r) / 100.0f;
}

void tarnghostmanager::swapEnds(tarnghost& g) {
    const float x = g.startX, y = g.startY;
    g.startX = g.endX;
    g.startY = g.endY;
    g.endX = x;
    g.endY = y;
}

int tarnghostmanager::addGhost(int carType, float startX, float startY, float endX, float endY, const char* command,
                               const char* label, float delayBase, bool hostile, int mission, int lowestStage,
                               int highestStage) {
    for (int i = 0; i < kGhosts; ++i) {
        if (used_[i]) continue;
        tarnghost& g = ghosts_[i];
        std::memset(&g, 0, sizeof(g));
        g.delayBase = delayBase;
        g.startX = startX;
        g.startY = startY;
        g.endX = endX;
        g.endY = endY;
        g.index = i;
        g.carType = carType;
        g.mission = mission;
        g.hostile = hostile;
        copyText(g.command, sizeof(g.command), command, "command");
        copyText(g.label, sizeof(g.label), label, "label");
        g.lowestStage = lowestStage;
        g.highestStage = highestStage;
        g.mobSlot = -1;
        g.mobUid = 0;
        g.x = startX;
        g.y = startY;
        // Holds until spawn replaces it with the height of the real car.
        g.labelHeight = 8.0f;
        g.spawned = false;
        g.nearPlayer = false;
        g.alpha = 0.0f;
        // The first wait is halved: a base of 20 gives 5 to 14.9.
        g.delayLeft = nextDelay(g) / 2.0f;
        used_[i] = true;
        return i;
    }
    return -1;
}

tarnmob* tarnghostmanager::liveMob(tarnghost& g) {
    tarngame* game = getGame();
    if (g.mobSlot < 0 || !game) return nullptr;
    // The car may have been removed without the ghost (destroyed, a cleared
    // level) and its slot given to another mob.
    if (!game->isMobInUse(g.mobSlot) || game->getMob(g.mobSlot)->getUniqueId() != g.mobUid) {
        g.mobSlot = -1;
        return nullptr;
    }
    return game->getMob(g.mobSlot);
}

bool tarnghostmanager::makeMob(tarnghost& g, float x, float y) {
    tarngame* game = getGame();
    if (!game) return false;
    // Team 2 is what the drive-to controller looks for when it decides whether to chase the
    // player, so the team has to be set before the controller is made.
    const int slot = game->addBeing(g.carType, x, y, getAngleTo(x, y, g.endX, g.endY), g.hostile ? 2 : -1);
    if (!game->isMobInUse(slot)) return false;
    tarnmob* mob = game->getMob(slot);
    mob->setNoCollide(true);
    mob->createDriveToController(g.endX, g.endY);
    g.mobSlot = slot;
    g.mobUid = mob->getUniqueId();
    g.spawned = true;
    return true;
}

void tarnghostmanager::spawn(tarnghost& g) {
    tarngame* game = getGame();
    if (!game) return;
    // A hostile car does not appear right beside the player. updateGhost then draws a new delay,
    // so the next try comes after a full wait.
    if (g.hostile && playerDistanceTo(*game, g.startX, g.startY) < 15.0f) return;
    if (!makeMob(g, g.startX, g.startY)) return;
    g.labelHeight = game->getMob(g.mobSlot)->getHeight();
    g.nearPlayer = false;
}

void tarnghostmanager::leave(tarnghost& g) {
    tarngame* game = getGame();
    // Going through liveMob keeps this from removing another mob that has since been given the
    // same slot.
    if (liveMob(g) && game) game->removeMob(g.mobSlot);
    g.mobSlot = -1;
    g.spawned = false;
    g.x = g.startX;
    g.y = g.startY;
}

void tarnghostmanager::encounter(tarnghost& g) {
    leave(g);
    // The car is gone and the new wait is set before the command runs, so the script finds the
    // ghost already waiting.
    g.delayLeft = nextDelay(g);
    // The command may change this record (a reset, a new level): run a copy.
    char command[sizeof(g.command)];
    std::memcpy(command, g.command, sizeof(command));
    command[sizeof(command) - 1] = '\0';
    if (tarngame* game = getGame()) game->getLua().doString(command);
    swapEnds(g);
}

void tarnghostmanager::updateGhost(tarnghost& g, double dt) {
    tarngame* game = getGame();
    if (!game) return;
    g.alpha = 0.0f;
    tarnmob* mob = liveMob(g);
    if (!mob) {
        g.delayLeft = static_cast<float>(g.delayLeft - dt);
        if (g.delayLeft <= 0.0f) {
            const int stage = game->getProfile().stage;
            if (g.mission == -1) {
                // Without a mission the career stage decides, with both limits included; otherwise
                // the ghost appears only while its mission is on the map.
                if (g.lowestStage <= stage && stage <= g.highestStage) spawn(g);
            } else if (game->getMissionBoard().getMission(g.mission).isOnMap()) {
                spawn(g);
            }
            // Drawn whether or not a car appeared. After a failed try it is the wait for the next
            // one; after a spawn it is kept until that car is lost.
            g.delayLeft = nextDelay(g);
        }
        // A ghost that has just spawned goes on with its new car.
        mob = liveMob(g);
        if (!mob) return;
    }
    g.x = mob->getX();
    g.y = mob->getY();
    g.alpha = mob->getAlpha();
    tarnmob* player = game->getMob(game->getPlayerMob());
    const float d = getDistance(player->getX(), player->getY(), g.x, g.y);
    g.nearPlayer = false;
    if (d < 20.0f && !game->isPaused()) {
        g.nearPlayer = true;
        tarncontrols controls{};
        game->getInputState(controls);
        // A hostile ghost needs no click once it is closer than 7.
        if (controls.leftPressed || (g.hostile && d < 7.0f)) {
            encounter(g);
            // Going on would undo the swap: unless the command changed the record, x and y now
            // equal the new end point, so the arrival test below would pass and turn the route
            // round again.
            return;
        }
    }
    // Wider than the 3 units at which the drive-to controller lets go of the controls, so the car
    // is removed before it would stop short of the point.
    if (getDistance(g.x, g.y, g.endX, g.endY) < 5.0f) {
        leave(g);
        g.delayLeft = nextDelay(g);
        // The next trip runs the same route the other way.
        swapEnds(g);
    }
}

void tarnghostmanager::update(double dt) {
    for (int i = 0; i < kGhosts; ++i)
        if (used_[i]) updateGhost(ghosts_[i], dt);
}

void tarnghostmanager::drawLabels() {
    tarngame* game = getGame();
    if (!game) return;
    for (int i = 0; i < kGhosts; ++i) {
        if (!used_[i]) continue;
        tarnghost& g = ghosts_[i];
        if (!liveMob(g) || !(g.alpha > 0.05f)) continue;
        const float alpha = g.alpha / 2.0f;
        tarntext& text = game->getText();
        if (g.hostile) {
            char line[2 * tarnghost::kTextLength + 2];
            // The extra line is why this text sits higher than the one-line labels below, at 1.5
            // car heights instead of 0.9.
            std::snprintf(line, sizeof(line), "%s\n%s", g.label, game->getStringTable().getString("hostile"));
            text.drawWorldText(g.x, g.y + g.labelHeight * 1.5f, line, 3, alpha, 0, 1);
        } else if (g.nearPlayer) {
            text.drawWorldText(g.x, g.y + g.labelHeight * 0.9f, game->getStringTable().getString("click to attack"), 3,
                               alpha, 0, 1);
        } else {
            text.drawWorldText(g.x, g.y + g.labelHeight * 0.9f, g.label, 4, alpha, 0, 1);
        }
    }
}

void tarnghostmanager::forgetMobs() {
    // Does not remove the cars. The spawned flag and the last position stay, which is what
    // reviveGhosts needs to put each car back where it was.
    for (int i = 0; i < kGhosts; ++i)
        if (used_[i]) ghosts_[i].mobSlot = -1;
}

void tarnghostmanager::resetGhosts() {
    for (int i = 0; i < kGhosts; ++i) {
        if (!used_[i]) continue;
        leave(ghosts_[i]);
        // Halved as in addGhost, so a reset ghost waits like a newly added one; its route keeps
        // its current direction.
        ghosts_[i].delayLeft = nextDelay(ghosts_[i]) / 2.0f;
    }
}

void tarnghostmanager::reviveGhosts() {
    tarngame* game = getGame();
    if (!game) return;
    for (int i = 0; i < kGhosts; ++i) {
        if (!used_[i]) continue;
        tarnghost& g = ghosts_[i];
        // Only a ghost that was out and has lost its car is restored; a waiting one has spawned
        // cleared by leave.
        if (liveMob(g) || !g.spawned) continue;
        const float d = playerDistanceTo(*game, g.x, g.y);
        if (!makeMob(g, g.x, g.y)) continue;
        // Too close to the player, a hostile ghost goes back to waiting at its route start, with
        // the delay it already had.
        if (g.hostile && d < 40.0f) leave(g);
    }
}
