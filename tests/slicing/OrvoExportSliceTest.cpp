/*
 * Runs whole exports on a real exporter and its worker threads, then reads the written file back
 * and compares records, pixels and section text with values computed here. The fixture hands a
 * small printer and profile to the exporter, starts it on the GUI thread and turns the event loop
 * until success or failure is signalled. Other tests cancel an export, replace it or make its
 * write fail, and check which signals, files and work folders remain. The layer image store and
 * the message box's answer provider are shared beyond one test, so the fixture resets both. Two
 * tests use no exporter and check the layer split and the scrambling arithmetic alone, and one
 * reads a stored older file.
 */
#include "slicing/OrvoExportSlice.h"

#include "core/OrvoAppFolders.h"
#include "core/OrvoMessageBox.h"
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/OrvoSliceFileWriter.h"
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
#include <random>

namespace {

// Width and height are pixel counts, so a layer is 200 x 120 = 24000 pixels and an export of
// dozens of layers stays quick.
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

// The name is looked for again in the written task section, and one test replaces the thickness
// with NaN to make the build of the sections fail.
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

// Each layer is one square centred on the origin with a half side of 0.5 + 0.1 * i, so layer 0 is
// 1.0 wide and layer 3 is 1.6. The sizes differ so that swapped or repeated layers can be told
// apart by their pixels. With n = 0 the job is empty but still valid.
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

// The id is 0 for the preview and the layer number, counted from 1, shifted left by eight bits for
// a layer.
struct Record
{
    quint32 id;
    QByteArray png;
};

// Walks a slice file's records by its (unscrambled) header.
QList<Record> recordsOf(const QByteArray& bytes)
{
    const OrvoSliceScrambler header(OrvoSliceScrambler::Set::Header);
    // A header byte is stored as a 16-bit little-endian unit, so byte i of the plain header lies
    // at file offset 2 * i.
    auto plain = [&](int i) { return header.unscrambleByte(qFromLittleEndian<quint16>(bytes.constData() + 2 * i)); };
    // Joins four plain bytes with the highest first; field(8) takes units 8 to 11, which are file
    // bytes 16 to 23.
    auto field = [&](int at) {
        quint32 v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | plain(at + k);
        return v;
    };
    QList<Record> records;
    // The header takes 32 units, or 64 bytes. The two section lengths at 8 and 12 count units, not
    // bytes, hence the factor of two: lengths of 100 and 300 put the first record at 64 + 800 =
    // 864.
    qint64 at = 64 + 2 * (qint64(field(8)) + field(12));
    for (quint32 r = 0; r < field(16) && at + 12 <= bytes.size(); ++r) {
        // Records are not scrambled. Each has a 12-byte head, with the id at 4 and the PNG size at
        // 8, both big-endian, and the PNG follows at once.
        const quint32 size = qFromBigEndian<quint32>(bytes.constData() + at + 8);
        records.append({qFromBigEndian<quint32>(bytes.constData() + at + 4), bytes.mid(at + 12, size)});
        at += 12 + size;
    }
    // Four bytes follow the last record. A wrong size or record count moves the end and is caught
    // here, even when the ids looked right.
    EXPECT_EQ(at + 4, bytes.size());
    return records;
}

// A file that cannot be opened gives the same empty array as an empty file, so tests that care
// about the difference ask QFile::exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An export works in a tmp folder below CREATE_DIR, so an empty list after it means that the
// folder was removed again.
QStringList workFolders()
{
    return QDir(getDir(QStringLiteral("CREATE_DIR"))).entryList({QStringLiteral("tmp*")}, QDir::Dirs);
}

class ExportSliceTest : public ::testing::Test
{
protected:
    ExportSliceTest()
    {
        // The store outlives the fixture, so entries from an earlier test would otherwise still be
        // there.
        layerImageStore()->clear();
        exporter.setPrinter(smallPrinter());
        exporter.setProfile(smallProfile());
        // Values the raster worker reports on its own thread are left out.
        QThread* gui = QThread::currentThread();
        // The observer is called on several threads. Keeping only the GUI thread's calls means
        // that the vector is touched by one thread and needs no lock, and that the order of its
        // values is predictable.
        exporter.setProgressObserver([this, gui](float v) {
            if (QThread::currentThread() == gui)
                progress.push_back(v);
        });
    }
    // The providers set by tests capture their local variables by reference, so one left in place
    // would refer to dead variables when the next box opens.
    ~ExportSliceTest() override { OrvoMessageBox::setAnswerProvider({}); }

