// The reference program of the start-up benchmark: the bare window alone.
#include "BareGlWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    BareGlWindow::useProgramFormat();
    QApplication app(argc, argv);
    BareGlWindow window;
    window.show();
    return app.exec();
}
