// Input the engine cannot work on (an index out of range, a coordinate that
// is not finite, a count without an array, an operand with no area). It is
// thrown after the report, so that no wrong result replaces the user's model.
#pragma once

#include <stdexcept>
#include <string>

namespace exact {

class ExactInputError : public std::runtime_error
{
public:
    // The text is the report line: "error at <label>, line #<line>: <message>".
    ExactInputError(const char* label, int line, const std::string& message);

    const std::string& message() const { return m_message; }

private:
    std::string m_message;
};

}  // namespace exact
