// The boolean table's operands: shapes of printed parts, each against
// itself, moved copies, boxes that touch its top and a cylinder through it;
// shared by the table test and the boolean benchmark.
#pragma once

#include "SoupShapes.h"

#include <functional>
#include <ostream>
#include <vector>

namespace exact::test {

struct TableShape
{
    const char* name;
    std::function<SoupMesh()> make;
};

struct TablePartner
{
    const char* name;
    std::function<SoupMesh(const SoupMesh&)> make;
    bool touchesOnly;  // the operands share no volume
};

inline void PrintTo(const TableShape& s, std::ostream* os) { *os << s.name; }
inline void PrintTo(const TablePartner& p, std::ostream* os) { *os << p.name; }

// The soup with every coordinate narrowed to float, as models hold them.
SoupMesh floats(SoupMesh m);

const std::vector<TableShape>& tableShapes();
const std::vector<TablePartner>& tablePartners();

}  // namespace exact::test
