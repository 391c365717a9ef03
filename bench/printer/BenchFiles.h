#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Whole-file reads and writes of the printer benchmarks' fixtures.
namespace benchfiles {

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

}  // namespace benchfiles
