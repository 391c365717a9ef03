/*
 * Turns OBJ text into an indexed triangle list. parseBuffer joins continued lines into records and
 * gathers vertices and raw faces; faces wait until the last line is read, so a positive index may
 * name a vertex defined further down. triangulatePolygon then emits triangles: three corners
 * directly, four through splitQuad, more through clipEars. After that, computeNormals feeds
 * orientFaces, whose vote may reverse the winding. The work happens in a local soup swapped into
 * the caller's at the end, so a failure or cancel, both reported by throwing, leaves the caller's
 * soup as it was.
 */
#include "io/OrvoOBJImporter.h"
#include "io/detail/OrvoIoLog.h"

#include "io/OrvoFileBuffer.h"
#include "io/OrvoFlipFaceFuctor.h"
#include "io/OrvoGenFaceNormalFunctor.h"
#include "io/OrvoGenVertNormalFunctor.h"
#include "io/OrvoTextScanner.h"

#include <QDebug>

#include <cmath>
#include <string_view>

namespace {

using Words = std::vector<std::string_view>;

// Adds to words without clearing it, and a run of spaces yields no empty words. The words are
// views into the line, so the text behind it must outlive them.
void splitAtSpaces(std::string_view line, Words& words)
{
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t end = line.find(' ', pos);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        if (stop > pos)
            words.push_back(line.substr(pos, stop - pos));
        pos = stop + 1;
    }
}

// "1,5" reads as 1.5; anything that is no number reads as 0.
float readCoordinate(std::string_view word)
{
    const std::size_t comma = word.find(',');
    if (comma == std::string_view::npos)
        return OrvoTextScanner::toFloatPrefix(word);
    // A second comma ends the number: "1,5,7" is cut to "1,5" and joined as "1.5".
    const std::size_t second = word.find(',', comma + 1);
    std::string joined(word.substr(0, comma));
    joined += '.';
    joined += word.substr(comma + 1, second == std::string_view::npos ? std::string_view::npos : second - comma - 1);
    return OrvoTextScanner::toFloatPrefix(joined);
}

// The vertex a corner word names, -1 when it names none.
long long readCorner(std::string_view word, std::size_t verticesSoFar)
{
    while (!word.empty() && word.front() == '/')
        word.remove_prefix(1);
    const std::string_view first = word.substr(0, word.find('/'));
    long long i = 0;
    if (!OrvoTextScanner::toInt64(first, i) || i == 0)
        return -1;
    // Counting starts at 1, so "5/2/3" gives 4. There is no upper check here because the vertex
    // may still follow; triangulatePolygon checks the range once all vertices are known.
    if (i > 0)
        return i - 1;
    // Negative numbers count back from the vertices read up to this face: with 10 so far, -1 gives
    // 9 and -10 gives 0, while -11 lies before the first vertex and gives -1.
    const long long resolved = static_cast<long long>(verticesSoFar) + i;
    return resolved >= 0 ? resolved : -1;
}

void appendTriangle(QList<unsigned int>& out, unsigned int a, unsigned int b, unsigned int c)
{
    out.append(a);
    out.append(b);
    out.append(c);
}

QVector3D unitTowards(const QVector3D& from, const QVector3D& to)
{
    return (to - from).normalized();
}

// Both vectors must have unit length, since their dot product is taken directly as the cosine.
float angleBetween(const QVector3D& a, const QVector3D& b)
{
    return std::acos(QVector3D::dotProduct(a, b));
}

// Cuts along the diagonal that starts at a reflex corner if there is one, because the other
// diagonal would run outside the quad. A convex quad keeps corner 0.
void splitQuad(const QList<QVector3D>& v, const std::uint32_t* q, QList<unsigned int>& out)
{
    int chosen = 0;
    for (int e = 0; e < 4; ++e) {
        const QVector3D& p = v[q[e]];
        const QVector3D a = unitTowards(p, v[q[(e + 3) % 4]]);
        const QVector3D b = unitTowards(p, v[q[(e + 2) % 4]]);
        const QVector3D c = unitTowards(p, v[q[(e + 1) % 4]]);
        // The two angles on either side of the diagonal add up to the corner's inner angle, so a
        // sum above pi marks the corner as reflex.
        if (angleBetween(a, b) + angleBetween(b, c) > 3.1415926535f) {
            chosen = e;
            break;
        }
    }
    // Both triangles keep the quad's winding: with chosen = 1 they are q1 q2 q3 and q1 q3 q0.
    appendTriangle(out, q[chosen], q[(chosen + 1) % 4], q[(chosen + 2) % 4]);
    appendTriangle(out, q[chosen], q[(chosen + 2) % 4], q[(chosen + 3) % 4]);
}

