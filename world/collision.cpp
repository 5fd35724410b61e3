/*
 * Keeps an oriented rectangle and works out where it meets points, circles, lines and other
 * rectangles. The setters store centre, size and angle and mark the derived edges and corners
 * stale; the first reader then has update() rebuild them. Edges run front, right, back, left, and
 * corner i joins edge i to the next, so edge i lies between corners i - 1 and i. The contact
 * functions depend on that numbering to name an edge from two corners. They start from a zeroed
 * record, and one with no corner or edge flag means no contact.
 */
#include "world/collision.h"

#include <cmath>

using namespace tarnmath;

namespace {
constexpr float kSevenQuarterPi = 5.497787f;
constexpr float kFiveQuarterPi = 3.926990f;
constexpr float kThreeQuarterPi = 2.356194f;
} // namespace

void tarncollisionbox::setSize(float width, float height) {
    width_ = width;
    height_ = height;
    // Half the diagonal, the circle that encloses the box at any angle: 6 by 8 gives 5.
    radius_ = std::sqrt((width * 0.5f) * (width * 0.5f) + (height * 0.5f) * (height * 0.5f));
    // Centre and angle are reset, so setPosition and setAngle have to follow setSize, not precede
    // it.
    x_ = y_ = 0;
    angle_ = 0;
    stale_ = true;
}

void tarncollisionbox::setPosition(float x, float y) {
    x_ = x;
    y_ = y;
    stale_ = true;
}

void tarncollisionbox::setAngle(float angle) {
    angle_ = angle;
    stale_ = true;
}

// Const because readers call it through the stale check; what it writes is mutable derived state.
void tarncollisionbox::update() const {
    stale_ = false;
    sin_ = std::sin(double(angle_));
    cos_ = std::cos(double(angle_));
    const float a = angle_;
    const float hw = width_ * 0.5f, hh = height_ * 0.5f;
    // Front, right, back, left: midpoints and outward normals.
    const float lengths[4] = {hh, hw, hh, hw};
    // Heading 0 points along +y, so the front and back midpoints lie half a height from the centre
    // and the sides half a width. This order must match the sines and cosines in edgebounds.
    const float normals[4] = {a, a + THREE_HALF_PI, a + PI, a + HALF_PI};
    for (int i = 0; i < 4; ++i) {
        float dx = 0, dy = 0;
        getHeadingVector(lengths[i], normals[i], dx, dy);
        edges_[i] = {x_ + dx, y_ + dy, normals[i]};
    }
    // Corners are laid out unrotated, then turned about the centre. Corner 0 is front right, 1
    // back right, 2 back left, 3 front left.
    const float px[4] = {x_ + hw, x_ + hw, x_ - hw, x_ - hw};
    const float py[4] = {y_ + hh, y_ - hh, y_ - hh, y_ + hh};
    // The offsets are fixed odd eighths of a turn, whatever the ratio of width to height.
    const float angles[4] = {a + kSevenQuarterPi, a + kFiveQuarterPi, a + kThreeQuarterPi, a + QUARTER_PI};
    for (int i = 0; i < 4; ++i) {
        float cx = 0, cy = 0;
        rotatePoint(x_, y_, px[i], py[i], a, cx, cy);
        corners_[i] = {cx, cy, angles[i]};
    }
}

float tarncollisionbox::edgeDistance(int edge, float px, float py) const {
    const tarnedge& e = edges()[edge];
    return getLineDistance(e.x, e.y, e.normal, px, py);
}

// A point exactly on an edge counts as inside.
bool tarncollisionbox::containsPoint(float px, float py) const {
    for (int e = 0; e < 4; ++e)
        if (!(edgeDistance(e, px, py) >= 0.0f)) return false;
    return true;
}

