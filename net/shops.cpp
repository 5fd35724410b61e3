// The car shop and the gun shop: drawing the stock, and the server's sales.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/game.h"
#include "engine/util.h"
#include "net/session.h"
#include "net/shopstock.h"
#include "world/mob.h"

// --- tarnshopstock ---

void tarnshopstock::init(int count) {
    // Clamps the count to 0..32, the size of the fixed arrays, so loops over count_ stay in
    // bounds. Candidates are wiped too, so they have to be added after init, as initShops does.
    // The owner is left as it was.
    count_ = count < 0 ? 0 : (count > kMaxItems ? kMaxItems : count);
    clearItems();
    clearCandidates();
}

bool tarnshopstock::canDraw() const {
    // The candidate test also protects drawCandidate, whose modulo would divide by zero on an
    // empty list.
    return owner_ && owner_->getMode() == tarnnetsession::kServer && candidateCount_ > 0;
}

// Call this only after canDraw has returned true. A type that was added twice is twice as likely
// to come up.
int tarnshopstock::drawCandidate() const { return candidates_[std::rand() % candidateCount_]; }

int tarnshopstock::cashMin() const { return owner_ ? owner_->getCashMin() : 2000; }

// Fills the empty slots and leaves stocked ones alone. A draw already on offer is redrawn at most
// three times, so a short candidate list can still leave duplicates.
void tarnshopstock::restock() {
    if (!canDraw()) return;
    for (int i = 0; i < count_; ++i)
        if (items_[i] < 0) fill(i, 3, [&](int t) { return contains(t); });
}

bool tarnshopstock::contains(int type) const {
    for (int i = 0; i < count_; ++i)
        if (items_[i] == type) return true;
    return false;
}

// Reading through here can change the stock, since empty slots are refilled first. Use peekItem
// where the stock must stay as it is.
int tarnshopstock::getItem(int slot) {
    restock();
    return peekItem(slot);
}

void tarnshopstock::setItem(int slot, int type) {
    if (slot >= 0 && slot < count_) items_[slot] = type;
}

// Negative types are refused because -1 marks an empty slot. Once 32 candidates are held, further
// ones are dropped silently.
void tarnshopstock::addCandidate(int type) {
    if (type < 0 || candidateCount_ >= kMaxItems) return;
    candidates_[candidateCount_++] = type;
}

void tarnshopstock::clearItems() {
    for (int32_t& i : items_) i = -1;
}

void tarnshopstock::clearCandidates() {
    for (int32_t& c : candidates_) c = -1;
    candidateCount_ = 0;
}

// Restocking is virtual, so the car or gun rules choose the replacement at once. Where canDraw is
// false, as on a client, the slot stays at -1.
void tarnshopstock::removeItem(int slot) {
    if (slot >= 0 && slot < count_) items_[slot] = -1;
    restock();
}

// --- tarncarshopstock ---

void tarncarshopstock::init(int count) {
    // Besides the stock, this puts the team cars and spawn points back to their defaults. A caller
    // that wants to keep them has to save them first, as onCarshop does.
    tarnshopstock::init(count);
    teamCar0 = 0;
    teamCar1 = 1;
    spawn00 = {-20, 10, 0};
    spawn01 = {-20, -10, 0};
    spawn10 = {20, 10, 0};
    spawn11 = {20, -10, 0};
}

int tarncarshopstock::priceOf(int type) const {
    tarngame* g = getGame();
    return g ? g->getCarType(type).price : 0;
}

// Slots 0 and 1 take ordinary cars up to 74% of the cash minimum, slot 2 an ordinary car from 50%
// up, slot 3 a special, and later slots whatever is not yet on offer. With a minimum of 2000 the
// limits are 1480 and 1000. The lambdas state what breaks a rule, and after 200 redraws the last
// draw stands even if it does.
void tarncarshopstock::restock() {
    if (!canDraw()) return;
    const int m = cashMin();
    const int cheap = static_cast<int>(0.74f * m), dear = static_cast<int>(0.5f * m);
    for (int i = 0; i < count_; ++i) {
        if (items_[i] >= 0) continue;
        if (i <= 1)
            fill(i, 200, [&](int t) { return priceOf(t) > cheap || contains(t) || isSpecial(t); });
        else if (i == 2)
            fill(i, 200, [&](int t) { return priceOf(t) < dear || contains(t) || isSpecial(t); });
        else if (i == 3)
            fill(i, 200, [&](int t) { return !isSpecial(t) || contains(t); });
        else
            fill(i, 3, [&](int t) { return contains(t); });
    }
}

