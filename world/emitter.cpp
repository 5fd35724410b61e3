// Particles, effect emitters, and the game's operations that make them.
#include "world/emitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/game.h"

// --- tarnparticle ---

void tarnparticle::initFromElement(int slot, const tarnvisualelement& element, float speed, float direction,
                                   float spin, float friction) {
    init(slot, element.texture, element.width, element.height, false, element.additive != 0, 1.0f);
    lifeLeft_ = lifeTotal_ = element.life;
    setSpin(spin);
    push(speed, direction);
    setFriction(friction);
    widthGrowth_ = element.widthGrowth;
    heightGrowth_ = element.heightGrowth;
    fadeMode_ = kFadeNone;
    if (element.fadeIn) {
        fadeMode_ = kFadeIn;
        // Starts invisible, because the fade is otherwise worked out only in update.
        setAlpha(0.0f);
    }
    // The modes add up: kFadeIn (1) plus kFadeOut (2) is kFadeInOut (3), so the constants must
    // keep that sum.
    if (element.fadeOut) fadeMode_ += kFadeOut;
}

void tarnparticle::update(double dt) {
    tarnsprite::update(dt);
    width_ = static_cast<float>(width_ + dt * widthGrowth_);
    height_ = static_cast<float>(height_ + dt * heightGrowth_);

    // A life of 0 (or less) would divide by zero; such a particle ends in this update.
    if (lifeTotal_ > 0.0f) {
        // With a total life of 4 and 3 left, fading in gives alpha 0.25, fading out 0.75, and the
        // combined mode (2 - 1) / 2 = 0.5, which peaks at half life.
        const float half = lifeTotal_ / 2.0f;
        switch (fadeMode_) {
        case kFadeIn: setAlpha(1.0f - lifeLeft_ / lifeTotal_); break;
        case kFadeOut: setAlpha(lifeLeft_ / lifeTotal_); break;
        case kFadeInOut: setAlpha((half - std::fabs(lifeLeft_ - half)) / half); break;
        default: break;
        }
    }

    // Counted down after the fade, so the first update still shows the starting alpha. A life that
    // lands exactly on 0 lasts one more update, as the test below is strict.
    if (lifeLeft_ < kEndless) lifeLeft_ = static_cast<float>(lifeLeft_ - dt);
    if (!(lifeLeft_ < 0.0f)) return;
    tarngame* g = getGame();
    if (!g) return;
    // The removal deletes this particle: nothing may follow it. Only the
    // particle that really holds its slot removes it.
    if (baseList_) {
        if (g->getBaseVisual(id_) == this) g->removeBaseVisual(id_);
    } else if (g->getVisual(id_) == this) {
        g->removeVisual(id_);
    }
}

// --- tarnemitter ---

void tarnemitter::init(int slot, const tarnvisualeffect& effect, float x, float y, float angle, int mobSlot) {
    slot_ = slot;
    effect_ = effect;
    // Bounding the copy's stage count also bounds cursor_, which update uses as an index into the
    // stages.
    effect_.stageCount = std::min(std::max(effect_.stageCount, 0), tarnvisualeffect::kStages);
    x_ = x;
    y_ = y;
    angle_ = angle;
    attached_ = false;
    mobSlot_ = -1;
    mobUid_ = 0;
    tarngame* g = getGame();
    // Only a mob in use can be followed (a free slot would give the null mob).
    if (mobSlot != -1 && g && g->isMobInUse(mobSlot)) {
        tarnmob* mob = g->getMob(mobSlot);
        attached_ = true;
        mobSlot_ = mobSlot;
        mobUid_ = mob->getUniqueId();
        // Taken at once rather than at the first update, because addVE plays the effect's sound at
        // this position right after init.
        x_ = mob->getX();
        y_ = mob->getY();
        angle_ = mob->getAngle();
    }
    timer_ = 0;
    cursor_ = 0;
}

