#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Readable names for the cases of parametrised tables, so that ctest, the test
// list and failure messages name each case as a sentence.
namespace CaseNames {

// A test name from a readable case name: every character that is not a letter
// or a digit becomes '_'.
std::string testNameOf(const char* readable);

// Name generator for tables whose cases carry their readable `name`.
struct ByName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return testNameOf(info.param.name);
    }
};
inline constexpr ByName byName{};

// For a table's PrintTo: the case's readable name in place of its raw bytes.
inline void printName(const char* name, std::ostream* out)
{
    *out << '"' << name << '"';
}

}  // namespace CaseNames
