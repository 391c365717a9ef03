// Broken invariants of the exact engine. They are thrown, never turned into
// exit or abort, so that a caller can release its meshes and report.
#pragma once

#include <stdexcept>
#include <string>

namespace exact {

class ExactInternalError : public std::runtime_error
{
public:
    // The text reads "ENSURE FAILED at <file>, line #<line>:\n    <condition>".
    ExactInternalError(const char* file, int line, const std::string& condition);

    const std::string& condition() const { return m_condition; }

private:
    std::string m_condition;
};

// Writes the report to standard error and the log, then throws
// ExactInternalError; `file` is a compiler path, reported from the
// engine's own folder on and without extension ("exact/mesh/TopoCache").
[[noreturn]] void ensureFailed(const char* file, int line, const char* condition);

// The part of a source path that the reports name.
std::string engineSourceName(const char* path);

}  // namespace exact

#define EXACT_ENSURE(cond)                                       \
    do {                                                         \
        if (!(cond))                                             \
            ::exact::ensureFailed(__FILE__, __LINE__, #cond);    \
    } while (false)

// A check whose report names a fixed source label (for example
// "exact/accel/aabvh") in place of the compiler's path.
#define EXACT_ENSURE_AT(label, cond)                             \
    do {                                                         \
        if (!(cond))                                             \
            ::exact::ensureFailed(label, __LINE__, #cond);       \
    } while (false)
