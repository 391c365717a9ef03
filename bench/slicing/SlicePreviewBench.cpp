// The slice preview on the reference screen (3840 x 2400 px at 50 um): a
// layer switch of a slice file (seek, read, decode, 2D draw, 3D texture
// upload and draw), and the same without the 3D viewer's draw, against a
// bare QFile read and libpng decode of the same record, the 2D view's part
// and what a pixmap of the layer would cost apart; a scene-contour step against a bare
// QPainter fill; and the SLC read against QFile::readAll plus a loop that
// sums the same floats, the triangulation apart, with the peak memory.
#include "BenchGl.h"
#include "BenchMemory.h"
#include "MeshFileHelpers.h"

#include "printer/OrvoCurrentPrinterType.h"
#include "slicing/OrvoExportSlice.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/OrvoReadSLC.h"
#include "slicing/OrvoSlice2DView.h"
#include "slicing/OrvoSliceView.h"
#include "view/OrvoSlice3DViewer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSlider>
#include <QtEndian>

#include <png.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int PreviewLayers = 24;

// A 60 x 45 mm blob with a 20 mm hole, 720 points per ring, turned a little
// per layer so that no two layers are alike.
LayerContours crossSection(int layer)
{
    QPolygonF outer;
    QPolygonF hole;
    for (int i = 0; i < 720; ++i) {
        const double a = i * M_PI / 360.0;
        const double b = a + layer * 0.01;
        outer << QPointF(30.0 * std::cos(b) * (1.0 + 0.05 * std::sin(7 * b)), 22.5 * std::sin(b));
        hole << QPointF(10.0 * std::cos(-a), 10.0 * std::sin(-a));
    }
    return {outer, hole};
}

QString benchFolder()
{
    static const QString dir = QDir::tempPath() + QStringLiteral("/kestova-bench-preview");
    QDir().mkpath(dir);
    return dir;
}

// A slice file of the reference screen written by the export, once.
QString sliceFile()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    SliceInfo info;
    info.fileName = QStringLiteral("bench");
    info.layerCount = PreviewLayers;
    info.maxZ = PreviewLayers * 0.05f;
    for (int i = 0; i < PreviewLayers; ++i)
        info.layers.append(crossSection(i));
    OrvoPrinterProperty printer;
    printer.type = QStringLiteral("Other");
    printer.width = 3840;
    printer.height = 2400;
    printer.z = 180;
    printer.pixelSize = 50.0f;
    Profile profile;
    profile.thickness = 0.05;
    OrvoExportSlice exporter;
    exporter.setPrinter(printer);
    exporter.setProfile(profile);
    exporter.setSliceInfo(info);
    QEventLoop loop;
    QObject::connect(&exporter, &OrvoExportSlice::exportSuccessful, &loop, &QEventLoop::quit);
    QObject::connect(&exporter, &OrvoExportSlice::exportFailed, &loop, &QEventLoop::quit);
    path = benchFolder() + QStringLiteral("/reference.oslr");
    exporter.startExport(path);
    loop.exec();
    return path;
}

std::unique_ptr<OrvoSliceView>& previewHolder()
{
    static std::unique_ptr<OrvoSliceView> preview;
    return preview;
}

// The preview with the file loaded and its 3D viewer shown.
OrvoSliceView* loadedPreview()
{
    std::unique_ptr<OrvoSliceView>& preview = previewHolder();
    if (preview)
        return preview.get();
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    preview = std::make_unique<OrvoSliceView>();
    preview->resize(1280, 800);
    preview->show();
    preview->initTray();
    preview->setLoadMode(ReviewSliceFile);
    preview->openJobFile(sliceFile());
    QEventLoop loop;
    QObject::connect(preview.get(), &OrvoSliceView::loadOcodeFinished, &loop, &QEventLoop::quit);
    preview->startLoad();
    loop.exec();
    OrvoSliceView::setChoiceProvider([] { return 1; });
    preview->show3DCheckBox()->click();
    benchgl::processEventsFor(300);
    return preview.get();
}

