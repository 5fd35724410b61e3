/*
 * Checks the matrix functions against results worked out by hand, with points as row vectors
 * multiplied from the left. Tests either send a point through transform and compare its
 * coordinates, or compare sixteen elements with expectMatrixNear, for which fromRows turns literal
 * tables into matrices. Because of the row convention, translation sits in the fourth row and the
 * left factor of a product acts first.
 */
#include "engine/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kTol = 1e-5f;

struct Vec4 {
    float x, y, z, w;
};

// Row vector times matrix.
Vec4 transform(const tarnmatrix& m, float x, float y, float z)
{
    // With w = 1 the fourth row is added in full; with 0 a translation would have no effect.
    const float in[4] = {x, y, z, 1.0f};
    float out[4] = {};
    // Each output is the row dotted with column j: for translation (10, 20, 30) and x = 1, out[0]
    // = 1 * 1 + 1 * 10 = 11. The result is not divided by w, so the projection tests do that
    // themselves.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            out[j] += in[i] * m.m[i][j];
    return {out[0], out[1], out[2], out[3]};
}

void expectMatrixNear(const tarnmatrix& a, const tarnmatrix& b, float tol = kTol)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "element " << i << "," << j;
}

tarnmatrix fromRows(const float (&rows)[4][4])
{
    tarnmatrix m{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = rows[i][j];
    return m;
}

} // namespace

TEST(Matrix, BasicTransformsOfAPoint)
{
    struct Case {
        const char* name;
        tarnmatrix m;
        float x, y, z;
        Vec4 expected;
    };
    const float halfPi = 1.5707963f;
    const Case cases[] = {
        {"identity", matrixIdentity(), 3, -4, 5, {3, -4, 5, 1}},
        {"scaling", matrixScaling(2, 3, 4), 1, 1, 1, {2, 3, 4, 1}},
        {"rotation +x to +y", matrixRotationZ(halfPi), 1, 0, 0, {0, 1, 0, 1}},
        {"rotation +y to -x", matrixRotationZ(halfPi), 0, 1, 7, {-1, 0, 7, 1}},
        {"translation", matrixTranslation(10, 20, 30), 1, 2, 3, {11, 22, 33, 1}},
    };
    for (const Case& c : cases) {
        const Vec4 v = transform(c.m, c.x, c.y, c.z);
        EXPECT_NEAR(v.x, c.expected.x, kTol) << c.name;
        EXPECT_NEAR(v.y, c.expected.y, kTol) << c.name;
        EXPECT_NEAR(v.z, c.expected.z, kTol) << c.name;
        EXPECT_NEAR(v.w, c.expected.w, kTol) << c.name;
    }
}

TEST(Matrix, ProductAppliesLeftOperandFirst)
{
    // Sprite order: scale, then rotate, then move.
    const tarnmatrix world = matrixMultiply(
        matrixMultiply(matrixScaling(2, 2, 1), matrixRotationZ(1.5707963f)), matrixTranslation(10, 20, 0));
    // (0.5, 0) is scaled to (1, 0), turned to (0, 1) and moved to (10, 21). Moving before turning
    // would give (-20, 11) instead.
    const Vec4 v = transform(world, 0.5f, 0.0f, 0.0f);
    EXPECT_NEAR(v.x, 10.0f, kTol);
    EXPECT_NEAR(v.y, 21.0f, kTol);

    const tarnmatrix a = matrixMultiply(matrixRotationZ(0.3f), matrixTranslation(1, 2, 3));
    expectMatrixNear(matrixMultiply(a, matrixIdentity()), a);
    expectMatrixNear(matrixMultiply(matrixIdentity(), a), a);

    // These factors do not commute, so a swapped order shows: element 0,0 is 1 * 2 + 3 * 1 = 5
    // here but 2 * 1 + 1 * 13 = 15 the other way round.
    const float ra[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    const float rb[4][4] = {{2, 0, 0, 1}, {0, 1, 0, 0}, {1, 0, 3, 0}, {0, 0, 0, 1}};
    const float rab[4][4] = {{5, 2, 9, 5}, {17, 6, 21, 13}, {29, 10, 33, 21}, {41, 14, 45, 29}};
    expectMatrixNear(matrixMultiply(fromRows(ra), fromRows(rb)), fromRows(rab));
}

TEST(Matrix, LookAtLHStraightDown)
{
    // The camera's set-up: eye above the point at -z, looking toward +z, y up.
    const tarnmatrix view = matrixLookAtLH({5, 7, -100}, {5, 7, 0}, {0, 1, 0});
    // The axes stay unturned, so the last row is just the negated eye position.
    const float expected[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-5, -7, 100, 1}};
    expectMatrixNear(view, fromRows(expected));
    const Vec4 v = transform(view, 8, 3, 0);
    EXPECT_NEAR(v.x, 3.0f, kTol);
    EXPECT_NEAR(v.y, -4.0f, kTol);
    EXPECT_NEAR(v.z, 100.0f, kTol);
}

