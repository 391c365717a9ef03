/*
 * Turns a slider position into a drawn layer. startLoad sends the job path to one of two reader
 * threads; on success their result is copied here, and loadByExtension, where finished scene runs
 * join in, sets the slider range and shows the top layer. Slider moves then reach showLayer, which
 * draws contours from m_sliceInfo or, for a slice file, reads the layer's image from the open job
 * file by its offset. The load mode must be set before either step, because both branch on it.
 */
#include "slicing/OrvoSliceView.h"

#include "core/OrvoDefaltProgressHandler.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoProgressBar.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/OrvoPreviewDecoder.h"
#include "slicing/OrvoExportSlice.h"
#include "slicing/OrvoReadSLC.h"
#include "slicing/OrvoSlice2DView.h"
#include "slicing/OrvoSlicingLog.h"
#include "view/OrvoOpenGLProbe.h"
#include "view/OrvoSlice3DViewer.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>
#include <QtEndian>

#include <cmath>

namespace {

// One provider shared by every view, empty until setChoiceProvider fills it. Being a local static,
// it is built on first use.
OrvoSliceView::ChoiceProvider& sliceViewChoiceProvider()
{
    static OrvoSliceView::ChoiceProvider provider;
    return provider;
}

constexpr int LayerInfoWidth = 44;
constexpr int LayerInfoHeight = 30;
constexpr int LayerInfoRise = 10;
// Raises an SLC layer's outline just above the layer height set in the 3D viewer.
constexpr float ContourLift = 0.0001f;

bool isTolkType(const QString& type)
{
    return type.startsWith(QLatin1String("TOLK"));
}

OrvoPrinterProperty currentPrinterRecord()
{
    return OrvoPrinterConfigManager::instance()->getPrinterProperty(currentPrinterType()->printerType());
}

}  // namespace

// Passing an empty function brings the message box back.
void OrvoSliceView::setChoiceProvider(ChoiceProvider provider)
{
    sliceViewChoiceProvider() = std::move(provider);
}

OrvoSliceView::OrvoSliceView(QWidget* parent)
    : QWidget(parent), m_layerOffsets(QSharedPointer<QMap<int, qint64>>::create())
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);
    setupUi();
    // Must exist before connectReaders, which puts its raw pointer into the parser's progress
    // callback.
    m_progress = std::make_unique<OrvoDefaltProgressHandler>();
    // With a band of 0 only a press at the very top edge starts a drag.
    m_dragBandHeight = 0;

    connect(verticalSlider, &QSlider::valueChanged, this, &OrvoSliceView::showLayer);
    connect(verticalSlider, &QSlider::sliderPressed, this, &OrvoSliceView::showLayerInfo);
    connect(verticalSlider, &QSlider::sliderReleased, this, &OrvoSliceView::hideLayerInfo);

    m_view2D = new OrvoSlice2DView(this);
    m_view2D->setObjectName(QStringLiteral("OrvoSlice2DView"));
    m_view2D->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_view2D, &OrvoSlice2DView::changeDetailOrGeneral, this, &OrvoSliceView::changeDetailOrGeneral);
    // Without a display that draws OpenGL 2.1 (the offscreen platform, or an X
    // server without GLX) an OpenGL child would move the whole window to
    // OpenGL composition, which then fails and shows nothing: the viewer is
    // kept apart and never shown.
    m_viewerHosted = OrvoOpenGLProbe::isAvailable();
    // Without a host it gets no parent, so the destructor has to delete it.
    m_viewer3D = new OrvoSlice3DViewer(m_viewerHosted ? this : nullptr);
    m_viewer3D->setObjectName(QStringLiteral("OrvoSlice3DViewer"));
    m_viewer3D->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_viewer3D->hide();
    if (m_viewerHosted)
        horizontalLayout_view->addWidget(m_viewer3D, 1);
    horizontalLayout_view->addWidget(m_view2D, 1);
    checkBox_show3D->hide();
    m_layerInfo = new QLabel(this);
    m_layerInfo->setObjectName(QStringLiteral("layerInfoLabel"));
    m_layerInfo->hide();

    // Has to run before retranslateText, which posts a call to m_slcReader.
    connectReaders();
    retranslateText();
}