namespace {
// The four edge lines of a box for quick sign tests. Their normals are the
// box angle plus quarter turns, so one sine and cosine serve all four.
struct edgebounds {
    tarnlinebound line[4];
    // A snapshot of the box as it stands: it must not be moved while these bounds are in use.
    explicit edgebounds(const tarncollisionbox& box) {
        const double s = box.getSin(), c = box.getCos();
        // Sine and cosine of a, a + 3 pi/2, a + pi, a + pi/2.
        const double sines[4] = {s, -c, -s, c}, cosines[4] = {c, s, -c, -s};
        for (int e = 0; e < 4; ++e) {
            const tarnedge& edge = box.getEdge(e);
            line[e] = tarnlinebound::of(edge.x, edge.y, edge.normal, sines[e], cosines[e]);
        }
    }
};

// containsPoint, asking getLineDistance only about edges the point is close to.
bool contains(const tarncollisionbox& box, const edgebounds& bounds, float px, float py) {
    for (int e = 0; e < 4; ++e) {
        // A clear sign decides without the exact distance; 0 means too close to the line to trust,
        // and edgeDistance settles it as containsPoint would.
        const int side = bounds.line[e].sign(px, py);
        if (side < 0 || (side == 0 && !(box.edgeDistance(e, px, py) >= 0.0f))) return false;
    }
    return true;
}
} // namespace

bool tarncollisionbox::overlapsBox(const tarncollisionbox& other) const {
    // Built once for the pair, then shared by up to eight corner tests, which stop at the first
    // corner found inside.
    const edgebounds mine(*this), others(other);
    for (int i = 0; i < 4; ++i) {
        if (contains(other, others, corners()[i].x, corners()[i].y)) return true;
        if (contains(*this, mine, other.corners()[i].x, other.corners()[i].y)) return true;
    }
    return false;
}

tarncontact tarncollisionbox::getCircleContact(float px, float py, float r) const {
    tarncontact c{};
    // Corners go before edges, and the lowest-numbered one in reach wins even if another is
    // nearer. With r = 5 and a corner 3 away the penetration is 2.
    for (int i = 0; i < 4; ++i) {
        const float d = getDistance(corners()[i].x, corners()[i].y, px, py);
        if (d < r) {
            c.corner = 1;
            c.index = i;
            c.x = corners()[i].x;
            c.y = corners()[i].y;
            c.penetration = r - d;
            return c;
        }
    }
    int e = getOutsideEdge(edges(), px, py);
    // A centre that has passed inside (a small fast circle steps over the edge
    // in one frame) touches the nearest edge and is pushed out through it.
    if (e < 0 && containsPoint(px, py)) e = getNearestEdge(edges(), px, py);
    // A centre beyond a corner, out of its reach, has no edge to touch.
    if (e < 0) return c;
    const tarnedge& edge = edges()[e];
    float tx = 0, ty = 0;
    // Turned by minus the normal, the edge runs along x. Keeping the turned x, taking the edge's
    // own y and turning back gives the foot of the perpendicular on the edge line.
    rotatePoint(edge.x, edge.y, px, py, -edge.normal, tx, ty);
    float fx = 0, fy = 0;
    rotatePoint(edge.x, edge.y, tx, edge.y, edge.normal, fx, fy);
    c.edge = 1;
    c.index = e;
    c.x = fx;
    c.y = fy;
    // Distance is negative outside: with r = 5 a centre 2 outside gives 3, and one 1 inside gives
    // 6. A circle short of the edge still reports the edge, with penetration 0.
    c.penetration = std::fmax(0.0f, edgeDistance(e, px, py) + r);
    c.turnedX = tx;
    return c;
}

