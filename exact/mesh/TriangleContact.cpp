#include "exact/mesh/TriangleContact.h"

namespace exact {

bool onSideClosure(Place p, int side)
{
    return p == sidePlace(side) || p == cornerPlace((side + 1) % 3) || p == cornerPlace((side + 2) % 3);
}

bool alongOneSide(Place p, Place q)
{
    for (int k = 0; k < 3; ++k)
        if (onSideClosure(p, k) && onSideClosure(q, k))
            return true;
    return false;
}

namespace {

using GridCorners = const std::int64_t* const[3];

// The place of a point from the signs it makes with the triangle's sides
// (side k: the sign for the side from corner k + 1 to corner k + 2). Only
// the agreement of the signs counts, not which way they point.
Place placeFromSigns(const int s[3])
{
    int zeros = 0, zeroSides[3], positive = 0, negative = 0;
    for (int k = 0; k < 3; ++k) {
        if (s[k] == 0)
            zeroSides[zeros++] = k;
        else if (s[k] > 0)
            ++positive;
        else
            ++negative;
    }
    if (positive > 0 && negative > 0)
        return Place::Outside;
    if (zeros == 0)
        return Place::Inside;
    if (zeros == 1)
        return sidePlace(zeroSides[0]);
    if (zeros == 2)
        return cornerPlace(3 - zeroSides[0] - zeroSides[1]);
    return Place::Outside;
}

// The place in triangle t of the point where the line p q (not parallel to
// t's plane) meets that plane: for each side, the signed volume of p, q and
// the side's corners is zero exactly when the point lies on the side's line.
Place placeOfCrossing(const std::int64_t* p, const std::int64_t* q, GridCorners t)
{
    int s[3];
    for (int k = 0; k < 3; ++k)
        s[k] = signOf(orient3(p, q, t[(k + 1) % 3], t[(k + 2) % 3]));
    return placeFromSigns(s);
}

// The place in triangle t, in t's plane, of a grid point of that plane.
Place placeInPlane(const std::int64_t* point, GridCorners t, int u, int v)
{
    int s[3];
    for (int k = 0; k < 3; ++k)
        s[k] = signOf(orient2(t[(k + 1) % 3], t[(k + 2) % 3], point, u, v));
    return placeFromSigns(s);
}

class Collector
{
public:
    explicit Collector(TriangleContact& contact)
        : m_contact(contact)
    {
        m_contact.pointCount = 0;
        m_contact.segmentCount = 0;
    }

    // Keeps a point that lies in both triangles, once per pair of places
    // (the pair names the point: two distinct candidates never share one).
    bool add(const RationalPoint& at, Place inFirst, Place inSecond)
    {
        if (inFirst == Place::Outside || inSecond == Place::Outside)
            return true;
        for (int i = 0; i < m_contact.pointCount; ++i)
            if (m_contact.points[i].inFirst == inFirst && m_contact.points[i].inSecond == inSecond)
                return true;
        if (m_contact.pointCount == TriangleContact::kMaxPoints)
            return false;
        m_contact.points[m_contact.pointCount++] = ContactPoint{at, inFirst, inSecond};
        return true;
    }

