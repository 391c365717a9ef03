/*
 * Judges whether a skeleton image shows one arch with two ends, and by what angle to turn it.
 * Three helpers work on images: toGreyImage makes 8-bit grey, dilateImage thickens shapes and
 * thinImage wears them down to thin lines. estimateArchAngle scans a skeleton for end points,
 * prunes those in tangles, looks for the apex from the middle of the chord, and calls turnAngleOf
 * only when the end count, the apex angle and the position fit. In the skeleton a pixel is set
 * only if it equals kForeground; other non-zero values count as background there.
 */
#include "dental/OrvoArchImage.h"

#include <QLoggingCategory>

#include <array>
#include <cmath>
#include <vector>

Q_LOGGING_CATEGORY(lcArchImage, "kestova.dental", QtWarningMsg)

namespace {

constexpr double kArchPi = 3.1415926535;
// The apex probe keeps its coarser constant: the probe points depend on it.
constexpr double kArchProbePi = 3.14;

double archDegrees(double radians)
{
    return radians * 180.0 / kArchPi;
}

// Reads one byte per pixel and checks no bounds. The callers stay one pixel inside the border so
// that all eight neighbours exist.
bool archIsSet(const QImage& image, int x, int y)
{
    return image.constScanLine(y)[x] == OrvoArchImage::kForeground;
}

// The skeleton copied into a fixed grid indexed [x][y]; cells outside count
// as background, which is how end points near the border read.
class ArchGrid
{
public:
    ArchGrid() : m_cells(OrvoArchImage::kGridSize * OrvoArchImage::kGridSize, 0) {}
    void set(int x, int y, int value)
    {
        if (inside(x, y))
            m_cells[x * OrvoArchImage::kGridSize + y] = value;
    }
    bool isSet(int x, int y) const
    {
        return inside(x, y) && m_cells[x * OrvoArchImage::kGridSize + y] == OrvoArchImage::kForeground;
    }

private:
    static bool inside(int x, int y)
    {
        return x >= 0 && y >= 0 && x < OrvoArchImage::kGridSize && y < OrvoArchImage::kGridSize;
    }
    std::vector<int> m_cells;
};

struct ArchScan
{
    ArchGrid grid;
    QVector<QPointF> ends;
    int minX = 1 << 30;
    int maxX = 0;
    int minY = 1 << 30;
    int maxY = 0;
};

int archSetNeighbours(const QImage& image, int x, int y)
{
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && archIsSet(image, x + dx, y + dy))
                ++count;
    return count;
}

ArchScan archScan(const QImage& image)
{
    ArchScan scan;
    bool any = false;
    for (int y = 1; y <= image.height() - 2; ++y) {
        for (int x = 1; x <= image.width() - 2; ++x) {
            const bool set = archIsSet(image, x, y);
            scan.grid.set(x, y, set ? OrvoArchImage::kForeground : 0);
            if (!set)
                continue;
            scan.minX = std::min(scan.minX, x);
            scan.maxX = std::max(scan.maxX, x);
            // Rows come in ascending order, so the first set pixel fixes minY. A skeleton within a
            // single row leaves maxY at 0.
            if (!any)
                scan.minY = y;
            any = true;
            if (y > scan.minY)
                scan.maxY = y;
            // One set neighbour makes an end point; an isolated pixel has none, and a pixel within
            // a line has at least two.
            if (archSetNeighbours(image, x, y) == 1)
                scan.ends.append(QPointF(x, y));
        }
    }
    return scan;
}

// How many of the eight half-sides of the 21 x 21 square around an end point
// the skeleton crosses; the corners are not read.
int archCrossedHalfSides(const ArchGrid& grid, int X, int Y)
{
    std::array<bool, 8> hit{};
    for (int t = 0; t <= 9; ++t) {
        hit[0] = hit[0] || grid.isSet(X - 10, Y - t);
        hit[1] = hit[1] || grid.isSet(X - 10, Y + t);
        hit[2] = hit[2] || grid.isSet(X + 10, Y - t);
        hit[3] = hit[3] || grid.isSet(X + 10, Y + t);
        hit[4] = hit[4] || grid.isSet(X - t, Y + 10);
        hit[5] = hit[5] || grid.isSet(X + t, Y + 10);
        hit[6] = hit[6] || grid.isSet(X - t, Y - 10);
        hit[7] = hit[7] || grid.isSet(X + t, Y - 10);
    }
    int count = 0;
    for (bool h : hit)
        count += h ? 1 : 0;
    return count;
}

