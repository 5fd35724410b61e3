/*
 * Keeps career missions in a fixed table of slots and moves each one between offered, accepted,
 * waiting and done. While an ordinary mission is on the map, update tests the player's car against
 * its circle; entering runs its script and makes it the current mission, which completeInMission
 * later finishes. Two board fields link these steps: entered_ stops a mission from restarting
 * while the car is still inside, and selected_ names the one to complete. reset must come first,
 * because a prerequisite of -1 resolves to the placeholder it fills in.
 */
#include "ui/missions.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/game.h"

namespace {

using namespace tarnmissionstate;

// Reads at most srcSize characters, so a source that fills its array without a terminator is not
// overrun. Clearing dst first supplies the terminator: 256 characters into a 256-byte field copy
// 255 and leave the last byte zero.
template <std::size_t N>
void copyField(char (&dst)[N], const char* src, std::size_t srcSize) {
    std::memset(dst, 0, N);
    const std::size_t n = strnlen(src, srcSize);
    std::memcpy(dst, src, n < N ? n : N - 1);
}

float distance(float x1, float y1, float x2, float y2) { return std::hypot(x2 - x1, y2 - y1); }

bool inCareer() {
    tarngame* g = getGame();
    return g && g->getGameMode() == 0;
}

} // namespace

// --- a mission ---

void tarnmission::init(int textureSlot, const tarnmissiondef& d, int id, const tarnmissionboard* board) {
    board_ = board;
    copyField(name_, d.name, sizeof(d.name));
    copyField(script_, d.script, sizeof(d.script));
    copyField(description_, d.description, sizeof(d.description));
    missionX_ = d.x;
    missionY_ = d.y;
    radius_ = d.radius;
    iconRadius_ = d.radius;
    slowOnly_ = d.slowOnly;
    finalOnComplete_ = d.finalOnComplete;
    repeatOnComplete_ = d.repeatOnComplete;
    completeOnAccept_ = d.completeOnAccept;
    id_ = id;
    state_ = d.state;
    town_ = d.town;
    prerequisite1_ = d.prerequisite1;
    prerequisite2_ = d.prerequisite2;
    countdownLength_ = d.countdown;
    countdown_ = d.countdown;
    group_ = d.group;

    // Stage and teaser icons are drawn larger than ordinary ones.
    const float factor = group_ == -1 ? 3.0f : 12.0f;
    tarnsprite::init(-1, textureSlot, factor * radius_, factor * radius_, false, false, 1.0f);
    setPosition(missionX_, missionY_);
}

bool tarnmission::isOnMap() const { return state_ == kAccepted || state_ == kAcceptedAgain; }

bool tarnmission::isAvailable() const {
    if (state_ != kOffered && state_ != kOfferedAgain) return false;
    if (!board_) return true;
    // An index of -1 yields the placeholder, whose state is kDone, so a mission without
    // prerequisites passes. States 5 to 7 pass as well, which keeps dependents open while a
    // prerequisite is offered again, accepted again or waiting.
    return board_->getMission(prerequisite1_).getState() >= kDone &&
           board_->getMission(prerequisite2_).getState() >= kDone;
}

bool tarnmission::arePrerequisitesShown() const {
    if (!board_) return true;
    return board_->getMission(prerequisite1_).getState() >= kAccepted &&
           board_->getMission(prerequisite2_).getState() >= kAccepted;
}

// Repeat wins over final, and final over the countdown. A repeating mission stays on the map; one
// with a countdown of 0 is offered again at once, and with any other length it waits for onNewDay.
void tarnmission::complete() {
    if (repeatOnComplete_) state_ = kAcceptedAgain;
    else if (finalOnComplete_) state_ = kDone;
    else state_ = countdownLength_ == 0 ? kOfferedAgain : kWaiting;
}