OrvoSliceView::~OrvoSliceView()
{
    // A running read would keep its thread from quitting.
    cancelLoad();
    // The exporter is the GUI thread's: it goes here, not with the reader.
    m_slcReader->takeExporter().reset();
    // Leaving the event loop emits finished, which deletes the reader through deleteLater. The
    // wait keeps m_progress alive until the parser can no longer report to it, since members are
    // destroyed only after this body.
    m_parserThread.quit();
    m_parserThread.wait();
    m_slcThread.quit();
    m_slcThread.wait();
    if (!m_viewerHosted)
        delete m_viewer3D;
}

void OrvoSliceView::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OrvoSliceView"));
    resize(930, 664);
    setWindowTitle(QStringLiteral("Form"));
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    horizontalLayout->setContentsMargins(9, 0, 0, 0);
    horizontalLayout_view = new QHBoxLayout();
    horizontalLayout_view->setObjectName(QStringLiteral("horizontalLayout_view"));
    horizontalLayout_view->setContentsMargins(10, 10, 10, 30);
    horizontalLayout->addLayout(horizontalLayout_view);
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(35, 10, 10, 30);
    checkBox_show3D = new QCheckBox(this);
    checkBox_show3D->setObjectName(QStringLiteral("checkBox_show3D"));
    checkBox_show3D->setMaximumWidth(90);
    checkBox_show3D->setText(tr("3D Viewer"));
    verticalLayout->addWidget(checkBox_show3D);
    verticalSlider = new QSlider(Qt::Vertical, this);
    verticalSlider->setObjectName(QStringLiteral("verticalSlider"));
    // A range of 1 to 1 stands for "nothing to show": showLayer and showLayerInfo return on it.
    verticalSlider->setRange(1, 1);
    verticalLayout->addWidget(verticalSlider);
    horizontalLayout->addLayout(verticalLayout);
    // Connects on_checkBox_show3D_clicked through the object name checkBox_show3D; renaming either
    // one silently breaks the link. The check box must already exist as a named child at this
    // point.
    QMetaObject::connectSlotsByName(this);
}

void OrvoSliceView::connectReaders()
{
    // Created without a parent, because Qt does not move an object that has one to another thread.
    m_parser = new OrvoParseOcode;
    OrvoDefaltProgressHandler* progress = m_progress.get();
    m_parser->setProgress([progress](float f) { progress->setStageProgress(f); });
    m_parser->moveToThread(&m_parserThread);
    connect(&m_parserThread, &QThread::finished, m_parser, &QObject::deleteLater);
    // The readers now belong to other threads, so these automatic connections queue: a load runs
    // on the reader's thread and its outcome arrives back on the GUI thread.
    connect(this, &OrvoSliceView::loadSlice, m_parser, &OrvoParseOcode::executeParse);
    connect(m_parser, &OrvoParseOcode::taskFinished, this, &OrvoSliceView::loadSliceSuccessful);
    connect(m_parser, &OrvoParseOcode::taskCanceled, this, &OrvoSliceView::loadOcodeCanceled);
    connect(m_parser, &OrvoParseOcode::taskFailed, this, &OrvoSliceView::loadOcodeFailed);
    m_parserThread.start(QThread::InheritPriority);

    // Created here so that its exporter lives on the GUI thread; only the
    // reader itself moves.
    m_slcReader = new OrvoReadSLC;
    m_slcReader->moveToThread(&m_slcThread);
    connect(&m_slcThread, &QThread::finished, m_slcReader, &QObject::deleteLater);
    connect(this, &OrvoSliceView::loadSLC, m_slcReader, &OrvoReadSLC::execute);
    connect(m_slcReader, &OrvoReadSLC::taskFinished, this, &OrvoSliceView::loadSlcSuccessful);
    connect(m_slcReader, &OrvoReadSLC::taskCanceled, this, &OrvoSliceView::loadSlcCanceled);
    connect(m_slcReader, &OrvoReadSLC::taskFailed, this, &OrvoSliceView::loadSlcFailed);
    connect(m_slcReader, &OrvoReadSLC::fileConvertProgress, this, &OrvoSliceView::updateLoadSLCProgressBar);
    // A direct link passes the signal on in the thread the reader emits from; how a listener
    // receives it then depends on the listener's own connection.
    connect(m_slcReader, &OrvoReadSLC::savePreviewImage, this, &OrvoSliceView::savePreviewImage,
            Qt::DirectConnection);
    connect(m_slcReader, &OrvoReadSLC::exportSuccessful, this, &OrvoSliceView::exportSuccessful);
    connect(m_slcReader, &OrvoReadSLC::exportFailed, this, &OrvoSliceView::exportFailed);
    // A cancelled export ends in the same signal as a failed one, so listeners need to handle only
    // one unsuccessful outcome.
    connect(m_slcReader, &OrvoReadSLC::exportSliceCanceled, this, &OrvoSliceView::exportFailed);
    m_slcThread.start(QThread::InheritPriority);
}

