#pragma once

#include "dental/OrvoFontProperty.h"
#include "dental/OrvoText3D.h"
#include "dental/orvoFontMatrixProperty.h"
#include "instances/OrvoInstanceRecord.h"
#include "io/OrvoModelLoader.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>
#include <QVector3D>

#include <atomic>
#include <functional>

class OrvoModelDataToOffFormat;
class OrvoModelInstance;
class OrvoModelInstanceManager;

// 3D text labels: one letter (a scene instance over one character's
// extruded glyph, in millimetres) per character of the current text.
//
// Two objects take part. The preview object belongs to the view and the GUI
// thread: its letters enter the scene without undo, follow the stroke under
// the pointer (layoutText, orientLetters, moveLetters) and hand their poses
// over on a click. The worker object lives on the worker thread: it builds
// its own letters from the same settings, gives them the poses and merges
// them into the model, raised (union) or engraved (difference). Each object
// reads fonts with engines of its own.
//
// A character without outline (a missing glyph, half of a character beyond
// the basic plane) gives an empty letter: it keeps its place in the row by
// its advance but is neither shown nor merged.
class OrvoText3dModelInstance : public QObject
{
    Q_OBJECT
public:
    // Merges the posed letters into the model and has the loader announce
    // the merged model; false, with nothing announced, when it cannot.
    using MergeFunction = std::function<bool(bool unite, OrvoModelInstance* model,
                                             const QList<OrvoModelInstance*>& letters, OrvoModelLoader* loader)>;

    static constexpr float kLetterScale = 0.1f;

    OrvoText3dModelInstance();
    ~OrvoText3dModelInstance() override;

    // Same as onChangeFontProperty; for the view's own object.
    void setFontProperty(const OrvoFontProperty& fontProperty);
    // Rebuilds the preview letters: the old ones leave the scene, the new
    // (hidden) ones join it, neither as an undo step.
    void createPreviewLetters();
    // Rebuilds the letters of a merge, outside the scene.
    void createLetterNodes();
    // The extruded mesh of a string in font pixels; empty when the font
    // cannot be opened.
    OrvoText3D::Geometry buildTextMesh(const QString& text);
    // Shows every preview letter and returns them.
    QList<OrvoModelInstance*> letterNodes();
    // The pose of every preview letter, refilled on each call.
    QList<orvoFontMatrixProperty>* letterPoses();
    void setInstanceManager(OrvoModelInstanceManager* manager) { m_manager = manager; }
    void setProgressParent(QObject* owner) { m_progressParent = owner; }
    QObject* progressParent() const { return m_progressParent; }
    // The merge in use; by default the exact engine's union or difference
    // of the model with the joined letters (OrvoLabelExactMerge).
    void setMergeFunction(MergeFunction merge) { m_merge = std::move(merge); }
    // This object's own mesh-operations worker (it moves with the object).
    OrvoModelDataToOffFormat* meshOperations() const { return m_meshOperations; }

    // Layout along the picked stroke: points P and normals N in, the
    // placement lists out (entries 0 and 1 kept, entry k + 2 for letter k).
    bool layoutText(QList<QVector3D>& points, QList<QVector3D>& normals);
    bool layoutAtPoint(QList<QVector3D>& points, QList<QVector3D>& normals);
    bool layoutAlongStroke(QList<QVector3D>& points, QList<QVector3D>& normals);
    void orientLetters(const QList<QVector3D>& normals, const QVector3D& direction);
    void moveLetters(const QList<QVector3D>& points);

    const QStringList& letters() const { return m_characters; }
    bool hasText() const { return !m_characters.isEmpty(); }
    // Whether any preview letter has a mesh: only then can text be laid.
    bool hasPreviewLetters() const;
    const QList<spOrvoModelInstance>& previewLetters() const { return m_previewLetters; }
    const QList<spOrvoModelInstance>& finalLetters() const { return m_finalLetters; }
    bool isFontShown() const { return m_shown; }
    QString fontPath() const { return m_fontPath; }
    bool unitesLetters() const { return m_unite.load(); }
    // The width letter k takes in the row: its box's x extent, or its
    // scaled advance when it has no mesh.
    float letterWidth(int k) const;

public Q_SLOTS:
    void deleteFont();
    void isShowFont(bool show);
    void addText3dToModle();
    void onChangeFontProperty(OrvoFontProperty fontProperty);
    void onSelectModelForAddFont(QList<orvoFontMatrixProperty>* poses, OrvoModelInstance* model);
    // The same with the poses copied, as the workspace queues them.
    void mergeLettersInto(QList<orvoFontMatrixProperty> poses, OrvoModelInstance* model);
    void setBoolOperateType(bool unite);

Q_SIGNALS:
    void addTextFinsh(bool handled);
    void setUIstate();
    void endUIset(bool ended);
    void addlabelfailed();
    void BoolOperateModelFinished(OrvoModelLoader::ModelInfo modelInfo, bool keepOriCoord);
    void sig_DeleteSelectInstances(QList<OrvoModelInstance*> instances);
    // The font file cannot be opened; once per font until one opens.
    void fontUnavailable(QString fontPath);

private:
    struct BuiltLetter
    {
        spOrvoModelInstance instance;
        float advance = 0.0f;
        bool empty = true;
    };
    BuiltLetter buildLetter(const OrvoFontEngine& engine, const QString& character, const QString& nodeName) const;
    // Opens the current font; reports a font that cannot be opened once.
    bool openFont(OrvoFontEngine& engine);
    float meanWidth(int k) const;
    void removePreviewLetters();
    void resetPreviewRotations();
    QList<spOrvoModelInstance> lettersToMerge() const;
    QQuaternion flatRotation(const QVector3D& normal, const QVector3D& faceNormal, float spin) const;

    QString m_fontPath;
    QString m_text;
    float m_size = 1.0f;
    float m_thickness = 4.0f;
    float m_depth = 1.5f;
    bool m_shown = false;
    OrvoModelInstance* m_target = nullptr;
    QObject* m_progressParent = nullptr;
    QList<orvoFontMatrixProperty> m_poses;
    OrvoModelInstanceManager* m_manager = nullptr;
    MergeFunction m_merge;
    OrvoModelDataToOffFormat* m_meshOperations = nullptr;
    std::atomic<bool> m_unite{true};
    QStringList m_characters;
    QList<spOrvoModelInstance> m_finalLetters;
    QList<bool> m_finalEmpty;
    QList<spOrvoModelInstance> m_previewLetters;
    QList<float> m_previewAdvances;
    QList<bool> m_previewEmpty;
    OrvoInstanceRecordList m_previewRecords;
    QList<OrvoModelInstance*> m_letterNodes;
    bool m_fontWarned = false;
    bool m_fontOpened = true;
};

using spOrvoText3dModelInstance = QSharedPointer<OrvoText3dModelInstance>;
