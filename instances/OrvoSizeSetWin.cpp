#include "instances/OrvoSizeSetWin.h"

OrvoSizeSetWin::OrvoSizeSetWin(QWidget* parent)
    : OrvoTransformPanel(parent, QStringLiteral("OrvoSizeSetWin"), QSize(260, 360))
{
}

OrvoSizeSetWin::~OrvoSizeSetWin() = default;

void OrvoSizeSetWin::retranslateUi() {}
