#pragma once

#include "dental/OrvoFontProperty.h"
#include "dental/orvoFontMatrixProperty.h"
#include "io/OrvoModelLoader.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>
#include <QVector3D>

#include <atomic>

class OrvoModelInstance;
class OrvoModelInstanceManager;

// 3D text: one letter string per character of the current text (no text
// until a font and a text are given), the letter nodes the view lays along a
// stroke on a model, and, as a worker without parent on the worker thread,
// the merge of laid letters into a model. The letter geometry is not built
// yet: there are no letter nodes, so no text can be laid, and a merge
// request ends at once with addlabelfailed and leaves the scene as it was.
class OrvoText3dModelInstance : public QObject
{
    Q_OBJECT
public:
    OrvoText3dModelInstance();
    ~OrvoText3dModelInstance() override;

    const QStringList& letters() const { return m_letters; }
    bool hasText() const { return !m_letters.isEmpty(); }

    // The parent of the worker's progress reporting; never touched off its thread.
    void setProgressParent(QObject* parent) { m_progressParent = parent; }
    QObject* progressParent() const { return m_progressParent; }
    void setInstanceManager(OrvoModelInstanceManager* manager) { m_manager = manager; }
    // Union when true, difference when false.
    bool unitesLetters() const { return m_unite.load(); }

    // Resets every letter's rotation, then lays the letters along the stroke
    // (or in a row at one point when the normals do not change); false when
    // they cannot be laid, which until the letters exist is always.
    bool layoutText(const QList<QVector3D>& strokePoints, const QList<QVector3D>& strokeNormals);
    // Shows (node mask 1) or hides (0) every letter.
    void isShowFont(bool show);
    bool isFontShown() const { return m_shown; }
    // Stands letter i on the normal of stroke point i + 2, its row along the
    // direction; nothing when the stroke is shorter than letters + 2.
    void orientLetters(const QList<QVector3D>& strokeNormals, const QVector3D& direction);
    // Moves letter i to stroke point i + 2; nothing without letters or when
    // the stroke is shorter than letters + 2.
    void moveLetters(const QList<QVector3D>& strokePoints);
    // Shows every letter and returns the letter nodes.
    QList<QSharedPointer<OrvoModelInstance>> letterNodes();
    // One pose per letter, refilled on every call; the list lives as long as
    // this object.
    QList<orvoFontMatrixProperty>* letterPoses();
    // Removes every letter node.
    void deleteFont();

public Q_SLOTS:
    void onSelectModelForAddFont(QList<orvoFontMatrixProperty>* poses, OrvoModelInstance* instance);
    void onChangeFontProperty(OrvoFontProperty fontProperty);
    void setBoolOperateType(bool unite);

Q_SIGNALS:
    void addlabelfailed();
    void addTextFinsh(bool ok);
    void setUIstate();
    void endUIset(bool ok);
    void sig_DeleteSelectInstances(QList<OrvoModelInstance*> instances);
    void BoolOperateModelFinished(OrvoModelLoader::ModelInfo modelInfo, bool keepOriCoord);

private:
    QStringList m_letters;
    QList<QSharedPointer<OrvoModelInstance>> m_letterNodes;
    QList<orvoFontMatrixProperty> m_poses;
    bool m_shown = false;
    OrvoFontProperty m_fontProperty;
    QObject* m_progressParent = nullptr;
    OrvoModelInstanceManager* m_manager = nullptr;
    std::atomic<bool> m_unite{true};
};

using spOrvoText3dModelInstance = QSharedPointer<OrvoText3dModelInstance>;
