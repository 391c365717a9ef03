/*
 * Reads a slice file back into job data, printer settings and small layer previews. executeParse
 * opens the file and turns the outcome into a signal; parse walks the file strictly in order:
 * header, task section, G-code section, layer records. The header fixes the scrambler generation
 * and the section sizes, and the task supplies the layer count and printer type the previews
 * depend on, so these stages cannot be reordered. Errors travel as code strings, where an empty
 * string means success, and cancellation travels as a thrown WorkStatus.
 */
#include "slicing/OrvoParseOcode.h"

#include "slicing/OrvoPreviewDecoder.h"
#include "slicing/OrvoSliceFileWriter.h"
#include "slicing/OrvoSliceScrambler.h"
#include "slicing/OrvoSlicingLog.h"

#include <QDomDocument>
#include <QFile>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>

#include <vector>

namespace {

constexpr qint64 HeaderBytes = 64;
constexpr qint64 RecordHeadBytes = 12;

qint64 bytesLeft(QIODevice& file)
{
    return file.size() - file.pos();
}

quint32 bigEndianAt(const QByteArray& bytes, int offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

double number(const QDomElement& e, const char* name)
{
    return e.attribute(QLatin1String(name)).toDouble();
}

// Each of the 32 plain bytes is stored as one little-endian 16-bit unit, which is why 64 bytes are
// read. The numbers inside the plain bytes are big-endian.
QByteArray unscrambledHeader(const QByteArray& header, OrvoSliceScrambler::Generation generation)
{
    const OrvoSliceScrambler scrambler(OrvoSliceScrambler::Set::Header, generation);
    QByteArray plain(32, '\0');
    for (int i = 0; i < 32; ++i)
        plain[i] = char(scrambler.unscrambleByte(qFromLittleEndian<quint16>(header.constData() + 2 * i)));
    return plain;
}

// Drops the fraction, so 12.9 gives 12 and -3.7 gives -3. Values outside the int range, and NaN,
// which fails both comparisons, give 0 because converting them would be undefined. A missing
// attribute also gives 0.
int truncated(const QDomElement& e, const char* name)
{
    const double v = number(e, name);
    return (v > -2147483648.0 && v < 2147483648.0) ? int(v) : 0;
}

}  // namespace

// When readRecords returns this code, m_damagedLayer holds the number of the layer concerned.
const QString OrvoParseOcode::DamagedLayerImage = QStringLiteral("5004");

OrvoParseOcode::OrvoParseOcode(QObject* parent) : QObject(parent) {}

void OrvoParseOcode::clear()
{
    m_previews.clear();
    m_offsets.clear();
    // Layer numbers start at 1, so 0 means no damaged layer.
    m_damagedLayer = 0;
}

void OrvoParseOcode::report(float value)
{
    if (m_progress)
        m_progress(value);
}

// Unwinds to executeParse, which catches it, so methods in between need no cancel result of their
// own.
void OrvoParseOcode::throwIfCancelled() const
{
    if (m_cancel.load(std::memory_order_relaxed))
        throw WorkStatus::Cancelled;
}

// Ends with one signal: finished, failed with a code, or cancelled. The cancel flag is reset here,
// so a request made before the call has no effect on this run.
void OrvoParseOcode::executeParse(QString path)
{
    clear();
    m_path = path;
    m_cancel.store(false, std::memory_order_relaxed);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Q_EMIT taskFailed(QStringLiteral("1001"));
        return;
    }
    QString code;
    try {
        code = parse(file);
    } catch (WorkStatus) {
        file.close();
        Q_EMIT taskCanceled();
        return;
    }
    // Closed before the signal goes out, so a directly connected slot can open or replace the
    // file.
    file.close();
    if (code.isEmpty())
        Q_EMIT taskFinished(path);
    else
        Q_EMIT taskFailed(code);
}

