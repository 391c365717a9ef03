#pragma once

#include "dental/OrvoArchImage.h"
#include "dental/OrvoDentalLayout.h"
#include "dental/OrvoSilhouetteRenderer.h"
#include "scene/OrvoNodeVistor.h"

#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QQuaternion>
#include <QVector3D>
#include <QVector>

class OrvoModelData;
class OrvoModelInstance;
class OrvoModelInstanceManager;
class QOpenGLWidget;

// Brings dental arch models into a standard pose and lays them out on the
// tray: each model is levelled on its flat base, its top-view silhouette is
// thinned to a skeleton that tells an arch and its turn, and the group is
// placed lying (mode 0) or upright (any other mode). Runs on the GUI thread
// with the scene view's context for the renders; the whole run is one undo
// step that also takes the supports off and gives them back on undo.
class OrvoDantalModlePosSeting : public QObject, public OrvoNodeVistor
{
    Q_OBJECT
public:
    enum Recognised { RecognisedArch = 0, NotRecognised = 1 };

    OrvoDantalModlePosSeting();
    ~OrvoDantalModlePosSeting() override;

    void setManager(OrvoModelInstanceManager* manager) { m_manager = manager; }
    // The view whose context renders the silhouettes; without one no model
    // is recognised and all take the fallback orientation.
    void setView(QOpenGLWidget* view) { m_renderer.setView(view); }

    void arrangeModels(int mode);

    void analyseInstance(OrvoModelInstance& instance, int index, int mode);
    void levelOnFlatBase(OrvoModelInstance& instance);
    void orientByMinimumDepth(OrvoModelInstance& instance);
    void orientAndTurn(OrvoModelInstance& instance);

    // The turn about z that brings the last recognised arch into the
    // standard direction, in the instance's attitude frame.
    QQuaternion standardTurnOf(const OrvoModelInstance& instance) const;
    // The first mesh below an instance, or null.
    static OrvoModelData* meshOf(OrvoModelInstance& instance);
    // The 100 mm silhouette shrunk to 80 x 80, grey, dilated and thinned.
    static QImage skeletonOf(const QImage& render);

Q_SIGNALS:
    // After every run, the poses applied as one undo step.
    void arrangeFinished(int mode);

public:
    const QVector<int>& recognisedFlags() const { return m_recognised; }
    int currentFlag() const { return m_currentFlag; }
    float turnAngle() const { return m_turnAngle; }
    QVector3D baseNormal() const { return m_baseNormal; }
    const OrvoDentalLayout::Counts& counts() const { return m_counts; }
    QVector3D buildArea() const { return m_buildArea; }

private:
    void refreshInstanceList();
    void orientAll(int mode);
    void recognise(OrvoModelInstance& instance);
    void count(OrvoArchImage::Verdict verdict);
    void layOut(int mode);

    QList<OrvoModelInstance*> m_instances;
    QMatrix4x4 m_localToWorld;
    QVector<int> m_recognised;
    QVector3D m_buildArea;
    int m_currentFlag = NotRecognised;
    QVector3D m_baseNormal;
    float m_turnAngle = 0.0f;
    OrvoDentalLayout::Counts m_counts;
    OrvoSilhouetteRenderer m_renderer;
    OrvoModelInstanceManager* m_manager = nullptr;
};
