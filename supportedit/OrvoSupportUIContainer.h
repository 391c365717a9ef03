#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

#include <QStringList>
#include <QUrl>

#include <functional>

class ISupportModifyObserver;
class OrvoEditSupportUI;
class OrvoGeneralSupportUI;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;

// The support panel beside the view: the generation panel and the edit
// panel in two scroll areas, sliding between them when editing starts and
// ends. Removing supports and lifting the selection go to the instance
// manager, every support edit to the support manager.
class OrvoSupportUIContainer : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    static constexpr int kPanelKind = 5;
    // Operation modes it asks for when hand editing starts and ends.
    static constexpr int kEditMode = 6;
    static constexpr int kSupportMode = 5;
    static constexpr int kSlideMs = 200;
    // The room below the panel from which each view shows its full height.
    static constexpr int kEditViewRoom = 287;
    static constexpr int kGeneralViewRoom = 470;
    static constexpr int kAdvancedViewRoom = 625;
    using UrlOpener = std::function<void(const QUrl&)>;

    explicit OrvoSupportUIContainer(QWidget* parent);
    ~OrvoSupportUIContainer() override;

    int panelKind() const { return kPanelKind; }
    void setRemoveAllTarget(ISupportModifyObserver* target) { m_removeAllTarget = target; }
    void setSupportModifyObserver(ISupportModifyObserver* observer) { m_modifyObserver = observer; }
    ISupportModifyObserver* removeAllTarget() const { return m_removeAllTarget; }
    ISupportModifyObserver* supportModifyObserver() const { return m_modifyObserver; }
    OrvoGeneralSupportUI* generalPanel() const { return m_general; }
    OrvoEditSupportUI* editPanel() const { return m_edit; }
    QScrollArea* generalArea() const { return m_generalArea; }
    QScrollArea* editArea() const { return m_editArea; }
    bool isEditing() const { return !m_generalViewShown; }
    bool fits() const { return m_fits; }
    // Printer type, serial number, manufacturer and profile last announced.
    QStringList printerInfo() const { return m_printerInfo; }
    // How the help page is opened; the default browser unless set.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    static QUrl helpPage();

    // ==== What the instance manager and the support manager tell ====
    void enablePanel() override { setEnabled(true); }
    void disablePanel() override { setEnabled(false); }
    void onSelectionChanged(const OrvoSelectionInfo& info) override;
    void onSelectionCleared() override;
    void onPositionChanged(const QVector3D& position) override;
    void onSupportGenerationCancelled() override { Q_EMIT generalViewBtnEnable(true); }
    void onSupportGenerationFinished() override { Q_EMIT generalViewBtnEnable(true); }
    // The edited supports' values; a field of -1 was not determined and
    // changes nothing.
    void onSupportSizesChanged(const OrvoSupportSizes& sizes) override;

Q_SIGNALS:
    void sig_startGenerateSupport();
    void sig_removeAllSupport();
    void changeOperationMode(int mode);
    void supportChanged();
    void generalViewBtnEnable(bool enabled);
    void mainWidgetSizeChanged(int height);
    void updateWidgetSize();
    void reloadLanguage(QString scope);

public Q_SLOTS:
    void onMainWidgetSizeChanged(int height);
    void onStartEditSupport();
    void onEndEidtSupport();
    void onUpdateSupportFoot();
    void onAdvancedButton_Checked(bool checked);
    void onEditModeChanged(QString mode);
    void onRemoveAllSupports();
    void onRemoveAllSupportsOnSelectedModel();
    void onModelHeightChanged(float height);
    void onStartEditSupportTouchPoint();
    void onEditTouchPointSize(float size);
    void onEndEidtSupportTouchPoint();
    void onStartEditSupportHeadLength();
    void onEditHeadLength(float length);
    void onEndEidtSupportHeadLength();
    void onStartEditSupportBodyRadius();
    void onEditSupportBodyRadius(float radius);
    void onEndEditSupportBodyRadius();
    void onEditSupportTouchHeadRate(float oldRate, float newRate);
    void onEditCustomerGenerateChanged();
    void updatePrinterInfo(QString printerType, QString sn, QString Manufacturer, QString profileName);
    void on_settingInfo_clicked();
    void retranslateAll();

private:
    void buildForm();
    void placePanels();
    void connectPanels();
    void connectEditPanel();

    QLabel* m_title = nullptr;
    QPushButton* m_settingInfo = nullptr;
    QScrollArea* m_generalArea = nullptr;
    QScrollArea* m_editArea = nullptr;
    QLabel* m_editTitle = nullptr;
    OrvoGeneralSupportUI* m_general = nullptr;
    OrvoEditSupportUI* m_edit = nullptr;
    QPropertyAnimation* m_editSlide = nullptr;
    QPropertyAnimation* m_generalSlide = nullptr;
    ISupportModifyObserver* m_removeAllTarget = nullptr;
    ISupportModifyObserver* m_modifyObserver = nullptr;
    bool m_fits = true;
    bool m_generalViewShown = true;
    bool m_advanced = false;
    QStringList m_printerInfo;
    UrlOpener m_openUrl;
};
