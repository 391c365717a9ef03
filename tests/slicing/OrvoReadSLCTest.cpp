// The SLC reader on files from the shared fixture writer: what it reads, the
// headers and tables it takes, and every way a damaged file fails.
#include "slicing/OrvoReadSLC.h"

#include "slicing/OrvoExportSlice.h"
#include "slicing/OrvoParseOcode.h"

#include "MeshFileHelpers.h"
#include "common/CaseNames.h"
#include "core/OrvoMessageBox.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Runs one read from memory. The reader always gets a valid place for its reason, and the caller's
// string is overwritten on success as well as on failure.
bool readBytes(OrvoReadSLC& reader, const QByteArray& bytes, QString* reason = nullptr)
{
    // QBuffer works on a non-const array it does not own, so the copy is declared first and
    // outlives the buffer.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QString why;
    const bool ok = reader.read(buffer, &why);
    if (reason)
        *reason = why;
    return ok;
}

// Overwrites four bytes in the host's byte order. memcpy is used because the offset need not be
// aligned for a float; the caller must keep at + 4 within the array, as nothing here checks it.
void putFloat(QByteArray& bytes, qsizetype at, float v)
{
    std::memcpy(bytes.data() + at, &v, sizeof v);
}

void putCount(QByteArray& bytes, qsizetype at, quint32 v)
{
    std::memcpy(bytes.data() + at, &v, sizeof v);
}

// Where the layer blocks of a file with the default header and a one-entry
// table begin.
qsizetype firstLayerOffset()
{
    // Header, reserved block, one byte for the entry count and one 16-byte entry: 23 + 256 + 1 +
    // 16 = 296. The text must stay equal to the fixture writer's default header, or every patched
    // offset below hits the wrong field.
    return qsizetype(QByteArray("-SLCVER 2.0 -UNIT MM\r\n\x1a").size()) + 256 + 1 + 16;
}

TEST(ReadSlc, ABlockWithAHoleReadsAsItsLayersAreaAndOutlines)
{
    OrvoReadSLC reader;
    ASSERT_TRUE(readBytes(reader, MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(50, 0.05f))));
    const SliceInfo info = reader.sliceInfo();
    EXPECT_EQ(info.layerCount, 50);
    ASSERT_EQ(info.layers.size(), 50);
    // The file stores a float, so the expected value is the widened 0.05f; the double 0.05 differs
    // from it by far more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(reader.layerThickness(), double(0.05f));
    EXPECT_NEAR(info.maxZ, 2.5f, 1e-5f);
    // 96 mm² a layer, 50 layers of 0.05 mm: 240 mm³, stated in millilitres.
    EXPECT_NEAR(info.volume, 0.24f, 1e-5f);
    // The sign of the area tells an outline from a hole: 100 for the outer square and -4 for the
    // hole leave the 96 mm² used above.
    ASSERT_EQ(info.layers.first().size(), 2);
    EXPECT_FLOAT_EQ(OrvoReadSLC::boundaryArea(info.layers.first().at(0)), 100.0f);
    EXPECT_FLOAT_EQ(OrvoReadSLC::boundaryArea(info.layers.first().at(1)), -4.0f);
    // One triangulated outline per layer at its height, covering the ring.
    ASSERT_EQ(reader.layerVertices().size(), 50);
    // Vertices and triangles are parallel lists, one entry per layer; each triangle is three
    // indices into the vertices of the same layer.
    ASSERT_EQ(reader.layerTriangles().size(), 50);
    const auto& vertices = *reader.layerVertices().at(9);
    const auto& triangles = *reader.layerTriangles().at(9);
    ASSERT_FALSE(triangles.isEmpty());
    ASSERT_EQ(triangles.size() % 3, 0);
    // Sums half the cross product of each triangle, made absolute so that winding does not matter.
    // A triangulation that filled the hole would give 100 instead of 96. Index 9 is the tenth
    // layer, so its vertices lie at 10 x 0.05 = 0.5 mm, the layer's top.
    double area = 0.0;
    for (qsizetype i = 0; i < triangles.size(); i += 3) {
        const QVector3D a = vertices.at(triangles[i]), b = vertices.at(triangles[i + 1]), c = vertices.at(triangles[i + 2]);
        area += std::abs(QVector3D::crossProduct(b - a, c - a).z()) * 0.5;
        EXPECT_FLOAT_EQ(a.z(), 10 * 0.05f);
    }
    EXPECT_NEAR(area, 96.0, 1e-3);
}

