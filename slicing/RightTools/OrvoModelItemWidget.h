#pragma once

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QListWidgetItem;

// One row of the job panel's model list: a tick that shows or hides the
// model, its name, and a marker on a model that needs repair.
class OrvoModelItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OrvoModelItemWidget(QWidget* parent = nullptr);
    ~OrvoModelItemWidget() override;

    void setText(const QString& text, QListWidgetItem* item);
    QString text() const;
    QListWidgetItem* listItem() const { return m_item; }
    // Sets the tick; a change emits StateChanged.
    void setCheckedState(bool checked);
    // Sets the tick without emitting StateChanged.
    void setChecked(bool checked);
    bool isChecked() const;
    void setNormalStyle();
    void setSelectedStyle();
    void setNeedsRepair(bool needsRepair);
    bool needsRepairShown() const;
    QCheckBox* checkBox() const { return m_checkBox; }
    QLabel* repairMarker() const { return m_needRepair; }
    QLabel* nameLabel() const { return m_text; }

Q_SIGNALS:
    void rightButtonPress();
    void StateChanged(QListWidgetItem* item, int state);

public Q_SLOTS:
    void procStateChanged(int state);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setupUi();
    void connectCheckBox();

    QLabel* m_needRepair = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QLabel* m_text = nullptr;
    QListWidgetItem* m_item = nullptr;
    QMetaObject::Connection m_checkConnection;
};
