#pragma once

#include <QByteArray>
#include <QStringList>

// The names a printer lists in "/" (its NLST answer), as the dialog shows
// them: one per line, without "/Printed" (no slice file) and without names
// that hold control characters. Bounded: a printer cannot flood the list.
struct OrvoSliceListing
{
    static constexpr int kMaxNames = 10000;
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

    static QStringList parse(const QByteArray& listing);
    // Reads at most kMaxBytes of the file.
    static QStringList readFile(const QString& path, bool* ok);
};
