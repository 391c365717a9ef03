#pragma once

#include <QList>
#include <QString>

class OrvoModelData;
class OrvoModelInstance;
class OrvoModelLoader;

// Merges laid letters into a model with the exact boolean engine: the
// model and the letters, each in its world frame, are united (raised
// letters) or the letters are cut out of the model (engraved letters). On
// success the loader announces the merged model as a labelled boolean
// result; a refused operand or a failed operation leaves everything as it
// was and returns false with the reason in error().
class OrvoLabelExactMerge
{
public:
    bool merge(bool unite, OrvoModelInstance* model, const QList<OrvoModelInstance*>& letters, OrvoModelLoader* loader);
    // Just the geometry: the merged mesh in world space, or false.
    bool mergedMesh(bool unite, OrvoModelInstance* model, const QList<OrvoModelInstance*>& letters,
                    OrvoModelData& result);
    QString error() const { return m_error; }

    // The instance's mesh mapped into its world frame, outward facing also
    // when the instance is mirrored.
    static void worldMeshOf(const OrvoModelInstance& instance, OrvoModelData& out);

private:
    bool lettersSolid(const QList<OrvoModelInstance*>& letters, OrvoModelData& out);
    bool run(const OrvoModelData& a, const OrvoModelData& b, int operation, OrvoModelData& out);

    QString m_error;
};
