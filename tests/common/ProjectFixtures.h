#pragma once

#include "MeshFileHelpers.h"
#include "io/OrvoSceneWriteInfo.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"

#include <QByteArray>
#include <QString>

// Projects for the tests, the benchmarks and the fuzz seeds, always made by
// the program's own project writer.
namespace ProjectFixtures {

// An instance over its own copy of the mesh, placed at `position`.
QSharedPointer<OrvoModelInstance> instanceOf(const MeshFileHelpers::IndexedMesh& mesh,
                                             const QVector3D& position = QVector3D());
// A second instance over the same mesh.
QSharedPointer<OrvoModelInstance> copyOf(const QSharedPointer<OrvoModelInstance>& instance,
                                         const QVector3D& position);
OrvoSceneObject objectOf(const QSharedPointer<OrvoModelInstance>& instance, const QString& path,
                         const spSupportInstanceList& supports = {});

// Two columns on the tray under the instance, joined by a bar, with a base:
// built by the program's support strategy from their records.
spSupportInstanceList sampleSupports(const QSharedPointer<OrvoModelInstance>& instance, spOrvoGroup* group = nullptr);

// A printer and a profile with a value in every stored field.
OrvoPrinterProperty samplePrinter();
Profile sampleProfile();

// The project document of the scene, as the writer writes it into the archive.
QByteArray projectDocument(const OrvoDB::OrvoSceneWriteInfo& info, const Profile& profile = sampleProfile(),
                           const OrvoPrinterProperty& printer = samplePrinter());
// A zip archive of one deflated entry holding the document.
QByteArray projectArchive(const QByteArray& document, const QString& entryName = QStringLiteral("scene.info"));
// Writes the project file through the writer's own save; false when it failed.
bool writeProject(const OrvoDB::OrvoSceneWriteInfo& info, const Profile& profile = sampleProfile(),
                  const OrvoPrinterProperty& printer = samplePrinter());

}  // namespace ProjectFixtures
