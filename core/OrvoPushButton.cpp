/*
 * Draws a button from a sprite strip and makes its clicks itself out of press, move and release.
 * The state picks the frame that paintEvent draws, while m_pressed remembers a press begun on the
 * button, without which moves and releases are ignored. The mouse events are not passed to
 * QPushButton, so clicked has to be emitted here.
 */
#include "core/OrvoPushButton.h"

#include "core/detail/OrvoCoreLog.h"

#include <QMouseEvent>
#include <QPainter>

OrvoPushButton::OrvoPushButton(QWidget* parent)
    : QPushButton(parent)
{
}

OrvoPushButton::~OrvoPushButton() = default;

void OrvoPushButton::setPixmapPath(const QString& path)
{
    const QPixmap sprite(path);
    if (sprite.isNull()) {
        qCWarning(lcCore) << "OrvoPushButton: cannot load button image" << path;
        return;
    }
    m_sprite = sprite;
    // Integer division: a sprite 100 wide gives frames of 33, and its last column is never drawn.
    m_frameWidth = sprite.width() / FrameCount;
    m_frameHeight = sprite.height();
    setFixedSize(m_frameWidth, m_frameHeight);
    update();
}

void OrvoPushButton::setButtonEnabled(bool enabled)
{
    setEnabled(enabled);
    // Forgetting the press keeps a button disabled while held from clicking on release once it is
    // enabled again.
    m_pressed = false;
    setState(enabled ? StateNormal : StateDisabled);
    repaint();
}

int OrvoPushButton::stateIndex() const
{
    return m_state;
}

QSize OrvoPushButton::frameSize() const
{
    return QSize(m_frameWidth, m_frameHeight);
}

void OrvoPushButton::setState(State state)
{
    m_state = state;
    update();
}

void OrvoPushButton::paintEvent(QPaintEvent*)
{
    if (m_sprite.isNull() || m_frameWidth <= 0)
        return;
    QPainter painter(this);
    const QRect frame(m_frameWidth * m_state, 0, m_frameWidth, m_frameHeight);
    painter.drawPixmap(rect(), m_sprite, frame);
}

void OrvoPushButton::leaveEvent(QEvent* event)
{
    // During a press mouseMoveEvent alone decides the look, as it also gets the moves outside the
    // button.
    if (isEnabled() && !m_pressed)
        setState(StateNormal);
    QPushButton::leaveEvent(event);
}

void OrvoPushButton::mousePressEvent(QMouseEvent* event)
{
    // Not handed to QPushButton: the sprite is the only pressed look.
    event->accept();
    if (!isEnabled())
        return;
    m_pressed = true;
    setState(StatePressed);
}

void OrvoPushButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!isEnabled() || !m_pressed)
        return;
    setState(rect().contains(event->position().toPoint()) ? StatePressed : StateNormal);
}

void OrvoPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!isEnabled() || !m_pressed)
        return;
    // State and look are settled before the signal, so a slot that disables the button does not
    // have its disabled frame overwritten.
    m_pressed = false;
    setState(StateNormal);
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked(false);
}
