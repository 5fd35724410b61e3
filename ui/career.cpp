// Career state: the profile and cash, the towns and their traders, cargo
// trade, the day clock and the dealer garage.
#include "ui/career.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/game.h"

namespace {

// Money and counts stay inside 32 bits whatever scripts or save files set.
int32_t clampTo32(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::min(hi, std::max(lo, v)));
}

void add(int32_t& value, int64_t amount) { value = clampTo32(int64_t(value) + amount); }

// How many of n trades a budget pays when each one is allowed while
// budget >= price and takes the price from the budget.
int64_t affordable(int64_t n, int64_t budget, int64_t price) {
    if (n <= 0) return 0;
    if (price <= 0) return budget >= price ? n : 0;
    return budget < price ? 0 : std::min(n, budget / price);
}

// One step toward the first value, resting within one step below it.
void driftValue(int32_t& value, int32_t target, int32_t step) {
    int64_t v = value;
    if (v < target) v += step;
    if (v > target) v -= step;
    value = v < 0 ? 0 : clampTo32(v);
}

void consolePrint(const char* text) {
    if (tarngame* g = getGame()) g->getConsole().print(text);
}

bool isGoodsKind(int kind) { return kind >= 0 && kind < tarngoods::kKinds; }

} // namespace

// --- records ---

void tarnprofile::setName(const char* text) {
    std::memset(name, 0, sizeof(name));
    std::snprintf(name, sizeof(name), "%s", text ? text : "");
}

void tarnprofile::setCargo(const tarngoodscounts& c) {
    carParts = c[0];
    tequila = c[1];
    fireworks = c[2];
    swag = c[3];
    pills = c[4];
}

int32_t& tarnprofile::cargo(int kind) {
    switch (kind) {
    case tarngoods::kCarParts: return carParts;
    case tarngoods::kTequila: return tequila;
    case tarngoods::kFireworks: return fireworks;
    case tarngoods::kSwag: return swag;
    default: return pills;
    }
}

void tarntown::setName(const char* text) {
    std::memset(name, 0, sizeof(name));
    std::snprintf(name, sizeof(name), "%s", text ? text : "");
}

// --- town table ---

void tarntowntable::clear() {
    std::memset(current_, 0, sizeof(current_));
    count_ = 0;
}

int tarntowntable::addTown(const tarntown& record) {
    if (count_ < 0 || count_ >= kTowns) return -1;
    current_[count_] = record;
    current_[count_].name[sizeof(record.name) - 1] = '\0';
    initial_[count_] = current_[count_];
    return count_++;
}

bool tarntowntable::setTown(const tarntown& record, int index) {
    if (!isTown(index)) {
        consolePrint("town out of range");
        return false;
    }
    current_[index] = record;
    current_[index].name[sizeof(record.name) - 1] = '\0';
    return true;
}

tarntown tarntowntable::getTown(int index) const { return isTown(index) ? current_[index] : tarntown{}; }

tarntown tarntowntable::getInitialTown(int index) const { return isTown(index) ? initial_[index] : tarntown{}; }

void tarntowntable::restartTowns() {
    for (int i = 0; i < count_; ++i) current_[i] = initial_[i];
}

void tarntowntable::driftTowns() {
    for (int i = 0; i < count_; ++i) {
        tarntown& t = current_[i];
        const tarntown& first = initial_[i];
        driftValue(t.storeCash, first.storeCash, kCashStep);
        for (int k = 0; k < tarngoods::kKinds; ++k) driftValue(t.stock[k], first.stock[k], kStockStep);
    }
}

// --- profile and cash ---

void tarngame::setPlayerInfo(const tarnprofile& p) {
    profile_ = p;
    profile_.name[sizeof(profile_.name) - 1] = '\0';
}

int64_t tarngame::getCargoTotal() const {
    const tarngoodscounts c = profile_.getCargo();
    int64_t total = 0;
    for (int32_t n : c) total += n;
    return total;
}

// In a session the cash lives in the session's player slots, and a client's
// cash belongs to the server.
void tarngame::setPlayerCash(int value) {
    if (netSession_.getMode() == 0) profile_.cash = value;
    else if (netSession_.getMode() == tarnnetsession::kServer) netSession_.setSlotCash(netSession_.getLocalSlot(), value);
}

