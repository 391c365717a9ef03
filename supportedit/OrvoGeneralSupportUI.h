#pragma once

#include "core/OrvoFrameWidget.h"
#include "printer/SupportsParameter.h"
#include "supports/OrvoSupportParam.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// The support generation panel: the parameters of automatic generation,
// kept in the process's support parameters, in the settings group "Supports"
// and per printer profile; Generate, Remove and Edit.
class OrvoGeneralSupportUI : public OrvoFrameWidget, public OrvoSupportParam::OrvoSupportParamDelegate
{
    Q_OBJECT
public:
    static constexpr int kPanelKind = 5;
    // The panel's heights with the advanced rows hidden and shown.
    static constexpr int kClosedHeight = 350;
    static constexpr int kOpenHeight = 570;
    static constexpr int kWidth = 340;
    // A stored lift of this or more is not a lift the panel offers.
    static constexpr float kLiftLimit = 100.0f;
    // Below this lift the lift box turns yellow.
    static constexpr float kLowLift = 4.0f;

    explicit OrvoGeneralSupportUI(QWidget* parent = nullptr);
    ~OrvoGeneralSupportUI() override;

    int panelKind() const { return kPanelKind; }

    // The key of the profile whose support preset the panel keeps.
    void setPrinterInfo(const QString& type, const QString& serialNumber, const QString& manufacturer,
                        const QString& profileName);
    void setLiftHeightFromView(float height);
    void setGenerateControlsEnabled(bool enabled);
    // The settings group "Supports", read into the parameters (values out of
    // a control's range are brought into it, non-numbers take the default),
    // and written from them.
    void loadSupportSettings();
    void saveSupportSettings();
    // The preset the controls show, as the profile stores it.
    SupportsParameter presetFromControls() const;

Q_SIGNALS:
    void sig_startEditSupport();
    void sig_removeAllSupport();
    void sig_editedParam();
    void sig_startGenerateSupport();
    void sig_modelHeightChanged(float height);
    void sig_advencedChecked(bool checked);
    void sig_updateSupportBase();

public Q_SLOTS:
    void updateUIParam() override;
    void updateUIFormParam();
    void updateUIFormEditParam();
    void retranslateUi();
    void setGeneralViewBtnEnabled(bool enabled);
    void on_m_pBtnEditSupport_clicked();
    void on_m_Space_valueChanged(double value);
    void on_m_TouchPointSize_valueChanged(double value);
    void on_m_HeadLength_valueChanged(double value);
    void on_m_Diamete_valueChanged(double value);
    void on_m_BaseThickness_valueChanged(double value);
    void on_m_ModelHeight_valueChanged(double value);
    void on_m_pBtnGenerateSupport_clicked();
    void on_m_TitleAngle_valueChanged(double value);
    void on_m_pBtnDeleteAllSupport_clicked();
    void onm_HeadType_currentIndexChanged(const QString& text);
    void on_m_pCBInternalSupport_clicked(bool checked);
    void on_m_SupportShape_currentIndexChanged(const QString& text);
    void on_m_connection_clicked(bool checked);
    void on_m_BaseType_currentTextChanged(const QString& text);
    void on_pushButton_advanced_clicked(bool checked);
    void on_m_ModelHeight_editingFinished();
    void on_m_BaseType_currentIndexChanged(int index);
    void on_m_SupportStyle_currentIndexChanged(int index);

private:
    struct Form;

    void buildForm();
    void connectValueSlots();
    void disconnectValueSlots();
    void fillFixedCombos();
    void showAdvancedRows(bool shown);
    void colourLiftHeight();
    void setElevenControlsEnabled(bool enabled);
    void followDiameterLimits(double diameter);
    // What the controls show goes back into the parameters, so that a value
    // a control had to clamp is never the one generation runs on.
    void takeControlValues();
    bool hasPrinterKey() const;

    Form* m_ui = nullptr;
    QString m_textTree;
    QString m_textSingle;
    QString m_textPoint;
    QString m_textLinear;
    QString m_textFull;
    QString m_textTriangular;
    QString m_printerType;
    QString m_serialNumber;
    QString m_manufacturer;
    QString m_profileName;
    bool m_valueSlotsConnected = false;
};
