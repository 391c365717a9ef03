/*
 * Turns a failed engine check into a report and an exception carrying the same text. ensureFailed
 * shortens the source path, builds the error, reports it and then throws it.
 */
#include "exact/ExactInternalError.h"

#include "exact/ExactErrorLog.h"

namespace exact {

namespace {

std::string ensureText(const char* file, int line, const std::string& condition)
{
    return "ENSURE FAILED at " + std::string(file) + ", line #" + std::to_string(line) + ":\n    " + condition;
}

}  // namespace

ExactInternalError::ExactInternalError(const char* file, int line, const std::string& condition)
    : std::runtime_error(ensureText(file, line, condition))
    , m_condition(condition)
{
}

// Cuts before the last "exact/" and drops the extension: "src/exact/mesh/Mesh.cpp" gives
// "exact/mesh/Mesh".
std::string engineSourceName(const char* path)
{
    std::string name(path);
    const std::size_t folder = name.rfind("exact/");
    if (folder != std::string::npos)
        name.erase(0, folder);
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder name and stays.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    return name;
}

void ensureFailed(const char* file, int line, const char* condition)
{
    ExactInternalError error(engineSourceName(file).c_str(), line, condition);
    writeExactReport(error.what());
    throw error;
}

}  // namespace exact