int tarngame::getPlayerCash() const {
    return netSession_.getMode() == 0 ? profile_.cash : netSession_.getLocalCash();
}

void tarngame::setPlayerCargo(int carParts, int tequila, int fireworks, int swag, int pills) {
    profile_.setCargo({carParts, tequila, fireworks, swag, pills});
}

// --- store and towns ---

bool tarngame::loadTown(int index) {
    if (!townTable_.isTown(index)) {
        console_.print("town out of range");
        return false;
    }
    setCurrentTown(townTable_.getTown(index), index);
    for (int i = 1; i <= 4; ++i) {
        char text[64];
        std::snprintf(text, sizeof(text), "dealerCar%d = %d;", i, static_cast<int>(currentTown_.dealerCar[i - 1]));
        lua_.doString(text);
    }
    return true;
}

void tarngame::setCurrentTown(const tarntown& record, int index) {
    currentTown_ = record;
    currentTown_.name[sizeof(currentTown_.name) - 1] = '\0';
    currentTownIndex_ = index;
}

bool tarngame::saveTown() {
    const int n = getDealerCount();
    for (int i = 0; i < n && i < tarntown::kDealerCars; ++i)
        currentTown_.dealerCar[i] = getMob(getDealerMob(i))->getTemplate();
    return townTable_.setTown(currentTown_, currentTownIndex_);
}

void tarngame::setStoreName(const char* name) { currentTown_.setName(name); }

void tarngame::setStoreCargo(int carParts, int tequila, int fireworks, int swag, int pills) {
    const int32_t v[tarngoods::kKinds] = {carParts, tequila, fireworks, swag, pills};
    std::copy(v, v + tarngoods::kKinds, currentTown_.stock);
}

tarngoodscounts tarngame::getStoreCargo() const {
    tarngoodscounts out;
    std::copy(currentTown_.stock, currentTown_.stock + tarngoods::kKinds, out.begin());
    return out;
}

void tarngame::setCargoPrices(int carParts, int tequila, int fireworks, int swag, int pills) {
    const int32_t v[tarngoods::kKinds] = {carParts, tequila, fireworks, swag, pills};
    std::copy(v, v + tarngoods::kKinds, currentTown_.price);
}

tarngoodscounts tarngame::getCargoPrices() const {
    tarngoodscounts out;
    std::copy(currentTown_.price, currentTown_.price + tarngoods::kKinds, out.begin());
    return out;
}

int tarngame::toCargoKind(int value) { return isGoodsKind(value) ? value : tarngoods::kCashRow; }

// Moves up to `count` units of a kind from the player to the trader (a
// negative count the other way) at the town's price.
void tarngame::tradeCargo(int kind, int64_t count) {
    const int64_t price = currentTown_.price[kind];
    add(profile_.cargo(kind), -count);
    add(currentTown_.stock[kind], count);
    add(profile_.cash, count * price);
    add(currentTown_.storeCash, -count * price);
}

void tarngame::sellCargo(int kind) {
    if (!isGoodsKind(kind) || profile_.cargo(kind) < 1) return;
    tradeCargo(kind, 1);
}

void tarngame::buyCargo(int kind) {
    if (!isGoodsKind(kind) || currentTown_.stock[kind] <= 0) return;
    tradeCargo(kind, -1);
}

// Each unit is sold while the trader can pay for it; counted at once, so a
// huge count from a script or a save costs no time.
void tarngame::sellAllCargo() {
    for (int kind = 0; kind < tarngoods::kKinds; ++kind) {
        const int64_t n = affordable(profile_.cargo(kind), currentTown_.storeCash, currentTown_.price[kind]);
        if (n > 0) tradeCargo(kind, n);
    }
}

