// Oil slicks and the game's table of them.
#include "world/oil.h"

#include <cstdlib>

#include "engine/game.h"

tarnoil::tarnoil() = default;
tarnoil::~tarnoil() = default;

void tarnoil::init(int slot, const tarnoiltype& type, float x, float y, float angle, int owner) {
    tarnsprite::init(slot, type.texture, type.size, type.size, true, false, 1.0f);
    damage_ = type.damage;
    gripLoss_ = type.gripLoss;
    lifetime_ = type.lifetime;
    size_ = type.size;
    oilTexture_ = type.texture;
    splash_ = type.splash != 0;
    splashElement_ = type.splashElement;
    lifeLeft_ = lifetime_;
    // A new slick is invisible until its first update sets the alpha.
    setAlpha(0.0f);
    x_ = x;
    y_ = y;
    angle_ = angle;
    owner_ = owner;

    tarngame* g = getGame();
    if (!splash_ || !g) return;
    const int count = 1 + std::rand() % 2;
    for (int i = 0; i < count; ++i) {
        const float spin = static_cast<float>(std::rand() % 100) / 100.0f - 0.5f;
        // Scatters the splash about the centre, within about 0.29 of the size each way: size 3.4
        // gives offsets from -1 to 0.98.
        const float ox = (static_cast<float>(std::rand() % 100) / 100.0f * size_ - size_ / 2.0f) / 1.7f;
        const float oy = (static_cast<float>(std::rand() % 100) / 100.0f * size_ - size_ / 2.0f) / 1.7f;
        g->addParticle(splashElement_, x_ + ox, y_ + oy, 0.0f, angle_, spin, 0.0f, false);
    }
}

void tarnoil::update(double dt) {
    tarnsprite::update(dt);
    lifeLeft_ = static_cast<float>(lifeLeft_ - dt);
    if (lifeLeft_ <= 0.0f) {
        // removeOil just clears the slot's used flag, so this object still exists when update
        // returns.
        if (tarngame* g = getGame()) g->removeOil(id_);
        return;
    }
    if (lifeLeft_ <= lifetime_ / 6.0f) {
        // With a lifetime of 12 the fade starts at 2 left with alpha 1. At 1 left alpha is 0.5,
        // and below that the slick no longer costs grip.
        if (lifeLeft_ < lifetime_ / 12.0f) gripLoss_ = 0;
        setAlpha(lifeLeft_ / (lifetime_ / 6.0f));
    } else {
        setAlpha(6.0f);
    }
}

int tarnoil::getShapeKind() { return 0; }

tarnoilstate tarnoil::getState() const {
    tarnoilstate s{};
    // Elapsed life, not time since the last contact: a slick of lifetime 10 with 9.8 left is 0.2
    // old and still reports no damage.
    const bool fresh = lifetime_ - lifeLeft_ < kHarmlessTime;
    s.damage = fresh ? 0 : damage_;
    s.gripLossTime = fresh ? 0.0f : gripLoss_;
    s.lifetime = lifetime_;
    s.size = size_;
    s.texture = oilTexture_;
    s.splash = splash_ ? 1 : 0;
    s.splashElement = splashElement_;
    return s;
}

// --- the game's slicks ---

int tarngame::addOil(int type, float x, float y, int owner) {
    for (int i = 0; i < kOilSlicks; ++i) {
        if (oilUsed_[i]) continue;
        const int r = std::rand();
        // A random angle from 0 to 6.1 radians, just short of a full turn.
        oilSlicks_[i].init(i, getOilType(type), x, y, static_cast<float>(r % 62) / 10.0f, owner);
        oilUsed_[i] = true;
        return i;
    }
    return -1;
}

tarnoilstate tarngame::getOilState(int slot) const {
    if (!isOilInUse(slot)) return tarnoilstate{};
    return oilSlicks_[slot].getState();
}

int tarngame::getOilOwner(int slot) const { return isOilInUse(slot) ? oilSlicks_[slot].getOwner() : -1; }

void tarngame::removeOil(int slot) {
    // The slick's values stay in the slot until addOil lays a new one there.
    if (slot >= 0 && slot < kOilSlicks) oilUsed_[slot] = false;
}

const tarnoil* tarngame::getOil(int slot) const {
    // Null only for an index outside the table; a free slot still gives its old slick, so check
    // isOilInUse first.
    return (slot >= 0 && slot < kOilSlicks) ? &oilSlicks_[slot] : nullptr;
}
