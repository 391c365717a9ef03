// Writes the seed corpus of the fuzz targets, one folder per target: the
// importers' from the shared mesh fixtures, small inputs in the byte layouts
// of the registration and exact-soup targets, a printer's replies for the FTP
// target and configuration files from the built-in catalogue:
//   fuzz_write_seeds <corpus folder>
// The corpus kept in the tree is this program's output.
#include "MeshFileHelpers.h"
#include "ProjectFixtures.h"
#include "printer/OrvoProfileExchange.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMatrix4x4>
#include <QPoint>
#include <QString>
#include <QVector3D>

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace MeshFileHelpers;

namespace {

void appendFloats(QByteArray& out, const QList<QVector3D>& points)
{
    for (const QVector3D& p : points)
        for (int k = 0; k < 3; ++k) {
            const float v = p[k];
            char bytes[sizeof v];
            std::memcpy(bytes, &v, sizeof v);
            out.append(bytes, sizeof v);
        }
}

// The registration target: the model's and the scan's float counts, then
// their coordinates. The scan is the model turned and moved, with `extra`
// points of its own.
QByteArray tavrelSeed(int extra)
{
    const QList<QVector3D> model = {{0, 0, 0}, {10, 0, 0}, {0, 7, 0}, {0, 0, 5}, {4, 3, 2}};
    QMatrix4x4 move;
    move.translate(1.5f, -2.0f, 0.5f);
    move.rotate(30.0f, 0.2f, 0.3f, 1.0f);
    QList<QVector3D> scan;
    for (const QVector3D& p : model)
        scan.append(move.map(p));
    for (int i = 0; i < extra; ++i)
        scan.append(QVector3D(20.0f + float(i), -3.0f, 1.0f));
    QByteArray out;
    out.append(char(3 * model.size()));
    out.append(char(3 * scan.size()));
    appendFloats(out, model);
    appendFloats(out, scan);
    return out;
}

// The exact-soup target: the entry, then two soups as vertex count, triangle
// count, coordinates (a byte k below 240 is (k % 16 - 8) / 2) and indices.
// Two overlapping tetrahedra, the second one half a unit up each axis.
QByteArray exactSoupSeed(int entry)
{
    QByteArray out(1, char(entry));
    const int corners[4][3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}};  // half units
    const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    for (int shift = 0; shift < 2; ++shift) {
        out.append(char(4));
        out.append(char(4));
        for (const auto& c : corners)
            for (int k = 0; k < 3; ++k)
                out.append(char(c[k] + shift + 8));
        for (const auto& f : faces)
            for (int k = 0; k < 3; ++k)
                out.append(char(f[k]));
    }
    return out;
}

