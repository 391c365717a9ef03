#pragma once

#include "dental/OrvoFontProperty.h"
#include "dental/orvoFontMatrixProperty.h"
#include "io/OrvoModelLoader.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>

#include <atomic>

class OrvoModelInstance;
class OrvoModelInstanceManager;

// 3D text: one letter string per character of the current text (no text
// until a font and a text are given), and, as a worker without parent on
// the worker thread, the merge of laid letters into a model. The letter
// geometry is not built yet: a merge request ends at once with
// addlabelfailed and leaves the scene as it was.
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
    OrvoFontProperty m_fontProperty;
    QObject* m_progressParent = nullptr;
    OrvoModelInstanceManager* m_manager = nullptr;
    std::atomic<bool> m_unite{true};
};

using spOrvoText3dModelInstance = QSharedPointer<OrvoText3dModelInstance>;
