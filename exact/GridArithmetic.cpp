/*
 * Decides sides, order and orientation exactly, for grid points and for the fractional points
 * where lines cross planes. Grid points need only 64-bit and 128-bit determinants. A crossing from
 * pointBetween keeps unreduced numerators over a positive w, and later tests cross-multiply in
 * wider integers instead of dividing. The fixed widths hold only within the coordinate limit given
 * in the header.
 */
#include "exact/GridArithmetic.h"

#include "exact/WideInt.h"

#include <gmp.h>

#include <cmath>
#include <cstdlib>

namespace exact {

namespace {

WideInt<2> wideOf(GridInt v) { return wide::split(static_cast<unsigned __int128>(v)); }

// Sign of a·d − b·c for 128-bit a, b, c, d (products below 2^254).
int signOfCrossDifference(GridInt a, GridInt d, GridInt b, GridInt c)
{
    const WideInt<4> ad = mulTrunc<4>(wideOf(a), wideOf(d));
    const WideInt<4> bc = mulTrunc<4>(wideOf(b), wideOf(c));
    return sign(sub(ad, bc));
}

double toDoubleOf(GridInt v) { return static_cast<double>(v); }

// floor(n / d) for d > 0.
GridInt floorDivide(GridInt n, GridInt d)
{
    GridInt q = n / d;
    // Division truncates toward zero, so a negative inexact quotient is one too high: -7 / 2 gives
    // -3, and the floor is -4.
    if (n % d != 0 && n < 0)
        --q;
    return q;
}

// Owns one GMP integer for a scope. Copying is disabled because two copies would clear the same
// storage.
class Mpz
{
public:
    Mpz() { mpz_init(m_v); }
    explicit Mpz(GridInt v)
    {
        mpz_init(m_v);
        set(v);
    }
    ~Mpz() { mpz_clear(m_v); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;

    void set(GridInt v)
    {
        const bool negative = v < 0;
        // Negating as unsigned keeps even the most negative value defined.
        const unsigned __int128 m = negative ? 0 - static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
        // The magnitude goes in as two 64-bit halves, which relies on a 64-bit unsigned long: 2^64
        // + 5 is set as 1, shifted to 2^64, then 5 is added.
        mpz_set_ui(m_v, static_cast<unsigned long>(m >> 64));
        mpz_mul_2exp(m_v, m_v, 64);
        mpz_add_ui(m_v, m_v, static_cast<unsigned long>(m & ~std::uint64_t(0)));
        if (negative)
            mpz_neg(m_v, m_v);
    }
    mpz_t& get() { return m_v; }

private:
    mpz_t m_v;
};

}  // namespace

GridInt orient3(const std::int64_t* a, const std::int64_t* b, const std::int64_t* c, const std::int64_t* d)
{
    std::int64_t n[3];
    normalOf(a, b, c, n);
    // Widened before multiplying: a component near 2^61 times a difference near 2^30 overflows 64
    // bits.
    return GridInt(n[0]) * (d[0] - a[0]) + GridInt(n[1]) * (d[1] - a[1]) + GridInt(n[2]) * (d[2] - a[2]);
}

GridInt orient2(const std::int64_t* a, const std::int64_t* b, const std::int64_t* c, int u, int v)
{
    return GridInt(b[u] - a[u]) * (c[v] - a[v]) - GridInt(b[v] - a[v]) * (c[u] - a[u]);
}

void normalOf(const std::int64_t* a, const std::int64_t* b, const std::int64_t* c, std::int64_t* n)
{
    const std::int64_t p[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const std::int64_t q[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    n[0] = p[1] * q[2] - p[2] * q[1];
    n[1] = p[2] * q[0] - p[0] * q[2];
    n[2] = p[0] * q[1] - p[1] * q[0];
}

Projection projectionOf(const std::int64_t* normal)
{
    Projection p;
    p.drop = 0;
    for (int k = 1; k < 3; ++k)
        if (std::llabs(normal[k]) > std::llabs(normal[p.drop]))
            p.drop = k;
    // The cyclic order makes orient2 on (u, v) equal normal[drop]: dropping axis 1 gives u = 2, v
    // = 0. So flip marks a negative projected area, and a nonzero normal never projects to zero
    // area.
    p.u = (p.drop + 1) % 3;
    p.v = (p.drop + 2) % 3;
    p.flip = normal[p.drop] < 0;
    return p;
}

RationalPoint rationalAt(const std::int64_t* g) { return RationalPoint{{g[0], g[1], g[2]}, 1}; }

RationalPoint pointBetween(const std::int64_t* p, const std::int64_t* q, GridInt fp, GridInt fq)
{
    RationalPoint r;
    // Keeps w positive whichever end has the larger value. With p = 0, q = 10, fp = -3, fq = 2,
    // the sign is -1 and the result is 30 / 5 = 6.
    const GridInt sign = fp > fq ? 1 : -1;
    for (int k = 0; k < 3; ++k)
        r.x[k] = sign * (fp * q[k] - fq * p[k]);
    r.w = sign * (fp - fq);
    return r;
}

int compareCoordinate(const RationalPoint& a, const RationalPoint& b, int k)
{
    if (a.w == b.w)
        return signOf(a.x[k] - b.x[k]);
    // Cross-multiplying keeps the order only because both w are positive.
    return signOfCrossDifference(a.x[k], b.w, b.x[k], a.w);
}

bool samePoint(const RationalPoint& a, const RationalPoint& b)
{
    for (int k = 0; k < 3; ++k)
        if (compareCoordinate(a, b, k) != 0)
            return false;
    return true;
}

bool isGridPoint(const RationalPoint& p)
{
    // Fractions are not reduced, so a grid point may have w above 1, as 30 / 5 does.
    return p.w == 1 || (p.x[0] % p.w == 0 && p.x[1] % p.w == 0 && p.x[2] % p.w == 0);
}

// Computes floor(x / w + 1/2) in integers: -5 / 2 becomes floor(-8 / 4) = -2.
void nearestGridPoint(const RationalPoint& p, std::int64_t* g)
{
    for (int k = 0; k < 3; ++k)
        g[k] = std::int64_t(floorDivide(2 * p.x[k] + p.w, 2 * p.w));
}

double approximate(const RationalPoint& p, int k) { return p.w == 1 ? double(p.x[k]) : toDoubleOf(p.x[k]) / toDoubleOf(p.w); }

double approximateFrom(const RationalPoint& p, const std::int64_t* origin, int k)
{
    if (p.w == 1)
        return double(std::int64_t(p.x[k]) - origin[k]);
    // The origin is subtracted exactly before rounding, so the error scales with the small offset,
    // not the full coordinate.
    return toDoubleOf(p.x[k] - origin[k] * p.w) / toDoubleOf(p.w);
}

int orientProjected(const RationalPoint& a, const RationalPoint& b, const RationalPoint& c, int u, int v)
{
    // The determinant of the rows (x_u, x_v, w): below 2^350 in magnitude.
    Mpz au(a.x[u]), av(a.x[v]), aw(a.w), bu(b.x[u]), bv(b.x[v]), bw(b.w), cu(c.x[u]), cv(c.x[v]), cw(c.w);
    // The determinant is the projected area times the three positive weights, so its sign is the
    // orientation. It is expanded along a's row, t holding each 2×2 minor.
    Mpz t, sum;
    // a_u (b_v c_w − c_v b_w)
    mpz_mul(t.get(), bv.get(), cw.get());
    mpz_submul(t.get(), cv.get(), bw.get());
    mpz_mul(sum.get(), au.get(), t.get());
    // − a_v (b_u c_w − c_u b_w)
    mpz_mul(t.get(), bu.get(), cw.get());
    mpz_submul(t.get(), cu.get(), bw.get());
    mpz_submul(sum.get(), av.get(), t.get());
    // + a_w (b_u c_v − c_u b_v)
    mpz_mul(t.get(), bu.get(), cv.get());
    mpz_submul(t.get(), cu.get(), bv.get());
    mpz_addmul(sum.get(), aw.get(), t.get());
    return mpz_sgn(sum.get());
}

int orientProjected(const RationalPoint* const p[3], const double* const xy[3], int u, int v, int vSign)
{
    const double ux = xy[1][0] - xy[0][0], uy = xy[1][1] - xy[0][1];
    const double vx = xy[2][0] - xy[0][0], vy = xy[2][1] - xy[0][1];
    const double det = ux * vy - uy * vx;
    double m = 0.0;
    for (int i = 0; i < 3; ++i)
        m = std::fmax(m, std::fmax(std::fabs(xy[i][0]), std::fabs(xy[i][1])));
    // Each input within 2^-51 of its magnitude, each difference within
    // 2^-50·m plus its rounding, each product and the difference of
    // products rounded once more: below 40·2^-52·m² in all.
    const double bound = m * m * 0x1p-46;
    // 2^-46 is 64·2^-52, which leaves room above the 40 for rounding in the bound itself.
    // Coincident points at the origin give 0 > 0 and fall through to the exact test.
    if (det > bound)
        return 1;
    if (det < -bound)
        return -1;
    // The exact test uses the plain v axis, and negating one axis reverses the orientation.
    return vSign * orientProjected(*p[0], *p[1], *p[2], u, v);
}

}  // namespace exact
