#pragma once

#include <stdexcept>
#include <string>

namespace ps {

// A misuse of the registration classes (sizes, bounds, degenerate input).
// The exported function catches it and reports failure instead of ending the host.
class RegistrationError : public std::runtime_error
{
public:
    explicit RegistrationError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace ps
