/*
 * Chooses at compile time between calling the session and an empty fallback. The outer function
 * templates are the entry points, and each passes a literal 0 to a pair of overloads in detail.
 * The overload taking int is the better match but drops out when its call on the session does not
 * compile, which leaves the one taking long. No state is kept here, and isHumanMob combines two of
 * the queries.
 */
#pragma once
// The network calls of guns, projectiles and oil. Each forwards to the
// session's operation of that name once the session has it, and does nothing
// (or answers "no slot") until then; the world needs no session to run.
#include "net/session.h"

struct tarnmobinfo;

namespace tarngunnet {
// Compared with the session's getMode(); the gun code takes 0 to mean that no session is running.
constexpr int kServer = 1;
constexpr int kClient = 2;

namespace detail {
// The trailing decltype names the same call the body makes, so when S has no such member the
// overload vanishes without an error. The comma and void() make the result void whatever the
// session's method returns.
template <class S>
auto sendWeaponChange(S& s, int mob, int mount, int type, int) -> decltype(s.sendWeaponChange(mob, mount, type), void()) {
    s.sendWeaponChange(mob, mount, type);
}
// The literal 0 must be converted to long, so this one is taken just when the int overload is
// gone. A session method whose parameters stop accepting these arguments also ends up here: the
// build succeeds and nothing is sent.
template <class S>
void sendWeaponChange(S&, int, int, int, long) {}

template <class S>
auto sendBlast(S& s, float x, float y, float f, float r, int) -> decltype(s.sendBlast(x, y, f, r), void()) {
    s.sendBlast(x, y, f, r);
}
template <class S>
void sendBlast(S&, float, float, float, float, long) {}

template <class S>
auto sendVE(S& s, int e, float x, float y, float a, int) -> decltype(s.sendVE(e, x, y, a), void()) {
    s.sendVE(e, x, y, a);
}
template <class S>
void sendVE(S&, int, float, float, float, long) {}

template <class S>
auto sendOil(S& s, int type, float x, float y, int) -> decltype(s.sendOil(type, x, y), void()) {
    s.sendOil(type, x, y);
}
template <class S>
void sendOil(S&, int, float, float, long) {}

template <class S, class I>
auto sendAddMobAll(S& s, const I& info, int) -> decltype(s.sendAddMobAll(info), void()) {
    s.sendAddMobAll(info);
}
template <class S, class I>
void sendAddMobAll(S&, const I&, long) {}

template <class S>
auto requestWeapon(S& s, int mount, int type, int) -> decltype(s.requestWeapon(mount, type), void()) {
    s.requestWeapon(mount, type);
}
template <class S>
void requestWeapon(S&, int, int, long) {}

template <class S>
auto requestTriggerPull(S& s, int w, float x, float y, int) -> decltype(s.requestTriggerPull(w, x, y), void()) {
    s.requestTriggerPull(w, x, y);
}
template <class S>
void requestTriggerPull(S&, int, float, float, long) {}

template <class S>
auto sendTriggerPull(S& s, int slot, int w, float x, float y, int)
    -> decltype(s.sendTriggerPull(slot, w, x, y), void()) {
    s.sendTriggerPull(slot, w, x, y);
}
template <class S>
void sendTriggerPull(S&, int, int, float, float, long) {}

// The session is const here, so its getSlotByMob has to be a const member to be found; otherwise
// the answer is -1.
template <class S>
auto getSlotByMob(const S& s, int mob, int) -> decltype(s.getSlotByMob(mob)) { return s.getSlotByMob(mob); }
template <class S>
int getSlotByMob(const S&, int, long) { return -1; }

template <class S>
auto isBot(const S& s, int slot, int) -> decltype(s.isBot(slot)) { return s.isBot(slot); }
// Without an isBot to ask, isHumanMob counts every held slot as a human's.
template <class S>
bool isBot(const S&, int, long) { return false; }

template <class S>
auto getLocalSlot(const S& s, int) -> decltype(s.getLocalSlot()) { return s.getLocalSlot(); }
template <class S>
int getLocalSlot(const S&, long) { return -1; }
} // namespace detail

template <class S> void sendWeaponChange(S& s, int mob, int mount, int type) { detail::sendWeaponChange(s, mob, mount, type, 0); }
template <class S> void sendBlast(S& s, float x, float y, float force, float radius) { detail::sendBlast(s, x, y, force, radius, 0); }
template <class S> void sendVE(S& s, int effect, float x, float y, float angle) { detail::sendVE(s, effect, x, y, angle, 0); }
template <class S> void sendOil(S& s, int type, float x, float y) { detail::sendOil(s, type, x, y, 0); }
template <class S, class I> void sendAddMobAll(S& s, const I& info) { detail::sendAddMobAll(s, info, 0); }
template <class S> void requestWeapon(S& s, int mount, int type) { detail::requestWeapon(s, mount, type, 0); }
template <class S> void requestTriggerPull(S& s, int mount, float x, float y) { detail::requestTriggerPull(s, mount, x, y, 0); }
template <class S> void sendTriggerPull(S& s, int slot, int mount, float x, float y) { detail::sendTriggerPull(s, slot, mount, x, y, 0); }
template <class S> int getSlotByMob(const S& s, int mob) { return detail::getSlotByMob(s, mob, 0); }
template <class S> bool isBot(const S& s, int slot) { return detail::isBot(s, slot, 0); }
template <class S> int getLocalSlot(const S& s) { return detail::getLocalSlot(s, 0); }

// In a session, a mob counts as a human player's when a player slot holds it
// and that slot is not a bot.
template <class S> bool isHumanMob(const S& s, int mob) {
    // A mob that no slot holds stops at the -1 test, so isBot is not asked about slot -1.
    const int slot = getSlotByMob(s, mob);
    return slot != -1 && !isBot(s, slot);
}
} // namespace tarngunnet
