// A closed boolean of a small operand with a much larger one (a tool into
// a model), cut near the small one alone. Only the larger operand's
// triangles whose boxes meet the smaller operand's box, widened, take part
// in the exact cut, the classification and the settling on floats; the
// others lie outside the smaller operand, so the operation's rule keeps or
// drops them all, and those kept pass into the result as they are.
//
// The result is the one the cut of the whole pair gives: the cut is laid
// on the whole pair's grid, and rays from the smaller operand's pieces
// cross the far triangles too. Where that cannot be shown, the window
// declines and the caller cuts the whole pair: when the larger operand
// holds coordinates that are no floats or far triangles without area, or
// when the cut would move, merge or split anything at the window's border.
#pragma once

#include "exact/accel/BBox3d.h"
#include "exact/mesh/BoolProblem.h"
#include "exact/mesh/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace exact {

class WindowedBoolean
{
public:
    // Both operands closed, consistently oriented and checked; they must
    // outlive the object.
    WindowedBoolean(const ExactMesh& first, const ExactMesh& second);

    // Whether the window leaves out at least three quarters of the larger
    // operand.
    bool worthwhile() const;
    // The result of `rule` (the rule of a union, a difference or an
    // intersection) written into `result`: judged sound as stored, closed,
    // every edge run once each way. False when the window declines;
    // `result` is then left as it was.
    bool run(BoolProblem::Rule rule, ExactMesh& result);
    // The results of several rules from one cut of the window, each the
    // result `run` gives for its rule alone (the generator drawn on as each
    // run would draw on it); given[i] tells whether results[i] holds one.
    void runEach(const BoolProblem::Rule* rules, std::size_t count, ExactMesh* results, bool* given);

    // 0 when the first operand is the larger one, 1 for the second.
    int largerOperand() const { return m_large; }
    std::size_t farTriangleCount() const { return m_farCount; }

private:
    struct Local;
    struct Cut;

    bool cutWindow(Cut& cut);
    bool finish(const Cut& cut, BoolProblem& problem, Local& local, BoolProblem::Rule rule, ExactMesh& result);

    bool farTrianglesPlain(const double* centre) const;
    void buildOperands(ExactMesh& nearPart, std::vector<std::uint32_t>& subOf) const;
    bool keepFar(Local& local, const std::vector<std::uint32_t>& resultOf);
    bool settleLocal(Local& local, bool farKept);
    void assemble(Local& local, ExactMesh& result) const;

    const ExactMesh* m_operands[2];
    int m_large = 0;
    BBox3d m_window;
    std::vector<std::uint8_t> m_near;  // per triangle of the larger operand
    std::size_t m_farCount = 0;
    std::size_t m_nearCount = 0;
};

}  // namespace exact
