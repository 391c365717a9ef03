/*
 * Implements a dense matrix of doubles: size-checked arithmetic, block copies and a singular value
 * decomposition. Arithmetic returns new matrices, while setBlock changes the matrix in place;
 * sizes or ranges that do not fit throw RegistrationError. decomposeSvd hands a copy to SvdWork,
 * whose stages share u, w, sup and v and depend on their order. The copy is reduced to two
 * diagonals, the reflections are gathered into v and u, and rotations then remove the upper
 * diagonal before the values are sorted and the signs settled.
 */
#include "registration/DenseMatrix.h"

#include "registration/RegistrationError.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

namespace ps {

namespace {

// Largest element count a matrix may hold; keeps byte sizes far from overflow.
constexpr long long kMaxElements = 1LL << 31;

std::string sizeText(int r, int c)
{
    return "(" + std::to_string(r) + "x" + std::to_string(c) + ")";
}

// Divides the smaller magnitude by the larger before squaring, so large inputs do not overflow in
// the squares. For 3 and 4 this is 4 * sqrt(1 + 0.5625) = 5.
double hypotenuse(double a, double b)
{
    const double absa = std::fabs(a);
    const double absb = std::fabs(b);
    if (absa > absb)
        return absa * std::sqrt(1.0 + (absb / absa) * (absb / absa));
    // Reached with 0 only when both inputs are 0, where the ratio below would be 0 / 0.
    if (absb == 0.0)
        return 0.0;
    return absb * std::sqrt(1.0 + (absa / absb) * (absa / absb));
}

// The magnitude of a with the sign of b; a zero b counts as positive.
double withSignOf(double a, double b)
{
    return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

// Householder bidiagonalisation and Golub-Kahan QR steps on a work copy.
class SvdWork
{
public:
    SvdWork(const DenseMatrix &a) : m(a.rows()), n(a.cols()), u(a), w(static_cast<std::size_t>(a.cols()), 0.0),
        sup(static_cast<std::size_t>(a.cols()), 0.0), v(a.cols(), a.cols()) {}

    // accumulateRight must run before accumulateLeft: it reads the row reflections kept right of
    // the diagonal in u, which accumulateLeft overwrites with zeros. Sorting and sign fixing need
    // the finished values and vectors.
    bool run()
    {
        bidiagonalise();
        accumulateRight();
        accumulateLeft();
        const bool converged = diagonalise();
        sortDecreasing();
        fixSigns();
        return converged;
    }

    int m, n;
    DenseMatrix u;             // becomes the left singular vectors (m x n)
    std::vector<double> w;     // diagonal, then singular values
    std::vector<double> sup;   // superdiagonal
    // Becomes the right singular vectors, one per column (n x n).
    DenseMatrix v;
    // Largest |w[i]| + |sup[i]| of the bidiagonal form; the yardstick for negligible().
    double anorm = 0.0;

private:
    // Pass i clears column i below the diagonal with a reflection from the left, then row i beyond
    // the superdiagonal with one from the right. The reflection vectors stay in u for the
    // accumulate steps. For a single column (3, 4), scale is 7, s is 25/49 and g is -5/7, so w[0]
    // becomes -5.
    void bidiagonalise()
    {
        double g = 0.0, scale = 0.0;
        for (int i = 0; i < n; ++i) {
            const int l = i + 1;
            // The row part of the previous pass left this value in scale and g; sup[0] is
            // therefore 0.
            sup[i] = scale * g;
            g = scale = 0.0;
            double s = 0.0;
            if (i < m) {
                for (int k = i; k < m; ++k)
                    scale += std::fabs(u(k, i));
                // A column that is already zero needs no reflection and would otherwise be divided
                // by zero; its w stays 0.
                if (scale != 0.0) {
                    for (int k = i; k < m; ++k) {
                        u(k, i) /= scale;
                        s += u(k, i) * u(k, i);
                    }
                    const double f = u(i, i);
                    // g takes the sign opposite to f, so f - g adds magnitudes and loses no digits
                    // to cancellation.
                    g = -withSignOf(std::sqrt(s), f);
                    const double h = f * g - s;
                    u(i, i) = f - g;
                    for (int j = l; j < n; ++j) {
                        double sum = 0.0;
                        for (int k = i; k < m; ++k)
                            sum += u(k, i) * u(k, j);
                        const double fj = sum / h;
                        for (int k = i; k < m; ++k)
                            u(k, j) += fj * u(k, i);
                    }
                    for (int k = i; k < m; ++k)
                        u(k, i) *= scale;
                }
            }
            w[i] = scale * g;
            g = s = scale = 0.0;
            if (i < m && i != n - 1) {
                for (int k = l; k < n; ++k)
                    scale += std::fabs(u(i, k));
                if (scale != 0.0) {
                    for (int k = l; k < n; ++k) {
                        u(i, k) /= scale;
                        s += u(i, k) * u(i, k);
                    }
                    const double f = u(i, l);
                    g = -withSignOf(std::sqrt(s), f);
                    const double h = f * g - s;
                    u(i, l) = f - g;
                    // The tail of sup serves as scratch space here; each entry gets its real value
                    // at the start of its own pass.
                    for (int k = l; k < n; ++k)
                        sup[k] = u(i, k) / h;
                    for (int j = l; j < m; ++j) {
                        double sum = 0.0;
                        for (int k = l; k < n; ++k)
                            sum += u(j, k) * u(i, k);
                        for (int k = l; k < n; ++k)
                            u(j, k) += sum * sup[k];
                    }
                    for (int k = l; k < n; ++k)
                        u(i, k) *= scale;
                }
            }
            anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(sup[i]));
        }
    }

    // Builds v from the last row reflection back to the first, so each step only has to update the
    // block already filled. At pass i, l is i + 1 and g is sup[l], both left by the pass before.
    void accumulateRight()
    {
        double g = 0.0;
        int l = n;
        for (int i = n - 1; i >= 0; --i) {
            if (i < n - 1) {
                // A zero g means that row i had no reflection. This also covers rows past m when m
                // < n: their sup entries are 0, so u is not read beyond its last row.
                if (g != 0.0) {
                    for (int j = l; j < n; ++j)
                        v(j, i) = (u(i, j) / u(i, l)) / g;
                    for (int j = l; j < n; ++j) {
                        double s = 0.0;
                        for (int k = l; k < n; ++k)
                            s += u(i, k) * v(k, j);
                        for (int k = l; k < n; ++k)
                            v(k, j) += s * v(k, i);
                    }
                }
                for (int j = l; j < n; ++j)
                    v(i, j) = v(j, i) = 0.0;
            }
            v(i, i) = 1.0;
            g = sup[i];
            l = i;
        }
    }

    // Turns the column reflections stored in u into the left vectors, again from last to first.
    // Only the first min(m, n) columns have one.
    void accumulateLeft()
    {
        for (int i = std::min(m, n) - 1; i >= 0; --i) {
            const int l = i + 1;
            double g = w[i];
            for (int j = l; j < n; ++j)
                u(i, j) = 0.0;
            if (g != 0.0) {
                g = 1.0 / g;
                for (int j = l; j < n; ++j) {
                    double s = 0.0;
                    for (int k = l; k < m; ++k)
                        s += u(k, i) * u(k, j);
                    const double f = (s / u(i, i)) * g;
                    for (int k = i; k < m; ++k)
                        u(k, j) += f * u(k, i);
                }
                for (int j = i; j < m; ++j)
                    u(j, i) *= g;
            } else {
                // Without a reflection the column becomes a unit vector: zeros here, then the 1
                // added below.
                for (int j = i; j < m; ++j)
                    u(j, i) = 0.0;
            }
            u(i, i) += 1.0;
        }
    }

    // True when x is too small to change anorm in a floating-point sum. With anorm 1, 1e-17 is
    // negligible and 1e-10 is not; with anorm 0, only 0 is.
    bool negligible(double x) const { return std::fabs(x) + anorm == anorm; }

    // Turns columns a and b into a * c + b * s and b * c - a * s. Lengths are kept as long as c *
    // c + s * s is 1.
    void rotateColumns(DenseMatrix &mat, int rows, int a, int b, double c, double s)
    {
        for (int j = 0; j < rows; ++j) {
            const double y = mat(j, a);
            const double z = mat(j, b);
            mat(j, a) = y * c + z * s;
            mat(j, b) = z * c - y * s;
        }
    }

    // Zeroes the superdiagonal element above a negligible diagonal value.
    void cancel(int l, int k)
    {
        // Column nm holds the negligible diagonal value. It exists because diagonalise calls this
        // only with l above 0. The rotations act from the left, so u changes and v does not.
        const int nm = l - 1;
        double c = 0.0, s = 1.0;
        for (int i = l; i <= k; ++i) {
            const double f = s * sup[i];
            sup[i] = c * sup[i];
            // Once the carried value is negligible there is nothing left to rotate away. Past this
            // test f is not 0, so the division by h below is defined.
            if (negligible(f))
                break;
            const double g = w[i];
            double h = hypotenuse(f, g);
            w[i] = h;
            h = 1.0 / h;
            c = g * h;
            s = -f * h;
            rotateColumns(u, m, nm, i, c, s);
        }
    }

    // One QR step with an implicit shift on the block l..k, which makes sup[k] shrink from step to
    // step. The shift comes from the lower end of the block and speeds up convergence.
    void qrStep(int l, int k)
    {
        double x = w[l];
        const int nm = k - 1;
        double y = w[nm];
        double g = sup[nm];
        double h = sup[k];
        double z = w[k];
        // The search in diagonalise passed sup[k], w[k - 1] and w[l] as not negligible, which
        // keeps these divisors away from zero.
        double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
        g = hypotenuse(f, 1.0);
        f = ((x - z) * (x + z) + h * ((y / (f + withSignOf(g, f))) - h)) / x;
        double c = 1.0, s = 1.0;
        // Each pass applies a rotation from the right, recorded in v, and one from the left,
        // recorded in u. Together they push the unwanted extra element one place down until it
        // leaves the block.
        for (int j = l; j <= nm; ++j) {
            const int i = j + 1;
            g = sup[i];
            y = w[i];
            h = s * g;
            g = c * g;
            z = hypotenuse(f, h);
            sup[j] = z;
            c = f / z;
            s = h / z;
            f = x * c + g * s;
            g = g * c - x * s;
            h = y * s;
            y *= c;
            rotateColumns(v, n, j, i, c, s);
            z = hypotenuse(f, h);
            w[j] = z;
            // With z at 0 any rotation will do, so c and s of the right rotation are kept.
            if (z != 0.0) {
                z = 1.0 / z;
                c = f * z;
                s = h * z;
            }
            f = c * g + s * y;
            x = c * y - s * g;
            rotateColumns(u, m, j, i, c, s);
        }
        // The first pass stored its z in sup[l], which lies outside the block and has to be 0
        // again.
        sup[l] = 0.0;
        sup[k] = f;
        w[k] = x;
    }

    // Settles the values from the last to the first, with at most 30 rounds each. A round finds
    // the block that ends at k, splits it where possible and, unless k stands alone, makes one QR
    // step.
    bool diagonalise()
    {
        bool converged = true;
        for (int k = n - 1; k >= 0; --k) {
            for (int its = 1; its <= 30; ++its) {
                bool needCancel = true;
                int l = k;
                // Walks up from k to the start of the block. A negligible sup[l] separates it
                // cleanly; a negligible w[l - 1] needs cancel() first. At l == 0 the search ends
                // before w[-1] could be read.
                for (; l >= 0; --l) {
                    if (l == 0 || negligible(sup[l])) {
                        needCancel = false;
                        break;
                    }
                    if (negligible(w[l - 1]))
                        break;
                }
                if (needCancel)
                    cancel(l, k);
                if (l == k) {
                    // Singular values are not negative; flipping the column of v along with w[k]
                    // keeps the product the same.
                    if (w[k] < 0.0) {
                        w[k] = -w[k];
                        for (int j = 0; j < n; ++j)
                            v(j, k) = -v(j, k);
                    }
                    break;
                }
                // A value that fails to settle does not stop the work: the smaller k are still
                // processed, and the failure is passed on through the return value.
                if (its == 30) {
                    std::fputs("ERROR in SVD: No convergence in 30 iterations\n", stderr);
                    converged = false;
                }
                qrStep(l, k);
            }
        }
        return converged;
    }

    // Only copies column `from` of u and v into the buffers; sortDecreasing writes them back once
    // the target place is known.
    void swapIn(std::vector<double> &uc, std::vector<double> &vc, int from)
    {
        for (int r = 0; r < m; ++r)
            uc[r] = u(r, from);
        for (int r = 0; r < n; ++r)
            vc[r] = v(r, from);
    }

    void moveColumn(int to, int from)
    {
        for (int r = 0; r < m; ++r)
            u(r, to) = u(r, from);
        for (int r = 0; r < n; ++r)
            v(r, to) = v(r, from);
    }

    // Shell sort with the gaps 1, 4, 13 and so on, where the columns of u and v travel with their
    // value. For n = 5, inc grows to 13 and the sort runs with 4 and then 1.
    void sortDecreasing()
    {
        int inc = 1;
        do {
            inc = inc * 3 + 1;
        } while (inc <= n);
        std::vector<double> uc(static_cast<std::size_t>(m)), vc(static_cast<std::size_t>(n));
        do {
            inc /= 3;
            for (int i = inc; i < n; ++i) {
                const double sw = w[i];
                swapIn(uc, vc, i);
                int j = i;
                while (w[j - inc] < sw) {
                    w[j] = w[j - inc];
                    moveColumn(j, j - inc);
                    j -= inc;
                    // Stops before w[j - inc] would be read at a negative index.
                    if (j < inc)
                        break;
                }
                w[j] = sw;
                for (int r = 0; r < m; ++r)
                    u(r, j) = uc[r];
                for (int r = 0; r < n; ++r)
                    v(r, j) = vc[r];
            }
        } while (inc > 1);
    }

    // Negating column k in both u and v leaves the product unchanged, so the sign is free to
    // choose. A pair is flipped when more than half of its m + n entries are negative: for m = 3
    // and n = 2, from three on.
    void fixSigns()
    {
        for (int k = 0; k < n; ++k) {
            int negatives = 0;
            for (int r = 0; r < m; ++r)
                negatives += u(r, k) < 0.0;
            for (int r = 0; r < n; ++r)
                negatives += v(r, k) < 0.0;
            if (negatives > (m + n) / 2) {
                for (int r = 0; r < m; ++r)
                    u(r, k) = -u(r, k);
                for (int r = 0; r < n; ++r)
                    v(r, k) = -v(r, k);
            }
        }
    }
};

} // namespace

DenseMatrix::DenseMatrix(int rows, int cols)
    : m_rows(std::abs(rows)), m_cols(std::abs(cols))
{
    // The product is formed in long long, so 50000 x 50000 is seen as 2.5e9 and refused instead of
    // wrapping. Negative sizes count by their magnitude: (-2, 3) gives a 2x3 matrix.
    if (rows == std::numeric_limits<int>::min() || cols == std::numeric_limits<int>::min()
        || (long long)m_rows * m_cols > kMaxElements)
        throw RegistrationError("ERROR: Matrix size " + sizeText(rows, cols) + " is too large");
    // A matrix with a zero side keeps its sizes but holds no elements.
    if (m_rows > 0 && m_cols > 0)
        m_data.assign(std::size_t(m_rows) * std::size_t(m_cols), 0.0);
}

DenseMatrix DenseMatrix::identity(int n)
{
    DenseMatrix m(n, n);
    // Runs to m_rows, not n, because a negative n has been made positive by the constructor.
    for (int i = 0; i < m.m_rows; ++i)
        m(i, i) = 1.0;
    return m;
}

DenseMatrix DenseMatrix::allOnes(int rows, int cols)
{
    DenseMatrix m(rows, cols);
    m.m_data.assign(m.m_data.size(), 1.0);
    return m;
}

DenseMatrix DenseMatrix::scaledBy(double s) const
{
    DenseMatrix r(*this);
    for (double &x : r.m_data)
        x *= s;
    return r;
}

DenseMatrix DenseMatrix::multiply(const DenseMatrix &b) const
{
    // The inner sizes must agree: 2x3 times 3x4 gives 2x4. An inner size of 0 gives a matrix of
    // zeros.
    if (b.m_rows != m_cols)
        throw RegistrationError("ERROR: Trying to multiply matrices of size " + sizeText(m_rows, m_cols)
                                + " and " + sizeText(b.m_rows, b.m_cols));
    DenseMatrix r(m_rows, b.m_cols);
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < b.m_cols; ++j) {
            double sum = 0.0;
            for (int k = 0; k < m_cols; ++k)
                sum += (*this)(i, k) * b(k, j);
            r(i, j) = sum;
        }
    }
    return r;
}

