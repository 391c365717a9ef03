#pragma once

#include "instances/OrvoInstanceRecord.h"
#include "io/OrvoModelLoader.h"
#include "scene/OrvoBoundingBox.h"

#include <QVector3D>

class OrvoModelInstanceManager;
class QWidget;
struct OrvoWorkspaceTexts;

// Decides how handed-back models enter the scene: names the files that could
// not be read, marks open meshes, offers the inch and the shrink rescale, and
// adds the models through the instance manager as one undo step. GUI thread.
class OrvoLoadResultPlacer
{
public:
    enum class Axis { X, Y, Z };

    OrvoLoadResultPlacer(OrvoModelInstanceManager& manager, const OrvoWorkspaceTexts& texts, QWidget* boxParent);

    // Models read from files: inch check, failed files named, shrink check, add.
    void placeLoaded(const LoadItemArray& items, bool keepOriCoord);
    // Models computed by a mesh operation: shrink check and add.
    void placeComputed(const LoadItemArray& items, bool keepOriCoord);
    // Models of a read project: open meshes marked, added where the project
    // put them.
    void placeProject(const LoadItemArray& items);
    // Models of a repair run; the scene's dirty flag is as before the run.
    void placeRepaired(const LoadItemArray& items, bool inPlace);

    // The tray the inch check measures against: the current printer's build
    // area, any of the four device keys that is set taking its field's place.
    static QVector3D inchCheckTray();
    // A millimetre model that would still fit after scaling by 25.4.
    static bool isInchCandidate(const OrvoBoundingBox& bound, const QString& unit, const QVector3D& tray);
    // Some extent strictly exceeds the build extent; never for an empty or
    // non-finite bound or build area.
    static bool isTooBig(const QVector3D& extents, const QVector3D& build);
    // The axis with the largest extent-to-build ratio; Z wins ties, then Y.
    static Axis limitingAxis(const QVector3D& extents, const QVector3D& build);
    // In (0, 1]: 0.9 of build over model extent on the limiting axis when it
    // overhangs there, else 1.
    static float shrinkFactor(const QVector3D& extents, const QVector3D& build);
    static QVector3D extentsOf(const OrvoBoundingBox& bound);

private:
    bool ask(const QString& question) const;
    void checkModelSize(const LoadItemArray& items) const;
    void shrinkOversizedModels(const LoadItemArray& items) const;
    void add(const LoadItemArray& items, bool place, bool inPlace);
    // Names the models that found no free spot on the tray.
    void reportUnplaced(const OrvoInstanceRecordList& records) const;

    OrvoModelInstanceManager& m_manager;
    const OrvoWorkspaceTexts& m_texts;
    QWidget* m_boxParent;
};
