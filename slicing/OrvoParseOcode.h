#pragma once

#include "printer/OrvoPrinterProperty.h"
#include "slicing/OcodeJobInfo.h"
#include "slicing/OrvoSliceScrambler.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QDomElement;
class QIODevice;

// Reads a slice file back: checks header and sections, reads printer, profile
// and job from the task, and decodes every layer image into a small preview.
// Every count and size is checked against the bytes left before anything is
// allocated. Runs on a thread of its own; touches no widget and no registry:
// the printer type the file names is only recorded for the owner to apply.
class OrvoParseOcode : public QObject
{
    Q_OBJECT
public:
    enum class WorkStatus { Cancelled = 2 };
    using ProgressFn = std::function<void(float)>;

    explicit OrvoParseOcode(QObject* parent = nullptr);

    void cancel() { m_cancel.store(true, std::memory_order_relaxed); }
    void clear();
    void setProgress(ProgressFn progress) { m_progress = std::move(progress); }

    OcodeJobInfo jobInfo() const { return m_job; }
    const OrvoPrinterProperty& printer() const { return m_printer; }
    float layerThickness() const { return m_thickness; }
    const QList<QImage>& previews() const { return m_previews; }
    // Layer number -> file offset of that layer's record head.
    const QMap<int, qint64>& layerOffsets() const { return m_offsets; }
    // The `Device` type of the last task read (empty if none).
    QString recordedPrinterType() const { return m_recordedType; }
    // After a run that failed with DamagedLayerImage: the number of the layer
    // whose image does not decode (the first in file order); 0 otherwise.
    int damagedLayer() const { return m_damagedLayer.load(std::memory_order_relaxed); }

    // taskFailed code of a layer record whose PNG does not decode.
    static const QString DamagedLayerImage;  // "5004"

    bool parseTask(const QString& text);
    bool parseGcode(const QString& text);

    static float previewScale(int layers);
    // Vertical flip always; horizontal too where the export mirrored the
    // layers ("TOLK" types except "TOLK MAX").
    static QImage mirrorPreview(const QImage& image, const QString& printerType);
    static bool mirrorsHorizontally(const QString& printerType);

public Q_SLOTS:
    void executeParse(QString path);

Q_SIGNALS:
    void taskCanceled();
    void taskFinished(QString path);
    void taskFailed(QString code);

private:
    QString parse(QIODevice& file);
    QString readSection(QIODevice& file, qint64 units, int set, const QByteArray& marker,
                        const char* shortCode, const char* markerCode, QString& text);
    QString readRecords(QIODevice& file, quint32 records);
    void readDevice(const QDomElement& device);
    bool readProfile(const QDomElement& profile);
    void readJob(const QDomElement& job);
    void throwIfCancelled() const;
    void report(float value);

    QString m_path;
    QList<QImage> m_previews;
    QMap<int, qint64> m_offsets;
    OrvoPrinterProperty m_printer;
    QString m_recordedType;
    OrvoSliceScrambler::Generation m_generation = OrvoSliceScrambler::Generation::Current;
    // Written by the reader's thread, read by the preview after the failure.
    std::atomic<int> m_damagedLayer{0};
    float m_thickness = 0.1f;
    OcodeJobInfo m_job;
    std::atomic<bool> m_cancel{false};
    ProgressFn m_progress;
};
