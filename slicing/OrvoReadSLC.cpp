/*
 * Parses an SLC stream front to back into a ReadState and replaces the stored result only after
 * the end marker was reached. execute() opens the file and turns the outcome of read() into a
 * finished, failed or cancelled signal. read() runs header, sampling table and layers in that
 * order, as each stage starts at the byte where the one before stopped; they share the byte count
 * in ReadState, which bounds the sizes the file states. saveSliceAs() is the second path: it pairs
 * the stored result with the current printer and hands both to the exporter.
 */
#include "slicing/OrvoReadSLC.h"

#include "core/OrvoMessageBox.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "scene/OrvoTriangleIndicesFunctor.h"
#include "scene/TriangleIndexFunctor.h"
#include "slicing/OrvoExportSlice.h"
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoSliceFileName.h"
#include "slicing/OrvoSlicingLog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Returned by reference, so the setter and saveSliceAs() work on one object. While it holds an
// empty function, saveSliceAs() opens the Qt file dialog.
OrvoReadSLC::SaveFileProvider& slcSaveFileProvider()
{
    static OrvoReadSLC::SaveFileProvider provider;
    return provider;
}

// The boundary count sits at offset 4; the four bytes before it are read but not used.
constexpr qint64 SlcLayerHeadBytes = 8;
// The vertex count comes first; the other four bytes are skipped.
constexpr qint64 SlcBoundaryHeadBytes = 8;
constexpr qint64 SlcVertexBytes = 8;
// Of each entry only the height at offset 0 and the thickness at offset 4 are used.
constexpr qint64 SlcTableEntryBytes = 16;
constexpr double CubicMillimetresPerMillilitre = 1000.0;

// Goes through an integer so the byte order is right on every host, then copies the bits, because
// a pointer cast would break the alignment and aliasing rules. NaN and infinity pass through, so
// callers have to test for them.
float slcFloatAt(const char* bytes)
{
    float v;
    const quint32 bits = qFromLittleEndian<quint32>(bytes);
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

// What one read collects before it replaces the result.
struct OrvoReadSLC::ReadState
{
    qint64 size = 0;
    // Bytes used since the start of the device; stays at or below size, which keeps left() from
    // going negative.
    qint64 consumed = 0;
    float lastProgress = 0.0f;
    double thickness = 0.0;
    double volume = 0.0;
    int layers = 0;
    // Sorted by height, whatever the order in the file.
    QMap<float, float> table;
    QList<LayerContours> contours;
    // Stays empty when outlines are switched off; otherwise it runs parallel to contours and
    // triangles, one entry per counted layer.
    QList<QSharedPointer<VertexList>> vertices;
    QList<QSharedPointer<IndexList>> triangles;

    qint64 left() const { return size - consumed; }
    // Reads exactly n bytes or fails.
    bool take(QIODevice& device, char* out, qint64 n)
    {
        // The size test comes first, so a request beyond the end fails without touching the
        // device. consumed moves only after a full read.
        if (n > left() || device.read(out, n) != n)
            return false;
        consumed += n;
        return true;
    }
};

void OrvoReadSLC::setSaveFileProvider(SaveFileProvider provider)
{
    slcSaveFileProvider() = std::move(provider);
}

OrvoReadSLC::OrvoReadSLC(QObject* parent)
    : QObject(parent), m_samplingTable(QSharedPointer<QMap<float, float>>::create()), m_exporter(new OrvoExportSlice)
{
    // A direct connection makes startExport() run inside the emit, on the emitting thread, so the
    // exporter must be set up completely before the signal goes out.
    connect(this, &OrvoReadSLC::startExportSlice, m_exporter, &OrvoExportSlice::startExport, Qt::DirectConnection);
    connect(m_exporter, &OrvoExportSlice::savePreviewImage, this, &OrvoReadSLC::savePreviewImage);
    connect(m_exporter, &OrvoExportSlice::exportSuccessful, this, &OrvoReadSLC::exportSuccessful);
    // A failed or cancelled export must let the job panel leave its export state.
    connect(m_exporter, &OrvoExportSlice::exportFailed, this, &OrvoReadSLC::exportFailed);
    connect(m_exporter, &OrvoExportSlice::exportSliceCanceled, this, &OrvoReadSLC::exportSliceCanceled);
    retranslateText();
}

OrvoReadSLC::~OrvoReadSLC()
{
    // Null after takeExporter(), in which case this does nothing.
    delete m_exporter;
}

std::unique_ptr<OrvoExportSlice> OrvoReadSLC::takeExporter()
{
    std::unique_ptr<OrvoExportSlice> exporter(m_exporter);
    // Gives up ownership; otherwise the destructor would delete an object the caller now owns.
    m_exporter = nullptr;
    return exporter;
}

void OrvoReadSLC::retranslateText()
{
    m_textNotFound = tr("Slice not found!");
    m_textOk = tr("OK");
    m_textNoSlice = tr("No Slice");
    m_textSaveSlice = tr("Save Slice");
}

void OrvoReadSLC::cancel()
{
    // Relaxed order is enough: the flag carries no other data with it, and the read only has to
    // see it at some later layer.
    m_cancel.store(true, std::memory_order_relaxed);
    // The exporter lives on the GUI thread, as does whoever cancels it.
    if (m_exporter && m_exporter->thread() == QThread::currentThread() && m_exporter->isExporting()) {
        m_exporter->cancelExport();
        Q_EMIT exportSliceCanceled();
    }
}

void OrvoReadSLC::throwIfCancelled() const
{
    if (m_cancel.load(std::memory_order_relaxed))
        throw WorkStatus::Cancelled;
}

void OrvoReadSLC::execute(QString fileName)
{
    // Drops a request left over from an earlier read, which would otherwise stop this one at its
    // first layer block.
    m_cancel.store(false, std::memory_order_relaxed);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSlicing) << "cannot open the SLC file" << fileName << file.errorString();
        Q_EMIT taskFailed();
        return;
    }
    QString reason;
    bool ok = false;
    // Cancellation leaves read() as an exception, so it passes over the lines that store a result
    // and is told apart from a bad file.
    try {
        ok = read(file, &reason);
    } catch (WorkStatus) {
        Q_EMIT taskCanceled();
        return;
    }
    if (!ok) {
        qCWarning(lcSlicing).noquote() << "the SLC file" << fileName << "cannot be read:" << reason;
        Q_EMIT taskFailed();
        return;
    }
    // read() knows only a device, not a path, so the names are set here, before taskFinished()
    // lets others look at the result.
    m_filePath = fileName;
    m_result.fileName = fileName;
    Q_EMIT taskFinished();
}

