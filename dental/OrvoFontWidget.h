#pragma once

#include "core/OrvoFrameWidget.h"
#include "dental/OrvoFontProperty.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The tool window of the 3D text mode: font, sizes, text and whether the
// letters are raised or cut in. Every change sends the whole setting.
class OrvoFontWidget : public OrvoFrameWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 330;
    static constexpr int kHeight = 240;
    static constexpr int kBulgeId = 0;
    static constexpr int kSunkenId = 1;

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
    void captureString();
    void onChangeFontType(QString fonttype);
    void onSizeValueChanged(double value);
    void onThicknessValueChanged(double value);
    void onSendRadioCheck(bool checked);
    void sendFontProperty();
    void retranslateUi();

private:
    void setupUi();
    void connectSignals();

    QString m_fontFile;
    QString m_text;
    float m_size = 1.0f;
    float m_thickness = 4.0f;
    float m_depth = 1.5f;
    float m_extra = 0.0f;
    QString m_fontFamily = QStringLiteral("simhei");

    QLabel* m_fontLabel = nullptr;
    QLabel* m_thicknessLabel = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    QComboBox* m_fontBox = nullptr;
    QDoubleSpinBox* m_thicknessBox = nullptr;
    QDoubleSpinBox* m_sizeBox = nullptr;
    QLineEdit* m_textEdit = nullptr;
    QRadioButton* m_bulge = nullptr;
    QRadioButton* m_sunken = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
};