    // Plays the owner that answers the preview request. The lambda has no context object, so it
    // runs inside the emit, and the image is in the store before the exporter goes on. The path is
    // recorded but no file is written there.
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
        // The spies must exist before the start, or an early signal would be missed.
        QSignalSpy ok(&exporter, &OrvoExportSlice::exportSuccessful);
        QSignalSpy failed(&exporter, &OrvoExportSlice::exportFailed);
        progress.clear();
        exporter.setSliceInfo(info);
        exporter.startExport(path);
        // The wait turns the event loop, which the exporter needs to receive what its workers
        // queue to the GUI thread. Running out of time counts as no success.
        if (!QTest::qWaitFor([&] { return !ok.isEmpty() || !failed.isEmpty(); }, 20000))
            return false;
        // Delivers what is still queued, so that a second success or a late failure is counted
        // below.
        QCoreApplication::processEvents();
        return ok.count() == 1 && failed.isEmpty() && ok.first().first().toString() == path;
    }

    // Rasterises on the calling thread with the fixture's own printer and profile, so the result
    // fits only exports that left both unchanged.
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

    // Declared before the exporter and so destroyed after it: the folder is still there while the
    // exporter shuts down.
    QTemporaryDir dir;
    OrvoExportSlice exporter;
    std::vector<float> progress;
    QStringList previewPaths;
};

}  // namespace

// Ranges are half-open and each begins where the one before it ends, so no layer is lost or done
// twice. Ten layers stay with one worker even when five threads are allowed, while eleven are
// split into 2, 3, 3, 2 and 1. No layers still give one range, {0, 0}, and with eight threads some
// ranges may be empty, as {11, 11}.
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
        // Raised between two exports on the same exporter, so the change of thread count is tested
        // on one that has already run three jobs.
        if (n == 31)
            exporter.setRasterThreadCount(8);
        const QString path = dir.filePath(QStringLiteral("job%1.oslr").arg(n));
        const SliceInfo info = squares(n);
        ASSERT_TRUE(exportTo(path, info)) << n;
        // Taking the entry out leaves the spy empty, so that the next round reads its own signal.
        EXPECT_EQ(compressed.takeFirst().first().toString(), path);

        const QList<Record> records = recordsOf(readAll(path));
        ASSERT_EQ(records.size(), n + 1) << n;
        EXPECT_EQ(records[0].id, 0u);  // the preview comes first
        EXPECT_FALSE(QImage::fromData(records[0].png, "PNG").isNull());
        for (int k = 1; k <= n; ++k) {
            // Layer 3, for example, has the id 3 << 8 = 768, while its contours are at index 2.
            EXPECT_EQ(records[k].id, quint32(k) << 8);
            EXPECT_TRUE(decoded(records[k].png) == expectedLayer(info.layers[k - 1])) << "layer " << k << " of " << n;
        }

        // The three opening steps and the closing 1.0 make four. The check also guards the
        // iterator range below, which needs at least three values.
        ASSERT_GE(progress.size(), 4u);
        EXPECT_EQ(std::vector<float>(progress.begin(), progress.begin() + 3), (std::vector<float>{0.01f, 0.02f, 0.03f}));
        EXPECT_FLOAT_EQ(progress.back(), 1.0f);
        for (float v : progress)
            EXPECT_TRUE(v >= 0.01f && v <= 1.0f) << v;
        EXPECT_TRUE(workFolders().isEmpty()) << workFolders().join(' ').toStdString();
    }
    // The preview is requested once per export, for the empty job too.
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
    // A surviving layer or preview entry would add a record to these three.
    ASSERT_EQ(records.size(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(records[k].id, quint32(k + 1) << 8);
}

TEST_F(ExportSliceTest, CancelWhileRasterisingWritesNothingAndTheNextExportStartsClean)
{
    // A layer here has 1600 x 1200 = 1920000 pixels, 80 times the usual, and there are 200 of
    // them, which leaves ample time to cancel before the end.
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
    // The cancel comes once the first layers are rasterised, long before the last.
    std::atomic<bool> rasterising{false};
    // Replaces the fixture's observer and may be called on a worker thread, hence the atomic flag.
    exporter.setProgressObserver([&](float v) {
        if (v > 0.0f && v < 0.5f)
            rasterising = true;
    });
    exporter.setSliceInfo(squares(200));
    exporter.startExport(cancelled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rasterising.load(); }, 20000)) << "no raster progress";
    exporter.cancelExport();
    // The exporter is idle as soon as the call returns, without a turn of the event loop.
    EXPECT_FALSE(exporter.isExporting());
    // Turns the event loop so that a completion queued before the cancel is delivered and would
    // show up in the counts. Since counts cannot be negative, a sum of zero means that none of the
    // three signals came, not even the one for a canceled slice.
    QTest::qWait(200);
    EXPECT_EQ(ok.count() + failed.count() + canceled.count(), 0);
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_TRUE(workFolders().isEmpty());

    exporter.setPrinter(smallPrinter());
    const QString next = dir.filePath(QStringLiteral("next.oslr"));
    // Twelve layers are enough to be split over several workers, so leftovers of the cancelled run
    // in any of them would disturb this count. There is no preview slot, so twelve records are
    // expected.
    ASSERT_TRUE(exportTo(next, squares(12)));
    EXPECT_EQ(recordsOf(readAll(next)).size(), 12);
}