// Dearest goods first: pills, swag, tequila, fireworks, car parts. Each unit
// needs the price in cash and room in the car.
void tarngame::buyAllCargo() {
    static constexpr int kOrder[tarngoods::kKinds] = {tarngoods::kPills, tarngoods::kSwag, tarngoods::kTequila,
                                                      tarngoods::kFireworks, tarngoods::kCarParts};
    const int64_t room = getMob(getPlayerMob())->getCargoRoom();
    for (int kind : kOrder) {
        const int64_t stock = currentTown_.stock[kind];
        const int64_t space = std::max<int64_t>(0, room - getCargoTotal());
        const int64_t n = std::min(affordable(stock, profile_.cash, currentTown_.price[kind]), space);
        if (n > 0) tradeCargo(kind, -n);
    }
}

int tarngame::getGunSpace(int mob) { return getMob(mob)->getGunSpace(); }

int tarngame::getFreeGunSpace(int mob) {
    tarnmob* m = getMob(mob);
    const int64_t space = int64_t(m->getGunSpace()) - m->getWeapon1Info().size - m->getWeapon2Info().size;
    return clampTo32(space);
}

// --- day clock ---

void tarngame::updateDayClock() {
    const int oldHours = hours_, oldDay = day_, oldHour = hour_;
    const uint32_t hours = ticksPerHour_ ? profile_.ticks / ticksPerHour_ : 0;
    hours_ = static_cast<int>(std::min<uint32_t>(hours, std::numeric_limits<int32_t>::max()));
    day_ = hours_ / 24;
    hour_ = hours_ % 24;

    if (hour_ != oldHour && (hour_ == 0 || hour_ == 12)) townTable_.driftTowns();

    // Only the clock ticking past midnight starts a new day; a jump (loading,
    // a new game) announces nothing and leaves the waiting missions alone.
    if (day_ != oldDay && oldHour == 23 && hours_ == oldHours + 1) {
        missionBoard_.onNewDay();
        char text[tarnmessageline::kText];
        std::snprintf(text, sizeof(text), "%s %d", stringTable_.getString("day"), day_);
        messageLine_.messageQ(text, 4.0f);
    }
}

// --- dealer garage ---

void tarngame::addToDealer(int mob) {
    for (int i = 0; i < kDealerSlots; ++i) {
        if (!dealerUsed_[i]) {
            dealerUsed_[i] = true;
            dealerMob_[i] = mob;
            break;
        }
    }
    freezeMob(mob, true);
}

void tarngame::removeFromDealer(int mob) {
    for (int i = 0; i < kDealerSlots; ++i) {
        if (dealerUsed_[i] && dealerMob_[i] == mob) {
            dealerUsed_[i] = false;
            dealerMob_[i] = -1;
        }
    }
    freezeMob(mob, false);
}

int tarngame::getDealerCount() const {
    int n = 0;
    for (int i = 0; i < kDealerSlots; ++i)
        if (dealerUsed_[i]) ++n;
    return n;
}

int tarngame::getDealerMob(int n) const {
    if (n < 0) return -1;
    for (int i = 0; i < kDealerSlots; ++i) {
        if (!dealerUsed_[i]) continue;
        if (n == 0) return dealerMob_[i];
        --n;
    }
    return -1;
}

// The player takes the parked car newCar and leaves oldCar in its place.
bool tarngame::dealerSwap(int newCar, int oldCar) {
    // Swapping with the null mob would move it into the world.
    if (!isMobInUse(newCar) || !isMobInUse(oldCar) || newCar == oldCar) {
        console_.print("dealerSwap: no such car");
        return false;
    }
    tarnmob* next = getMob(newCar);
    tarnmob* old = getMob(oldCar);

    setPlayerBeing(newCar);
    sound_.setListenerMob(newCar);
    setCameraTrackMob(newCar);
    removeFromDealer(newCar);

    const float nx = next->getX(), ny = next->getY(), na = next->getAngle();
    next->setPosition(old->getX(), old->getY());
    next->setAngle(old->getAngle());
    old->setPosition(nx, ny);
    old->setAngle(na);

    setWeapon(newCar, 1, old->getWeapon1Info().gunTypeIndex, false);
    setWeapon(newCar, 2, old->getWeapon2Info().gunTypeIndex, false);
    setWeapon(oldCar, 1, -1, false);
    setWeapon(oldCar, 2, -1, false);

    addToDealer(oldCar);
    return true;
}
