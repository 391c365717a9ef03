#pragma once

#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "io/OrvoCancelToken.h"
#include "scene/OrvoGenFaceArrayFunctor.h"
#include "scene/OrvoGenNormalFunctor.h"
#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportInstance.h"
#include "scene/OrvoTopologyFunctor.h"
#include "scene/OrvoTriangleCheckFunctor.h"
#include "scene/OrvoUnifyVertFunctor.h"
#include "scene/TriangleFunctor.h"
#include "scene/TriangleIndexFunctor.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QQuaternion>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector3D>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class BaseImporter;
class OrvoProgressHandler;

// Turns mesh files into prepared, placed models on the worker thread; also
// builds instances from meshes that mesh operations computed.
class OrvoModelLoader : public QObject {
    Q_OBJECT
public:
    enum LoaderStatus { LoaderCanceled = 0, LoaderFailed = 1 };

    struct LoadItem {
        spOrvoModelInstance _instance;
        spSupportInstanceList _supportInstances;
        spOrvoGroup _supportGroup;
        QString _name;
        bool _closed = false;
        bool _loaded = false;
    };
    using LoadItemArray = QList<LoadItem>;

    struct ModelInfo {
        LoadItemArray _items;
    };

    struct SceneInfo {
        LoadItemArray _items;
        OrvoPrinterProperty _printerProperty;
        Profile _profile;
        QString _scenePath;
        QString _printModelType;
        QString _manufacturer;
    };

    explicit OrvoModelLoader(QObject* parent = nullptr);
    ~OrvoModelLoader() override;

    // Cancels the running job; called from the GUI thread while a job runs.
    void cancel();

    // Synchronous operations for mesh operations running on their own thread.
    QList<spOrvoModelInstance> buildInstancesFromMeshes(const QList<spOrvoModelData>& meshes, bool markClosed,
                                                        QVector3D& position, const QStringList& names,
                                                        bool booleanResult, const QQuaternion& attitude,
                                                        const QVector3D& scale);
    void buildInstancesFromList(const QList<spOrvoModelData>& meshes, const QStringList& names, bool closedMesh);
    spOrvoModelData loadModelFile(const QString& path);
    // False when the file cannot be read, the read or the weld was cancelled.
    bool loadIntoModelData(const QString& path, OrvoModelData& modelData);

    // Name of mesh i of n given the caller's names.
    static QString modelName(int i, int n, const QStringList& names);

public Q_SLOTS:
    void loadModels(QStringList modelNames, bool keepOriCoord);
    void loadScene(QString sceneName);
    void retranslateText();

Q_SIGNALS:
    void loadModelFinished(OrvoModelLoader::ModelInfo modelInfo, bool keepOriCoord);
    void loadSceneFinished(OrvoModelLoader::SceneInfo sceneInfo);
    void loadedFailed();
    void taskCanceled();
    void BoolOperateModelFinished(OrvoModelLoader::ModelInfo modelInfo, bool keepOriCoord = false);

private:
    // Every job starts with a cancel token of its own and hands it to the
    // importers and functors; a queued load is also the importers' current load.
    enum class JobKind { CurrentLoad, Private };
    void beginJob(JobKind kind);
    BaseImporter* importerFor(const QString& path) const;
    void setProgressHandler(OrvoProgressHandler* handler);
    // The project read and prepared; throws LoaderStatus.
    SceneInfo readProject(const QString& sceneName, OrvoProgressHandler& handler);
    LoadItem loadOneGuarded(const QString& name, int k, OrvoProgressHandler* handler, bool keepOriCoord,
                            OrvoBoundingBox& overall);
    LoadItem loadOne(const QString& name, int k, OrvoProgressHandler* handler, bool keepOriCoord,
                     OrvoBoundingBox& overall);

    // Preparation steps; the weld and the topology throw their ProcessStatus on cancel.
    void weld(OrvoModelData& modelData);
    void checkTriangles(OrvoModelData& modelData);
    QSharedPointer<OrvoModelData::NormalList> generateNormals(const OrvoModelData& modelData);
    QSharedPointer<OrvoModelData::ColorList> generatePickColors(const OrvoModelData& modelData);
    bool buildTopology(const OrvoModelData& modelData, QSharedPointer<OrvoModelData::EdgeTopology>& edges,
                       QSharedPointer<OrvoModelData::ExtraTopology>& extra);
    QSharedPointer<OrvoModelData::FaceArray> generateFaceArray(const OrvoModelData& modelData);
    // Every member functor, so a cancel reaches whichever step is running.
    std::array<detail::OrvoRunControl*, 6> runControls();
    // Steps 4 to 7; returns the closed state.
    bool finishPreparation(OrvoModelData& modelData);
    // Steps 3 to 7 on each mesh built in memory, centred first, then use(i, mesh, closed);
    // false, with taskCanceled sent, once a step is cancelled.
    bool prepareEach(const QList<spOrvoModelData>& meshes,
                     const std::function<void(int, const spOrvoModelData&, bool)>& use);
    void throwIfCanceled() const;

    QString m_progressTitle;
    std::vector<std::unique_ptr<BaseImporter>> m_importers;
    TriangleIndexFunctor<OrvoTopologyFunctor> m_topologyFunctor;
    TriangleFunctor<OrvoUnifyVertFunctor> m_weldFunctor;
    TriangleIndexFunctor<OrvoTriangleCheckFunctor> m_checkFunctor;
    TriangleFunctor<OrvoGenNormalFunctor> m_normalFunctor;
    TriangleIndexFunctor<OrvoGeneratePickColorFunctor> m_colorFunctor;
    TriangleIndexFunctor<OrvoGenFaceArrayFunctor> m_faceFunctor;
    std::mutex m_jobMutex;  // guards m_job against cancel() from the GUI thread
    spOrvoCancelToken m_job;
};

using LoadItemArray = OrvoModelLoader::LoadItemArray;

Q_DECLARE_METATYPE(OrvoModelLoader::ModelInfo)
Q_DECLARE_METATYPE(OrvoModelLoader::SceneInfo)