// End points inside a tangle of branches are no ends of the arch.
void archPrune(const ArchGrid& grid, QVector<QPointF>& ends)
{
    // Fewer than three end points hold no surplus over the two an arch needs.
    if (ends.size() < 3)
        return;
    // The index moves on only when nothing was removed, because removeAt shifts the next point
    // into place i.
    for (int i = 0; i < ends.size();) {
        if (archCrossedHalfSides(grid, int(ends[i].x()), int(ends[i].y())) >= 2)
            ends.removeAt(i);
        else
            ++i;
    }
}

// A probe stepping diagonally can pass between the pixels of a diagonal
// one-pixel skeleton; a skeleton pixel beside the probed cell counts too.
bool archProbe(const ArchGrid& grid, int x, int y, QPointF& hit)
{
    // The probed cell comes first, so a direct hit wins over its neighbours.
    static const int kSteps[5][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto& step : kSteps) {
        if (grid.isSet(x + step[0], y + step[1])) {
            hit = QPointF(x + step[0], y + step[1]);
            return true;
        }
    }
    return false;
}

// Walks from the middle of the chord to both sides at right angles to it, up to about the chord's
// length, and returns the first skeleton pixel met. Without a hit it gives the middle rounded
// down, and without exactly two ends (0, 0).
QPointF archApex(const ArchGrid& grid, const QVector<QPointF>& ends)
{
    if (ends.size() != 2)
        return QPointF(0, 0);
    const QPointF e0 = ends[0];
    const QPointF e1 = ends[1];
    const double chord = std::hypot(e0.x() - e1.x(), e0.y() - e1.y());
    // acos loses the sign of the y difference. The scan lists ends from top to bottom, so e0 is
    // never below e1 and the direction comes out perpendicular; ends in another order would break
    // this. For (100, 50) and (200, 50) theta is 180, c about 0 and s about -1, so the first
    // probes go up.
    const double theta = archDegrees(std::acos((e0.x() - e1.x()) / chord));
    const QPointF m = (e0 + e1) / 2.0;
    const int reach = int(std::floor(std::hypot(m.x() - e0.x(), m.y() - e0.y())));
    const double angle = theta >= 90 ? (theta - 90) * kArchProbePi / 180 : (90 - theta) * kArchProbePi / 180;
    const double c = std::cos(angle);
    const double s = theta >= 90 ? -std::sin(angle) : std::sin(angle);
    for (int i = 0; i <= 2 * reach; ++i) {
        QPointF hit;
        if (archProbe(grid, int(std::floor(m.x() + i * c)), int(std::floor(m.y() + i * s)), hit))
            return hit;
        if (archProbe(grid, int(std::floor(m.x() - i * c)), int(std::floor(m.y() - i * s)), hit))
            return hit;
    }
    return QPointF(std::floor(m.x()), std::floor(m.y()));
}

// Compares only neighbours in scan order: (10, 10), (12, 11) and (90, 12) count as two ends.
int archDistinctEnds(const QVector<QPointF>& ends)
{
    int close = 0;
    for (int i = 0; i + 1 < ends.size(); ++i)
        if (std::abs(ends[i].x() - ends[i + 1].x()) < 5 && std::abs(ends[i].y() - ends[i + 1].y()) < 5)
            ++close;
    return int(ends.size()) - close;
}

