/*
 * Turns a slicing result into a slice file in two stages. startExport builds the text sections and
 * collects the preview on the calling thread, then starts a worker that fills m_store with one PNG
 * per layer and hands the store to the file writer. The worker does not report by itself: it
 * queues finish on this object's thread, which joins the worker and sends the end signal. Job data
 * is copied into the worker, while m_cancel, m_progress and m_store are shared with it.
 */
#include "slicing/RightTools/OrvoPanelSliceExport.h"

#include "core/OrvoAppFolders.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "core/OrvoLayerImageStore.h"
#include "core/OrvoMessageBox.h"
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoPngEncoder.h"
#include "slicing/OrvoSliceFileWriter.h"
#include "slicing/OrvoSliceJobText.h"
#include "slicing/OrvoSliceScrambler.h"
#include "slicing/OrvoSlicingLog.h"

#include <QDateTime>
#include <QDir>

#include <vector>

namespace {
const QString PreviewName = QStringLiteral("preview.png");
}

OrvoPanelSliceExport::OrvoPanelSliceExport(QObject* parent)
    : QObject(parent), m_store(std::make_unique<OrvoLayerImageStore>())
{
    retranslateText();
}

OrvoPanelSliceExport::~OrvoPanelSliceExport()
{
    // Has to come before the join, or the destructor would wait until the remaining layers are
    // done.
    m_cancel.store(true);
    join();
}

void OrvoPanelSliceExport::retranslateText()
{
    m_title = tr("Saving slice");
}

void OrvoPanelSliceExport::cancelExport()
{
    m_cancel.store(true);
}

void OrvoPanelSliceExport::join()
{
    // Joining a thread twice throws. After the first join the thread is no longer joinable, so
    // finish and startExport may both come here.
    if (m_worker.joinable())
        m_worker.join();
}

void OrvoPanelSliceExport::startExport(QString saveFile)
{
    if (m_running.load())
        return;
    // Assigning a new thread to m_worker while the old one is still joinable would end the
    // program.
    join();
    m_path = saveFile;
    qCDebug(lcSlicing) << "m_SavePath = " << m_path;
    // A cancel left over from the last run would stop this one at once.
    m_cancel.store(false);
    m_progress = std::make_unique<OrvoDefaltProgressHandler>();
    m_progress->title = m_title;
    m_progress->stage = 1;
    m_progress->stageCount = 1;
    m_progress->beginRun();
    m_progress->setProgress(0.01f);

    const std::optional<QString> gcode = OrvoSliceJobText::buildJobGcode(m_info, m_printer, m_profile, &m_cancel);
    if (!gcode) {
        // No error text is passed, so a failure here shows no box and just emits exportFailed.
        finish(m_cancel.load() ? Outcome::Canceled : Outcome::Failed, QString());
        return;
    }
    m_progress->setProgress(0.02f);
    const QString task = OrvoSliceJobText::buildTaskXml(m_info, m_printer, m_profile);
    m_progress->setProgress(0.03f);

    // Only this export's preview goes into the file: whatever an earlier,
    // cancelled export left in the shared store is dropped.
    layerImageStore()->clear();
    const QString workDir = getDir(QStringLiteral("CREATE_DIR")) + QStringLiteral("/tmp") +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    QDir().mkpath(workDir);
    // The lines below take the preview out of the shared store, so the receiver must have put it
    // there before this emit returns; a queued connection would be too late.
    Q_EMIT savePreviewImage(workDir + QLatin1Char('/') + PreviewName);
    m_store->clear();
    for (LayerImageEntry& entry : layerImageStore()->takeSorted())
        if (entry.name == PreviewName)
            m_store->add(std::move(entry));

    auto writer = std::make_shared<OrvoSliceFileWriter>(
        OrvoSliceScrambler(OrvoSliceScrambler::Set::Task).scrambleSection(OrvoSliceFileWriter::TaskMarker, task),
        OrvoSliceScrambler(OrvoSliceScrambler::Set::Gcode)
            .scrambleSection(OrvoSliceFileWriter::GcodeMarker, *gcode));
    m_running.store(true);
    // Info, printer, profile and path are copies, so a setter called during the run does not reach
    // the worker. The other members are used through this, and the join in the destructor keeps
    // them alive.
    m_worker = std::thread([this, writer, info = m_info, printer = m_printer, profile = m_profile,
                            path = m_path] {
        QString error;
        Outcome outcome = writeLayers(info, printer, profile, path, *m_store, *m_progress, m_cancel, error);
        if (outcome == Outcome::Written) {
            OrvoDefaltProgressHandler* progress = m_progress.get();
            // The layers fill the bar up to 0.97 and the writer moves it on to 0.99: half the file
            // gives 0.98. The last step to 1 belongs to finish.
            writer->setProgress([progress](float f) { progress->setProgress(0.97f + 0.02f * f); });
            const auto result = writer->writeFile(path, *m_store);
            if (result != OrvoSliceFileWriter::Result::Ok) {
                error = OrvoSliceFileWriter::errorText(result, path);
                outcome = Outcome::Failed;
            }
        }
        m_store->clear();
        // Queued because finish joins this very thread and opens a message box, which belongs on
        // the GUI thread.
        QMetaObject::invokeMethod(this, [this, outcome, error] { finish(outcome, error); }, Qt::QueuedConnection);
    });
}

