// Writes the seed corpus of the importer fuzz targets from the shared mesh
// fixtures, one folder per format:
//   fuzz_write_seeds <corpus folder>
// The corpus kept in the tree is this program's output.
#include "MeshFileHelpers.h"

#include <QDir>
#include <QString>

#include <cstdio>

using namespace MeshFileHelpers;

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
    return 0;
}
