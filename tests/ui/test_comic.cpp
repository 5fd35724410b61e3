// Comic cut-scenes: the timeline of fades, pages and camera keys, the reveal
// and slide rectangles, skipping, the pause, device loss, bad pages, and the
// script functions through real Lua.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/input.h"
#include "platform/gfx/gl_device.h"
#include "platform/window/sdl_window.h"
#include "support/gl_game.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Plays comics on a headless game and checks their state, rectangles, vertices and recorded draws
// after a known number of updates. A comic is built by adding pages and camera keys, then started;
// while it plays it holds one pause and refuses further keys, and stopping it clears the pages and
// releases the pause. Pages alternate between two quads, the new one drawn over the old. Most
// timings rest on each change of phase taking one update of its own. Later fixtures run the same
// calls from Lua, with the game's own page files, and on a real OpenGL device read back pixel by
// pixel.
constexpr double kStep = 0.25;  // exact in binary: the phase ends fall on whole updates

// All twelve tint values are 1, so a page shows its image unchanged unless a test sets other
// tints. A long image name is cut to fit and still terminated.
tarncomicpage makePage(const char* image, float hold, float transition, int kind, bool reverse = false) {
    tarncomicpage p{};
    std::snprintf(p.image, sizeof(p.image), "%s", image);
    p.hold = hold;
    p.transition = transition;
    p.kind = kind;
    for (int i = 0; i < 4; ++i) p.colourIn[i] = p.colourShown[i] = p.colourOut[i] = 1.0f;
    p.reverse = reverse;
    return p;
}

// gtest makes a new fixture object for each test, so each starts with a fresh game and an idle
// comic.
class Comic : public ::testing::Test {
protected:
    tarngame& game() { return *headless; }
    tarncomic& comic() { return headless->getComic(); }
    // Steps the comic alone, not the whole game, so a test controls exactly how much time the
    // timeline sees.
    void updates(int n) {
        for (int i = 0; i < n; ++i) comic().update(kStep);
    }
    // Looks for an exact match in the last few console lines only, so an older copy of the same
    // message is less likely to satisfy the check.
    bool consoleHas(const std::string& line, int lines = 6) {
        for (const std::string& l : headless.consoleTail(lines))
            if (l == line) return true;
        return false;
    }
    // Gives the vertices as the last draw left them, or null when the quad has no buffer; callers
    // check for null before reading.
    const tarnvertex* vertices(int quad) {
        plat::VertexBuffer* b = comic().getQuadBuffer(quad);
        return b ? static_cast<const tarnvertex*>(b->lock()) : nullptr;
    }
    HeadlessGame headless;
};

TEST_F(Comic, IdleAfterSetup) {
    EXPECT_FALSE(comic().isActive());
    EXPECT_FALSE(comic().isPlaying());
    EXPECT_FALSE(comic().coversScreen());
    EXPECT_EQ(game().getPauseDepth(), 0);
    EXPECT_FALSE(game().isPaused());
    // Setup itself writes this line, though no comic has run; the longer tail of 40 reaches back
    // past what the console received afterwards.
    EXPECT_TRUE(consoleHas("ComicPauseEnded", 40));
    EXPECT_FLOAT_EQ(comic().getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(comic().getCamZoom(), 1.0f);
    auto* backdrop = dynamic_cast<plat::HeadlessTexture*>(comic().getTextureHandle());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->source, "textures/color_white.dds");
    for (int q = 0; q < 2; ++q) {
        auto* t = dynamic_cast<plat::HeadlessTexture*>(comic().getQuadTexture(q));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->source, "comic/comic_blank.dds");
        // The blank pages are the comic's own textures, unlike the shared default texture that
        // stands in for a page that fails to load.
        EXPECT_TRUE(comic().ownsQuadTexture(q));
    }
    // The new page (B while idle) starts as a zero-width strip at the right edge.
    EXPECT_FLOAT_EQ(comic().getQuadRect(1).x0, 1.0f);
    EXPECT_FLOAT_EQ(comic().getQuadRect(0).x0, 0.0f);
    // Drawing while idle touches nothing.
    headless.device->clearLog();
    comic().draw();
    EXPECT_TRUE(headless.device->log.empty());
}

