#include "slicing/OrvoExportSlice.h"

#include "core/OrvoAppFolders.h"
#include "core/OrvoMessageBox.h"
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoSliceScrambler.h"

#include "SlicingPngHelpers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include "common/TestProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <atomic>
#include <cmath>

namespace {

OrvoPrinterProperty smallPrinter()
{
    OrvoPrinterProperty p;
    p.type = QStringLiteral("Other");
    p.width = 200;
    p.height = 120;
    p.z = 100;
    p.pixelSize = 50.0f;
    return p;
}

Profile smallProfile()
{
    Profile p;
    p.name = QStringLiteral("resin");
    p.thickness = 0.05;
    p.bottomLayers = 2;
    p.exposure = 2000;
    p.exposureBottom = 20000;
    p.speed = 60.0f;
    p.speedBottom = 30.0f;
    p.height = 5.0f;
    p.heightBottom = 6.0f;
    p.ledPower = 85;
    return p;
}

SliceInfo squares(int n)
{
    SliceInfo info;
    info.fileName = QStringLiteral("job");
    info.layerCount = n;
    for (int i = 0; i < n; ++i) {
        const double s = 0.5 + 0.1 * i;
        info.layers.append({QPolygonF({{-s, -s}, {s, -s}, {s, s}, {-s, s}})});
    }
    return info;
}

struct Record
{
    quint32 id;
    QByteArray png;
};

// Walks a slice file's records by its (unscrambled) header.
QList<Record> recordsOf(const QByteArray& bytes)
{
    const OrvoSliceScrambler header(OrvoSliceScrambler::Set::Header);
    auto plain = [&](int i) { return header.unscrambleByte(qFromLittleEndian<quint16>(bytes.constData() + 2 * i)); };
    auto field = [&](int at) {
        quint32 v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | plain(at + k);
        return v;
    };
    QList<Record> records;
    qint64 at = 64 + 2 * (qint64(field(8)) + field(12));
    for (quint32 r = 0; r < field(16) && at + 12 <= bytes.size(); ++r) {
        const quint32 size = qFromBigEndian<quint32>(bytes.constData() + at + 8);
        records.append({qFromBigEndian<quint32>(bytes.constData() + at + 4), bytes.mid(at + 12, size)});
        at += 12 + size;
    }
    EXPECT_EQ(at + 4, bytes.size());
    return records;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList workFolders()
{
    return QDir(getDir(QStringLiteral("CREATE_DIR"))).entryList({QStringLiteral("tmp*")}, QDir::Dirs);
}

class ExportSliceTest : public ::testing::Test
{
protected:
    ExportSliceTest()
    {
        layerImageStore()->clear();
        exporter.setPrinter(smallPrinter());
        exporter.setProfile(smallProfile());
        // Values the raster worker reports on its own thread are left out.
        QThread* gui = QThread::currentThread();
        exporter.setProgressObserver([this, gui](float v) {
            if (QThread::currentThread() == gui)
                progress.push_back(v);
        });
    }
    ~ExportSliceTest() override { OrvoMessageBox::setAnswerProvider({}); }

    void connectPreview()
    {
        QObject::connect(&exporter, &OrvoExportSlice::savePreviewImage, [this](const QString& path) {
            previewPaths << path;
            QImage image(4, 4, QImage::Format_Grayscale8);
            image.fill(200);
            layerImageStore()->addPngImage(QStringLiteral("preview.png"), image);
        });
    }

    // Runs one export to its end; false when it did not succeed.
    bool exportTo(const QString& path, const SliceInfo& info)
    {
        QSignalSpy ok(&exporter, &OrvoExportSlice::exportSuccessful);
        QSignalSpy failed(&exporter, &OrvoExportSlice::exportFailed);
        progress.clear();
        exporter.setSliceInfo(info);
        exporter.startExport(path);
        if (!QTest::qWaitFor([&] { return !ok.isEmpty() || !failed.isEmpty(); }, 20000))
            return false;
        QCoreApplication::processEvents();
        return ok.count() == 1 && failed.isEmpty() && ok.first().first().toString() == path;
    }

    static std::vector<std::uint8_t> expectedLayer(const LayerContours& layer)
    {
        std::vector<std::uint8_t> pixels;
        EXPECT_TRUE(OrvoLayerRasterizer(smallPrinter(), smallProfile()).rasterize(layer, pixels));
        return pixels;
    }

    static std::vector<std::uint8_t> decoded(const QByteArray& png)
    {
        int w = 0;
        int h = 0;
        return decodeWithLibpng(png, w, h);
    }

    QTemporaryDir dir;
    OrvoExportSlice exporter;
    std::vector<float> progress;
    QStringList previewPaths;
};

}  // namespace

TEST(OrvoExportSliceRanges, SplitLayersOverOneOrFiveWorkers)
{
    using Ranges = QList<QPair<int, int>>;
    const struct
    {
        int layers;
        int threads;
        Ranges ranges;
    } cases[] = {
        {0, 5, {{0, 0}}},
        {10, 5, {{0, 10}}},
        {11, 5, {{0, 2}, {2, 5}, {5, 8}, {8, 10}, {10, 11}}},
        {100, 5, {{0, 20}, {20, 41}, {41, 61}, {61, 82}, {82, 100}}},
        {961, 5, {{0, 192}, {192, 385}, {385, 578}, {578, 770}, {770, 961}}},
        {961, 8, {{0, 120}, {120, 241}, {241, 361}, {361, 482}, {482, 603}, {603, 723}, {723, 844}, {844, 961}}},
        {11, 8, {{0, 1}, {1, 3}, {3, 5}, {5, 7}, {7, 9}, {9, 11}, {11, 11}, {11, 11}}},  // rounding runs out
        {50, 1, {{0, 50}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrvoExportSlice::layerRanges(c.layers, c.threads), c.ranges) << c.layers << " on " << c.threads;
}

TEST_F(ExportSliceTest, EveryLayerIsWrittenOnceInOrderWhateverTheWorkerCount)
{
    connectPreview();
    QSignalSpy compressed(&exporter, &OrvoExportSlice::compressFinished);
    // One worker, five workers, and the empty job, one after the other on the
    // same threads; then eight threads.
    for (int n : {10, 23, 0, 31}) {
        if (n == 31)
            exporter.setRasterThreadCount(8);
        const QString path = dir.filePath(QStringLiteral("job%1.oslr").arg(n));
        const SliceInfo info = squares(n);
        ASSERT_TRUE(exportTo(path, info)) << n;
        EXPECT_EQ(compressed.takeFirst().first().toString(), path);

        const QList<Record> records = recordsOf(readAll(path));
        ASSERT_EQ(records.size(), n + 1) << n;
        EXPECT_EQ(records[0].id, 0u);  // the preview comes first
        EXPECT_FALSE(QImage::fromData(records[0].png, "PNG").isNull());
        for (int k = 1; k <= n; ++k) {
            EXPECT_EQ(records[k].id, quint32(k) << 8);
            EXPECT_TRUE(decoded(records[k].png) == expectedLayer(info.layers[k - 1])) << "layer " << k << " of " << n;
        }

        ASSERT_GE(progress.size(), 4u);
        EXPECT_EQ(std::vector<float>(progress.begin(), progress.begin() + 3), (std::vector<float>{0.01f, 0.02f, 0.03f}));
        EXPECT_FLOAT_EQ(progress.back(), 1.0f);
        for (float v : progress)
            EXPECT_TRUE(v >= 0.01f && v <= 1.0f) << v;
        EXPECT_TRUE(workFolders().isEmpty()) << workFolders().join(' ').toStdString();
    }
    ASSERT_EQ(previewPaths.size(), 4);
    EXPECT_TRUE(previewPaths[0].endsWith(QStringLiteral("/preview.png")));
    EXPECT_TRUE(previewPaths[0].startsWith(getDir(QStringLiteral("CREATE_DIR")) + QStringLiteral("/tmp")));
}

TEST_F(ExportSliceTest, LeftoverStoreEntriesNeverReachTheFile)
{
    // Without a preview slot there is no preview record; what an earlier
    // export left in the shared store is dropped.
    layerImageStore()->addLayerImage(7, QByteArray("stale"));
    layerImageStore()->addPngImage(QStringLiteral("preview.png"), QImage(2, 2, QImage::Format_Grayscale8));
    const QString path = dir.filePath(QStringLiteral("job.oslr"));
    ASSERT_TRUE(exportTo(path, squares(3)));
    const QList<Record> records = recordsOf(readAll(path));
    ASSERT_EQ(records.size(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(records[k].id, quint32(k + 1) << 8);
}

TEST_F(ExportSliceTest, CancelWhileRasterisingWritesNothingAndTheNextExportStartsClean)
{
    exporter.setPrinter([] {
        OrvoPrinterProperty p = smallPrinter();
        p.width = 1600;
        p.height = 1200;
        return p;
    }());
    QSignalSpy ok(&exporter, &OrvoExportSlice::exportSuccessful);
    QSignalSpy failed(&exporter, &OrvoExportSlice::exportFailed);
    QSignalSpy canceled(&exporter, &OrvoExportSlice::exportSliceCanceled);
    const QString cancelled = dir.filePath(QStringLiteral("cancelled.oslr"));
    exporter.setSliceInfo(squares(200));
    exporter.startExport(cancelled);
    QThread::msleep(50);
    exporter.cancelExport();
    EXPECT_FALSE(exporter.isExporting());
    QTest::qWait(200);
    EXPECT_EQ(ok.count() + failed.count() + canceled.count(), 0);
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_TRUE(workFolders().isEmpty());

    exporter.setPrinter(smallPrinter());
    const QString next = dir.filePath(QStringLiteral("next.oslr"));
    ASSERT_TRUE(exportTo(next, squares(12)));
    EXPECT_EQ(recordsOf(readAll(next)).size(), 12);
}

TEST_F(ExportSliceTest, CancelWhileWritingKeepsTheOldFileAndReportsNothing)
{
    const QString path = dir.filePath(QStringLiteral("kept.oslr"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous slice");
    }
    QThread* gui = QThread::currentThread();
    std::atomic<bool> writing{false};
    std::atomic<bool> writtenOffGui{false};
    // Raster reports end at 0.97; the writer reports its first record above.
    exporter.setProgressObserver([&](float v) {
        if (v > 0.9705f && v < 1.0f && !writing.exchange(true)) {
            writtenOffGui = QThread::currentThread() != gui;
            QMetaObject::invokeMethod(&exporter, [&] { exporter.cancelExport(); }, Qt::QueuedConnection);
            QThread::msleep(300);  // the cancel lands before the next record
        }
    });
    QSignalSpy ok(&exporter, &OrvoExportSlice::exportSuccessful);
    QSignalSpy failed(&exporter, &OrvoExportSlice::exportFailed);
    QSignalSpy compressed(&exporter, &OrvoExportSlice::compressFinished);
    exporter.setSliceInfo(squares(12));
    exporter.startExport(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return writing.load() && !exporter.isExporting(); }, 20000));
    QTest::qWait(100);
    exporter.setProgressObserver({});
    EXPECT_TRUE(writtenOffGui.load()) << "the file is written on the GUI thread";
    EXPECT_EQ(ok.count() + failed.count() + compressed.count(), 0);
    EXPECT_EQ(readAll(path), QByteArray("the previous slice"));
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(ExportSliceTest, ACompletionQueuedBeforeTheNextExportDoesNotCountForIt)
{
    // The empty job's worker completes at once; its completion is still
    // queued when the next export replaces it.
    exporter.setSliceInfo(squares(0));
    exporter.startExport(dir.filePath(QStringLiteral("first.oslr")));
    QThread::msleep(100);
    const QString path = dir.filePath(QStringLiteral("second.oslr"));
    ASSERT_TRUE(exportTo(path, squares(11)));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("first.oslr"))));
    const QList<Record> records = recordsOf(readAll(path));
    ASSERT_EQ(records.size(), 11);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(records[k].id, quint32(k + 1) << 8);
}

TEST_F(ExportSliceTest, AFailedWriteShowsTheErrorBoxAndReportsFailure)
{
    QStringList texts;
    bool boxOnGui = true;
    OrvoMessageBox::setAnswerProvider([&](OrvoMessageBox& box) {
        boxOnGui = boxOnGui && QThread::currentThread() == QCoreApplication::instance()->thread();
        texts << box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelTitle"))->text()
              << box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText"))->text();
        return 1;
    });
    const QString path = dir.filePath(QStringLiteral("folder.oslr"));
    ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should go
    QSignalSpy failed(&exporter, &OrvoExportSlice::exportFailed);
    EXPECT_FALSE(exportTo(path, squares(12)));
    EXPECT_EQ(failed.count(), 1);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.first(), QStringLiteral("Error"));
    // The system's reason for refusing the folder follows on a line of its own.
    const QStringList lines = texts.last().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << texts.last().toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("An error occurred while writing the file:") + path);
    EXPECT_FALSE(lines.last().isEmpty());
    EXPECT_TRUE(boxOnGui);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(workFolders().isEmpty());
}

