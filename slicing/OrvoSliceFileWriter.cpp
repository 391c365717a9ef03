/*
 * Writes a slice file front to back and turns the first step that fails into a Result. writeFile()
 * takes the sorted entries from the store and hands an open QSaveFile to writeTo(), which sends
 * the header, both sections, the records and the trailer. Spooled images are read back just before
 * their record is written. m_error carries the reason for a failure, and the target file is
 * replaced only by the final commit.
 */
#include "slicing/OrvoSliceFileWriter.h"

#include "core/OrvoFullWrite.h"
#include "core/OrvoLayerImageStore.h"
#include "slicing/OrvoSliceScrambler.h"
#include "slicing/OrvoSlicingLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QtEndian>

#include <map>
#include <memory>

const QByteArray OrvoSliceFileWriter::HeaderMarker = QByteArray::fromHex("0affffff");
const QByteArray OrvoSliceFileWriter::TaskMarker = QByteArray::fromHex("0bffffff");
const QByteArray OrvoSliceFileWriter::GcodeMarker = QByteArray::fromHex("0cffffff");
const QByteArray OrvoSliceFileWriter::RecordMarker = QByteArray::fromHex("1affffff");
const QByteArray OrvoSliceFileWriter::Trailer = QByteArray::fromHex("0dffffff");

