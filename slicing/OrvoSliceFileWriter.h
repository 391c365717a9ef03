#pragma once

#include "core/LayerImageEntry.h"

#include <QList>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

class QIODevice;
class OrvoLayerImageStore;

// Packs the scrambled task and G-code sections and the encoded images into a
// slice file: header, task, G-code, one record per image, trailer. Every
// write is checked; a file is written through QSaveFile, so a failed write
// leaves the previous file in place.
class OrvoSliceFileWriter
{
public:
    enum class Result { Ok, OpenFailed, HeaderFailed, TaskFailed, GcodeFailed, RecordFailed, CommitFailed };

    using ProgressFn = std::function<void(float)>;

    OrvoSliceFileWriter(QVector<quint16> taskUnits, QVector<quint16> gcodeUnits);

    void setProgress(ProgressFn progress) { m_progress = std::move(progress); }
    // A set flag ends the records early as a failed write; the old file stays.
    void setCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // Takes every entry out of the store. When the header or a section
    // cannot be written the entries go back into the store.
    Result writeFile(const QString& path, OrvoLayerImageStore& store);
    // Writes the whole file to an open device; the entries must be sorted.
    // Spooled entries are read back from their spool one at a time.
    Result writeTo(QIODevice& device, const QList<LayerImageEntry>& entries);

    // Why the last write failed, in the system's words where it gave any
    // ("No space left on device"); empty after a success.
    QString errorString() const { return m_error; }

    // The user-facing text for a failed result, path appended.
    static QString errorText(Result result, const QString& path);
    // The same with the reason on a line of its own (none when empty).
    static QString errorText(Result result, const QString& path, const QString& reason);

    // "k" -> k * 256, "a.b" -> a * 256 + (b mod 256), anything else -> 0.
    static quint32 layerId(const QString& name);

    static QByteArray headerBytes(quint32 taskUnits, quint32 gcodeUnits, quint32 records);
    static QByteArray unitBytes(const QVector<quint16>& units);

    static const QByteArray HeaderMarker;  // 0A FF FF FF
    static const QByteArray TaskMarker;    // 0B FF FF FF
    static const QByteArray GcodeMarker;   // 0C FF FF FF
    static const QByteArray RecordMarker;  // 1A FF FF FF
    static const QByteArray Trailer;       // 0D FF FF FF
    static constexpr int FormatVersion = 10;

private:
    bool writeRecords(QIODevice& device, const QList<LayerImageEntry>& entries);
    void report(float value);

    QVector<quint16> m_task;
    QVector<quint16> m_gcode;
    ProgressFn m_progress;
    const std::atomic<bool>* m_cancel = nullptr;
    QString m_error;
};