TEST(Matrix, LookAtLHGeneralIsOrthonormalAndMapsEyeAndTarget)
{
    const tarnvector3 eye{3, -2, 4};
    const tarnvector3 at{-1, 5, 9};
    const tarnmatrix view = matrixLookAtLH(eye, at, {0, 0, 1});
    // Rows of the upper 3 x 3 part are orthonormal.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Index k runs down the rows, so d is the dot product of columns i and j; in a square
            // matrix orthonormal columns mean orthonormal rows too.
            float d = 0;
            for (int k = 0; k < 3; ++k)
                d += view.m[k][i] * view.m[k][j];
            EXPECT_NEAR(d, i == j ? 1.0f : 0.0f, kTol);
        }
    const Vec4 e = transform(view, eye.x, eye.y, eye.z);
    EXPECT_NEAR(e.x, 0.0f, 1e-4f);
    EXPECT_NEAR(e.y, 0.0f, 1e-4f);
    EXPECT_NEAR(e.z, 0.0f, 1e-4f);
    const Vec4 t = transform(view, at.x, at.y, at.z);
    // at - eye is (-4, 7, 5), so the target lies on the view's z axis at sqrt(90), about 9.487.
    const float dist = std::sqrt(16.0f + 49.0f + 25.0f);
    EXPECT_NEAR(t.x, 0.0f, 1e-4f);
    EXPECT_NEAR(t.y, 0.0f, 1e-4f);
    EXPECT_NEAR(t.z, dist, 1e-4f);
}

TEST(Matrix, PerspectiveFovLH)
{
    const float fov = 0.7853982f;
    const float aspect = 1024.0f / 768.0f;
    const tarnmatrix proj = matrixPerspectiveFovLH(fov, aspect, 1.0f, 1000.0f);
    const float yScale = 1.0f / std::tan(fov / 2.0f);
    // w takes the view depth z: at z = 1 the depth is 0 / 1 = 0, at z = 1000 it is (1000000 -
    // 1000) / 999 / 1000 = 1.
    const float expected[4][4] = {
        {yScale / aspect, 0, 0, 0},
        {0, yScale, 0, 0},
        {0, 0, 1000.0f / 999.0f, 1},
        {0, 0, -1000.0f / 999.0f, 0},
    };
    expectMatrixNear(proj, fromRows(expected));

    // Depth runs from 0 at the near plane to 1 at the far plane.
    const Vec4 nearPoint = transform(proj, 0, 0, 1.0f);
    const Vec4 farPoint = transform(proj, 0, 0, 1000.0f);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, kTol);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, kTol);
}

TEST(Matrix, CameraViewEdgesReachTheScreenEdges)
{
    // At height 100 on a 1024 x 768 screen the view is 110.45695 x 82.842712.
    const float height = 100.0f;
    const tarnmatrix view = matrixLookAtLH({0, 0, -height}, {0, 0, 0}, {0, 1, 0});
    const tarnmatrix proj = matrixPerspectiveFovLH(0.7853982f, 1024.0f / 768.0f, 1.0f, 1000.0f);
    const tarnmatrix viewProj = matrixMultiply(view, proj);
    // The plane z = 0 lies 100 in front of the eye, so w is 100 and y becomes 41.421356 *
    // 2.4142136 / 100 = 1.
    const Vec4 corner = transform(viewProj, 110.45695f / 2.0f, 82.842712f / 2.0f, 0.0f);
    EXPECT_NEAR(corner.x / corner.w, 1.0f, 1e-4f);
    EXPECT_NEAR(corner.y / corner.w, 1.0f, 1e-4f);
    const Vec4 centre = transform(viewProj, 0, 0, 0);
    EXPECT_NEAR(centre.x / centre.w, 0.0f, kTol);
    EXPECT_NEAR(centre.y / centre.w, 0.0f, kTol);
}