// The names are phrases with spaces, which gtest does not accept in a test name, so the suite is
// named through CaseNames::byName.
struct HeaderCase
{
    const char* name;
    QByteArray header;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadSlcHeader : public ::testing::TestWithParam<HeaderCase>
{
};

// Every header here ends where the reserved block must begin; a header taken
// to end elsewhere would misplace the table and fail the read.
TEST_P(ReadSlcHeader, EndsWhereTheReservedBlockBegins)
{
    OrvoReadSLC reader;
    QString reason;
    ASSERT_TRUE(readBytes(reader, MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(3, 0.1f), {{0.0f, 0.1f}}, GetParam().header), &reason))
        << reason.toStdString();
    EXPECT_EQ(reader.sliceInfo().layerCount, 3);
}

// The second header has its CR as byte 2048 and so runs to 2050 bytes, past the limit. In the
// third, the first CR LF SUB would end the header after 7 bytes; the reader must go on to the
// later one, after 19.
INSTANTIATE_TEST_SUITE_P(
    Headers, ReadSlcHeader,
    ::testing::Values(HeaderCase{"2048 bytes without a terminator", QByteArray(2048, 'h')},
                      HeaderCase{"a terminator begun at the limit is read to its end",
                                 QByteArray(2047, 'h') + "\r\n\x1a"},
                      HeaderCase{"CR CR LF SUB does not end at the second CR",
                                 QByteArray("abc\r\r\n\x1a") + "more text\r\n\x1a"},
                      HeaderCase{"a plain header", QByteArray("-SLCVER 2.0 -UNIT MM\r\n\x1a")}),
    CaseNames::byName);

// The lowest entry is listed second on purpose. Taking the first would give a thickness of 0.1,
// while the right one gives four layers of 0.05, a top of 0.2 mm.
TEST(ReadSlc, EveryLayerTakesTheThicknessOfTheLowestTableEntry)
{
    OrvoReadSLC reader;
    ASSERT_TRUE(readBytes(reader, MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(4, 0.05f), {{5.0f, 0.1f}, {0.0f, 0.05f}})));
    EXPECT_DOUBLE_EQ(reader.layerThickness(), double(0.05f));
    EXPECT_NEAR(reader.sliceInfo().maxZ, 0.2f, 1e-6f);
}

TEST(ReadSlc, AnEmptyLayerBlockAddsNoLayer)
{
    // The file holds four blocks, the second without boundaries and at a height between its
    // neighbours. Both the count and the vertex list must skip it, or the two would no longer
    // match layer by layer.
    QList<MeshFileHelpers::SlcLayer> layers = MeshFileHelpers::slcBlock(3, 0.05f);
    layers.insert(1, MeshFileHelpers::SlcLayer{0.07f, {}});
    OrvoReadSLC reader;
    ASSERT_TRUE(readBytes(reader, MeshFileHelpers::slcFile(layers)));
    EXPECT_EQ(reader.sliceInfo().layerCount, 3);
    EXPECT_EQ(reader.layerVertices().size(), 3);
}