void OrvoSliceView::retranslateText()
{
    m_textLoadingSlice = tr("Loading Slice File");
    m_textLoadingSlc = tr("Loading SLC File");
    m_textWarning = tr("Warning");
    m_textOk = tr("OK");
    m_textNoProfile = QStringLiteral("The current slice file has not a profile!!!");
    checkBox_show3D->setText(tr("3D Viewer"));
    // Queued so that the reader changes its texts on its own thread. The method is found by name
    // at run time, so a rename would not be caught by the compiler.
    QMetaObject::invokeMethod(m_slcReader, "retranslateText", Qt::QueuedConnection);
}

// ---- loads -----------------------------------------------------------------

void OrvoSliceView::setLoadMode(int mode)
{
    // The view and the 3D viewer must agree on the mode: here it picks the reader in startLoad and
    // the drawing route in showLayer.
    m_loadMode = mode;
    m_viewer3D->setDisplayMode(mode);
}

void OrvoSliceView::openJobFile(QString path)
{
    // QFile must not be given a new name while it is open. If the open below fails, the path is
    // still kept and readLayerImage returns null images.
    closeJobFile();
    m_jobFilePath = path;
    // Read only: the preview never writes the user's file, and a file the
    // user may only read can be previewed.
    m_jobFile.setFileName(path);
    if (!m_jobFile.open(QIODevice::ReadOnly))
        qCWarning(lcSlicing) << "cannot open" << path << m_jobFile.errorString();
}

void OrvoSliceView::closeJobFile()
{
    if (m_jobFile.isOpen())
        m_jobFile.close();
}

// Needs setLoadMode and openJobFile first. In scene mode no reader is started, as those results
// come in through onSliceWorkFinished.
void OrvoSliceView::startLoad()
{
    m_loadCanceled = false;
    m_progress->stage = 1;
    m_progress->stageCount = 1;
    m_progress->beginRun();
    if (m_loadMode == ReviewSliceFile) {
        m_progress->title = m_textLoadingSlice;
        Q_EMIT loadSlice(m_jobFilePath);
    } else if (m_loadMode == ReviewSlcFile) {
        m_progress->title = m_textLoadingSlc;
        Q_EMIT loadSLC(m_jobFilePath);
    }
}

void OrvoSliceView::cancelLoad()
{
    // Called directly rather than through a queued signal, which would wait behind the very read
    // it is meant to stop.
    if (m_parser)
        m_parser->cancel();
    if (m_slcReader)
        m_slcReader->cancel();
    m_loadCanceled = true;
}

