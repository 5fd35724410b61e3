/*
 * Moves and draws textured rectangles by stretching, turning and placing one shared unit quad.
 * update() hands the time step to physics(), which integrates position, angle and velocity; draw()
 * turns the current state into a world matrix and a material for the device. push() and setters
 * such as setVelocityX() only change fields, so their effect shows at the next physics() or
 * draw(). Device and textures come from the global game object, and the code copes when there is
 * none.
 */
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "engine/matrix.h"
#include "platform/gfx/device.h"

// Texture v = 0 lies on the +y side, so textures stand upright in a y-up world.
const tarnvertex kUnitQuad[4] = {
    tarnvertex(-0.5f, 0.5f, 0.0f, 0.0f, 0.0f),
    tarnvertex(0.5f, 0.5f, 0.0f, 1.0f, 0.0f),
    tarnvertex(-0.5f, -0.5f, 0.0f, 0.0f, 1.0f),
    tarnvertex(0.5f, -0.5f, 0.0f, 1.0f, 1.0f),
};
static_assert(sizeof(kUnitQuad) == 80, "the unit quad is 80 bytes");

namespace {

constexpr float kDiagonalFactor = 1.41f;
constexpr float kDrawAlpha = 0.05f;
constexpr float kRunawayVelocity = 5000.0f;
constexpr float kRunawayReplacement = 100.0f;

// NaN comes out as 0: std::max keeps its first argument when the comparison fails.
float saturate(float v) { return std::min(1.0f, std::max(0.0f, v)); }

} // namespace

tarnsprite::tarnsprite() = default;

tarnsprite::~tarnsprite() { tarnsprite::release(); }

// Clears the base-list mark, so markBaseList() has to come after init(). With diagonal set, a
// sprite 100 wide is drawn 141 wide while getWidth() still answers 100.
void tarnsprite::init(int id, int textureSlot, float width, float height, bool diagonal, bool additive, float alpha) {
    id_ = id;
    baseList_ = false;
    angle_ = x_ = y_ = 0;
    width_ = width;
    height_ = height;
    spin_ = velX_ = velY_ = 0;
    friction_ = 1.0f;
    sizeFactor_ = diagonal ? kDiagonalFactor : 1.0f;
    diagonal_ = diagonal;

    textureSlot_ = textureSlot;
    tarngame* game = getGame();
    texture_ = game ? game->getTexture(textureSlot) : nullptr;

    rotation_ = matrixRotationZ(angle_);
    translation_ = matrixTranslation(x_, y_, 0.0f);

    alpha_ = alpha;  // unclamped here; the draw saturates it as the device would
    // Diffuse carries the alpha and emissive the tint; setAlpha() and setColor() rely on this
    // split.
    material_.ambient = {1, 1, 1, 1};
    material_.diffuse = {1, 1, 1, alpha};
    material_.specular = {0, 0, 0, 0};
    material_.emissive = {1, 1, 1, 1};
    material_.power = 1.0f;

    destBlend_ = additive ? plat::BlendOne : plat::BlendInvSrcAlpha;
}

// id_ and baseList_ keep their values because kill() reads them afterwards. The texture pointer is
// dropped, not deleted.
void tarnsprite::release() {
    angle_ = x_ = y_ = 0;
    width_ = height_ = 0;
    velX_ = velY_ = 0;
    friction_ = 0;
    texture_ = nullptr;
}

void tarnsprite::setTexture(int slot) {
    textureSlot_ = slot;
    tarngame* game = getGame();
    texture_ = game ? game->getTexture(slot) : nullptr;
}

void tarnsprite::setTextureHandle(plat::Texture* texture) { texture_ = texture; }

void tarnsprite::setPosition(float x, float y) {
    x_ = x;
    y_ = y;
}

void tarnsprite::setAngle(float angle) {
    angle_ = angle;
    rotation_ = matrixRotationZ(angle);
}

void tarnsprite::moveX(float dx) { x_ += dx; }
void tarnsprite::moveY(float dy) { y_ += dy; }

// Heading 0 points to +y and a quarter turn to -x, so moveAlong(10, 0) adds 10 to y. The steps go
// through the virtual moveX() and moveY(), so overrides see them.
void tarnsprite::moveAlong(float distance, float heading) {
    moveX(-std::sin(heading) * distance);
    moveY(std::cos(heading) * distance);
}

void tarnsprite::emptyHookA(int, int, int, int, int, int, int, int) {}

