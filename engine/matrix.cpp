/*
 * Builds the 4x4 transforms for scaling, rotating, moving, viewing and projecting, returned by
 * value with no shared state. Points are row vectors multiplied from the left, so translation sits
 * in the last row and matrixMultiply applies its first argument first. The small vector helpers
 * serve the view matrix.
 */
#include "engine/matrix.h"

#include <cmath>

namespace {

tarnvector3 subtract(const tarnvector3& a, const tarnvector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

tarnvector3 cross(const tarnvector3& a, const tarnvector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const tarnvector3& a, const tarnvector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A zero vector comes back as zero instead of NaN, so in matrixLookAtLH an up vector parallel to
// the view direction gives a zero xaxis.
tarnvector3 normalize(const tarnvector3& v)
{
    const float length = std::sqrt(dot(v, v));
    if (length == 0.0f)
        return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

tarnmatrix zero()
{
    tarnmatrix m{};
    return m;
}

} // namespace

tarnmatrix matrixIdentity()
{
    tarnmatrix m = zero();
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

tarnmatrix matrixScaling(float sx, float sy, float sz)
{
    tarnmatrix m = zero();
    m.m[0][0] = sx;
    m.m[1][1] = sy;
    m.m[2][2] = sz;
    m.m[3][3] = 1.0f;
    return m;
}

tarnmatrix matrixRotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    tarnmatrix m = matrixIdentity();
    m.m[0][0] = c;
    m.m[0][1] = s;
    m.m[1][0] = -s;
    m.m[1][1] = c;
    return m;
}

tarnmatrix matrixTranslation(float x, float y, float z)
{
    tarnmatrix m = matrixIdentity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

tarnmatrix matrixMultiply(const tarnmatrix& a, const tarnmatrix& b)
{
    tarnmatrix out = zero();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                          a.m[i][3] * b.m[3][j];
        }
    }
    return out;
}

tarnmatrix matrixLookAtLH(const tarnvector3& eye, const tarnvector3& at, const tarnvector3& up)
{
    const tarnvector3 zaxis = normalize(subtract(at, eye));
    const tarnvector3 xaxis = normalize(cross(up, zaxis));
    // zaxis and xaxis are perpendicular and of length 1 or 0, so the product needs no normalizing.
    const tarnvector3 yaxis = cross(zaxis, xaxis);
    tarnmatrix m = zero();
    m.m[0][0] = xaxis.x;
    m.m[1][0] = xaxis.y;
    m.m[2][0] = xaxis.z;
    m.m[0][1] = yaxis.x;
    m.m[1][1] = yaxis.y;
    m.m[2][1] = yaxis.z;
    m.m[0][2] = zaxis.x;
    m.m[1][2] = zaxis.y;
    m.m[2][2] = zaxis.z;
    // The last row moves the eye to the origin, measured along the new axes.
    m.m[3][0] = -dot(xaxis, eye);
    m.m[3][1] = -dot(yaxis, eye);
    m.m[3][2] = -dot(zaxis, eye);
    m.m[3][3] = 1.0f;
    return m;
}

tarnmatrix matrixPerspectiveFovLH(float fovy, float aspect, float zn, float zf)
{
    const float yScale = 1.0f / std::tan(fovy / 2.0f);
    const float xScale = yScale / aspect;
    tarnmatrix m = zero();
    m.m[0][0] = xScale;
    m.m[1][1] = yScale;
    // With zn = 1 and zf = 11 this is 1.1 and m[3][2] is -1.1: depth 1 gives 0 / 1 and depth 11
    // gives 11 / 11. Equal planes would divide by zero.
    m.m[2][2] = zf / (zf - zn);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -zn * zf / (zf - zn);
    return m;
}
