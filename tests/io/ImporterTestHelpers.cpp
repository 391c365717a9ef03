#include "ImporterTestHelpers.h"

#include "core/OrvoConstants.h"

SoupResult readSoup(BaseImporter& importer, const QString& path)
{
    SoupResult result;
    result.soup.unitName = OrvoConst::UnitMillimeter;
    try {
        importer.readSoup(path, result.soup);
    } catch (BaseImporter::ImportStatus status) {
        result.status = status;
    }
    return result;
}

QVector3D corner(const OrvoTriangleSoup& soup, std::size_t t, int c)
{
    return soup.vertices.at(qsizetype(soup.indices.at(qsizetype(3 * t + c))));
}