// A length of 3 counts down to 2, 1 and 0 and offers the mission again on the third new day. The
// countdown is refilled at that moment because complete() does not set it.
void tarnmission::onNewDay() {
    if (state_ != kWaiting) return;
    --countdown_;
    if (countdown_ <= 0) {
        countdown_ = countdownLength_;
        state_ = kOfferedAgain;
    }
}

void tarnmission::runScript() const {
    tarngame* g = getGame();
    if (!g) return;
    // From a copy: the script may change the board.
    const std::string text = script_;
    g->getLua().doString(text.c_str());
}

bool tarnmission::checkEnter(double dt, int slot) {
    (void)dt;
    tarngame* g = getGame();
    if (!g) return false;
    tarnmissionboard& board = g->getMissionBoard();
    tarnmob* car = g->getMob(g->getPlayerMob());
    const float d = distance(car->getX(), car->getY(), missionX_, missionY_);

    // A mission starts within radius_ but is released only at 1.5 radii, so a car hovering at the
    // edge does not restart it. With radius 10 it starts at 10, stays entered at 12 and is
    // released at 15. A slow-only mission reached too fast starts on a later call, once the speed
    // is 4 or less.
    if (d <= radius_) {
        const bool tooFast = slowOnly_ && car->getSpeed() > kSlowSpeed;
        if (!tooFast && board.getEntered() != slot) {
            runScript();
            // Set after the script has run, so this mission becomes the current one even if the
            // script selected another.
            board.setInMission(id_);
            g->getConsole().print("inMission");
            g->getConsole().printFloat(static_cast<float>(id_));
            return true;
        }
    } else if (d >= kLeaveFactor * radius_ && board.getEntered() == slot) {
        board.setEntered(-1);
    }

    // A right click near the mission shows its requester.
    tarncontrols c{};
    g->getInputState(c);
    if (c.rightPressed && distance(g->getMouseX(), g->getMouseY(), missionX_, missionY_) <= kLeaveFactor * radius_) {
        g->getLua().doString("gofile(\"menu/requester_ingamesetup.lua\")");
        g->getMenu().activateMenu(true);
        g->getMenu().popMenuRequestMission(id_, true);
    }
    return false;
}

void tarnmission::drawCaption() {
    tarngame* g = getGame();
    if (!g) return;
    if (distance(g->getMouseX(), g->getMouseY(), missionX_, missionY_) > kLeaveFactor * radius_) return;
    char text[512];
    std::snprintf(text, sizeof(text), "%s\n%s", name_, g->getStringTable().getString("(right click)"));
    g->getText().drawWorldText(missionX_ + iconRadius_, missionY_, text, 4, 0.5f, 0, 0);
}

// --- the board ---

void tarnmissionboard::reset() {
    tarnmissiondef d{};
    std::snprintf(d.name, sizeof(d.name), "%s", "Empty Mission");
    std::snprintf(d.script, sizeof(d.script), "%s", "Empty Mission");
    std::snprintf(d.description, sizeof(d.description), "%s", "Empty Page");
    d.state = kDone;   // a missing prerequisite counts as done
    d.town = -1;
    d.prerequisite1 = d.prerequisite2 = -1;
    d.countdown = 0;
    d.group = -1;
    placeholder_.init(0, d, -1, this);
    for (bool& u : used_) u = false;
    entered_ = -1;
    selected_ = -1;
}

int tarnmissionboard::addMission(int textureSlot, const tarnmissiondef& definition) {
    for (int i = 0; i < kMissions; ++i) {
        if (used_[i]) continue;
        missions_[i].init(textureSlot, definition, i, this);
        used_[i] = true;
        return i;
    }
    return -1;
}

int tarnmissionboard::getMissionCount() const {
    int n = 0;
    for (bool u : used_)
        if (u) ++n;
    return n;
}

int tarnmissionboard::findMission(const char* name) const {
    if (!name) return -1;
    int found = -1;
    for (int i = 0; i < kMissions; ++i)
        if (used_[i] && std::strcmp(missions_[i].getName(), name) == 0) found = i;
    return found;
}

