// The OpenGL device on SDL's offscreen video driver, checked by reading back
// what it drew.
#include "platform/gfx/gl_device.h"
#include "platform/gfx/headless_device.h"
#include "platform/window/headless_window.h"
#include "platform/window/sdl_window.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace plat;

namespace {

constexpr int kSize = 32;

Matrix identity() {
    Matrix m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Scaling by (sx, sy, 1), then a move by (x, y, z); row vectors.
Matrix place(float sx, float sy, float x, float y, float z) {
    Matrix m = identity();
    m.m[0][0] = sx;
    m.m[1][1] = sy;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Left-handed perspective projection with depth zn..zf onto 0..1.
Matrix perspectiveLH(float fovy, float aspect, float zn, float zf) {
    Matrix m{};
    float ys = 1.0f / std::tan(fovy / 2.0f);
    m.m[0][0] = ys / aspect;
    m.m[1][1] = ys;
    m.m[2][2] = zf / (zf - zn);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -zn * zf / (zf - zn);
    return m;
}

Material tint(float r, float g, float b, float alpha) {
    Material m{};
    m.diffuse = {1, 1, 1, alpha};
    m.ambient = {1, 1, 1, 1};
    m.emissive = {r, g, b, 1};
    m.power = 1.0f;
    return m;
}

// The unit quad as the sprites draw it.
const Vertex kUnitQuad[4] = {
    {-0.5f, 0.5f, 0, 0, 0}, {0.5f, 0.5f, 0, 1, 0}, {-0.5f, -0.5f, 0, 0, 1}, {0.5f, -0.5f, 0, 1, 1}};

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!windows.registerClass("Tarnwicket")) GTEST_SKIP() << "no SDL video driver";
        window = windows.createWindow("test", 0, 0, kSize, kSize, false);
        if (!window) GTEST_SKIP() << "no window";
        PresentParams p;
        p.width = p.height = kSize;
        p.vsync = false;
        device = static_cast<GlDevice*>(graphics.createDevice(window, p));
        if (!device) GTEST_SKIP() << "no OpenGL 3.3 core context";
        quad = device->createVertexBuffer(sizeof kUnitQuad);
        ASSERT_NE(quad, nullptr);
        std::memcpy(quad->lock(), kUnitQuad, sizeof kUnitQuad);
        quad->unlock();
        spriteStates();
    }
    void TearDown() override {
        delete quad;
        if (device) graphics.destroyDevice(device);
        windows.shutdown();
    }

    // What the engine sets before drawing sprites.
    void spriteStates() {
        device->setStreamSource(0, quad, 20);
        device->setVertexFormat(FvfXyz | FvfTex1);
        device->setRenderState(RenderState::FillMode, FillSolid);
        device->setTextureStageState(0, StageState::AlphaOp, TopModulate);
        device->setTextureStageState(0, StageState::AlphaArg1, TaTexture);
        device->setTextureStageState(0, StageState::AlphaArg2, TaDiffuse);
        device->setRenderState(RenderState::SrcBlend, BlendSrcAlpha);
        device->setRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
        device->setRenderState(RenderState::AlphaBlendEnable, 1);
        device->setSamplerState(0, SamplerState::MagFilter, FilterLinear);
        device->setSamplerState(0, SamplerState::MinFilter, FilterLinear);
        device->setSamplerState(0, SamplerState::MipFilter, FilterNone);
        device->setSamplerState(0, SamplerState::AddressU, AddressClamp);
        device->setSamplerState(0, SamplerState::AddressV, AddressClamp);
        device->setRenderState(RenderState::ZEnable, 0);
        device->setRenderState(RenderState::Lighting, 1);
    }

    void draw(const Matrix& world, const Material& m, Texture* t = nullptr) {
        device->setTransform(TransformKind::World, world);
        device->setMaterial(m);
        device->setTexture(0, t);
        device->drawTriangleStrip(0, 2);
    }
    // The whole view with identity view and projection.
    void drawFull(const Material& m, Texture* t = nullptr, float xScale = 2.0f) {
        draw(place(xScale, 2.0f, 0, 0, 0.5f), m, t);
    }