// Drops the stored images, offsets and 3D content, but leaves m_sliceInfo, the layer count and the
// slider as they are.
void OrvoSliceView::clearLayers()
{
    m_previewImages.clear();
    m_layerOffsets->clear();
    m_layerNumbers.clear();
    m_viewer3D->clearLayers();
    m_viewer3D->clearModels();
}

void OrvoSliceView::initTray()
{
    m_viewer3D->updateTray();
    const OrvoPrinterProperty printer = currentPrinterRecord();
    const QVector3D area = printer.buildArea();
    m_buildX = area.x();
    m_buildY = area.y();
    m_buildZ = area.z();
    // pixelSize is divided into 1000, so 50 gives 20 pixels per world unit. A size of zero or less
    // falls back to 1 instead of dividing by it.
    const double scale = printer.pixelSize > 0.0f ? 1000.0 / printer.pixelSize : 1.0;
    QTransform toPixels;
    toPixels.scale(scale, scale);
    // QTransform applies the last call first: a point is shifted by half the build area, then
    // scaled. With 20 pixels per unit and an area of 200 x 100, the world origin lands on pixel
    // (2000, 1000).
    toPixels.translate(m_buildX * 0.5, m_buildY * 0.5);
    // Stored as pixels to world; contourImage inverts it again to draw.
    m_pixelTransform = toPixels.inverted();
}

void OrvoSliceView::setProfile(Profile profile)
{
    m_profile = profile;
    m_slcReader->saveSliceAs(profile);
}

void OrvoSliceView::setViewerModels(const QList<QSharedPointer<OrvoNode>>& models)
{
    m_viewer3D->setModels(models);
}

void OrvoSliceView::setViewerSupports(const QMap<OrvoModelInstance*, spSupportInstanceList>& supports)
{
    m_viewer3D->setSupports(supports);
}

void OrvoSliceView::resetSlider()
{
    // Shrinking the range may change the value and so call showLayer, which returns at once
    // because both ends are equal.
    verticalSlider->setRange(1, 1);
}

// Case does not matter, so "part.slc" is an SlcFile. Any other ending, or an empty name, counts as
// a scene result.
int OrvoSliceView::kindOfName(const QString& name)
{
    if (name.endsWith(QLatin1String(".SLC"), Qt::CaseInsensitive))
        return SlcFile;
    if (name.endsWith(QLatin1String(".OSLR"), Qt::CaseInsensitive))
        return SliceFile;
    return SceneSlices;
}

void OrvoSliceView::loadByExtension(SliceInfo info)
{
    m_loadedKind = kindOfName(info.fileName);
    // A result without layers does not replace m_sliceInfo; only the kind and the slider change.
    if (info.layerCount <= 0) {
        resetSlider();
        return;
    }
    m_sliceInfo = info;
    // Setting the range and the value could each trigger showLayer. Signals are blocked so that
    // the top layer is drawn once, by the explicit call below.
    const QSignalBlocker quiet(verticalSlider);
    verticalSlider->setRange(1, info.layerCount);
    verticalSlider->setValue(info.layerCount);
    showLayer(info.layerCount);
    // showLayer brings up the info label as a side effect; it should appear only when the user
    // moves the slider.
    m_layerInfo->hide();
    if (!m_viewer3D->isVisible())
        m_view2D->zoom(2.0);
}