// Angle at the apex between the lines to both ends: apex (50, 50) with ends (0, 0) and (100, 0)
// gives 90. An apex lying on an end gives NaN.
double archApexAngle(const QPointF& apex, const QPointF& e0, const QPointF& e1)
{
    const QPointF a = e0 - apex;
    const QPointF b = e1 - apex;
    const double dot = a.x() * b.x() + a.y() * b.y();
    return archDegrees(std::acos(dot / (std::hypot(a.x(), a.y()) * std::hypot(b.x(), b.y()))));
}

// Zhang and Suen: one of the two sub-steps; returns whether it removed anything.
bool archThinStep(QImage& image, bool first)
{
    // Pixels are only marked during the scan, so that every decision of a sub-step sees the same
    // image. Clearing them at once would make the result depend on the scan order.
    std::vector<QPoint> marked;
    for (int y = 1; y <= image.height() - 2; ++y) {
        for (int x = 1; x <= image.width() - 2; ++x) {
            if (!archIsSet(image, x, y))
                continue;
            // Clockwise from the pixel above: p[0] is above, p[2] right, p[4] below and p[6] left.
            const int p[8] = {archIsSet(image, x, y - 1),     archIsSet(image, x + 1, y - 1),
                              archIsSet(image, x + 1, y),     archIsSet(image, x + 1, y + 1),
                              archIsSet(image, x, y + 1),     archIsSet(image, x - 1, y + 1),
                              archIsSet(image, x - 1, y),     archIsSet(image, x - 1, y - 1)};
            // b counts the set neighbours, a the changes from unset to set in one turn around the
            // pixel. With a at 1 the neighbours form one unbroken run, so removing the pixel
            // splits nothing; b of at least 2 spares line ends, b of at most 6 spares inner
            // pixels.
            int b = 0;
            int a = 0;
            for (int k = 0; k < 8; ++k) {
                b += p[k];
                a += (!p[k] && p[(k + 1) % 8]) ? 1 : 0;
            }
            const int p2 = p[0], p4 = p[2], p6 = p[4], p8 = p[6];
            const bool side = first ? (p2 * p4 * p6 == 0 && p4 * p6 * p8 == 0)
                                    : (p2 * p4 * p8 == 0 && p2 * p6 * p8 == 0);
            if (b >= 2 && b <= 6 && a == 1 && side)
                marked.push_back(QPoint(x, y));
        }
    }
    for (const QPoint& point : marked)
        image.scanLine(point.y())[point.x()] = 0;
    return !marked.empty();
}

}  // namespace

QImage OrvoArchImage::blankGrey(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    // The table maps each index to the same grey level, so a pixel's byte is its brightness.
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    image.setColorTable(table);
    image.fill(0);
    return image;
}

QImage OrvoArchImage::toGreyImage(const QImage& source)
{
    QImage grey = blankGrey(source.width(), source.height());
    if (source.isNull())
        return grey;
    // The bytes are copied without a look at the source's colour table, so its indices must
    // already be grey levels.
    if (source.format() == QImage::Format_Indexed8) {
        for (int y = 0; y < source.height(); ++y)
            std::copy_n(source.constScanLine(y), source.width(), grey.scanLine(y));
        return grey;
    }
    const bool direct = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32 ||
                        source.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage rgb = direct ? source : source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = grey.scanLine(y);
        // The weights add up to 32, so white stays 255; pure red gives 11 * 255 / 32 = 87.
        for (int x = 0; x < rgb.width(); ++x)
            out[x] = uchar((11 * qRed(in[x]) + 16 * qGreen(in[x]) + 5 * qBlue(in[x])) / 32);
    }
    return grey;
}

void OrvoArchImage::dilateImage(QImage& image)
{
    // Reading from a copy keeps pixels grown in this call from growing again.
    const QImage copy = image.copy();
    // The margin of 3 keeps the 7 x 7 window inside the image.
    for (int y = 3; y <= image.height() - 4; ++y) {
        for (int x = 3; x <= image.width() - 4; ++x) {
            if (copy.constScanLine(y)[x] == 0)
                continue;
            bool edge = false;
            for (int j = y - 3; j <= y + 3 && !edge; ++j)
                for (int i = x - 3; i <= x + 3 && !edge; ++i)
                    edge = copy.constScanLine(j)[i] == 0;
            if (!edge)
                continue;
            // The block is 6 x 6 and reaches one pixel less to the right and down: a lone pixel at
            // (10, 10) fills 7 to 12 both ways.
            for (int j = y - 3; j <= y + 2; ++j)
                for (int i = x - 3; i <= x + 2; ++i)
                    image.scanLine(j)[i] = kForeground;
        }
    }
}

