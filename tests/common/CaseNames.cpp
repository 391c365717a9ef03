/*
 * Turns readable case names into test names: "mirrored in x" becomes "mirrored_in_x".
 */
#include "CaseNames.h"

#include <cctype>

namespace CaseNames {

std::string testNameOf(const char* readable)
{
    std::string n = readable;
    for (char& ch : n) {
        // The cast matters: std::isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return n;
}

}  // namespace CaseNames
