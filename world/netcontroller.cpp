/*
 * Looks its mob up once in setMob, then answers control requests from that mob's inputs, ignoring
 * position and aim.
 */
#include "world/netcontroller.h"

#include "engine/game.h"

void tarnnetcontroller::setMob(int index) {
    mobIndex_ = index;
    tarngame* g = getGame();
    mob_ = g ? g->getMob(index) : nullptr;
}

void tarnnetcontroller::getControls(tarncontrols& out, float, float, float, float, float) { readControls(out); }

void tarnnetcontroller::readControls(tarncontrols& out) { out = mob_ ? mob_->getInputs() : tarncontrols{}; }
