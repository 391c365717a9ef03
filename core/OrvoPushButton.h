#pragma once

#include <QPixmap>
#include <QPushButton>

// A button drawn from a sprite of three frames side by side: normal, pressed
// and disabled. It clicks (clicked(false)) when a press of any mouse button is
// released inside it.
class OrvoPushButton : public QPushButton
{
    Q_OBJECT
public:
    enum State { StateNormal = 0, StatePressed = 1, StateDisabled = 2 };
    static constexpr int FrameCount = 3;

    explicit OrvoPushButton(QWidget* parent = nullptr);
    ~OrvoPushButton() override;

    // Loads the sprite and fixes the button at one frame's size. A path that
    // gives no image leaves the button as it was.
    void setPixmapPath(const QString& path);
    void setButtonEnabled(bool enabled);

    int stateIndex() const;
    QSize frameSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setState(State state);

    QPixmap m_sprite;
    qint32 m_state = StateNormal;
    qint32 m_frameWidth = 0;
    qint32 m_frameHeight = 0;
    bool m_pressed = false;
};
