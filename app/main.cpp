#include <QApplication>
#include <QMainWindow>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // QApplication takes LC_NUMERIC from the environment; C number formatting must use ".".
    std::setlocale(LC_NUMERIC, "C");

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessara"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
