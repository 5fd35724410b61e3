// Session operations that the trigger pulls and car assignment, the match
// rules, the shops and the scoreboard build. The session calls them at their
// places already (start, update, tick, world snapshot, frame); until they are
// built they do nothing, which is what a session without bots, shops, map
// rotation or soccer field does.
#include "net/session.h"

void tarnnetsession::initShops() {}
void tarnnetsession::addBots() {}
void tarnnetsession::runTriggerQueues() {}
void tarnnetsession::cycleMap() {}
void tarnnetsession::tickShops() {}
void tarnnetsession::balanceTeams() {}
void tarnnetsession::respawnBots() {}
void tarnnetsession::releaseLostMobs() {}
void tarnnetsession::endMatch() {}
void tarnnetsession::sendGoals(plat::PlayerId) {}
void tarnnetsession::sendSoccerBallTo(plat::PlayerId) {}
void tarnnetsession::sendCarShop() {}
void tarnnetsession::sendGunShop() {}
void tarnnetsession::scoreGoal(int) {}
void tarnnetsession::drawScoreboard() {}
void tarnnetsession::drawHud() {}