void tarnsprite::draw() {
    // Written as a negated test so that a NaN alpha is skipped too, along with 0.05 and below.
    if (!(alpha_ > kDrawAlpha)) return;
    tarngame* game = getGame();
    plat::Device* device = game ? game->getDevice() : nullptr;

    scale_ = matrixScaling(width_ * sizeFactor_, height_ * sizeFactor_, 1.0f);
    rotation_ = matrixRotationZ(angle_);
    translation_ = matrixTranslation(x_, y_, 0.0f);
    // Scale, then turn, then move: the quad is centred on the origin, so this order turns it about
    // its own middle and stretches it along its own sides.
    world_ = matrixMultiply(matrixMultiply(scale_, rotation_), translation_);
    if (!device) return;

    // The lit colour saturates on the device; do the same for tints and alpha
    // outside [0, 1] (the material keeps what was set).
    plat::Material lit = material_;
    lit.diffuse.a = saturate(lit.diffuse.a);
    lit.emissive.r = saturate(lit.emissive.r);
    lit.emissive.g = saturate(lit.emissive.g);
    lit.emissive.b = saturate(lit.emissive.b);

    device->setTransform(plat::TransformKind::World, world_);
    device->setMaterial(lit);
    device->setTexture(0, texture_);
    device->setRenderState(plat::RenderState::DestBlend, static_cast<uint32_t>(destBlend_));
    device->drawTriangleStrip(0, 2);
}

void tarnsprite::update(double dt) { physics(dt); }

void tarnsprite::think() {}

void tarnsprite::physics(double dt) {
    // Position moves with the velocity from before friction. With velocity 100, friction 1 and dt
    // 0.01, x grows by 1 and the velocity then falls to 99.
    angle_ = static_cast<float>(angle_ + spin_ * dt);
    x_ = static_cast<float>(x_ + velX_ * dt);
    y_ = static_cast<float>(y_ + velY_ * dt);
    // One correction each way: a very fast spin may stay outside [0, 2 pi).
    if (angle_ > tarnmath::TWO_PI) angle_ -= tarnmath::TWO_PI;
    if (angle_ < 0.0f) angle_ += tarnmath::TWO_PI;
    velX_ = static_cast<float>(velX_ - friction_ * velX_ * dt);
    velY_ = static_cast<float>(velY_ - friction_ * velY_ * dt);
    spin_ = static_cast<float>(spin_ - friction_ * tarnmath::PI * spin_ * dt);
}

void tarnsprite::kill() {
    release();
    // An id of -1, the value before init(), stands for no entry in the game's lists.
    if (id_ == -1) return;
    tarngame* game = getGame();
    if (!game) return;
    // The game deletes this object: removal is the last thing done here.
    if (baseList_) game->removeBaseVisual(id_);
    else game->removeVisual(id_);
}

void tarnsprite::emptyHookB() {}

int tarnsprite::getShapeKind() { return 0; }

void tarnsprite::setSize(float width, float height) {
    width_ = width;
    height_ = height;
}

void tarnsprite::setFriction(float f) { friction_ = f; }
void tarnsprite::setSpin(float s) { spin_ = s; }
void tarnsprite::setVelocityX(float v) { velX_ = v; }
void tarnsprite::setVelocityY(float v) { velY_ = v; }

void tarnsprite::setAlpha(float a) {
    // alpha_ decides whether draw() goes ahead and diffuse.a is what the device gets, so both are
    // set together.
    alpha_ = saturate(a);
    material_.diffuse = {1, 1, 1, alpha_};
}

void tarnsprite::setColor(float r, float g, float b) { material_.emissive = {r, g, b, 1.0f}; }

void tarnsprite::setAdditive(bool additive) { destBlend_ = additive ? plat::BlendOne : plat::BlendInvSrcAlpha; }

void tarnsprite::markBaseList() { baseList_ = true; }

void tarnsprite::push(float force, float heading) {
    if (heading > tarnmath::TWO_PI) heading -= tarnmath::TWO_PI;
    if (heading < 0.0f) heading += tarnmath::TWO_PI;
    // Adds to the present velocity along the same axes as moveAlong(). From a velY_ of 4950,
    // push(100, 0) gives 5050, which the limit below turns into 100.
    velX_ += -std::sin(heading) * force;
    velY_ += std::cos(heading) * force;
    // A runaway value is cut back hard, not to the limit.
    if (velX_ > kRunawayVelocity) velX_ = kRunawayReplacement;
    if (velX_ < -kRunawayVelocity) velX_ = -kRunawayReplacement;
    if (velY_ > kRunawayVelocity) velY_ = kRunawayReplacement;
    if (velY_ < -kRunawayVelocity) velY_ = -kRunawayReplacement;
}

void tarnsprite::pushRelative(float force, float turn) { push(force, angle_ + turn); }

const char* translate(const char* key) {
    tarngame* game = getGame();
    return game ? game->getStringTable().getString(key) : "*";
}

void setTranslation(const char* key, const char* text) {
    if (tarngame* game = getGame()) game->getStringTable().putString(key, text);
}