struct Point2 {
    double u;
    double v;
};

// Flattens the polygon by dropping the axis along which its normal is longest, which keeps the
// projected area as large as possible. The normal is summed over all edges, so a collinear or
// reflex corner does not spoil it.
std::vector<Point2> projectPolygon(const QList<QVector3D>& v, const std::uint32_t* c, int n)
{
    float nx = 0, ny = 0, nz = 0;
    for (int i = 0; i < n; ++i) {
        const QVector3D& a = v[c[i]];
        const QVector3D& b = v[c[(i + 1) % n]];
        nx += (a.y() - b.y()) * (a.z() + b.z());
        ny += (a.z() - b.z()) * (a.x() + b.x());
        nz += (a.x() - b.x()) * (a.y() + b.y());
    }
    const float ax = std::abs(nx), ay = std::abs(ny), az = std::abs(nz);
    int drop;
    if (ax > ay && ax > az)
        drop = 0;
    else if (ax > ay)
        drop = 2;
    else if (ay > az)
        drop = 1;
    else
        drop = 2;
    const float dropped = drop == 0 ? nx : (drop == 1 ? ny : nz);
    std::vector<Point2> points(n);
    for (int i = 0; i < n; ++i) {
        const QVector3D& p = v[c[i]];
        Point2 q;
        if (drop == 0)
            q = {p.y(), p.z()};
        else if (drop == 1)
            q = {p.z(), p.x()};
        else
            q = {p.x(), p.y()};
        // Swapping the axes mirrors a polygon that would come out clockwise. The points are then
        // counter-clockwise for either facing, which the sign test in isConvex relies on.
        if (dropped < 0)
            std::swap(q.u, q.v);
        points[i] = q;
    }
    return points;
}

bool samePoint(const Point2& a, const Point2& b)
{
    return std::abs(a.u - b.u) <= 5e-6 && std::abs(a.v - b.v) <= 5e-6;
}

// Expects counter-clockwise points. Collinear corners give a cross product of 0 and count as not
// convex, so they are not clipped as flat ears.
bool isConvex(const Point2& prev, const Point2& cur, const Point2& next)
{
    const float cross = float(next.u - cur.u) * float(prev.v - cur.v) - float(next.v - cur.v) * float(prev.u - cur.u);
    return cross > 0.0f;
}

// Solves m as prev + s * (cur - prev) + t * (next - prev). With prev (0,0), cur (1,0), next (0,1)
// and m (0.25,0.25), s and t are both 0.25 and their sum 0.5 is below 1, so m is inside. The
// strict comparisons leave points on an edge outside.
bool insideTriangle(const Point2& prev, const Point2& cur, const Point2& next, const Point2& m)
{
    const float w0u = float(next.u - prev.u), w0v = float(next.v - prev.v);
    const float w1u = float(cur.u - prev.u), w1v = float(cur.v - prev.v);
    const float w2u = float(m.u - prev.u), w2v = float(m.v - prev.v);
    const float d00 = w0u * w0u + w0v * w0v;
    const float d01 = w0u * w1u + w0v * w1v;
    const float d11 = w1u * w1u + w1v * w1v;
    const float d02 = w2u * w0u + w2v * w0v;
    const float d12 = w2u * w1u + w2v * w1v;
    const float inv = 1.0f / (d00 * d11 - d01 * d01);
    const float s = (d00 * d12 - d02 * d01) * inv;
    const float t = (d02 * d11 - d12 * d01) * inv;
    return s > 0 && t > 0 && s + t < 1;
}