// Follows one whole comic from start to stop. With 0.25 s steps the fades take 6 updates plus 1
// for the change, and each page takes 8 for the hold, 4 for the reveal and 1 for the change.
TEST_F(Comic, TwoPagesWithFadeFollowTheTimeline) {
    ASSERT_EQ(comic().addComicKey(makePage("one.dds", 2, 1, 1)), 0);
    ASSERT_EQ(comic().addComicKey(makePage("two.dds", 2, 1, 1)), 1);
    comic().startComic(0.2f, 0.3f, 0.4f, true, false);
    EXPECT_TRUE(comic().isActive());
    EXPECT_FALSE(comic().coversScreen());
    EXPECT_EQ(game().getPauseDepth(), 1);
    EXPECT_TRUE(game().isPaused());
    EXPECT_TRUE(consoleHas("ComicPauseCalled"));

    // Fade in: alpha = timer / 1.5 up to 1.5 s; the update after it ends the fade.
    for (int i = 1; i <= 6; ++i) {
        comic().update(kStep);
        // The first update gives 0.25 / 1.5, the sixth gives 1. Even at full alpha the comic does
        // not count as covering the screen until the fade has been ended.
        EXPECT_FLOAT_EQ(comic().getAlpha(), float(i * kStep / 1.5)) << i;
        EXPECT_FALSE(comic().coversScreen());
    }
    comic().update(kStep);
    EXPECT_TRUE(comic().isFadeInDone());
    EXPECT_TRUE(comic().coversScreen());
    // The update that ends the fade adds no time to the hold, so the first page still gets its
    // full 2 s.
    EXPECT_FLOAT_EQ(comic().getTimer(), 0.0f);

    // Each page: 2 s hold, 1 s reveal from the right; the change to the next
    // phase takes one update of its own.
    struct Phase {
        int updates;
        int page;
        float progress;
        bool fadingOut;
    } phases[] = {
        {8, 0, 0.0f, false},  {2, 0, 0.5f, false}, {2, 0, 1.0f, false},
        {1, 1, 0.0f, false},  {8, 1, 0.0f, false}, {2, 1, 0.5f, false},
        {2, 1, 1.0f, false},  {1, 1, 0.0f, true},
    };
    for (const Phase& p : phases) {
        updates(p.updates);
        EXPECT_EQ(comic().getCurrentPage(), p.page);
        EXPECT_FLOAT_EQ(comic().getProgress(), p.progress) << "page " << p.page;
        EXPECT_EQ(comic().isFadingOut(), p.fadingOut);
        // Covering ends with the first moment of the fade out, because the world has to be visible
        // behind the fading comic.
        EXPECT_EQ(comic().coversScreen(), !p.fadingOut);
        EXPECT_TRUE(comic().isActive());
        comic().draw();
        if (!p.fadingOut) {
            // Page 0 lives in quad A, page 1 in quad B.
            EXPECT_EQ(comic().isNewInA(), p.page == 0);
            const int quad = p.page == 0 ? 0 : 1;
            // The left edge moves from 1 to 0 as progress grows while the right edge stays at 1.
            // The other quad holds the old page at full size underneath.
            EXPECT_FLOAT_EQ(comic().getQuadRect(quad).x0, 1.0f - p.progress);
            EXPECT_FLOAT_EQ(comic().getQuadRect(quad).x1, 1.0f);
            EXPECT_FLOAT_EQ(comic().getQuadRect(1 - quad).x0, 0.0f);
        }
    }

    // Fade out over 1.5 s, then the comic stops and the pause is popped.
    for (int i = 1; i <= 6; ++i) {
        comic().update(kStep);
        // The sixth update brings alpha to 0 with the comic still active and its pause still held;
        // the seventh stops it.
        EXPECT_FLOAT_EQ(comic().getAlpha(), float(1.0 - i * kStep / 1.5)) << i;
        EXPECT_TRUE(comic().isActive());
    }
    EXPECT_EQ(game().getPauseDepth(), 1);
    comic().update(kStep);
    EXPECT_FALSE(comic().isActive());
    EXPECT_FALSE(comic().coversScreen());
    EXPECT_EQ(game().getPauseDepth(), 0);
    EXPECT_FALSE(game().isPaused());
    EXPECT_TRUE(consoleHas("ComicPauseEnded"));
    // Stopping empties the page table, so a later comic starts again at index 0 and index 0 reads
    // as an empty page until then.
    EXPECT_EQ(comic().getPageCount(), 0);
    EXPECT_STREQ(comic().getPage(0).image, "");
}

TEST_F(Comic, WithoutFadeTheBackdropIsOpaqueAndTheHoldStartsAtOnce) {
    comic().addComicKey(makePage("one.dds", 2, 1, 1));
    comic().startComic(1, 1, 1, false, false);
    EXPECT_FLOAT_EQ(comic().getAlpha(), 1.0f);
    EXPECT_TRUE(comic().coversScreen());
    // 2 s of hold and 0.5 s of the 1 s transition give progress 0.5, with no update spent on a
    // fade.
    updates(10);  // 2.5 s
    EXPECT_FLOAT_EQ(comic().getProgress(), 0.5f);
}

TEST_F(Comic, TransitionKindsSetTheNewPageRectangle) {
    // Rectangles at progress 0.25, as fractions of the page with y growing downwards. Kinds 1 to 4
    // uncover the page from the right, left, top and bottom; 5 to 8 slide it in from the same
    // sides. Other values show the whole page at once. Reverse uses 1 - progress: kind 1 then
    // starts at 1 - 0.75 = 0.25.
    struct Case {
        int kind;
        bool reverse;
        float x0, x1, y0, y1;
        bool slide;
    } cases[] = {
        {1, false, 0.75f, 1, 0, 1, false},     {2, false, 0, 0.25f, 0, 1, false},
        {3, false, 0, 1, 0, 0.25f, false},     {4, false, 0, 1, 0.75f, 1, false},
        {5, false, 0.75f, 1.75f, 0, 1, true},  {6, false, -0.75f, 0.25f, 0, 1, true},
        {7, false, 0, 1, -0.75f, 0.25f, true}, {8, false, 0, 1, 0.75f, 1.75f, true},
        {0, false, 0, 1, 0, 1, false},         {9, false, 0, 1, 0, 1, false},
        {-3, false, 0, 1, 0, 1, false},        {1, true, 0.25f, 1, 0, 1, false},
        {6, true, -0.25f, 0.75f, 0, 1, true},  {9, true, 0, 1, 0, 1, false},
    };
    for (const Case& c : cases) {
        comic().addComicKey(makePage("p.dds", 0, 1, c.kind, c.reverse));
        comic().startComic(1, 1, 1, false, false);
        comic().update(kStep);  // a quarter into the transition
        comic().draw();
        const tarncomic::Rect& r = comic().getQuadRect(0);
        const std::string what = "kind " + std::to_string(c.kind) + (c.reverse ? " reversed" : "");
        EXPECT_FLOAT_EQ(r.x0, c.x0) << what;
        EXPECT_FLOAT_EQ(r.x1, c.x1) << what;
        EXPECT_FLOAT_EQ(r.y0, c.y0) << what;
        EXPECT_FLOAT_EQ(r.y1, c.y1) << what;
        EXPECT_EQ(comic().isSlideMode(), c.slide) << what;
        const tarncomic::Rect& old = comic().getQuadRect(1);
        // Together these two checks pin the old page to the full square, from 0, 0 to 1, 1,
        // whatever the new page does.
        EXPECT_EQ(old.x0 + old.y0, 0.0f) << what;
        EXPECT_EQ(old.x1 * old.y1, 1.0f) << what;
        // Clears the page, so the next case is again page 0 and again in quad A, which is the quad
        // read above.
        comic().stopComic();
    }
}