OrvoPanelSliceExport::Outcome OrvoPanelSliceExport::writeLayers(
    const SliceInfo& info, const OrvoPrinterProperty& printer, const Profile& profile, const QString& path,
    OrvoLayerImageStore& store, OrvoDefaltProgressHandler& progress, const std::atomic<bool>& cancel, QString& error)
{
    Q_UNUSED(path);
    const OrvoLayerRasterizer rasterizer(printer, profile);
    const int n = int(info.layers.size());
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        std::vector<std::uint8_t> pixels;
        // fetch_add returns the old value, so no layer is drawn twice: with n = 3 the threads get
        // 0, 1 and 2, and numbers from 3 on end their loops.
        for (int layer = next.fetch_add(1); layer < n; layer = next.fetch_add(1)) {
            if (cancel.load() || failed.load())
                return;
            if (!rasterizer.rasterize(info.layers[layer], pixels, &cancel))
                return;
            QByteArray png =
                OrvoPngEncoder::encodeGray8(pixels, rasterizer.imageWidth(), rasterizer.imageHeight());
            if (png.isEmpty()) {
                failed.store(true);
                return;
            }
            store.addLayerImage(unsigned(layer + 1), std::move(png));
            // Counts finished layers, in whatever order they end. With 100 layers the 16th sets
            // 0.03 + 0.94 * 0.16 = 0.1804.
            const int d = done.fetch_add(1) + 1;
            if (d % 16 == 0)
                progress.setProgress(0.03f + 0.94f * float(d) / float(n));
        }
    };
    std::vector<std::thread> threads;
    const int count = n > 10 ? kImageThreads : 1;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(work);
    // The threads use locals of this call by reference, so it may not return before they have
    // ended.
    for (std::thread& t : threads)
        t.join();
    if (cancel.load())
        return Outcome::Canceled;
    if (failed.load()) {
        error = tr("A layer image could not be encoded.");
        return Outcome::Failed;
    }
    return Outcome::Written;
}

void OrvoPanelSliceExport::finish(Outcome outcome, const QString& error)
{
    join();
    // Falls before the signals go out, so that a slot may start the next export right away.
    m_running.store(false);
    switch (outcome) {
    case Outcome::Written:
        m_progress->setProgress(1.0f);
        Q_EMIT exportSuccessful(m_path);
        break;
    case Outcome::Failed:
        m_progress->title.clear();
        m_progress->setProgress(1.0f);
        if (!error.isEmpty())
            OrvoMessageBox::showError(nullptr, tr("Error"), error, tr("OK"));
        Q_EMIT exportFailed();
        break;
    case Outcome::Canceled:
        m_progress->setProgress(0.0f);
        Q_EMIT exportSliceCanceled();
        break;
    }
}
