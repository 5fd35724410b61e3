/*
 * Checks the heading, rotation, edge and collision helpers with hand-worked values, and some of
 * them also over grids of inputs. The angles share one convention that the expected numbers rest
 * on: heading 0 points along +y and grows counter-clockwise, so a unit step along h is (-sin h,
 * cos h). The tests are independent of each other and share only a tolerance, an angle comparison
 * and a unit box.
 */
#include "engine/mathutil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarnmath;

namespace {

// An absolute tolerance for results of about unit size; checks with more rounding behind them use
// 1e-4 or scale the tolerance.
constexpr float kTol = 1e-5f;

// Difference of two headings, folded into [-pi, pi].
float angleDiff(float a, float b)
{
    // fmod leaves a value strictly between -2 pi and 2 pi, so a single correction either way is
    // enough. For 0.1 and 6.2 the raw -6.1 becomes about 0.18.
    double d = std::fmod(static_cast<double>(a) - b, 2.0 * M_PI);
    if (d > M_PI)
        d -= 2.0 * M_PI;
    if (d < -M_PI)
        d += 2.0 * M_PI;
    return static_cast<float>(d);
}

// Axis-aligned 2 x 2 box around the origin, edges in the order front, right, back, left.
const tarnedge kSquare[4] = {
    {0.0f, 1.0f, 0.0f},
    {1.0f, 0.0f, THREE_HALF_PI},
    {0.0f, -1.0f, PI},
    {-1.0f, 0.0f, HALF_PI},
};

} // namespace