bool OrvoReadSLC::read(QIODevice& device, QString* reason)
{
    ReadState state;
    state.size = device.size();
    // The stages stop at the first failure, so the reason is the one of the stage that failed.
    if (!readHeader(device, state, reason) || !readSamplingTable(device, state, reason) ||
        !readLayers(device, state, reason))
        return false;
    SliceInfo result;
    // Still the path of the last successful execute(), which puts in the new one after this
    // returns.
    result.fileName = m_filePath;
    result.layers = state.contours;
    result.layerCount = state.layers;
    // Derived from the layer count, not from heights in the file: 100 layers of 0.05 mm give 5 mm.
    result.maxZ = float(state.layers * state.thickness);
    // The contours are in millimetres: the volume goes out in millilitres.
    result.volume = float(state.volume / CubicMillimetresPerMillilitre);
    m_result = result;
    m_layerThickness = state.thickness;
    *m_samplingTable = state.table;
    m_layerVertices = state.vertices;
    m_layerTriangles = state.triangles;
    return true;
}

// Text up to CR LF SUB, scanned a byte at a time up to the limit; a
// terminator begun before the limit is always read to its end.
bool OrvoReadSLC::readHeader(QIODevice& device, ReadState& state, QString* reason)
{
    char c = 0;
    auto next = [&] { return state.take(device, &c, 1); };
    for (;;) {
        // Without a terminator the scan ends here and the reserved block is taken to start at this
        // byte, so a missing terminator is no error in itself. A CR read as byte 2048 still pulls
        // in two more bytes, so consumed can reach 2050.
        if (state.consumed >= HeaderLimit)
            break;
        if (!next())
            return *reason = QStringLiteral("the header ends early"), false;
        if (c != '\r')
            continue;
        if (!next())
            return *reason = QStringLiteral("the header ends early"), false;
        if (c != '\n')
            continue;
        if (!next())
            return *reason = QStringLiteral("the header ends early"), false;
        if (c == '\x1a')
            break;
    }
    // The seek is absolute and consumed counts from zero, so the device has to be at its start
    // when read() is called.
    if (state.left() < ReservedBytes || !device.seek(state.consumed + ReservedBytes))
        return *reason = QStringLiteral("the reserved block ends early"), false;
    // The seek bypasses take(), so the count is moved by hand.
    state.consumed += ReservedBytes;
    return true;
}

