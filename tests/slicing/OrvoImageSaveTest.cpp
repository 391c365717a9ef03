/*
 * Runs the raster worker without the exporter: each worker takes a half-open range of layers,
 * turns them into PNGs and adds an entry per layer to a store, which hands them back sorted. The
 * tests compare the bytes for different splits, and check cancelling, progress, and the mode in
 * which the PNGs go to a spool file and the store keeps only their place in it. Most call the
 * worker directly, so its signals can be counted on return; one puts each worker on a thread of
 * its own.
 */
#include "slicing/OrvoImageSave.h"
#include "core/OrvoLayerImageStore.h"
#include "slicing/OrvoPngEncoder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

OrvoPrinterProperty printer()
{
    OrvoPrinterProperty p;
    p.type = QStringLiteral("Other");
    p.width = 200;
    p.height = 120;
    p.pixelSize = 50.0f;
    return p;
}

// Half sides grow by 0.25, from 0.5 for layer 0 to 1.75 for layer 5, so each layer has its own
// picture.
QList<LayerContours> growingSquares(int n)
{
    QList<LayerContours> layers;
    for (int i = 0; i < n; ++i) {
        const double s = 0.5 + 0.25 * i;
        layers.append({QPolygonF({{-s, -s}, {s, -s}, {s, s}, {-s, s}})});
    }
    return layers;
}

// Runs the ranges on one thread each and returns the store's entries in file order.
QList<LayerImageEntry> run(const QList<QPair<int, int>>& ranges, int layers)
{
    OrvoLayerImageStore store;
    const OrvoLayerRasterizer rasterizer(printer(), Profile());
    QList<QThread*> threads;
    for (const auto& range : ranges) {
        auto* thread = new QThread;
        // The worker has no parent, since Qt does not move an object with a parent to another
        // thread. All workers share the one store.
        auto* worker = new OrvoImageSave(growingSquares(layers), rasterizer, &store);
        worker->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        // The connection must be direct. The QThread object belongs to the calling thread, which
        // blocks in wait() below, so a queued quit would never be delivered and the wait would not
        // end.
        QObject::connect(worker, &OrvoImageSave::finishedThread, thread, &QThread::quit, Qt::DirectConnection);
        thread->start();
        // Queued so that the work runs on the worker's thread; a plain call would rasterise on
        // this one.
        QMetaObject::invokeMethod(worker, [worker, range] { worker->startGenImages(range.first, range.second); },
                                  Qt::QueuedConnection);
        threads.append(thread);
    }
    // A QThread must not be deleted while it runs. Waiting for all of them also means that the
    // store is complete when it is sorted, and outlives its users.
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    return store.takeSorted();
}

}  // namespace

TEST(OrvoImageSave, LayersAreTheSameBytesForAnyNumberOfWorkers)
{
    const QList<LayerImageEntry> one = run({{0, 6}}, 6);
    const QList<LayerImageEntry> three = run({{0, 2}, {2, 4}, {4, 6}}, 6);
    ASSERT_EQ(one.size(), 6);
    ASSERT_EQ(three.size(), 6);
    const OrvoLayerRasterizer rasterizer(printer(), Profile());
    const QList<LayerContours> layers = growingSquares(6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(one[i].name, QString::number(i + 1));
        EXPECT_EQ(one[i].name, three[i].name);
        EXPECT_EQ(one[i].png, three[i].png) << i;
        std::vector<std::uint8_t> pixels;
        ASSERT_TRUE(rasterizer.rasterize(layers[i], pixels));
        // The expected bytes come from the rasterizer and encoder called directly, so an error
        // shared by both runs would show too.
        EXPECT_EQ(one[i].png, OrvoPngEncoder::encodeGray8(pixels, 200, 120)) << i;
    }
}

TEST(OrvoImageSave, ACancelledWorkerStoresNothingAndSignalsNothing)
{
    OrvoLayerImageStore store;
    OrvoImageSave worker(growingSquares(4), OrvoLayerRasterizer(printer(), Profile()), &store);
    QSignalSpy completed(&worker, &OrvoImageSave::completedThread);
    // The cancel comes before the start, so the start must not reset it.
    worker.cancel();
    worker.startGenImages(0, 4);
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(completed.count(), 0);

    OrvoImageSave reporting(growingSquares(4), OrvoLayerRasterizer(printer(), Profile()), &store);
    reporting.setProgressRole(true);
    QSignalSpy progress(&reporting, &OrvoImageSave::process);
    QSignalSpy done(&reporting, &OrvoImageSave::completedThread);
    reporting.startGenImages(0, 4);
    EXPECT_EQ(store.count(), 4);
    EXPECT_EQ(done.count(), 1);
    // No 1.0 follows the fourth layer; completedThread marks the end.
    EXPECT_EQ(progress.count(), 3);  // 0.25, 0.5, 0.75
}

TEST(OrvoImageSave, ASpooledRunKeepsOnlyOffsetsAndTheBytesMatch)
{
    QTemporaryDir dir;
    OrvoLayerImageStore memory;
    OrvoLayerImageStore spooled;
    const OrvoLayerRasterizer rasterizer(printer(), Profile());
    OrvoImageSave inMemory(growingSquares(5), rasterizer, &memory);
    inMemory.startGenImages(0, 5);
    OrvoImageSave toFile(growingSquares(5), rasterizer, &spooled);
    toFile.setSpoolPath(dir.filePath(QStringLiteral("w.spool")));
    // Starting at layer 1 shows that spool offsets count from the start of the file, not from the
    // first layer of the job; hence expected[i + 1] below.
    toFile.startGenImages(1, 5);
    ASSERT_TRUE(toFile.succeeded());

    const QList<LayerImageEntry> expected = memory.takeSorted();
    const QList<LayerImageEntry> entries = spooled.takeSorted();
    ASSERT_EQ(entries.size(), 4);
    QFile spool(dir.filePath(QStringLiteral("w.spool")));
    ASSERT_TRUE(spool.open(QIODevice::ReadOnly));
    const QByteArray bytes = spool.readAll();
    qint64 end = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].name, expected[i + 1].name);
        EXPECT_TRUE(entries[i].png.isEmpty());
        // The PNGs lie back to back: sizes of 300 and 310 would give the offsets 0, 300 and 610.
        EXPECT_EQ(entries[i].offset, end);
        EXPECT_EQ(bytes.mid(entries[i].offset, entries[i].size), expected[i + 1].png) << i;
        end += entries[i].size;
    }
    EXPECT_EQ(end, bytes.size());
}

TEST(OrvoImageSave, ASpoolThatCannotBeWrittenFailsTheRunButStillCompletes)
{
    QTemporaryDir dir;
    OrvoLayerImageStore store;
    OrvoImageSave worker(growingSquares(3), OrvoLayerRasterizer(printer(), Profile()), &store);
    // The folder is never created and QFile does not create it, so the spool cannot be opened.
    worker.setSpoolPath(dir.filePath(QStringLiteral("missing/w.spool")));
    QSignalSpy completed(&worker, &OrvoImageSave::completedThread);
    worker.startGenImages(0, 3);
    EXPECT_FALSE(worker.succeeded());
    // Completion is signalled after a failure too, so whoever counts finished workers is not left
    // waiting and has to ask succeeded() for the outcome.
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(store.count(), 0);
}