// The verb is put into the message, so add and subtract share this check.
void DenseMatrix::requireSameSize(const DenseMatrix &b, const char *verb) const
{
    if (b.m_rows != m_rows || b.m_cols != m_cols)
        throw RegistrationError(std::string("ERROR: Trying to ") + verb + " matrices of size "
                                + sizeText(m_rows, m_cols) + " and " + sizeText(b.m_rows, b.m_cols));
}

DenseMatrix DenseMatrix::add(const DenseMatrix &b) const
{
    requireSameSize(b, "add");
    DenseMatrix r(*this);
    for (std::size_t k = 0; k < r.m_data.size(); ++k)
        r.m_data[k] += b.m_data[k];
    return r;
}

DenseMatrix DenseMatrix::subtract(const DenseMatrix &b) const
{
    requireSameSize(b, "subtract");
    DenseMatrix r(*this);
    for (std::size_t k = 0; k < r.m_data.size(); ++k)
        r.m_data[k] -= b.m_data[k];
    return r;
}

DenseMatrix DenseMatrix::divideBy(double s) const
{
    // Written as a negated comparison so that NaN is refused as well as magnitudes below 1e-20.
    if (!(std::fabs(s) >= 1e-20))
        throw RegistrationError("ERROR: Trying to divide by zero!");
    DenseMatrix r(*this);
    for (double &x : r.m_data)
        x /= s;
    return r;
}