TEST_F(Comic, QuadsRevealPartOfTheImageOrSlideAllOfIt) {
    // The page is a square with a side of 4/3 of the view height; rectangle fractions are
    // multiplied by it to get vertex positions.
    const float w = game().getViewHeight() * 1.3333f;
    // A reveal moves position and texture coordinate together, so the image stays in place: kind 1
    // starts at x = 0.75 w with u = 0.75. A slide moves the position but keeps the full 0 to 1
    // texture range. Vertex y points up, so a top edge at -0.75 (kind 7) lands at +0.75 w.
    struct Case {
        int kind;
        tarnvertex first, last;   // top-left and bottom-right corner of the new page
    } cases[] = {
        {1, tarnvertex(0.75f * w, 0, 0, 0.75f, 0), tarnvertex(w, -w, 0, 1, 1)},
        {4, tarnvertex(0, -0.75f * w, 0, 0, 0.75f), tarnvertex(w, -w, 0, 1, 1)},
        {5, tarnvertex(0.75f * w, 0, 0, 0, 0), tarnvertex(1.75f * w, -w, 0, 1, 1)},
        {7, tarnvertex(0, 0.75f * w, 0, 0, 0), tarnvertex(w, -0.25f * w, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        comic().addComicKey(makePage("p.dds", 0, 1, c.kind));
        comic().startComic(1, 1, 1, false, false);
        comic().update(kStep);
        comic().draw();
        const tarnvertex* v = vertices(0);
        ASSERT_NE(v, nullptr);
        for (const auto& [got, want] : {std::pair{v[0], c.first}, std::pair{v[3], c.last}}) {
            EXPECT_NEAR(got.x, want.x, 1e-3) << "kind " << c.kind;
            EXPECT_NEAR(got.y, want.y, 1e-3) << "kind " << c.kind;
            EXPECT_FLOAT_EQ(got.u, want.u) << "kind " << c.kind;
            EXPECT_FLOAT_EQ(got.v, want.v) << "kind " << c.kind;
        }
        comic().stopComic();
    }
}

// Distinct tints for both pages show which colours are blended: the old page goes from its shown
// to its out tint while the new one goes from its in to its shown tint, both by the new page's
// progress.
TEST_F(Comic, DrawsBackdropThenOldPageThenNewPageWithBlendedTints) {
    tarncomicpage first = makePage("one.dds", 0, 1, 1);
    tarncomicpage second = makePage("two.dds", 0, 1, 1);
    const float shown0[4] = {0.5f, 0.5f, 0.5f, 1.0f}, out0[4] = {0, 0, 0, 0.2f};
    const float in1[4] = {1, 0, 0, 0.0f}, shown1[4] = {0, 1, 0, 1.0f};
    for (int i = 0; i < 4; ++i) {
        first.colourShown[i] = shown0[i];
        first.colourOut[i] = out0[i];
        second.colourIn[i] = in1[i];
        second.colourShown[i] = shown1[i];
    }
    comic().addComicKey(first);
    comic().addComicKey(second);
    comic().startComic(0.1f, 0.2f, 0.3f, false, false);
    updates(6);  // page 0 comes in (1 s), the change (one update), 0.25 s into page 1
    ASSERT_EQ(comic().getCurrentPage(), 1);
    ASSERT_FLOAT_EQ(comic().getProgress(), 0.25f);

    // Drops what was recorded so far, so the count of three covers this one draw.
    headless.device->clearLog();
    comic().draw();
    auto draws = headless.device->draws();
    ASSERT_EQ(draws.size(), 3u);
    // The backdrop: tinted, opaque, over the view.
    EXPECT_FLOAT_EQ(draws[0].material.emissive.g, 0.2f);
    EXPECT_FLOAT_EQ(draws[0].material.diffuse.a, 1.0f);
    EXPECT_EQ(draws[0].texture, comic().getTextureHandle());
    // Old page (A, page 0) under the new one (B, page 1).
    EXPECT_EQ(draws[1].texture, comic().getQuadTexture(0));
    EXPECT_EQ(draws[2].texture, comic().getQuadTexture(1));
    auto* t = dynamic_cast<plat::HeadlessTexture*>(comic().getQuadTexture(1));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->source, "comic/two.dds");
    // At progress 0.25 the old red is 0.75 * 0.5 + 0.25 * 0 = 0.375 and the old alpha 0.75 + 0.05
    // = 0.8. The new page is a quarter of the way from transparent red to opaque green.
    const plat::Color4 oldTint = draws[1].material.diffuse, newTint = draws[2].material.diffuse;
    EXPECT_FLOAT_EQ(oldTint.r, 0.75f * 0.5f);
    EXPECT_FLOAT_EQ(oldTint.a, 0.75f * 1.0f + 0.25f * 0.2f);
    EXPECT_FLOAT_EQ(newTint.r, 0.75f);
    EXPECT_FLOAT_EQ(newTint.g, 0.25f);
    EXPECT_FLOAT_EQ(newTint.a, 0.25f);
    // The zoom-1 page square is centred on the view.
    float left = 0, top = 0;
    game().getViewTopLeft(left, top);
    const float vw = game().getViewWidth(), vh = game().getViewHeight(), p = vh * 1.3333f;
    // The page is larger than the view is high, so half of the difference has to stick out above
    // and half below; y points up, hence top plus that half.
    EXPECT_NEAR(draws[1].matrix.m[3][0], left + vw / 2 - p / 2, 1e-3);
    EXPECT_NEAR(draws[1].matrix.m[3][1], top + (p - vh) / 2, 1e-3);
    // What is drawn next (the cursor) goes through the shared unit quad again.
    EXPECT_EQ(headless.device->stream, game().getUnitQuad());
}

TEST_F(Comic, CameraKeysPanAndZoomThenRest) {
    // A hold of 100 s keeps the page from changing while the camera moves.
    comic().addComicKey(makePage("p.dds", 100, 1, 1));
    ASSERT_EQ(comic().addCamKey(2, 0.1f, 0, 1.5f), 0);
    ASSERT_EQ(comic().addCamKey(2, 0, 0, 1), 1);
    comic().startComic(1, 1, 1, false, false);
    // Camera state after further updates, with rows adding up. The camera starts at offset 0 and
    // zoom 1; 4 updates are 1 s of the first key's 2 s, so x is 0.05 and zoom 1.25. Index 2, equal
    // to the number of keys, means that none is left.
    struct Check {
        int updates;
        float x, zoom;
        int index;
    } checks[] = {
        {4, 0.05f, 1.25f, 0}, {4, 0.1f, 1.5f, 0},   // to the first key over 2 s
        {1, 0.1f, 1.5f, 1},                          // the next key takes over
        {4, 0.05f, 1.25f, 1}, {4, 0, 1, 1},          // back over the next 2 s
        {1, 0, 1, 2},         {20, 0, 1, 2},         // then it stays
    };
    for (const Check& c : checks) {
        updates(c.updates);
        EXPECT_NEAR(comic().getCamX(), c.x, 1e-6);
        EXPECT_FLOAT_EQ(comic().getCamY(), 0.0f);
        EXPECT_NEAR(comic().getCamZoom(), c.zoom, 1e-6);
        EXPECT_EQ(comic().getCamIndex(), c.index);
    }
    // The offset moves the page: the old page's top-left corner at x = W * camX.
    comic().stopComic();
    comic().addComicKey(makePage("p.dds", 100, 1, 1));
    comic().addCamKey(2, 0.1f, 0.2f, 2);
    comic().startComic(1, 1, 1, false, false);
    updates(4);
    headless.device->clearLog();
    comic().draw();
    const float w = game().getViewHeight() * 1.3333f;
    // Quad B holds the old page while page 0 comes in; it fills the whole square, so its first
    // corner shows the camera offset alone.
    const tarnvertex* v = vertices(1);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v[0].x, w * 0.05f, 1e-3);
    // A positive camera y moves the page down, which is negative in vertex space: halfway to 0.2
    // is 0.1.
    EXPECT_NEAR(v[0].y, -w * 0.1f, 1e-3);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    auto draws = headless.device->draws();
    ASSERT_EQ(draws.size(), 3u);
    // The zoom goes into the matrix scale, not the vertices: halfway from 1 to 2 is 1.5.
    EXPECT_FLOAT_EQ(draws[1].matrix.m[0][0], 1.5f);
}