bool isEar(const std::vector<Point2>& pts, int prev, int cur, int next)
{
    if (!isConvex(pts[prev], pts[cur], pts[next]))
        return false;
    for (std::size_t m = 0; m < pts.size(); ++m) {
        const Point2& p = pts[m];
        // Skipped by position, not by index, so an outline that passes through the same point
        // twice does not block its own ears.
        if (samePoint(p, pts[cur]) || samePoint(p, pts[next]) || samePoint(p, pts[prev]))
            continue;
        if (insideTriangle(pts[prev], pts[cur], pts[next], p))
            return false;
    }
    return true;
}

void logFailedFace(const QList<QVector3D>& v, const std::vector<std::uint32_t>& c, int failedBefore)
{
    qCDebug(lcIo) << "find ear is fail.." << failedBefore;
    for (std::size_t m = 0; m < c.size(); ++m) {
        qCDebug(lcIo) << "qvec2d" << m << ": ";
        qCDebug(lcIo) << QString::asprintf("%.6f", v[c[m]].x());
        qCDebug(lcIo) << QString::asprintf("%.6f", v[c[m]].y());
        qCDebug(lcIo) << QString::asprintf("%.6f", v[c[m]].z());
    }
}

// Ear clipping in the plane of the polygon.  When no ear can be found the
// corners left are fanned, so the face is always covered completely.
bool clipEars(const QList<QVector3D>& v, const std::vector<std::uint32_t>& c,
              QList<unsigned int>& out, int failedBefore, const BaseImporter& importer)
{
    const int n = static_cast<int>(c.size());
    const std::vector<Point2> pts = projectPolygon(v, c.data(), n);
    std::vector<char> clipped(n, 0);
    int remaining = n;
    int prev = n - 1;
    int cur = 0;
    int wraps = 0;
    bool failed = false;
    while (remaining > 3) {
        if (importer.isCanceled())
            throw BaseImporter::ImportCanceled;
        int next = (cur + 1) % n;
        while (clipped[next])
            next = (next + 1) % n;
        // The step to next passes the end of the list once per round. A second pass since the last
        // clipped ear means that every corner left has been tried without success, and the loop
        // would otherwise not end.
        if (next < cur && ++wraps >= 2) {
            failed = true;
            break;
        }
        if (isEar(pts, prev, cur, next)) {
            appendTriangle(out, c[prev], c[cur], c[next]);
            clipped[cur] = 1;
            --remaining;
            cur = next;
            // prev stays where it is, since it is now the neighbour of next, and the shorter
            // polygon gets fresh rounds because a corner refused earlier may have become an ear.
            wraps = 0;
        } else {
            prev = cur;
            cur = next;
        }
    }
    if (failed)
        logFailedFace(v, c, failedBefore);
    // Three corners are left after success, more after a failure. The fan adds two triangles fewer
    // than corners left, so n corners give n - 2 triangles either way.
    std::vector<std::uint32_t> left;
    for (int i = 0; i < n; ++i) {
        if (!clipped[i])
            left.push_back(c[i]);
    }
    for (std::size_t i = 1; i + 1 < left.size(); ++i)
        appendTriangle(out, left[0], left[i], left[i + 1]);
    return !failed;
}

}  // namespace

bool OrvoOBJImporter::canRead(const QString& path) const
{
    return hasSuffix(path, "obj");
}

void OrvoOBJImporter::load(const QString& path, OrvoModelData& modelData)
{
    readInto(path, modelData);
}

void OrvoOBJImporter::readSoup(const QString& path, OrvoTriangleSoup& soup)
{
    m_file.setFileName(path);
    OrvoFileBuffer buffer;
    if (!buffer.open(path)) {
        qCCritical(lcIo) << "Loading Error:" << path << "  cannot be opened.";
        throw ImportFailed;
    }
    // The parser keeps views into the buffer, which therefore has to stay open until this call
    // returns.
    parseBuffer(buffer.data(), buffer.size(), soup, path);
}