// The preview-decoder target: frame width and height less one, then raw
// deflate data of the scanlines (filter byte 0, then the row) of a 16 x 8
// frame holding a white box.
QByteArray previewSeed(int level, int strategy)
{
    const int width = 16;
    const int height = 8;
    QByteArray rows;
    for (int y = 0; y < height; ++y) {
        rows.append(char(0));
        for (int x = 0; x < width; ++x)
            rows.append(char(y >= 2 && y < 6 && x >= 4 && x < 12 ? 0xFF : 0));
    }
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, -15, 8, strategy);
    QByteArray out(int(deflateBound(&zs, uLong(rows.size()))), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(rows.data());
    zs.avail_in = uInt(rows.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(int(zs.total_out));
    deflateEnd(&zs);
    return QByteArray(1, char(width - 1)) + QByteArray(1, char(height - 1)) + out;
}

// The FTP target's control stream: the replies a printer gives the send
// sequence and the other calls, in order. "%PASV%" stands for the server's
// data address; every data connection plays the whole input.
QByteArray ftpSeed(bool bareEnd)
{
    QByteArray replies = "220 printer ready\r\n331 password please\r\n230 logged in\r\n"
                         "227 Entering Passive Mode (%PASV%)\r\n150 listing\r\n226 done\r\n";
    for (int i = 0; i < 8; ++i)
        replies += "250 deleted\r\n";
    replies += "200 type I\r\n227 Entering Passive Mode (%PASV%)\r\n150 send it\r\n226 stored\r\n"
               "215 UNIX Type: L8\r\n257 \"/\" is the folder\r\n";
    if (bareEnd)
        return replies + "213";
    replies += "213 20240101120000\r\n200 type I\r\n213 20000\r\n257 \"/jobs\" made\r\n250 here\r\n"
               "250 up\r\n227 Entering Passive Mode (%PASV%)\r\n150 list\r\n226 done\r\n"
               "200 type I\r\n227 Entering Passive Mode (%PASV%)\r\n150 file\r\n226 sent\r\n"
               "350 go on\r\n250 renamed\r\n250 removed\r\n200 site\r\n221 bye\r\n";
    return replies;
}

QByteArray builtinCatalogue()
{
    QFile file(QStringLiteral(KESTOVA_BUILTIN_CATALOGUE));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The printer-configuration target: a user file of the catalogue's first
// device, a form feed, and the catalogue as a download of a later version.
QByteArray printerConfigSeed()
{
    const QByteArray catalogue = builtinCatalogue();
    const qsizetype firstEnd = catalogue.indexOf("</Device>");
    QByteArray user = catalogue.left(firstEnd) + "</Device>\n</Devices>\n";
    user.replace("<Devices>", "<Devices version=\"1.0\">");
    QByteArray downloaded = catalogue;
    downloaded.replace("<Devices>", "<Devices version=\"1.1\">");
    return user + '\f' + downloaded;
}

QByteArray supportPresetSeed()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Devices>\n <Device type=\"TOLK\">\n  <Printer sn=\"1\">\n"
           "   <Company name=\"Orvo\">\n    <Profiles>\n     <Profile name=\"resin\">\n"
           "      <Supports lift_height=\"5\" spacing=\"4.25\" diameter=\"1.2\" head_length=\"3\" "
           "touchpoint_size=\"0.5\" head_type=\"Cone\" base_type=\"Raft\" Connectior=\"2\" Internal=\"0\"/>\n"
           "     </Profile>\n     <Profile name=\"bare\">\n      <Supports spacing=\"4.0\"/>\n     </Profile>\n"
           "    </Profiles>\n   </Company>\n  </Printer>\n </Device>\n</Devices>\n";
}

// An exported profile list, as the profile editor writes it.
QByteArray profileListSeed()
{
    Profile a;
    a.name = QStringLiteral("A");
    a.visiable = true;
    a.thickness = 0.05;
    a.exposure = 2500;
    a.transitionLayers = 60;
    a.blur = 2;
    a.checkBlur = 1;
    a.offsetZ = 0.9f;
    Profile n = a;
    n.name = QStringLiteral("New");
    n.visiable = false;
    return OrvoProfileExchange::profileListBytes({a, n});
}

const char kManufacturerSeed[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Printer>
    <Company name="Orvo">
        <Profiles>
            <Profile name="A" visiable="0"><Slice exposure="1234" offset_z="0.7" shrink_in="4" shrink_out="1"/></Profile>
            <Profile name="N"><Slice exposure="2"/></Profile>
            <Profile name="N"><Slice exposure="3"/></Profile>
        </Profiles>
    </Company>
    <Company name="Fresh">
        <Profiles>
            <Profile name="F"><Slice exposure="5" blur="2" check_blur="1"/><Resin density="1.1" price="20" currency="EUR"/>
                <Supports spacing="4.5" diameter="1.2" Connectior="0" head_type="Cone"/></Profile>
        </Profiles>
    </Company>
</Printer>
)";

const char kOtherManufacturerSeed[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Printer><Company name="3"><Profiles><Profile name="R"><Slice exposure="9"/></Profile></Profiles></Company></Printer>
)";

// Contours for the letter extrusion: per contour a point count, then the
// points as 16-bit integers in 1/256 pixel.
QByteArray glyphSeed(const QList<QList<QPoint>>& contours)
{
    QByteArray bytes;
    for (const QList<QPoint>& contour : contours) {
        bytes.append(char(contour.size()));
        for (const QPoint& p : contour) {
            for (const int v : {p.x() * 256, p.y() * 256}) {
                bytes.append(char(v & 0xff));
                bytes.append(char((v >> 8) & 0xff));
            }
        }
    }
    return bytes;
}

}  // namespace

