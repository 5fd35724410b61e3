/*
 * Keeps a rectangular mob's collision box in step with its sprite. Each override that moves or
 * turns the mob lets the base class act first, then copies the resulting position or angle into
 * the box and calls placeMarkers. Drawing goes from the shadow up through the mob to the contact
 * marker.
 */
#include "world/mobq.h"

#include "engine/game.h"
#include "engine/mathutil.h"

bool tarnmobq::drawShapes_ = false;

tarnmobq::tarnmobq() = default;
tarnmobq::~tarnmobq() = default;

void tarnmobq::initMob(int slot, int texture, float width, float height, float mass, float restitution, float value,
                       bool diagonal) {
    tarnmob::initMob(slot, texture, width, height, mass, restitution, value, diagonal);
    drawShapes_ = false;
    // The moment of inertia of a solid rectangle about its centre, mass * (w² + h²) / 12: mass 12
    // and size 2 by 4 give 20.
    inertia_ = mass * (width * width + height * height) * 0.083333336f;
    contactAngle_ = 0;
    contactDistance_ = 0;
    contactMarker_.init(-1, -1, 0.5f, 0.5f, false, false, 1.0f);
    contactMarker_.setPosition(0, 0);
    contactMarker_.setAngle(0);
    box_.setSize(width, height);
    shadowSprite_.init(-1, texture, width * 1.05f, height * 1.05f, false, false, 0.5f);
    shadowSprite_.setColor(0, 0, 0);
    shadowOn_ = false;
}

void tarnmobq::placeMarkers() {
    // While drawing is off the marker stays where it was; the first move, turn or update after
    // switching on places it.
    if (!drawShapes_) return;
    float mx = 0, my = 0;
    pointAlongHeading(x_, y_, contactDistance_, contactAngle_ + angle_, mx, my);
    contactMarker_.setPosition(mx, my);
}

void tarnmobq::setPosition(float x, float y) {
    tarnsprite::setPosition(x, y);
    box_.setPosition(x, y);
    placeMarkers();
}

void tarnmobq::setAngle(float angle) {
    tarnsprite::setAngle(angle);
    box_.setAngle(angle);
    placeMarkers();
}

void tarnmobq::moveX(float dx) {
    tarnsprite::moveX(dx);
    box_.setPosition(x_, y_);
    placeMarkers();
}

void tarnmobq::moveY(float dy) {
    tarnsprite::moveY(dy);
    box_.setPosition(x_, y_);
    placeMarkers();
}

void tarnmobq::update(double dt) {
    tarnmob::update(dt);
    box_.setPosition(x_, y_);
    box_.setAngle(angle_);
    placeMarkers();
}

void tarnmobq::draw() {
    tarngame* g = getGame();
    if (shadowOn_) {
        shadowSprite_.setAlpha(alpha_ * 0.5f);
        // The shadow lies opposite the sun offset; without a game it sits right under the mob.
        shadowSprite_.setPosition(x_ - (g ? g->getSunDistX() : 0.0f), y_ - (g ? g->getSunDistY() : 0.0f));
        shadowSprite_.setAngle(angle_);
        shadowSprite_.draw();
    }
    tarnmob::draw();
    if (drawShapes_) contactMarker_.draw();
}

int tarnmobq::getShapeKind() { return 5; }

void tarnmobq::setDrawShapes(bool on) { drawShapes_ = on; }

tarnmobinfo tarnmobq::getInfo() {
    tarnmobinfo m = baseInfo();
    m.kind = tarnmobkind::kBox;
    m.shadow = shadowOn_ ? 1 : 0;
    return m;
}

void tarnmobq::setContactPoint(float x, float y) {
    contactDistance_ = getDistance(x_, y_, x, y);
    // Stored relative to the mob's own angle, so the point turns with it: heading 1.5 at mob angle
    // 0.5 is kept as 1.0, and placeMarkers adds the angle back.
    contactAngle_ = getAngleTo(x_, y_, x, y) - angle_;
}
