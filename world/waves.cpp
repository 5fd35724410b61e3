// The wave table and the spawning of a wave's enemies.
#include "world/waves.h"

#include <cstdlib>

#include "engine/game.h"

int tarngame::addWave(int threshold) {
    if (waveCount_ < 0 || waveCount_ >= kWaves) return -1;
    tarnwave& w = waves_[waveCount_];
    w = tarnwave{};
    w.threshold = threshold;
    return waveCount_++;
}

bool tarngame::setWaveEntry(int wave, int carType, float x, float y, int team, int aiMode, int gun1, int gun2) {
    if (wave < 0 || wave >= waveCount_ || wave >= kWaves) return false;
    tarnwave& w = waves_[wave];
    if (w.entryCount < 0 || w.entryCount >= tarnwave::kEntries) return false;
    w.entries[w.entryCount++] = tarnwaveentry{carType, x, y, team, aiMode, gun1, gun2};
    return true;
}

tarnwave tarngame::getWave(int wave) const {
    if (wave < 0 || wave >= waveCount_ || wave >= kWaves) return tarnwave{};
    return waves_[wave];
}

void tarngame::spawnWave(int wave) {
    if (wave < 0 || wave >= waveCount_ || wave >= kWaves) return;
    const tarnwave& w = waves_[wave];
    for (int i = 0; i < w.entryCount && i < tarnwave::kEntries; ++i) {
        const tarnwaveentry& e = w.entries[i];
        // Up to 2 units either way, so the cars of one point don't start inside each other.
        const float ox = static_cast<float>(std::rand() % 40 - 20) / 10.0f;
        const float oy = static_cast<float>(std::rand() % 40 - 20) / 10.0f;
        const int slot = addBeingAI(e.carType, e.x + ox, e.y + oy, 0.0f, e.team, e.aiMode);
        // No car was made (full table, a car type that makes none): nothing to count.
        if (!isMobInUse(slot)) continue;
        setWeapon(slot, 1, e.gun1, false);
        setWeapon(slot, 2, e.gun2, false);
        tarnmob* mob = getMob(slot);
        mob->setWaveEnemy(true);
        mob->setPassBorders(true);
        ++liveEnemies_;
    }
}