tarncontact tarncollisionbox::getLineContact(float lx, float ly, float normal) const {
    // Positive values lie beyond the line, that is, in contact.
    auto g = [&](float qx, float qy) { return getLineDistance(lx, ly, normal, qx, qy); };
    tarncontact c{};
    int index = -1;
    bool edge = false;
    // The first edge whose midpoint is beyond the line is taken, in edge order rather than by
    // depth.
    for (int i = 0; i < 4 && index < 0; ++i) {
        if (g(edges()[i].x, edges()[i].y) > 0.0f) {
            index = i;
            edge = true;
        }
    }
    // The front edge joins corners 3 and 0, so it needs its own test: the count below keeps the
    // higher number and would name edge 3.
    if (index < 0 && g(corners()[0].x, corners()[0].y) > 0.0f && g(corners()[3].x, corners()[3].y) > 0.0f) {
        index = 0;
        edge = true;
    }
    if (index < 0) {
        // Two corners beyond the line would put a midpoint beyond it too, so apart from rounding
        // one corner is left here. For two neighbours the last index names their edge: corners 1
        // and 2 give edge 2, the back.
        int found = 0;
        for (int i = 0; i < 4; ++i) {
            if (g(corners()[i].x, corners()[i].y) > 0.0f) {
                index = i;
                if (++found >= 2) edge = true;
            }
        }
    }
    // No corner beyond the line (one lying exactly on it): no contact.
    if (index < 0) return c;
    c.index = index;
    if (edge) {
        c.edge = 1;
        c.x = edges()[index].x;
        c.y = edges()[index].y;
        c.penetration = g(c.x, c.y);
    } else {
        c.corner = 1;
        c.x = corners()[index].x;
        c.y = corners()[index].y;
        c.penetration = std::fmax(0.0f, g(c.x, c.y));
    }
    return c;
}

int tarncollisionbox::findCornersInside(const tarncollisionbox& other, int found[2]) const {
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        if (other.containsPoint(corners()[i].x, corners()[i].y)) {
            // Stored in rising order, which the edge choice in getBoxContact relies on. The count
            // may exceed 2 while found keeps the first two.
            if (count < 2) found[count] = i;
            ++count;
        }
    }
    return count;
}

tarncontact tarncollisionbox::getBoxContact(const tarncollisionbox& a, const tarncollisionbox& b) {
    tarncontact c{};
    // The feature of `inner` that lies inside `outer`: a corner, or an edge for two corners.
    auto find = [](const tarncollisionbox& inner, const tarncollisionbox& outer, bool& isEdge, int& index,
                   float& px, float& py) {
        int found[2] = {0, 0};
        const int n = inner.findCornersInside(outer, found);
        if (n == 1) {
            isEdge = false;
            index = found[0];
            px = inner.corners()[index].x;
            py = inner.corners()[index].y;
            return true;
        }
        if (n == 2) {
            isEdge = true;
            // Two corners name the edge between them: 0 and 3 the front edge 0, otherwise the
            // higher number, so 0 and 1 give the right edge 1.
            index = (found[0] == 0 && found[1] == 3) ? 0 : found[1];
            px = inner.edges()[index].x;
            py = inner.edges()[index].y;
            return true;
        }
        // None, three or four corners inside give no single feature, and the outputs stay as they
        // were for the next attempt.
        return false;
    };
    bool isEdge = false;
    int index = 0;
    float px = 0, py = 0;
    // In both directions corner, edge and index describe a, and the other fields describe b;
    // foundInside is set just when a's corners were the ones inside.
    if (find(a, b, isEdge, index, px, py)) {
        const int nearest = getNearestEdge(b.edges(), px, py);
        if (nearest < 0) return c;
        c.x = px;
        c.y = py;
        c.penetration = b.edgeDistance(nearest, px, py);
        c.corner = isEdge ? 0 : 1;
        c.edge = isEdge ? 1 : 0;
        c.index = index;
        c.foundInside = 1;
        c.otherEdge = 1;
        c.otherIndex = nearest;
        return c;
    }
    if (find(b, a, isEdge, index, px, py)) {
        const int nearest = getNearestEdge(a.edges(), px, py);
        if (nearest < 0) return c;
        c.x = px;
        c.y = py;
        // Negated, unlike the first case: a corner of b lying 2 inside a gives -2, so the sign
        // also tells which box was entered.
        c.penetration = -a.edgeDistance(nearest, px, py);
        c.edge = 1;
        c.index = nearest;
        c.otherCorner = isEdge ? 0 : 1;
        c.otherEdge = isEdge ? 1 : 0;
        c.otherIndex = index;
    }
    return c;
}
