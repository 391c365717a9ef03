/*
 * Exercises the slice file format from both ends: a writer joins scrambled task and gcode text
 * with stored layer PNGs, and OrvoParseOcode reads the file back into offsets, profile, job data
 * and previews. The tests compute their offsets from one layout: a 64-byte header, two sections of
 * sixteen-bit units, records with a 12-byte head before each PNG, and a 4-byte trailer. Many use
 * the fixture's temporary job file, while others write to memory or to a device that fails at a
 * chosen byte. A successful file write empties the store, so a test that writes again must refill
 * it.
 */
#include "core/OrvoLayerImageStore.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/OrvoPngEncoder.h"
#include "slicing/OrvoPreviewDecoder.h"
#include "slicing/OrvoSliceFileWriter.h"
#include "slicing/OrvoSliceScrambler.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include "common/TestProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// Some values lie outside what the reader keeps (transition_layers 70, blur 3, shrink_in 4), so
// the round trip can show the clamping. The layer count stays 2 however many records a test
// writes, and the preview scale follows this count. The accented and Chinese characters take one
// UTF-16 unit each, so size() is also the number of units in the section.
const QString Task = QStringLiteral(
    "<Print><Device type=\"TOLK\" width=\"8\" height=\"6\" z=\"180\" pixel_size=\"50.000\" rotation=\"false\"/>"
    "<Profile name=\"Résine 樹脂\" visiable=\"1\"><Slice thickness=\"0.050\" transition_layers=\"70\" "
    "bottom_layers=\"2\" exposure=\"2000\" blur=\"3\" check_blur=\"1\" shrink_in=\"4\" shrink_out=\"1\" "
    "led_power=\"85\"/><Resin density=\"1.100\" price=\"0.050\" currency=\"€\"/></Profile>"
    "<Job><name>job</name><previewImage>preview.png</previewImage><layers>2</layers><time>60</time>"
    "<volumn>1.000</volumn></Job></Print>");
const QString Gcode = QStringLiteral("G21;G90;M18;");

// The writer receives sections that are already scrambled, each with its own marker and its own
// constant set. Swapping the sets would leave the reader unable to recognise the markers.
OrvoSliceFileWriter makeWriter(const QString& task = Task, const QString& gcode = Gcode)
{
    return OrvoSliceFileWriter(
        OrvoSliceScrambler(OrvoSliceScrambler::Set::Task).scrambleSection(OrvoSliceFileWriter::TaskMarker, task),
        OrvoSliceScrambler(OrvoSliceScrambler::Set::Gcode).scrambleSection(OrvoSliceFileWriter::GcodeMarker, gcode));
}

// Encodes the layer number as a count of white columns from the left, so a decoded image shows
// which layer it came from. whiteColumns must not exceed w, because setPixel rejects positions
// outside the image.
QImage layerImage(int w, int h, int whiteColumns)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < whiteColumns; ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    return image;
}

// A device that accepts the first `limit` bytes and then fails every write.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 limit) : m_limit(limit) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        // The write that crosses the limit is accepted in part and reports a short count; only the
        // next one returns -1. With a limit of 63, a 64-byte write returns 63, so a caller that
        // looks for -1 alone would miss the failure.
        const qint64 room = m_limit - written.size();
        if (room <= 0)
            return -1;
        const qint64 n = qMin(room, len);
        written.append(data, n);
        return n;
    }

private:
    qint64 m_limit;
};

// Records which of the three end signals arrived, so a test can also assert that the other two did
// not.
struct ParseResult
{
    QString finished;
    QString failed;
    bool canceled = false;
};

