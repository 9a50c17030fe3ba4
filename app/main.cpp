#include "NumericLocale.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Os::resetNumericLocale();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessara"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