TEST_F(ExportSliceTest, CancelWhileWritingKeepsTheOldFileAndReportsNothing)
{
    const QString path = dir.filePath(QStringLiteral("kept.oslr"));
    {
        // The inner block closes the file, and so flushes it, before the export starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous slice");
    }
    QThread* gui = QThread::currentThread();
    std::atomic<bool> writing{false};
    std::atomic<bool> writtenOffGui{false};
    // Raster reports end at 0.97; the writer reports its first record above.
    exporter.setProgressObserver([&](float v) {
        // exchange returns the former value, so the first report above the threshold posts the
        // cancel and later ones do nothing.
        if (v > 0.9705f && v < 1.0f && !writing.exchange(true)) {
            writtenOffGui = QThread::currentThread() != gui;
            // The report arrives on the writing thread. Queuing the call runs it on the exporter's
            // own thread, as when a user cancels.
            QMetaObject::invokeMethod(&exporter, [&] { exporter.cancelExport(); }, Qt::QueuedConnection);
            QThread::msleep(300);  // the cancel lands before the next record
        }
    });
    QSignalSpy ok(&exporter, &OrvoExportSlice::exportSuccessful);
    QSignalSpy failed(&exporter, &OrvoExportSlice::exportFailed);
    QSignalSpy compressed(&exporter, &OrvoExportSlice::compressFinished);
    exporter.setSliceInfo(squares(12));
    exporter.startExport(path);
    // Both conditions are needed: isExporting alone could not tell a cancel during the write from
    // an export that ended before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return writing.load() && !exporter.isExporting(); }, 20000));
    QTest::qWait(100);
    EXPECT_TRUE(writtenOffGui.load()) << "the file is written on the GUI thread";
    EXPECT_EQ(ok.count() + failed.count() + compressed.count(), 0);
    // A writer that truncated the target when it began would have left nothing of these bytes.
    EXPECT_EQ(readAll(path), QByteArray("the previous slice"));
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(ExportSliceTest, ACompletionQueuedBeforeTheNextExportDoesNotCountForIt)
{
    // The empty job's worker completes at once; its completion is still
    // queued when the next export replaces it.
    exporter.setSliceInfo(squares(0));
    exporter.startExport(dir.filePath(QStringLiteral("first.oslr")));
    // Sleeping blocks the GUI thread without turning its event loop, so whatever the first export
    // has queued to it stays pending. QTest::qWait would deliver it here and the case would be
    // lost.
    QThread::msleep(100);
    const QString path = dir.filePath(QStringLiteral("second.oslr"));
    // Eleven is the smallest job that is split. A stale completion taken for one of its workers
    // could start the write too early, which the record count and ids below would show, and
    // exportTo also insists on a single success with the second path.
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
    // Answers the box in place of a user, so the export does not hang on it. Each box adds two
    // texts, and boxOnGui stays false once any box has opened on another thread.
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
    // exportTo also returns false when time runs out; this count shows that the failure was really
    // reported, and once.
    EXPECT_EQ(failed.count(), 1);
    // Two texts are the title and message of exactly one box.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.first(), QStringLiteral("Error"));
    // The system's reason for refusing the folder follows on a line of its own.
    const QStringList lines = texts.last().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << texts.last().toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("An error occurred while writing the file:") + path);
    EXPECT_FALSE(lines.last().isEmpty());
    EXPECT_TRUE(boxOnGui);
    // Progress reaches its end after a failure as well, so a display that follows it does not stop
    // halfway.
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
        // The limit is an object in its own block, so its life ends before the checks begin.
        TestProcess::FileSizeLimit limit(512);
        EXPECT_FALSE(exportTo(path, squares(40)));
    }
    ASSERT_EQ(texts.size(), 1);
    // EFBIG is the error for a write past the process's file size limit. strerror answers in the
    // encoding of the locale, hence fromLocal8Bit, and the leading newline shows that the reason
    // has its own line.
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
    // Had the late call reached the running export, there would be 1 + 3 = 4 records.
    EXPECT_EQ(recordsOf(readAll(path)).size(), 13);  // the preview and the twelve layers it started with
}