// Runs one parse and returns what it signalled. Use a fresh reader for each call: the connections
// stay on the reader and refer to this call's local result.
ParseResult parseFile(OrvoParseOcode& reader, const QString& path)
{
    ParseResult result;
    QObject::connect(&reader, &OrvoParseOcode::taskFinished, [&](const QString& p) { result.finished = p; });
    QObject::connect(&reader, &OrvoParseOcode::taskFailed, [&](const QString& c) { result.failed = c; });
    // Without a context object these slots run directly when the signal is emitted, so result is
    // filled in by the time executeParse returns.
    QObject::connect(&reader, &OrvoParseOcode::taskCanceled, [&] { result.canceled = true; });
    reader.executeParse(path);
    return result;
}

class SliceFileTest : public ::testing::Test
{
protected:
    QString path(const QString& name = QStringLiteral("job.oslr")) const { return dir.filePath(name); }

    // Writes the shared job file and returns its bytes. EXPECT is used throughout because the
    // ASSERT macros return without a value and compile only in void functions.
    QByteArray writeLayers(int layers, bool preview)
    {
        OrvoLayerImageStore store;
        // Added from the last layer to the first, so the order in the file must come from the
        // store's sorting and not from insertion.
        for (int i = layers; i >= 1; --i)
            store.addPngImage(QString::number(i), layerImage(8, 6, i));
        if (preview)
            store.addPngImage(QStringLiteral("preview.png"), layerImage(4, 4, 4));
        EXPECT_EQ(makeWriter().writeFile(path(), store), OrvoSliceFileWriter::Result::Ok);
        EXPECT_EQ(store.count(), 0);
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Opening with WriteOnly truncates the file, so a shorter broken case leaves no tail of the
    // previous one behind.
    void writeBytes(const QByteArray& bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir dir;
};

}  // namespace

TEST(OrvoSliceScrambler, EverySetRecoversAllSixteenBitUnitsAndBytes)
{
    for (auto set : {OrvoSliceScrambler::Set::Header, OrvoSliceScrambler::Set::Task, OrvoSliceScrambler::Set::Gcode}) {
        const OrvoSliceScrambler s(set);
        // Unscrambling multiplies by the modular inverse, so the product of the two constants must
        // be 1 in its low sixteen bits. For example 3 and 43691 are such a pair: 3 * 43691 =
        // 131073 = 2 * 65536 + 1.
        ASSERT_EQ(quint16(s.multiplier() * s.inverse()), 1);
        int mismatches = 0;
        // Mismatches are counted and checked once per set, so a wrong constant gives one failure
        // instead of up to 65536.
        for (quint32 v = 0; v < 65536; ++v)
            mismatches += s.unscramble(s.scramble(quint16(v))) != v;
        EXPECT_EQ(mismatches, 0) << int(set);
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(s.unscrambleByte(s.scrambleByte(quint8(b))), b);
        // FF is widened to FFFF: the product wraps, which plain division cannot undo.
        EXPECT_EQ(s.unscramble(s.scrambleByte(0xFF)), 0xFFFF);
    }
}

TEST(OrvoSliceFileWriter, LayerIdsFollowTheNameParts)
{
    // The layer number goes into the second-lowest byte upwards and the part after the dot into
    // the lowest byte: 12.3 gives 0x0C and 0x03. A larger second part is cut to eight bits, so 259
    // = 0x103 leaves 0x03. Names with three parts or without a number get id 0.
    const struct
    {
        const char* name;
        quint32 id;
    } cases[] = {{"1", 0x100}, {"17", 0x1100}, {"12.3", 0x0C03}, {"2.259", 0x0203},
                 {"1.2.3", 0}, {"preview.png", 0}, {"x", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(OrvoSliceFileWriter::layerId(QString::fromUtf8(c.name)), c.id) << c.name;
}

TEST_F(SliceFileTest, AnEmptyExportHoldsHeaderSectionsAndTrailerOnly)
{
    const QByteArray bytes = writeLayers(0, false);
    // Section lengths are counted in sixteen-bit units, four for the marker plus the text. The
    // gcode text has 12 characters, which makes 16 units or 32 bytes.
    const qint64 t = 4 + Task.size();
    const qint64 g = 4 + Gcode.size();
    // 64 header bytes and 4 trailer bytes surround the sections; with no layers there is no record
    // between them.
    EXPECT_EQ(bytes.size(), 68 + 2 * (t + g));
    EXPECT_TRUE(bytes.endsWith(QByteArray::fromHex("0dffffff")));

    OrvoParseOcode reader;
    const ParseResult r = parseFile(reader, path());
    EXPECT_EQ(r.finished, path());
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_TRUE(reader.previews().isEmpty());
}

TEST_F(SliceFileTest, RoundTripKeepsPreviewFirstLayersInOrderAndTextIntact)
{
    // Records go in as 2, preview, 1 and must come out as preview, 1, 2.
    std::vector<float> progress;
    OrvoLayerImageStore store;
    store.addPngImage(QStringLiteral("2"), layerImage(8, 6, 2));
    store.addPngImage(QStringLiteral("preview.png"), layerImage(4, 4, 4));
    store.addPngImage(QStringLiteral("1"), layerImage(8, 6, 1));
    OrvoSliceFileWriter writer = makeWriter();
    writer.setProgress([&](float v) { progress.push_back(v); });
    ASSERT_EQ(writer.writeFile(path(), store), OrvoSliceFileWriter::Result::Ok);
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    // Every value before the last belongs to the narrow band above 0.97 up to 0.99, with a small
    // allowance for float rounding. Writing the bound as i + 1 avoids an unsigned underflow if the
    // list is empty.
    for (size_t i = 0; i + 1 < progress.size(); ++i)
        EXPECT_TRUE(progress[i] > 0.97f && progress[i] <= 0.99f + 1e-6f) << progress[i];

    OrvoParseOcode reader;
    const ParseResult r = parseFile(reader, path());
    ASSERT_EQ(r.finished, path()) << r.failed.toStdString();

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const qint64 first = 64 + 2 * (4 + Task.size() + 4 + Gcode.size());
    EXPECT_EQ(bytes.mid(first, 8).toHex(), QByteArray("1affffff00000000"));  // the preview, id 0
    ASSERT_EQ(reader.layerOffsets().keys(), (QList<int>{1, 2}));
    EXPECT_LT(reader.layerOffsets()[1], reader.layerOffsets()[2]);
    for (int layer : {1, 2}) {
        // The offset points at the record's marker: the id follows at +4, the PNG size at +8, both
        // big-endian, and the PNG itself at +12.
        const qint64 at = reader.layerOffsets()[layer];
        EXPECT_EQ(qFromBigEndian<quint32>(bytes.constData() + at + 4), quint32(layer) << 8);
        const quint32 size = qFromBigEndian<quint32>(bytes.constData() + at + 8);
        const QImage back = QImage::fromData(bytes.mid(at + 12, size), "PNG").convertToFormat(QImage::Format_Grayscale8);
        EXPECT_EQ(back, layerImage(8, 6, layer));
    }
    // The preview record is not a layer, so three records yield two previews.
    ASSERT_EQ(reader.previews().size(), 2);

    ASSERT_EQ(reader.printer().profiles.size(), 1);
    const Profile& p = reader.printer().profiles.first();
    EXPECT_EQ(p.name, QStringLiteral("Résine 樹脂"));
    EXPECT_EQ(p.currency, QStringLiteral("€"));
    EXPECT_EQ(reader.recordedPrinterType(), QStringLiteral("TOLK"));
    EXPECT_EQ(reader.printer().width, 8);
    EXPECT_FLOAT_EQ(reader.layerThickness(), 0.05f);
    EXPECT_EQ(reader.jobInfo().layers, 2);
    EXPECT_EQ(reader.jobInfo().jobName, QStringLiteral("job"));
    // Clamped on reading: transition 70 -> 50, blur 3 -> both 0, shrink_in 4 -> both 0.
    EXPECT_EQ(p.transitionLayers, 50);
    EXPECT_EQ(p.blur, 0);
    EXPECT_EQ(p.checkBlur, 0);
    EXPECT_EQ(p.shrinkIn, 0.0);
    EXPECT_EQ(p.shrinkOut, 0.0);
    EXPECT_EQ(p.ledPower, 85);
}

// Each case damages one spot of a good file and expects the code for that spot. The first digit
// tells the part (2 header, 3 task, 4 gcode, 5 records). A last digit of 1 means the part is cut
// short or claims more than the file holds, 2 a wrong marker or header, and 5003 a PNG that
// reaches past the end.
TEST_F(SliceFileTest, BrokenFilesAreRefusedWithTheirCode)
{
    const QByteArray good = writeLayers(2, true);
    const qint64 t = 4 + Task.size();
    const qint64 g = 4 + Gcode.size();
    // Start of the first record, directly after both sections.
    const qint64 records = 64 + 2 * (t + g);
    QByteArray badMarker = good;
    badMarker[records] = 0x1B;
    QByteArray hugeSize = good;
    // Overwrites the size field, 8 bytes into the record head, with a value close to 2 GiB.
    qToBigEndian<quint32>(0x7FFFFFF0u, hugeSize.data() + records + 8);
    QByteArray hugeCount = OrvoSliceFileWriter::headerBytes(quint32(t), quint32(g), 0xFFFFFFFFu) + good.mid(64);
    // The count is in units, so 0x7FFFFFFF stands for 4294967294 bytes. Doubling it in a signed
    // 32-bit integer would overflow, so the length check has to work in a wider type.
    QByteArray hugeTask = OrvoSliceFileWriter::headerBytes(0x7FFFFFFFu, quint32(g), 0) + good.mid(64);
    QByteArray garbageTask = good;
    garbageTask[64] = char(garbageTask[64] ^ 0x01);

    // The cut points are chosen inside a part: the task loses one whole unit, the gcode half a
    // unit, the record head keeps 5 of its 12 bytes, and the last cut takes the 4 trailer bytes
    // plus 10 bytes of the PNG. The garbage header is 200 bytes long, so it is refused for its
    // content and not its length.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* code;
    } cases[] = {
        {"ten bytes", good.left(10), "2001"},
        {"garbage header", QByteArray(200, 'x'), "2002"},
        {"task cut short", good.left(64 + 2 * t - 2), "3001"},
        {"task count beyond the file", hugeTask, "3001"},
        {"wrong task marker", garbageTask, "3002"},
        {"gcode cut short", good.left(64 + 2 * (t + g) - 1), "4001"},
        {"record count beyond the file", hugeCount, "5001"},
        {"record head cut short", good.left(records + 5), "5001"},
        {"wrong record marker", badMarker, "5002"},
        {"record size beyond the file", hugeSize, "5003"},
        {"last png cut short", good.left(good.size() - 14), "5003"},
    };
    for (const auto& c : cases) {
        writeBytes(c.bytes);
        OrvoParseOcode reader;
        const ParseResult r = parseFile(reader, path());
        EXPECT_EQ(r.failed, QLatin1String(c.code)) << c.name;
        EXPECT_TRUE(r.finished.isEmpty()) << c.name;
    }
}

TEST_F(SliceFileTest, MissingFileAndBadPngAreReportedNotCrashed)
{
    OrvoParseOcode reader;
    EXPECT_EQ(parseFile(reader, path(QStringLiteral("none.oslr"))).failed, QStringLiteral("1001"));

    OrvoLayerImageStore store;
    // The writer stores the bytes without decoding them, so this write succeeds and the damage
    // shows only on reading. The length 15 covers the text without its terminating zero.
    store.add({QStringLiteral("1"), QByteArray("\x89PNG not really", 15)});
    ASSERT_EQ(makeWriter().writeFile(path(), store), OrvoSliceFileWriter::Result::Ok);
    OrvoParseOcode second;
    const ParseResult r = parseFile(second, path());
    EXPECT_TRUE(r.finished.isEmpty());
    EXPECT_EQ(r.failed, OrvoParseOcode::DamagedLayerImage);
    EXPECT_EQ(second.damagedLayer(), 1);
    // The offset is recorded although the image cannot be decoded, so the damaged record can still
    // be located.
    EXPECT_TRUE(second.layerOffsets().contains(1));
}

TEST_F(SliceFileTest, CancelDuringTheTaskEndsWithCanceledOnly)
{
    writeLayers(1, false);
    OrvoParseOcode reader;
    // The callback runs inside executeParse, so cancel() arrives while the parse is still at its
    // very start. The reader must then emit neither finished nor failed.
    reader.setProgress([&](float v) {
        if (v < 0.015f)
            reader.cancel();
    });
    const ParseResult r = parseFile(reader, path());
    EXPECT_TRUE(r.canceled);
    EXPECT_TRUE(r.finished.isEmpty());
    EXPECT_TRUE(r.failed.isEmpty());
}

TEST_F(SliceFileTest, AShortWriteAnywhereIsAFailure)
{
    OrvoLayerImageStore probe;
    probe.addPngImage(QStringLiteral("1"), layerImage(8, 6, 3));
    const QList<LayerImageEntry> entries = probe.takeSorted();
    const qint64 t = 4 + Task.size();
    const qint64 g = 4 + Gcode.size();
    // Exact size of a file with one record: header, sections, the 12-byte head, the PNG and the
    // trailer. The last case allows precisely this many bytes and must succeed.
    const qint64 full = 64 + 2 * (t + g) + 12 + entries[0].png.size() + 4;
    using R = OrvoSliceFileWriter::Result;
    // Each limit falls inside one part: 63 is a byte short of the header, 64 + 2 lets one task
    // unit through, and + 6 stops within a record's id. full - 20 ends 16 bytes before the end of
    // the PNG. full - 1 ends in the trailer, which is reported as RecordFailed as well.
    const struct
    {
        qint64 limit;
        R result;
    } cases[] = {{0, R::HeaderFailed},         {63, R::HeaderFailed},         {64 + 2, R::TaskFailed},
                 {64 + 2 * t + 2, R::GcodeFailed}, {64 + 2 * (t + g) + 6, R::RecordFailed},
                 {full - 20, R::RecordFailed}, {full - 1, R::RecordFailed},    {full, R::Ok}};
    for (const auto& c : cases) {
        FailingDevice device(c.limit);
        EXPECT_EQ(makeWriter().writeTo(device, entries), c.result) << c.limit;
    }
}

TEST_F(SliceFileTest, AFailedOpenLeavesNothingAndKeepsTheStore)
{
    OrvoLayerImageStore store;
    store.addPngImage(QStringLiteral("1"), layerImage(8, 6, 3));
    // The directory does not exist, and the writer must not create it, so the open itself fails.
    const QString bad = dir.filePath(QStringLiteral("missing/job.oslr"));
    EXPECT_EQ(makeWriter().writeFile(bad, store), OrvoSliceFileWriter::Result::OpenFailed);
    EXPECT_FALSE(QFile::exists(bad));
    // The store is emptied only by a write that succeeded; here the layer is still available for
    // another attempt.
    EXPECT_EQ(store.count(), 1);
    EXPECT_EQ(OrvoSliceFileWriter::errorText(OrvoSliceFileWriter::Result::OpenFailed, bad),
              QStringLiteral("An error occurred while writing the file:") + bad);
    EXPECT_EQ(OrvoSliceFileWriter::errorText(OrvoSliceFileWriter::Result::TaskFailed, bad),
              QStringLiteral("An error occurred while writing Task into the file:") + bad);
}

// A disk that takes no more bytes: the failure keeps the system's reason,
// not the text its cleanup leaves behind.
TEST_F(SliceFileTest, AFailedWriteKeepsTheSystemsReason)
{
    // Clears first, so every case starts with the same 20 layers whatever the previous write left
    // in the store.
    const auto fill = [](OrvoLayerImageStore& store) {
        store.clear();
        for (int i = 1; i <= 20; ++i)
            store.addPngImage(QString::number(i), layerImage(64, 48, i));
    };
    OrvoLayerImageStore store;
    fill(store);
    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    ASSERT_EQ(makeWriter().writeTo(whole, store.takeSorted()), OrvoSliceFileWriter::Result::Ok);
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    struct Case
    {
        rlim_t limit;
        OrvoSliceFileWriter::Result result;
    };
    // A limit of 0 stops the first byte of the header. The other limit is 10 bytes short of the
    // full size, the 4 trailer bytes and 6 bytes of the last PNG, so the failure comes in the
    // records.
    for (const Case& c : {Case{0, OrvoSliceFileWriter::Result::HeaderFailed},
                          Case{rlim_t(whole.size() - 10), OrvoSliceFileWriter::Result::RecordFailed}}) {
        fill(store);
        OrvoSliceFileWriter writer = makeWriter();
        {
            // The inner block confines the limit to the write, so the checks and the next refill
            // run without it.
            TestProcess::FileSizeLimit limit(c.limit);
            EXPECT_EQ(writer.writeFile(path(), store), c.result) << c.limit;
        }
        EXPECT_EQ(writer.errorString(), tooLarge) << c.limit;
        EXPECT_FALSE(QFile::exists(path()));
        EXPECT_EQ(OrvoSliceFileWriter::errorText(c.result, path(), writer.errorString()),
                  OrvoSliceFileWriter::errorText(c.result, path()) + QLatin1Char('\n') + tooLarge);
    }
}

TEST_F(SliceFileTest, SpooledRecordsAreStreamedAndAMissingSpoolKeepsTheOldFile)
{
    OrvoLayerImageStore memory;
    memory.addPngImage(QStringLiteral("preview.png"), layerImage(4, 4, 4));
    for (int i = 1; i <= 3; ++i)
        memory.addPngImage(QString::number(i), layerImage(8, 6, i));
    QList<LayerImageEntry> entries = memory.takeSorted();
    // The same entries written from memory serve as the reference: spooling must not change a
    // single byte of the file.
    const QByteArray inMemory = [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_EQ(makeWriter().writeTo(buffer, entries), OrvoSliceFileWriter::Result::Ok);
        return buffer.data();
    }();

    // The layers go to one spool, the preview stays in memory.
    QFile spool(path(QStringLiteral("w.spool")));
    ASSERT_TRUE(spool.open(QIODevice::WriteOnly));
    OrvoLayerImageStore store;
    store.add(entries[0]);
    // Layers enter the spool as 3, 2, 1 while the file needs 1, 2, 3, so the writer has to go to
    // each entry's offset and cannot read the spool straight through.
    for (int i = 3; i >= 1; --i) {
        LayerImageEntry e = entries[i];
        e.spool = spool.fileName();
        e.offset = spool.pos();
        e.size = e.png.size();
        ASSERT_EQ(spool.write(e.png), e.size);
        // With the PNG emptied, the spool is the only source left for this record's bytes.
        e.png.clear();
        store.add(e);
    }
    spool.close();
    ASSERT_EQ(makeWriter().writeFile(path(), store), OrvoSliceFileWriter::Result::Ok);
    QFile written(path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), inMemory);

    // A spool that lost its bytes fails the write; the earlier file stays.
    for (qint64 offset : {qint64(0), qint64(1) << 40, qint64(-1)}) {
        LayerImageEntry e{QStringLiteral("1"), QByteArray(), spool.fileName(), offset, qint64(1) << 20};
        store.add(e);
        EXPECT_EQ(makeWriter().writeFile(path(), store), OrvoSliceFileWriter::Result::RecordFailed) << offset;
        // The earlier readAll left the position at the end, so without the seek the comparison
        // would see an empty array.
        ASSERT_TRUE(written.seek(0));
        EXPECT_EQ(written.readAll(), inMemory);
        store.clear();
    }
    store.add({QStringLiteral("1"), QByteArray(), path(QStringLiteral("gone.spool")), 0, 10});
    EXPECT_EQ(makeWriter().writeFile(path(), store), OrvoSliceFileWriter::Result::RecordFailed);
}

// More layers than one decoding batch: previews keep the order of the layers.
TEST_F(SliceFileTest, PreviewsDecodedTogetherStayInLayerOrder)
{
    OrvoLayerImageStore store;
    const int layers = 90;
    for (int i = 1; i <= layers; ++i)
        store.addPngImage(QString::number(i), layerImage(100, 4, i));
    store.addPngImage(QStringLiteral("50"), layerImage(100, 4, 50));  // a second record for layer 50
    QImage colour(100, 4, QImage::Format_RGB32);  // not grey: read the general way
    colour.fill(Qt::white);
    store.addPngImage(QStringLiteral("91"), colour);
    ASSERT_EQ(makeWriter().writeFile(path(), store), OrvoSliceFileWriter::Result::Ok);
    OrvoParseOcode reader;
    const ParseResult r = parseFile(reader, path());
    ASSERT_EQ(r.finished, path()) << r.failed.toStdString();
    // Ninety layers, the second record for layer 50 and the colour layer make 92; a repeated id is
    // not merged.
    ASSERT_EQ(reader.previews().size(), layers + 2);
    int previousWhite = -1;
    for (const QImage& preview : reader.previews()) {
        ASSERT_FALSE(preview.isNull());
        // Mirrored left to right for "TOLK": white columns sit on the right.
        const QImage g = preview.convertToFormat(QImage::Format_Grayscale8);
        int white = 0;
        for (int x = 0; x < g.width(); ++x)
            white += g.constScanLine(0)[x] > 127;
        // Equal counts are allowed, because neighbouring layers can shrink to the same width (100
        // columns become 30) and layer 50 occurs twice. Results placed out of order would show up
        // as a drop.
        EXPECT_GE(white, previousWhite);
        // The first layer has one white column, about 0.3 of a pixel after scaling, so it may
        // leave nothing brighter than 127.
        if (white > 0) {
            EXPECT_GT(g.constScanLine(0)[g.width() - 1], 127);
        }
        previousWhite = white;
    }
    EXPECT_EQ(previousWhite, 30);  // the white colour layer, 100 columns at a scale of 0.3
}

// Layers as the export encodes them: each preview is the libraries' decode,
// scaled and mirrored for the file's printer type.
TEST_F(SliceFileTest, LayersTheExportEncodesReadAsTheLibrariesDecodeThem)
{
    QList<QByteArray> pngs;
    // The third raster is grey and uses the Default strategy, so the previews cover more than one
    // kind of encoding. The box moves 10 pixels and grows a row each time, which makes mixed-up
    // layers visible.
    for (int i = 0; i < 3; ++i) {
        OrvoLayerRaster raster;
        raster.frameWidth = 80;
        raster.frameHeight = 50;
        raster.x = 5 + 10 * i;
        raster.y = 3;
        raster.width = 20;
        raster.height = 30 + i;
        raster.pixels.assign(std::size_t(raster.width * raster.height), i == 2 ? 128 : 255);
        raster.pixels[7] = 0;  // one dark pixel, top row
        OrvoPngEncoder encoder(i == 2 ? OrvoPngEncoder::Strategy::Default : OrvoPngEncoder::Strategy::Runs);
        pngs.append(encoder.encode(raster));
    }
    OrvoLayerImageStore store;
    for (int i = 0; i < pngs.size(); ++i)
        store.add({QString::number(i + 1), pngs[i]});
    ASSERT_EQ(makeWriter().writeFile(path(), store), OrvoSliceFileWriter::Result::Ok);
    OrvoParseOcode reader;
    ASSERT_EQ(parseFile(reader, path()).finished, path());
    ASSERT_EQ(reader.previews().size(), pngs.size());
    const float scale = OrvoParseOcode::previewScale(2);  // the task's layer count
    for (int i = 0; i < pngs.size(); ++i) {
        const QImage expected =
            OrvoParseOcode::mirrorPreview(OrvoPreviewDecoder::decodeWithLibraries(pngs[i], scale), QStringLiteral("TOLK"));
        // At a scale of 0.3 the 80 by 50 frame becomes 24 by 15.
        EXPECT_EQ(reader.previews()[i].size(), QSize(24, 15)) << i;
        EXPECT_TRUE(reader.previews()[i] == expected) << i;
    }
}

// Qt resources can be opened only for reading, which makes this path a dependable stand for a
// write-protected file. The reader must not ask for write access.
TEST(OrvoParseOcode, AFileThatCannotBeWrittenIsRead)
{
    const QString path = QStringLiteral(":/slicing/readonly.oslr");
    QFile probe(path);
    ASSERT_FALSE(probe.open(QIODevice::ReadWrite));  // what "rb+" would have asked for
    OrvoParseOcode reader;
    const ParseResult r = parseFile(reader, path);
    ASSERT_EQ(r.finished, path) << r.failed.toStdString();
    EXPECT_EQ(reader.recordedPrinterType(), QStringLiteral("TOLK S"));
    ASSERT_EQ(reader.printer().profiles.size(), 1);
    EXPECT_EQ(reader.printer().profiles.first().name, QStringLiteral("Résine 樹脂"));
    EXPECT_EQ(reader.printer().profiles.first().currency, QStringLiteral("€"));
    EXPECT_EQ(reader.layerOffsets().keys(), (QList<int>{1, 2, 3}));
    ASSERT_EQ(reader.previews().size(), 3);
    // Layer squares grow by 1 mm (10 px) per layer, so each preview is brighter.
    auto white = [](const QImage& image) {
        const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
        int n = 0;
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x)
                n += g.constScanLine(y)[x] > 127;
        return n;
    };
    EXPECT_LT(white(reader.previews()[0]), white(reader.previews()[1]));
    EXPECT_LT(white(reader.previews()[1]), white(reader.previews()[2]));
}