// A full disk during the export: the box says why, in the system's words.
TEST_F(ExportSliceTest, AFailedWriteShowsTheSystemsReason)
{
    connectPreview();
    QStringList texts;
    OrvoMessageBox::setAnswerProvider([&](OrvoMessageBox& box) {
        texts << box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText"))->text();
        return 1;
    });
    const QString path = dir.filePath(QStringLiteral("full.oslr"));
    {
        TestProcess::FileSizeLimit limit(512);
        EXPECT_FALSE(exportTo(path, squares(40)));
    }
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().endsWith(QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(EFBIG))))
        << texts.first().toStdString();
    EXPECT_FALSE(texts.first().contains(QStringLiteral("canceled")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(ExportSliceTest, TheSectionsAreBuiltWhileTheEventLoopTurnsAndTheLateSettersDoNotReachThem)
{
    connectPreview();
    const QString path = dir.filePath(QStringLiteral("job.oslr"));
    QSignalSpy ok(&exporter, &OrvoExportSlice::exportSuccessful);
    exporter.setSliceInfo(squares(12));
    exporter.startExport(path);
    EXPECT_TRUE(previewPaths.isEmpty()) << "the preview waits for the sections, which come a turn later";
    exporter.setSliceInfo(squares(3));  // the owner's next inputs, set while this export runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ok.isEmpty(); }, 20000));
    EXPECT_EQ(previewPaths.size(), 1);
    EXPECT_EQ(recordsOf(readAll(path)).size(), 13);  // the preview and the twelve layers it started with
}

TEST_F(ExportSliceTest, AGcodeThatCannotBeBuiltFailsBeforeRasterising)
{
    Profile profile = smallProfile();
    profile.thickness = std::nan("");
    exporter.setProfile(profile);
    QSignalSpy failed(&exporter, &OrvoExportSlice::exportFailed);
    QSignalSpy preview(&exporter, &OrvoExportSlice::savePreviewImage);
    const QString path = dir.filePath(QStringLiteral("job.oslr"));
    exporter.setSliceInfo(squares(4));
    QThread* gui = QThread::currentThread();
    QThread* reportedOn = nullptr;
    QObject::connect(&exporter, &OrvoExportSlice::exportFailed, [&] { reportedOn = QThread::currentThread(); });
    exporter.startExport(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() > 0; }, 10000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(reportedOn, gui);
    EXPECT_EQ(preview.count(), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}
