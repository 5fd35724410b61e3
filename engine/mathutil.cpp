/*
 * Computes headings, distances, rotations, signed line distances and collision impulses in single
 * precision, using the double library functions wrapped at the top. getAngleTo and getDistance are
 * the base: getLineDistance combines them, and the edge searches run it over the four sides of a
 * box. No state is shared, and results come back as return values or through reference parameters.
 */
#include "engine/mathutil.h"

#include <cmath>

using namespace tarnmath;

namespace {

// The C library's double functions, rounded back to single precision.
inline float fsin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
inline float fcos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
inline float ftan(float a) { return static_cast<float>(std::tan(static_cast<double>(a))); }
inline float fatan(float a) { return static_cast<float>(std::atan(static_cast<double>(a))); }
inline float fsqrt(float a) { return static_cast<float>(std::sqrt(static_cast<double>(a))); }

// Beyond a corner two distances are negative, so count is 2 and the answer is -1, the same as for
// a point inside. A distance of exactly 0 does not count as outside.
int outsideEdge(const tarnedge* edges, float px, float py)
{
    int found = -1;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        if (getLineDistance(edges[i].x, edges[i].y, edges[i].normal, px, py) < 0.0f) {
            found = i;
            ++count;
        }
    }
    return count == 1 ? found : -1;
}

} // namespace

// t starts as the angle from +x, then a quarter turn is taken off so that 0 points along +y. From
// (0, 0) to (1, -1) the arctangent is -pi/4, t becomes 7 pi/4 and the heading 5 pi/4.
float getAngleTo(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    float t = 0.0f;
    if (dx != 0.0f && dy != 0.0f) {
        t = fatan(dy / dx);
        if (dx < 0.0f)
            t += PI;
        else if (dy < 0.0f)
            t += TWO_PI;
    } else if (dy == 0.0f) {
        if (dx > 0.0f)
            t = 0.0f;
        else if (dx < 0.0f)
            t = PI;
    } else {
        // Only dx == 0 with a nonzero dy gets here.
        t = dy > 0.0f ? HALF_PI : THREE_HALF_PI;
    }
    float heading = t - HALF_PI;
    if (heading > TWO_PI)
        heading -= TWO_PI;
    if (heading < 0.0f)
        heading += TWO_PI;
    return heading;
}

float getAngleMinusQuarter(float x1, float y1, float x2, float y2)
{
    return getAngleTo(x1, y1, x2, y2) - HALF_PI;
}

float getDistance(float x1, float y1, float x2, float y2)
{
    const float dy = y1 - y2;
    const float dx = x1 - x2;
    return fsqrt(dy * dy + dx * dx);
}

void getHeadingVector(float length, float heading, float& outX, float& outY)
{
    outX = -fsin(heading) * length;
    outY = fcos(heading) * length;
}

void pointAlongHeading(float x, float y, float distance, float heading, float& outX, float& outY)
{
    if (heading > TWO_PI)
        heading -= TWO_PI;
    if (heading < 0.0f)
        heading += TWO_PI;
    outX = x - distance * fsin(heading);
    outY = y + distance * fcos(heading);
}

void pointAlongTurnedHeading(float x, float y, float heading, float distance, float turn,
                             float& outX, float& outY)
{
    pointAlongHeading(x, y, distance, heading + turn, outX, outY);
}

void rotatePoint(float cx, float cy, float px, float py, float angle, float& outX, float& outY)
{
    const float dx = px - cx;
    const float dy = py - cy;
    const float r = fsqrt(dx * dx + dy * dy);
    // A dy of 0 is nudged above zero to keep dx / h finite, which also selects the 3 pi/2 branch.
    // Turning (1, 0) about the origin by 0 gives m near pi, so the result is (1, 0) again, up to
    // rounding.
    const float h = dy == 0.0f ? 1e-6f : dy;
    const float m = angle + (h <= 0.0f ? HALF_PI : THREE_HALF_PI_ROT) - fatan(dx / h);
    outX = cx - r * fcos(m);
    outY = cy - r * fsin(m);
}

void rotateAboutPivot(float angle, float x, float y, float heading, float distance,
                      float& outX, float& outY)
{
    const float pivotX = x - fsin(heading) * distance;
    const float pivotY = y + fcos(heading) * distance;
    rotatePoint(pivotX, pivotY, x, y, angle, outX, outY);
}

