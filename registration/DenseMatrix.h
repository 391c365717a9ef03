#pragma once

#include <cstddef>
#include <vector>

namespace ps {

// Dense row-major double matrix with value semantics and a singular value
// decomposition. Misuse throws RegistrationError with a one-line message.
class DenseMatrix
{
public:
    DenseMatrix() = default;
    DenseMatrix(int rows, int cols);

    static DenseMatrix identity(int n);
    static DenseMatrix allOnes(int rows, int cols);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }

    double &operator()(int i, int j) { return m_data[index(i, j)]; }
    double operator()(int i, int j) const { return m_data[index(i, j)]; }
    double *row(int i) { return m_data.data() + index(i, 0); }
    const double *row(int i) const { return m_data.data() + index(i, 0); }

    DenseMatrix scaledBy(double s) const;
    DenseMatrix multiply(const DenseMatrix &b) const;
    DenseMatrix add(const DenseMatrix &b) const;
    DenseMatrix subtract(const DenseMatrix &b) const;
    DenseMatrix divideBy(double s) const;
    DenseMatrix transposed() const;
    DenseMatrix subBlock(int i1, int j1, int i2, int j2) const;
    void setBlock(const DenseMatrix &m, int i, int j);

    // A = U * diag(W) * V^T with W non-negative and non-increasing.
    // Returns false when a value did not converge within 30 steps (reported
    // on stderr; the decomposition is still completed).
    bool decomposeSvd(DenseMatrix &u, DenseMatrix &w, DenseMatrix &v) const;

private:
    std::size_t index(int i, int j) const { return std::size_t(i) * std::size_t(m_cols) + std::size_t(j); }
    void requireSameSize(const DenseMatrix &b, const char *verb) const;

    int m_rows = 0;
    int m_cols = 0;
    std::vector<double> m_data;
};

} // namespace ps
