#pragma once

#include "exact/HugePages.h"

#include <QList>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace detail {

using exact::adviseHugePages;
using exact::reserveAdvised;

// Makes room for `extra` more entries with geometric growth, so that many
// small runs stay linear, and advises huge pages for a large new buffer or a
// reserved one still empty.
template <typename T>
void reserveMore(QList<T>& list, qsizetype extra)
{
    const qsizetype needed = list.size() + extra;
    if (extra <= 0)
        return;
    if (needed <= list.capacity()) {
        // A caller may have reserved the list already; its first run still
        // deserves the advice, as nothing has touched the buffer yet.
        if (list.isEmpty())
            adviseHugePages(list.constData(), std::size_t(list.capacity()) * sizeof(T));
        return;
    }
    list.reserve(std::max(needed, list.capacity() * 2));
    adviseHugePages(list.constData() + list.size(),
                    std::size_t(list.capacity() - list.size()) * sizeof(T));
}

}  // namespace detail
