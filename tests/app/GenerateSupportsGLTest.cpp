// Generate in the real main window: the job on the worker thread in a context
// shared with the 3D view, its supports drawn, one Undo step, Cancel from the
// progress bar, and the supports in the slice file the job panel saves.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "SupportSections.h"
#include "SupportShapes.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"
#include "supportedit/OrvoSupportManager.h"
#include "view/OrvoWorldView.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

using namespace MeshFileHelpers;

class GenerateSupportsInWindow : public MainWindowGLFixture
{
protected:
    void open(const IndexedMesh& mesh)
    {
        const QString file = writeFile(dir, QStringLiteral("model.stl"), binaryStl(mesh.facets()));
        window = OrvoStartup::startMainWindow(nullptr, {file});
        ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the model arrives";
        OrvoModelInstanceManager::instance().selectAllWithUndo();
        frame();
    }
    QPushButton* generateButton() const
    {
        return window->findChild<QPushButton*>(QStringLiteral("m_pBtnGenerateSupport"));
    }
    static int supportedModels() { return int(OrvoSupportManager::instance().supportGroups().size()); }
    bool generateReady() const { return generateButton()->isEnabled() && idle(); }
    // Slice in the job panel, then Save, the save dialog answering `name`.
    QString sliceAndSave(const QString& name)
    {
        RightTools* panel = workspace()->jobPanel();
        QSignalSpy sliced(panel, &RightTools::updateUI_afterSlicing);
        panel->form()->pushButton_slice->click();
        EXPECT_TRUE(waitFor([&] { return !sliced.isEmpty(); }, 120000));
        if (sliced.isEmpty() || !sliced.first().first().toBool())
            return {};
        const QString path = dir + QLatin1Char('/') + name;
        RightTools::setSaveFileProvider([path](QWidget*, const QString&, const QString&, const QString&) { return path; });
        QSignalSpy saved(panel, &RightTools::updateUI_afterExportSlice);
        panel->form()->pushButton_saveSlice->click();
        EXPECT_TRUE(waitFor([&] { return !saved.isEmpty(); }, 120000));
        RightTools::setSaveFileProvider({});
        EXPECT_TRUE(waitFor([&] { return idle(); }));
        return path;
    }
};

// A slice file read back as the routing reads it, with its layer images at
// full size on request.
class ReadBackSlice
{
public:
    explicit ReadBackSlice(const QString& path)
    {
        QObject::connect(&m_reader, &OrvoParseOcode::taskFinished, [this] { m_read = true; });
        m_reader.executeParse(path);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_bytes = file.readAll();
    }
    bool read() const { return m_read && !m_reader.printer().profiles.isEmpty(); }
    const OrvoPrinterProperty& printer() const { return m_reader.printer(); }
    const Profile& profile() const { return m_reader.printer().profiles.first(); }
    int layers() const { return int(m_reader.layerOffsets().size()); }
    // Layer `number` (from 1), 8-bit grey as the printer shows it.
    QImage layer(int number) const
    {
        const qint64 at = m_reader.layerOffsets().value(number, -1);
        if (at < 0 || at + 12 > m_bytes.size())
            return {};
        const quint32 size = qFromBigEndian<quint32>(m_bytes.constData() + at + 8);
        return QImage::fromData(m_bytes.mid(at + 12, size), "PNG").convertToFormat(QImage::Format_Grayscale8);
    }

private:
    OrvoParseOcode m_reader;
    QByteArray m_bytes;
    bool m_read = false;
};

// Where a point of the tray lands in a layer image: through the profile's
// XY scales, without the export's snapping to whole pixels.
QPointF layerPixelOf(const OrvoPrinterProperty& printer, const Profile& profile, const QPointF& mm)
{
    const QPointF scaled(mm.x() * profile.offsetX, mm.y() * profile.offsetY);
    const QPointF p = OrvoLayerRasterizer::pixelTransform(printer).map(scaled);
    const int width = printer.rotation ? printer.height : printer.width;
    return {OrvoParseOcode::mirrorsHorizontally(printer.type) ? width - p.x() : p.x(), p.y()};
}

// Whether the point lies inside the loops or on one of their edges.
bool insideOrOnLoops(const std::vector<SupportSections::Loop>& loops, const QPointF& p)
{
    if (SupportSections::contains(loops, p))
        return true;
    for (const SupportSections::Loop& loop : loops)
        for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
            const QPointF d = loop[i] - loop[j];
            const double length2 = QPointF::dotProduct(d, d);
            const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - loop[j], d) / length2, 0.0, 1.0) : 0.0;
            const QPointF off = p - (loop[j] + t * d);
            if (QPointF::dotProduct(off, off) < 1e-12)
                return true;
        }
    return false;
}

