#pragma once

#include "core/OrvoFrameWidget.h"
#include "instances/OrvoUIDelegate.h"

#include <QStringList>

class ISupportModifyObserver;
class QPushButton;

// The support panels beside the view: generate, remove all and hand
// editing. Remove-all requests go to one observer, support edits to another.
class OrvoSupportUIContainer : public OrvoFrameWidget, public OrvoUIDelegate
{
    Q_OBJECT
public:
    // Operation modes it asks for when hand editing starts and ends.
    static constexpr int kEditMode = 6;
    static constexpr int kSupportMode = 5;
    static constexpr int kWidth = 300;

    explicit OrvoSupportUIContainer(QWidget* parent);
    ~OrvoSupportUIContainer() override;

    void setRemoveAllTarget(ISupportModifyObserver* target) { m_removeAllTarget = target; }
    void setSupportModifyObserver(ISupportModifyObserver* observer) { m_modifyObserver = observer; }
    ISupportModifyObserver* removeAllTarget() const { return m_removeAllTarget; }
    ISupportModifyObserver* supportModifyObserver() const { return m_modifyObserver; }
    bool isEditing() const { return m_editing; }
    // Printer type, serial number, manufacturer and profile last announced.
    QStringList printerInfo() const { return m_printerInfo; }

    void enablePanel() override { setEnabled(true); }
    void disablePanel() override { setEnabled(false); }
    void onSupportGenerationCancelled() override { Q_EMIT generalViewBtnEnable(true); }
    void onSupportGenerationFinished() override { Q_EMIT generalViewBtnEnable(true); }

Q_SIGNALS:
    void sig_startGenerateSupport();
    void updateWidgetSize();
    void reloadLanguage(QString scope);
    void changeOperationMode(int mode);
    void generalViewBtnEnable(bool enabled);
    void mainWidgetSizeChanged(int height);

public Q_SLOTS:
    void updatePrinterInfo(QString type, QString serialNumber, QString manufacturer, QString profileName);
    void onModelHeightChanged(float height);
    void retranslateAll();
    void removeAllSupports();
    void setEditing(bool editing);

private:
    void setGeneralControlsEnabled(bool enabled);

    QPushButton* m_generate = nullptr;
    QPushButton* m_removeAll = nullptr;
    QPushButton* m_edit = nullptr;
    ISupportModifyObserver* m_removeAllTarget = nullptr;
    ISupportModifyObserver* m_modifyObserver = nullptr;
    bool m_editing = false;
    QStringList m_printerInfo;
};
