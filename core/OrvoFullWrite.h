#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// Writes every byte, going on after a short write: a short write carries no
// reason, the next one fails with the system's own ("No space left on
// device", "File too large"), which the device's errorString() then holds.
class OrvoFullWrite
{
public:
    static bool write(QIODevice& device, const char* data, qint64 size);
    static bool write(QIODevice& device, const QByteArray& bytes) { return write(device, bytes.constData(), bytes.size()); }
};