// Returns an empty string on success or the code of the first failure. The first digit tells the
// stage: 2 header, 3 task, 4 G-code, 5 records.
QString OrvoParseOcode::parse(QIODevice& file)
{
    const QByteArray header = file.read(HeaderBytes);
    if (header.size() < HeaderBytes)
        return QStringLiteral("2001");
    // The constants of today's writer first, then those of files written before.
    QByteArray plain;
    // The marker is the test for the generation: the first set of constants that reveals it wins
    // and is kept in m_generation for the two sections that follow.
    bool known = false;
    for (const auto generation : {OrvoSliceScrambler::Generation::Current, OrvoSliceScrambler::Generation::Earlier}) {
        plain = unscrambledHeader(header, generation);
        if (plain.startsWith(OrvoSliceFileWriter::HeaderMarker)) {
            m_generation = generation;
            known = true;
            break;
        }
    }
    if (!known)
        return QStringLiteral("2002");
    // t and g count 16-bit units of the task and G-code sections, marker included; n counts layer
    // records.
    const quint32 t = bigEndianAt(plain, 8);
    const quint32 g = bigEndianAt(plain, 12);
    const quint32 n = bigEndianAt(plain, 16);
    qCDebug(lcSlicing) << "slice file version" << bigEndianAt(plain, 4) * 0.1 << "T" << t << "G" << g << "N" << n;
    report(0.01f);

    QString text;
    QString code = readSection(file, t, int(OrvoSliceScrambler::Set::Task), OrvoSliceFileWriter::TaskMarker,
                               "3001", "3002", text);
    if (!code.isEmpty())
        return code;
    if (!parseTask(text))
        return QStringLiteral("3003");
    report(0.02f);
    code = readSection(file, g, int(OrvoSliceScrambler::Set::Gcode), OrvoSliceFileWriter::GcodeMarker, "4001",
                       "4002", text);
    if (!code.isEmpty())
        return code;
    if (!parseGcode(text))
        return QStringLiteral("4003");
    report(0.03f);
    return readRecords(file, n);
}

// Reads and unscrambles one section of 16-bit units, checks the marker it begins with and returns
// the rest in text. The section takes twice as many bytes as units: 1000 units are 2000 bytes.
// text is left alone when a check fails.
QString OrvoParseOcode::readSection(QIODevice& file, qint64 units, int set, const QByteArray& marker,
                                    const char* shortCode, const char* markerCode, QString& text)
{
    // Checked before reading, so a damaged count cannot ask for a huge buffer. units is 64-bit
    // because doubling a large 32-bit count would wrap.
    if (units * 2 > bytesLeft(file))
        return QLatin1String(shortCode);
    const QByteArray bytes = file.read(units * 2);
    if (bytes.size() < units * 2)
        return QLatin1String(shortCode);
    const OrvoSliceScrambler scrambler(static_cast<OrvoSliceScrambler::Set>(set), m_generation);
    const int markerUnits = int(marker.size());
    // A section shorter than its marker counts as a wrong marker; this also keeps the loop below
    // inside bytes.
    if (units < markerUnits)
        return QLatin1String(markerCode);
    for (int i = 0; i < markerUnits; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(bytes.constData() + 2 * i);
        if (char(scrambler.unscrambleByte(unit)) != marker[i])
            return QLatin1String(markerCode);
    }
    text.resize(units - markerUnits);
    for (qint64 i = markerUnits; i < units; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(bytes.constData() + 2 * i);
        // Marker units hold single bytes, but text units are unscrambled to full 16-bit values, so
        // characters beyond Latin-1 survive.
        text[i - markerUnits] = QChar(scrambler.unscramble(unit));
    }
    return {};
}

