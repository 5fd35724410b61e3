// Sprites: their physics, pushes and alpha, and what a draw hands the device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/matrix.h"
#include "engine/sprite.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/headless_device.h"
#include "platform/window/sdl_window.h"
#include "support/gl_game.h"
#include "support/test_support.h"

namespace {

using plat::DeviceCall;

// The wrap expectations subtract this same rounded value in single precision, so a wrapped angle
// can be compared within 1e-5.
constexpr float kTwoPi = 6.283185f;

// The four vertices run top-left, top-right, bottom-left, bottom-right, each as x, y, z, u, v.
// Texture row v = 0 sits at y = +0.5, so an image stands upright in a world where y points up.
// Swapping the v values would turn every sprite upside down.
TEST(UnitQuad, VerticesPutTextureTopOnPlusY) {
    const float expected[4][5] = {
        {-0.5f, 0.5f, 0, 0, 0}, {0.5f, 0.5f, 0, 1, 0}, {-0.5f, -0.5f, 0, 0, 1}, {0.5f, -0.5f, 0, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        const tarnvertex& v = kUnitQuad[i];
        EXPECT_EQ((std::vector<float>{v.x, v.y, v.z, v.u, v.v}),
                  (std::vector<float>(expected[i], expected[i] + 5)))
            << "vertex " << i;
    }
}

// The rows below fill this by position, inputs first and wanted results last, so a new field must
// be added to each row in the same place.
struct PhysicsCase {
    const char* name;
    float angle, spin, friction, vx, vy;
    double dt;
    float wantAngle, wantSpin, wantX, wantVx;
};

// One update moves by the old rates and only then applies friction. With velocity 10, friction 1
// and dt 0.1, x becomes 1.0 and the velocity 10 - 10 x 1 x 0.1 = 9. Spin loses pi times as much: 1
// - 3.14159 x 0.1 = 0.68584, while the angle still gains the full 0.1. The angle is corrected by
// at most one turn, so 20 becomes 13.717 and remains above 2 pi.
TEST(SpritePhysics, OneStep) {
    const PhysicsCase cases[] = {
        {"spin decays at pi x friction", 0, 1, 1, 0, 0, 0.1, 0.1f, 0.6858408f, 0, 0},
        {"velocity decays at friction", 0, 0, 1, 10, 0, 0.1, 0, 0, 1.0f, 9.0f},
        {"dt x friction above 1 flips the velocity", 0, 0, 20, 10, 0, 0.1, 0, 0, 1.0f, -10.0f},
        {"past 2 pi wraps once", 6.2f, 1, 0, 0, 0, 0.1, 6.3f - kTwoPi, 1, 0, 0},
        {"below 0 wraps once", 0.05f, -1, 0, 0, 0, 0.1, -0.05f + kTwoPi, -1, 0, 0},
        {"a very fast spin stays outside after one correction", 0, 200, 0, 0, 0, 0.1, 20.0f - kTwoPi, 200, 0, 0},
        {"no friction keeps everything", 1, 2, 0, 3, 0, 0.5, 2, 2, 1.5f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tarnsprite s;
        // The arguments are id, texture slot, width, height, diagonal, additive and alpha. This
        // must come before the setters, because init puts friction at 1 and would undo a case that
        // asks for 0 or 20.
        s.init(-1, -1, 1, 1, false, false, 1);
        s.setAngle(c.angle);
        s.setSpin(c.spin);
        s.setFriction(c.friction);
        s.setVelocityX(c.vx);
        s.setVelocityY(c.vy);
        s.update(c.dt);
        EXPECT_NEAR(s.getAngle(), c.wantAngle, 1e-5);
        EXPECT_NEAR(s.getSpin(), c.wantSpin, 1e-5);
        EXPECT_NEAR(s.getX(), c.wantX, 1e-5);
        EXPECT_NEAR(s.getVelocityX(), c.wantVx, 1e-4);
    }
}

// A push adds (-sin heading, cos heading) x force to the velocity. When the result goes beyond
// 5000 it is cut to 100 with its direction kept, not to 5000: 4000 along +x plus 2000 more gives
// 6000, which ends as 100. Exactly 5000 passes unchanged.
TEST(SpritePush, RunawayVelocitiesAreCutTo100) {
    struct Case {
        const char* name;
        float startVx, startVy, force, heading;
        float wantVx, wantVy;
    };
    const float east = 4.712389f;  // heading 3 pi / 2 points along +x
    const Case cases[] = {
        {"6000 along heading 0", 0, 0, 6000, 0, 0, 100},
        {"6000 backwards", 0, 0, -6000, 0, 0, -100},
        {"5000 is not above the limit", 0, 0, 5000, 0, 0, 5000},
        {"adding up past the limit", 4000, 0, 2000, east, 100, 0},
        {"heading -0.5 pushes like 2 pi - 0.5", 0, 0, 10, -0.5f, -10 * std::sin(kTwoPi - 0.5f), 10 * std::cos(kTwoPi - 0.5f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tarnsprite s;
        s.init(-1, -1, 1, 1, false, false, 1);
        s.setVelocityX(c.startVx);
        s.setVelocityY(c.startVy);
        s.push(c.force, c.heading);
        EXPECT_NEAR(s.getVelocityX(), c.wantVx, 1e-3);
        EXPECT_NEAR(s.getVelocityY(), c.wantVy, 1e-3);
    }
    // Relative to the sprite's own angle.
    tarnsprite s;
    s.init(-1, -1, 1, 1, false, false, 1);
    s.setAngle(1.0f);
    // The heading used is 1.0 + 0.5 = 1.5, so the velocity becomes about (-9.97, 0.71).
    s.pushRelative(10, 0.5f);
    EXPECT_NEAR(s.getVelocityX(), -10 * std::sin(1.5f), 1e-4);
    EXPECT_NEAR(s.getVelocityY(), 10 * std::cos(1.5f), 1e-4);
}

// init stores the alpha as given, while setAlpha limits it to 0..1 and also writes it to the
// material's diffuse alpha, so the getter and the material agree after each set.
TEST(SpriteAlpha, SetAlphaClampsInitDoesNot) {
    tarnsprite s;
    s.init(-1, -1, 1, 1, false, false, 1.5f);
    EXPECT_FLOAT_EQ(s.getAlpha(), 1.5f);
    for (auto [in, out] : std::vector<std::pair<float, float>>{{1.5f, 1}, {-1, 0}, {0.25f, 0.25f}}) {
        s.setAlpha(in);
        EXPECT_FLOAT_EQ(s.getAlpha(), out);
        EXPECT_FLOAT_EQ(s.getMaterial().diffuse.a, out);
    }
}

// Records the move calls that moveAlong must make through the virtual slots.
class MoveRecorder : public tarnsprite {
public:
    // The call is noted first and then passed on to the base class, so the sprite really moves and
    // the test can check its final position as well as the calls.
    void moveX(float dx) override {
        calls.push_back({'x', dx});
        tarnsprite::moveX(dx);
    }
    void moveY(float dy) override {
        calls.push_back({'y', dy});
        tarnsprite::moveY(dy);
    }
    std::vector<std::pair<char, float>> calls;
};

// The distance is split into x = -sin(heading) x 10 and y = cos(heading) x 10, handed over in that
// order. A subclass that overrides moveX or moveY therefore sees these moves too. The y call is
// made even though its share is practically zero here.
TEST(SpriteMoves, MoveAlongGoesThroughTheVirtualMoves) {
    MoveRecorder s;
    s.init(-1, -1, 1, 1, false, false, 1);
    s.moveAlong(10, 1.570796f);  // heading pi/2 points along -x
    ASSERT_EQ(s.calls.size(), 2u);
    EXPECT_EQ(s.calls[0].first, 'x');
    EXPECT_NEAR(s.calls[0].second, -10, 1e-4);
    EXPECT_EQ(s.calls[1].first, 'y');
    EXPECT_NEAR(s.calls[1].second, 0, 1e-4);
    EXPECT_NEAR(s.getX(), -10, 1e-4);
}

TEST(SpriteLifecycle, InitAndRelease) {
    tarnsprite s;
    // Each argument differs from what release leaves behind, so the checks after release can't
    // pass on values that were never set.
    s.init(7, -1, 10, 4, true, true, 0.5f);
    EXPECT_EQ(s.getId(), 7);
    EXPECT_FLOAT_EQ(s.getFriction(), 1.0f);
    EXPECT_EQ(s.getDestBlend(), 2);
    EXPECT_TRUE(s.isDiagonal());
    EXPECT_FALSE(s.isBaseList());
    const plat::Material& m = s.getMaterial();
    EXPECT_EQ((std::vector<float>{m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a}), (std::vector<float>{1, 1, 1, 0.5f}));
    // The sprite's colour lives in the emissive part, white after init, and its opacity in the
    // diffuse alpha. setColor changes the first and setAlpha the second.
    EXPECT_EQ((std::vector<float>{m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a}), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ((std::vector<float>{m.specular.r, m.specular.a, m.ambient.r, m.ambient.a, m.power}),
              (std::vector<float>{0, 0, 1, 1, 1}));
    // These are set to non-zero values so that the zeros expected after release prove a reset.
    s.setPosition(3, 4);
    s.setVelocityX(2);
    s.setAngle(1);
    s.release();
    EXPECT_EQ((std::vector<float>{s.getX(), s.getY(), s.getAngle(), s.getWidth(), s.getHeight(), s.getVelocityX(),
                                  s.getFriction()}),
              std::vector<float>(7, 0.0f));
    EXPECT_EQ(s.getTextureHandle(), nullptr);
    EXPECT_EQ(s.getShapeKind(), 0);
}

// ---- drawing into the recording device ----

class SpriteDraw : public ::testing::Test {
protected:
    // The log is emptied first, so it holds just this sprite's calls. It is returned by value, so
    // a caller's copy stays valid when the next draw clears the device's log.
    std::vector<DeviceCall> drawOne(tarnsprite& s) {
        game.device->clearLog();
        s.draw();
        return game.device->log;
    }
    static int drawCount(const std::vector<DeviceCall>& log) {
        int n = 0;
        for (const auto& c : log)
            if (c.kind == DeviceCall::Draw) ++n;
        return n;
    }
    HeadlessGame game;
};

// The limit is strict: 0.05 itself draws nothing and 0.051 draws once. The alpha goes in through
// init because setAlpha would turn -1 into 0 before draw could see it.
TEST_F(SpriteDraw, AlphaAtOrBelowFiveHundredthsDrawsNothing) {
    struct Case {
        float alpha;
        int draws;
    };
    for (const Case c : {Case{0.05f, 0}, Case{0.051f, 1}, Case{0.0f, 0}, Case{-1.0f, 0}, Case{1.0f, 1}}) {
        SCOPED_TRACE(c.alpha);
        tarnsprite s;
        s.init(-1, -1, 1, 1, false, false, c.alpha);
        EXPECT_EQ(drawCount(drawOne(s)), c.draws);
    }
}

TEST_F(SpriteDraw, WorldMatrixScalesRotatesThenMoves) {
    tarnsprite s;
    s.init(-1, -1, 10, 4, true, false, 1);
    s.setAngle(0.3f);
    s.setPosition(5, -2);
    const auto log = drawOne(s);
    // This has to stop the test on failure, since log.back() on an empty log is undefined.
    ASSERT_EQ(drawCount(log), 1);
    const DeviceCall& d = log.back();
    ASSERT_EQ(d.kind, DeviceCall::Draw);
    EXPECT_EQ(d.a, 0u);  // first vertex
    EXPECT_EQ(d.b, 2u);  // two triangles

    // Diagonal sprites are drawn 1.41 times larger: 10 wide becomes 14.1.
    const tarnmatrix want = matrixMultiply(
        matrixMultiply(matrixScaling(14.1f, 5.64f, 1), matrixRotationZ(0.3f)), matrixTranslation(5, -2, 0));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(d.matrix.m[r][c], want.m[r][c], 1e-5) << r << "," << c;

    // The quad's top-right corner lands where scale-rotate-move puts it.
    const float cx = 0.5f * 14.1f, cy = 0.5f * 5.64f;
    // With cx = 7.05 and cy = 2.82 the corner turns to (5.902, 4.777), and the move by (5, -2)
    // takes it to about (10.902, 2.777).
    const float wx = cx * std::cos(0.3f) - cy * std::sin(0.3f) + 5;
    const float wy = cx * std::sin(0.3f) + cy * std::cos(0.3f) - 2;
    // This is the row vector (0.5, 0.5, 0, 1) times the matrix. Row 2 drops out because z is 0,
    // and row 3 holds the translation.
    EXPECT_NEAR(0.5f * d.matrix.m[0][0] + 0.5f * d.matrix.m[1][0] + d.matrix.m[3][0], wx, 1e-4);
    EXPECT_NEAR(0.5f * d.matrix.m[0][1] + 0.5f * d.matrix.m[1][1] + d.matrix.m[3][1], wy, 1e-4);
}

TEST_F(SpriteDraw, MaterialTextureAndBlendInForce) {
    const int slot = game->addTexture("spark.dds");
    ASSERT_GE(slot, 0);
    struct Case {
        const char* name;
        bool additive;
        float alpha;
        float r, g, b;
        uint32_t blend;
        float wantAlpha, wantR, wantG, wantB;
    };
    const Case cases[] = {
        {"normal", false, 0.5f, 0.2f, 0.4f, 0.6f, 6, 0.5f, 0.2f, 0.4f, 0.6f},
        {"additive", true, 1.0f, 1, 1, 1, 2, 1, 1, 1, 1},
        // Values outside [0, 1] saturate as the lit colour does on the device.
        {"out of range", false, 1.7f, 2.0f, -0.5f, 0.5f, 6, 1, 1, 0, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tarnsprite s;
        s.init(-1, slot, 2, 2, false, c.additive, c.alpha);
        s.setColor(c.r, c.g, c.b);
        const auto log = drawOne(s);
        ASSERT_EQ(drawCount(log), 1);
        // Later writes replace earlier ones, so the value left is the one in force at the draw. It
        // starts at 0, which no case expects, so a draw that never sets the blend fails.
        uint32_t blend = 0;
        for (const auto& call : log)
            if (call.kind == DeviceCall::RenderState && call.a == uint32_t(plat::RenderState::DestBlend)) blend = call.b;
        EXPECT_EQ(blend, c.blend);
        const DeviceCall& d = log.back();
        EXPECT_EQ(d.texture, game->getTexture(slot));
        EXPECT_FLOAT_EQ(d.material.diffuse.a, c.wantAlpha);
        EXPECT_FLOAT_EQ(d.material.emissive.r, c.wantR);
        EXPECT_FLOAT_EQ(d.material.emissive.g, c.wantG);
        EXPECT_FLOAT_EQ(d.material.emissive.b, c.wantB);
        EXPECT_FLOAT_EQ(d.material.emissive.a, 1.0f);
    }
}

// An empty or negative slot gives the default texture, but the index still reports the number that
// was asked for. Setting a handle directly changes what is drawn and leaves the index alone, so
// the two may disagree.
TEST_F(SpriteDraw, TextureSlotsFallBackToTheDefault) {
    tarnsprite s;
    s.init(-1, 250, 1, 1, false, false, 1);  // a free slot
    EXPECT_EQ(s.getTextureHandle(), game->getDefaultTexture());
    EXPECT_EQ(s.getTextureIndex(), 250);
    s.setTexture(-5);
    EXPECT_EQ(s.getTextureHandle(), game->getDefaultTexture());
    EXPECT_EQ(s.getTextureIndex(), -5);
    s.setTextureHandle(game->getWhiteTexture());
    EXPECT_EQ(s.getTextureIndex(), -5);
    EXPECT_EQ(drawOne(s).back().texture, game->getWhiteTexture());
}

// With id -1, kill clears the sprite but doesn't delete it, which is why its getters may still be
// called afterwards.
TEST_F(SpriteDraw, KillWithoutAnIdOnlyReleases) {
    auto* s = new tarnsprite;
    s->init(-1, -1, 3, 3, false, false, 1);
    s->setPosition(4, 5);
    s->kill();
    EXPECT_EQ(s->getWidth(), 0.0f);
    EXPECT_EQ(s->getX(), 0.0f);
    EXPECT_EQ(s->getTextureHandle(), nullptr);
    delete s;  // still ours: nothing removed it
}

// ---- drawing on the real OpenGL device (SDL's offscreen driver) ----

constexpr int kScreen = 64;
// Red, green, blue and white differ from each other, so a flipped, mirrored or turned texture
// shows up as a wrong corner.
constexpr uint32_t kTopLeft = 0xFF0000, kTopRight = 0x00FF00, kBottomLeft = 0x0000FF, kBottomRight = 0xFFFFFF;

// The four corner colours as a 2 x 2 texture, top row first.
std::vector<uint8_t> quadTextureFile() {
    // The top byte makes each texel fully opaque, so only the sprite's own alpha decides how much
    // of the background shows.
    return ddsFile2x2({0xFF000000u | kTopLeft, 0xFF000000u | kTopRight, 0xFF000000u | kBottomLeft,
                       0xFF000000u | kBottomRight});
}

class SpriteOnGl : public GlGameTest {
protected:
    void SetUp() override {
        openDevice("sprites", kScreen);
        // A skip inside openDevice only leaves that helper, so SetUp has to return by itself.
        // savedDir is still empty then, which tells TearDown there is no directory to clean up.
        if (IsSkipped()) return;

        // The texture comes from a file in textures/ like any script texture.
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        savedDir = cwd;
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tarn_glsprite_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(mkdir((dir + "/textures").c_str(), 0755), 0);
        const auto bytes = quadTextureFile();
        std::FILE* f = std::fopen((dir + "/textures/quad.dds").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // The working directory must change before addTexture, which gets a bare file name that is
        // looked up under textures/ from here.
        ASSERT_EQ(chdir(dir.c_str()), 0);

        startGame(kScreen);
        slot = game->addTexture("quad.dds");
        ASSERT_GE(slot, 0);
        // A sprite 30 of the 64 pixels across covers pixels 17..46, so its
        // texels' centres fall on the centres of pixels 24 and 39.
        game->setCameraPos(0, 0);
        // Centred on 32, the sprite reaches 15 pixels to each side. Each texel is 15 pixels wide,
        // so the centres lie at 32 - 7.5 = 24.5 and 32 + 7.5 = 39.5.
        side = game->getViewHeight() * 30.0f / kScreen;
    }
    void TearDown() override {
        closeDevice();
        if (!savedDir.empty()) {
            // The order matters: the process leaves the directory first, and rmdir only removes
            // empty directories, so the file goes before textures/ and that before its parent.
            EXPECT_EQ(chdir(savedDir.c_str()), 0);
            std::remove((dir + "/textures/quad.dds").c_str());
            rmdir((dir + "/textures").c_str());
            rmdir(dir.c_str());
        }
    }

    // Clearing each time keeps an earlier draw in the same test from showing through, and gives
    // blending a known background.
    void drawSprite(tarnsprite& s, uint32_t clear) {
        device->clear(clear, 1.0f, 0);
        game->setSpriteRenderStates();
        s.draw();
    }
    // Screen rows count downwards, so the order is top-left, top-right, bottom-left, bottom-right,
    // the same as in the texture.
    std::vector<uint32_t> quadrants() { return {at(24, 24), at(39, 24), at(24, 39), at(39, 39)}; }

    std::string savedDir, dir;
    int slot = -1;
    float side = 0;
};

std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", v);
    return text;
}

::testing::AssertionResult near(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int tolerance = 3) {
    // Shifting binds tighter than the mask, so each step compares one 8-bit channel, as int so
    // that a difference may be negative. The top byte is ignored. got must hold at least as many
    // pixels as want.
    for (size_t i = 0; i < want.size(); ++i)
        for (int shift : {16, 8, 0})
            if (std::abs(int(got[i] >> shift & 255) - int(want[i] >> shift & 255)) > tolerance)
                return ::testing::AssertionFailure() << "pixel " << i << ": got " << hex(got[i]) << ", expected "
                                                     << hex(want[i]);
    return ::testing::AssertionSuccess();
}

TEST_F(SpriteOnGl, TextureTopLeftShowsTopLeftAndTurnsWithTheSprite) {
    tarnsprite s;
    s.init(-1, slot, side, side, false, false, 1.0f);
    drawSprite(s, 0x000000);
    EXPECT_TRUE(near(quadrants(), {kTopLeft, kTopRight, kBottomLeft, kBottomRight}));
    EXPECT_EQ(at(8, 8), 0u);  // outside the sprite
    // A quarter turn counter-clockwise: the texture's top points to -x.
    s.setAngle(1.570796f);
    drawSprite(s, 0x000000);
    // Turning counter-clockwise carries the top-right texel to the top left, so green is now read
    // first.
    EXPECT_TRUE(near(quadrants(), {kTopRight, kBottomRight, kTopLeft, kBottomLeft}));
    // Moved right by half its width: the left texels now sit at pixel 39.
    s.setAngle(0);
    s.setPosition(side / 2, 0);
    drawSprite(s, 0x000000);
    EXPECT_TRUE(near({at(39, 24), at(24, 24)}, {kTopLeft, 0x000000}));
}

// The camera maps the view's right edge onto the last pixel column.
TEST_F(SpriteOnGl, RightEdgeOfTheViewIsTheLastColumn) {
    const float pixel = game->getViewWidth() / kScreen;
    tarnsprite s;
    s.init(-1, slot, pixel, 8 * pixel, false, false, 1.0f);
    s.setColor(1, 1, 1);
    // The sprite is one pixel wide and its right edge lies on the view's edge, so it should fill
    // column 63. A camera off by two columns would light column 61 instead.
    s.setPosition(game->getViewWidth() / 2 - pixel / 2, 0);
    drawSprite(s, 0x000000);
    EXPECT_NE(at(kScreen - 1, kScreen / 2), 0u);
    EXPECT_EQ(at(kScreen - 3, kScreen / 2), 0u);
}

TEST_F(SpriteOnGl, TintAlphaAndBlending) {
    struct Case {
        const char* name;
        bool additive;
        float alpha, r, g, b;
        uint32_t clear;
        std::vector<uint32_t> want;
    };
    // The wanted colours follow from the blend. Half-opaque red over 0x204060 gives (255 + 32) / 2
    // = 143.5 or 0x90, 64 / 2 = 0x20 and 96 / 2 = 0x30. Additive keeps the whole background: 0x20
    // + 0x80 = 0xA0, with 0x40 and 0x60 unchanged. An alpha of 1.8 counts as 1, so nothing of the
    // background remains.
    const Case cases[] = {
        {"tint multiplies the texels", false, 1.0f, 0.5f, 1.0f, 0.25f, 0x000000, {0x800000, 0x00FF00, 0x000040, 0x80FF40}},
        {"half alpha over the clear colour", false, 0.5f, 1, 1, 1, 0x204060, {0x902030, 0x10A030, 0x1020B0, 0x90A0B0}},
        {"additive adds alpha x colour", true, 0.5f, 1, 1, 1, 0x204060, {0xA04060, 0x20C060, 0x2040E0, 0xA0C0E0}},
        {"alpha above 1 draws opaque", false, 1.8f, 1, 1, 1, 0x204060, {kTopLeft, kTopRight, kBottomLeft, kBottomRight}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tarnsprite s;
        s.init(-1, slot, side, side, false, c.additive, c.alpha);
        s.setColor(c.r, c.g, c.b);
        drawSprite(s, c.clear);
        EXPECT_TRUE(near(quadrants(), c.want));
    }
}

} // namespace