DenseMatrix DenseMatrix::transposed() const
{
    DenseMatrix r(m_cols, m_rows);
    for (int i = 0; i < m_rows; ++i)
        for (int j = 0; j < m_cols; ++j)
            r(j, i) = (*this)(i, j);
    return r;
}

// Both ends are inclusive, and -1 as i2 or j2 means the last row or column. On a 4x4 matrix, (0,
// 3, 2, 3) gives the upper three entries of the last column as a 3x1 matrix.
DenseMatrix DenseMatrix::subBlock(int i1, int j1, int i2, int j2) const
{
    if (i2 == -1)
        i2 = m_rows - 1;
    if (j2 == -1)
        j2 = m_cols - 1;
    if (i1 < 0 || j1 < 0 || i2 >= m_rows || j2 >= m_cols || i2 < i1 || j2 < j1) {
        std::ostringstream msg;
        msg << "ERROR: Cannot get submatrix [" << i1 << ".." << i2 << "] x [" << j1 << ".." << j2
            << "] of a (" << m_rows << "x" << m_cols << ") matrix.";
        throw RegistrationError(msg.str());
    }
    DenseMatrix r(i2 - i1 + 1, j2 - j1 + 1);
    for (int i = i1; i <= i2; ++i)
        for (int j = j1; j <= j2; ++j)
            r(i - i1, j - j1) = (*this)(i, j);
    return r;
}

