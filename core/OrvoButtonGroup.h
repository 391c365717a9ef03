#pragma once

#include <QMap>
#include <QObject>

class QAbstractButton;

// Makes a set of checkable buttons exclusive and reports every change with
// the button's id. The buttons are not owned; a destroyed button leaves the
// group by itself.
class OrvoButtonGroup : public QObject
{
    Q_OBJECT
public:
    explicit OrvoButtonGroup(QObject* parent = nullptr);
    ~OrvoButtonGroup() override;

    // A button already in the group keeps its first id.
    void addButton(QAbstractButton* button, int id);

Q_SIGNALS:
    void buttonToggled(int id, bool checked);

public Q_SLOTS:
    void onOneButtonClicked(bool checked);

private:
    void uncheckAllBut(QAbstractButton* keep);

    QMap<QAbstractButton*, int> m_buttons;
};