struct DamageCase
{
    const char* name;
    // A function rather than the bytes, so a file is built only when its case runs. The lambdas
    // need no capture, since FirstBoundary has static storage.
    std::function<QByteArray()> bytes;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadSlcDamage : public ::testing::TestWithParam<DamageCase>
{
};

// A damaged file fails, allocates nothing it states, and leaves the result
// of the read before it.
TEST_P(ReadSlcDamage, FailsAndKeepsThePreviousResult)
{
    // The same reader object is used twice: the good read leaves a known state that the failing
    // read must not clear or replace.
    OrvoReadSLC reader;
    ASSERT_TRUE(readBytes(reader, MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(2, 0.05f))));
    QString reason;
    EXPECT_FALSE(readBytes(reader, GetParam().bytes(), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(reader.sliceInfo().layerCount, 2);
    EXPECT_EQ(reader.layerVertices().size(), 2);
    EXPECT_DOUBLE_EQ(reader.layerThickness(), double(0.05f));
}

// Skips the layer's height and its boundary count, four bytes each, to 304. A boundary starts with
// its vertex count and has its first x at + 8 and first y at + 12.
const qsizetype FirstBoundary = firstLayerOffset() + 8;

INSTANTIATE_TEST_SUITE_P(
    Files, ReadSlcDamage,
    ::testing::Values(
        DamageCase{"an empty file", [] { return QByteArray(); }},
        DamageCase{"a header cut short", [] { return QByteArray("-SLCVER 2.0\r\n"); }},
        DamageCase{"no reserved block", [] { return QByteArray("abc\r\n\x1a") + QByteArray(100, '\0'); }},
        DamageCase{"an empty sampling table", [] { return MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(2, 0.05f), {}); }},
        DamageCase{"a thickness of zero", [] { return MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(2, 0.05f), {{0.0f, 0.0f}}); }},
        DamageCase{"a negative thickness", [] { return MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(2, 0.05f), {{0.0f, -0.1f}}); }},
        DamageCase{"a thickness that is not a number",
                   [] { return MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(2, 0.05f), {{0.0f, std::numeric_limits<float>::quiet_NaN()}}); }},
        DamageCase{"an infinite thickness",
                   [] { return MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(2, 0.05f), {{0.0f, std::numeric_limits<float>::infinity()}}); }},
        DamageCase{"a table longer than the file",
                   [] {
                       QByteArray b = MeshFileHelpers::slcFile({}, {{0.0f, 0.05f}}, "h\r\n\x1a", false);
                       // With no layers and no end marker the single 16-byte entry ends the file,
                       // so the count byte is 17 from the end. 200 entries would need 3200 bytes
                       // where 16 are left.
                       b[b.size() - 17] = char(200);
                       return b;
                   }},
        DamageCase{"no end marker", [] { return MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(2, 0.05f), {{0.0f, 0.05f}},
                                                        "-SLCVER 2.0 -UNIT MM\r\n\x1a", false); }},
        DamageCase{"a file cut inside a boundary",
                   [] {
                       const QByteArray b = MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(2, 0.05f));
                       // Twelve bytes of vertex data are one whole x, y pair and the x of the
                       // next, so the cut falls within a vertex.
                       return b.left(FirstBoundary + 8 + 12);
                   }},
        DamageCase{"a boundary count larger than the file",
                   [] {
                       QByteArray b = MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(2, 0.05f));
                       // Read as a signed 32-bit number this count is -16, so a limit check done
                       // in int would let it through.
                       putCount(b, firstLayerOffset() + 4, 0xFFFFFFF0u);
                       return b;
                   }},
        DamageCase{"a vertex count larger than the file",
                   [] {
                       QByteArray b = MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(2, 0.05f));
                       // At 8 bytes a vertex this states about 16 GiB, and the product does not
                       // fit in 32 bits; the size has to be checked in a wider type before memory
                       // is reserved.
                       putCount(b, FirstBoundary, 0x7FFFFFFFu);
                       return b;
                   }},
        DamageCase{"a coordinate that is not a number",
                   [] {
                       QByteArray b = MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(2, 0.05f));
                       putFloat(b, FirstBoundary + 8 + 4, std::numeric_limits<float>::quiet_NaN());
                       return b;
                   }},
        DamageCase{"an infinite coordinate",
                   [] {
                       QByteArray b = MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(2, 0.05f));
                       putFloat(b, FirstBoundary + 8, -std::numeric_limits<float>::infinity());
                       return b;
                   }}),
    CaseNames::byName);