TEST_F(ExportSliceTest, AGcodeThatCannotBeBuiltFailsBeforeRasterising)
{
    Profile profile = smallProfile();
    // NaN passes through all arithmetic and no ordering comparison with it holds, so no usable
    // layer height can come of it.
    profile.thickness = std::nan("");
    exporter.setProfile(profile);
    QSignalSpy failed(&exporter, &OrvoExportSlice::exportFailed);
    QSignalSpy preview(&exporter, &OrvoExportSlice::savePreviewImage);
    const QString path = dir.filePath(QStringLiteral("job.oslr"));
    exporter.setSliceInfo(squares(4));
    QThread* gui = QThread::currentThread();
    QThread* reportedOn = nullptr;
    // Without a context object the lambda runs on whichever thread emits, so it records where the
    // failure was signalled.
    QObject::connect(&exporter, &OrvoExportSlice::exportFailed, [&] { reportedOn = QThread::currentThread(); });
    exporter.startExport(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() > 0; }, 10000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(reportedOn, gui);
    // The preview is requested after the sections are built, so a failed build must end the export
    // before that request.
    EXPECT_EQ(preview.count(), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

// A printer that undoes each unit as ((unit - addend) / multiplier) XOR key
// and keeps the low eight bits reads every section of our files, markers
// and text alike; our own reader reads them as well.
TEST_F(ExportSliceTest, EverySectionReadsBackByDivisionAndByTheModularInverse)
{
    connectPreview();
    const QString path = dir.filePath(QStringLiteral("job.oslr"));
    ASSERT_TRUE(exportTo(path, squares(4)));
    const QByteArray bytes = readAll(path);
    const auto unitAt = [&](qint64 i) { return qFromLittleEndian<quint16>(bytes.constData() + 2 * i); };
    // The steps are undone in reverse order. With an addend of 5, a multiplier of 3 and a key of
    // 0x21, say, the unit 200 gives 195 / 3 = 65 = 0x41, and 0x41 XOR 0x21 = 0x60. The cast keeps
    // the low eight bits.
    const auto byDivision = [](const OrvoSliceScrambler& s, quint16 unit) {
        return quint8(((int(unit) - int(s.addend())) / int(s.multiplier())) ^ int(s.key()));
    };
    const auto field = [&](const OrvoSliceScrambler& s, int at) {
        quint32 v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | byDivision(s, unitAt(at + k));
        return v;
    };
    const OrvoSliceScrambler header(OrvoSliceScrambler::Set::Header);
    QByteArray plainHeader;
    for (int i = 0; i < 32; ++i) {
        plainHeader.append(char(byDivision(header, unitAt(i))));
        EXPECT_EQ(byDivision(header, unitAt(i)), header.unscrambleByte(unitAt(i))) << "header byte " << i;
    }
    EXPECT_TRUE(plainHeader.startsWith(OrvoSliceFileWriter::HeaderMarker));
    EXPECT_EQ(field(header, 4), 10u) << "the format version";
    // Both lengths count units, and the sections follow the 32 header units without a gap: with t
    // = 100 the second one begins at unit 132, which is byte 264.
    const qint64 t = field(header, 8);
    const qint64 g = field(header, 12);
    EXPECT_EQ(field(header, 16), 5u) << "the preview and four layers";

    const struct
    {
        OrvoSliceScrambler::Set set;
        QByteArray marker;
        qint64 first;
        qint64 units;
    } sections[] = {{OrvoSliceScrambler::Set::Task, OrvoSliceFileWriter::TaskMarker, 32, t},
                    {OrvoSliceScrambler::Set::Gcode, OrvoSliceFileWriter::GcodeMarker, 32 + t, g}};
    for (const auto& section : sections) {
        const OrvoSliceScrambler s(section.set);
        QByteArray plain;
        for (qint64 i = 0; i < section.units; ++i) {
            const quint16 unit = unitAt(section.first + i);
            plain.append(char(byDivision(s, unit)));
            // Our inverse gives the whole code unit, the division its low byte.
            if (i >= section.marker.size()) {
                // The marker's units are left out of this comparison and are checked through the
                // division alone, by the startsWith below.
                ASSERT_EQ(s.unscramble(unit) & 0xFF, byDivision(s, unit)) << int(section.set) << " unit " << i;
            }
        }
        EXPECT_TRUE(plain.startsWith(section.marker)) << int(section.set);
        const QString text = QString::fromUtf8(plain.mid(section.marker.size()));
        EXPECT_FALSE(text.isEmpty());
        if (section.set == OrvoSliceScrambler::Set::Task) {
            EXPECT_TRUE(text.contains(QStringLiteral("<Profile name=\"resin\""))) << text.toStdString();
        }
    }

    OrvoParseOcode reader;
    QSignalSpy finished(&reader, &OrvoParseOcode::taskFinished);
    reader.executeParse(path);
    // Counted without turning the event loop: the reader parses on the calling thread and signals
    // before it returns.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(reader.previews().size(), 4);
}

// Division works only if the scrambled value fits in 16 bits. A result of 70000 would be stored as
// 4464, which a modular inverse can still undo but a division cannot. Trying all 256 bytes in each
// set would expose such a wrap.
TEST(OrvoSliceScramblerSets, EveryByteSurvivesTheDivisionInEverySet)
{
    for (auto set : {OrvoSliceScrambler::Set::Header, OrvoSliceScrambler::Set::Task, OrvoSliceScrambler::Set::Gcode}) {
        const OrvoSliceScrambler s(set);
        for (int b = 0; b < 256; ++b) {
            const quint16 unit = s.scrambleByte(quint8(b));
            const int back = ((int(unit) - int(s.addend())) / int(s.multiplier())) ^ int(s.key());
            ASSERT_EQ(back & 0xFF, b) << int(set);
        }
    }
}

// A layer record whose PNG no longer decodes fails the read with the
// layer's number, wherever in the image the damage lies.
TEST_F(ExportSliceTest, ADamagedLayerImageFailsTheReadNamingTheLayer)
{
    connectPreview();
    const QString path = dir.filePath(QStringLiteral("job.oslr"));
    ASSERT_TRUE(exportTo(path, squares(6)));
    const QByteArray good = readAll(path);
    // Where each record's PNG lies in the file, by layer number.
    QMap<int, QPair<qint64, qint64>> images;
    {
        OrvoParseOcode reader;
        QSignalSpy finished(&reader, &OrvoParseOcode::taskFinished);
        reader.executeParse(path);
        ASSERT_EQ(finished.count(), 1);
        // An offset points at the record's head, so the PNG starts 12 bytes later and its size is
        // in the four bytes at 8.
        for (auto it = reader.layerOffsets().cbegin(); it != reader.layerOffsets().cend(); ++it)
            images.insert(it.key(), {it.value() + 12, qFromBigEndian<quint32>(good.constData() + it.value() + 8)});
    }
    ASSERT_EQ(images.size(), 6);
    // Writes the bytes over the same file each time and reads them with a fresh reader. It returns
    // the failure code, which stays empty if no failure was signalled, and hands the reported
    // layer back through the reference. The file must be closed before the read, or buffered bytes
    // could be missing.
    const auto readDamaged = [&](const QByteArray& bytes, int& layer) {
        const QString damaged = dir.filePath(QStringLiteral("damaged.oslr"));
        QFile file(damaged);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        OrvoParseOcode reader;
        QString failed;
        bool finished = false;
        QObject::connect(&reader, &OrvoParseOcode::taskFailed, [&](const QString& code) { failed = code; });
        QObject::connect(&reader, &OrvoParseOcode::taskFinished, [&] { finished = true; });
        reader.executeParse(damaged);
        layer = reader.damagedLayer();
        EXPECT_FALSE(finished);
        return failed;
    };

    // The signature, the header chunk, the image data and its checksum.
    const struct
    {
        const char* name;
        // A PNG opens with an 8-byte signature and a 25-byte header chunk, and 8 more bytes
        // precede the image data, which gives 41. At the end come 4 bytes of chunk checksum and
        // the 12-byte closing chunk, so -17 is the last byte of the image data, part of the
        // checksum inside the compressed stream.
        qint64 at;  // from the start of the PNG; negative from its end
    } places[] = {{"signature", 1}, {"header size", 17}, {"first image byte", 41}, {"image checksum", -17}};
    for (const auto& place : places) {
        const auto [start, size] = images.value(3);
        QByteArray bytes = good;
        const qint64 at = start + (place.at >= 0 ? place.at : size + place.at);
        // XOR with a value other than zero changes the byte whatever it was, which a fixed
        // replacement would not guarantee.
        bytes[at] = char(bytes[at] ^ 0x5A);
        int layer = 0;
        EXPECT_EQ(readDamaged(bytes, layer), OrvoParseOcode::DamagedLayerImage) << place.name;
        EXPECT_EQ(layer, 3) << place.name;
    }

    // Random bytes of random layers' image data: none reads as a good file.
    std::mt19937 random(55);
    int read = 0;
    // The generator has a fixed seed, so every run tries the same 60 cases and a failure can be
    // repeated.
    for (int trial = 0; trial < 60; ++trial) {
        const int target = 1 + int(random() % 6);
        // The first 33 bytes and the last 12 are spared. For a PNG of 300 bytes the remainder lies
        // in 0 to 254, so the damaged offset is between 33 and 287.
        const auto [start, size] = images.value(target);
        // Between the header chunk and the closing chunk.
        const qint64 at = start + 33 + qint64(random() % quint32(size - 33 - 12));
        QByteArray bytes = good;
        // The mask is between 1 and 255, never 0, so each trial really damages the file.
        bytes[at] = char(bytes[at] ^ char(1 + random() % 255));
        int layer = 0;
        const QString code = readDamaged(bytes, layer);
        read += code.isEmpty() ? 1 : 0;
        EXPECT_EQ(code, OrvoParseOcode::DamagedLayerImage) << "byte " << at - start << " of layer " << target;
        EXPECT_EQ(layer, target);
    }
    EXPECT_EQ(read, 0);
}

// Files written before the multipliers changed still read.
TEST(OrvoParseOcodeEarlierFiles, AFileScrambledWithTheEarlierConstantsReads)
{
    QFile fixture(QStringLiteral(":/slicing/readonly.oslr"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    const OrvoSliceScrambler earlier(OrvoSliceScrambler::Set::Header, OrvoSliceScrambler::Generation::Earlier);
    const OrvoSliceScrambler current(OrvoSliceScrambler::Set::Header);
    // The two checks make sure that the fixture can tell the generations apart: its first unit
    // gives 0x0A with the earlier constants and something else with the current ones.
    ASSERT_EQ(earlier.unscrambleByte(qFromLittleEndian<quint16>(bytes.constData())), 0x0A) << "an earlier file";
    EXPECT_NE(current.unscrambleByte(qFromLittleEndian<quint16>(bytes.constData())), 0x0A);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("earlier.oslr"));
    // The fixture is a compiled-in resource; the copy gives the reader an ordinary file on disk,
    // closed before it is parsed.
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes);
    copy.close();
    OrvoParseOcode reader;
    QSignalSpy finished(&reader, &OrvoParseOcode::taskFinished);
    reader.executeParse(path);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(reader.recordedPrinterType(), QStringLiteral("TOLK S"));
    EXPECT_EQ(reader.previews().size(), 3);
}