// An empty slot, a slot outside the shop or a type beyond the known cars gives a record named
// "None", so callers need no check of their own before reading the result.
tarncartype tarncarshopstock::getCarType(int slot) const {
    const int type = peekItem(slot);
    tarngame* g = getGame();
    if (type >= 0 && g && type < g->getCarTypeCount()) return g->getCarType(type);
    tarncartype none{};
    std::snprintf(none.name, sizeof none.name, "None");
    return none;
}

// Puts the team's fixed car type on the field without touching the shop stock. Returns the new
// mob, or -1 if none could be made.
int tarncarshopstock::spawnTeamCar(int team) {
    tarngame* g = getGame();
    if (!g) return -1;
    const int mob = g->addBeing(team != 0 ? teamCar1 : teamCar0, 0, 0, 0, 0);
    if (!g->isMobInUse(mob)) return -1;
    tarnmob* m = g->getMob(mob);
    m->setPassBorders(true);
    m->setPosition(static_cast<float>(static_cast<int>(g->getBackgroundWidth())) * 0.65f, 0);
    // Position and freeze come before getInfo, so the record sent to the clients already carries
    // them.
    m->freeze(true);
    g->getNetSession().sendAddMobAll(m->getInfo());
    return mob;
}

int tarncarshopstock::sellCar(int slot) {
    tarngame* g = getGame();
    if (!g) return -1;
    // The type has to be read before removeItem, which refills the slot with another one.
    const int type = peekItem(slot);
    const int mob = g->addBeing(type, 0, 0, 0, 0);
    if (g->isMobInUse(mob)) {
        tarnmob* m = g->getMob(mob);
        m->setPassBorders(true);
        // The car appears at 65% of the background width, with the width cut to a whole number
        // first: 1000.7 gives x = 650.
        m->setPosition(static_cast<float>(static_cast<int>(g->getBackgroundWidth())) * 0.65f, 0);
        m->freeze(true);
        g->getNetSession().sendAddMobAll(m->getInfo());
    }
    removeItem(slot);
    restock();
    return g->isMobInUse(mob) ? mob : -1;
}

// --- tarngunshopstock ---

int tarngunshopstock::priceOf(int type) const {
    tarngame* g = getGame();
    return g ? g->getGunTypeInfo(type).price : 0;
}

// Slots 0 and 1 hold ordinary guns up to a quarter of the cash minimum, 2 and 3 from a quarter up,
// 4 from two fifths up, 5 and 6 specials, and later slots ordinary guns at any price. A minimum of
// 2000 gives limits of 500 and 800. After 40 redraws the last draw is kept whether or not it fits.
void tarngunshopstock::restock() {
    if (!canDraw()) return;
    const int m = cashMin();
    const int quarter = static_cast<int>(0.25f * m), twoFifths = static_cast<int>(0.4f * m);
    for (int i = 0; i < count_; ++i) {
        if (items_[i] >= 0) continue;
        if (i <= 1)
            fill(i, 40, [&](int t) { return contains(t) || priceOf(t) > quarter || isSpecial(t); });
        else if (i <= 3)
            fill(i, 40, [&](int t) { return contains(t) || priceOf(t) < quarter || isSpecial(t); });
        else if (i == 4)
            fill(i, 40, [&](int t) { return contains(t) || priceOf(t) < twoFifths || isSpecial(t); });
        else if (i <= 6)
            fill(i, 40, [&](int t) { return contains(t) || !isSpecial(t); });
        else
            fill(i, 40, [&](int t) { return contains(t) || isSpecial(t); });
    }
}

// Mount 1 is measured against the space left beside weapon 2, and mount 2 against the space beside
// weapon 1. The gun being replaced therefore does not count. With a total of 10 and a weapon 2 of
// size 4, mount 1 takes up to size 6, whatever it holds now. The mob must be valid, since it is
// used unchecked.
bool tarngunshopstock::hasRoom(int slot, int mob, int mount) {
    tarngame* g = getGame();
    if (!g) return false;
    const int size = g->getGunTypeInfo(getItem(slot)).size;
    const int total = g->getGunSpace(mob);
    tarnmob* m = g->getMob(mob);
    const int left = total - (m->hasWeapon2() ? m->getWeapon2Info().size : 0);
    const int right = total - (m->hasWeapon1() ? m->getWeapon1Info().size : 0);
    char line[80];
    std::snprintf(line, sizeof line, "Weapon Space total:%d 4L:%d 4R:%d", total, left, right);
    g->getConsole().print(line);
    if (mount == 1 && left < size) return false;
    if (mount == 2 && right < size) return false;
    return true;
}