QString OrvoParseOcode::readRecords(QIODevice& file, quint32 records)
{
    // Each record has at least its 12-byte head, so a count that cannot fit is refused before any
    // decoding starts.
    if (qint64(records) * RecordHeadBytes > bytesLeft(file))
        return QStringLiteral("5001");
    const float scale = previewScale(m_job.layers);
    // Mirrored while sampled, as mirrorPreview would.
    const OrvoPreviewDecoder::Mirror mirror{mirrorsHorizontally(m_printer.type), true};
    // Records are read in order; their images are decoded a batch at a time
    // on the pool, so only one batch of PNG bytes is held.
    struct Pending
    {
        qsizetype index;
        int layer;
        QByteArray png;
        QImage preview;
    };
    std::vector<Pending> batch;
    // Eight images for each thread keep the pool busy between reads: 4 threads give batches of 32.
    const std::size_t batchSize = std::size_t(qMax(1, QThread::idealThreadCount()) * 8);
    // False at the first layer (in file order) whose image does not decode.
    auto decodeBatch = [&] {
        // Each call writes only the preview of its own entry, so no lock is needed. Results move
        // into m_previews afterwards, on this thread, and cancellation is also thrown here rather
        // than inside the pool.
        QtConcurrent::blockingMap(batch, [&](Pending& p) {
            p.preview = OrvoPreviewDecoder::decode(p.png, scale, mirror);
        });
        throwIfCancelled();
        for (Pending& p : batch) {
            if (p.preview.isNull()) {
                m_damagedLayer = p.layer;
                // Cuts the list at the damaged image, so what remains is the unbroken run of
                // previews that decoded before it.
                m_previews.resize(p.index);
                qCWarning(lcSlicing) << "the image of layer" << p.layer << "in" << m_path << "does not decode";
                return false;
            }
            m_previews[p.index] = std::move(p.preview);
        }
        batch.clear();
        return true;
    };
    // Starts at the progress already reported. Later reports come when the fraction has grown by
    // more than 0.01, scaled by 0.8: of 1000 records, the first comes near record 41 with about
    // 0.033, still above 0.03.
    float lastFraction = 0.03f;
    for (quint32 i = 0; i < records; ++i) {
        throwIfCancelled();
        const qint64 offset = file.pos();
        const QByteArray head = file.read(RecordHeadBytes);
        if (head.size() < RecordHeadBytes)
            return QStringLiteral("5001");
        if (!head.startsWith(OrvoSliceFileWriter::RecordMarker))
            return QStringLiteral("5002");
        const float fraction = float(i) / float(records);
        if (fraction - lastFraction > 0.01f) {
            report(0.8f * fraction);
            lastFraction = fraction;
        }
        const quint32 id = bigEndianAt(head, 4);
        const quint32 size = bigEndianAt(head, 8);
        // The size comes from the file, so it is compared with what is left before a buffer of
        // that size is requested.
        if (qint64(size) > bytesLeft(file))
            return QStringLiteral("5003");
        const QByteArray png = file.read(size);
        if (png.size() < qint64(size))
            return QStringLiteral("5003");
        // The layer number sits above the low 8 bits of the id: 0x00012C00 gives 300. Ids with a
        // non-zero top byte or layer 0 are skipped, but only after their image bytes are read, so
        // the file stands at the next record.
        const int layer = qint32(id) >> 8;
        if (layer < 1 || (id >> 24) != 0)
            continue;
        // The offset is that of the record head, not of the PNG bytes.
        m_offsets.insert(layer, offset);
        // The empty image reserves the slot, so previews stay in file order whatever order the
        // pool finishes in. Its index is stored instead of a pointer because later appends may
        // move the list's storage.
        m_previews.append(QImage());
        batch.push_back({m_previews.size() - 1, layer, png, QImage()});
        if (batch.size() >= batchSize && !decodeBatch())
            return DamagedLayerImage;
    }
    // Handles the last, partly filled batch. An empty batch passes too, after one more cancel
    // check.
    if (!decodeBatch())
        return DamagedLayerImage;
    return {};
}

// The more layers a job has, the smaller its previews, which limits the memory they take together.
// Upper limits are inclusive: 1000 layers give 0.15, 1001 give 0.1.
float OrvoParseOcode::previewScale(int layers)
{
    if (layers <= 500)
        return 0.3f;
    if (layers <= 1000)
        return 0.15f;
    if (layers <= 3000)
        return 0.1f;
    if (layers <= 5000)
        return 0.08f;
    return 0.05f;
}

QImage OrvoParseOcode::mirrorPreview(const QImage& image, const QString& printerType)
{
    return image.mirrored(mirrorsHorizontally(printerType), true);
}

// The same test sets m_mirror in the OrvoLayerRasterizer constructor, so the two must change
// together or previews come out reversed. The comparison is exact and case-sensitive: only the
// precise name TOLK MAX is exempt.
bool OrvoParseOcode::mirrorsHorizontally(const QString& printerType)
{
    return printerType.startsWith(QLatin1String("TOLK")) && printerType != QLatin1String("TOLK MAX");
}

// Fills the job, printer and profile from the children of the root element, in document order;
// other tags are ignored. False means that the text is not well-formed XML or that a profile was
// refused.
bool OrvoParseOcode::parseTask(const QString& text)
{
    qCDebug(lcSlicing).noquote() << text;
    QDomDocument doc;
    if (!doc.setContent(text))
        return false;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("Job"))
            readJob(e);
        else if (e.tagName() == QLatin1String("Device"))
            readDevice(e);
        else if (e.tagName() == QLatin1String("Profile") && !readProfile(e))
            return false;
        throwIfCancelled();
    }
    return true;
}

bool OrvoParseOcode::parseGcode(const QString& text)
{
    for (QStringView line : QStringView(text).split(QLatin1Char(';'))) {
        Q_UNUSED(line);
        throwIfCancelled();
    }
    return true;
}

