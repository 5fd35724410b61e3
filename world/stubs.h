#pragma once
#include <cstdint>
#include "engine/input.h"
#include "engine/sprite.h"
#include "net/session.h"
#include "world/collision.h"
#include "world/templates.h"
#include "world/ai.h"
#include "world/driveto.h"
// World members of the game object whose behaviour is built with the world
// simulation. Until then they exist with their final names and do nothing.

#include "world/oil.h"

class tarnmob;

#include "world/netcontroller.h"

#include "world/gun.h"

// Calls into the network session that arrive with the match rules and the car
// placement; until then a session scores no kill and tells no placement.
namespace tarnnetpending {
// The match rules score a kill (a server only).
inline void submitKill(tarnnetsession& session, int victim, int attacker) { (void)session; (void)victim; (void)attacker; }
// A server tells the clients where it placed a mob.
inline void sendPlaceMob(tarnnetsession& session, int slot, float x, float y, float angle) {
    (void)session; (void)slot; (void)x; (void)y; (void)angle;
}
} // namespace tarnnetpending