// Runs on the GUI thread after the parser has reported back. Everything needed is copied out of
// the parser before it is told to clear itself.
void OrvoSliceView::loadSliceSuccessful(QString path)
{
    m_loadedKind = SliceFile;
    m_printer = m_parser->printer();
    const OcodeJobInfo job = m_parser->jobInfo();
    Profile reported;
    // Without a profile the user is warned and the load goes on with the thickness already held.
    if (m_printer.profiles.isEmpty()) {
        OrvoMessageBox::showWarning(parentWidget(), m_textWarning, m_textNoProfile, m_textOk);
    } else {
        reported = m_printer.profiles.first();
        m_layerThickness = float(reported.thickness);
        if (job.layers > 0)
            m_viewer3D->setStackHeight(float(job.layers) * m_layerThickness);
    }
    m_layerCount = job.layers;
    m_maxZ = float(m_layerCount) * m_layerThickness;
    {
        // The offsets are not filled in yet, so a range change must not reach showLayer. The inner
        // scope ends the block again, and qMax keeps the maximum from falling below the minimum.
        const QSignalBlocker quiet(verticalSlider);
        verticalSlider->setRange(1, qMax(m_layerCount, 1));
    }
    m_viewer3D->hide();
    checkBox_show3D->setChecked(false);
    checkBox_show3D->show();
    update();
    if (m_layerCount <= 0)
        return;
    m_previewImages = m_parser->previews();
    *m_layerOffsets = m_parser->layerOffsets();
    m_layerNumbers = m_layerOffsets->keys();
    m_viewer3D->addLayerGeometry(m_previewImages, m_layerNumbers, m_layerThickness);
    // The viewer has been given the images, so this view lets go of its own references.
    m_previewImages.clear();
    // Queued so that the parser clears on its own thread. It must stay after the reads of previews
    // and layerOffsets above.
    QMetaObject::invokeMethod(m_parser, &OrvoParseOcode::clear, Qt::QueuedConnection);
    // This result carries no contours, since the layers of a slice file are read from disk one at
    // a time.
    SliceInfo info;
    info.emptyLayerFound = false;
    info.layerCount = m_layerCount;
    info.printTime = job.time;
    info.volume = job.volume;
    info.fileName = path;
    info.maxZ = m_maxZ;
    loadByExtension(info);
    Q_EMIT loadOcodeFinished(info);
    Q_EMIT loadSliceFinished(reported);
    m_progress->setStageProgress(1.0f);
}

void OrvoSliceView::loadOcodeFailed(QString code)
{
    resetSlider();
    if (OrvoProgressBar* bar = OrvoProgressBar::instance())
        bar->setInfo(QString(), 0);
    OrvoMessageBox::showError(nullptr, tr("Error"), readFailureText(code), m_textOk);
}

QString OrvoSliceView::readFailureText(const QString& code) const
{
    // The reader knows which layer it could not decode; the user needs it to
    // judge whether the file or the printer's copy is at fault.
    const int layer = m_parser ? m_parser->damagedLayer() : 0;
    // Only this error code names a layer, and only when the number is above 0; other failures get
    // the general text.
    if (code == OrvoParseOcode::DamagedLayerImage && layer > 0)
        return tr("An error occurred while reading Slice file. \nThe image of layer %1 is damaged and cannot be "
                  "read.\nError:%2")
            .arg(layer)
            .arg(code);
    return tr("An error occurred while reading Slice file. \nError:%1").arg(code);
}

void OrvoSliceView::loadOcodeCanceled()
{
    resetSlider();
}

void OrvoSliceView::loadSlcCanceled()
{
    resetSlider();
}

void OrvoSliceView::loadSlcSuccessful()
{
    m_loadedKind = SlcFile;
    // Set before loadByExtension, because that call draws the top layer and needs the thickness
    // for its height.
    m_layerThickness = float(m_slcReader->layerThickness());
    loadByExtension(m_slcReader->sliceInfo());
    m_layerCount = m_slcReader->sliceInfo().layerCount;
    m_maxZ = float(m_layerCount) * m_layerThickness;
    m_viewer3D->setStackHeight(m_maxZ);
    m_viewer3D->buildLayers(m_slcReader->layerVertices(), m_slcReader->layerTriangles(), m_layerThickness);
    m_progress->setStageProgress(1.0f);
    Q_EMIT loadSLCFinished(m_layerThickness, float(m_layerCount));
}

