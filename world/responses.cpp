// The collision responses of circle mobs and box mobs. They arrive with the
// momentum exchange, push-out and bounce rules; until then a contact is found,
// queued and handed out, and nothing moves.
#include "world/mob.h"
#include "world/mobq.h"

void tarnmob::onHitMob(const tarnhitevent&, tarnmob&) {}
void tarnmob::onHitEdge(const tarnhitevent&, const tarnedge&, float, float) {}
void tarnmob::onHitCorner(const tarnhitevent&, const tarncorner&, float, float) {}
void tarnmob::onHitMobq(const tarnhitevent&, tarnmob&) {}
void tarnmob::onRayHit(const tarnhitevent&) {}

void tarnmobq::onHitEdge(const tarnhitevent&, const tarnedge&, float, float) {}
void tarnmobq::onHitCorner(const tarnhitevent&, const tarncorner&, float, float) {}
void tarnmobq::onHitMobq(const tarnhitevent&, tarnmob&) {}
void tarnmobq::onRayHit(const tarnhitevent&) {}
