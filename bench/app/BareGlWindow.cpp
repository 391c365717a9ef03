// The reference of the start-up benchmark: the least Qt program that shows
// a window holding one OpenGL widget, with the program's surface format.
#include <QApplication>
#include <QOpenGLWidget>
#include <QSurfaceFormat>

int main(int argc, char** argv)
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    QOpenGLWidget widget;
    widget.setWindowTitle(QStringLiteral("Bare GL"));
    widget.resize(1024, 768);
    widget.show();
    return app.exec();
}