// The pixels the parts' sections at world height z cover, lit the way the
// export lights them: every outline point snapped down to a whole pixel, and
// a pixel lit once half of it is covered, so that the centres on a snapped
// 45-degree edge are lit too.
std::vector<bool> sectionPixels(const std::vector<SupportSections::Part>& parts, double z,
                                const OrvoPrinterProperty& printer, const Profile& profile, const QSize& size)
{
    std::vector<bool> mask(std::size_t(size.width()) * std::size_t(size.height()), false);
    for (const SupportSections::Part& part : parts) {
        std::vector<SupportSections::Loop> loops = SupportSections::section(part.world, z);
        if (loops.empty())
            continue;
        for (SupportSections::Loop& loop : loops)
            for (QPointF& p : loop) {
                const QPointF q = layerPixelOf(printer, profile, p);
                p = QPointF(std::trunc(q.x()), std::trunc(q.y()));
            }
        const QRectF box = SupportSections::bounds(loops);
        const int x0 = std::max(0, int(std::floor(box.left())) - 2);
        const int x1 = std::min(size.width() - 1, int(std::ceil(box.right())) + 2);
        const int y0 = std::max(0, int(std::floor(box.top())) - 2);
        const int y1 = std::min(size.height() - 1, int(std::ceil(box.bottom())) + 2);
        for (int j = y0; j <= y1; ++j)
            for (int i = x0; i <= x1; ++i)
                if (insideOrOnLoops(loops, QPointF(i + 0.5, j + 0.5)))
                    mask[std::size_t(j) * std::size_t(size.width()) + std::size_t(i)] = true;
    }
    return mask;
}

int differingPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST_F(GenerateSupportsInWindow, GenerateDrawsSupportsAndOneUndoTakesThemAway)
{
    open(SupportShapes::tSlab(3, 10, 15, 3, 12));
    QUndoStack* undo = workspace()->undoStack();
    ASSERT_NE(undo, nullptr);
    const int index = undo->index();
    const QImage before = frame();
    QPushButton* generate = generateButton();
    ASSERT_NE(generate, nullptr);
    ASSERT_TRUE(generate->isEnabled());
    generate->click();
    ASSERT_TRUE(waitFor([&] { return supportedModels() == 1 && generateReady(); }, 120000));
    EXPECT_EQ(undo->index(), index + 1) << "one step for the run";
    const QImage with = frame();
    ASSERT_EQ(with.size(), before.size());
    const QRect whole = before.rect();
    EXPECT_GT(differingPixels(before, with, whole), 50) << "the supports are drawn";
    const QRect corner(0, 0, whole.width() / 10, whole.height() / 10);
    EXPECT_EQ(differingPixels(before, with, corner), 0);

    undo->undo();
    EXPECT_EQ(supportedModels(), 0);
    EXPECT_EQ(differingPixels(before, frame(), whole), 0) << "the frame without supports again";
    undo->redo();
    EXPECT_EQ(supportedModels(), 1);
    EXPECT_EQ(differingPixels(with, frame(), whole), 0);
    // The manager outlives the window: leave it without this run's supports.
    undo->undo();
}

// Pixels lit with the supports beside the same layer without them.
struct LitTally
{
    long expected = 0;  // lit by the sections and not by the model
    long extra = 0;     // lit with the supports and not without
    long astray = 0;    // extra pixels without a section pixel among their eight neighbours or under them
};

LitTally tallyLit(const QImage& with, const QImage& without, const std::vector<bool>& sections, std::uint8_t lit)
{
    const auto section = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < with.width() && j < with.height() &&
               sections[std::size_t(j) * std::size_t(with.width()) + std::size_t(i)];
    };
    LitTally tally;
    for (int j = 0; j < with.height(); ++j) {
        const uchar* rowWith = with.constScanLine(j);
        const uchar* rowWithout = without.constScanLine(j);
        for (int i = 0; i < with.width(); ++i) {
            const bool model = rowWithout[i] >= lit;
            tally.expected += section(i, j) && !model;
            if (model || rowWith[i] < lit)
                continue;
            ++tally.extra;
            bool near = false;
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di)
                    near = near || section(i + di, j + dj);
            tally.astray += !near;
        }
    }
    return tally;
}

