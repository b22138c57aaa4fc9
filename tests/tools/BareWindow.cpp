// The yardstick for start-up time and memory (scripts/measure-start): an empty Qt
// Widgets main window, built with the same compiler and flags as the program. With the
// argument "text" it shows one line of text, so that the font machinery every window
// with a caption needs is loaded too.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    if (QCoreApplication::arguments().contains(QStringLiteral("text"))) {
        window.setCentralWidget(new QLabel(QStringLiteral("Texto RDS")));
    }
    window.resize(690, 536);
    window.show();
    return QApplication::exec();
}