namespace {

// Header fields and record fields are big-endian on any host, while unitBytes() stores the 16-bit
// units little-endian. A reader has to keep the two apart.
void appendBigEndian(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

bool writeAll(QIODevice& device, const QByteArray& bytes)
{
    return OrvoFullWrite::write(device, bytes);
}

// Reads spooled PNG bytes back, one record at a time, keeping each spool open.
class SpoolReader
{
public:
    // The spool is opened on its first use and stays open in m_files, so later records from the
    // same spool only seek.
    bool read(const LayerImageEntry& entry, QByteArray& bytes)
    {
        std::unique_ptr<QFile>& file = m_files[entry.spool];
        if (!file) {
            file = std::make_unique<QFile>(entry.spool);
            if (!file->open(QIODevice::ReadOnly))
                return failed(file->errorString());
        }
        // The range is checked before the buffer is resized, so a wrong entry cannot ask for more
        // memory than the spool holds. An offset of 900 with a size of 200 fails in a spool of
        // 1000 bytes.
        if (entry.offset < 0 || entry.size < 0 || entry.offset + entry.size > file->size() ||
            !file->seek(entry.offset))
            return failed(QStringLiteral("a layer lies outside its spool"));
        bytes.resize(entry.size);
        if (file->read(bytes.data(), entry.size) != entry.size)
            return failed(file->errorString());
        return true;
    }

    QString errorString() const { return m_error; }

private:
    // Returns false so that a caller can store the reason and leave in one statement.
    bool failed(const QString& why)
    {
        m_error = why;
        return false;
    }

    std::map<QString, std::unique_ptr<QFile>> m_files;
    QString m_error;
};

}  // namespace

OrvoSliceFileWriter::OrvoSliceFileWriter(QVector<quint16> taskUnits, QVector<quint16> gcodeUnits)
    : m_task(std::move(taskUnits)), m_gcode(std::move(gcodeUnits))
{
}

// The counts are 16-bit units and records, not bytes. The marker is scrambled together with the
// counts, unlike the record marker and the trailer, which are written as they stand.
QByteArray OrvoSliceFileWriter::headerBytes(quint32 taskUnits, quint32 gcodeUnits, quint32 records)
{
    QByteArray plain = HeaderMarker;
    appendBigEndian(plain, FormatVersion);
    appendBigEndian(plain, taskUnits);
    appendBigEndian(plain, gcodeUnits);
    appendBigEndian(plain, records);
    // The marker and four counts take 20 bytes; these zeros fill the plain header up to 32.
    plain.append(12, '\0');
    return unitBytes(OrvoSliceScrambler(OrvoSliceScrambler::Set::Header).scrambleBytes(plain));
}

QByteArray OrvoSliceFileWriter::unitBytes(const QVector<quint16>& units)
{
    QByteArray bytes(units.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < units.size(); ++i)
        qToLittleEndian(units[i], bytes.data() + 2 * i);
    return bytes;
}

quint32 OrvoSliceFileWriter::layerId(const QString& name)
{
    // "12" and "12.png" both give 3072, since "png" reads as 0, and "3.2" gives 770. Only the low
    // byte of the second part is kept, so "3.258" gives 770 as well.
    const QStringList parts = name.split(QLatin1Char('.'));
    auto number = [](const QString& text) { return text.toUInt(); };  // not a number: 0
    if (parts.size() == 1)
        return number(parts[0]) << 8;
    if (parts.size() == 2)
        return (number(parts[0]) << 8) + (number(parts[1]) & 0xFFu);
    return 0;
}

OrvoSliceFileWriter::Result OrvoSliceFileWriter::writeTo(QIODevice& device, const QList<LayerImageEntry>& entries)
{
    m_error.clear();
    Result result = Result::Ok;
    // The order of these conditions is the order of the sections in the file, and nothing more is
    // written after a failure. With no entries the header says 0 records and the trailer follows
    // the G-code directly.
    if (!writeAll(device, headerBytes(quint32(m_task.size()), quint32(m_gcode.size()), quint32(entries.size()))))
        result = Result::HeaderFailed;
    else if (!writeAll(device, unitBytes(m_task)))
        result = Result::TaskFailed;
    else if (!writeAll(device, unitBytes(m_gcode)))
        result = Result::GcodeFailed;
    else if (!writeRecords(device, entries) || !writeAll(device, Trailer))
        result = Result::RecordFailed;
    // Read before anything else touches the device: the system's reason.
    if (result != Result::Ok && m_error.isEmpty())
        m_error = device.errorString();
    return result;
}

bool OrvoSliceFileWriter::writeRecords(QIODevice& device, const QList<LayerImageEntry>& entries)
{
    const auto total = float(entries.size());
    float last = 0.0f;
    SpoolReader spools;
    QByteArray spooled;
    for (qsizetype k = 0; k < entries.size(); ++k) {
        // The flag guards no other data, so a relaxed load is enough. It is looked at once before
        // each record, so a record already begun is finished first.
        if (m_cancel && m_cancel->load(std::memory_order_relaxed)) {
            m_error = QStringLiteral("cancelled");
            return false;
        }
        const LayerImageEntry& entry = entries[k];
        if (entry.isSpooled() && !spools.read(entry, spooled)) {
            m_error = spools.errorString();
            return false;
        }
        const QByteArray& png = entry.isSpooled() ? spooled : entry.png;
        QByteArray head = RecordMarker;
        appendBigEndian(head, layerId(entry.name));
        appendBigEndian(head, quint32(png.size()));
        // m_error stays empty here, which makes writeTo() ask the device for the reason.
        if (!writeAll(device, head) || !writeAll(device, png))
            return false;
        // The records cover progress from 0.97 to 0.99. The first one reports because last starts
        // at 0, and later ones only after a step of about 0.01: with 100 images, records 1 and 51
        // report.
        const float value = 0.97f + 0.02f * float(k + 1) / total;
        if (value - last > 0.0099f) {
            report(value);
            last = value;
        }
    }
    return true;
}

OrvoSliceFileWriter::Result OrvoSliceFileWriter::writeFile(const QString& path, OrvoLayerImageStore& store)
{
    // The entries belong to this call from here on, so an early return must hand them back or they
    // are lost with the list.
    QList<LayerImageEntry> entries = store.takeSorted();
    QSaveFile file(path);
    // Unbuffered: a short write surfaces at the write that came up short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = file.errorString();
        store.restore(std::move(entries));
        return Result::OpenFailed;
    }
    Result result = writeTo(file, entries);
    // commit() puts the finished temporary file in place of the old one, so it may run only after
    // the trailer was written.
    if (result == Result::Ok && !file.commit()) {
        result = Result::CommitFailed;
        m_error = file.errorString();
    }
    if (result != Result::Ok) {
        // cancelWriting() puts its own text in place of the system's reason.
        file.cancelWriting();
        qCWarning(lcSlicing) << "slice file not written:" << path << m_error;
        // After a failed record, trailer or commit the entries are not handed back, so another
        // attempt needs the images made again.
        if (result == Result::HeaderFailed || result == Result::TaskFailed || result == Result::GcodeFailed)
            store.restore(std::move(entries));
        return result;
    }
    report(1.0f);
    return Result::Ok;
}

void OrvoSliceFileWriter::report(float value)
{
    if (m_progress)
        m_progress(value);
}

QString OrvoSliceFileWriter::errorText(Result result, const QString& path)
{
    const char* text = "An error occurred while writing the file:";
    // Results without a case of their own, such as OpenFailed and CommitFailed, keep the general
    // text above.
    switch (result) {
    case Result::HeaderFailed:
        text = "An error occurred while writing Header into the file:";
        break;
    case Result::TaskFailed:
        text = "An error occurred while writing Task into the file:";
        break;
    case Result::GcodeFailed:
        text = "An error occurred while writing Gcode into the file:";
        break;
    default:
        break;
    }
    // The English text is the lookup key in this context, so changing a string above also requires
    // changing its translations.
    return QCoreApplication::translate("OrvoExportSlice", text) + path;
}

QString OrvoSliceFileWriter::errorText(Result result, const QString& path, const QString& reason)
{
    const QString text = errorText(result, path);
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}