// The supports reach the printer: the slice file saved from the job panel
// holds, under the slab, the parts' sections beside the stem, pixel for pixel
// against the same file saved without them.
TEST_F(GenerateSupportsInWindow, TheSavedSliceFileHoldsTheSectionsOfTheParts)
{
    open(SupportShapes::tSlab(3, 10, 15, 3, 12));
    OrvoModelInstance* model = OrvoModelInstanceManager::instance().instanceRecordList()[0]->instance.data();
    generateButton()->click();
    ASSERT_TRUE(waitFor([&] { return supportedModels() == 1 && generateReady(); }, 120000));
    const std::vector<SupportSections::Part> parts =
        SupportSections::worldParts(*OrvoSupportManager::instance().supportLists().value(model));
    ASSERT_FALSE(parts.empty());
    const QString withPath = sliceAndSave(QStringLiteral("with.oslr"));
    ASSERT_FALSE(withPath.isEmpty());
    workspace()->undoStack()->undo();
    ASSERT_EQ(supportedModels(), 0);
    const QString withoutPath = sliceAndSave(QStringLiteral("without.oslr"));
    ASSERT_FALSE(withoutPath.isEmpty());

    const ReadBackSlice with(withPath);
    const ReadBackSlice without(withoutPath);
    ASSERT_TRUE(with.read());
    ASSERT_TRUE(without.read());
    ASSERT_EQ(with.layers(), without.layers()) << "the slab's top ends both";
    const Profile& profile = with.profile();
    const double zScale = profile.offsetZ > 0.0f ? profile.offsetZ : 1.0;
    const std::uint8_t lit = OrvoLayerRasterizer::coverageTable(profile.antiAliasingLevel,
                                                                profile.antiAliasingGreyLevel)[128];
    for (const double worldZ : {3.0, 6.0, 9.0}) {
        SCOPED_TRACE(testing::Message() << "at " << worldZ << " mm");
        const int index = int(std::lround((worldZ * zScale - profile.thickness / 2.0) / profile.thickness));
        const double z = (profile.thickness / 2.0 + index * profile.thickness) / zScale;
        const QImage a = with.layer(index + 1);
        const QImage b = without.layer(index + 1);
        ASSERT_FALSE(a.isNull());
        ASSERT_EQ(a.size(), b.size());
        const std::vector<bool> sections = sectionPixels(parts, z, with.printer(), profile, a.size());
        const LitTally tally = tallyLit(a, b, sections, lit);
        ASSERT_GT(tally.expected, 100) << "supports stand at this height";
        EXPECT_NEAR(double(tally.extra), double(tally.expected), 0.03 * double(tally.expected));
        EXPECT_EQ(tally.astray, 0) << "lit pixels more than a pixel away from every part";
    }
}

TEST_F(GenerateSupportsInWindow, CancelFromTheProgressBarAddsNothingAndASecondRunWorks)
{
    IndexedMesh sphere = sphereMesh(120000, 15.0f);
    for (QVector3D& v : sphere.vertices)
        v += QVector3D(0, 0, 20);
    open(sphere);
    // Loading put it on the tray: lift it so that it needs supports.
    OrvoModelInstance* model = OrvoModelInstanceManager::instance().instanceRecordList()[0]->instance.data();
    model->setPosition(model->getPosition() + QVector3D(0, 0, 5));
    QUndoStack* undo = workspace()->undoStack();
    const int index = undo->index();
    OrvoProgressBar* bar = OrvoProgressBar::instance();
    ASSERT_NE(bar, nullptr);
    bool cancelled = false;
    // Every report, not the drawn value: the bar draws at most every few milliseconds, so a fast
    // run can pass the whole early range between two repaints.
    const QMetaObject::Connection cancelling = QObject::connect(bar, &OrvoProgressBar::reported, bar, [&](const QString&, int v) {
        if (!cancelled && v > 0 && v < 50) {
            cancelled = true;
            bar->calcelJob();
        }
    });
    generateButton()->click();
    ASSERT_TRUE(waitFor([&] { return cancelled && generateReady(); }, 120000));
    QObject::disconnect(cancelling);
    QTest::qWait(200);
    EXPECT_EQ(supportedModels(), 0) << "nothing of the cancelled run is kept";
    EXPECT_EQ(undo->index(), index);
    EXPECT_TRUE(generateButton()->isEnabled());

    generateButton()->click();
    ASSERT_TRUE(waitFor([&] { return supportedModels() == 1 && generateReady(); }, 120000));
    EXPECT_EQ(undo->index(), index + 1);
    undo->undo();
}

}  // namespace