void DenseMatrix::setBlock(const DenseMatrix &m, int i, int j)
{
    // Checked before the first write, so a refused block leaves the matrix unchanged. A 2x2 block
    // fits a 3x3 matrix at (1, 1), since 1 + 2 = 3, but not at (2, 2).
    if (i < 0 || j < 0 || (long long)i + m.m_rows > m_rows || (long long)j + m.m_cols > m_cols) {
        std::ostringstream msg;
        msg << "ERROR: Cannot set submatrix [" << i << ".." << (long long)i + m.m_rows - 1 << "] x [" << j
            << ".." << (long long)j + m.m_cols - 1 << "] of a (" << m_rows << "x" << m_cols << ") matrix.";
        throw RegistrationError(msg.str());
    }
    for (int r = 0; r < m.m_rows; ++r)
        for (int c = 0; c < m.m_cols; ++c)
            (*this)(i + r, j + c) = m(r, c);
}

// The matrix equals u * diag(w) * transposed v over the first k = min(m, n) columns, with v itself
// returned untransposed. A 3x2 input gives a 3x3 u, a 2x1 w and a 2x2 v. False means that some
// value did not settle; the outputs are filled all the same.
bool DenseMatrix::decomposeSvd(DenseMatrix &u, DenseMatrix &w, DenseMatrix &v) const
{
    SvdWork work(*this);
    const bool converged = m_cols > 0 ? work.run() : true;
    const int m = m_rows;
    const int n = m_cols;
    const int k = std::min(m, n);
    w = DenseMatrix(k, 1);
    // With m < n the work copy has more than k values; being sorted, the largest come first and
    // are the ones kept.
    for (int i = 0; i < k; ++i)
        w(i, 0) = work.w[i];
    // Columns from k on stay zero; they are not completed to an orthogonal basis.
    u = DenseMatrix(m, m);
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < k; ++c)
            u(r, c) = work.u(r, c);
    v = std::move(work.v);
    return converged;
}

} // namespace ps
