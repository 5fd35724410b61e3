// The six append-only type tables of the game object.
#include <cstring>
#include <iterator>

#include "engine/game.h"

namespace {
// The capacity N is deduced from the table itself, so it can't drift from the array's size. The
// result is the slot just filled, which is the count before it goes up: with 15 of 16 oil types
// used, the record lands in slot 15, 15 is returned and the count becomes 16. The next call gives
// -1 and changes nothing.
template <class Rec, size_t N>
int append(Rec (&table)[N], int& count, const Rec& record) {
    if (count < 0 || count >= static_cast<int>(N)) return -1;
    table[count] = record;
    return count++;
}

// The test against N holds even if the count were larger than the array, and a negative count
// rejects every index.
template <class Rec, size_t N>
bool inTable(const Rec (&)[N], int count, int index) {
    return index >= 0 && index < count && index < static_cast<int>(N);
}

// Overwrites the last byte whatever it held, so an 80-byte name keeps at most 79 characters; a
// shorter name reads the same as before.
template <size_t N>
void terminate(char (&text)[N]) { text[N - 1] = '\0'; }

// Empty records: what a getter gives for an index outside the filled table.
// They make nothing (kind -1, no sound, no stages) and keep the divisors of
// the world (mass, size, life) away from 0.
tarncartype emptyCarType() {
    tarncartype c = carTypeDefaults();
    std::memset(c.name, 0, sizeof(c.name));
    c.kind = -1;
    c.ownIndex = -1;
    return c;
}

tarnguntype emptyGunType() {
    // The braces zero the first union member, bullet, which spans all 196 bytes, so no part of the
    // record is left unset.
    tarnguntype g{};
    g.bullet.kind = -1;
    g.bullet.displayIcon = -1;
    g.bullet.turretTexture = -1;
    return g;
}

tarnbullettype emptyBulletType() {
    tarnbullettype b = bulletTypeDefaults();
    b.hitEffect = -1;
    return b;
}

tarnvisualelement emptyVisualElement() {
    tarnvisualelement e = visualElementDefaults();
    e.width = 0.0f;
    e.height = 0.0f;
    return e;
}

tarnvisualeffect emptyVisualEffect() {
    tarnvisualeffect e{};
    e.sound = -1;
    e.stageCount = 0;
    return e;
}

// A count of -3 becomes 0 and 20 becomes 16, so the result can bound a loop over the stages.
int clampStages(int count) {
    if (count < 0) return 0;
    return count > tarnvisualeffect::kStages ? tarnvisualeffect::kStages : count;
}

// The own-index word of a gun type lies in its info, whose place depends on the kind.
void setGunOwnIndex(tarnguntype& g, int index) {
    // The kind can be read through any member because it is word 0 in all four layouts. The index
    // word falls at byte 104 for oil guns (8 + 96) and at 108 for the others (12 + 96).
    if (g.bullet.kind == kGunOil) g.oil.info.gunTypeIndex = index;
    else g.bullet.info.gunTypeIndex = index;
}

void terminateGunName(tarnguntype& g) {
    // Ray, bullet and RC guns all keep their info at offset 12, so one branch serves the three. A
    // record of an unknown kind is left untouched, since the place of its name isn't known.
    if (g.bullet.kind >= kGunRay && g.bullet.kind <= kGunRC) terminate(g.bullet.info.name);
    else if (g.bullet.kind == kGunOil) terminate(g.oil.info.name);
}
} // namespace

static_assert(kCarTypes == 64 && kGunTypes == 64 && kBulletTypes == 64 && kOilTypes == 16 &&
              kVisualElements == 128 && kVisualEffects == 128, "table capacities");

// --- car types ---

int tarngame::addCarType(const tarncartype& fields) {
    if (carTypeCount_ >= static_cast<int>(std::size(carTypes_))) return -1;
    tarncartype c = fields;
    c.kind = 0;
    // Must be read before append raises the count: this is the slot the record is about to take.
    c.ownIndex = carTypeCount_;
    terminate(c.name);
    return append(carTypes_, carTypeCount_, c);
}

// Unlike addCarType, keeps the record's own kind and ownIndex; only the name is made safe to read
// as a string.
int tarngame::addCarTypeRecord(const tarncartype& record) {
    tarncartype c = record;
    terminate(c.name);
    return append(carTypes_, carTypeCount_, c);
}