TEST_F(Comic, ZeroLengthCameraKeysStayFiniteAndTheLastOfAFullTableIsTheEnd) {
    comic().addComicKey(makePage("p.dds", 100, 1, 1));
    comic().addCamKey(0, 0.5f, 0, 2);
    comic().startComic(1, 1, 1, false, false);
    // An update of 0 s on a key of 0 s must land on the key's own values, since dividing the two
    // would give NaN.
    comic().update(0.0);  // 0 s of a 0 s key: no 0 / 0
    EXPECT_FLOAT_EQ(comic().getCamX(), 0.5f);
    EXPECT_FLOAT_EQ(comic().getCamZoom(), 2.0f);
    comic().update(kStep);
    EXPECT_FLOAT_EQ(comic().getCamX(), 0.5f);
    comic().stopComic();

    comic().addComicKey(makePage("p.dds", 100, 1, 1));
    // Each key's x is its own index, so the final camera x tells which key was the last one
    // applied.
    for (int i = 0; i < tarncomic::kCamKeys; ++i) ASSERT_EQ(comic().addCamKey(0.1f, float(i), 0, 1), i);
    EXPECT_EQ(comic().addCamKey(0.1f, 0, 0, 1), -1);
    comic().startComic(1, 1, 1, false, false);
    // Each 0.1 s key is shorter than one update, so 300 updates are enough to run through the full
    // table.
    updates(300);
    // This index is one past the last slot; the camera has to rest there without reading a key
    // from it.
    EXPECT_EQ(comic().getCamIndex(), tarncomic::kCamKeys);
    EXPECT_FLOAT_EQ(comic().getCamX(), float(tarncomic::kCamKeys - 1));
    // The camera keeps its values for the next comic.
    comic().stopComic();
    EXPECT_FLOAT_EQ(comic().getCamX(), float(tarncomic::kCamKeys - 1));
}

TEST_F(Comic, AddingIsRefusedWhilePlayingWhenFullAndForValuesThatAreNoNumbers) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(comic().addCamKey(nan, 0, 0, 1), -1);
    EXPECT_EQ(comic().addCamKey(1, 0, inf, 1), -1);
    tarncomicpage bad = makePage("p.dds", nan, 1, 1);
    EXPECT_EQ(comic().addComicKey(bad), -1);
    bad = makePage("p.dds", 1, 1, 1);
    // The last of the twelve tint values, so the check for finite numbers must reach the end of
    // the tints.
    bad.colourOut[3] = inf;
    EXPECT_EQ(comic().addComicKey(bad), -1);
    // A refused page or key must not use up a slot.
    EXPECT_EQ(comic().getPageCount(), 0);
    EXPECT_EQ(comic().getCamCount(), 0);

    for (int i = 0; i < tarncomic::kPages; ++i) ASSERT_EQ(comic().addComicKey(makePage("p.dds", 1, 1, 1)), i);
    EXPECT_EQ(comic().addComicKey(makePage("p.dds", 1, 1, 1)), -1);
    // Stopping empties the full table even though no comic was started, which lets the next page
    // in.
    comic().stopComic();

    comic().addComicKey(makePage("p.dds", 1, 1, 1));
    comic().startComic(1, 1, 1, true, false);
    EXPECT_EQ(comic().addComicKey(makePage("q.dds", 1, 1, 1)), -1);
    EXPECT_EQ(comic().addCamKey(1, 0, 0, 1), -1);
    EXPECT_EQ(comic().getPageCount(), 1);
    EXPECT_EQ(comic().getCamCount(), 0);
    // A second start while playing changes nothing, and pushes no second pause.
    comic().startComic(0, 0, 0, false, true);
    EXPECT_FALSE(comic().isFadeInDone());
    EXPECT_EQ(game().getPauseDepth(), 1);
}

