// The baseline beside which the panel's figures are printed: the smallest Qt Widgets
// program that shows a window of the panel's client size.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(281, 73);
    window.show();
    return QApplication::exec();
}
