#pragma once
#include <cstdint>
#include "engine/input.h"
#include "engine/sprite.h"
#include "net/session.h"
#include "world/collision.h"
#include "world/templates.h"
#include "world/ai.h"
#include "world/driveto.h"
// The world classes the game object and the mobs include together.

#include "world/oil.h"

class tarnmob;

#include "world/netcontroller.h"

#include "world/gun.h"

// Calls into the network session from the mobs: scoring a destroyed car and
// telling the clients where the server placed a mob (both act only on a server).
namespace tarnnetpending {
inline void submitKill(tarnnetsession& session, int victim, int attacker) { session.submitKill(victim, attacker); }
inline void sendPlaceMob(tarnnetsession& session, int mob, float x, float y, float angle) {
    session.sendMobPlace(mob, x, y, angle);
}
} // namespace tarnnetpending
