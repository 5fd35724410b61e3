// Obstacles, and the world-object tables of the game object: obstacles,
// waypoints and spawn placement, link points, the sun and the background's
// measures.
#include "world/obstacle.h"

#include <cstdio>
#include <cstring>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "engine/util.h"

// --- tarnobstacle ---

void tarnobstacle::init(int index, int texture, float restitution, float friction) {
    // The sprite isn't built here: setSize does that from texture_, so init has to come before
    // setSize.
    texture_ = texture;
    index_ = index;
    restitution_ = restitution;
    friction_ = friction;
    box_.setSize(0, 0);
    box_.setPosition(0, 0);
    box_.setAngle(0);
    sides_ = 4;
    spriteShown_ = false;
}

void tarnobstacle::setSize(float width, float height) {
    sides_ = 4;
    // The box's size resets its placement; the sprite's init does the same.
    const float x = box_.getX(), y = box_.getY(), angle = box_.getAngle();
    box_.setSize(width, height);
    sprite_.init(-1, texture_, width, height, false, false, 1.0f);
    box_.setPosition(x, y);
    box_.setAngle(angle);
    sprite_.setPosition(x, y);
    sprite_.setAngle(angle);
}

void tarnobstacle::setPosition(float x, float y) {
    box_.setPosition(x, y);
    sprite_.setPosition(x, y);
}

void tarnobstacle::setAngle(float angle) {
    box_.setAngle(angle);
    sprite_.setAngle(angle);
}

void tarnobstacle::setTexture(int texture) {
    texture_ = texture;
    sprite_.setTexture(texture);
}

// Changes the sprite alone, not the collision box. A later setSize builds the sprite again at the
// box's size, so call this after it.
void tarnobstacle::setSpriteSize(float width, float height) { sprite_.setSize(width, height); }

void tarnobstacle::draw() {
    // The debug view (F2) shows every obstacle, hidden sprites too.
    tarngame* g = getGame();
    if (spriteShown_ || (g && g->getDrawAllObstacles())) sprite_.draw();
}

tarnobstaclestate tarnobstacle::getState() const {
    // The values are listed in the field order of tarnobstaclestate; changing one order means
    // changing the other.
    return tarnobstaclestate{texture_, box_.getWidth(), box_.getHeight(), box_.getX(), box_.getY(), box_.getAngle()};
}