void BM_PreviewLayerSwitch(benchmark::State& state)
{
    OrvoSliceView* preview = loadedPreview();
    QWidget* view2D = preview->view2D()->viewport();
    // The 2D view is drawn as its paint would, also where the window system
    // has not exposed it.
    QImage drawn(view2D->size(), QImage::Format_RGB32);
    int layer = 1;
    for (auto _ : state) {
        layer = layer % PreviewLayers + 1;
        preview->slider()->setValue(layer);
        // The 2D view draws the layer, and the texture goes up on the 3D
        // viewer's next paint.
        view2D->render(&drawn);
        preview->viewer3D()->repaint();
    }
    state.counters["rss_mb"] = benchmemory::residentMegabytes();
}
BENCHMARK(BM_PreviewLayerSwitch)->Unit(benchmark::kMillisecond);

// The switch without the 3D viewer's draw: read, decode, both views handed
// their image, the 2D one drawn.
void BM_PreviewLayerSwitchOwnWork(benchmark::State& state)
{
    OrvoSliceView* preview = loadedPreview();
    QWidget* view2D = preview->view2D()->viewport();
    QImage drawn(view2D->size(), QImage::Format_RGB32);
    int layer = 1;
    for (auto _ : state) {
        layer = layer % PreviewLayers + 1;
        preview->slider()->setValue(layer);
        view2D->render(&drawn);
    }
}
BENCHMARK(BM_PreviewLayerSwitchOwnWork)->Unit(benchmark::kMillisecond);

QImage decodeWithLibpng(const QByteArray& bytes)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.constData(), std::size_t(bytes.size())))
        return {};
    image.format = PNG_FORMAT_GRAY;
    QImage out(int(image.width), int(image.height), QImage::Format_Grayscale8);
    png_image_finish_read(&image, nullptr, out.bits(), out.bytesPerLine(), nullptr);
    return out;
}

