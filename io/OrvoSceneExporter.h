#pragma once

#include "io/OrvoSceneWriteInfo.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class OrvoDefaltProgressHandler;
class OrvoModelData;
class OrvoProgressHandler;
class OrvoProjectXmlWriter;
class QIODevice;

// The project writer on the worker thread: the scene goes into one deflated
// XML entry of a zip archive written beside the target and put in its place
// only once the last byte is on disk, so a failed, cancelled or killed save
// leaves the old project as it was.
class OrvoSceneExporter : public QObject
{
    Q_OBJECT
public:
    enum WriterStatus { Cancelled = 0 };

    explicit OrvoSceneExporter(QObject* parent = nullptr);
    ~OrvoSceneExporter() override;

    // Called from the GUI thread while a write may run.
    void cancel() { m_cancel.store(true); }
    // Where progress goes; by default a handler on the program's progress bar.
    void setProgressHandler(OrvoProgressHandler* handler);

    // Writes the project document of the scene to a device; throws
    // WriterStatus when cancelled. False when a write to the device failed.
    bool writeDocument(const OrvoDB::OrvoSceneWriteInfo& info, QIODevice& device);
    // Chains left out of the last document because a link was missing.
    int skippedChains() const { return m_skippedChains; }

Q_SIGNALS:
    void writeFileFinished();
    // Nothing was replaced; the text says why.
    void writeFileFailed(QString reason);
    void writeFileCanceled();

public Q_SLOTS:
    void onWriteSceneFile(OrvoDB::OrvoSceneWriteInfo info);
    void setProfile(Profile profile) { m_profile = profile; }
    void setPrinterProperty(OrvoPrinterProperty property) { m_printer = property; }
    // The job panel's printer choice; the manufacturer goes into the project.
    void setPrinterInfo(QString type, QString serial, QString manufacturer, QString profile);
    void retranslateText();

private:
    struct ModelGroup
    {
        const OrvoModelData* mesh = nullptr;
        OrvoSceneObjectList objects;
    };

    QList<ModelGroup> groupByMesh(const OrvoSceneObjectList& objects) const;
    // Writes the archive to the device; an empty text on success.
    QString writeArchive(const OrvoDB::OrvoSceneWriteInfo& info, QIODevice& device);
    void writeModel(OrvoProjectXmlWriter& xml, const ModelGroup& group);
    void writeVertices(OrvoProjectXmlWriter& xml, const OrvoModelData& mesh);
    void writeTriangles(OrvoProjectXmlWriter& xml, const OrvoModelData& mesh);
    void writeObject(OrvoProjectXmlWriter& xml, const OrvoSceneObject& object);
    void writeDevice(OrvoProjectXmlWriter& xml) const;
    void writeProfile(OrvoProjectXmlWriter& xml) const;
    void throwIfCancelled() const;
    void reportStage(float fraction) const;

    std::unique_ptr<OrvoDefaltProgressHandler> m_ownHandler;
    OrvoProgressHandler* m_handler = nullptr;
    QString m_title;
    Profile m_profile;
    OrvoPrinterProperty m_printer;
    QString m_manufacturer;
    std::atomic<bool> m_cancel{false};
    int m_skippedChains = 0;
};