void tarnemitter::update(double dt) {
    tarngame* g = getGame();
    if (!g) return;
    timer_ = static_cast<float>(timer_ + dt);

    if (attached_) {
        tarnmob* mob = g->getMob(mobSlot_);
        if (!g->isMobInUse(mobSlot_) || mob->getUniqueId() != mobUid_ || mob->isDead()) {
            // Losing the mob does not end the effect: the remaining stages play at the last
            // position and angle read from it.
            attached_ = false;
            mobSlot_ = -1;
        } else {
            x_ = mob->getX();
            y_ = mob->getY();
            angle_ = mob->getAngle();
        }
    }

    if (cursor_ < effect_.stageCount) {
        const tarneffectstage& s = effect_.stages[cursor_];
        // At most one stage fires per update, and its delay counts from the stage before, not from
        // the start of the effect.
        if (timer_ >= s.delay) {
            // Gives 0 to 0.99 in steps of 0.01.
            auto r = [] { return static_cast<float>(std::rand() % 100) / 100.0f; };
            // A burst larger than the top list could only fail.
            const int count = std::min(std::max(s.count, 0), tarngame::kTopVisuals);
            for (int i = 0; i < count; ++i) {
                // Scatter is centred on the emitter: a scatterX of 4 gives offsets from -2 to
                // 1.96. The speed, spin and direction spreads below only add to their base value,
                // so a fan centred on the angle needs a directionOffset of minus half its spread.
                const float px = x_ + r() * s.scatterX - s.scatterX / 2.0f;
                const float py = y_ + r() * s.scatterY - s.scatterY / 2.0f;
                const float speed = s.speed + r() * s.speedSpread;
                const float spin = s.spin + r() * s.spinSpread;
                const float direction = angle_ + s.directionOffset + r() * s.directionSpread;
                // The result is ignored: when the list is full, the rest of the burst is dropped.
                g->addParticle(s.element, px, py, speed, direction, spin, s.friction, false);
            }
            // Time past the delay is not carried over. With delays of 0.5 and updates of 0.2,
            // stages fire at 0.6 and 1.2.
            timer_ = 0;
            ++cursor_;
        }
    }

    // Tested after the stage, so the slot is freed in the same update as the last burst, and an
    // effect without stages ends in its first update.
    if (cursor_ >= effect_.stageCount) g->removeEmitter(slot_);
}

// --- the game's particles and emitters ---

namespace {
// Builds a particle in the first free slot of one visual list; -1 when full.
int spawnParticle(tarnsprite** entries, bool* used, int size, bool base, const tarnvisualelement& element, float x,
                  float y, float speed, float direction, float spin, float friction) {
    for (int slot = 0; slot < size; ++slot) {
        if (used[slot]) continue;
        // The list owns its sprites, so whatever a free slot still points to is deleted before it
        // is replaced; deleting null does nothing.
        delete entries[slot];
        auto* p = new tarnparticle;
        entries[slot] = p;
        p->initFromElement(slot, element, speed, direction, spin, friction);
        // Both lists number their slots from 0, so the id alone does not tell them apart; update
        // needs this mark to remove the particle from the right one.
        if (base) p->markBaseList();
        p->setPosition(x, y);
        p->setAngle(direction);
        used[slot] = true;
        return slot;
    }
    return -1;
}
} // namespace

int tarngame::addParticle(int element, float x, float y, float speed, float direction, float spin, float friction,
                          bool detail) {
    // An element outside the table would make a particle of nothing.
    if (element < 0 || element >= visualElementCount_) return -1;
    if (!details_ && detail) return -1;
    return spawnParticle(objects_, topUsed_, kTopVisuals, false, getVisualElement(element), x, y, speed, direction,
                         spin, friction);
}

int tarngame::addBaseSprite(int element, float x, float y, float speed, float direction, float spin, float friction,
                            bool detail) {
    if (element < 0 || element >= visualElementCount_) return -1;
    if (!details_ && detail) return -1;
    // The base list is a stretch of objects_ with its own used flags, and the slot returned counts
    // from the start of that stretch.
    return spawnParticle(objects_ + kBaseVisualStart, baseUsed_, kBaseVisuals, true, getVisualElement(element), x, y,
                         speed, direction, spin, friction);
}

int tarngame::addVE(int effect, float x, float y, float angle, int mob) {
    // An effect outside the table has nothing to play.
    if (effect < 0 || effect >= visualEffectCount_) return -1;
    for (int i = 0; i < kEmitters; ++i) {
        if (emitterUsed_[i]) continue;
        tarnemitter& e = emitters_[i];
        e.init(i, getVisualEffect(effect), x, y, angle, mob);
        if (e.getEffect().sound != -1) sound_.playSound(e.getEffect().sound, e.getX(), e.getY(), 255, true);
        emitterUsed_[i] = true;
        return i;
    }
    return -1;
}

void tarngame::removeEmitter(int slot) {
    // Only the flag changes and the emitter object stays, so an emitter can free its own slot from
    // inside update.
    if (slot >= 0 && slot < kEmitters) emitterUsed_[slot] = false;
}

bool tarngame::isEmitterInUse(int slot) const { return slot >= 0 && slot < kEmitters && emitterUsed_[slot]; }

const tarnemitter* tarngame::getEmitter(int slot) const {
    // A free slot also gives a pointer, to the emitter last played there; isEmitterInUse tells the
    // two apart.
    return (slot >= 0 && slot < kEmitters) ? &emitters_[slot] : nullptr;
}
