#pragma once
#include "platform/gfx/types.h"

// The transforms of sprites and the camera, in the row-vector convention
// (v' = v * M): a product A * B applies A first, then B.
using tarnmatrix = plat::Matrix;

struct tarnvector3 {
    float x;
    float y;
    float z;
};

tarnmatrix matrixIdentity();
tarnmatrix matrixScaling(float sx, float sy, float sz);
// Counter-clockwise about +z (x toward y).
tarnmatrix matrixRotationZ(float angle);
tarnmatrix matrixTranslation(float x, float y, float z);
// a * b: a's transform first, then b's.
tarnmatrix matrixMultiply(const tarnmatrix& a, const tarnmatrix& b);
// Left-handed view looking from eye toward at.
tarnmatrix matrixLookAtLH(const tarnvector3& eye, const tarnvector3& at, const tarnvector3& up);
// Left-handed perspective projection; depth maps zn..zf to 0..1.
tarnmatrix matrixPerspectiveFovLH(float fovy, float aspect, float zn, float zf);
