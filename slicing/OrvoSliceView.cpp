#include "slicing/OrvoSliceView.h"

#include "slicing/OrvoSlicingLog.h"


OrvoSliceView::OrvoSliceView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OrvoSliceView"));
}

OrvoSliceView::~OrvoSliceView() = default;

void OrvoSliceView::initTray() {}

void OrvoSliceView::setLoadMode(int mode)
{
    m_loadMode = mode;
    m_source = mode == 1 ? SlcFile : SliceFile;
}

void OrvoSliceView::startLoad()
{
    m_loadCanceled = false;
    qCWarning(lcSlicing) << "The slice preview cannot read" << m_path << "yet.";
    Q_EMIT loadFailed(m_path);
}

void OrvoSliceView::onSliceWorkFinished(SliceInfo /*info*/)
{
    m_source = SceneSlices;
}

void OrvoSliceView::updateInfo(QString /*printerType*/, float thickness, ReviewLayerMode mode)
{
    initTray();
    m_thickness = thickness;
    m_loadMode = int(mode);
    m_source = SceneSlices;
}

void OrvoSliceView::retranslateText() {}