void OrvoSliceView::loadSlcFailed()
{
    resetSlider();
    if (OrvoProgressBar* bar = OrvoProgressBar::instance())
        bar->setInfo(QString(), 0);
    OrvoMessageBox::showError(nullptr, tr("Error"), tr("An error occurred while reading SLC file."), m_textOk);
}

void OrvoSliceView::updateLoadSLCProgressBar(float progress)
{
    m_progress->setStageProgress(progress);
}

void OrvoSliceView::onSliceWorkFinished(SliceInfo info)
{
    // Shown before loadByExtension, which zooms the 2D view only while the 3D viewer is not
    // visible.
    if (m_viewerHosted)
        m_viewer3D->show();
    checkBox_show3D->hide();
    update();
    loadByExtension(info);
}

void OrvoSliceView::updateInfo(QString /*printerType*/, float thickness, ReviewLayerMode mode)
{
    // Refreshes the pixel transform that contourImage draws with, so it has to run before a result
    // for a newly chosen printer is shown. The type argument is unused; the current printer type
    // is looked up instead.
    initTray();
    m_layerThickness = thickness;
    m_loadMode = mode;
    m_viewer3D->setDisplayMode(mode);
}

// ---- layers ----------------------------------------------------------------

float OrvoSliceView::layerInfoZ(int layer) const
{
    // A slice file's figures are kept in the members; the other modes take theirs from the stored
    // result.
    const int count = m_loadMode == ReviewSliceFile ? m_layerCount : m_sliceInfo.layerCount;
    const float maxZ = m_loadMode == ReviewSliceFile ? m_maxZ : m_sliceInfo.maxZ;
    if (count <= 0)
        return 0.0f;
    // The layer step is rounded to hundredths before it is multiplied, which removes float noise:
    // 9.99999 over 200 layers is rounded to 5 hundredths, and layer 40 reads 2.0.
    return float(std::round(double(maxZ) / count * 100.0) * layer * 0.01);
}

// Reached from the slider, from loadByExtension and from changeDetailOrGeneral. It places the info
// label first, then draws by load mode.
void OrvoSliceView::showLayer(int layerIndex)
{
    const int minimum = verticalSlider->minimum();
    const int maximum = verticalSlider->maximum();
    // Nothing is loaded, and the division below would be by zero.
    if (minimum == maximum)
        return;
    // The maximum is at the top of a vertical slider, so the distance is measured from there. With
    // height 400 and range 1 to 101, layer 26 gives 400 * 75 / 100 = 300.
    const int y = int(double(verticalSlider->height()) * (maximum - layerIndex) / (maximum - minimum));
    modifyLayerInfoPos(y, layerInfoZ(layerIndex), layerIndex);
    // The middle of the layer: layer 10 at thickness 0.1 lies at 0.95.
    const float height = float((layerIndex - 0.5) * m_layerThickness);
    if (m_loadMode == ReviewSlcFile || m_loadMode == ReviewScene) {
        // Checked against the list itself as well, because at() in showContourLayer needs a valid
        // index.
        if (m_sliceInfo.layerCount >= 1 && layerIndex >= 1 && layerIndex <= m_sliceInfo.layers.size())
            showContourLayer(layerIndex, height);
    } else if (m_loadMode == ReviewSliceFile && layerIndex <= m_layerCount) {
        showFileLayer(layerIndex, height);
    }
}

void OrvoSliceView::showContourLayer(int layerIndex, float height)
{
    // Layers count from 1 on the slider but from 0 in the list.
    const LayerContours& contours = m_sliceInfo.layers.at(layerIndex - 1);
    OrvoSlice3DViewer::ContourList outline;
    for (const QPolygonF& polygon : contours) {
        QList<QVector3D> points;
        points.reserve(polygon.size());
        for (const QPointF& p : polygon)
            points.append(QVector3D(float(p.x()), float(p.y()), height));
        outline.append(points);
    }
    // A scene gets its outline at the layer height. For an SLC file the viewer's layer height is
    // set too, and the outline is drawn slightly above it.
    if (m_loadMode == ReviewScene) {
        m_viewer3D->showLayerContours(outline, height, true);
    } else {
        m_viewer3D->setLayerHeight(height);
        m_viewer3D->showLayerContours(outline, height + ContourLift, false);
    }
    m_view2D->showImage(contourImage(contours), m_detailType);
}