int tarnobstacle::getNearestCorner(float x, float y) const {
    int best = 0;
    float bestDistance = 0;
    for (int i = 0; i < 4; ++i) {
        const tarncorner& c = box_.getCorner(i);
        const float d = getDistance(c.x, c.y, x, y);
        // The first corner is taken whatever its distance, so no large starting value is needed;
        // on a tie the lower number stays.
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void tarnobstacle::getEscapePoint(float x, float y, float& outX, float& outY) const {
    const tarncorner& c = box_.getCorner(getNearestCorner(x, y));
    pointAlongHeading(c.x, c.y, 10.0f, c.angle, outX, outY);
}

// --- obstacles in the game ---

int tarngame::addObstacle(int texture, float width, float height, float x, float y, float angle) {
    for (int i = 0; i < kObstacles; ++i) {
        if (obstacleUsed_[i]) continue;
        tarnobstacle& o = obstacles_[i];
        // A reused slot still holds the old obstacle's values; init resets them and hides the
        // sprite before the new size and placement go in.
        o.init(i, texture, 0.5f, 0.1f);
        o.setSize(width, height);
        o.setPosition(x, y);
        o.setAngle(angle);
        obstacleUsed_[i] = true;
        return i;
    }
    return -1;
}

bool tarngame::isObstacleInUse(int index) const { return index >= 0 && index < kObstacles && obstacleUsed_[index]; }

tarnobstaclestate tarngame::getNthObstacleState(int n) const {
    int seen = 0;
    for (int i = 0; i < kObstacles; ++i) {
        if (!obstacleUsed_[i]) continue;
        // n counts used slots, not table indices: with slots 0, 2 and 5 in use, n = 1 gives slot
        // 2. An n past the last one gives an all-zero state.
        if (seen++ == n) return obstacles_[i].getState();
    }
    return tarnobstaclestate{};
}

// --- waypoints ---

int tarngame::addWaypoint(float x, float y) {
    const int n = waypointCount_;
    if (n < 0 || n >= kWaypoints) return -1;
    // Waypoints added this way form a ring. The new one leads back to 0 and the lines below hook
    // it in behind the last: after three calls the order is 0, 1, 2, 0, and waypoint 0 has 2 as
    // its previous. A single waypoint links to itself.
    waypoints_[n] = tarnwaypoint{x, y, 0, n > 0 ? n - 1 : 0};
    if (n > 0) {
        waypoints_[n - 1].next = n;
        waypoints_[0].previous = n;
    }
    return waypointCount_++;
}

int tarngame::addWaypointEX(float x, float y, int next, int previous) {
    const int n = waypointCount_;
    if (n < 0 || n >= kWaypoints) return -1;
    // The links are stored as given and the neighbours are left alone, so a script can name a
    // waypoint that it adds later.
    waypoints_[n] = tarnwaypoint{x, y, next, previous};
    return waypointCount_++;
}

tarnwaypoint tarngame::getWaypoint(int index) const {
    // Links given by a script may point anywhere: every lookup checks its index.
    if (index < 0 || index >= waypointCount_ || index >= kWaypoints) return tarnwaypoint{0, 0, 0, 0};
    return waypoints_[index];
}

// Returns the highest-numbered waypoint in view, not the nearest, because each match replaces the
// one before. 0 means either waypoint 0 or that none is in view.
int tarngame::getVisibleWaypoint(float x, float y) {
    int found = 0;
    for (int i = 0; i < waypointCount_ && i < kWaypoints; ++i) {
        const tarnwaypoint& w = waypoints_[i];
        if (!(getDistance(x, y, w.x, w.y) < 10000.0f)) continue;
        // Only an obstacle in the way counts; mobs don't hide a waypoint.
        if ((traceLine(x, y, w.x, w.y, 0, -1, -1) & 1) == 0) found = i;
    }
    return found;
}

void tarngame::placeWaypointMob(int slot) {
    if (!isMobInUse(slot)) return;
    tarnmob* mob = getMob(slot);
    if (waypointCount_ <= 0) {
        const float x = randomCentered(14.0f);
        const float y = randomCentered(14.0f);
        // Without waypoints there is no next point to face, so the angle is random as well.
        mob->placeMob(x, y, randomScaled(6.0f));
        return;
    }
    // The spawn point farthest from every player's car, counting only cars in
    // the left part of the world.
    const float limitX = 0.6f * getBackgroundWidth();
    int best = 0;
    float bestDistance = 0;
    for (int i = 0; i < waypointCount_ && i < kWaypoints; ++i) {
        const tarnwaypoint& w = waypoints_[i];
        // The cap on a waypoint's score: one with no counted car within 1000 units scores 1000. If
        // no car counts at all, every waypoint ties and waypoint 0 is chosen.
        float nearest = 1000.0f;
        for (int p = 0; p < tarnnetsession::kSlots; ++p) {
            const int m = netSession_.getSlotMob(p);
            if (!isMobInUse(m)) continue;
            tarnmob* other = getMob(m);
            if (!(other->getX() < limitX)) continue;
            const float d = getDistance(w.x, w.y, other->getX(), other->getY());
            if (d < nearest) nearest = d;
        }
        // Keeps the waypoint whose nearest car is farthest off, the first one on a tie: nearest
        // distances of 30, 80 and 80 choose index 1.
        if (i == 0 || nearest > bestDistance) {
            best = i;
            bestDistance = nearest;
        }
    }
    const tarnwaypoint w = getWaypoint(best);
    const tarnwaypoint next = getWaypoint(w.next);
    // The random shift keeps mobs sent to the same waypoint from landing on one exact spot. The
    // angle below is taken from the shifted position, so the mob still faces the next waypoint.
    const float x = w.x + randomCentered(4.0f);
    const float y = w.y + randomCentered(4.0f);
    mob->placeMob(x, y, getAngleTo(x, y, next.x, next.y));
}

// --- link points ---

int tarngame::addLinkPoint(float x, float y, float radius, bool clearFlag, bool slowOnly, const char* script) {
    // A full table gives -1 and changes nothing.
    if (linkPointCount_ < 0 || linkPointCount_ >= kLinkPoints) return -1;
    const char* text = script ? script : "";
    // A cut script would run only its first part: say so.
    if (std::strlen(text) >= sizeof(tarnlinkpoint::script))
        std::fprintf(stderr, "link point script longer than %d characters was cut\n",
                     static_cast<int>(sizeof(tarnlinkpoint::script)) - 1);
    tarnlinkpoint& p = linkPoints_[linkPointCount_];
    // Clears the whole record, padding and the unused end of the script included, so nothing
    // undefined stays in its bytes.
    std::memset(&p, 0, sizeof(p));
    p.x = x;
    p.y = y;
    p.radius = radius;
    p.clearFlag = clearFlag;
    p.slowOnly = slowOnly;
    // Copies at most 81 characters and always ends the text with a zero.
    std::snprintf(p.script, sizeof(p.script), "%s", text);
    return linkPointCount_++;
}

tarnlinkpoint tarngame::getLinkPoint(int index) const {
    // A bad index gives an empty link point with radius 0 and no script.
    if (index < 0 || index >= linkPointCount_ || index >= kLinkPoints) return tarnlinkpoint{};
    return linkPoints_[index];
}

// --- the sun and the background ---

void tarngame::setSunDist(float dx, float dy) {
    sunOffsetX_ = dx;
    sunOffsetY_ = dy;
    // The angle is derived from the offset, so the two change together here: it is the heading
    // from the origin to (dx, dy).
    sunAngle_ = getAngleTo(0, 0, dx, dy);
}

std::string tarngame::getBackgroundInfo() const { return backgroundName_; }
float tarngame::getBackgroundWidth() const { return background_.getWidth(); }
float tarngame::getBackgroundHeight() const { return background_.getHeight(); }
float tarngame::getBackgroundX() const { return background_.getX(); }
float tarngame::getBackgroundY() const { return background_.getY(); }