// The reader on its own thread, as the preview runs it.
class ReadSlcThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        reader = new OrvoReadSLC;
        // The exporter belongs to this thread; the reader goes.
        exporter = reader->takeExporter();
        // moveToThread must be called from the thread the object lives in now and needs an object
        // without a parent, which is why the reader is created plainly and moved before the thread
        // starts.
        reader->moveToThread(&thread);
        // Counted by an object of this thread: a spy on the reader would be
        // written by the reader's thread, and a signal sent before its wait
        // began would be missed.
        QObject::connect(reader, &OrvoReadSLC::taskFailed, &receiver, [this] { ++failed; });
        // The receiver lives in the test's thread, so these lambdas are queued and run only while
        // that thread processes events. The counters are thus touched by one thread and need no
        // lock.
        QObject::connect(reader, &OrvoReadSLC::taskFinished, &receiver, [this] { ++finished; });
        QObject::connect(reader, &OrvoReadSLC::taskCanceled, &receiver, [this] { ++canceled; });
        thread.start();
    }
    // Waits until the reader has ended a request, one way or another.
    bool waitForEnds(int ends, int ms = 10000)
    {
        // qWaitFor processes events while it waits, which is what delivers the queued signals. The
        // counters add up over the whole test, so a caller passes the earlier total plus the ends
        // it expects; false means the time ran out.
        return QTest::qWaitFor([&] { return failed + finished + canceled >= ends; }, ms);
    }
    void TearDown() override
    {
        // The order matters: quit ends the event loop, wait returns once the thread has finished,
        // and only then may the test's thread delete the reader. If SetUp stopped at its first
        // check, the thread never ran, the reader is null and nothing happens.
        thread.quit();
        thread.wait();
        delete reader;
    }
    QTemporaryDir dir;
    QThread thread;
    OrvoReadSLC* reader = nullptr;
    // Held here so that it stays alive beside the reader and is destroyed by the thread it belongs
    // to.
    std::unique_ptr<OrvoExportSlice> exporter;
    QObject receiver;
    int failed = 0;
    int finished = 0;
    int canceled = 0;
};

TEST_F(ReadSlcThread, AFileThatCannotBeOpenedOrReadFailsWithTaskFailedAlone)
{
    // The first path fails on opening. The second opens, but 400 bytes leave only 104 after the
    // 296 before the layers, too few for three of them.
    for (const QString& path : {dir.filePath(QStringLiteral("missing.slc")),
                                MeshFileHelpers::writeFile(dir.path(), QStringLiteral("cut.slc"), MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(3, 0.05f)).left(400))}) {
        // The total before this request. Since finished and canceled must stay 0, failed has to
        // equal the new total: 1 after the first path, 2 after the second.
        const int ends = failed + finished + canceled;
        QMetaObject::invokeMethod(reader, "execute", Q_ARG(QString, path));
        ASSERT_TRUE(waitForEnds(ends + 1)) << path.toStdString();
        EXPECT_EQ(failed, ends + 1) << path.toStdString();
        EXPECT_EQ(finished + canceled, 0);
    }
}

TEST_F(ReadSlcThread, CancellingDuringAReadGivesTaskCanceledOnly)
{
    const QString path = MeshFileHelpers::writeFile(dir.path(), QStringLiteral("block.slc"),
                                   MeshFileHelpers::slcFile(MeshFileHelpers::slcBlock(400, 0.05f), {{0.0f, 0.05f}}, QByteArray(2048, 'h')));
    // The first progress report comes from inside the layer loop.
    QObject::connect(reader, &OrvoReadSLC::fileConvertProgress, reader, [this] { reader->cancel(); },
                     Qt::DirectConnection);
    // The call is queued to the reader's thread. The direct connection above makes cancel run
    // inside the progress signal, in the middle of the read; a queued one would arrive only after
    // execute had returned.
    QMetaObject::invokeMethod(reader, "execute", Q_ARG(QString, path));
    ASSERT_TRUE(waitForEnds(1));
    // Keeps processing events a little longer, so that a second, wrong ending signal would still
    // be counted.
    QTest::qWait(50);
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(finished + failed, 0);
    EXPECT_EQ(reader->sliceInfo().layerCount, 0) << "nothing half read is kept";
}