tarncartype tarngame::getCarType(int index) const {
    return inTable(carTypes_, carTypeCount_, index) ? carTypes_[index] : emptyCarType();
}

// --- gun types ---

namespace {
int addGunOfKind(tarnguntype (&table)[kGunTypes], int& count, const tarnguntype& fields, int32_t kind) {
    if (count >= kGunTypes) return -1;
    tarnguntype g = fields;
    // The kind has to be set first, because the two calls below use it to find the info.
    g.bullet.kind = kind;
    setGunOwnIndex(g, count);
    terminateGunName(g);
    return append(table, count, g);
}
} // namespace

int tarngame::addRayGunType(const tarnguntype& fields) { return addGunOfKind(gunTypes_, gunTypeCount_, fields, kGunRay); }
int tarngame::addBulletGunType(const tarnguntype& fields) {
    return addGunOfKind(gunTypes_, gunTypeCount_, fields, kGunBullet);
}
int tarngame::addRCGunType(const tarnguntype& fields) { return addGunOfKind(gunTypes_, gunTypeCount_, fields, kGunRC); }
int tarngame::addOilGunType(const tarnguntype& fields) { return addGunOfKind(gunTypes_, gunTypeCount_, fields, kGunOil); }

// Kind and own index stay as the record brings them, and an unknown kind is stored too.
int tarngame::addGunTypeRecord(const tarnguntype& record) {
    tarnguntype g = record;
    terminateGunName(g);
    return append(gunTypes_, gunTypeCount_, g);
}

tarnguntype tarngame::getGunType(int index) const {
    return inTable(gunTypes_, gunTypeCount_, index) ? gunTypes_[index] : emptyGunType();
}

// A bad index passes through the empty gun type, whose kind -1 makes gunInfoOf return its
// placeholder info.
tarnguninfo tarngame::getGunTypeInfo(int index) const { return gunInfoOf(getGunType(index)); }

// --- bullet and oil types ---

int tarngame::addBulletType(const tarnbullettype& record) { return append(bulletTypes_, bulletTypeCount_, record); }

tarnbullettype tarngame::getBulletType(int index) const {
    return inTable(bulletTypes_, bulletTypeCount_, index) ? bulletTypes_[index] : emptyBulletType();
}

int tarngame::addOilType(const tarnoiltype& record) { return append(oilTypes_, oilTypeCount_, record); }

tarnoiltype tarngame::getOilType(int index) const {
    return inTable(oilTypes_, oilTypeCount_, index) ? oilTypes_[index] : oilTypeDefaults();
}

float tarngame::getOilTypeSize(int index) const { return getOilType(index).size; }

// --- visual elements and effects ---

int tarngame::addVisualElement(const tarnvisualelement& record) {
    return append(visualElements_, visualElementCount_, record);
}

tarnvisualelement tarngame::getVisualElement(int index) const {
    return inTable(visualElements_, visualElementCount_, index) ? visualElements_[index] : emptyVisualElement();
}

// The effect starts without stages; the returned index is what setVisualEffectEntry takes to add
// them in playing order.
int tarngame::addVisualEffect(int sound) {
    tarnvisualeffect e{};
    e.sound = sound;
    e.stageCount = 0;
    return append(visualEffects_, visualEffectCount_, e);
}

bool tarngame::setVisualEffectEntry(int effect, const tarneffectstage& stage) {
    if (!inTable(visualEffects_, visualEffectCount_, effect)) return false;
    tarnvisualeffect& e = visualEffects_[effect];
    const int n = clampStages(e.stageCount);
    // Stages are only appended, never replaced: after 16 the call returns false and the effect
    // stays as it was.
    if (n >= tarnvisualeffect::kStages) return false;
    e.stages[n] = stage;
    e.stageCount = n + 1;
    return true;
}

int tarngame::addVisualEffectRecord(const tarnvisualeffect& record) {
    tarnvisualeffect e = record;
    // Clamped on the stored copy, so a record claiming 40 stages is kept with 16.
    e.stageCount = clampStages(e.stageCount);
    return append(visualEffects_, visualEffectCount_, e);
}

tarnvisualeffect tarngame::getVisualEffect(int index) const {
    return inTable(visualEffects_, visualEffectCount_, index) ? visualEffects_[index] : emptyVisualEffect();
}
