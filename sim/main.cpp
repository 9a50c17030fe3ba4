// vna-sim: the simulated analyzer software as a program of its own, for the run command and
// for tests that start it as a process. Prints the address it listens on, then serves until
// it is ended.
#include "SimOptions.h"
#include "SimServer.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vna-sim"));

    SimOptions options;
    QString error, help;
    if (!SimOptions::parse(QCoreApplication::arguments(), &options, &error, &help)) {
        if (error.isEmpty()) {
            std::fputs(qPrintable(help), stdout);
            return 0;
        }
        std::fprintf(stderr, "vna-sim: %s\n", qPrintable(error));
        return 2;
    }

    SimServer server(options);
    if (!server.start(&error)) {
        std::fprintf(stderr, "vna-sim: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("vna-sim listening on %s:%u\n", qPrintable(options.address.toString()), unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
