/*
 * Keeps the camera's centre, height and extents in step with the view and projection matrices it
 * hands to the device. init sets a start state with very wide extents; later moves go through
 * setPosition, which clamps and rebuilds the matrices, while setHeight also refreshes the view
 * size and the extents that depend on it. update follows the target first, then compares with the
 * values of its previous call to raise the moved and zoomed flags.
 */
#include "engine/camera.h"

#include <cmath>

#include "engine/game.h"
#include "platform/gfx/device.h"

namespace {

// Measured against the previous update, not summed: a camera creeping 0.05 a call never counts as
// moved.
constexpr float kMoveThreshold = 0.1f;

// NaN fails both range comparisons and would slip through as a height, so it is caught first and
// the current height kept.
float clampHeight(float h, float current) {
    if (std::isnan(h)) return current;
    if (h < tarncamera::kMinHeight) return tarncamera::kMinHeight;
    if (h > tarncamera::kMaxHeight) return tarncamera::kMaxHeight;
    return h;
}

} // namespace

void tarncamera::init(int screenWidth, int screenHeight) {
    height_ = kDefaultHeight;
    x_ = y_ = 0;
    // Heights are at least 1.5, so a previous height of zero makes the first update report moved
    // and zoomed.
    prevX_ = prevY_ = prevHeight_ = 0;
    moved_ = zoomed_ = false;
    followMode_ = 0;
    followMob_ = -1;
    followUniqueId_ = 0;
    maxX_ = maxY_ = 1000000.0f;
    minX_ = minY_ = -1000000.0f;
    tarngame* game = getGame();
    device_ = game ? game->getDevice() : nullptr;
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    fov_ = kFieldOfView;
    computeViewSize();
    rebuildMatrices();
}

void tarncamera::computeViewSize() {
    // Height 100 at pi / 4 sees 2 * 100 * tan(0.3927), about 82.8 units high; at 4:3 that is about
    // 110.5 wide.
    viewHeight_ = 2.0f * height_ * std::tan(fov_ / 2.0f);
    // In floating point: 1024 / 768 in integers would be 1.
    const float aspect = screenHeight_ != 0 ? float(screenWidth_) / float(screenHeight_) : 1.0f;
    viewWidth_ = aspect * viewHeight_;
}

void tarncamera::rebuildMatrices() {
    eye_ = {x_, y_, -height_};
    at_ = {x_, y_, 0.0f};
    up_ = {0.0f, 1.0f, 0.0f};
    view_ = matrixLookAtLH(eye_, at_, up_);
    const float aspect = screenHeight_ != 0 ? float(screenWidth_) / float(screenHeight_) : 1.0f;
    projection_ = matrixPerspectiveFovLH(fov_, aspect, kNearPlane, kFarPlane);
    applyTransforms();
}

void tarncamera::applyTransforms() const {
    if (!device_) return;
    device_->setTransform(plat::TransformKind::View, view_);
    device_->setTransform(plat::TransformKind::Projection, projection_);
}

void tarncamera::setPosition(float x, float y) {
    if (x > maxX_) x = maxX_;
    if (x < minX_) x = minX_;
    if (y > maxY_) y = maxY_;
    if (y < minY_) y = minY_;
    x_ = x;
    y_ = y;
    rebuildMatrices();
}

void tarncamera::setHeight(float height) {
    height_ = clampHeight(height, height_);
    // The view size comes first because computeExtents reads it. setPosition rebuilds the matrices
    // but still clamps to the old extents, so the centre may lie outside the new ones until the
    // next setPosition.
    computeViewSize();
    setPosition(x_, y_);
    computeExtents();
}

void tarncamera::setExtents(float maxX, float minX, float maxY, float minY) {
    maxX_ = maxX;
    minX_ = minX;
    maxY_ = maxY;
    minY_ = minY;
}

void tarncamera::computeExtents() {
    tarngame* game = getGame();
    const float w = game ? game->getBackground().getWidth() : 0.0f;
    const float h = game ? game->getBackground().getHeight() : 0.0f;
    const float vw = viewWidth_, vh = viewHeight_;
    switch (extentMode_) {
    case 0:  // the whole background, centred on the origin
        // With a background 400 wide and a view 100 wide the centre may range from -150 to 150;
        // modes 1 and 2 give -150 to -50, which keeps the view left of x = 0.
        maxX_ = (w - vw) / 2.0f;
        minX_ = -maxX_;
        maxY_ = (h - vh) / 2.0f;
        minY_ = -maxY_;
        break;
    case 1:  // its upper-left quarter
        maxX_ = -vw / 2.0f;
        minX_ = -(w - vw) / 2.0f;
        maxY_ = (h - vh) / 2.0f;
        minY_ = vh / 2.0f;
        break;
    case 2:  // its left half
        maxX_ = -vw / 2.0f;
        minX_ = -(w - vw) / 2.0f;
        maxY_ = (h - vh) / 2.0f;
        minY_ = -maxY_;
        break;
    default:
        break;
    }
}

void tarncamera::follow(int mob) {
    tarngame* game = getGame();
    if (!game || !game->isMobInUse(mob)) {
        stopFollowing();
        return;
    }
    tarnmob* target = game->getMob(mob);
    followMode_ = 2;
    followMob_ = mob;
    followUniqueId_ = target->getUniqueId();
    setPosition(target->getX(), target->getY());
}

void tarncamera::update() {
    tarngame* game = getGame();
    if (isFollowing() && game && !game->isPaused()) {
        // The slot may have been freed or handed to another mob since.
        if (game->isMobInUse(followMob_) && game->getMob(followMob_)->getUniqueId() == followUniqueId_) {
            tarnmob* target = game->getMob(followMob_);
            setPosition(target->getX(), target->getY());
        } else {
            stopFollowing();
        }
    }
    moved_ = zoomed_ = false;
    if (std::fabs(prevX_ - x_) > kMoveThreshold || std::fabs(prevY_ - y_) > kMoveThreshold) moved_ = true;
    if (std::fabs(prevHeight_ - height_) > kMoveThreshold) moved_ = zoomed_ = true;
    prevX_ = x_;
    prevY_ = y_;
    prevHeight_ = height_;
}

// setPosition stores an extent itself when it clamps, so "held" is an exact
// comparison: a camera that could still move that way is not held, and one
// outside freshly shrunk extents (after a zoom) is. With min above max (a
// world smaller than the view) both edges hold.
bool tarncamera::isHeldAtXEdge() const { return x_ >= maxX_ || x_ <= minX_; }

bool tarncamera::isHeldAtYEdge() const { return y_ >= maxY_ || y_ <= minY_; }
