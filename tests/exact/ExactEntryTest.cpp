// Loading and storing soups, the input checks and their reports, and the
// results the entry gives for empty operands.
#include "exact/ExactEntry.h"
#include "exact/ExactInputError.h"
#include "exact/ExactInternalError.h"
#include "exact/ExactRandom.h"
#include "exact/accel/AABVH.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace exact;

namespace {

// A soup over arrays it owns; soup() points into them.
struct OwnedSoup
{
    std::vector<std::uint32_t> indices;
    std::vector<double> coords;
    // Both counts start out matching the arrays but are plain fields, so a case can make them
    // disagree on purpose. Code that changes an array's length afterwards has to update the count
    // by hand.
    std::uint32_t triangleCount = 0;
    std::uint32_t vertexCount = 0;
    bool nullIndices = false;
    bool nullCoords = false;

    // The counts are read from the members, not from the parameters, which have been moved from by
    // then. That works because indices and coords are declared before the counts and so are
    // initialised first. The division drops an incomplete triple.
    OwnedSoup(std::vector<std::uint32_t> i, std::vector<double> c)
        : indices(std::move(i))
        , coords(std::move(c))
        , triangleCount(std::uint32_t(indices.size() / 3))
        , vertexCount(std::uint32_t(coords.size() / 3))
    {
    }

