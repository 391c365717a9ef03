/*
 * Sets up a scene for letter tests and turns meshes and instances into the forms those tests need.
 * SetUp connects the root group and undo stack to the manager and then the manager to the text
 * object; preview and addModel rely on this.
 */
#include "LetterFixtureHelpers.h"

#include "dental/OrvoLabelExactMerge.h"
#include "instances/OrvoInstanceRecord.h"

void LetterScene::SetUp()
{
    fonts = std::make_unique<FontFixture::FontFolder>();
    ASSERT_TRUE(fonts->isValid());
    root = spOrvoGroup::create();
    manager.setRootGroup(root);
    manager.setUndoStack(&undo);
    text.setInstanceManager(&manager);
}

void LetterScene::TearDown()
{
    // The font is released while the font folder still exists, so the folder goes last.
    text.deleteFont();
    manager.removeInstances(manager.instanceRecordList());
    fonts.reset();
}

OrvoFontProperty LetterScene::fontOf(const QString& t, float size, float thickness, const QString& file)
{
    OrvoFontProperty p;
    p.fontFile = file;
    p.text = t;
    p.size = size;
    p.thickness = thickness;
    p.depth = 1.5f;
    return p;
}

void LetterScene::preview(const QString& t, float size, float thickness)
{
    text.setFontProperty(fontOf(t, size, thickness));
    text.createPreviewLetters();
}

spOrvoModelInstance LetterScene::addModel(const QList<QVector3D>& vertices, const QList<unsigned int>& indices)
{
    auto data = spOrvoModelData::create();
    data->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(vertices));
    data->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(indices));
    auto instance = spOrvoModelInstance::create();
    instance->addChild(data);
    instance->setName(QStringLiteral("model"));
    auto record = spOrvoInstanceRecord::create();
    record->instance = instance;
    record->sourcePath = QStringLiteral("model.stl");
    manager.addInstances({record});
    return instance;
}

// Returns copies of the arrays, so the solid stays valid after the local world mesh is gone.
LabelOracle::Solid LetterScene::worldSolid(const OrvoModelInstance& instance)
{
    OrvoModelData world;
    OrvoLabelExactMerge::worldMeshOf(instance, world);
    LabelOracle::Solid s;
    s.vertices = *world.vertexArray();
    s.indices = *world.indexArray();
    return s;
}
