#include "common/CaseNames.h"

#include "io/OrvoJobStatus.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

namespace {

// Every status a step of a loader job throws to stop it.
struct StatusCase {
    const char* name;
    std::function<void()> raise;
};

void PrintTo(const StatusCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

const StatusCase kStatuses[] = {
    {"weld cancelled", [] { throw PrimitiveFunctor::ProcessCanceled; }},
    {"topology cancelled", [] { throw PrimitiveIndexFunctor::ProcessCanceled; }},
    {"project read cancelled", [] { throw OrvoModelLoader::LoaderCanceled; }},
    {"project read failed", [] { throw OrvoModelLoader::LoaderFailed; }},
    {"import cancelled", [] { throw BaseImporter::ImportCanceled; }},
    {"import failed", [] { throw BaseImporter::ImportFailed; }},
};

class JobStatuses : public ::testing::TestWithParam<StatusCase> {};

TEST_P(JobStatuses, EndTheJobAsAResult)
{
    bool after = false;
    EXPECT_FALSE(OrvoJobStatus::completes([&] {
        GetParam().raise();
        after = true;
    }));
    EXPECT_FALSE(after);
}

INSTANTIATE_TEST_SUITE_P(Steps, JobStatuses, ::testing::ValuesIn(kStatuses), CaseNames::byName);

TEST(OrvoJobStatus, RunsToTheEndOrLetsOtherFailuresPass)
{
    int runs = 0;
    EXPECT_TRUE(OrvoJobStatus::completes([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    // Running out of memory fails one file, not the job: the loader catches it itself.
    EXPECT_THROW(OrvoJobStatus::completes([] { throw std::bad_alloc(); }), std::bad_alloc);
}

}  // namespace