bool tarngunshopstock::sellGun(int slot, int mob, int mount) {
    tarngame* g = getGame();
    if (!g) return false;
    // Mounting comes before removeItem, because afterwards the slot may already hold a different
    // gun.
    g->setWeapon(mob, mount, peekItem(slot), true);
    removeItem(slot);
    restock();
    return true;
}

// --- session operations ---

void tarnnetsession::initShops() {
    // The owner is what lets the stocks learn the session's mode and cash minimum; without it
    // canDraw stays false.
    carShop_.setOwner(this);
    gunShop_.setOwner(this);
    carShop_.init(4);
    gunShop_.init(7);
    // The candidates follow init, which would clear them. Of cars 3 to 15, types 14 and 15 count
    // as special; of the guns listed, 15 and 17 do.
    for (int t = 3; t <= 15; ++t) carShop_.addCandidate(t);
    for (int t : {0, 1, 5, 7, 8, 9, 10, 11, 13, 14, 15, 17}) gunShop_.addCandidate(t);
}

void tarnnetsession::tickShops() { carShop_.tick(); }

int tarnnetsession::teamCar(int team) const { return team != 0 ? carShop_.teamCar1 : carShop_.teamCar0; }

// With the candidates gone too, restocking does nothing until addShopCar supplies new ones. The
// order for a new stock is clear, add, then open, and the clients see the change at the open.
void tarnnetsession::clearCarShop() {
    if (mode_ != kServer) return;
    carShop_.clearItems();
    carShop_.clearCandidates();
}

void tarnnetsession::clearGunShop() {
    if (mode_ != kServer) return;
    gunShop_.clearItems();
    gunShop_.clearCandidates();
}

// Adding a candidate leaves the slots alone; it can be drawn from the next restock on.
void tarnnetsession::addShopCar(int type) { if (mode_ == kServer) carShop_.addCandidate(type); }
void tarnnetsession::addShopGun(int type) { if (mode_ == kServer) gunShop_.addCandidate(type); }

void tarnnetsession::openCarShop() {
    if (mode_ != kServer) return;
    // Restocking first means the clients are sent the filled slots rather than the gaps.
    carShop_.restock();
    sendCarShop();
}

void tarnnetsession::openGunShop() {
    if (mode_ != kServer) return;
    gunShop_.restock();
    sendGunShop();
}

void tarnnetsession::setTeamCar(int team, int type) {
    if (team == 0) carShop_.teamCar0 = type;
    else carShop_.teamCar1 = type;
}

void tarnnetsession::setTeamSpawn(int team, int which, float x, float y, float heading) {
    // The reference picks one of the four spawn points in place, so the assignment below writes
    // into the shop. Any nonzero team or which selects the second choice.
    tarnspawnpoint& p = team == 0 ? (which == 0 ? carShop_.spawn00 : carShop_.spawn01)
                                  : (which == 0 ? carShop_.spawn10 : carShop_.spawn11);
    p = {x, y, heading};
}

void tarnnetsession::placeAtTeamSpawn(int slot) {
    if (mode_ != kServer || slot < 0 || slot >= kSlots) return;
    // One draw picks between the team's two points, and the random offsets then spread out cars
    // that share a point. A player without a mob is left alone.
    const bool a = std::rand() % 2 == 0;
    const tarnspawnpoint& p = slots_[slot].team == 0 ? (a ? carShop_.spawn00 : carShop_.spawn01)
                                                     : (a ? carShop_.spawn10 : carShop_.spawn11);
    const float x = p.x + randomCentered(5.0f);
    const float y = p.y + randomCentered(5.0f);
    const int mob = getSlotMob(slot);
    if (mob >= 0) game().getMob(mob)->placeMob(x, y, p.heading);
}