// The conversion of an SLC file on a printer whose screen is turned: the layer
// images are those of the same printer unturned, turned a quarter, as the job
// panel's save writes them; not shifted and not left upright.
TEST(ReadSlcConversion, ARotatedPrinterGetsTheUprightPrintersLayersTurned)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An off-centre rectangle: a turn the wrong way or a shift moves it.
    const QPolygonF rectangle({{2.0, 1.0}, {6.0, 1.0}, {6.0, 3.0}, {2.0, 3.0}});
    OrvoReadSLC reader;
    ASSERT_TRUE(readBytes(reader, MeshFileHelpers::slcFile({{0.05f, {rectangle}}, {0.1f, {rectangle}}})));
    Profile profile;
    profile.name = QStringLiteral("resin");
    profile.thickness = 0.05;
    profile.bottomLayers = 1;
    profile.exposure = 2000;
    profile.exposureBottom = 20000;

    // Exports the slice for one printer and returns a layer image read back from the written file.
    // A missing offset or a short read gives a null image, which the size checks below report.
    const auto firstLayer = [&](bool rotation) {
        OrvoPrinterProperty printer;
        printer.type = QStringLiteral("Other");
        printer.width = 400;
        printer.height = 240;
        printer.z = 100;
        printer.pixelSize = 50.0f;
        printer.rotation = rotation;
        OrvoExportSlice exporter;
        exporter.setPrinter(printer);
        exporter.setProfile(profile);
        exporter.setSliceInfo(reader.sliceInfo());
        exporter.setTransform(OrvoReadSLC::conversionTransform(printer));
        // The spy must exist before the export starts, or an early signal would be missed. The
        // wait uses EXPECT because ASSERT returns without a value, which a lambda returning an
        // image cannot do.
        QSignalSpy written(&exporter, &OrvoExportSlice::exportSuccessful);
        const QString path = dir.filePath(rotation ? QStringLiteral("turned.oslr") : QStringLiteral("upright.oslr"));
        exporter.startExport(path);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !written.isEmpty(); }, 20000)) << "the exporter writes " << rotation;
        OrvoParseOcode parser;
        parser.executeParse(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(parser.layerOffsets().value(1, -1)))
            return QImage();
        // The last four of these 12 bytes are the big-endian length of the PNG that follows
        // directly.
        const QByteArray head = file.read(12);
        if (head.size() < 12)
            return QImage();
        return QImage::fromData(file.read(qFromBigEndian<quint32>(head.constData() + 8)), "PNG")
            .convertToFormat(QImage::Format_Grayscale8);
    };
    const QImage upright = firstLayer(false);
    const QImage turned = firstLayer(true);
    // The sizes are asserted before a pixel is read. At 50 µm a pixel the rectangle's middle, (4,
    // 2) mm off centre, lies at (200 + 80, 120 + 40) = (280, 160).
    ASSERT_EQ(upright.size(), QSize(400, 240));
    ASSERT_EQ(turned.size(), QSize(240, 400)) << "the turned screen's own size";
    // 80 x 40 pixels of 50 µm.
    EXPECT_EQ(upright.pixelColor(200 + 80, 120 + 40), QColor(Qt::white));
    // A quarter turn moves whole pixels without blending, so exact equality can be asked for. A
    // layer turned the wrong way would end up half a turn off, with the rectangle on the opposite
    // side of the centre.
    EXPECT_TRUE(turned.transformed(QTransform().rotate(90.0)) == upright)
        << "the turned layer, turned back, is the upright one";
}

TEST(ReadSlc, ConvertingWithNothingReadShowsSliceNotFound)
{
    QStringList texts;
    // Answers the message box in place of a user and records its two texts, looked up by the
    // labels' object names. The list compared below therefore also shows that just one box
    // appeared.
    OrvoMessageBox::setAnswerProvider([&](OrvoMessageBox& box) {
        texts << box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelTitle"))->text()
              << box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText"))->text();
        return 1;
    });
    bool asked = false;
    OrvoReadSLC::setSaveFileProvider([&](const QString&, const QString&, const QString&) {
        asked = true;
        return QString();
    });
    OrvoReadSLC reader;
    QSignalSpy failed(&reader, &OrvoReadSLC::exportFailed);
    QSignalSpy started(&reader, &OrvoReadSLC::startExportSlice);
    reader.saveSliceAs(Profile());
    // Both providers are static and hold references to this test's locals, so they must be cleared
    // before it returns; otherwise a later test could call into dead variables.
    OrvoMessageBox::setAnswerProvider({});
    OrvoReadSLC::setSaveFileProvider({});
    EXPECT_EQ(texts, QStringList({QStringLiteral("No Slice"), QStringLiteral("Slice not found!")}));
    // The refusal has to come before the file dialog, and no export may be started; the one
    // failure signal is all that a listener gets.
    EXPECT_FALSE(asked);
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(failed.count(), 1) << "the job panel leaves its export state";
}

}  // namespace
