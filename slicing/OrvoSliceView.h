#pragma once

#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "slicing/SliceInfo.h"

#include <QString>
#include <QWidget>

// The slice preview beside the 3D view. Until its layer viewer exists it
// keeps the file and the mode it is given; a read is answered at once as
// not possible, so nobody waits for it.
class OrvoSliceView : public QWidget
{
    Q_OBJECT
public:
    enum Source { SceneSlices = 0, SlcFile = 1, SliceFile = 2 };

    explicit OrvoSliceView(QWidget* parent);
    ~OrvoSliceView() override;

    int currentSource() const { return m_source; }
    void initTray();
    void setLoadMode(int mode) { m_loadMode = mode; }
    void openJobFile(QString path) { m_path = path; }
    void startLoad();
    void cancelLoad() {}
    OrvoPrinterProperty printerProperty() const { return m_printer; }
    void setProfile(Profile profile) { m_profile = profile; }
    void clearLayers() {}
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
    void retranslateText();

private:
    int m_source = SceneSlices;
    int m_loadMode = 0;
    QString m_path;
    Profile m_profile;
    OrvoPrinterProperty m_printer;
};