QImage OrvoSliceView::contourImage(const LayerContours& contours) const
{
    const OrvoPrinterProperty printer = currentPrinterRecord();
    // A printer record with no size still gives a valid image of at least 1 x 1.
    QImage image(qMax(printer.width, 1), qMax(printer.height, 1), QImage::Format_RGB888);
    image.fill(Qt::black);
    // World to pixels again. The mirror below is multiplied on last and so acts on pixels: in an
    // image 1000 wide, x = 200 becomes 800.
    QTransform toPixels = m_pixelTransform.inverted();
    // "TOLK" types show the layer mirrored left to right: drawn so at once,
    // which costs nothing, where mirroring the finished image would copy it.
    if (isTolkType(currentPrinterType()->printerType()))
        toPixels *= QTransform(-1.0, 0.0, 0.0, 1.0, double(image.width()), 0.0);
    QPainterPath path;
    // Overlapping outlines that run the same way stay filled, while an inner outline running the
    // other way cuts a hole. The result therefore depends on the direction of the contours.
    path.setFillRule(Qt::WindingFill);
    for (const QPolygonF& polygon : contours)
        path.addPolygon(toPixels.map(polygon));
    {
        QPainter painter(&image);
        // Keeps each pixel either fully black or fully white.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPath(path);
    }
    return image;
}

void OrvoSliceView::showFileLayer(int layerIndex, float height)
{
    // A layer without an entry gives offset 0, where readLayerImage still checks for the record
    // marker.
    QImage image = readLayerImage(m_layerOffsets->value(layerIndex, 0));
    // The views keep showing what they had when the record cannot be read.
    if (image.isNull())
        return;
    // A quarter turn swaps the sides, so 1000 x 600 becomes 600 x 1000. It is done before both
    // views receive the image.
    if (m_printer.rotation)
        image = image.transformed(QTransform().rotate(90.0));
    m_view2D->showImage(image, m_detailType);
    m_viewer3D->setLayerHeight(height);
    // Turned by the viewer as it draws: a mirrored copy of a full-screen
    // layer would cost as much as its upload.
    const Qt::Orientations mirror = isTolkType(m_printer.type) ? Qt::Horizontal | Qt::Vertical : Qt::Vertical;
    m_viewer3D->showLayerImage(image, height, false, mirror);
}

// A record is a 12-byte head followed by the PNG. Bytes 0 to 3 hold the marker, little-endian, and
// bytes 8 to 11 the PNG size, big-endian. Each check returns a null image, which showFileLayer
// skips.
QImage OrvoSliceView::readLayerImage(qint64 offset)
{
    if (!m_jobFile.isOpen() || !QFileInfo::exists(m_jobFilePath))
        return {};
    if (offset < 0 || !m_jobFile.seek(offset))
        return {};
    const QByteArray head = m_jobFile.read(LayerRecordHeadBytes);
    // Also catches an offset at or past the end of the file, where the seek itself may succeed.
    if (head.size() < LayerRecordHeadBytes)
        return {};
    const qint32 marker = qFromLittleEndian<qint32>(head.constData());
    qCDebug(lcSlicing) << "layer record marker" << marker;
    if (marker != LayerRecordMarker)
        return {};
    // The size comes from the file: it must fit in what the file still holds.
    const qint64 size = qFromBigEndian<quint32>(head.constData() + 8);
    // Compared in 64 bits, so a large stated size cannot wrap. In a file of 1000 bytes, a record
    // at 900 may hold at most 88. Checking before the read avoids allocating for a size the file
    // cannot hold.
    if (size > m_jobFile.size() - offset - LayerRecordHeadBytes)
        return {};
    const QByteArray png = m_jobFile.read(size);
    if (png.size() < size)
        return {};
    // Full size through the reader's decoder: our own layer images take its
    // run route, which costs what the layer holds rather than its frame.
    return OrvoPreviewDecoder::decode(png, 1.0f);
}

