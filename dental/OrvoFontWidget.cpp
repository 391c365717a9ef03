#include "dental/OrvoFontWidget.h"

OrvoFontWidget::OrvoFontWidget(QWidget* parent) : OrvoFrameWidget(parent)
{
    setObjectName(QStringLiteral("OrvoFontWidget"));
    setFixedSize(kWidth, kHeight);
    retranslateUi();
}

OrvoFontWidget::~OrvoFontWidget() = default;

OrvoFontProperty OrvoFontWidget::fontProperty() const
{
    OrvoFontProperty property;
    property.fontFile = m_fontFamily.toLower() + QStringLiteral(".ttf");
    property.text = m_text;
    property.size = m_size;
    property.thickness = m_thickness;
    property.depth = m_depth;
    return property;
}

void OrvoFontWidget::sendFontProperty()
{
    Q_EMIT changeFontProperty(fontProperty());
}

void OrvoFontWidget::retranslateUi() {}
