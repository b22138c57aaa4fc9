// The yardstick for start-up time and memory: an empty Qt Widgets main window, built
// with the same compiler and flags as the program (scripts/measure-start).
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.resize(690, 536);
    window.show();
    return QApplication::exec();
}