void OrvoSliceView::changeDetailOrGeneral(bool detail)
{
    // Holds for this one redraw only. It is reset below so that later slider moves do not change
    // the detail state again.
    m_detailType = detail ? OrvoSlice2DView::EnterDetail : OrvoSlice2DView::LeaveDetail;
    showLayer(verticalSlider->value());
    m_detailType = OrvoSlice2DView::NoDetailChange;
}

// ---- layer info label --------------------------------------------------------

void OrvoSliceView::showLayerInfo()
{
    // Either source may hold the layers: the member count for files, the stored result for scene
    // slices.
    if (m_layerCount <= 0 && m_sliceInfo.layerCount <= 0)
        return;
    const int p = verticalSlider->sliderPosition();
    const int minimum = verticalSlider->minimum();
    const int maximum = verticalSlider->maximum();
    if (maximum == minimum)
        return;
    // Multiplied before dividing, since integer division first would turn 75 / 100 into 0.
    const int y = verticalSlider->height() * (maximum - p) / (maximum - minimum);
    modifyLayerInfoPos(y, layerInfoZ(p), p);
}

void OrvoSliceView::hideLayerInfo() {}

void OrvoSliceView::modifyLayerInfoPos(int y, float z, int layer)
{
    m_layerInfo->setText(QString::number(double(z), 'f', 3) + QLatin1Char('\n') + QString::number(layer));
    // y is measured within the slider, so the slider's own position is added. For a slider at
    // (880, 10) and y = 300 the label goes to (836, 300), just left of the handle.
    m_layerInfo->setGeometry(verticalSlider->x() - LayerInfoWidth, y + verticalSlider->y() - LayerInfoRise,
                             LayerInfoWidth, LayerInfoHeight);
    m_layerInfo->show();
}

void OrvoSliceView::hideLayNumLabel()
{
    m_layerInfo->hide();
}

void OrvoSliceView::on_checkBox_show3D_clicked(bool checked)
{
    // Going back to 2D needs no question. The zoom factor is the one loadByExtension uses when the
    // 3D viewer is not visible.
    if (!checked) {
        m_view2D->zoom(2.0);
        m_viewer3D->hide();
        return;
    }
    ChoiceProvider& provider = sliceViewChoiceProvider();
    const int answer =
        provider ? provider()
                 : OrvoMessageBox::showChoice(
                       nullptr, tr("Info"),
                       tr("This operation occupies too much resources and may cause the operation to freeze."),
                       tr("OK"), tr("Cancel"));
    // Only answer 1 goes on. An unhosted viewer has no parent and would open as a window of its
    // own.
    if (answer != 1 || !m_viewerHosted)
        return;
    m_viewer3D->show();
    m_view2D->zoom(0.5);
}

// ---- moving the widget -------------------------------------------------------

void OrvoSliceView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->position().y() <= m_dragBandHeight) {
        m_dragging = true;
        m_pressPosition = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void OrvoSliceView::mouseMoveEvent(QMouseEvent* event)
{
    // The press position is in widget coordinates, and the widget follows the pointer, so each
    // difference is just the step still to go. Pressed at (50, 0) with the pointer now at (60, 5),
    // it moves by (10, 5) and the pointer is over (50, 0) again.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(pos() + (event->position().toPoint() - m_pressPosition));
    QWidget::mouseMoveEvent(event);
}

void OrvoSliceView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// Hiding the view releases the job file. The path is cleared too, so openJobFile must be called
// again before another load or before file layers can be read.
void OrvoSliceView::hideEvent(QHideEvent* event)
{
    closeJobFile();
    m_jobFilePath.clear();
    QWidget::hideEvent(event);
}
