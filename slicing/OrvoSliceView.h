#pragma once

#include "instances/OrvoInstanceRecord.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "slicing/ReviewLayerMode.h"
#include "slicing/SliceInfo.h"

#include <QString>
#include <QWidget>

// The slice preview beside the 3D view. Until its layer viewer exists it
// keeps the file, the mode and the models it is given; a read is answered at
// once as not possible, so nobody waits for it. The source follows what it
// was last asked to show.
class OrvoSliceView : public QWidget
{
    Q_OBJECT
public:
    enum Source { SceneSlices = 0, SlcFile = 1, SliceFile = 2 };

    explicit OrvoSliceView(QWidget* parent);
    ~OrvoSliceView() override;

    int currentSource() const { return m_source; }
    void initTray();
    // 0 a slice file, 1 an SLC file is to be read next.
    void setLoadMode(int mode);
    void openJobFile(QString path) { m_path = path; }
    void startLoad();
    void cancelLoad() { m_loadCanceled = true; }
    bool isLoadCanceled() const { return m_loadCanceled; }
    OrvoPrinterProperty printerProperty() const { return m_printer; }
    void setProfile(Profile profile) { m_profile = profile; }
    // The models the layer viewer shows beside the layers.
    void setViewerLayers(const OrvoInstanceRecordList& records) { m_viewerRecords = records; }
    const OrvoInstanceRecordList& viewerRecords() const { return m_viewerRecords; }
    void clearLayers() { m_viewerRecords.clear(); }
    void hideLayerLabel() {}

Q_SIGNALS:
    void loadSliceFinished(Profile profile);
    void loadOcodeFinished(SliceInfo info);
    void loadSLCFinished(float volume, float height);
    void loadFailed(QString path);
    void savePreviewImage(QString path);
    void exportSuccessful(QString path);

public Q_SLOTS:
    void onSliceWorkFinished(SliceInfo info);
    // A scene result is to be shown: its layer thickness and display mode.
    void updateInfo(QString printerType, float thickness, ReviewLayerMode mode);
    void retranslateText();

private:
    int m_source = SceneSlices;
    int m_loadMode = 0;
    float m_thickness = 0.0f;
    bool m_loadCanceled = false;
    OrvoInstanceRecordList m_viewerRecords;
    QString m_path;
    Profile m_profile;
    OrvoPrinterProperty m_printer;
};