// Truncation goes toward zero, so the remainder keeps the sign of a and one added turn is enough
// for negatives: -7 leaves about -0.717, which becomes 5.566.
float wrapAngle(float a)
{
    // std::trunc rather than an int cast: the cast is undefined for huge a.
    float r = a - std::trunc(a / TWO_PI) * TWO_PI;
    if (r < 0.0f)
        r += TWO_PI;
    return r;
}

// Projects the vector from the point to the line's point onto the normal. With the line's point at
// (0, 0), normal 0 and the point at (0, 2), the heading is pi and the result -2.
float getLineDistance(float lx, float ly, float normal, float px, float py)
{
    return getDistance(px, py, lx, ly) * fcos(getAngleTo(px, py, lx, ly) - normal);
}

tarnlinebound tarnlinebound::of(float lx, float ly, float normal, double sinNormal, double cosNormal)
{
    // getLineDistance subtracts the normal in single precision: its rounding
    // grows with the size of the angle.
    return tarnlinebound{lx, ly, -sinNormal, cosNormal, 1e-5 + 2.4e-7 * std::fabs(double(normal))};
}

tarnlinebound tarnlinebound::of(float lx, float ly, float normal)
{
    return of(lx, ly, normal, std::sin(double(normal)), std::cos(double(normal)));
}

int getOutsideEdge(const tarnedge* box, float px, float py)
{
    return outsideEdge(box, px, py);
}

int getPolygonOutsideEdge(const tarnedge* polygon, float px, float py)
{
    return outsideEdge(polygon, px, py);
}

// Distances are signed, so an edge the point lies outside of beats those it is inside of. Ties
// keep the lower index.
int getNearestEdge(const tarnedge* box, float px, float py)
{
    float nearest = 999.0f;
    int index = -1;
    for (int i = 0; i < 4; ++i) {
        const float d = getLineDistance(box[i].x, box[i].y, box[i].normal, px, py);
        if (d < nearest) {
            nearest = d;
            index = i;
        }
    }
    return index;
}

// The sine is taken between the force and the arm from centre to contact. A force of 2 along
// heading 0 at (1, 0) about the origin meets an arm heading of 3 pi/2 and gives -2.
float getTorque(float px, float py, float forceHeading, float force, float cx, float cy)
{
    return -fsin(forceHeading - getAngleTo(cx, cy, px, py)) * (getDistance(cx, cy, px, py) * force);
}

float getScaledLocalOffsetX(float px, float py, float angle, float cx, float cy, float size)
{
    float x = 0.0f;
    float y = 0.0f;
    rotatePoint(cx, cy, px, py, -angle, x, y);
    return (x - cx) / size * 0.7f;
}

float getAlongComponent(float headingA, float magnitude, float headingB)
{
    return magnitude * fcos(wrapAngle(headingB) - wrapAngle(headingA));
}

float getLargerRatio(float a, float b)
{
    return a > b ? a / b : b / a;
}

// Momenta become speeds, the elastic formula gives the new speeds, and the old momenta are
// subtracted. With both masses 1, p1 = 2 and p2 = 0, the changes are -2 and 2.
void elasticImpulse(float p1, float m1, float p2, float m2, float& outD1, float& outD2)
{
    const float s1 = p1 / m1;
    const float s2 = p2 / m2;
    const float total = m1 + m2;
    outD1 = m1 * ((m1 - m2) / total * s1 + 2.0f * m2 / total * s2) - p1;
    outD2 = m2 * (2.0f * m1 / total * s1 + (m2 - m1) / total * s2) - p2;
}

float circleLowerY(float cx, float cy, float x, float r)
{
    const float dx = x - cx;
    return cy - fsqrt(r * r - dx * dx);
}

float lineYAt(float x, float y0, float x0, float heading)
{
    return y0 - ftan(heading) * (x - x0);
}

float isFacingAway(float a, float b)
{
    const float d = wrapAngle(a - b);
    return (d > HALF_PI && d < THREE_HALF_PI) ? 1.0f : 0.0f;
}

// A wrapped difference above PI is a clockwise turn, smaller the nearer it is to TWO_PI, so the
// limit raises d there. Target 0, current 1 and limit 0.2 give d = 5.283, raised to 6.083, and a
// result of 7.083, one full turn above 0.8.
float clampTurn(float target, float current, float limit)
{
    float d = wrapAngle(target - current);
    if (d > 0.0f && d < PI) {
        if (d > limit)
            d = limit;
    } else if (d > PI && d < TWO_PI) {
        if (d < TWO_PI - limit)
            d = TWO_PI - limit;
    }
    return current + d;
}