void OrvoOBJImporter::parseBuffer(const char* data, std::size_t size, OrvoTriangleSoup& soup,
                                  const QString& name)
{
    m_fileSize = static_cast<std::uint32_t>(size);
    OrvoTriangleSoup out;
    FaceList faces;
    const std::size_t interval = size / 30;
    std::size_t lineCounter = 0;
    Words record;
    Words lineWords;

    const auto interpret = [&]() {
        if (record.empty())
            return;
        if (record[0] == "v") {
            float xyz[3] = {0, 0, 0};
            // Missing coordinates stay 0 and extra words are ignored. The vertex is added even for
            // a bare "v", so the numbering of later vertices does not shift.
            for (std::size_t i = 1; i < record.size() && i <= 3; ++i)
                xyz[i - 1] = readCoordinate(record[i]);
            out.vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
        } else if (record[0] == "f") {
            // The start is stored before the corners are, as cornerCount takes the distance to the
            // next start. A bare "f" becomes a face with no corners.
            faces.starts.push_back(faces.corners.size());
            for (std::size_t i = 1; i < record.size(); ++i)
                faces.corners.push_back(readCorner(record[i], out.vertices.size()));
        }
    };

    std::size_t pos = 0;
    while (pos < size) {
        std::size_t end = pos;
        while (end < size && data[end] != '\n')
            ++end;
        std::string_view line(data + pos, end - pos);
        pos = end + 1;
        // Without this, a Windows line ending would stick to the last word and hide a continuation
        // backslash from the test below.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        if (++lineCounter > interval) {
            lineCounter = 0;
            // Reading takes the first 0.8 of the progress and triangulation the rest. pos is one
            // past size after a last line without a newline, hence the clamp.
            reportProgress(0.8f * float(double(pos < size ? pos : size) / double(size)));
        }
        if (isCanceled()) {
            qCInfo(lcIo) << "Loading is cancaled.";
            throw ImportCanceled;
        }
        lineWords.clear();
        splitAtSpaces(line, lineWords);
        // The backslash must stand as a word of its own. "f 1 2 \" followed by "3 4" is read as
        // the single record "f 1 2 3 4".
        if (!lineWords.empty() && lineWords.back() == "\\") {
            record.insert(record.end(), lineWords.begin(), lineWords.end() - 1);
            continue;
        }
        record.insert(record.end(), lineWords.begin(), lineWords.end());
        interpret();
        record.clear();
    }
    // Handles a record left open when the text ends on a continued line; otherwise the record is
    // empty and nothing happens.
    interpret();

    if (faces.faceCount() == 0) {
        qCCritical(lcIo) << "Loading Error:" << name << m_message;
        throw ImportFailed;
    }
    triangulatePolygon(out.vertices, faces, out.indices);
    // Faces may exist and still give no triangle, when each has fewer than three corners or names
    // a missing vertex.
    if (out.indices.empty()) {
        qCCritical(lcIo) << "Loading Error:" << name << m_message;
        throw ImportFailed;
    }
    out.dropInvalidTriangles();
    // Normals come after the drop, so that they and the vote rest on the triangles that are kept.
    orientFaces(out, computeNormals(out));
    soup.vertices.swap(out.vertices);
    soup.indices.swap(out.indices);
}

void OrvoOBJImporter::triangulatePolygon(const QList<QVector3D>& vertices, const FaceList& faces,
                                         QList<unsigned int>& indices)
{
    const std::size_t faceCount = faces.faceCount();
    const std::size_t interval = faceCount / 30;
    std::size_t counter = 0;
    int failedFaces = 0;
    std::size_t rejectedFaces = 0;
    std::vector<std::uint32_t> corners;
    indices.reserve(indices.size() + 3 * faceCount);

    for (std::size_t f = 0; f < faceCount; ++f) {
        if (++counter > interval) {
            counter = 0;
            reportProgress(0.8f + 0.2f * float(double(f) / double(faceCount)));
        }
        if (isCanceled()) {
            qCDebug(lcIo) << "task is canceled!";
            throw ImportCanceled;
        }
        const std::size_t n = faces.cornerCount(f);
        if (n < 3)
            continue;
        corners.clear();
        bool valid = true;
        for (std::size_t k = 0; k < n && valid; ++k) {
            const long long c = faces.corners[faces.starts[f] + k];
            // Catches both the -1 from readCorner and numbers beyond the last vertex. The cast
            // value pushed for a bad corner is never used, since the whole face is dropped below.
            valid = c >= 0 && c < static_cast<long long>(vertices.size());
            corners.push_back(static_cast<std::uint32_t>(c));
        }
        if (!valid) {
            ++rejectedFaces;
            continue;
        }
        if (n == 3)
            appendTriangle(indices, corners[0], corners[1], corners[2]);
        else if (n == 4)
            splitQuad(vertices, corners.data(), indices);
        else if (!clipEars(vertices, corners, indices, failedFaces, *this))
            ++failedFaces;
    }
    if (rejectedFaces)
        qCWarning(lcIo) << "OBJ faces naming a missing vertex were dropped:" << rejectedFaces;
    qCDebug(lcIo) << " triangleate end.....";
}

