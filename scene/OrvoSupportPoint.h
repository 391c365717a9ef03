#pragma once

#include <QSharedPointer>

// The planned form of one support part; every part node keeps the record it
// was built from.
struct OrvoSupportPoint
{
    // Kind of part: 1 and 8 touch points, 2 and 7 heads, 3 and 6 joints,
    // 4 body, 5 foot, 9 brace, 10 strut, 11 base.
    int type = 0;
};

using spOrvoSupportPoint = QSharedPointer<OrvoSupportPoint>;
