// The booleans' operand check, run ahead of them: a caller that knows which
// surface a boolean is about to get (a model a tool is armed on) checks it
// beforehand on a thread of its own, and the boolean skips a check whose
// answer is known.
#pragma once

#include "exact/ExactTriangleSoup.h"

#include <atomic>
#include <cstdint>

namespace exact {

// Checks the surface as a boolean's operand check would, on the caller's
// thread and outside the engine mutex (taken only to look up and remember
// the answer): a surface found sound is remembered as checked, so that a
// boolean given this very surface (triangle for triangle) skips its check;
// any other surface, a changed copy included, is checked as before. Nothing
// is reported or thrown: a surface the check refuses, a soup the engine
// cannot load, or a check stopped early (once `stop` holds) leaves nothing
// remembered, and the boolean finds the fault itself. True when the surface
// is known sound afterwards.
bool checkOperandAhead(const ExactTriangleSoup& soup, const std::atomic<bool>& stop);

// Operand checks the booleans and checkOperandAhead ran to their end since
// the process started (remembered surfaces skip theirs).
std::uint64_t operandCheckCount();

}  // namespace exact
