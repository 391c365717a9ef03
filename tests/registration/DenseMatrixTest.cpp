/*
 * Checks DenseMatrix arithmetic, block copies, error texts and singular value decomposition. The
 * plain tests use small matrices whose results can be worked out by hand. The parameterized suite
 * draws seeded random matrices, multiplies the factors back together and compares the singular
 * values with Eigen's. Its helpers hand data along: randomMatrix() makes the input, diagonal()
 * widens the column of singular values into a matrix, and maxDifference() and
 * orthonormalityError() reduce a comparison to one number. Misuse is expected to surface as
 * RegistrationError, so those tests compare the message as well as the type.
 */
#include "registration/DenseMatrix.h"
#include "registration/RegistrationError.h"

#include <Eigen/SVD>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

using ps::DenseMatrix;

namespace {

// Draws row by row from the caller's generator, so a seed fixes the matrix. Taking rng by
// reference advances it, which gives successive trials different matrices.
DenseMatrix randomMatrix(int rows, int cols, std::mt19937 &rng)
{
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    DenseMatrix m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m(i, j) = value(rng);
    return m;
}

// Expects w as a single column with at most min(rows, cols) entries, or d(i, i) would leave the
// matrix. For a 5x3 shape w has three entries and the last two rows of d stay as constructed,
// which has to be zero for the product to come out right.
DenseMatrix diagonal(const DenseMatrix &w, int rows, int cols)
{
    DenseMatrix d(rows, cols);
    for (int i = 0; i < w.rows(); ++i)
        d(i, i) = w(i, 0);
    return d;
}

// Walks the extent of a, so b must be at least as large; callers pass equal shapes.
double maxDifference(const DenseMatrix &a, const DenseMatrix &b)
{
    double worst = 0.0;
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            worst = std::max(worst, std::fabs(a(i, j) - b(i, j)));
    return worst;
}

// Columns [0, k) of m are orthonormal.
double orthonormalityError(const DenseMatrix &m, int k)
{
    double worst = 0.0;
    for (int a = 0; a < k; ++a) {
        for (int b = 0; b < k; ++b) {
            double dot = 0.0;
            for (int r = 0; r < m.rows(); ++r)
                dot += m(r, a) * m(r, b);
            // A column with itself must give 1 (unit length) and two different columns 0
            // (perpendicular), so the result is the largest deviation of the columns' product
            // table from the identity.
            worst = std::max(worst, std::fabs(dot - (a == b ? 1.0 : 0.0)));
        }
    }
    return worst;
}

struct SvdShape
{
    int rows;
    int cols;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// SvdShape; otherwise a failure would show the raw bytes of the parameter.
void PrintTo(const SvdShape &s, std::ostream *os)
{
    *os << s.rows << "x" << s.cols;
}

class SvdShapes : public ::testing::TestWithParam<SvdShape> {};

} // namespace

TEST(DenseMatrix, ArithmeticFollowsTheUsualRules)
{
    DenseMatrix a(2, 3), b(3, 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            // Gives a the rows {1,2,3},{4,5,6} and b the rows {1,2},{3,4},{5,6}. The products
            // below are then 1+6+15 = 22 and 8+20+36 = 64.
            a(i, j) = i * 3 + j + 1;
            b(j, i) = j * 2 + i + 1;
        }
    const DenseMatrix p = a.multiply(b);
    ASSERT_EQ(p.rows(), 2);
    ASSERT_EQ(p.cols(), 2);
    EXPECT_DOUBLE_EQ(p(0, 0), 1 * 1 + 2 * 3 + 3 * 5);
    EXPECT_DOUBLE_EQ(p(1, 1), 4 * 2 + 5 * 4 + 6 * 6);
    EXPECT_DOUBLE_EQ(a.add(a).subtract(a.scaledBy(2.0))(1, 2), 0.0);
    EXPECT_DOUBLE_EQ(a.transposed()(2, 1), 6.0);
    EXPECT_DOUBLE_EQ(a.divideBy(2.0)(0, 1), 1.0);
    EXPECT_DOUBLE_EQ(DenseMatrix::allOnes(2, 2)(1, 0), 1.0);
    EXPECT_DOUBLE_EQ(DenseMatrix::identity(3)(2, 2), 1.0);
    EXPECT_DOUBLE_EQ(DenseMatrix::identity(3)(2, 1), 0.0);
    // Negative sizes are taken by their magnitude, not refused.
    EXPECT_EQ(DenseMatrix(-2, -4).rows(), 2);
    EXPECT_EQ(DenseMatrix(-2, -4).cols(), 4);
}

TEST(DenseMatrix, BlocksCopyInAndOut)
{
    DenseMatrix m(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m(i, j) = i * 10 + j;
    // An end index of -1 stands for the last row or column, so this copies the whole matrix.
    EXPECT_EQ(maxDifference(m.subBlock(0, 0, -1, -1), m), 0.0);
    // The arguments are first row, first column, last row, last column, with both ends included:
    // 1..2 by 1..2 is a 2x2 block starting at m(1, 1) = 11.
    const DenseMatrix corner = m.subBlock(1, 1, 2, 2);
    EXPECT_DOUBLE_EQ(corner(0, 0), 11.0);
    EXPECT_DOUBLE_EQ(corner(1, 1), 22.0);
    DenseMatrix target(4, 4);
    // Places the block's top left at (2, 2), so corner(1, 1) = 22 lands at (3, 3) and the rest of
    // target is left alone.
    target.setBlock(corner, 2, 2);
    EXPECT_DOUBLE_EQ(target(3, 3), 22.0);
    EXPECT_DOUBLE_EQ(target(1, 1), 0.0);
}

TEST(DenseMatrix, DivisionRefusesOnlyNearZeroDivisors)
{
    const DenseMatrix m = DenseMatrix::identity(2);
    // The cutoff lies between 1e-21 and 1e-19: tiny divisors still work and give correspondingly
    // huge values.
    EXPECT_NO_THROW(m.divideBy(1e-19));
    EXPECT_DOUBLE_EQ(m.divideBy(1e-19)(0, 0), 1e19);
    try {
        m.divideBy(1e-21);
        FAIL() << "division by 1e-21 was accepted";
    } catch (const ps::RegistrationError &e) {
        EXPECT_STREQ(e.what(), "ERROR: Trying to divide by zero!");
    }
}

// Misuse ends in an exception with the documented text rather than ending the
// host process.
TEST(DenseMatrix, MisuseThrowsTheDocumentedMessageInsteadOfExiting)
{
    const DenseMatrix a(2, 3), b(2, 2);
    DenseMatrix c(3, 3);
    // Ranges in the messages are inclusive. Setting the 2x2 block at row 2, for example, would
    // cover rows 2..3, while the last row of c is 2. The [1..0] case has its end before its start.
    const struct
    {
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[&] { a.multiply(b); }, "ERROR: Trying to multiply matrices of size (2x3) and (2x2)"},
        {[&] { a.add(b); }, "ERROR: Trying to add matrices of size (2x3) and (2x2)"},
        {[&] { a.subtract(b); }, "ERROR: Trying to subtract matrices of size (2x3) and (2x2)"},
        {[&] { a.subBlock(0, 1, 2, 2); }, "ERROR: Cannot get submatrix [0..2] x [1..2] of a (2x3) matrix."},
        {[&] { a.subBlock(1, 0, 0, 1); }, "ERROR: Cannot get submatrix [1..0] x [0..1] of a (2x3) matrix."},
        {[&] { c.setBlock(b, 2, 0); }, "ERROR: Cannot set submatrix [2..3] x [0..1] of a (3x3) matrix."},
        {[&] { c.setBlock(b, -1, 0); }, "ERROR: Cannot set submatrix [-1..0] x [0..1] of a (3x3) matrix."},
    };
    // This c hides the matrix c, but the lambdas captured the matrix by reference earlier and
    // still act on it.
    for (const auto &c : cases) {
        try {
            c.call();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ps::RegistrationError &e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(DenseMatrix, SvdOfADiagonalSortsValuesAndVectorsTogether)
{
    DenseMatrix a(3, 3);
    a(0, 0) = 1;
    a(1, 1) = 3;
    a(2, 2) = 2;
    DenseMatrix u, w, v;
    EXPECT_TRUE(a.decomposeSvd(u, w, v));
    EXPECT_NEAR(w(0, 0), 3.0, 1e-12);
    EXPECT_NEAR(w(1, 0), 2.0, 1e-12);
    EXPECT_NEAR(w(2, 0), 1.0, 1e-12);
    // The values 3, 2, 1 come from diagonal positions 1, 2 and 0, so the vectors in columns 0, 1
    // and 2 must point along those axes. Only the magnitude is compared, because a singular vector
    // pair may change sign together.
    EXPECT_NEAR(std::fabs(u(1, 0)), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(v(1, 0)), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(u(2, 1)), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(u(0, 2)), 1.0, 1e-12);
}

TEST(DenseMatrix, SvdOfARankTwoMatrixKeepsOrthonormalBases)
{
    DenseMatrix a(3, 3);
    const double rows[3][3] = {{1, 2, 3}, {2, 4, 6.0000000001}, {0, 1, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a(i, j) = rows[i][j];
    // Makes the second row exactly twice the first. The rank is then two and the smallest singular
    // value zero, which means its left vector cannot be had by dividing by that value, yet the
    // basis must still be complete.
    a(1, 2) = 6.0;
    DenseMatrix u, w, v;
    a.decomposeSvd(u, w, v);
    EXPECT_NEAR(w(2, 0), 0.0, 1e-12);
    EXPECT_LT(orthonormalityError(u, 3), 1e-12);
    EXPECT_LT(orthonormalityError(v, 3), 1e-12);
}

TEST_P(SvdShapes, ReproducesTheMatrixAndAgreesWithAnIndependentSolver)
{
    const SvdShape shape = GetParam();
    // A seed derived from the shape makes each failure repeatable: 5x3 uses 5 * 131 + 3 = 658.
    std::mt19937 rng(shape.rows * 131 + shape.cols);
    for (int trial = 0; trial < 20; ++trial) {
        const DenseMatrix a = randomMatrix(shape.rows, shape.cols, rng);
        DenseMatrix u, w, v;
        a.decomposeSvd(u, w, v);
        const int k = std::min(shape.rows, shape.cols);
        // u and v are full square bases, while w holds just the k singular values: for 40x3, u is
        // 40x40, w has three rows and v is 3x3. These are ASSERTs because the products below need
        // matching sizes.
        ASSERT_EQ(u.rows(), shape.rows);
        ASSERT_EQ(u.cols(), shape.rows);
        ASSERT_EQ(w.rows(), k);
        ASSERT_EQ(v.rows(), shape.cols);
        ASSERT_EQ(v.cols(), shape.cols);
        const DenseMatrix back = u.multiply(diagonal(w, shape.rows, shape.cols)).multiply(v.transposed());
        EXPECT_LT(maxDifference(back, a), 1e-10);
        EXPECT_LT(orthonormalityError(u, k), 1e-10);

        Eigen::MatrixXd e(shape.rows, shape.cols);
        for (int i = 0; i < shape.rows; ++i)
            for (int j = 0; j < shape.cols; ++j)
                e(i, j) = a(i, j);
        // Eigen returns singular values in decreasing order, so they can be compared index by
        // index. Copying into a VectorXd matters, as the solver is a temporary that ends with this
        // statement.
        const Eigen::VectorXd oracle = Eigen::JacobiSVD<Eigen::MatrixXd>(e).singularValues();
        for (int i = 0; i < k; ++i) {
            EXPECT_GE(w(i, 0), 0.0);
            if (i > 0) {
                EXPECT_LE(w(i, 0), w(i - 1, 0));
            }
            EXPECT_NEAR(w(i, 0), oracle(i), 1e-10);
        }
        for (int c = 0; c < k; ++c) {
            // Negating column c in both u and v leaves the product unchanged, so the sign needs a
            // convention: at most half the entries of the pair, rounded down, may be negative. For
            // 5x3 that is 4 of 8.
            int negatives = 0;
            for (int r = 0; r < shape.rows; ++r)
                negatives += u(r, c) < 0;
            for (int r = 0; r < shape.cols; ++r)
                negatives += v(r, c) < 0;
            EXPECT_LE(negatives, (shape.rows + shape.cols) / 2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DenseMatrix, SvdShapes,
                         ::testing::Values(SvdShape{3, 3}, SvdShape{1, 1}, SvdShape{5, 3}, SvdShape{8, 8},
                                           SvdShape{40, 3}),
                         [](const ::testing::TestParamInfo<SvdShape> &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // shape is written like 40x3.
                             return std::to_string(info.param.rows) + "x" + std::to_string(info.param.cols);
                         });
