/*
 * Gives what() the full report line, while message() keeps the bare message.
 */
#include "exact/ExactInputError.h"

#include "exact/ExactErrorLog.h"

namespace exact {

ExactInputError::ExactInputError(const char* label, int line, const std::string& message)
    : std::runtime_error(errorReportText(label, line, message))
    , m_message(message)
{
}

}  // namespace exact