std::vector<QVector3D> OrvoOBJImporter::computeNormals(const OrvoTriangleSoup& soup)
{
    OrvoGenFaceNormalFunctor faceNormals;
    const std::size_t triangles = soup.triangleCount();
    const std::uint32_t* idx = soup.indices.data();
    for (std::size_t t = 0; t < triangles; ++t)
        faceNormals(soup.vertices[idx[3 * t]], soup.vertices[idx[3 * t + 1]], soup.vertices[idx[3 * t + 2]]);

    std::vector<QVector3D> normals(soup.vertices.size());
    OrvoGenVertNormalFunctor vertexNormals(&faceNormals.normals(), &normals);
    // No triangle number is passed, so this loop has to visit the triangles in the same order as
    // the one that filled the face normals.
    for (std::size_t t = 0; t < triangles; ++t)
        vertexNormals(idx[3 * t], idx[3 * t + 1], idx[3 * t + 2]);
    for (QVector3D& n : normals)
        n = OrvoGenFaceNormalFunctor::normalizedOrSame(n);
    return normals;
}

// Needs one normal per vertex, in vertex order. On an outward-facing closed mesh the normal at the
// lowest point along a direction points against it and at the highest point along it; each end
// that does the opposite votes for a flip, up to 14 votes in all.
bool OrvoOBJImporter::orientFaces(OrvoTriangleSoup& soup, const std::vector<QVector3D>& normals)
{
    if (soup.vertices.empty())
        return false;
    const QVector3D directions[7] = {
        QVector3D(1, 0, 0), QVector3D(0, 1, 0), QVector3D(0, 0, 1), QVector3D(1, 1, 1).normalized(),
        QVector3D(-1, 1, 1).normalized(), QVector3D(-1, -1, 1).normalized(), QVector3D(1, -1, 1).normalized()};
    // About 0.087, the cosine of 85 degrees: normals nearly square to the direction, and zero
    // normals, cast no vote.
    const float tau = float(std::cos(1.4835298641527777));
    int votes = 0;
    for (const QVector3D& d : directions) {
        qsizetype lowest = 0, highest = 0;
        const QVector3D* points = soup.vertices.constData();
        float low = QVector3D::dotProduct(d, points[0]);
        float high = low;
        for (qsizetype i = 1; i < soup.vertices.size(); ++i) {
            const float x = QVector3D::dotProduct(d, points[i]);
            if (x < low) {
                low = x;
                lowest = i;
            }
            if (x > high) {
                high = x;
                highest = i;
            }
        }
        if (QVector3D::dotProduct(normals[lowest], d) > tau)
            ++votes;
        if (QVector3D::dotProduct(normals[highest], d) < -tau)
            ++votes;
    }
    qCDebug(lcIo) << "voteCount: " << votes;
    // Integer division makes the limit 3, so two votes leave the mesh alone and three flip it.
    if (votes < 7 / 2) {
        qCDebug(lcIo) << "mesh is positive........";
        return false;
    }
    OrvoFlipFaceFuctor flip;
    flip.indices().reserve(soup.indices.size());
    for (std::size_t t = 0; t < soup.triangleCount(); ++t)
        flip(soup.indices[3 * t], soup.indices[3 * t + 1], soup.indices[3 * t + 2]);
    soup.indices.swap(flip.indices());
    qCDebug(lcIo) << "mesh is negetive.........";
    return true;
}