TEST_F(Comic, StartWithoutPagesDoesNothing) {
    comic().startComic(1, 1, 1, false, true);
    EXPECT_FALSE(comic().isActive());
    EXPECT_EQ(game().getPauseDepth(), 0);
    EXPECT_FLOAT_EQ(comic().getAlpha(), 0.0f);
}

TEST_F(Comic, PausePushedAndPoppedOnTopOfOtherPauses) {
    game().pause(true);  // the console, say
    // With no hold and no transition, one update finishes the page and the next begins the fade
    // out.
    comic().addComicKey(makePage("p.dds", 0, 0, 1));
    comic().startComic(1, 1, 1, false, false);
    EXPECT_EQ(game().getPauseDepth(), 2);
    updates(2);  // the only page ends: fading out
    ASSERT_TRUE(comic().isFadingOut());
    // Six updates bring alpha to 0 and the seventh stops the comic, which pops its own pause and
    // leaves the one pushed first.
    updates(7);
    EXPECT_FALSE(comic().isActive());
    EXPECT_EQ(game().getPauseDepth(), 1);
    EXPECT_TRUE(game().isPaused());
}

TEST_F(Comic, AnySkipInputEndsItInAnyPhase) {
    // -1 marks the half that is not used: a case presses either a key or a mouse button.
    struct Input {
        const char* name;
        int key, button;
    } inputs[] = {{"Escape", tarnkey::Escape, -1}, {"Space", tarnkey::Space, -1}, {"left", -1, 0}, {"right", -1, 1}};
    // Updates before the skip: fading in, holding, in the transition, fading out.
    const int phases[] = {2, 8, 18, 26};
    plat::HeadlessInput& in = headless.backend.input;
    for (const Input& i : inputs) {
        for (int before : phases) {
            const std::string what = std::string(i.name) + " after " + std::to_string(before);
            game().getSound().setMusicVol(0.4f);
            comic().addComicKey(makePage("p.dds", 2, 2, 1));
            comic().startComic(1, 1, 1, true, true);
            // The last argument of startComic raises the music to full volume for the comic;
            // ending it must bring back the 0.4 set before.
            EXPECT_FLOAT_EQ(game().getSound().getMusicVol(), 1.0f) << what;
            updates(before);
            ASSERT_TRUE(comic().isActive()) << what;
            // Queued after the updates, so it is still waiting when the skip comes and must be
            // dropped by it.
            game().getSound().queueFx(0, 5.0f);
            if (i.key >= 0) in.setKey(i.key, true);
            else in.setButton(i.button, true);
            // The skip is tested through the update of the whole game rather than the comic's own.
            game().update(0.01);
            EXPECT_FALSE(comic().isActive()) << what;
            EXPECT_EQ(game().getPauseDepth(), 0) << what;
            EXPECT_FLOAT_EQ(game().getSound().getMusicVol(), 0.4f) << what;
            EXPECT_TRUE(game().getSound().isQueueEmpty()) << what;
            EXPECT_FLOAT_EQ(comic().getAlpha(), 0.0f) << what;
            in.releaseAllKeys();
            in.setButton(0, false);
            in.setButton(1, false);
            // One update with everything released lets the game see the key go up, so the next
            // case counts as a new press.
            game().update(0.01);
        }
    }
}

TEST_F(Comic, DeviceLossReleasesTheBuffersAndTheNextDrawMakesThemAgain) {
    comic().addComicKey(makePage("p.dds", 10, 1, 1));
    comic().startComic(1, 1, 1, false, false);
    game().render();
    ASSERT_NE(comic().getQuadBuffer(0), nullptr);
    ASSERT_NE(comic().getQuadBuffer(1), nullptr);

    headless.device->loseDevice();
    // Rendering is what notices the loss; both vertex buffers have to be released by then so that
    // the device can be reset.
    game().render();
    ASSERT_TRUE(game().isDeviceLost());
    EXPECT_EQ(comic().getQuadBuffer(0), nullptr);
    EXPECT_EQ(comic().getQuadBuffer(1), nullptr);
    EXPECT_TRUE(comic().isActive());  // nothing runs while the device is lost

    headless.device->cooperative = plat::Result::DeviceNotReset;
    // This step brings the device back; the next one draws and makes the buffers again.
    game().frameStep(0.01);
    ASSERT_FALSE(game().isDeviceLost());
    headless.device->clearLog();
    game().frameStep(0.01);
    EXPECT_NE(comic().getQuadBuffer(0), nullptr);
    EXPECT_NE(comic().getQuadBuffer(1), nullptr);
    bool pageDrawn = false;
    for (const auto& d : headless.device->draws()) pageDrawn = pageDrawn || d.texture == comic().getQuadTexture(0);
    EXPECT_TRUE(pageDrawn);

    // Buffers that cannot be made: the backdrop is still drawn, the pages are left out.
    headless.device->failVertexBuffers = true;
    headless.device->clearLog();
    comic().draw();
    EXPECT_EQ(headless.device->draws().size(), 1u);
    // Even when the pages are left out, the shared unit quad has to be the current stream for
    // whatever is drawn next.
    EXPECT_EQ(headless.device->stream, game().getUnitQuad());
}