const tarnmission& tarnmissionboard::getMission(int slot) const {
    return isSlot(slot) ? missions_[slot] : placeholder_;
}

// n counts from 0 over the matching missions in slot order. If slots 2, 5 and 9 match, n = 1 gives
// slot 5 and n = 3 the placeholder. Accepting one of them shifts the numbers of those behind it.
const tarnmission& tarnmissionboard::getAvailableMission(int n) const {
    tarngame* g = getGame();
    const int town = g ? g->getCurrentTown() : -1;
    int count = 0;
    for (int i = 0; i < kMissions; ++i) {
        if (!used_[i]) continue;
        const tarnmission& m = missions_[i];
        if ((m.getTown() == town || m.getTown() == -2) && m.isAvailable()) {
            if (count == n) return m;
            ++count;
        }
    }
    return placeholder_;
}

void tarnmissionboard::setMissionState(int slot, int state) {
    if (tarnmission* m = usedMission(slot)) m->setState(state);
}

void tarnmissionboard::setMissionStateAndCountdown(int slot, int state, int countdown) {
    if (tarnmission* m = usedMission(slot)) {
        m->setState(state);
        m->setCountdown(countdown);
    }
}

void tarnmissionboard::completeMission(int slot) {
    if (tarnmission* m = usedMission(slot)) m->complete();
}

// A done mission returns as kOfferedAgain, which still satisfies the missions that depend on it;
// kOffered would lock them.
void tarnmissionboard::releaseMission(int slot) {
    if (tarnmission* m = usedMission(slot)) m->setState(m->getState() == kDone ? kOfferedAgain : kOffered);
}

void tarnmissionboard::acceptMission(int slot) {
    tarnmission* m = usedMission(slot);
    if (!m) return;
    if (m->completesOnAccept()) {
        // Completed before its script runs, so the script finds the new state and can still change
        // it.
        m->complete();
        m->runScript();
    } else {
        // kAcceptedAgain stays above kDone, so missions unlocked by the earlier completion remain
        // available.
        m->setState(m->getState() == kOfferedAgain ? kAcceptedAgain : kAccepted);
    }
}

void tarnmissionboard::setInMission(int slot) {
    if (slot >= kMissions) return;
    selected_ = slot < 0 ? -1 : slot;
}

void tarnmissionboard::completeInMission() { completeMission(selected_); }

void tarnmissionboard::update(double dt) {
    if (!inCareer()) return;
    for (int i = 0; i < kMissions; ++i) {
        tarnmission& m = missions_[i];
        // checkEnter also releases entered_ when the car leaves, so it has to run for a mission
        // already entered. Other groups may show an icon but are not entered here.
        if (used_[i] && m.isOnMap() && m.getGroup() == -1 && m.checkEnter(dt, i)) entered_ = i;
    }
}

bool tarnmissionboard::isIconShown(int slot) const {
    if (!isUsed(slot)) return false;
    const tarnmission& m = missions_[slot];
    tarngame* g = getGame();
    const int stage = g ? g->getProfile().stage : 0;
    if (m.isOnMap() && (m.getGroup() == -1 || m.getGroup() == stage)) return true;
    return m.getGroup() == -2 && m.arePrerequisitesShown();
}

void tarnmissionboard::draw() {
    if (!inCareer()) return;
    // Lower slots end on top.
    for (int i = kMissions - 1; i >= 0; --i)
        if (isIconShown(i)) missions_[i].drawIcon();
}

void tarnmissionboard::drawText() {
    if (!inCareer()) return;
    for (int i = 0; i < kMissions; ++i) {
        tarnmission& m = missions_[i];
        if (used_[i] && m.isOnMap() && m.getGroup() == -1) m.drawCaption();
    }
}

void tarnmissionboard::onNewDay() {
    for (int i = 0; i < kMissions; ++i)
        if (used_[i]) missions_[i].onNewDay();
}