void OrvoArchImage::thinImage(QImage& image)
{
    if (image.width() < 3 || image.height() < 3)
        return;
    // Stops at the first sub-step that removes nothing, whichever of the two it is. It must end,
    // as every further round has cleared pixels.
    while (archThinStep(image, true) && archThinStep(image, false)) {
    }
}

// The cases are tried in order and the first that fits decides. The angle a is that of the vector
// from e1 to e0, with y growing downwards; results are not brought into one full turn.
float OrvoArchImage::turnAngleOf(const QPointF& e0, const QPointF& e1, int w, int h)
{
    // In float, as the angle is kept: a level chord read left to right is
    // then exactly 180 and gets no turn.
    const float a = float(archDegrees(std::atan2(e0.y() - e1.y(), e0.x() - e1.x())));
    const double midY = (e0.y() + e1.y()) / 2;
    // With w = 150, ends (100, 50) and (200, 50) give a = 180 and the result 540, a half turn;
    // (200, 60) and (100, 80) give about -11.3 and so 168.7.
    if (e0.y() < w && e1.y() < w) {
        qCDebug(lcArchImage) << "chaoshang";
        return float((a >= -90 && a <= 0) ? a + 180 : a + 360);
    }
    // With w = 150, ends (100, 200) and (200, 220) give about -168.7 and so 11.3.
    if (e0.y() > w && e1.y() > w) {
        if (a >= -180 && a <= -90)
            return float(a + 180);
        return a == 180.0f ? 0.0f : a;
    }
    if (e0.x() > w && e1.x() > w)
        return float(a);
    if (e0.x() < w && e1.x() < w)
        return float(a + 180);
    if (h > midY) {
        qCDebug(lcArchImage) << a << "xiexiangshang";
        return float((a >= -90 && a <= 0) ? a + 180 : a + 360);
    }
    if (midY > h) {
        qCDebug(lcArchImage) << "yuandushu" << a;
        return float((a >= -180 && a <= -90) ? a + 180 : a);
    }
    // Reached only when the chord's middle lies exactly at h.
    return 0.0f;
}

OrvoArchImage::Recognition OrvoArchImage::estimateArchAngle(const QImage& skeleton)
{
    Recognition result;
    // Other formats are turned away because the scan takes one byte as one pixel.
    if (skeleton.isNull() || skeleton.format() != QImage::Format_Indexed8)
        return result;
    const int w = skeleton.width() / 2;
    const int h = skeleton.height() / 2;
    ArchScan scan = archScan(skeleton);
    archPrune(scan.grid, scan.ends);
    result.apex = archApex(scan.grid, scan.ends);
    // Apex and end points are filled in before the verdict, so they are there for a rejected
    // skeleton too.
    result.endPoints = scan.ends;
    const int distinct = archDistinctEnds(scan.ends);
    if (distinct > 2) {
        result.verdict = Verdict::ManyEnds;
        return result;
    }
    if (distinct < 2)
        return result;
    const QPointF e0 = scan.ends[0];
    const QPointF e1 = scan.ends[1];
    // The skeleton's bounding box must enclose the image centre: in a 300 x 300 image rows 60 to
    // 240 pass, rows 160 to 240 do not.
    const bool straddles = scan.minX < w && w < scan.maxX && scan.minY < h && h < scan.maxY;
    // Written as a negated comparison so that a NaN angle is rejected as well.
    if (!(archApexAngle(result.apex, e0, e1) <= 100) || !straddles)
        return result;
    result.verdict = Verdict::Arch;
    result.turnAngle = turnAngleOf(e0, e1, w, h);
    return result;
}