TEST(OrvoParseOcode, PreviewsMirrorAsTheExportDid)
{
    QImage image(2, 2, QImage::Format_Grayscale8);
    image.fill(0);
    image.setPixel(0, 0, qRgb(255, 255, 255));  // top left
    // The white pixel starts at the top left. For exactly "TOLK" it moves on both axes to (1, 1);
    // the other types, "TOLK MAX" included, flip only top to bottom, so comparing just the start
    // of the name would be wrong.
    const struct
    {
        const char* type;
        QPoint white;
    } cases[] = {{"TOLK", {1, 1}}, {"TOLK MAX", {0, 1}}, {"Other", {0, 1}}, {"", {0, 1}}};
    for (const auto& c : cases) {
        const QImage m = OrvoParseOcode::mirrorPreview(image, QString::fromUtf8(c.type));
        EXPECT_EQ(qGray(m.pixel(c.white)), 255) << c.type;
    }
    // Larger jobs get smaller previews. 500 layers still belong to the 0.3 step, and 5001 already
    // to the smallest one.
    EXPECT_FLOAT_EQ(OrvoParseOcode::previewScale(600), 0.15f);
    EXPECT_FLOAT_EQ(OrvoParseOcode::previewScale(500), 0.3f);
    EXPECT_FLOAT_EQ(OrvoParseOcode::previewScale(5001), 0.05f);
}
