#pragma once

#include <QObject>

class QCloseEvent;
class QKeyEvent;

// Process-wide relay of the main window's key presses and close event. The
// event pointers are valid only during the emission; receivers keep none.
// GUI thread only.
class OrvoEventHub : public QObject
{
    Q_OBJECT
public:
    // The hub, created on first use; lives until the program ends.
    static OrvoEventHub* instance();

Q_SIGNALS:
    void keyPressed(QKeyEvent* event);
    void closed(QCloseEvent* event);

private:
    OrvoEventHub();
};
