#pragma once

#include "core/OrvoFrameWidget.h"
#include "dental/OrvoFontProperty.h"

// The tool window of the 3D text mode: font, sizes, text and whether the
// letters are raised or cut in. Every change sends the whole setting.
class OrvoFontWidget : public OrvoFrameWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 330;
    static constexpr int kHeight = 240;

    explicit OrvoFontWidget(QWidget* parent);
    ~OrvoFontWidget() override;

    OrvoFontProperty fontProperty() const;

Q_SIGNALS:
    void changeFontProperty(OrvoFontProperty fontProperty);
    // Letter delete mode switched on or off.
    void changeOperationMode(bool deleteMode);
    // True: the letters are merged by union; false: cut into the model.
    void sendRadioCheck(bool unite);

public Q_SLOTS:
    void sendFontProperty();
    void retranslateUi();

private:
    QString m_fontFamily = QStringLiteral("simhei");
    QString m_text;
    float m_size = 1.0f;
    float m_thickness = 4.0f;
    float m_depth = 1.5f;
};
