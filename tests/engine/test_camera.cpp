// The camera: view size, extents, matrices, the moved and zoomed flags,
// following a mob and the edge tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/camera.h"
#include "platform/gfx/headless_device.h"
#include "support/test_support.h"

namespace {

// The expected view at height 100 on the default 1024x768 screen. The width is the height times
// the aspect ratio: 82.842712 * 1024 / 768 = 110.45695.
constexpr float kViewHeight100 = 82.842712f;
constexpr float kViewWidth100 = 110.456950f;

TEST(Camera, ViewSizeAtHeight100On1024x768) {
    HeadlessGame game;
    tarncamera& cam = game->getCamera();
    EXPECT_FLOAT_EQ(cam.getHeight(), 100.0f);
    EXPECT_NEAR(cam.getViewHeight(), kViewHeight100, 1e-4);
    EXPECT_NEAR(cam.getViewWidth(), kViewWidth100, 1e-4);
    // The interface scale follows the view height, with 75 units counting as scale 1: 82.842712 /
    // 75 is about 1.1046 here.
    EXPECT_NEAR(game->getUiScale(), kViewHeight100 / 75.0f, 1e-5);
    // Extents are wide open after init.
    EXPECT_EQ(cam.getMaxX(), 1000000.0f);
    EXPECT_EQ(cam.getMinY(), -1000000.0f);
}

struct ExtentCase {
    const char* name;
    // Mode 0 fits the view to the whole background, 1 to its upper-left quarter and 2 to its left
    // half.
    int mode;
    float w, h;
    // Limits for the centre of the view, not for its edges, in the order setCameraExtents takes
    // them: maximum before minimum, x before y.
    float maxX, minX, maxY, minY;
};

// In a background centred on the origin, the centre must stay half a view away from the border.
// For mode 0 at width 400 that gives (400 - 110.45695) / 2 = 144.77153 on either side. A quarter
// or half that ends at x = 0 has its maximum at -vw / 2 instead, so the view's right edge stops at
// the origin. When the background is narrower than the view the same formula turns over: (100 -
// 110.45695) / 2 = -5.228475 becomes the maximum and +5.228475 the minimum.
TEST(Camera, ExtentsFromTheBackground) {
    HeadlessGame game;
    const float vw = kViewWidth100, vh = kViewHeight100;
    const ExtentCase cases[] = {
        {"whole world", 0, 400, 200, 144.77153f, -144.77153f, 58.578644f, -58.578644f},
        {"upper-left quarter", 1, 400, 200, -vw / 2, -(400 - vw) / 2, (200 - vh) / 2, vh / 2},
        {"left half", 2, 400, 200, -vw / 2, -(400 - vw) / 2, (200 - vh) / 2, -(200 - vh) / 2},
        {"smaller than the view", 0, 100, 50, -5.228475f, 5.228475f, -16.421356f, 16.421356f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // autoCameraExtents works from the background size and the mode, so both are set before it
        // is called.
        game->setBackGround("field.dds", c.w, c.h, 0, 0);
        game->setCameraExtentMode(c.mode);
        game->autoCameraExtents();
        tarncamera& cam = game->getCamera();
        EXPECT_NEAR(cam.getMaxX(), c.maxX, 1e-3);
        EXPECT_NEAR(cam.getMinX(), c.minX, 1e-3);
        EXPECT_NEAR(cam.getMaxY(), c.maxY, 1e-3);
        EXPECT_NEAR(cam.getMinY(), c.minY, 1e-3);
    }
    // Any other mode leaves the extents alone.
    game->setCameraExtents(1, 2, 3, 4);
    // The four values set above are distinct, so a recalculation or a swapped argument would show
    // in the checks below.
    game->setCameraExtentMode(7);
    game->autoCameraExtents();
    EXPECT_EQ(game->getCamera().getMaxX(), 1.0f);
    EXPECT_EQ(game->getCamera().getMinY(), 4.0f);
}

// The order of the two clamps matters once the extents are inverted. With maximum -5 and minimum
// 5, x = 100 is first cut to -5 and then raised to 5, while x = -100 passes the first clamp and is
// raised to 5 as well. Clamping the other way round would end at -5.
TEST(Camera, PositionClampsMaxFirstThenMin) {
    HeadlessGame game;
    game->setBackGround("field.dds", 400, 200, 0, 0);
    game->setCameraExtentMode(0);
    game->autoCameraExtents();
    game->setCameraPos(1000, 1000);
    EXPECT_NEAR(game->getViewX(), 144.77153f, 1e-3);
    EXPECT_NEAR(game->getViewY(), 58.578644f, 1e-3);
    game->setCameraPos(-1000, -1000);
    EXPECT_NEAR(game->getViewX(), -144.77153f, 1e-3);
    // With the minimum above the maximum the minimum wins.
    game->setCameraExtents(-5, 5, -16, 16);
    for (float x : {-100.0f, 0.0f, 100.0f}) {
        game->setCameraPos(x, x);
        EXPECT_EQ(game->getViewX(), 5.0f);
        EXPECT_EQ(game->getViewY(), 16.0f);
    }
}

// Row vector times the view and projection matrices, divided by w.
void project(const tarncamera& cam, float x, float y, float& ndcX, float& ndcY, float& ndcZ) {
    // View comes before projection because the vectors are rows: a point is multiplied from the
    // left, and the translation sits in row 3 of the matrix.
    const tarnmatrix vp = matrixMultiply(cam.getViewMatrix(), cam.getProjectionMatrix());
    float out[4];
    // The point lies on the ground plane, z = 0, so row 2 contributes nothing and is left out; row
    // 3 is added whole because the point's w is 1.
    for (int c = 0; c < 4; ++c) out[c] = x * vp.m[0][c] + y * vp.m[1][c] + vp.m[3][c];
    ndcX = out[0] / out[3];
    ndcY = out[1] / out[3];
    ndcZ = out[2] / out[3];
}

// A ground point half a view width to the right of the camera must land on x = 1 of the screen,
// and one half a view up and to the left on (-1, 1). That ties getViewWidth and getViewHeight to
// the matrices: if one changes without the other, the corners miss.
TEST(Camera, MatricesMapTheViewOntoTheScreen) {
    HeadlessGame game;
    tarncamera& cam = game->getCamera();
    for (float height : {100.0f, 40.0f, 600.0f}) {
        SCOPED_TRACE(height);
        game->setCameraHeight(height);
        // Opened wide so that the clamp in setCameraPos cannot shift the camera away from (12,
        // -7), which the projected points assume.
        game->setCameraExtents(1e6f, -1e6f, 1e6f, -1e6f);
        game->setCameraPos(12, -7);
        const float vw = cam.getViewWidth(), vh = cam.getViewHeight();
        float x, y, z;
        project(cam, 12 + vw / 2, -7, x, y, z);
        EXPECT_NEAR(x, 1.0f, 1e-4);
        EXPECT_NEAR(y, 0.0f, 1e-4);
        // Depth strictly between 0 and 1 means the ground falls between the near and far planes at
        // this height and is not clipped.
        EXPECT_GT(z, 0.0f);
        EXPECT_LT(z, 1.0f);
        project(cam, 12 - vw / 2, -7 + vh / 2, x, y, z);
        EXPECT_NEAR(x, -1.0f, 1e-4);
        EXPECT_NEAR(y, 1.0f, 1e-4);
    }
    // Both matrices were handed to the device.
    const auto& d = *game.device;
    const auto& view = d.transforms[int(plat::TransformKind::View)];
    const auto& proj = d.transforms[int(plat::TransformKind::Projection)];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Compared exactly, since the device should hold the same numbers the camera reports
            // after the last height and position of the loop, not a recalculated pair.
            EXPECT_EQ(view.m[r][c], cam.getViewMatrix().m[r][c]);
            EXPECT_EQ(proj.m[r][c], cam.getProjectionMatrix().m[r][c]);
        }
}

// Heights are held between 1.5 and 999, infinities included, which keeps the view size positive
// and finite. The cases share one camera and their order counts: the first sets 50, and that is
// the value the not-a-number case must find unchanged.
TEST(Camera, HeightStaysWhereTheGroundIsDrawn) {
    HeadlessGame game;
    tarncamera& cam = game->getCamera();
    struct Case {
        float in, out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Not a number keeps the height it had.
    for (const Case c : {Case{50, 50}, Case{nan, 50}, Case{0, 1.5f}, Case{-20, 1.5f}, Case{1, 1.5f}, Case{1000, 999},
                         Case{5000, 999}, Case{inf, 999}, Case{-inf, 1.5f}}) {
        SCOPED_TRACE(c.in);
        cam.setHeight(c.in);
        EXPECT_EQ(cam.getHeight(), c.out);
        EXPECT_GT(cam.getViewHeight(), 0.0f);
        EXPECT_TRUE(std::isfinite(cam.getViewWidth()));
    }
}

// The setters leave both flags as they were; update compares the camera with its earlier state and
// sets them for one update. A reader that runs before update therefore sees the change one step
// late. A height change counts as moved and as zoomed.
TEST(Camera, MovedAndZoomedShowAtTheNextUpdate) {
    HeadlessGame game;
    tarncamera& cam = game->getCamera();
    cam.update();
    // The second update has nothing new to find, so the flags start out clear whatever the first
    // one made of the initial setup.
    cam.update();
    EXPECT_FALSE(cam.isMoved());
    game->setCameraHeight(115);
    EXPECT_FALSE(cam.isMoved());
    EXPECT_FALSE(cam.isZoomed());
    cam.update();
    EXPECT_TRUE(cam.isMoved());
    EXPECT_TRUE(cam.isZoomed());
    EXPECT_TRUE(game->hasCameraMoved());
    cam.update();
    EXPECT_FALSE(cam.isMoved());
    EXPECT_FALSE(cam.isZoomed());

    // Moves of 0.1 or less do not count; more does, without zooming.
    game->setCameraExtents(1e6f, -1e6f, 1e6f, -1e6f);
    game->setCameraPos(0, 0);
    // Takes in the jump to the origin, so that the small move below is measured from (0, 0).
    cam.update();
    game->setCameraPos(0.09f, -0.09f);
    cam.update();
    EXPECT_FALSE(cam.isMoved());
    // Whether measured from the last position, -0.09, or from the origin, y has now changed by
    // more than 0.1.
    game->setCameraPos(0.09f, 0.25f);
    cam.update();
    EXPECT_TRUE(cam.isMoved());
    EXPECT_FALSE(cam.isZoomed());
}

TEST(CameraFollow, FollowsAtOnceAndEveryUpdateButNotWhilePaused) {
    HeadlessGame game;
    auto* mob = new tarnmob;
    mob->setPosition(10, 20);
    const int slot = game->putMob(mob);
    ASSERT_GE(slot, 0);
    game->setCameraTrackMob(slot);
    tarncamera& cam = game->getCamera();
    EXPECT_TRUE(cam.isFollowing());
    EXPECT_EQ(cam.getFollowedMob(), slot);
    // The camera is on the mob already, without an update in between.
    EXPECT_EQ(game->getViewX(), 10.0f);
    EXPECT_EQ(game->getViewY(), 20.0f);

    mob->setPosition(30, 40);
    cam.update();
    EXPECT_EQ(game->getViewX(), 30.0f);

    game->pause(true);
    mob->setPosition(50, 60);
    cam.update();
    EXPECT_EQ(game->getViewX(), 30.0f);
    game->pause(false);
    cam.update();
    EXPECT_EQ(game->getViewX(), 50.0f);
    EXPECT_EQ(game->getViewY(), 60.0f);

    // A free slot stops following; so does clearing the level.
    game->setCameraTrackMob(slot + 1);
    EXPECT_FALSE(cam.isFollowing());
    game->setCameraTrackMob(slot);
    game->clear();
    EXPECT_FALSE(cam.isFollowing());
}

// A slot number alone does not identify a mob, because a freed slot is handed out again. The
// camera also has to notice a different unique id in the slot, and then it stops where it last
// was.
TEST(CameraFollow, StopsWhenTheSlotDiesOrIsReused) {
    HeadlessGame game;
    tarncamera& cam = game->getCamera();

    auto* first = new tarnmob;
    first->setPosition(10, 20);
    const int slot = game->putMob(first);
    game->setCameraTrackMob(slot);
    game->removeMob(slot);
    cam.update();
    EXPECT_FALSE(cam.isFollowing());
    EXPECT_EQ(game->getViewX(), 10.0f);  // not the null mob's place
    EXPECT_EQ(game->getViewY(), 20.0f);

    auto* again = new tarnmob;
    again->setPosition(-5, -5);
    // Asserted because the rest of the test depends on the freed slot being given out again.
    ASSERT_EQ(game->putMob(again), slot);
    game->setCameraTrackMob(slot);
    game->removeMob(slot);
    auto* stranger = new tarnmob;
    // Far from the first mob, so that following the wrong one would show in the view position.
    stranger->setPosition(99, 99);
    ASSERT_EQ(game->putMob(stranger), slot);  // same slot, another unique id
    cam.update();
    EXPECT_FALSE(cam.isFollowing());
    EXPECT_EQ(game->getViewX(), -5.0f);
}

struct EdgeCase {
    const char* name;
    float maxV, minV, at;
    bool held;
};

// A camera counts as held when it is at or beyond an extent. Extents on one side of zero and a
// maximum of exactly 0 are included because a test that relied on the sign of the extent or the
// position would fail there.
TEST(CameraEdges, HeldAtEitherExtentWhateverTheSign) {
    HeadlessGame game;
    tarncamera& cam = game->getCamera();
    const EdgeCase cases[] = {
        {"positive extents, at max", 100, 20, 100, true},
        {"positive extents, inside", 100, 20, 60, false},
        {"positive extents, at min", 100, 20, 20, true},
        {"negative extents, at max", -10, -50, -10, true},
        {"negative extents, inside", -10, -50, -30, false},
        {"negative extents, at min", -10, -50, -50, true},
        {"mixed, at max", 50, -50, 50, true},
        {"mixed, at the origin", 50, -50, 0, false},
        {"mixed, at min", 50, -50, -50, true},
        {"zero max, at it", 0, -50, 0, true},
        {"just inside max", 100, -100, 99.99f, false},
        {"just inside min", 100, -100, -99.99f, false},
        {"world smaller than the view", -5, 5, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cam.setExtents(c.maxV, c.minV, c.maxV, c.minV);
        // Set after the extents because setPosition clamps against them. In the last case the
        // requested 0 becomes 5, which is beyond the maximum of -5, and so held.
        cam.setPosition(c.at, c.at);
        EXPECT_EQ(cam.isHeldAtXEdge(), c.held);
        EXPECT_EQ(cam.isHeldAtYEdge(), c.held);
    }
    // Extents that shrink under a camera (a zoom) leave it beyond them: held.
    cam.setExtents(1e6f, -1e6f, 1e6f, -1e6f);
    cam.setPosition(50, 50);
    // Setting extents does not move the camera: it stays at 50, now past the maximum of 10, until
    // a position is set again.
    cam.setExtents(10, -10, 10, -10);
    EXPECT_TRUE(cam.isHeldAtXEdge());
    EXPECT_TRUE(cam.isHeldAtYEdge());
    // The axes are independent.
    cam.setExtents(100, -100, 100, -100);
    cam.setPosition(100, 0);
    EXPECT_TRUE(cam.isHeldAtXEdge());
    EXPECT_FALSE(cam.isHeldAtYEdge());
}

} // namespace
