/*
 * Declares the textured quad with simple physics that drawable things derive from, and the vertex
 * format of the quad they share. A sprite takes its id, texture and size through init(), is
 * advanced by update() and shown by draw(). kill() ends its life, and the pointer must not be used
 * after that call. Derived classes change behaviour through the virtual methods; the plain setters
 * and getters work straight on the protected fields.
 */
#pragma once
#include "platform/gfx/types.h"

namespace plat { class Texture; }

// The 20-byte vertex of the unit quad.
struct tarnvertex {
    float x, y, z, u, v;
    tarnvertex() : x(0), y(0), z(0), u(0), v(0) {}
    tarnvertex(float x_, float y_, float z_, float u_, float v_) : x(x_), y(y_), z(z_), u(u_), v(v_) {}
};
// Five 4-byte floats without padding; a virtual method or an extra field would break the layout.
static_assert(sizeof(tarnvertex) == 20, "tarnvertex is 20 bytes");

// The four vertices of the shared unit quad, drawn as a triangle strip.
extern const tarnvertex kUnitQuad[4];

// Base class of everything drawn: a textured unit quad with a little physics.
class tarnsprite {
public:
    tarnsprite();
    virtual ~tarnsprite();

    virtual void init(int id, int textureSlot, float width, float height, bool diagonal, bool additive, float alpha);
    virtual void release();
    virtual void setTexture(int slot);
    virtual void setTextureHandle(plat::Texture* texture);
    virtual void setPosition(float x, float y);
    virtual void setAngle(float angle);
    virtual void moveX(float dx);
    virtual void moveY(float dy);
    virtual void moveAlong(float distance, float heading);
    virtual void emptyHookA(int, int, int, int, int, int, int, int);
    virtual void draw();
    virtual void update(double dt);
    virtual void think();
    virtual void physics(double dt);
    virtual void kill();
    virtual void emptyHookB();
    virtual int getShapeKind();

    float getX() const { return x_; }
    float getY() const { return y_; }
    float getAngle() const { return angle_; }
    float getWidth() const { return width_; }
    float getHeight() const { return height_; }
    float getVelocityX() const { return velX_; }
    float getVelocityY() const { return velY_; }
    float getAlpha() const { return alpha_; }
    int getId() const { return id_; }
    int getTextureIndex() const { return textureSlot_; }
    plat::Texture* getTextureHandle() const { return texture_; }
    float getFriction() const { return friction_; }
    float getSpin() const { return spin_; }
    bool isDiagonal() const { return diagonal_; }
    bool isBaseList() const { return baseList_; }
    int getDestBlend() const { return destBlend_; }
    const plat::Material& getMaterial() const { return material_; }

    void setSize(float width, float height);
    void setFriction(float f);
    void setSpin(float s);
    void setVelocityX(float v);
    void setVelocityY(float v);
    void setAlpha(float a);
    void setColor(float r, float g, float b);
    void setAdditive(bool additive);
    void markBaseList();
    void push(float force, float heading);
    void pushRelative(float force, float turn);

protected:
    // Picks the game list that kill() removes the sprite from.
    bool baseList_ = false;
    bool diagonal_ = false;
    // angle_ is in radians, and pushRelative() takes 0 as facing +y.
    float angle_ = 0, x_ = 0, y_ = 0;
    float width_ = 0, height_ = 0;
    // physics() takes this share of the velocity away per second; at 0 the sprite coasts on
    // unchanged.
    float friction_ = 1.0f;
    float spin_ = 0;
    float velX_ = 0, velY_ = 0;
    float sizeFactor_ = 1.0f;
    // Borrowed: the sprite neither creates nor deletes it, and it may be null.
    plat::Texture* texture_ = nullptr;
    int textureSlot_ = -1;
    int id_ = -1;
    float alpha_ = 1.0f;
    plat::Material material_{};
    int destBlend_ = 6;
    // Rebuilt by draw() from the fields above, so between draws they can lag behind the position.
    plat::Matrix scale_{}, rotation_{}, translation_{}, world_{};
};

// The display text stored under key ("*" when there is none), and storing one.
const char* translate(const char* key);
void setTranslation(const char* key, const char* text);
