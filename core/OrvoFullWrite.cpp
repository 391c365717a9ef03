/*
 * Advances past each accepted chunk; a zero return counts as failure, since retrying could loop
 * forever.
 */
#include "core/OrvoFullWrite.h"

#include <QIODevice>

bool OrvoFullWrite::write(QIODevice& device, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 written = device.write(data + done, size - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}
