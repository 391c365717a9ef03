// The engine's reports. Each goes to standard error and then to the log
// "error_log.txt" in the current folder, opened for appending on the first
// report of a process with a dated banner, closed with a dated trailer at
// exit. A log that cannot be opened drops every write without a word.
#pragma once

#include <ostream>
#include <string>

namespace exact {

// The log stream, opened on the first call.
std::ostream& openExactErrorLog();

// "error at <label>, line #<line>: <message>"
std::string errorReportText(const char* label, int line, const std::string& message);

// Writes the input-error or exhaustion report.
void reportExactError(const char* label, int line, const std::string& message);

// Writes a report text as it stands (the fatal check's two lines).
void writeExactReport(const std::string& text);

}  // namespace exact
