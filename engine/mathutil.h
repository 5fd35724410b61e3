#pragma once

// Single-precision helpers for headings, distances, rotations, edge tests and
// collision impulses. A heading is an angle in radians, 0 along +y, growing
// counter-clockwise; the direction of heading h is (-sin h, cos h).
//
// The constants are the rounded values the world has always used; results of
// the physics depend on them, so they stay inexact on purpose.

namespace tarnmath {
constexpr float PI = 3.141592f;
constexpr float TWO_PI = 6.283185f;
constexpr float HALF_PI = 1.570796f;
constexpr float THREE_HALF_PI = 4.712388f;
constexpr float THREE_HALF_PI_ROT = 4.712389f;   // the value the rotation functions use
constexpr float QUARTER_PI = 0.785398f;
} // namespace tarnmath

// One side of a box: its midpoint and the heading of its outward normal.
// The collision box and the box mob's polygon hold four of these in order.
struct tarnedge {
    float x;
    float y;
    float normal;
};
static_assert(sizeof(tarnedge) == 12, "an edge is three floats");

// Heading from point 1 to point 2 in [0, 2 pi]; equal points give 3 pi/2.
float getAngleTo(float x1, float y1, float x2, float y2);
// getAngleTo minus pi/2, not wrapped again.
float getAngleMinusQuarter(float x1, float y1, float x2, float y2);
float getDistance(float x1, float y1, float x2, float y2);
void getHeadingVector(float length, float heading, float& outX, float& outY);
// The point distance units from (x, y) along the heading (wrapped once).
void pointAlongHeading(float x, float y, float distance, float heading, float& outX, float& outY);
void pointAlongTurnedHeading(float x, float y, float heading, float distance, float turn,
                             float& outX, float& outY);
// (px, py) turned counter-clockwise by angle about (cx, cy).
void rotatePoint(float cx, float cy, float px, float py, float angle, float& outX, float& outY);
// (x, y) turned by angle about the point distance units from it along heading.
void rotateAboutPivot(float angle, float x, float y, float heading, float distance,
                      float& outX, float& outY);
// a brought into [0, 2 pi] (2 pi only by rounding of a tiny negative a).
float wrapAngle(float a);
// Signed distance of (px, py) from the line through (lx, ly) with the given
// normal heading: negative on the side the normal points to.
float getLineDistance(float lx, float ly, float normal, float px, float py);
// A line as getLineDistance takes it, prepared for quick sign tests that
// never disagree with it: getLineDistance goes through an arctangent, a cosine
// and the rounded constants of pi, and the bracket here is wide enough for
// all of their error.
struct tarnlinebound {
    double x, y;       // the line's point
    double ux, uy;     // heading vector of the normal, (-sin, cos)
    double angleSlack; // bound on the angle error, per unit of distance
    static tarnlinebound of(float lx, float ly, float normal);
    // With the normal's sine and cosine known (to within 1e-6).
    static tarnlinebound of(float lx, float ly, float normal, double sinNormal, double cosNormal);
    // The sign of getLineDistance(line, px, py) + reach when it is certain
    // with `extra` more room for error in the point: 1 above 0, -1 below 0,
    // and 0 when only getLineDistance itself can tell.
    int sign(float px, float py, double reach = 0, double extra = 0) const {
        const double dx = x - px, dy = y - py;
        const double span = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
        // Far beyond any world the squares overflow in single precision.
        if (!(span < 1e18)) return 0;
        const double d = dx * ux + dy * uy + reach;
        // The absolute part covers distances whose squares flush to zero.
        const double slack = span * angleSlack + extra + 1e-15;
        if (d > slack) return 1;
        if (d < -slack) return -1;
        return 0;
    }
};

// Index of the only edge the point lies outside of; -1 for none or several.
int getOutsideEdge(const tarnedge* box, float px, float py);
int getPolygonOutsideEdge(const tarnedge* polygon, float px, float py);
// Index of the edge with the smallest line distance below 999; -1 for none.
int getNearestEdge(const tarnedge* box, float px, float py);
// Turning effect of a force applied at (px, py) on a body centred at (cx, cy).
float getTorque(float px, float py, float forceHeading, float force, float cx, float cy);
// 0.7 times the sideways offset of (px, py) from (cx, cy) across the given
// heading, per unit of size. size 0 gives an infinity or NaN (IEEE).
float getScaledLocalOffsetX(float px, float py, float angle, float cx, float cy, float size);
float getAlongComponent(float headingA, float magnitude, float headingB);
// The larger of a/b and b/a as chosen by a > b; (0, 0) gives NaN (IEEE).
float getLargerRatio(float a, float b);
// Momentum changes of a one-dimensional elastic collision; a zero mass or a
// zero total mass gives infinities or NaN (IEEE), as the formula does.
void elasticImpulse(float p1, float m1, float p2, float m2, float& outD1, float& outD2);
// Lower crossing of the vertical line at x with the circle; NaN when the line
// misses it, so that comparisons with the result fail.
float circleLowerY(float cx, float cy, float x, float r);
float lineYAt(float x, float y0, float x0, float heading);
// 1.0 when wrapAngle(a - b) lies strictly between pi/2 and 3 pi/2, else 0.0.
float isFacingAway(float a, float b);
// current plus the turn toward target, limited to limit either way; a
// clockwise turn comes back as an angle above 2 pi - limit. Not wrapped.
float clampTurn(float target, float current, float limit);