TEST_F(Comic, WhileItCoversTheScreenTheWorldIsNotDrawn) {
    const plat::Texture* background = game().getBackground().getTextureHandle();
    // Renders one frame and looks for the background's texture among its draws, which tells
    // whether the world was drawn.
    auto backgroundDrawn = [&] {
        headless.device->clearLog();
        game().render();
        for (const auto& d : headless.device->draws())
            if (d.texture == background) return true;
        return false;
    };
    ASSERT_TRUE(backgroundDrawn());
    comic().addComicKey(makePage("p.dds", 10, 1, 1));
    comic().startComic(1, 1, 1, true, false);
    EXPECT_TRUE(backgroundDrawn());  // still fading in
    // Six updates of fade and one to end it: from here the comic covers the screen and the world
    // can be left out.
    updates(7);
    EXPECT_FALSE(backgroundDrawn());
}

TEST_F(Comic, MissingPagesShowTheDefaultTextureAndTheComicGoesOn) {
    // Makes texture files fail to load, so both a named page and an empty name must fall back.
    headless.device->fileResult = plat::Result::NotFound;
    comic().addComicKey(makePage("nope.dds", 0, 1, 1));
    comic().addComicKey(makePage("", 0, 1, 1));
    comic().startComic(1, 1, 1, false, false);
    EXPECT_EQ(comic().getQuadTexture(0), game().getDefaultTexture());
    // A page using the shared default texture must not be marked as owned, or the comic would
    // release a texture that others still use.
    EXPECT_FALSE(comic().ownsQuadTexture(0));
    EXPECT_TRUE(consoleHas("comic page missing: comic\\nope.dds"));
    // Four updates of transition and one for the change bring in the second page.
    updates(5);
    EXPECT_EQ(comic().getCurrentPage(), 1);
    EXPECT_EQ(comic().getQuadTexture(1), game().getDefaultTexture());
    comic().draw();
    // More than enough for the second page's transition, the change and the fade out, 12 updates
    // in all.
    updates(20);
    EXPECT_FALSE(comic().isActive());
    // The default texture belongs to the table: the comic never deleted it.
    EXPECT_NE(dynamic_cast<plat::HeadlessTexture*>(game().getDefaultTexture()), nullptr);
}

TEST_F(Comic, PageAndKeyGettersRefuseBadIndices) {
    comic().addComicKey(makePage("p.dds", 1, 2, 3));
    comic().addCamKey(1, 2, 3, 4);
    // Index 1 is the first one past the single entry stored; the others lie below zero or far
    // beyond. All of them read as an empty entry.
    for (int bad : {-1, 1, 128, 1 << 30}) {
        EXPECT_STREQ(comic().getPage(bad).image, "") << bad;
        EXPECT_FLOAT_EQ(comic().getCamKey(bad).zoom, 0.0f) << bad;
    }
    EXPECT_STREQ(comic().getPage(0).image, "p.dds");
    EXPECT_FLOAT_EQ(comic().getCamKey(0).zoom, 4.0f);
}

// The script functions, through the real Lua state.
class ComicScripts : public Comic {
protected:
    // With the runner removed, script text reaches the Lua state that number() reads from.
    void SetUp() override { game().getLua().setRunner(nullptr); }
    // doStringGetError returns true on failure, and the message is added to the test output
    // together with the script.
    void ok(const std::string& text) {
        std::string error;
        ASSERT_FALSE(game().getLua().doStringGetError(text.c_str(), &error)) << text << ": " << error;
    }
    // Stores the value in a Lua global, reads it from the state and pops it, so the Lua stack is
    // left at the height it had.
    double number(const std::string& expression) {
        ok("__v = " + expression);
        lua_State* L = game().getLua().getState();
        lua_getglobal(L, "__v");
        const double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }
};

TEST_F(ComicScripts, AddComicKeyStoresTheWholePage) {
    // The order is image, hold, transition, kind, then red, green, blue and alpha for coming in,
    // shown and going out, and reverse last.
    EXPECT_EQ(number("addComicKey('a.dds', 2, 1.5, 3, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 0, 0.25, true)"),
              0);
    const tarncomicpage& p = comic().getPage(0);
    EXPECT_STREQ(p.image, "a.dds");
    EXPECT_FLOAT_EQ(p.hold, 2.0f);
    EXPECT_FLOAT_EQ(p.transition, 1.5f);
    EXPECT_EQ(p.kind, 3);
    EXPECT_FLOAT_EQ(p.colourIn[0], 0.1f);
    EXPECT_FLOAT_EQ(p.colourIn[3], 0.4f);
    EXPECT_FLOAT_EQ(p.colourShown[2], 0.7f);
    EXPECT_FLOAT_EQ(p.colourOut[1], 1.0f);
    EXPECT_FLOAT_EQ(p.colourOut[3], 0.25f);
    EXPECT_TRUE(p.reverse);

    // Defaults are zero or empty; a nil blocks the rest.
    EXPECT_EQ(number("addComicKey(nil, 5, 5, 5)"), 1);
    const tarncomicpage& d = comic().getPage(1);
    EXPECT_STREQ(d.image, "");
    EXPECT_FLOAT_EQ(d.hold, 0.0f);
    EXPECT_EQ(d.kind, 0);
    EXPECT_FLOAT_EQ(d.colourShown[0], 0.0f);
    EXPECT_FALSE(d.reverse);

    // 300 characters are cut to 255 plus the terminator, and the arguments after the name are
    // still read.
    EXPECT_EQ(number("addComicKey(string.rep('x', 300), 1)"), 2);
    EXPECT_EQ(std::string(comic().getPage(2).image), std::string(255, 'x'));
    EXPECT_FLOAT_EQ(comic().getPage(2).hold, 1.0f);
    EXPECT_EQ(number("addComicKey('n.dds', 0/0)"), -1);
}

