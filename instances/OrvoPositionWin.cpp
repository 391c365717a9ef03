#include "instances/OrvoPositionWin.h"

#include <QtGlobal>

namespace {
constexpr int kWidth = 260;
constexpr int kShortestHeight = 200;
}

OrvoPositionWin::OrvoPositionWin(QWidget* parent)
    : OrvoTransformPanel(parent, QStringLiteral("OrvoPositionWin"), QSize(kWidth, kFullHeight))
{
}

OrvoPositionWin::~OrvoPositionWin() = default;

void OrvoPositionWin::fitToHeight(int availableHeight)
{
    resize(width(), qBound(kShortestHeight, availableHeight, kFullHeight));
}

void OrvoPositionWin::retranslateUi() {}