bool OrvoReadSLC::readSamplingTable(QIODevice& device, ReadState& state, QString* reason)
{
    char count = 0;
    if (!state.take(device, &count, 1))
        return *reason = QStringLiteral("the sampling table ends early"), false;
    // char may be signed; without the cast a count of 200 would turn negative.
    const qint64 entries = quint8(count);
    if (entries == 0)
        return *reason = QStringLiteral("the sampling table is empty"), false;
    if (entries * SlcTableEntryBytes > state.left())
        return *reason = QStringLiteral("the sampling table ends early"), false;
    for (qint64 i = 0; i < entries; ++i) {
        char entry[SlcTableEntryBytes];
        if (!state.take(device, entry, SlcTableEntryBytes))
            return *reason = QStringLiteral("the sampling table ends early"), false;
        const float minimumZ = slcFloatAt(entry);
        const float thickness = slcFloatAt(entry + 4);
        // A NaN key has no place in the map's order and would break its lookups.
        if (!std::isfinite(minimumZ))
            return *reason = QStringLiteral("a sampling height is not a number"), false;
        // A repeated height keeps the later thickness. Thicknesses are stored unchecked; only the
        // one that is used gets tested below.
        state.table.insert(minimumZ, thickness);
    }
    // Every layer takes the thickness of the lowest entry, whatever its height.
    const float thickness = state.table.first();
    if (!std::isfinite(thickness) || thickness <= 0.0f)
        return *reason = QStringLiteral("the layer thickness %1 is not a positive number").arg(thickness), false;
    state.thickness = thickness;
    return true;
}

bool OrvoReadSLC::readLayers(QIODevice& device, ReadState& state, QString* reason)
{
    // One turn per layer block; the end marker in the place of the boundary count is the only
    // successful way out.
    for (;;) {
        throwIfCancelled();
        reportProgress(state);
        char head[SlcLayerHeadBytes];
        if (!state.take(device, head, SlcLayerHeadBytes))
            return *reason = QStringLiteral("the file ends before its end marker"), false;
        const quint32 boundaries = qFromLittleEndian<quint32>(head + 4);
        if (boundaries == EndMarker)
            return true;
        // An empty block is not counted, so state.layers stays equal to the size of
        // state.contours.
        if (boundaries == 0)
            continue;
        // Each boundary needs at least its head, so this bounds the reserve() below. The product
        // is taken in 64 bits because a 32-bit one could wrap and pass.
        if (qint64(boundaries) * SlcBoundaryHeadBytes > state.left())
            return *reason = QStringLiteral("a layer of %1 boundaries ends early").arg(boundaries), false;
        LayerContours contours;
        contours.reserve(qsizetype(boundaries));
        double area = 0.0;
        for (quint32 b = 0; b < boundaries; ++b) {
            QPolygonF polygon;
            if (!readBoundary(device, state, polygon, reason))
                return false;
            area += double(boundaryArea(polygon));
            contours.append(polygon);
        }
        // Holes have negative area and subtract themselves: a 10 x 10 mm outline with a 2 x 2 mm
        // hole gives 100 - 4 = 96, which at 0.05 mm adds 4.8 cubic millimetres.
        state.volume += state.thickness * area;
        state.contours.append(contours);
        if (m_buildOutlines)
            addOutline(contours, float((state.layers + 1) * state.thickness), state);
        // Raised only after addOutline(), whose height uses layers + 1: the first outline lies at
        // one thickness, not at zero.
        ++state.layers;
    }
}

bool OrvoReadSLC::readBoundary(QIODevice& device, ReadState& state, QPolygonF& polygon, QString* reason)
{
    char head[SlcBoundaryHeadBytes];
    if (!state.take(device, head, SlcBoundaryHeadBytes))
        return *reason = QStringLiteral("a boundary ends early"), false;
    // Widened to 64 bits so the product below cannot overflow. Zero vertices are accepted and give
    // an empty polygon.
    const qint64 vertices = qFromLittleEndian<quint32>(head);
    if (vertices * SlcVertexBytes > state.left())
        return *reason = QStringLiteral("a boundary of %1 vertices ends early").arg(vertices), false;
    // Allocated only after the size check, then filled with one read instead of one per vertex.
    QByteArray bytes(vertices * SlcVertexBytes, Qt::Uninitialized);
    if (!state.take(device, bytes.data(), bytes.size()))
        return *reason = QStringLiteral("a boundary ends early"), false;
    polygon.reserve(vertices);
    const char* p = bytes.constData();
    for (qint64 i = 0; i < vertices; ++i, p += SlcVertexBytes) {
        const float x = slcFloatAt(p);
        const float y = slcFloatAt(p + 4);
        if (!std::isfinite(x) || !std::isfinite(y))
            return *reason = QStringLiteral("a coordinate is not a number"), false;
        polygon.append(QPointF(x, y));
    }
    return true;
}