// The project target: a cube placed twice, one copy mirrored and turned,
// the other on two columns joined by a bar over a base.
QByteArray projectSeed()
{
    const auto cube = ProjectFixtures::instanceOf(cubeMesh(QVector3D(-5, -5, 10), QVector3D(5, 5, 20)));
    const auto copy = ProjectFixtures::copyOf(cube, QVector3D(20, 0, 0));
    copy->setMirrorFlags(OrvoModelInstance::MirrorX);
    copy->setAttitude(QQuaternion::fromEulerAngles(0, 0, 45));
    OrvoDB::OrvoSceneWriteInfo info;
    info.instances = {ProjectFixtures::objectOf(cube, QStringLiteral("cube.stl"), ProjectFixtures::sampleSupports(cube)),
                      ProjectFixtures::objectOf(copy, QStringLiteral("cube.stl"))};
    return ProjectFixtures::projectDocument(info);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const auto write = [&](const char* format, const char* name, const QByteArray& bytes) {
        const QString dir = root + QLatin1Char('/') + QLatin1String(format);
        QDir().mkpath(dir);
        writeFile(dir, QLatin1String(name), bytes);
    };
    const IndexedMesh cube = cubeMesh();
    const IndexedMesh ball = sphereMesh(64, 5.0f);

    write("stl", "cube_binary.stl", binaryStl(cube.facets()));
    write("stl", "cube_ascii.stl", asciiStl(cube.facets()));
    write("stl", "open_cube.stl", binaryStl(openCubeFacets()));
    write("stl", "ball_ascii.stl", asciiStl(ball.facets(), "ball"));

    write("obj", "cube_quads.obj", cubeObj());
    write("obj", "ball.obj", objText(ball));

    write("amf", "cube.amf", amfDocument(cube, "inch"));
    write("amf", "ball.amf", amfDocument(ball));
    write("amf", "cube_zipped.amf", zipArchive({{QStringLiteral("cube.amf"), amfDocument(cube)}}));

    // The 3MF target reads a package, or a bare model part when the input is no zip.
    write("3mf", "cube.3mf", threeMfPackage(threeMfModel(cube)));
    write("3mf", "cube.model", threeMfModel(cube));
    write("3mf", "ball.model", threeMfModel(ball, "inch"));

    write("glyph", "square.bin", glyphSeed({{{0, 0}, {0, 8}, {8, 8}, {8, 0}}}));
    write("glyph", "ring.bin", glyphSeed({{{0, 0}, {0, 9}, {9, 9}, {9, 0}}, {{3, 3}, {6, 3}, {6, 6}, {3, 6}}}));
    write("glyph", "overlapping_squares.bin", glyphSeed({{{0, 0}, {0, 6}, {6, 6}, {6, 0}}, {{3, 3}, {3, 9}, {9, 9}, {9, 3}}}));
    write("glyph", "bow_tie.bin", glyphSeed({{{0, 0}, {6, 6}, {6, 0}, {0, 6}}}));
    // The project target reads an archive, or the bare document when the input is no zip.
    const QByteArray project = projectSeed();
    write("oprj", "cubes_with_supports.oprj", ProjectFixtures::projectArchive(project));
    write("oprj", "cubes_with_supports.xml", project);

    write("tavrel", "turned.bin", tavrelSeed(0));
    write("tavrel", "turned_with_outliers.bin", tavrelSeed(2));

    const char* entries[] = {"union", "difference", "intersection", "symmetric_difference", "resolve"};
    for (int e = 0; e < 5; ++e)
        write("exactsoup", (std::string("tetrahedra_") + entries[e] + ".bin").c_str(), exactSoupSeed(e));

    write("previewDecoder", "box_rle.bin", previewSeed(6, Z_RLE));
    write("previewDecoder", "box_default.bin", previewSeed(6, Z_DEFAULT_STRATEGY));
    write("previewDecoder", "box_fixed.bin", previewSeed(6, Z_FIXED));
    write("previewDecoder", "box_stored.bin", previewSeed(0, Z_DEFAULT_STRATEGY));

    write("slc", "ring_layers.slc", slcFile(slcBlock(6, 0.05f)));
    write("slc", "two_table_entries.slc", slcFile(slcBlock(3, 0.1f), {{5.0f, 0.1f}, {0.0f, 0.05f}}));
    write("slc", "long_header.slc", slcFile(slcBlock(2, 0.05f), {{0.0f, 0.05f}}, QByteArray(2047, 'h') + "\r\n\x1a"));
    write("slc", "no_end_marker.slc", slcFile(slcBlock(2, 0.05f), {{0.0f, 0.05f}}, "-SLCVER 2.0\r\n\x1a", false));

    write("ftp", "send_sequence.txt", ftpSeed(false));
    write("ftp", "bare_code_at_the_end.txt", ftpSeed(true));
    const QByteArray config = printerConfigSeed();
    if (config.size() < 1000) {
        std::fprintf(stderr, "the built-in catalogue is missing: %s\n", KESTOVA_BUILTIN_CATALOGUE);
        return 1;
    }
    write("printerConfig", "user_and_download.xml", config);
    write("printerConfig", "download_only.xml", builtinCatalogue());
    write("supportPreset", "two_presets.xml", supportPresetSeed());
    write("recentFiles", "three_files.xml",
          recentFilesXml({QStringLiteral("/home/a/cube.stl"), QStringLiteral("/home/a/R&D <1>.obj"), QString()}));
    write("recentFiles", "eleven_files.xml", [] {
        QStringList paths;
        for (int i = 0; i < 11; ++i)
            paths << QStringLiteral("/models/part%1.stl").arg(i);
        return recentFilesXml(paths);
    }());
    write("ocfg", "profile_list.ocfg", profileListSeed());
    write("ocfg", "manufacturers.ocfg", QByteArray(kManufacturerSeed));
    write("ocfg", "other_manufacturer.ocfg", QByteArray(kOtherManufacturerSeed));
    // The first byte picks the reader.
    write("cloudReply", "login.bin",
          QByteArray(1, 0) + R"({"code":200,"data":{"uid":"12","token":"abc","cloud_url":"https://x/d"}})");
    write("cloudReply", "list.bin",
          QByteArray(1, 1) + R"({"code":200,"token":"t","data":[{"printer_sn":"S1","printer_name":"lab"}]})");
    write("cloudReply", "update.bin", QByteArray(1, 2) + R"({"code":200,"data":{"url":"https://d/a_1.exe","version":"1.3"}})");
    write("cloudReply", "greeting.bin", QByteArray(1, 3) + "220 TOLK_AB12345678_lab2 ready");
    write("cloudReply", "listing.bin", QByteArray(1, 4) + "/Printed\r\na.oslr\r\nb.oslr\r\n");
    return 0;
}
