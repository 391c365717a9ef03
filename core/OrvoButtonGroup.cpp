/*
 * Keeps checkable buttons exclusive: a click that checks one unchecks the others, and each change
 * is reported with the button's id.
 */
#include "core/OrvoButtonGroup.h"

#include <QAbstractButton>

OrvoButtonGroup::OrvoButtonGroup(QObject* parent)
    : QObject(parent)
{
}

OrvoButtonGroup::~OrvoButtonGroup() = default;

void OrvoButtonGroup::addButton(QAbstractButton* button, int id)
{
    // A second registration would connect the click twice; the first id stays.
    if (!button || m_buttons.contains(button))
        return;
    m_buttons.insert(button, id);
    connect(button, &QAbstractButton::clicked, this, &OrvoButtonGroup::onOneButtonClicked);
    // The key is only compared, never used, once the button is gone.
    connect(button, &QObject::destroyed, this, [this, button] { m_buttons.remove(button); });
}

void OrvoButtonGroup::onOneButtonClicked(bool checked)
{
    auto* clickedButton = qobject_cast<QAbstractButton*>(sender());
    const auto found = m_buttons.constFind(clickedButton);
    if (found == m_buttons.constEnd())
        return;
    // Copied out because receivers called below may change the map and invalidate the iterator.
    const int id = found.value();
    if (checked)
        uncheckAllBut(clickedButton);
    Q_EMIT buttonToggled(id, checked);
}

void OrvoButtonGroup::uncheckAllBut(QAbstractButton* keep)
{
    const QMap<QAbstractButton*, int> buttons = m_buttons;  // receivers may change the group
    for (auto it = buttons.constBegin(); it != buttons.constEnd(); ++it) {
        // A receiver may have destroyed a button that is still in the copy, so the live map is
        // asked before the pointer is used.
        if (it.key() == keep || !m_buttons.contains(it.key()))
            continue;
        it.key()->setChecked(false);
        Q_EMIT buttonToggled(it.value(), false);
    }
}
