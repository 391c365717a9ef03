#pragma once

#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "scene/OrvoSupportInstance.h"
#include "slicing/ReviewLayerMode.h"
#include "slicing/SliceInfo.h"

#include <QFile>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QSharedPointer>
#include <QString>
#include <QThread>
#include <QTransform>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class OrvoDefaltProgressHandler;
class OrvoModelInstance;
class OrvoNode;
class OrvoParseOcode;
class OrvoReadSLC;
class OrvoSlice2DView;
class OrvoSlice3DViewer;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QVBoxLayout;

// The slice preview in the middle of the main window: a layer slider, the
// current layer as an image and, on request, the 3D stack of layers. It
// shows a scene's slicing result, a slice file or an SLC file; the two file
// readers run on a thread each and are reached only by queued signals, and
// their results are read once they report back.
class OrvoSliceView : public QWidget
{
    Q_OBJECT
public:
    // What the shown result came from.
    enum LoadedKind { SceneSlices = 0, SlcFile = 1, SliceFile = 2 };
    // The seam of the "3D Viewer" choice box: returns 1 for "OK".
    using ChoiceProvider = std::function<int()>;
    static void setChoiceProvider(ChoiceProvider provider);
    // Largest PNG a layer record may state (bytes); the record's file must
    // hold it too.
    static constexpr qint64 LayerRecordHeadBytes = 12;
    static constexpr qint32 LayerRecordMarker = -230;  // bytes 1A FF FF FF

    explicit OrvoSliceView(QWidget* parent = nullptr);
    ~OrvoSliceView() override;

    int currentSource() const { return m_loadedKind; }
    int loadMode() const { return m_loadMode; }
    int layerCount() const { return m_layerCount; }
    float layerThickness() const { return m_layerThickness; }
    float maxZ() const { return m_maxZ; }
    const SliceInfo& shownResult() const { return m_sliceInfo; }
    const QTransform& pixelTransform() const { return m_pixelTransform; }
    QSlider* slider() const { return verticalSlider; }
    QCheckBox* show3DCheckBox() const { return checkBox_show3D; }
    QLabel* layerInfoLabel() const { return m_layerInfo; }
    OrvoSlice2DView* view2D() const { return m_view2D; }
    OrvoSlice3DViewer* viewer3D() const { return m_viewer3D; }
    OrvoParseOcode* sliceFileReader() const { return m_parser; }
    OrvoReadSLC* slcReader() const { return m_slcReader; }
    bool isJobFileOpen() const { return m_jobFile.isOpen(); }
    QFile::OpenMode jobFileMode() const { return m_jobFile.openMode(); }

    void setLoadMode(int mode);
    void openJobFile(QString path);
    void startLoad();
    void cancelLoad();
    bool isLoadCanceled() const { return m_loadCanceled.load(std::memory_order_relaxed); }
    void clearLayers();
    void initTray();
    void setProfile(Profile profile);
    void setViewerModels(const QList<QSharedPointer<OrvoNode>>& models);
    void setViewerSupports(const QMap<OrvoModelInstance*, spSupportInstanceList>& supports);
    OrvoPrinterProperty printerProperty() const { return m_printer; }
    void loadByExtension(SliceInfo info);
    // The image of the layer record at the offset of the open job file; null
    // on any fault.
    QImage readLayerImage(qint64 offset);
    // The error text of a failed slice-file read: the damaged layer named.
    QString readFailureText(const QString& code) const;
    // Loaded kind from a result's name.
    static int kindOfName(const QString& name);
    // The image of a contour layer at the current printer's size.
    QImage contourImage(const LayerContours& contours) const;

Q_SIGNALS:
    void loadSlice(QString path);
    void loadSLC(QString path);
    void savePreviewImage(QString path);
    void loadSLCFinished(float thickness, float layers);
    void loadOcodeFinished(SliceInfo info);
    void loadSliceFinished(Profile profile);
    void exportSuccessful(QString path);
    // A conversion of an SLC file that ended without a file.
    void exportFailed();

public Q_SLOTS:
    void showLayer(int layerIndex);
    void showLayerInfo();
    void hideLayerInfo();
    void modifyLayerInfoPos(int y, float z, int layer);
    void changeDetailOrGeneral(bool detail);
    void updateLoadSLCProgressBar(float progress);
    void loadSliceSuccessful(QString path);
    void loadOcodeFailed(QString code);
    void loadOcodeCanceled();
    void loadSlcCanceled();
    void loadSlcSuccessful();
    void loadSlcFailed();
    void on_checkBox_show3D_clicked(bool checked);
    void onSliceWorkFinished(SliceInfo info);
    void updateInfo(QString printerType, float thickness, ReviewLayerMode mode);
    void retranslateText();
    void hideLayNumLabel();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setupUi();
    void connectReaders();
    void resetSlider();
    void showContourLayer(int layerIndex, float height);
    void showFileLayer(int layerIndex, float height);
    void closeJobFile();
    float layerInfoZ(int layer) const;

    QThread m_parserThread;
    QThread m_slcThread;
    QLabel* m_layerInfo = nullptr;
    QString m_textLoadingSlice;
    QString m_textLoadingSlc;
    QString m_textWarning;
    QString m_textOk;
    QString m_textNoProfile;
    SliceInfo m_sliceInfo;
    float m_layerThickness = 0.1f;
    OrvoPrinterProperty m_printer;
    Profile m_profile;
    OrvoSlice3DViewer* m_viewer3D = nullptr;
    bool m_viewerHosted = true;
    OrvoSlice2DView* m_view2D = nullptr;
    QCheckBox* checkBox_show3D = nullptr;
    QSlider* verticalSlider = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QHBoxLayout* horizontalLayout_view = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    bool m_dragging = false;
    int m_dragBandHeight = 0;
    QPoint m_pressPosition;
    int m_loadMode = ReviewScene;
    float m_buildX = 0.0f;
    float m_buildY = 0.0f;
    float m_buildZ = 0.0f;
    std::unique_ptr<OrvoDefaltProgressHandler> m_progress;
    QString m_jobFilePath;
    QTransform m_pixelTransform;
    int m_detailType = 0;
    // Set on the GUI thread; a reader's watcher may read it from its own.
    std::atomic<bool> m_loadCanceled{false};
    OrvoParseOcode* m_parser = nullptr;
    OrvoReadSLC* m_slcReader = nullptr;
    QSharedPointer<QMap<int, qint64>> m_layerOffsets;
    QList<int> m_layerNumbers;
    QList<QImage> m_previewImages;
    int m_loadedKind = SceneSlices;
    int m_layerCount = 0;
    float m_maxZ = 0.0f;
    QFile m_jobFile;
};
