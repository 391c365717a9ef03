#include "slicing/OrvoSliceView.h"

#include "slicing/OrvoSlicingLog.h"


OrvoSliceView::OrvoSliceView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OrvoSliceView"));
}

OrvoSliceView::~OrvoSliceView() = default;

void OrvoSliceView::initTray() {}

void OrvoSliceView::startLoad()
{
    qCWarning(lcSlicing) << "The slice preview cannot read" << m_path << "yet.";
    Q_EMIT loadFailed(m_path);
}

void OrvoSliceView::onSliceWorkFinished(SliceInfo /*info*/)
{
    m_source = SceneSlices;
}

void OrvoSliceView::retranslateText() {}