// Sums the cross products of neighbouring points, joining the last to the first, so a repeated
// closing point adds nothing. The square (0,0), (2,0), (2,2), (0,2) sums to 8 and gives 4; the
// reverse order gives -4. An empty polygon gives 0.
float OrvoReadSLC::boundaryArea(const QPolygonF& polygon)
{
    const qsizetype n = polygon.size();
    float sum = 0.0f;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        sum = float(double(sum) + (a.x() * b.y() - b.x() * a.y()));
    }
    return float(double(sum) * 0.5);
}

// The layer's outline for the 3D viewer: every point at the layer's height,
// triangulated.
void OrvoReadSLC::addOutline(const LayerContours& contours, float height, ReadState& state)
{
    auto vertices = QSharedPointer<VertexList>::create();
    auto indices = QSharedPointer<IndexList>::create();
    // One index list per boundary, all pointing into the layer's single vertex list.
    QList<QSharedPointer<QList<unsigned int>>> lists;
    for (const QPolygonF& polygon : contours) {
        auto list = QSharedPointer<QList<unsigned int>>::create();
        list->reserve(polygon.size());
        for (const QPointF& point : polygon) {
            // The size before the append is the index of the point about to be added.
            list->append(uint(vertices->size()));
            vertices->append(QVector3D(float(point.x()), float(point.y()), height));
        }
        lists.append(list);
    }
    m_tessellator.tessellate(vertices, lists);
    for (const OrvoTessellator::Primitive& primitive : m_tessellator.primitives()) {
        if (!primitive.indices)
            continue;
        // A new functor for each primitive, so the indices of one are not appended again with the
        // next.
        TriangleIndexFunctor<OrvoTriangleIndicesFunctor> triangles;
        triangles.drawElements(unsigned(primitive.mode), int(primitive.indices->size()), primitive.indices->constData());
        indices->append(triangles.indices);
    }
    state.vertices.append(vertices);
    state.triangles.append(indices);
}

void OrvoReadSLC::reportProgress(ReadState& state)
{
    // Keeps an empty or sizeless device from dividing by zero.
    if (state.size <= 0)
        return;
    const float f = float(state.consumed) / float(state.size);
    // Signals only after more than one percent of progress, so a file with many thin layers does
    // not flood the receiver.
    if (f > state.lastProgress + 0.01f) {
        // The read fills the first twentieth of the progress range: half the file reports 0.025.
        Q_EMIT fileConvertProgress(f / 20.0f);
        state.lastProgress = f;
    }
}

QTransform OrvoReadSLC::conversionTransform(const OrvoPrinterProperty& printer)
{
    return OrvoLayerRasterizer::pixelTransform(printer);
}

void OrvoReadSLC::saveSliceAs(Profile profile)
{
    // Kept even when the exporter has been handed away and nothing is converted.
    m_profile = profile;
    if (!m_exporter)
        return;
    if (m_result.layers.isEmpty()) {
        OrvoMessageBox::showWarning(nullptr, m_textNoSlice, m_textNotFound, m_textOk);
        Q_EMIT exportFailed();
        return;
    }
    const QString proposed = OrvoSliceFileName::rememberedFolder(QString()) + QFileInfo(m_filePath).completeBaseName() +
                             OrvoSliceFileName::Suffix;
    const QString filter = QStringLiteral("slice(*.oslr)");
    SaveFileProvider& provider = slcSaveFileProvider();
    QString name = provider ? provider(m_textSaveSlice, proposed, filter)
                            : QFileDialog::getSaveFileName(nullptr, m_textSaveSlice, proposed, filter);
    // A dismissed dialog is reported as a failed export, like the other early exits that come
    // after the exporter check.
    if (name.isEmpty()) {
        Q_EMIT exportFailed();
        return;
    }
    // Looked up at save time, so the same read can be converted for whichever printer is selected
    // now.
    m_printer = OrvoPrinterConfigManager::instance()->getPrinterProperty(currentPrinterType()->printerType());
    if (m_printer.pixelSize <= 0.0f || m_printer.width <= 0 || m_printer.height <= 0) {
        qCWarning(lcSlicing) << "the printer" << m_printer.type << "has no image size; nothing is converted";
        Q_EMIT exportFailed();
        return;
    }
    m_transform = conversionTransform(m_printer);
    // All four have to be set before startExportSlice() at the end, which starts the export at
    // once.
    m_exporter->setProfile(m_profile);
    m_exporter->setPrinter(m_printer);
    m_exporter->setSliceInfo(m_result);
    m_exporter->setTransform(m_transform);
    name = OrvoSliceFileName::withSliceSuffix(name);
    OrvoSliceFileName::rememberFolderOf(name);
    Q_EMIT startExportSlice(name);
}