void OrvoParseOcode::readDevice(const QDomElement& device)
{
    const QString type = device.attribute(QStringLiteral("type"));
    // m_recordedType keeps its earlier value when the attribute is missing or empty, whereas
    // m_printer.type takes the empty string.
    if (!type.isEmpty())
        m_recordedType = type;
    m_printer.type = type;
    m_printer.width = truncated(device, "width");
    m_printer.height = truncated(device, "height");
    m_printer.z = truncated(device, "z");
    m_printer.pixelSize = float(number(device, "pixel_size"));
    // Only the exact text "true" turns rotation on; "1" or "True" does not.
    m_printer.rotation = device.attribute(QStringLiteral("rotation")) == QLatin1String("true");
}

// Builds a profile from the Slice and Resin children. A missing child yields a null element whose
// attributes read as empty, so its numbers become 0 instead of raising an error.
bool OrvoParseOcode::readProfile(const QDomElement& element)
{
    Profile p;
    p.name = element.attribute(QStringLiteral("name"));
    // A missing attribute counts as visible; only a present value that reads as 0 hides the
    // profile.
    p.visiable = !element.hasAttribute(QStringLiteral("visiable")) || element.attribute(QStringLiteral("visiable")).toInt() != 0;
    const QDomElement s = element.firstChildElement(QStringLiteral("Slice"));
    p.thickness = number(s, "thickness");
    m_thickness = float(p.thickness);
    p.bottomLayers = truncated(s, "bottom_layers");
    const int transition = truncated(s, "transition_layers");
    // Values outside 0 to 50 become 50, so 60 and -1 both give 50, while a missing attribute gives
    // 0.
    p.transitionLayers = (transition >= 0 && transition <= 50) ? transition : 50;
    p.exposure = truncated(s, "exposure");
    p.cooldown = truncated(s, "cooldown");
    p.exposureBottom = truncated(s, "exposure_bottom");
    p.cooldownBottom = truncated(s, "cooldown_bottom");
    p.speed = float(number(s, "speed"));
    p.speedBottom = float(number(s, "speed_bottom"));
    p.height = float(number(s, "height"));
    p.heightBottom = float(number(s, "height_bottom"));
    p.antiAliasingLevel = truncated(s, "anti_aliasing_level");
    p.antiAliasingGreyLevel = truncated(s, "anti_aliasing_grey_level");
    const int checkBlur = truncated(s, "check_blur");
    const int blur = truncated(s, "blur");
    // The two blur settings stand or fall together: check_blur 1 with blur 3 resets both to 0.
    const bool blurOk = (checkBlur == 0 || checkBlur == 1) && blur >= 0 && blur <= 2;
    p.checkBlur = blurOk ? checkBlur : 0;
    p.blur = blurOk ? blur : 0;
    const double in = number(s, "shrink_in");
    const double out = number(s, "shrink_out");
    // One value out of range discards the pair: 0.1 with 3.5 gives 0 for both. NaN fails the
    // comparisons and is discarded too.
    const bool shrinkOk = in >= -3.0 && in <= 3.0 && out >= -3.0 && out <= 3.0;
    p.shrinkIn = shrinkOk ? in : 0.0;
    p.shrinkOut = shrinkOk ? out : 0.0;
    p.shrinkInBottom = number(s, "shrink_in_bottom");
    p.shrinkOutBottom = number(s, "shrink_out_bottom");
    p.offsetX = float(number(s, "offset_x"));
    p.offsetY = float(number(s, "offset_y"));
    p.offsetZ = float(number(s, "offset_z"));
    p.ledPower = s.attribute(QStringLiteral("led_power")).toInt();
    const QDomElement r = element.firstChildElement(QStringLiteral("Resin"));
    p.density = float(number(r, "density"));
    p.price = float(number(r, "price"));
    p.currency = r.attribute(QStringLiteral("currency"));
    // Replaces the whole list, so after several Profile elements only the last one remains.
    m_printer.profiles = {p};
    return true;
}

// Copies the known child tags into m_job. A repeated tag overwrites the earlier value, and a
// number that does not parse becomes 0.
void OrvoParseOcode::readJob(const QDomElement& job)
{
    for (QDomElement e = job.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        const QString value = e.text();
        if (tag == QLatin1String("name"))
            m_job.jobName = value;
        else if (tag == QLatin1String("previewImage"))
            m_job.previewImageName = value;
        else if (tag == QLatin1String("layers"))
            m_job.layers = value.toInt();
        else if (tag == QLatin1String("time"))
            m_job.time = value.toInt();
        else if (tag == QLatin1String("volumn"))
            m_job.volume = value.toFloat();
        else if (tag == QLatin1String("price"))
            m_job.price = value.toFloat();
        else if (tag == QLatin1String("weight"))
            m_job.weight = value.toFloat();
    }
}