// Count, then the type of every slot.
void tarnnetsession::sendCarShop() {
    if (mode_ != kServer) return;
    plat::BitStream out;
    out.writeInt32(carShop_.getCount());
    // peekItem keeps sending free of side effects; an empty slot travels as -1.
    for (int i = 0; i < carShop_.getCount(); ++i) out.writeInt32(carShop_.peekItem(i));
    sendToAll(tarnrpc::kClientReceiveCarshop, out);
}

void tarnnetsession::sendGunShop() {
    if (mode_ != kServer) return;
    plat::BitStream out;
    out.writeInt32(gunShop_.getCount());
    for (int i = 0; i < gunShop_.getCount(); ++i) out.writeInt32(gunShop_.peekItem(i));
    sendToAll(tarnrpc::kClientReceiveGunshop, out);
}

bool tarnnetsession::readShop(plat::BitStream& in, tarnrpc::Id id, tarnshopstock& shop, const char* title) {
    int32_t count;
    if (!in.readInt32(count)) return ignored(id, "short payload"), false;
    // The limit matches the local array, so a larger count cannot write past it. Zero is accepted
    // and gives an empty shop.
    if (count < 0 || count > tarnshopstock::kMaxItems) return ignored(id, "bad count"), false;
    int32_t types[tarnshopstock::kMaxItems];
    for (int i = 0; i < count; ++i)
        if (!in.readInt32(types[i])) return ignored(id, "short payload"), false;
    // The whole payload has been read by now, so a short one leaves the old stock untouched. init
    // must precede setItem, which ignores slots at or beyond the count.
    shop.init(count);
    tarnconsole& console = game().getConsole();
    console.print(title);
    for (int i = 0; i < count; ++i) {
        shop.setItem(i, types[i]);
        console.printInt(types[i]);
    }
    return true;
}

void tarnnetsession::onCarshop(plat::BitStream& in, int, plat::PlayerId) {
    // readShop runs the car shop's init, which resets these values, so they are copied out first
    // and put back after a successful read. A failed read returns before init and needs no
    // restoring.
    const int car0 = carShop_.teamCar0, car1 = carShop_.teamCar1;
    const tarnspawnpoint s[4] = {carShop_.spawn00, carShop_.spawn01, carShop_.spawn10, carShop_.spawn11};
    if (!readShop(in, tarnrpc::kClientReceiveCarshop, carShop_, "Receiving CarShop")) return;
    // A new stock copy keeps the team data the client already has.
    carShop_.teamCar0 = car0;
    carShop_.teamCar1 = car1;
    carShop_.spawn00 = s[0];
    carShop_.spawn01 = s[1];
    carShop_.spawn10 = s[2];
    carShop_.spawn11 = s[3];
}

void tarnnetsession::onGunshop(plat::BitStream& in, int, plat::PlayerId) {
    readShop(in, tarnrpc::kClientReceiveGunshop, gunShop_, "Receiving GunShop");
}

void tarnnetsession::requestCarshopMob(int shopSlot) {
    if (mode_ != kClient) return;
    plat::BitStream out;
    out.writeInt32(shopSlot);
    // The type the client sees goes along with the slot, so the server can tell whether its stock
    // has changed since. The local copy is not altered here; it follows with the server's next
    // stock message.
    out.writeInt32(carShop_.peekItem(shopSlot));
    sendToServer(tarnrpc::kServerReceiveCarshopRequest, out);
}

void tarnnetsession::requestShopWeapon(int shopSlot, int mount) {
    if (mode_ != kClient) return;
    plat::BitStream out;
    out.writeInt32(shopSlot);
    out.writeInt32(gunShop_.peekItem(shopSlot));
    out.writeInt32(mount);
    sendToServer(tarnrpc::kServerReceiveGunshopRequest, out);
}

void tarnnetsession::onCarshopRequest(plat::BitStream& in, int slot, plat::PlayerId) {
    int32_t shopSlot, type;
    if (!(in.readInt32(shopSlot) && in.readInt32(type)))
        return ignored(tarnrpc::kServerReceiveCarshopRequest, "short payload");
    if (shopSlot < 0 || shopSlot >= carShop_.getCount())
        return ignored(tarnrpc::kServerReceiveCarshopRequest, "bad shop slot");
    // If the client asks for type 7 in slot 2 but the slot has since been refilled with 9, the
    // request is dropped instead of selling the wrong car.
    if (carShop_.peekItem(shopSlot) != type)
        return ignored(tarnrpc::kServerReceiveCarshopRequest, "stock changed");
    if (slots_[slot].cash < carShop_.getCarType(shopSlot).price)
        return ignored(tarnrpc::kServerReceiveCarshopRequest, "low on cash");
    sellCar(shopSlot, slot);
}