    bool addSegment(int a, int b, bool cutsFirst, bool cutsSecond)
    {
        if (!cutsFirst && !cutsSecond)
            return true;
        if (m_contact.segmentCount == TriangleContact::kMaxSegments)
            return false;
        ContactSegment& s = m_contact.segments[m_contact.segmentCount++];
        s.ends[0] = std::uint8_t(a);
        s.ends[1] = std::uint8_t(b);
        s.cutsFirst = cutsFirst;
        s.cutsSecond = cutsSecond;
        return true;
    }

private:
    TriangleContact& m_contact;
};

// The points where triangle `from` meets the plane of `other` (its corners
// on the plane, its sides through it), each with its place in `other`.
// `side` holds the signs of from's corners against other's plane, `value`
// the signed volumes themselves.
template <class Add>
void crossingsOf(GridCorners from, GridCorners other, const GridInt value[3], const int side[3], Add&& add)
{
    for (int i = 0; i < 3; ++i) {
        if (side[i] != 0)
            continue;
        int j = (i + 1) % 3;
        if (side[j] == 0)
            j = (i + 2) % 3;
        add(rationalAt(from[i]), cornerPlace(i), placeOfCrossing(from[i], from[j], other));
    }
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        if (side[i] * side[j] < 0)
            add(pointBetween(from[i], from[j], value[i], value[j]), sidePlace(k),
                placeOfCrossing(from[i], from[j], other));
    }
}

ContactKind crossingContact(GridCorners a, GridCorners b, const GridInt va[3], const int sa[3], const GridInt vb[3],
                            const int sb[3], TriangleContact& contact)
{
    Collector collect(contact);
    bool room = true;
    crossingsOf(a, b, va, sa, [&](const RationalPoint& at, Place inA, Place inB) { room = collect.add(at, inA, inB) && room; });
    crossingsOf(b, a, vb, sb, [&](const RationalPoint& at, Place inB, Place inA) { room = collect.add(at, inA, inB) && room; });
    // Both triangles meet the line of their planes in a segment; what they
    // share is the overlap of the two, with at most two ends.
    if (!room || contact.pointCount > 2)
        return ContactKind::Unexpected;
    if (contact.pointCount == 0)
        return ContactKind::None;
    if (contact.pointCount == 2) {
        const ContactPoint& p = contact.points[0];
        const ContactPoint& q = contact.points[1];
        collect.addSegment(0, 1, !alongOneSide(p.inFirst, q.inFirst), !alongOneSide(p.inSecond, q.inSecond));
    }
    return ContactKind::Found;
}

ContactKind coplanarContact(GridCorners a, GridCorners b, TriangleContact& contact)
{
    std::int64_t na[3], nb[3];
    normalOf(a[0], a[1], a[2], na);
    normalOf(b[0], b[1], b[2], nb);
    const Projection pr = projectionOf(na);
    const int u = pr.u, v = pr.v;
    contact.coplanar = true;
    contact.sameFacing = (na[pr.drop] > 0) == (nb[pr.drop] > 0);
    Collector collect(contact);
    bool room = true;
    for (int i = 0; i < 3; ++i) {
        const RationalPoint at = rationalAt(a[i]);
        room = collect.add(at, cornerPlace(i), placeInPlane(a[i], b, u, v)) && room;
    }
    for (int j = 0; j < 3; ++j) {
        const RationalPoint at = rationalAt(b[j]);
        room = collect.add(at, placeInPlane(b[j], a, u, v), cornerPlace(j)) && room;
    }
    for (int k = 0; k < 3; ++k) {
        const std::int64_t* p = a[(k + 1) % 3];
        const std::int64_t* q = a[(k + 2) % 3];
        for (int m = 0; m < 3; ++m) {
            const std::int64_t* r = b[(m + 1) % 3];
            const std::int64_t* s = b[(m + 2) % 3];
            const int o1 = signOf(orient2(p, q, r, u, v)), o2 = signOf(orient2(p, q, s, u, v));
            const GridInt f3 = orient2(r, s, p, u, v), f4 = orient2(r, s, q, u, v);
            if (o1 * o2 < 0 && signOf(f3) * signOf(f4) < 0)
                room = collect.add(pointBetween(p, q, f3, f4), sidePlace(k), sidePlace(m)) && room;
        }
    }
    if (!room)
        return ContactKind::Unexpected;
    if (contact.pointCount == 0)
        return ContactKind::None;
    // Each side of one triangle, where it runs through the other, cuts that
    // other one; along one of the other's sides it cuts nothing.
    for (int which = 0; which < 2; ++which)
        for (int side = 0; side < 3; ++side) {
            int ends[TriangleContact::kMaxPoints], count = 0;
            for (int i = 0; i < contact.pointCount; ++i) {
                const ContactPoint& p = contact.points[i];
                if (onSideClosure(which == 0 ? p.inFirst : p.inSecond, side))
                    ends[count++] = i;
            }
            if (count < 2)
                continue;
            bool along = true;
            for (int i = 1; i < count && along; ++i) {
                const ContactPoint& p = contact.points[ends[0]];
                const ContactPoint& q = contact.points[ends[i]];
                along = alongOneSide(which == 0 ? p.inSecond : p.inFirst, which == 0 ? q.inSecond : q.inFirst);
            }
            if (along)
                continue;
            if (count > 2 || !collect.addSegment(ends[0], ends[1], which == 1, which == 0))
                return ContactKind::Unexpected;
        }
    return ContactKind::Found;
}

}  // namespace

ContactKind findContact(const std::int64_t* const first[3], const std::int64_t* const second[3],
                        TriangleContact& contact)
{
    contact.coplanar = false;
    contact.sameFacing = false;
    GridInt va[3], vb[3];
    int sa[3], sb[3];
    int above = 0, below = 0;
    for (int i = 0; i < 3; ++i) {
        va[i] = orient3(second[0], second[1], second[2], first[i]);
        sa[i] = signOf(va[i]);
        above += sa[i] > 0;
        below += sa[i] < 0;
    }
    if (above == 3 || below == 3)
        return ContactKind::None;
    if (above == 0 && below == 0)
        return coplanarContact(first, second, contact);
    above = below = 0;
    for (int j = 0; j < 3; ++j) {
        vb[j] = orient3(first[0], first[1], first[2], second[j]);
        sb[j] = signOf(vb[j]);
        above += sb[j] > 0;
        below += sb[j] < 0;
    }
    if (above == 3 || below == 3)
        return ContactKind::None;
    return crossingContact(first, second, va, sa, vb, sb, contact);
}

}  // namespace exact