    // A texture of w x h ARGB pixels, row by row; null (and a failure) when
    // it can't be made.
    Texture* filled(int w, int h, const std::vector<uint32_t>& argb) {
        Texture* t = device->createTexture(w, h);
        uint32_t* p = nullptr;
        int pitch = 0;
        if (!t || !t->lock(&p, &pitch) || pitch != w || argb.size() != size_t(w) * size_t(h)) {
            ADD_FAILURE() << "no " << w << " x " << h << " texture";
            delete t;
            return nullptr;
        }
        std::copy(argb.begin(), argb.end(), p);
        t->unlock();
        return t;
    }
    // A vertex buffer holding these vertices.
    VertexBuffer* holding(const std::vector<Vertex>& vertices) {
        VertexBuffer* vb = device->createVertexBuffer(uint32_t(vertices.size() * sizeof(Vertex)));
        if (!vb) {
            ADD_FAILURE() << "no vertex buffer of " << vertices.size() << " vertices";
            return nullptr;
        }
        std::memcpy(vb->lock(), vertices.data(), vertices.size() * sizeof(Vertex));
        vb->unlock();
        return vb;
    }

    uint32_t rgb(int x, int y) {
        std::vector<uint32_t> px;
        EXPECT_TRUE(device->readPixels(x, y, 1, 1, px));
        return px.empty() ? 0 : px[0] & 0xFFFFFF;
    }

    SdlWindowSystem windows;
    GlGraphics graphics;
    Window* window = nullptr;
    GlDevice* device = nullptr;
    VertexBuffer* quad = nullptr;
};

::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    for (int shift : {16, 8, 0}) {
        int a = int(actual >> shift & 255), e = int(expected >> shift & 255);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << actual << ", expected 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(GlDeviceTest, ClearColourReadsBackEverywhere) {
    device->clear(0x00FFAD37, 1.0f, 0);
    std::vector<uint32_t> px;
    ASSERT_TRUE(device->readPixels(0, 0, kSize, kSize, px));
    ASSERT_EQ(px.size(), size_t(kSize * kSize));
    for (uint32_t p : px) ASSERT_EQ(p & 0xFFFFFF, 0xFFAD37u);
    EXPECT_EQ(device->testCooperativeLevel(), Result::Ok);
    EXPECT_EQ(device->present(), Result::Ok);
    EXPECT_FALSE(device->readPixels(kSize - 1, 0, 2, 1, px));
}

TEST_F(GlDeviceTest, TextureTopLeftTexelLandsTopLeft) {
    Texture* t = device->createTexture(2, 2);
    ASSERT_NE(t, nullptr);
    uint32_t* p = nullptr;
    int pitch = 0;
    ASSERT_TRUE(t->lock(&p, &pitch));
    ASSERT_EQ(pitch, 2);
    p[0] = 0xFFFF0000;  // top left
    p[1] = 0xFF00FF00;  // top right
    p[2] = 0xFF0000FF;  // bottom left
    p[3] = 0xFFFFFFFF;  // bottom right
    t->unlock();
    device->clear(0, 1.0f, 0);
    drawFull(tint(1, 1, 1, 1), t);
    EXPECT_TRUE(near(rgb(0, 0), 0xFF0000));
    EXPECT_TRUE(near(rgb(kSize - 1, 0), 0x00FF00));
    EXPECT_TRUE(near(rgb(0, kSize - 1), 0x0000FF));
    EXPECT_TRUE(near(rgb(kSize - 1, kSize - 1), 0xFFFFFF));
    // Linear filtering blends the four texels in the middle.
    EXPECT_TRUE(near(rgb(kSize / 2, kSize / 2), 0x7F7F7F, 20));

    // A later lock sees the pixels as written and the change shows after unlock.
    ASSERT_TRUE(t->lock(&p, &pitch));
    EXPECT_EQ(p[1], 0xFF00FF00u);
    p[0] = 0xFF00FFFF;
    t->unlock();
    drawFull(tint(1, 1, 1, 1), t);
    EXPECT_TRUE(near(rgb(0, 0), 0x00FFFF));
    delete t;
}