TEST_F(ComicScripts, TransitionKindsOutsideOneToEightBecomeZero) {
    // Fractions are cut (5.9 gives 5) and numeric strings are converted. Values too large for an
    // int must be caught as well, not wrapped into the range.
    struct Case {
        const char* kind;
        int stored;
    } cases[] = {{"1", 1}, {"8", 8}, {"5.9", 5}, {"'4'", 4}, {"0", 0}, {"9", 0}, {"-1", 0}, {"1e10", 0}, {"-2^31", 0}};
    int index = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(number(std::string("addComicKey('k.dds', 1, 1, ") + c.kind + ")"), index) << c.kind;
        // A bad kind does not refuse the page: it is stored with kind 0, which shows it at once,
        // so the index rises with each case.
        EXPECT_EQ(comic().getPage(index).kind, c.stored) << c.kind;
        ++index;
    }
}

TEST_F(ComicScripts, AddCamKeyReadsDurationZoomXY) {
    // Scripts give the zoom before x and y, while the C++ addCamKey takes it last.
    EXPECT_EQ(number("addCamKey(2, 1.5, 10, 20)"), 0);
    const tarncamkey& k = comic().getCamKey(0);
    EXPECT_FLOAT_EQ(k.duration, 2.0f);
    EXPECT_FLOAT_EQ(k.x, 10.0f);
    EXPECT_FLOAT_EQ(k.y, 20.0f);
    EXPECT_FLOAT_EQ(k.zoom, 1.5f);
    // Without arguments a key of zeros is accepted, zoom included; only a value that is not finite
    // is refused.
    EXPECT_EQ(number("addCamKey()"), 1);
    EXPECT_FLOAT_EQ(comic().getCamKey(1).zoom, 0.0f);
    EXPECT_EQ(number("addCamKey(1/0)"), -1);
}

TEST_F(ComicScripts, StartComicDefaultsAndArguments) {
    ok("startComic()");  // no pages: nothing
    EXPECT_FALSE(comic().isActive());

    ok("addComicKey('a.dds', 1, 1, 1) startComic()");
    EXPECT_TRUE(comic().isActive());
    EXPECT_TRUE(comic().coversScreen());  // fade false
    EXPECT_FLOAT_EQ(comic().getMaterial().emissive.r, 1.0f);
    // Scripts get the same -1 as C++ callers while a comic is playing.
    EXPECT_EQ(number("addComicKey('b.dds')"), -1);
    EXPECT_EQ(number("addCamKey(1, 1, 0, 0)"), -1);
    comic().stopComic();

    game().getSound().setMusicVol(0.3f);
    // The arguments are red, green, blue, fade and music.
    ok("addComicKey('a.dds', 1, 1, 1) startComic(0.2, 0.4, 0.6, true, true)");
    EXPECT_FALSE(comic().coversScreen());
    EXPECT_FLOAT_EQ(comic().getMaterial().emissive.g, 0.4f);
    EXPECT_FLOAT_EQ(game().getSound().getMusicVol(), 1.0f);
    comic().stopComic();
    EXPECT_FLOAT_EQ(game().getSound().getMusicVol(), 0.3f);
    // Booleans only: a number does not switch the fade on.
    ok("addComicKey('a.dds', 1, 1, 1) startComic(1, 1, 1, 1)");
    EXPECT_TRUE(comic().coversScreen());
}

// The bundled comic, loaded from the game folder's pages by a script.
class BundledComic : public ::testing::Test {
protected:
    void SetUp() override {
        saved = fs::current_path();
        // Pages are found relative to the working directory, so it has to change before the game
        // is created; that is why the game is held by a pointer.
        ASSERT_EQ(chdir(gameDir().c_str()), 0);
        headless = std::make_unique<HeadlessGame>();
        // Lets the headless device decode the files, so the tests can check real sizes and pixels.
        headless->device->useDecoder = true;
        (*headless)->getLua().setRunner(nullptr);
    }
    void TearDown() override {
        // The game goes first, while its folder is still the working directory.
        headless.reset();
        fs::current_path(saved);
    }
    fs::path saved;
    std::unique_ptr<HeadlessGame> headless;
};

TEST_F(BundledComic, PlaysThroughTheFrameFromAScript) {
    tarngame& game = **headless;
    tarncomic& comic = game.getComic();
    std::string error;
    ASSERT_FALSE(game.getLua().doStringGetError(
        "addComicKey('intro_page1.png', 0.5, 0.5, 1, 1,1,1,1, 1,1,1,1, 1,1,1,1) "
        "addComicKey('intro_page2.png', 0.5, 0.5, 6, 1,1,1,0, 1,1,1,1, 1,1,1,1) "
        "addComicKey('intro_page3.png', 0.5, 0.5, 3, 1,1,1,1, 1,1,1,1, 1,1,1,1) "
        "addCamKey(1, 1.2, 0, 0) startComic(0, 0, 0, true)",
        &error))
        << error;
    ASSERT_TRUE(comic.isActive());
    int frames = 0;
    bool sawEveryPage[3] = {};
    // The limit turns a comic that does not end into a failed test instead of an endless loop.
    while (comic.isActive() && frames < 400) {
        game.frameStep(0.05);
        if (comic.coversScreen()) {
            // The page coming in alternates between the quads, so its texture has to be taken from
            // the one that isNewInA points to.
            auto* t = dynamic_cast<plat::HeadlessTexture*>(comic.getQuadTexture(comic.isNewInA() ? 0 : 1));
            ASSERT_NE(t, nullptr);
            const int page = comic.getCurrentPage();
            EXPECT_EQ(t->source, "comic/intro_page" + std::to_string(page + 1) + ".png");
            EXPECT_EQ(t->width(), 512);
            sawEveryPage[page] = true;
        }
        ++frames;
    }
    EXPECT_FALSE(comic.isActive());
    EXPECT_TRUE(sawEveryPage[0] && sawEveryPage[1] && sawEveryPage[2]);
    // 1.5 s in, three pages of 1 s, 1.5 s out, a few whole frames between phases.
    EXPECT_GT(frames, 120);
    EXPECT_LT(frames, 140);
    EXPECT_EQ(game.getPauseDepth(), 0);
    // Back to the transparent blank page.
    auto* blank = dynamic_cast<plat::HeadlessTexture*>(comic.getQuadTexture(0));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->source, "comic/comic_blank.dds");
    // The top byte of a pixel is its alpha: 0 means that the blank page hides nothing.
    EXPECT_EQ(blank->pixels.at(0) >> 24, 0u);
}

