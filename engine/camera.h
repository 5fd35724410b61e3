#pragma once
#include "engine/matrix.h"

namespace plat { class Device; }

// The perspective camera hanging above the world and looking straight down +z
// (left-handed, y up). Its height is the zoom; the view is the rectangle it
// sees at z = 0. It may follow a mob and keeps its centre inside the extents.
class tarncamera {
public:
    static constexpr float kDefaultHeight = 100.0f;
    static constexpr float kFieldOfView = 0.7853982f;  // pi / 4
    static constexpr float kNearPlane = 1.0f;
    static constexpr float kFarPlane = 1000.0f;
    // The ground must lie between the near and far planes to be drawn (and a
    // zero height would make the view, and the UI scale, zero).
    static constexpr float kMinHeight = 1.5f;
    static constexpr float kMaxHeight = 999.0f;

    tarncamera() = default;
    virtual ~tarncamera() = default;

    // Takes the game's device (none without a game) and the screen size.
    void init(int screenWidth, int screenHeight);
    // Clamps to the extents (max first, then min, so min wins) and rebuilds
    // and sets both matrices.
    void setPosition(float x, float y);
    void setHeight(float height);
    void setExtents(float maxX, float minX, float maxY, float minY);
    void setExtentMode(int mode) { extentMode_ = mode; }
    // Extents from the background's size and the view size, by extent mode.
    void computeExtents();
    // Follows the mob in that slot (moving to it at once). The slot's unique id
    // is kept: when the slot is freed or taken by another mob, following stops.
    void follow(int mob);
    void stopFollowing() { followMode_ = 0; }
    bool isFollowing() const { return followMode_ != 0; }
    int getFollowedMob() const { return isFollowing() ? followMob_ : -1; }
    // Once per rendered frame: follow the target (not while paused), then the
    // moved and zoomed flags.
    void update();
    // Sets the view and projection transforms on the device again.
    void applyTransforms() const;

    float getX() const { return x_; }
    float getY() const { return y_; }
    float getHeight() const { return height_; }
    float getViewWidth() const { return viewWidth_; }
    float getViewHeight() const { return viewHeight_; }
    float getMaxX() const { return maxX_; }
    float getMinX() const { return minX_; }
    float getMaxY() const { return maxY_; }
    float getMinY() const { return minY_; }
    int getExtentMode() const { return extentMode_; }
    bool isMoved() const { return moved_; }
    bool isZoomed() const { return zoomed_; }
    // True when the centre sits at (or beyond) an extent in that axis, so
    // whatever scrolls the view stops dragging the mouse along.
    bool isHeldAtXEdge() const;
    bool isHeldAtYEdge() const;
    const tarnmatrix& getViewMatrix() const { return view_; }
    const tarnmatrix& getProjectionMatrix() const { return projection_; }
    int getScreenWidth() const { return screenWidth_; }
    int getScreenHeight() const { return screenHeight_; }

private:
    void computeViewSize();
    void rebuildMatrices();

    plat::Device* device_ = nullptr;
    tarnvector3 eye_{0, 0, -kDefaultHeight}, at_{0, 0, 0}, up_{0, 1, 0};
    tarnmatrix view_{}, projection_{};
    float maxX_ = 1000000.0f, maxY_ = 1000000.0f, minX_ = -1000000.0f, minY_ = -1000000.0f;
    float x_ = 0, y_ = 0;
    float prevX_ = 0, prevY_ = 0, prevHeight_ = 0;
    bool moved_ = false, zoomed_ = false;
    int screenHeight_ = 0, screenWidth_ = 0;
    float viewWidth_ = 0, viewHeight_ = 0;
    float height_ = kDefaultHeight;
    float fov_ = kFieldOfView;
    int followMode_ = 0;
    int followMob_ = -1;
    int followUniqueId_ = 0;
    int extentMode_ = 0;
};