TEST_F(GlDeviceTest, MaterialTintAlphaAndBlending) {
    struct Case {
        const char* name;
        uint32_t clear;
        float r, g, b, alpha;
        uint32_t destBlend;
        bool lighting;
        uint32_t expected;
    } cases[] = {
        {"emissive tints a white texel", 0x000000, 0.5f, 1.0f, 0.25f, 1.0f, BlendInvSrcAlpha, true, 0x80FF40},
        {"half alpha over the clear colour", 0xFFAD37, 1, 1, 1, 0.5f, BlendInvSrcAlpha, true, 0xFFD69B},
        {"additive adds alpha x colour", 0x202020, 1.0f, 0.5f, 0.0f, 0.5f, BlendOne, true, 0xA06020},
        {"colour and alpha are clamped", 0x000000, 2.0f, -1.0f, 0.5f, 3.0f, BlendInvSrcAlpha, true, 0xFF0080},
        {"lighting off ignores the material", 0x000000, 0.0f, 0.0f, 0.0f, 0.0f, BlendInvSrcAlpha, false, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->clear(c.clear, 1.0f, 0);
        device->setRenderState(RenderState::DestBlend, c.destBlend);
        device->setRenderState(RenderState::Lighting, c.lighting ? 1 : 0);
        drawFull(tint(c.r, c.g, c.b, c.alpha));  // no texture samples white
        EXPECT_TRUE(near(rgb(kSize / 2, kSize / 2), c.expected));
    }
}

TEST_F(GlDeviceTest, TextureAlphaTimesDiffuseAlpha) {
    Texture* t = filled(1, 1, {0x80FFFFFF});  // half-transparent white
    ASSERT_NE(t, nullptr);
    device->clear(0x000000, 1.0f, 0);
    drawFull(tint(1, 1, 1, 0.5f), t);  // 0.5 x 0.5 of white over black
    EXPECT_TRUE(near(rgb(3, 3), 0x404040));
    delete t;
}

TEST_F(GlDeviceTest, CullModeAgainstMirroredQuads) {
    struct Case {
        uint32_t cull;
        float xScale;
        bool drawn;
    } cases[] = {
        {CullCCW, 2.0f, true}, {CullCCW, -2.0f, false}, {CullCW, 2.0f, false},
        {CullCW, -2.0f, true},  {CullNone, -2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cull " << c.cull << " x scale " << c.xScale);
        device->clear(0x000000, 1.0f, 0);
        device->setRenderState(RenderState::CullMode, c.cull);
        drawFull(tint(1, 1, 1, 1), nullptr, c.xScale);
        EXPECT_EQ(rgb(kSize / 2, kSize / 2), c.drawn ? 0xFFFFFFu : 0u);
    }
}

// The engine's camera: eye at (0, 0, -100) looking down +z, y up, 45 degrees.
TEST_F(GlDeviceTest, CameraShowsWorldXRightYUpAndClipsAtTheNearPlane) {
    device->setTransform(TransformKind::View, place(1, 1, 0, 0, 100.0f));
    device->setTransform(TransformKind::Projection, perspectiveLH(0.7853982f, 1.0f, 1.0f, 1000.0f));
    // At height 100 the view is 82.84 units high: 20 units right is pixel 16 + 7.7.
    device->clear(0, 1.0f, 0);
    draw(place(10, 10, 20, 0, 0), tint(1, 0, 0, 1));
    draw(place(10, 10, 0, 20, 0), tint(0, 1, 0, 1));
    EXPECT_EQ(rgb(24, 16), 0xFF0000u);
    EXPECT_EQ(rgb(8, 16), 0u);
    EXPECT_EQ(rgb(16, 8), 0x00FF00u);
    EXPECT_EQ(rgb(16, 24), 0u);

    struct Case {
        float distance;  // from the eye
        bool drawn;
    } cases[] = {{0.7f, false}, {2.0f, true}, {900.0f, true}, {1500.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance);
        device->clear(0, 1.0f, 0);
        draw(place(2000, 2000, 0, 0, c.distance - 100.0f), tint(1, 1, 1, 1));
        EXPECT_EQ(rgb(16, 16), c.drawn ? 0xFFFFFFu : 0u);
    }
}

TEST_F(GlDeviceTest, ResourcesDeletedWhileBoundAreNotDrawn) {
    Texture* t = filled(1, 1, {0xFF000000});
    ASSERT_NE(t, nullptr);
    device->setTexture(0, t);
    delete t;  // a later draw samples white instead of a freed texture
    device->clear(0, 1.0f, 0);
    device->setTransform(TransformKind::World, place(2, 2, 0, 0, 0.5f));
    device->setMaterial(tint(1, 1, 1, 1));
    device->drawTriangleStrip(0, 2);
    EXPECT_EQ(rgb(16, 16), 0xFFFFFFu);

    delete quad;
    quad = nullptr;
    device->clear(0, 1.0f, 0);
    device->drawTriangleStrip(0, 2);  // no stream any more
    EXPECT_EQ(rgb(16, 16), 0u);
}

TEST_F(GlDeviceTest, DrawsPastTheBufferAreRefused) {
    device->clear(0, 1.0f, 0);
    device->setTransform(TransformKind::World, place(2, 2, 0, 0, 0.5f));
    device->setMaterial(tint(1, 1, 1, 1));
    device->drawTriangleStrip(1, 2);  // needs vertices 1..4 of 4
    device->drawTriangleStrip(0, 3);
    device->drawTriangleStrip(0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(rgb(16, 16), 0u);
    device->drawTriangleStrip(0, 2);
    EXPECT_EQ(rgb(16, 16), 0xFFFFFFu);
}

// Draws are batched; the picture must be as if each were drawn at once.
TEST_F(GlDeviceTest, BatchedDrawsKeepTheirOrderTransformsAndTints) {
    Texture* red = filled(1, 1, {0xFFFF0000});
    Texture* blue = filled(1, 1, {0xFF0000FF});
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    device->clear(0, 1.0f, 0);
    // Sixteen columns in one batch, each with its own place and grey.
    for (int i = 0; i < 16; ++i)
        draw(place(0.125f, 2.0f, -1.0f + 0.0625f + 0.125f * float(i), 0, 0.5f), tint(i / 15.0f, i / 15.0f, i / 15.0f, 1));
    for (int i = 0; i < 16; ++i) {
        const int v = int(std::lround(i / 15.0 * 255));
        EXPECT_TRUE(near(rgb(2 * i, 5), uint32_t(v * 0x010101))) << "column " << i;
    }
    // Each later draw covers the earlier ones, whatever texture and blending
    // they change between them.
    device->clear(0, 1.0f, 0);
    draw(place(2, 2, 0, 0, 0.5f), tint(1, 1, 1, 1), red);        // everything red
    draw(place(1, 2, 0.5f, 0, 0.5f), tint(1, 1, 1, 1), blue);    // right half blue
    draw(place(0.5f, 2, 0.75f, 0, 0.5f), tint(1, 1, 1, 1), red); // right quarter red again
    device->setRenderState(RenderState::DestBlend, BlendOne);
    draw(place(2, 1, 0, 0.5f, 0.5f), tint(0, 1, 0, 0.5f));       // top half: half green added
    device->setRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    draw(place(0.5f, 0.5f, -0.75f, -0.75f, 0.5f), tint(1, 1, 1, 1), blue);  // bottom-left corner blue
    EXPECT_TRUE(near(rgb(12, 28), 0xFF0000));
    EXPECT_TRUE(near(rgb(20, 28), 0x0000FF));
    EXPECT_TRUE(near(rgb(28, 28), 0xFF0000));
    EXPECT_TRUE(near(rgb(12, 4), 0xFF8000));
    EXPECT_TRUE(near(rgb(20, 4), 0x0080FF));
    EXPECT_TRUE(near(rgb(2, 30), 0x0000FF));
    delete red;
    delete blue;
}

// A texture changed after a draw was queued: that draw still shows the old
// pixels, and a texture deleted with draws queued is drawn before it goes.
TEST_F(GlDeviceTest, QueuedDrawsSeeTheirTextureAsItWas) {
    Texture* t = filled(1, 1, {0xFFFF0000});
    ASSERT_NE(t, nullptr);
    device->clear(0, 1.0f, 0);
    draw(place(1, 2, -0.5f, 0, 0.5f), tint(1, 1, 1, 1), t);  // left half red
    uint32_t* p = nullptr;
    int pitch = 0;
    ASSERT_TRUE(t->lock(&p, &pitch));
    p[0] = 0xFF00FF00;
    t->unlock();
    draw(place(1, 2, 0.5f, 0, 0.5f), tint(1, 1, 1, 1), t);  // right half green
    delete t;
    EXPECT_TRUE(near(rgb(8, 16), 0xFF0000));
    EXPECT_TRUE(near(rgb(24, 16), 0x00FF00));
}

// Long strips become separate triangles: with culling on, every one of them
// must keep the strip's winding and be drawn.
TEST_F(GlDeviceTest, LongStripsKeepTheirWinding) {
    // The longer strip is more triangles than one batch takes, so it goes in
    // pieces, one of them starting at an odd triangle.
    for (int segments : {4, 100000}) {
        std::vector<Vertex> strip;
        for (int i = 0; i <= segments; ++i) {
            const float x = -1.0f + 2.0f * float(i) / float(segments);
            strip.push_back({x, -1, 0.5f, 0, 1});
            strip.push_back({x, 1, 0.5f, 0, 0});
        }
        VertexBuffer* vb = holding(strip);
        ASSERT_NE(vb, nullptr);
        for (uint32_t cull : {CullCCW, CullCW}) {
            SCOPED_TRACE(testing::Message() << segments << " segments, cull " << cull);
            device->clear(0, 1.0f, 0);
            device->setRenderState(RenderState::CullMode, cull);
            device->setStreamSource(0, vb, 20);
            device->setTransform(TransformKind::World, identity());
            device->setMaterial(tint(1, 1, 1, 1));
            device->setTexture(0, nullptr);
            device->drawTriangleStrip(0, uint32_t(strip.size() - 2));
            int lit = 0;
            std::vector<uint32_t> px;
            ASSERT_TRUE(device->readPixels(0, 0, kSize, kSize, px));
            for (uint32_t v : px) lit += (v & 0xFFFFFF) == 0xFFFFFF;
            // Bottom, top, bottom...: the first triangle turns clockwise on the
            // screen, like the unit quad's, so all of them face the viewer under
            // counter-clockwise culling and none under clockwise culling.
            EXPECT_EQ(lit, cull == CullCCW ? kSize * kSize : 0);
        }
        device->setStreamSource(0, quad, 20);
        delete vb;
    }
}

// A quad whose corners lie at different depths keeps perspective-correct
// texture coordinates; a flat one under the camera shows its texels where they
// belong (the tests above).
TEST_F(GlDeviceTest, TiltedQuadsKeepTheirPerspective) {
    device->setTransform(TransformKind::View, place(1, 1, 0, 0, 100.0f));
    device->setTransform(TransformKind::Projection, perspectiveLH(0.7853982f, 1.0f, 1.0f, 1000.0f));
    device->setTransform(TransformKind::World, identity());
    device->setRenderState(RenderState::CullMode, CullNone);
    device->setSamplerState(0, SamplerState::MagFilter, FilterPoint);
    device->setSamplerState(0, SamplerState::MinFilter, FilterPoint);
    Texture* t = filled(2, 1, {0xFFFF0000, 0xFF00FF00});
    ASSERT_NE(t, nullptr);
    // The left edge 50 units from the eye, the right one 150: on the screen
    // the left edge is at pixel 0.5 and the right one at 21.2; the texture's
    // middle (world x 0) is at pixel 16, not halfway at 10.8.
    VertexBuffer* vb =
        holding({{-20, 20, -50, 0, 0}, {20, 20, 50, 1, 0}, {-20, -20, -50, 0, 1}, {20, -20, 50, 1, 1}});
    ASSERT_NE(vb, nullptr);
    device->clear(0, 1.0f, 0);
    device->setStreamSource(0, vb, 20);
    device->setMaterial(tint(1, 1, 1, 1));
    device->setTexture(0, t);
    device->drawTriangleStrip(0, 2);
    EXPECT_EQ(rgb(5, 16), 0xFF0000u);
    EXPECT_EQ(rgb(13, 16), 0xFF0000u);
    EXPECT_EQ(rgb(19, 16), 0x00FF00u);
    EXPECT_EQ(rgb(26, 16), 0u);
    device->setStreamSource(0, quad, 20);
    delete vb;
    delete t;
}

// A window of the back buffer's size is drawn into straight; one of another
// size gets the frame scaled onto it.
TEST(GlGraphics, DrawsStraightIntoAWindowOfTheBackBufferSize) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlWindowSystem windows;
    if (!windows.registerClass("Tarnwicket")) GTEST_SKIP() << "no SDL video driver";
    Window* w = windows.createWindow("test", 0, 0, 32, 32, false);
    ASSERT_NE(w, nullptr);
    GlGraphics graphics;
    for (int size : {32, 16}) {
        SCOPED_TRACE(testing::Message() << "back buffer " << size);
        PresentParams p;
        p.width = p.height = size;
        auto* d = static_cast<GlDevice*>(graphics.createDevice(w, p));
        if (!d) GTEST_SKIP() << "no OpenGL 3.3 core context";
        d->clear(0x00FFAD37, 1.0f, 0);
        EXPECT_EQ(d->drawsOffscreen(), size != 32);
        std::vector<uint32_t> px;
        ASSERT_TRUE(d->readPixels(0, 0, size, size, px));
        EXPECT_EQ(px[size_t(size * size - 1)] & 0xFFFFFF, 0xFFAD37u);
        EXPECT_EQ(d->present(), Result::Ok);
        graphics.destroyDevice(d);
    }
    windows.shutdown();
}

// Every combination of stage operations and arguments, more than the device
// makes programs for: each draws as the fixed-function stage would.
TEST_F(GlDeviceTest, StageOperationsInEveryCombination) {
    Texture* t = filled(1, 1, {0xCCFF8000});  // orange, alpha 0.8
    ASSERT_NE(t, nullptr);
    struct C4 { float r, g, b, a; };
    const C4 tex{1.0f, 128 / 255.0f, 0.0f, 0.8f}, tnt{0.0f, 0.5f, 1.0f, 0.6f};
    auto arg = [&](int a) { return (a & 15) == 2 ? tex : tnt; };
    auto combine = [&](int op, int a1, int a2) {
        if (op == 2) return arg(a1);
        if (op == 3) return arg(a2);
        const C4 x = arg(a1), y = arg(a2);
        return C4{x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    };
    // In a scattered order, so that both the programs made for the first
    // combinations and the general one for the rest see every kind.
    for (int k = 0; k < 256; ++k) {
        const int n = (k * 97) % 256;
        const int colorOp = 1 + n % 4, c1 = (n / 4) % 2 ? 0 : 2, c2 = (n / 8) % 2 ? 1 : 2;
        const int alphaOp = 1 + (n / 16) % 4, a1 = (n / 64) % 2 ? 0 : 2, a2 = (n / 128) % 2 ? 0 : 2;
        device->setTextureStageState(0, StageState::ColorOp, uint32_t(colorOp));
        device->setTextureStageState(0, StageState::ColorArg1, uint32_t(c1));
        device->setTextureStageState(0, StageState::ColorArg2, uint32_t(c2));
        device->setTextureStageState(0, StageState::AlphaOp, uint32_t(alphaOp));
        device->setTextureStageState(0, StageState::AlphaArg1, uint32_t(a1));
        device->setTextureStageState(0, StageState::AlphaArg2, uint32_t(a2));
        device->clear(0, 1.0f, 0);
        drawFull(tint(tnt.r, tnt.g, tnt.b, tnt.a), t);
        C4 out = tnt;
        if (colorOp != 1) {
            const C4 c = combine(colorOp, c1, c2);
            out = C4{c.r, c.g, c.b, alphaOp == 1 ? tnt.a : combine(alphaOp, a1, a2).a};
        }
        // Blended over black: the colour times its alpha.
        auto byte = [&](float v) { return uint32_t(std::lround(v * out.a * 255)); };
        const uint32_t want = byte(out.r) << 16 | byte(out.g) << 8 | byte(out.b);
        EXPECT_TRUE(near(rgb(16, 16), want)) << "case " << n;
    }
    delete t;
}

TEST_F(GlDeviceTest, BadTextureRequestsFail) {
    EXPECT_EQ(device->createTexture(0, 4), nullptr);
    EXPECT_EQ(device->createTexture(4, -1), nullptr);
    EXPECT_EQ(device->createTexture(1 << 20, 1), nullptr);
    EXPECT_EQ(device->createVertexBuffer(0), nullptr);
    Texture* t = reinterpret_cast<Texture*>(1);
    EXPECT_EQ(device->createTextureFromFile(nullptr, &t), Result::InvalidCall);
    EXPECT_EQ(t, nullptr);
}

// A folder with a 2 x 2 true-colour TGA stored bottom row first (blue, white /
// red, green, so red is the top-left texel) and a file that is no image.
class ImageFolder {
public:
    ImageFolder() {
        char tmpl[] = "/tmp/tarn_gl_XXXXXX";
        if (mkdtemp(tmpl)) dir = tmpl;
        const unsigned char tga[] = {
            0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0,  // header: 2 x 2, 24 bits
            255, 0, 0, 255, 255, 255,                             // bottom row (BGR)
            0, 0, 255, 0, 255, 0};                                // top row
        write(good(), tga, sizeof tga);
        write(bad(), "not an image", 12);
    }
    ~ImageFolder() {
        unlink(good().c_str());
        unlink(bad().c_str());
        rmdir(dir.c_str());
    }
    std::string good() const { return dir + "/pic.tga"; }
    std::string bad() const { return dir + "/bad.tga"; }
    std::string missing() const { return dir + "/missing.tga"; }
    std::string dir;

private:
    static void write(const std::string& path, const void* data, size_t size) {
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
};

TEST_F(GlDeviceTest, TextureFromFile) {
    ImageFolder files;
    ASSERT_FALSE(files.dir.empty());
    Texture* t = nullptr;
    std::string gamePath = files.dir + "\\pic.tga";  // game paths use '\'
    ASSERT_EQ(device->createTextureFromFile(gamePath.c_str(), &t), Result::Ok);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 2);
    device->clear(0, 1.0f, 0);
    drawFull(tint(1, 1, 1, 1), t);
    EXPECT_TRUE(near(rgb(0, 0), 0xFF0000));
    EXPECT_TRUE(near(rgb(kSize - 1, kSize - 1), 0xFFFFFF));
    delete t;

    t = nullptr;
    EXPECT_EQ(device->createTextureFromFile(files.missing().c_str(), &t), Result::NotFound);
    EXPECT_EQ(device->createTextureFromFile(files.bad().c_str(), &t), Result::InvalidData);
    EXPECT_EQ(t, nullptr);
}

TEST(HeadlessDevice, DecodesFilesOnlyWhenAsked) {
    ImageFolder files;
    ASSERT_FALSE(files.dir.empty());
    HeadlessDevice device(PresentParams{});
    Texture* t = nullptr;
    ASSERT_EQ(device.createTextureFromFile(files.missing().c_str(), &t), Result::Ok);  // no decoding
    EXPECT_EQ(t->width(), 1);
    delete t;

    device.useDecoder = true;
    ASSERT_EQ(device.createTextureFromFile(files.good().c_str(), &t), Result::Ok);
    auto* h = static_cast<HeadlessTexture*>(t);
    ASSERT_EQ(h->pixels.size(), 4u);
    EXPECT_EQ(h->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(h->pixels[3], 0xFFFFFFFFu);
    EXPECT_EQ(h->source, files.good());
    delete t;
    EXPECT_EQ(device.createTextureFromFile(files.missing().c_str(), &t), Result::NotFound);
    EXPECT_EQ(device.createTextureFromFile(files.bad().c_str(), &t), Result::InvalidData);
    EXPECT_EQ(t, nullptr);
}

TEST_F(GlDeviceTest, ResetResizesTheBackBufferAndRestoresDefaults) {
    PresentParams p;
    p.width = 24;
    p.height = 16;
    p.format = BackBufferFormat::A8R8G8B8;
    p.vsync = false;
    ASSERT_EQ(device->reset(p), Result::Ok);
    EXPECT_EQ(device->backBufferWidth(), 24);
    EXPECT_EQ(device->backBufferHeight(), 16);
    EXPECT_EQ(window->clientWidth(), 24);
    EXPECT_EQ(window->clientHeight(), 16);
    std::vector<uint32_t> px;
    device->clear(0x00FFAD37, 1.0f, 0);
    ASSERT_TRUE(device->readPixels(0, 0, 24, 16, px));
    EXPECT_EQ(px[24 * 16 - 1] & 0xFFFFFF, 0xFFAD37u);
    EXPECT_FALSE(device->readPixels(0, 0, 32, 32, px));
    // Reset drops the stream, so nothing draws until the engine binds it again.
    device->drawTriangleStrip(0, 2);
    EXPECT_EQ(rgb(12, 8), 0xFFAD37u);
    spriteStates();
    drawFull(tint(0, 0, 1, 1));
    EXPECT_EQ(rgb(12, 8), 0x0000FFu);
    EXPECT_EQ(device->present(), Result::Ok);
    p.width = 0;
    EXPECT_EQ(device->reset(p), Result::InvalidCall);
}

TEST_F(GlDeviceTest, ResourcesOutliveTheirDevice) {
    Texture* t = device->createTexture(4, 4);
    ASSERT_NE(t, nullptr);
    graphics.destroyDevice(device);
    device = nullptr;
    uint32_t* p = nullptr;
    int pitch = 0;
    EXPECT_TRUE(t->lock(&p, &pitch));
    t->unlock();
    delete t;
    delete quad;
    quad = nullptr;
}

TEST(GlGraphics, FullScreenKeepsTheConfiguredBackBuffer) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlWindowSystem windows;
    if (!windows.registerClass("Tarnwicket")) GTEST_SKIP() << "no SDL video driver";
    Window* w = windows.createWindow("test", 0, 0, 20, 10, true);
    ASSERT_NE(w, nullptr);
    GlGraphics graphics;
    EXPECT_TRUE(graphics.available());
    PresentParams p;
    p.width = 20;
    p.height = 10;
    p.windowed = false;
    auto* d = static_cast<GlDevice*>(graphics.createDevice(w, p));
    if (!d) GTEST_SKIP() << "no OpenGL 3.3 core context";
    EXPECT_EQ(w->clientWidth(), 20);
    EXPECT_EQ(d->backBufferWidth(), 20);
    d->clear(0x00FFAD37, 1.0f, 0);
    std::vector<uint32_t> px;
    ASSERT_TRUE(d->readPixels(0, 0, 20, 10, px));
    EXPECT_EQ(px[199] & 0xFFFFFF, 0xFFAD37u);
    EXPECT_EQ(d->present(), Result::Ok);
    graphics.destroyDevice(d);
    windows.shutdown();
}

TEST(GlGraphics, RefusesWindowsOfOtherBackends) {
    GlGraphics graphics;
    PresentParams p;
    p.width = p.height = 8;
    EXPECT_EQ(graphics.createDevice(nullptr, p), nullptr);
    HeadlessWindow other(8, 8);
    EXPECT_EQ(graphics.createDevice(&other, p), nullptr);
}
