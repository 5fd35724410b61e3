#pragma once
#include <cstdint>

namespace plat {

// Row-vector 4x4 matrix as the engine's transforms use it (v' = v * M).
struct Matrix {
    float m[4][4];
};

struct Color4 {
    float r, g, b, a;
};

struct Material {
    Color4 diffuse;
    Color4 ambient;
    Color4 specular;
    Color4 emissive;
    float power;
};

// The 20-byte vertex of the unit quad: position and texture coordinates.
struct Vertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(Vertex) == 20, "vertex layout is 20 bytes");

enum class Result {
    Ok,
    DeviceLost,       // the device is lost and cannot be reset yet
    DeviceNotReset,   // the device may now be reset
    InvalidCall,
    InvalidData,
    NotFound,
    OutOfMemory,
    Failed,
};

enum class BackBufferFormat { X8R8G8B8, R5G6B5, A8R8G8B8 };

struct PresentParams {
    int width = 0;
    int height = 0;
    BackBufferFormat format = BackBufferFormat::X8R8G8B8;
    int backBufferCount = 2;
    bool windowed = true;
    bool vsync = true;   // presentation interval one, else immediate
};

enum class RenderState { FillMode, ZEnable, Lighting, SrcBlend, DestBlend, AlphaBlendEnable, CullMode };
enum class SamplerState { MagFilter, MinFilter, MipFilter, AddressU, AddressV };
enum class StageState { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2 };
enum class TransformKind { World, View, Projection };

// Render-state values.
enum : uint32_t {
    FillSolid = 3,
    BlendZero = 1,
    BlendOne = 2,
    BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6,
    CullNone = 1,
    CullCW = 2,
    CullCCW = 3,
    FilterNone = 0,
    FilterPoint = 1,
    FilterLinear = 2,
    AddressWrap = 1,
    AddressClamp = 3,
    TopDisable = 1,
    TopSelectArg1 = 2,
    TopModulate = 4,
    TaDiffuse = 0,
    TaTexture = 2,
};

// Vertex format flags of the unit quad.
enum : uint32_t { FvfXyz = 0x002, FvfTex1 = 0x100 };

} // namespace plat