TEST_F(BundledComic, NamesThatAreNoImagesFallBackToTheDefault) {
    tarncomic& comic = (**headless).getComic();
    // No name, an extension other than the bundled page's .png, a text file outside the comic
    // folder and a file that does not exist.
    for (const char* name : {"", "intro_page1.DDS", "../config.txt", "missing.dds"}) {
        comic.addComicKey(makePage(name, 1, 1, 1));
        comic.startComic(1, 1, 1, false, false);
        EXPECT_EQ(comic.getQuadTexture(0), (**headless).getDefaultTexture()) << name;
        EXPECT_FALSE(comic.ownsQuadTexture(0)) << name;
        comic.stopComic();
    }
}

// ---- the pages on the real OpenGL device (SDL's offscreen driver) ----

constexpr int kScreen = 64;
// Colours as RRGGBB, one for each texel of the 2 x 2 test image, so a pixel tells which quarter of
// the page it shows.
constexpr uint32_t kTopLeft = 0xFF0000, kTopRight = 0x00FF00, kBottomLeft = 0x0000FF, kBottomRight = 0xFFFFFF;

class ComicOnGl : public GlGameTest {
protected:
    void SetUp() override {
        openDevice("comic", kScreen);
        // openDevice may skip the test; dir then stays empty, and TearDown leaves the file system
        // alone.
        if (IsSkipped()) return;

        saved = fs::current_path();
        // The process id keeps test processes running side by side out of each other's files.
        dir = fs::temp_directory_path() / ("tarn_glcomic_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "comic");
        auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
            std::ofstream(dir / "comic" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        };
        write("quad.dds", ddsFile2x2({0xFF000000u | kTopLeft, 0xFF000000u | kTopRight, 0xFF000000u | kBottomLeft,
                                      0xFF000000u | kBottomRight}));
        // Fully transparent, so the backdrop shows wherever the old page is not covered by the new
        // one.
        write("comic_blank.dds", ddsFile2x2({0, 0, 0, 0}));
        // The game loads textures by relative path, so this has to come before startGame.
        fs::current_path(dir);

        startGame(kScreen);
        game->setCameraPos(0, 0);
    }
    void TearDown() override {
        closeDevice();
        if (!dir.empty()) {
            // The process has to leave the folder before it is deleted.
            fs::current_path(saved);
            fs::remove_all(dir);
        }
    }
    // Draws the comic halfway through the first page's transition of `kind`.
    void drawHalfway(int kind) {
        tarncomic& c = game->getComic();
        c.addComicKey(makePage("quad.dds", 0, 1, kind));
        c.startComic(0.5f, 0, 0.5f, false, false);
        // No hold and a transition of 1 s: half a second gives progress 0.5.
        c.update(0.5);
        // Green differs from the backdrop's purple, so a backdrop that was not drawn would show up
        // in the pixel checks.
        device->clear(0, 1.0f, 0);
        // The comic is drawn here outside the game's own render, so the camera transforms and
        // sprite states have to be set by hand.
        game->getCamera().applyTransforms();
        game->setSpriteRenderStates();
        c.draw();
    }
    // Compares red, green and blue one by one and allows a difference of 3 in each for rounding;
    // the alpha byte is ignored.
    static bool near(uint32_t got, uint32_t want) {
        for (int shift : {16, 8, 0})
            if (std::abs(int(got >> shift & 255) - int(want >> shift & 255)) > 3) return false;
        return true;
    }

    fs::path saved, dir;
};

// The page square is 4/3 of the view: its texel centres fall near pixels 10 and 53.
TEST_F(ComicOnGl, RevealShowsPartOfTheImageAndSlideMovesAllOfIt) {
    // The 0.5, 0, 0.5 given to startComic, with 0.5 becoming 0x80.
    const uint32_t backdrop = 0x800080;
    // The page is 64 * 4 / 3 = 85.3 pixels wide and runs from -10.7 to 74.7; its texel centres, a
    // quarter and three quarters across, are near 10.7 and 53.3.
    drawHalfway(0);  // the whole page at once
    EXPECT_TRUE(near(at(10, 10), kTopLeft)) << std::hex << at(10, 10);
    EXPECT_TRUE(near(at(53, 10), kTopRight)) << std::hex << at(53, 10);
    EXPECT_TRUE(near(at(10, 53), kBottomLeft)) << std::hex << at(10, 53);
    EXPECT_TRUE(near(at(53, 53), kBottomRight)) << std::hex << at(53, 53);
    game->getComic().stopComic();

    drawHalfway(1);  // the right half uncovered, in place; the blank shows the backdrop
    EXPECT_TRUE(near(at(10, 10), backdrop)) << std::hex << at(10, 10);
    EXPECT_TRUE(near(at(53, 10), kTopRight)) << std::hex << at(53, 10);
    game->getComic().stopComic();

    // The page's left edge is now at the middle, pixel 32, so pixel 53 lies about a quarter into
    // the image, on its left texel.
    drawHalfway(5);  // the whole image slid half in: its left half on the right
    EXPECT_TRUE(near(at(10, 10), backdrop)) << std::hex << at(10, 10);
    EXPECT_TRUE(near(at(53, 10), kTopLeft)) << std::hex << at(53, 10);
    EXPECT_TRUE(near(at(53, 53), kBottomLeft)) << std::hex << at(53, 53);
}

} // namespace