    // The view borrows the arrays: it holds only while this object lives and its vectors are not
    // resized. A null flag hides the array but leaves the count as it is, which is how a count
    // without an array is made.
    ExactTriangleSoup soup()
    {
        return ExactTriangleSoup{triangleCount, vertexCount, nullIndices ? nullptr : indices.data(),
                                 nullCoords ? nullptr : coords.data()};
    }
};

// Four vertices and four faces wound outwards: face 0, 2, 1 has its normal along -z. Each edge is
// used by two faces in opposite directions, so the surface is closed.
OwnedSoup tetrahedron()
{
    return OwnedSoup({0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
}

// Releases result arrays with delete[], so they must come from new[]. Create it with {}: the
// pointers are then null, and the destructor does nothing harmful if the call under test throws
// before writing them.
struct FreedSoup
{
    ExactTriangleSoup soup;
    ~FreedSoup()
    {
        delete[] soup.triangleIndices;
        delete[] soup.vertexCoords;
    }
};

struct InputCase
{
    const char* name;
    std::function<OwnedSoup()> make;
    const char* message;  // null: the soup loads
    // Read only when message is null. Zero then means that the soup counts as empty, which is
    // reported but not thrown.
    std::size_t loadedTriangles;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

std::vector<InputCase> inputCases()
{
    // The cases' lambdas capture these values by copy because they run after this function has
    // returned.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 2^-950 is an ordinary double, but its square, 2^-1900, underflows to zero. An area computed
    // in doubles would vanish, yet the case expects the "too small" message and not the zero-area
    // one.
    const double tiny = std::ldexp(1.0, -950);
    return {
        {"NoVertices", [] { return OwnedSoup({0, 1, 2}, {}); }, nullptr, 0},
        {"NoTriangles", [] { return OwnedSoup({}, {0, 0, 0, 1, 0, 0, 0, 1, 0}); }, nullptr, 0},
        {"IndexEqualToVertexCount",
         [] {
             OwnedSoup s = tetrahedron();
             // Slot 7 is the second corner of the third triangle. With four vertices the valid
             // indices are 0 to 3, so 4 is the first one out of range.
             s.indices[7] = 4;
             return s;
         },
         "mesh input to Exact routine has an out of range reference to a vertex.", 0},
        {"NaNCoordinate",
         [nan] {
             OwnedSoup s = tetrahedron();
             s.coords[4] = nan;
             return s;
         },
         "mesh input to Exact routine has a vertex coordinate that is not finite.", 0},
        {"InfiniteCoordinate",
         [inf] {
             OwnedSoup s = tetrahedron();
             // The last number of the array, so a scan that stops early would miss it.
             s.coords[11] = -inf;
             return s;
         },
         "mesh input to Exact routine has a vertex coordinate that is not finite.", 0},
        {"TrianglesWithoutIndexArray",
         [] {
             OwnedSoup s = tetrahedron();
             s.nullIndices = true;
             return s;
         },
         "mesh input to Exact routine has a count without an array.", 0},
        {"VerticesWithoutCoordinateArray",
         [] {
             OwnedSoup s = tetrahedron();
             s.nullCoords = true;
             return s;
         },
         "mesh input to Exact routine has a count without an array.", 0},
        {"VertexCountAtTheLimit",
         [] {
             OwnedSoup s = tetrahedron();
             // The coordinates are null as well, yet the message expected is the one about size:
             // the limit has to be tested before the arrays are.
             s.vertexCount = std::numeric_limits<std::uint32_t>::max();
             s.nullCoords = true;
             return s;
         },
         "mesh input to Exact routine has too many vertices or triangles.", 0},
        {"OnlyRepeatedCorners", [] { return OwnedSoup({0, 0, 1, 1, 2, 2}, {0, 0, 0, 1, 0, 0, 0, 1, 0}); },
         "mesh input to Exact routine has only zero-area triangles.", 0},
        {"OnlyCollinearTriangles",
         [] { return OwnedSoup({0, 1, 2, 2, 1, 0}, {0.1, 0.2, 0.3, 0.2, 0.4, 0.6, 0.4, 0.8, 1.2}); },
         "mesh input to Exact routine has only zero-area triangles.", 0},
        {"SmallerThanTheGrid",
         [tiny] { return OwnedSoup({0, 1, 2}, {0, 0, 0, tiny, 0, 0, 0, tiny, 0}); },
         "mesh input to Exact routine is too small to resolve.", 0},
        {"RepeatedCornersAreDropped",
         [] {
             // Both added triangles repeat a corner, 3 in the first and 2 in the second, so six
             // triangles go in and four are loaded.
             OwnedSoup s = tetrahedron();
             s.indices.insert(s.indices.end(), {3, 1, 3, 2, 2, 2});
             s.triangleCount = 6;
             return s;
         },
         nullptr, 4},
        // One ulp off a line at 3e8: the exact test must still see its area.
        {"NearlyCollinearTriangleHasArea",
         [] {
             // The cross product of the edges is about (6, -6, 0), while the products it is the
             // difference of are near 2e16, where neighbouring doubles lie 4 apart. Plain double
             // arithmetic is therefore too coarse to rely on here.
             return OwnedSoup({0, 1, 2}, {1e8, 1e8, 1e8, 2e8, 2e8, 2e8, 3e8, 3e8, std::nextafter(3e8, 4e8)});
         },
         nullptr, 1},
        {"HugeAndTinyCoordinatesTogether",
         [] { return OwnedSoup({0, 1, 2}, {1e300, 0, 0, 0, 1e-300, 0, 0, 0, 1e-300}); }, nullptr, 1},
    };
}

class SoupInput : public ::testing::TestWithParam<InputCase>
{
};

TEST_P(SoupInput, LoadsOrReportsAndThrows)
{
    const InputCase& c = GetParam();
    OwnedSoup owned = c.make();
    // The mesh starts with a vertex of its own, so the check for an empty vertexArray shows that
    // loading replaces old content even when the soup is empty.
    ExactMesh mesh = ExactMesh({ExactVertex{9, 9, 9}}, {});
    ::testing::internal::CaptureStderr();
    if (!c.message) {
        loadExactTriangleSoup(owned.soup(), mesh);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(mesh.triangleArray.size(), c.loadedTriangles);
        // An empty soup loses its vertices too: NoTriangles brings three and none may remain.
        if (c.loadedTriangles == 0) {
            EXPECT_TRUE(mesh.vertexArray.empty());
            EXPECT_NE(err.find("error at exact/exact, line #"), std::string::npos) << err;
            EXPECT_NE(err.find(": empty mesh input to Exact routine.\n"), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
            // Dropped triangles do not take vertices with them, so the indices of the remaining
            // ones stay valid without renumbering.
            EXPECT_EQ(mesh.vertexArray.size(), owned.vertexCount);
        }
        for (const auto& t : mesh.triangleArray)
            EXPECT_EQ(t.data.boolLabel, 0);
        return;
    }
    try {
        // If this returns, the capture is ended before FAIL leaves the function. GoogleTest allows
        // one stderr capture at a time, so an open one would break the next case.
        loadExactTriangleSoup(owned.soup(), mesh);
        ::testing::internal::GetCapturedStderr();
        FAIL() << "no input error";
    } catch (const ExactInputError& e) {
        const std::string err = ::testing::internal::GetCapturedStderr();
        // message() is the bare text, while what() puts the source position in front. Standard
        // error must hold exactly what() and a newline, so a second report would fail the
        // comparison.
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(std::string(e.what()).rfind("error at exact/exact, line #", 0), 0u) << e.what();
        EXPECT_EQ(err, std::string(e.what()) + "\n");
        EXPECT_TRUE(mesh.triangleArray.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Exact, SoupInput, ::testing::ValuesIn(inputCases()),
                         [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST(SoupStore, RoundTripKeepsIndicesAndCoordinatesInOrder)
{
    OwnedSoup owned = tetrahedron();
    ExactMesh mesh;
    loadExactTriangleSoup(owned.soup(), mesh);
    FreedSoup out{};
    storeExactTriangleSoup(mesh, &out.soup);
    ASSERT_EQ(out.soup.triangleCount, 4u);
    ASSERT_EQ(out.soup.vertexCount, 4u);
    EXPECT_EQ(std::vector<std::uint32_t>(out.soup.triangleIndices, out.soup.triangleIndices + 12), owned.indices);
    EXPECT_EQ(std::vector<double>(out.soup.vertexCoords, out.soup.vertexCoords + 12), owned.coords);
}

// Non-null arrays let a caller release every result the same way, and tell an empty result from an
// output that was left unwritten after an error.
TEST(SoupStore, AnEmptyMeshStillGetsNewArrays)
{
    FreedSoup out{};
    storeExactTriangleSoup(ExactMesh(), &out.soup);
    EXPECT_EQ(out.soup.triangleCount, 0u);
    EXPECT_EQ(out.soup.vertexCount, 0u);
    EXPECT_NE(out.soup.triangleIndices, nullptr);
    EXPECT_NE(out.soup.vertexCoords, nullptr);
}

using Entry = void (*)(ExactTriangleSoup, ExactTriangleSoup, ExactTriangleSoup*);

struct EntryCase
{
    const char* name;
    Entry run;
    bool emptyFirst;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EntryWithEmptyOperand : public ::testing::TestWithParam<EntryCase>
{
};

// The empty set is a right answer: an empty first operand of a difference,
// and either empty operand of an intersection.
TEST_P(EntryWithEmptyOperand, GivesTheEmptyResultInNewArrays)
{
    OwnedSoup full = tetrahedron();
    OwnedSoup empty({}, {});
    const ExactTriangleSoup first = GetParam().emptyFirst ? empty.soup() : full.soup();
    const ExactTriangleSoup second = GetParam().emptyFirst ? full.soup() : empty.soup();
    FreedSoup out{};
    // A count that is not zero beforehand shows that the call really writes the zero.
    out.soup.triangleCount = 7;
    ::testing::internal::CaptureStderr();
    GetParam().run(first, second, &out.soup);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.soup.triangleCount, 0u);
    EXPECT_EQ(out.soup.vertexCount, 0u);
    EXPECT_NE(out.soup.triangleIndices, nullptr);
    EXPECT_NE(out.soup.vertexCoords, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Exact, EntryWithEmptyOperand,
                         ::testing::Values(EntryCase{"EmptyMinusTetrahedron", runExactDifference, true},
                                           EntryCase{"EmptyAndTetrahedron", runExactIntersection, true},
                                           EntryCase{"TetrahedronAndEmpty", runExactIntersection, false}),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// A bad operand must not turn into an empty one: A - (empty) would replace
// the user's model with A, and (empty) - B with nothing.
TEST(EntryInputErrors, ThrowAndLeaveTheOutputUnwritten_NotTreatedAsEmpty)
{
    // The bad soup is tried on either side of all five entries, since an entry that checked just
    // its first operand would pass half of this. Index 99 is far beyond the four vertices.
    for (const Entry run : {runExactUnion, runExactDifference, runExactIntersection, runExactSymmetricDifference,
                            runExactResolveIntersections}) {
        OwnedSoup good = tetrahedron();
        OwnedSoup bad = tetrahedron();
        bad.indices[0] = 99;
        ExactTriangleSoup out{};
        ::testing::internal::CaptureStderr();
        EXPECT_THROW(run(good.soup(), bad.soup(), &out), ExactInputError);
        EXPECT_THROW(run(bad.soup(), good.soup(), &out), ExactInputError);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.triangleIndices, nullptr);
        EXPECT_EQ(out.vertexCoords, nullptr);
        EXPECT_EQ(out.triangleCount, 0u);
    }
}

TEST(EntryInputErrors, VertexTotalsReachingTheLimitAreRefused)
{
    OwnedSoup a = tetrahedron();
    // This count is 4294967293, below the value refused in VertexCountAtTheLimit. With the four
    // vertices of b the total is 4294967297, which would wrap to 1 in 32 bits, so the sum has to
    // be checked without wrapping. The null coordinates again require the size check to come
    // first.
    a.vertexCount = std::numeric_limits<std::uint32_t>::max() - 2;
    a.nullCoords = true;
    OwnedSoup b = tetrahedron();
    ExactTriangleSoup out{};
    ::testing::internal::CaptureStderr();
    try {
        runExactUnion(a.soup(), b.soup(), &out);
        FAIL() << "no input error";
    } catch (const ExactInputError& e) {
        EXPECT_EQ(e.message(), "mesh input to Exact routine has too many vertices or triangles.");
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.triangleIndices, nullptr);
}

// A fatal check reports like an input error, throws, and leaves the engine
// usable for the next call.
TEST(FatalCheck, WritesItsReportThenThrowsAndTheNextCallWorks)
{
    ExactRandom random(1);
    ::testing::internal::CaptureStderr();
    // The empty list breaks the constructor's own condition, whose text the report must quote on
    // an indented line of its own.
    EXPECT_THROW(AABVH<int>({}, random), ExactInternalError);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("ENSURE FAILED at exact/accel/aabvh, line #", 0), 0u) << err;
    EXPECT_NE(err.find(":\n    blobs.size() > 0\n"), std::string::npos) << err;

    OwnedSoup a = tetrahedron();
    OwnedSoup empty({}, {});
    FreedSoup out{};
    ::testing::internal::CaptureStderr();
    runExactIntersection(a.soup(), empty.soup(), &out.soup);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.soup.triangleCount, 0u);
}

}  // namespace
