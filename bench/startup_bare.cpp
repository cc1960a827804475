// The floor of the start-up benchmark: a bare Qt Widgets program showing a 290 x 210 window,
// as small as a Qt program with a window gets.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Noktavan    "));
    window.resize(290, 210);
    window.show();
    return app.exec();
}