TEST(MathUtil, AngleToFollowsHeadingConvention)
{
    // The target as seen from the start point, and the heading toward it. Equal points have no
    // direction, and the table fixes what callers get for them: three quarters of a turn.
    struct Case { float x2, y2, expected; };
    const Case cases[] = {
        {0, 1, 0.0f},                       // straight up
        {-1, 0, HALF_PI},                   // straight left
        {0, -1, PI},                        // straight down
        {1, 0, THREE_HALF_PI},              // straight right
        {0, 0, THREE_HALF_PI},              // equal points
        {1, 1, 7.0f * PI / 4.0f},
        {-1, 1, PI / 4.0f},
        {-1, -1, 3.0f * PI / 4.0f},
        {1, -1, 5.0f * PI / 4.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(getAngleTo(0, 0, c.x2, c.y2), c.expected, kTol) << c.x2 << "," << c.y2;
        // The same offset from another start must give the same heading.
        EXPECT_NEAR(getAngleTo(10, -4, 10 + c.x2, -4 + c.y2), c.expected, kTol);
    }
    // Exact axis directions give the constants themselves.
    EXPECT_EQ(getAngleTo(0, 0, 0, 1), 0.0f);
    EXPECT_EQ(getAngleTo(0, 0, -3, 0), HALF_PI);
    EXPECT_EQ(getAngleTo(0, 0, 0, -2), PI);
    EXPECT_EQ(getAngleTo(0, 0, 5, 0), TWO_PI - HALF_PI);   // -pi/2 wrapped
    EXPECT_NEAR(getAngleMinusQuarter(0, 0, -1, 0), 0.0f, kTol);
    // A quarter turn is taken off after the wrap, so straight up gives 0 - pi/2 and the caller
    // receives a negative angle.
    EXPECT_NEAR(getAngleMinusQuarter(0, 0, 0, 1), -HALF_PI, kTol);   // not wrapped again
}

TEST(MathUtil, AngleToInvertsHeadingVectorOverGrid)
{
    // 72 steps of 5 degrees cover the full turn, with short and long vectors, so no quadrant is
    // left out.
    for (int i = 0; i < 72; ++i) {
        const float h = static_cast<float>(i) * (TWO_PI / 72.0f);
        for (float length : {0.5f, 3.0f, 250.0f}) {
            float x = 0, y = 0;
            getHeadingVector(length, h, x, y);
            // The tolerance grows with the length: at 250 units it is 0.0025, since float rounding
            // scales with the value.
            EXPECT_NEAR(std::hypot(x, y), length, length * kTol);
            const float back = getAngleTo(2.0f, 3.0f, 2.0f + x, 3.0f + y);
            EXPECT_GE(back, 0.0f);
            EXPECT_LE(back, TWO_PI);
            // Comparing through angleDiff lets a result just under 2 pi match a heading of 0.
            EXPECT_NEAR(angleDiff(back, h), 0.0f, 1e-4f) << "heading " << h << " length " << length;
        }
    }
}

TEST(MathUtil, DistanceAndHeadingVector)
{
    EXPECT_FLOAT_EQ(getDistance(1, 2, 4, 6), 5.0f);
    EXPECT_FLOAT_EQ(getDistance(4, 6, 1, 2), 5.0f);
    EXPECT_EQ(getDistance(3, 3, 3, 3), 0.0f);

    float x = 0, y = 0;
    getHeadingVector(2.0f, 0.0f, x, y);
    EXPECT_NEAR(x, 0.0f, kTol);
    EXPECT_NEAR(y, 2.0f, kTol);
    getHeadingVector(2.0f, HALF_PI, x, y);
    // A quarter turn to the left of +y is -x, the sign that is easiest to get wrong when changing
    // the formula.
    EXPECT_NEAR(x, -2.0f, kTol);
    EXPECT_NEAR(y, 0.0f, kTol);
}

TEST(MathUtil, PointAlongHeadingWrapsOnceAndTurns)
{
    float x = 0, y = 0;
    // The distance comes before the heading here: 3 units to the left of (1, 1) end at (-2, 1).
    pointAlongHeading(1.0f, 1.0f, 3.0f, HALF_PI, x, y);
    EXPECT_NEAR(x, -2.0f, kTol);
    EXPECT_NEAR(y, 1.0f, kTol);

    float wx = 0, wy = 0;
    pointAlongHeading(0.0f, 0.0f, 4.0f, -0.5f, x, y);
    pointAlongHeading(0.0f, 0.0f, 4.0f, TWO_PI - 0.5f, wx, wy);
    EXPECT_FLOAT_EQ(x, wx);
    EXPECT_FLOAT_EQ(y, wy);

    float tx = 0, ty = 0;
    // The argument order differs from pointAlongHeading: the distance 2 is fourth, and the angles
    // 1.0 and 0.5 add up to the heading 1.5.
    pointAlongTurnedHeading(5.0f, 5.0f, 1.0f, 2.0f, 0.5f, tx, ty);
    pointAlongHeading(5.0f, 5.0f, 2.0f, 1.5f, x, y);
    EXPECT_FLOAT_EQ(tx, x);
    EXPECT_FLOAT_EQ(ty, y);
}

TEST(MathUtil, WrapAngle)
{
    // -7 needs two turns added, giving 5.56637, and 13 needs two taken off, so one correction step
    // is not enough. A full turn in either direction gives 0.
    struct Case { float in, expected; };
    const Case cases[] = {
        {-7.0f, 5.56637f},
        {TWO_PI, 0.0f},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {PI, PI},
        {13.0f, 13.0f - 2.0f * TWO_PI},
        {-0.5f, TWO_PI - 0.5f},
        {-TWO_PI, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(wrapAngle(c.in), c.expected, 1e-5f) << c.in;

    // Huge and tiny values still land in [0, 2 pi] (2 pi only by rounding).
    for (float a : {1e30f, -1e30f, 3.0e9f, -3.0e9f, -1e-8f, 1e-8f, 123456.7f, -98765.4f}) {
        // At these sizes a float can't hold the exact angle any more, so only the range is
        // checked. For -1e-8 the sum with 2 pi rounds to 2 pi itself, hence the inclusive upper
        // bound.
        const float w = wrapAngle(a);
        EXPECT_GE(w, 0.0f) << a;
        EXPECT_LE(w, TWO_PI) << a;
    }
}

TEST(MathUtil, RotatePointCases)
{
    float x = 0, y = 0;
    // Arguments are the centre, the point, then the angle. Positive angles turn counter-clockwise,
    // so (1, 0) goes to (0, 1).
    rotatePoint(0, 0, 1, 0, HALF_PI, x, y);
    EXPECT_NEAR(x, 0.0f, kTol);
    EXPECT_NEAR(y, 1.0f, kTol);
    rotatePoint(0, 0, 1, 0, 0.0f, x, y);
    EXPECT_NEAR(x, 1.0f, kTol);
    EXPECT_NEAR(y, 0.0f, kTol);
    rotatePoint(2, 3, 2, 4, HALF_PI, x, y);   // up turns to the left
    EXPECT_NEAR(x, 1.0f, kTol);
    EXPECT_NEAR(y, 3.0f, kTol);
    rotatePoint(2, 3, 2, 3, 1.0f, x, y);      // the centre stays
    EXPECT_NEAR(x, 2.0f, kTol);
    EXPECT_NEAR(y, 3.0f, kTol);
}

TEST(MathUtil, RotatePointKeepsDistanceAndTurnsCounterClockwiseOverGrid)
{
    const float cx = 1.5f, cy = -2.0f;
    // Offsets on both sides of the centre cover the four quadrants, and the middle step is the
    // centre itself, where the distance must stay 0.
    for (int ix = -3; ix <= 3; ++ix) {
        for (int iy = -3; iy <= 3; ++iy) {
            const float px = cx + static_cast<float>(ix) * 1.7f;
            const float py = cy + static_cast<float>(iy) * 1.3f;
            for (float angle : {-2.5f, -0.3f, 0.0f, 0.7f, HALF_PI, 3.0f, 5.9f}) {
                float x = 0, y = 0;
                rotatePoint(cx, cy, px, py, angle, x, y);
                const float r = getDistance(cx, cy, px, py);
                EXPECT_NEAR(getDistance(cx, cy, x, y), r, 1e-4f);
                // Compare with the textbook rotation.
                const double dx = px - cx, dy = py - cy;
                const double ex = cx + dx * std::cos(angle) - dy * std::sin(angle);
                const double ey = cy + dx * std::sin(angle) + dy * std::cos(angle);
                EXPECT_NEAR(x, ex, 1e-4) << px << "," << py << " by " << angle;
                EXPECT_NEAR(y, ey, 1e-4) << px << "," << py << " by " << angle;
            }
        }
    }
}

TEST(MathUtil, RotateAboutPivotTurnsAroundPointAlongHeading)
{
    // Pivot 2 units along heading 0 from (1, 1): (1, 3). Turning (1, 1) by pi about it gives (1, 5).
    float x = 0, y = 0;
    rotateAboutPivot(PI, 1.0f, 1.0f, 0.0f, 2.0f, x, y);
    EXPECT_NEAR(x, 1.0f, 1e-4f);
    EXPECT_NEAR(y, 5.0f, 1e-4f);
    for (float angle : {0.3f, 1.0f, 4.0f}) {
        rotateAboutPivot(angle, 4.0f, -1.0f, 2.2f, 3.0f, x, y);
        float pivotX = 0, pivotY = 0;
        pointAlongHeading(4.0f, -1.0f, 3.0f, 2.2f, pivotX, pivotY);
        // The start lies 3 units from the pivot, and a turn about the pivot keeps that distance
        // whatever the angle.
        EXPECT_NEAR(getDistance(pivotX, pivotY, x, y), 3.0f, 1e-4f);
    }
}

TEST(MathUtil, LineDistanceIsNegativeOnTheNormalSide)
{
    // A point on the line, the heading of its normal, the tested point and the signed distance.
    // For the line through (2, 0) with its normal toward -x, the point (6, 4) lies 4 units against
    // the normal, so the result is +4 and its y plays no part.
    struct Case { float lx, ly, normal, px, py, expected; };
    const Case cases[] = {
        {0, 0, 0.0f, 0, 5, -5.0f},        // normal +y, point above
        {0, 0, 0.0f, 0, -3, 3.0f},
        {0, 0, 0.0f, 7, -3, 3.0f},         // along the line does not count
        {2, 0, HALF_PI, -1, 4, -3.0f},     // normal -x
        {2, 0, HALF_PI, 6, 4, 4.0f},
        {1, 1, 0.0f, 1, 1, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(getLineDistance(c.lx, c.ly, c.normal, c.px, c.py), c.expected, 1e-4f)
            << c.px << "," << c.py;
}

TEST(MathUtil, OutsideEdgeOfBoxAndPolygon)
{
    // -1 stands for two situations, inside the box and beyond two edges at once. At (5, 0.2) only
    // the right edge has a negative distance, 1 - 5 = -4, so the answer is 1; at (5, 5) the front
    // edge is negative as well.
    struct Case { float px, py; int expected; };
    const Case cases[] = {
        {0.0f, 0.0f, -1},     // inside
        {0.5f, -0.9f, -1},
        {0.0f, 5.0f, 0},
        {5.0f, 0.2f, 1},
        {0.3f, -5.0f, 2},
        {-5.0f, 0.0f, 3},
        {5.0f, 5.0f, -1},     // beyond a corner: two edges
        {-3.0f, -3.0f, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getOutsideEdge(kSquare, c.px, c.py), c.expected) << c.px << "," << c.py;
        EXPECT_EQ(getPolygonOutsideEdge(kSquare, c.px, c.py), c.expected) << c.px << "," << c.py;
    }
}

TEST(MathUtil, NearestEdge)
{
    // The four distances are 0.1, 1, 1.9 and 1 in edge order, and the smallest decides.
    EXPECT_EQ(getNearestEdge(kSquare, 0.0f, 0.9f), 0);
    EXPECT_EQ(getNearestEdge(kSquare, 0.8f, 0.1f), 1);
    EXPECT_EQ(getNearestEdge(kSquare, 0.1f, -0.7f), 2);
    EXPECT_EQ(getNearestEdge(kSquare, -0.6f, 0.0f), 3);
    EXPECT_EQ(getNearestEdge(kSquare, 5.0f, 0.0f), 1);   // most negative wins
    // Ties keep the first edge (only strictly smaller replaces).
    EXPECT_EQ(getNearestEdge(kSquare, 0.0f, 0.0f), 0);

    // Every distance 999 or more: none.
    const tarnedge far[4] = {{0, 2000, 0}, {0, 2000, 0}, {0, 999, 0}, {0, 5000, 0}};
    // The third edge is exactly 999 away and still doesn't count; a caller has to be ready for -1
    // as the index.
    EXPECT_EQ(getNearestEdge(far, 0.0f, 0.0f), -1);
    const tarnedge nearOne[4] = {{0, 2000, 0}, {0, 2000, 0}, {0, 998, 0}, {0, 5000, 0}};
    // At 998 the same edge is just under the limit and gets chosen.
    EXPECT_EQ(getNearestEdge(nearOne, 0.0f, 0.0f), 2);
}

TEST(MathUtil, TorqueAndLocalOffset)
{
    // A force along +y at (1, 0) about the origin.
    EXPECT_NEAR(getTorque(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f), -1.0f, kTol);
    // Turning effects that are clockwise come out positive, the opposite of the usual cross
    // product: a force of 2 along -y at (1, 0) gives +2.
    EXPECT_NEAR(getTorque(1.0f, 0.0f, PI, 2.0f, 0.0f, 0.0f), 2.0f, kTol);
    // A force along the radius has no turning effect.
    EXPECT_NEAR(getTorque(0.0f, 3.0f, 0.0f, 5.0f, 0.0f, 0.0f), 0.0f, 1e-4f);
    // Scales with the distance and the force.
    EXPECT_NEAR(getTorque(3.0f, 1.0f, 0.0f, 2.0f, 1.0f, 1.0f), -4.0f, 1e-4f);

    EXPECT_NEAR(getScaledLocalOffsetX(1, 0, 0.0f, 0, 0, 1.0f), 0.7f, kTol);
    // The result is 0.7 * local x / scale, so doubling the scale halves it. Local x is the offset
    // measured along an axis turned by the given angle, which is why the same point gives 0 after
    // a quarter turn.
    EXPECT_NEAR(getScaledLocalOffsetX(1, 0, 0.0f, 0, 0, 2.0f), 0.35f, kTol);
    EXPECT_NEAR(getScaledLocalOffsetX(1, 0, HALF_PI, 0, 0, 1.0f), 0.0f, kTol);
    EXPECT_NEAR(getScaledLocalOffsetX(3, 5, HALF_PI, 3, 4, 1.0f), 0.7f, kTol);
}

TEST(MathUtil, AlongComponentAndLargerRatio)
{
    EXPECT_NEAR(getAlongComponent(0.0f, 5.0f, 0.0f), 5.0f, kTol);
    EXPECT_NEAR(getAlongComponent(0.0f, 5.0f, PI), -5.0f, kTol);
    // The value is the length times the cosine of the angle between the two headings. They differ
    // here by two full turns, so the whole length remains without any wrapping first.
    EXPECT_NEAR(getAlongComponent(-HALF_PI, 2.0f, THREE_HALF_PI + TWO_PI), 2.0f, 1e-4f);
    EXPECT_NEAR(getAlongComponent(0.0f, 2.0f, HALF_PI), 0.0f, kTol);

    struct Case { float a, b, expected; };
    // The larger argument is divided by the smaller one, so the order doesn't matter. With mixed
    // signs that is 4 / -2 = -2, the lower of the two possible ratios.
    const Case cases[] = {{2, 8, 4}, {8, 2, 4}, {3, 3, 1}, {-2, 4, -2}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(getLargerRatio(c.a, c.b), c.expected) << c.a << "," << c.b;
    // A zero argument is not caught: 0 / 0 gives NaN and 3 / 0 gives infinity, which callers have
    // to expect.
    EXPECT_TRUE(std::isnan(getLargerRatio(0, 0)));
    EXPECT_TRUE(std::isinf(getLargerRatio(3, 0)));
}

TEST(MathUtil, ElasticImpulseEqualMassesExchangeMomenta)
{
    float d1 = 0, d2 = 0;
    elasticImpulse(6.0f, 2.0f, -4.0f, 2.0f, d1, d2);
    // The outputs are changes of momentum and not new values. Equal masses swap momenta, so 6
    // becomes -4 through a change of -10, and the other body gets +10.
    EXPECT_NEAR(d1, -4.0f - 6.0f, kTol);
    EXPECT_NEAR(d2, 6.0f - -4.0f, kTol);
    // A body at rest meeting an equal one at rest: nothing happens.
    elasticImpulse(0.0f, 1.0f, 0.0f, 1.0f, d1, d2);
    EXPECT_EQ(d1, 0.0f);
    EXPECT_EQ(d2, 0.0f);
}

TEST(MathUtil, ElasticImpulseConservesMomentumAndEnergyOverGrid)
{
    const float masses[] = {0.5f, 1.0f, 3.0f, 40.0f};
    const float momenta[] = {-30.0f, -2.5f, 0.0f, 1.0f, 12.0f};
    for (float m1 : masses)
        for (float m2 : masses)
            for (float p1 : momenta)
                for (float p2 : momenta) {
                    // The grid crosses four masses with five momenta for each body, 400
                    // collisions, including ones at rest and a mass ratio of 80.
                    float d1 = 0, d2 = 0;
                    elasticImpulse(p1, m1, p2, m2, d1, d2);
                    // Float errors grow with the momenta, so the allowed error does too; the added
                    // 1 keeps it above zero for bodies at rest.
                    const double scale = 1.0 + std::fabs(p1) + std::fabs(p2);
                    EXPECT_NEAR(d1 + d2, 0.0, 1e-5 * scale);
                    // p * p / m is twice the kinetic energy. The factor is left out on both sides,
                    // since only equality matters.
                    const double before = double(p1) * p1 / m1 + double(p2) * p2 / m2;
                    const double q1 = double(p1) + d1, q2 = double(p2) + d2;
                    const double after = q1 * q1 / m1 + q2 * q2 / m2;
                    EXPECT_NEAR(after, before, 1e-5 * (1.0 + before))
                        << m1 << " " << m2 << " " << p1 << " " << p2;
                }
}

TEST(MathUtil, ElasticImpulseWithZeroMassIsNotANumber)
{
    float d1 = 0, d2 = 0;
    // Two massless bodies lead to an undefined quotient, and the NaN reaches both outputs instead
    // of being replaced by 0.
    elasticImpulse(1.0f, 0.0f, 1.0f, 0.0f, d1, d2);
    EXPECT_TRUE(std::isnan(d1));
    EXPECT_TRUE(std::isnan(d2));
}

TEST(MathUtil, CircleLowerYAndLineYAt)
{
    EXPECT_NEAR(circleLowerY(0, 0, 0, 2), -2.0f, kTol);
    // Arguments are the centre, the x to look at and the radius. Here x touches the rightmost
    // point of the circle, so the lower y equals the centre's 5; in the next case it is -sqrt(25 -
    // 9) = -4.
    EXPECT_NEAR(circleLowerY(1, 5, 3, 2), 5.0f, kTol);
    EXPECT_NEAR(circleLowerY(0, 0, 3, 5), -4.0f, kTol);
    // A line that misses the circle: NaN, and every comparison with it fails.
    const float miss = circleLowerY(0, 0, 3, 2);
    EXPECT_TRUE(std::isnan(miss));
    EXPECT_FALSE(miss >= 0.0f);
    EXPECT_FALSE(miss < 0.0f);

    EXPECT_NEAR(lineYAt(7, 2, 3, 0.0f), 2.0f, kTol);
    // The line passes through (5, 2) with slope tan(pi/4) = 1, and 3 is the x asked for: 2 + (3 -
    // 5) * 1 = 0.
    EXPECT_NEAR(lineYAt(5, 2, 3, QUARTER_PI), 0.0f, 1e-5f);
    EXPECT_NEAR(lineYAt(1, 2, 3, QUARTER_PI), 4.0f, 1e-5f);
}

TEST(MathUtil, IsFacingAway)
{
    // The answer is a float, 1 or 0. It is 1 when the wrapped difference lies strictly between a
    // quarter and three quarters of a turn, so exactly a quarter turn still gives 0.
    struct Case { float a, b, expected; };
    const Case cases[] = {
        {PI, 0.0f, 1.0f},
        {0.0f, 0.0f, 0.0f},
        {HALF_PI, 0.0f, 0.0f},                 // strictly between
        {HALF_PI + 0.01f, 0.0f, 1.0f},
        {THREE_HALF_PI - 0.01f, 0.0f, 1.0f},
        {THREE_HALF_PI + 0.01f, 0.0f, 0.0f},
        {0.0f, PI, 1.0f},                       // the difference is wrapped
        {1.0f, 1.0f + TWO_PI, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isFacingAway(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(MathUtil, ClampTurn)
{
    // The turn goes the shorter way and by at most limit. From 0 toward 6.0 that is clockwise, so
    // the result is 2 pi - 0.1, about 6.18. From 0.5 toward 0.2 it is 0.5 + 2 pi - 0.1, about
    // 6.68, so a caller that needs a heading below 2 pi has to wrap it.
    struct Case { float target, current, limit, expected; };
    // A target exactly half a turn away has no shorter side and is returned unchanged, beyond the
    // limit.
    const Case cases[] = {
        {0.5f, 0.0f, 0.1f, 0.1f},
        {6.0f, 0.0f, 0.1f, TWO_PI - 0.1f},     // clockwise, kept above 2 pi - limit
        {0.05f, 0.0f, 0.1f, 0.05f},
        {6.25f, 0.0f, 0.1f, 6.25f},             // within the limit clockwise
        {PI, 0.0f, 0.1f, PI},                   // half a turn stays
        {0.0f, 0.0f, 0.1f, 0.0f},
        {1.0f, 0.5f, 0.1f, 0.6f},
        {0.2f, 0.5f, 0.1f, 0.5f + TWO_PI - 0.1f},   // not wrapped
    };
    for (const Case& c : cases)
        EXPECT_NEAR(clampTurn(c.target, c.current, c.limit), c.expected, 1e-5f)
            << c.target << " from " << c.current;
}
