#pragma once

#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "scene/OrvoTessellator.h"
#include "slicing/SliceInfo.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTransform>
#include <QVector3D>

#include <atomic>
#include <functional>
#include <memory>

class OrvoExportSlice;
class QIODevice;

// Reads an SLC contour file (text header, sampling table, per-layer closed
// boundaries) into the layer contours of a SliceInfo and the triangulated
// layer outlines of the 3D viewer, and converts the result into a slice
// file through an exporter of its own.
//
// A read runs on the reader's own thread. Every count and size the file
// states is checked against the bytes left before anything is allocated; a
// short read, a missing end marker, an empty sampling table, a layer
// thickness that is not a positive number or a coordinate that is not a
// number end the read with taskFailed() and leave the previous result as it
// was. The result is read only after taskFinished().
class OrvoReadSLC : public QObject
{
    Q_OBJECT
public:
    enum class WorkStatus { Cancelled = 0 };
    using VertexList = QList<QVector3D>;
    using IndexList = QList<uint>;
    // Asks for the name of the converted file; the seam of the save dialog.
    using SaveFileProvider = std::function<QString(const QString& caption, const QString& name, const QString& filter)>;
    static void setSaveFileProvider(SaveFileProvider provider);

    // Header scan limit and the fixed block after the header.
    static constexpr qint64 HeaderLimit = 2048;
    static constexpr qint64 ReservedBytes = 256;
    static constexpr quint32 EndMarker = 0xFFFFFFFFu;

    explicit OrvoReadSLC(QObject* parent = nullptr);
    ~OrvoReadSLC() override;

    // From any thread: stops a running read at the next layer block and a
    // running conversion.
    void cancel();
    SliceInfo sliceInfo() const { return m_result; }
    double layerThickness() const { return m_layerThickness; }
    QList<QSharedPointer<VertexList>> layerVertices() const { return m_layerVertices; }
    QList<QSharedPointer<IndexList>> layerTriangles() const { return m_layerTriangles; }
    OrvoExportSlice* exporter() const { return m_exporter; }
    // Hands the exporter (a GUI-thread object) to the caller; the reader
    // converts nothing afterwards.
    std::unique_ptr<OrvoExportSlice> takeExporter();
    const QTransform& transform() const { return m_transform; }
    const OrvoPrinterProperty& printerProperty() const { return m_printer; }

    // Whether a read also triangulates the layers for the 3D viewer (on by
    // default); set before the read.
    void setBuildOutlines(bool build) { m_buildOutlines = build; }

    // Keeps the profile and converts the last result (GUI thread).
    void saveSliceAs(Profile profile);

    // One read from a device; the result replaces the previous one only when
    // it succeeds. False with the reason on a bad file; throws WorkStatus
    // when cancelled.
    bool read(QIODevice& device, QString* reason);

    // Signed shoelace area of a closed boundary: outer boundaries
    // (counter-clockwise) positive, holes negative.
    static float boundaryArea(const QPolygonF& polygon);
    // Tray millimetres to the layer pixels of a conversion for the printer:
    // the transform of the job panel's save, so a rotated printer gets
    // turned layers.
    static QTransform conversionTransform(const OrvoPrinterProperty& printer);

public Q_SLOTS:
    void retranslateText();
    void execute(QString fileName);

Q_SIGNALS:
    void fileConvertProgress(float progress);
    void savePreviewImage(QString path);
    void startExportSlice(QString fileName);
    void exportSuccessful(QString path);
    void taskCanceled();
    void taskFinished();
    void taskFailed();
    // A conversion that ended without a file: refused, failed or cancelled.
    void exportFailed();
    void exportSliceCanceled();

private:
    struct ReadState;
    void throwIfCancelled() const;
    bool readHeader(QIODevice& device, ReadState& state, QString* reason);
    bool readSamplingTable(QIODevice& device, ReadState& state, QString* reason);
    bool readLayers(QIODevice& device, ReadState& state, QString* reason);
    bool readBoundary(QIODevice& device, ReadState& state, QPolygonF& polygon, QString* reason);
    void addOutline(const LayerContours& contours, float height, ReadState& state);
    void reportProgress(ReadState& state);

    QString m_textNotFound;
    QString m_textOk;
    QString m_textNoSlice;
    QString m_textSaveSlice;
    QList<QSharedPointer<VertexList>> m_layerVertices;
    QList<QSharedPointer<IndexList>> m_layerTriangles;
    QString m_filePath;
    OrvoPrinterProperty m_printer;
    Profile m_profile;
    QTransform m_transform;
    double m_layerThickness = 0.0;
    QSharedPointer<QMap<float, float>> m_samplingTable;
    SliceInfo m_result;
    OrvoExportSlice* m_exporter = nullptr;
    std::atomic<bool> m_cancel{false};
    bool m_buildOutlines = true;
    OrvoTessellator m_tessellator;
};