// The reference: the record read with QFile and decoded by libpng.
void BM_BareRecordReadAndDecode(benchmark::State& state)
{
    const QString path = sliceFile();
    OrvoParseOcode parser;
    parser.executeParse(path);
    const QMap<int, qint64> offsets = parser.layerOffsets();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    int layer = 1;
    for (auto _ : state) {
        layer = layer % PreviewLayers + 1;
        file.seek(offsets.value(layer));
        const QByteArray head = file.read(12);
        const QByteArray png = file.read(qFromBigEndian<quint32>(head.constData() + 8));
        const QImage image = decodeWithLibpng(png);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BareRecordReadAndDecode)->Unit(benchmark::kMillisecond);

// The 2D view's part of a switch: the layer handed over and drawn.
void BM_Preview2DViewShow(benchmark::State& state)
{
    OrvoSlice2DView* view = loadedPreview()->view2D();
    const QImage image = view->image();
    QImage drawn(view->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view->showImage(image, OrvoSlice2DView::NoDetailChange);
        view->viewport()->render(&drawn);
    }
    state.counters["view_px"] = double(drawn.width()) * drawn.height();
}
BENCHMARK(BM_Preview2DViewShow)->Unit(benchmark::kMillisecond);

// What a pixmap of the layer would cost on every switch, for comparison.
void BM_PreviewPixmapConversion(benchmark::State& state)
{
    const QImage image = loadedPreview()->view2D()->image();
    for (auto _ : state) {
        const QPixmap pixmap = QPixmap::fromImage(image);
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}
BENCHMARK(BM_PreviewPixmapConversion)->Unit(benchmark::kMillisecond);

void BM_SceneContourImage(benchmark::State& state)
{
    OrvoSliceView* preview = loadedPreview();
    const LayerContours layer = crossSection(0);
    for (auto _ : state) {
        const QImage image = preview->contourImage(layer);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SceneContourImage)->Unit(benchmark::kMillisecond);

// The reference: the same polygons filled by a bare QPainter.
void BM_BareQPainterFill(benchmark::State& state)
{
    const LayerContours layer = crossSection(0);
    QTransform toPixels;
    toPixels.scale(20.0, 20.0);
    toPixels.translate(96.0, 60.0);
    for (auto _ : state) {
        QImage image(3840, 2400, QImage::Format_RGB888);
        image.fill(Qt::black);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (const QPolygonF& polygon : layer)
            path.addPolygon(toPixels.map(polygon));
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPath(path);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BareQPainterFill)->Unit(benchmark::kMillisecond);

// 2000 layers of 100 boundaries of 50 vertices (about 82 MB).
const QString& slcFilePath()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    QList<QPolygonF> boundaries;
    for (int b = 0; b < 100; ++b) {
        QPolygonF ring;
        const double cx = (b % 10) * 12.0 - 54.0;
        const double cy = (b / 10) * 10.0 - 45.0;
        for (int v = 0; v < 50; ++v) {
            const double a = v * 2.0 * M_PI / 50.0;
            ring << QPointF(cx + 4.0 * std::cos(a), cy + 4.0 * std::sin(a));
        }
        boundaries.append(ring);
    }
    QList<MeshFileHelpers::SlcLayer> layers;
    for (int i = 0; i < 2000; ++i)
        layers.append({float((i + 1) * 0.05), boundaries});
    path = MeshFileHelpers::writeFile(benchFolder(), QStringLiteral("reference.slc"), MeshFileHelpers::slcFile(layers));
    return path;
}

void BM_SlcParse(benchmark::State& state)
{
    const QString path = slcFilePath();
    OrvoReadSLC reader;
    reader.setBuildOutlines(false);
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QString reason;
        benchmark::DoNotOptimize(reader.read(file, &reason));
    }
    state.counters["layers"] = reader.sliceInfo().layerCount;
    state.counters["peak_rss_mb"] = benchmemory::peakMegabytes();
}
BENCHMARK(BM_SlcParse)->Unit(benchmark::kMillisecond);

// The reference: the whole file read at once and its floats summed.
void BM_SlcReadAllAndSum(benchmark::State& state)
{
    const QString path = slcFilePath();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        double sum = 0.0;
        const char* p = bytes.constData();
        for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
            float v;
            std::memcpy(&v, p + i, sizeof v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SlcReadAllAndSum)->Unit(benchmark::kMillisecond);

// The triangulation of the read, per layer of 100 rings of 50 vertices.
void BM_SlcTriangulateLayers(benchmark::State& state)
{
    QList<MeshFileHelpers::SlcLayer> layers;
    QList<QPolygonF> boundaries;
    for (int b = 0; b < 100; ++b) {
        QPolygonF ring;
        for (int v = 0; v < 50; ++v) {
            const double a = v * 2.0 * M_PI / 50.0;
            ring << QPointF((b % 10) * 12.0 + 4.0 * std::cos(a), (b / 10) * 10.0 + 4.0 * std::sin(a));
        }
        boundaries.append(ring);
    }
    for (int i = 0; i < 20; ++i)
        layers.append({float((i + 1) * 0.05), boundaries});
    const QByteArray bytes = MeshFileHelpers::slcFile(layers);
    OrvoReadSLC with;
    OrvoReadSLC without;
    without.setBuildOutlines(false);
    double outlineSeconds = 0.0;
    for (auto _ : state) {
        QByteArray a = bytes;
        QBuffer first(&a);
        first.open(QIODevice::ReadOnly);
        QString reason;
        QElapsedTimer clock;
        clock.start();
        with.read(first, &reason);
        const qint64 full = clock.nsecsElapsed();
        QBuffer second(&a);
        second.open(QIODevice::ReadOnly);
        clock.restart();
        without.read(second, &reason);
        outlineSeconds += double(full - clock.nsecsElapsed()) * 1e-9;
    }
    state.counters["triangulation_ms_per_layer"] = outlineSeconds * 1e3 / (20.0 * double(state.iterations()));
}
BENCHMARK(BM_SlcTriangulateLayers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchgl::useProgramFormat();
    QApplication app(argc, argv);
    const bool ran = benchgl::runBenchmarks(argc, argv);
    // The preview goes while the application still exists.
    previewHolder().reset();
    return ran ? 0 : 1;
}