void tarnnetsession::onGunshopRequest(plat::BitStream& in, int slot, plat::PlayerId) {
    int32_t shopSlot, type, mount;
    if (!(in.readInt32(shopSlot) && in.readInt32(type) && in.readInt32(mount)))
        return ignored(tarnrpc::kServerReceiveGunshopRequest, "short payload");
    if (shopSlot < 0 || shopSlot >= gunShop_.getCount())
        return ignored(tarnrpc::kServerReceiveGunshopRequest, "bad shop slot");
    // Checked here because hasRoom tests no space for mounts other than 1 and 2.
    if (mount != 1 && mount != 2) return ignored(tarnrpc::kServerReceiveGunshopRequest, "bad mount");
    if (gunShop_.peekItem(shopSlot) != type)
        return ignored(tarnrpc::kServerReceiveGunshopRequest, "stock changed");
    if (slots_[slot].cash < game().getGunTypeInfo(type).price)
        return ignored(tarnrpc::kServerReceiveGunshopRequest, "low on cash");
    sellGun(shopSlot, slot, mount);
}

// Repeats the range checks of the request handler, so it can also be called directly.
void tarnnetsession::sellCar(int shopSlot, int playerSlot) {
    if (mode_ != kServer || playerSlot < 0 || playerSlot >= kSlots) return;
    if (shopSlot < 0 || shopSlot >= carShop_.getCount()) return;
    tarngame& g = game();
    // Taken before the sale, since the slot holds another car afterwards.
    const int price = carShop_.getCarType(shopSlot).price;
    g.getConsole().print("Car Sale Requested");
    // A soccer game hands out the team's car instead: no cash is deducted and the stock stays as
    // it is.
    if (isSoccer()) {
        g.getConsole().print("Selling Team Car");
        const int mob = carShop_.spawnTeamCar(slots_[playerSlot].team);
        if (mob >= 0) assignClientMob(mob, playerSlot);
        return;
    }
    if (slots_[playerSlot].cash < price) return;
    // An empty slot has nothing to sell.
    if (carShop_.peekItem(shopSlot) < 0) return;
    g.getConsole().print("Selling Car");
    g.getConsole().printInt(price);
    const int mob = carShop_.sellCar(shopSlot);
    if (mob >= 0) assignClientMob(mob, playerSlot);
    slots_[playerSlot].cash -= price;
    // The sold slot has been refilled by now, so the clients receive the replacement.
    sendCarShop();
}

void tarnnetsession::sellGun(int shopSlot, int playerSlot, int mount) {
    if (mode_ != kServer || playerSlot < 0 || playerSlot >= kSlots) return;
    if (shopSlot < 0 || shopSlot >= gunShop_.getCount() || (mount != 1 && mount != 2)) return;
    tarngame& g = game();
    // getItem refills an empty slot first, so a negative type here means nothing could be drawn.
    // Type and price are kept in locals because the sale replaces the slot's gun.
    const int type = gunShop_.getItem(shopSlot);
    const int price = g.getGunTypeInfo(type).price;
    // This is negative for a player without a car. The condition below tests it before hasRoom,
    // which would otherwise look up an invalid mob.
    const int mob = getSlotMob(playerSlot);
    g.getConsole().print("Gun Sale Requested");
    // A slot without a car has no mount to fill.
    if (type >= 0 && mob >= 0 && slots_[playerSlot].cash >= price && gunShop_.hasRoom(shopSlot, mob, mount)) {
        gunShop_.sellGun(shopSlot, mob, mount);
        slots_[playerSlot].cash -= price;
        sendGunShop();
        return;
    }
    g.getConsole().print("Gun Sale Rejected");
    g.getConsole().print(slots_[playerSlot].cash < price ? "Low on Cash" : "Not Enough room");
}

// The buyer is the player in slot 0, who pays only once the mob has really been assigned.
void tarnnetsession::buyMob(int mob) {
    if (mode_ != kServer || !game().isMobInUse(mob)) return;
    const int price = game().getMob(mob)->getPrice();
    if (slots_[0].cash < price) return;
    if (assignClientMob(mob, 0)) slots_[0].cash -= price;
}
