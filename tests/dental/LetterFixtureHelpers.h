#pragma once

#include "FontFixture.h"
#include "LabelOracle.h"

#include "dental/OrvoText3dModelInstance.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

// A scene of its own (manager, undo stack, root) and DejaVu as the
// "fonts/simhei.ttf" of a temporary current folder, for the letter tests.
class LetterScene : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static OrvoFontProperty fontOf(const QString& text, float size = 1.0f, float thickness = 4.0f,
                                   const QString& file = QStringLiteral("simhei.ttf"));
    // The preview object with its letters built for the text.
    void preview(const QString& text, float size = 1.0f, float thickness = 4.0f);
    // A model instance over the mesh, added to the scene without undo.
    spOrvoModelInstance addModel(const QList<QVector3D>& vertices, const QList<unsigned int>& indices);
    static LabelOracle::Solid worldSolid(const OrvoModelInstance& instance);

    std::unique_ptr<FontFixture::FontFolder> fonts;
    OrvoModelInstanceManager manager;
    QUndoStack undo;
    spOrvoGroup root;
    OrvoText3dModelInstance text;
};
