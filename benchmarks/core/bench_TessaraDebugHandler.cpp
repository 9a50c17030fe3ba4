// Throughput of the log-file handler: four threads logging at once into "debug.log" (every
// fourth line a warning, which also goes to "warning.log"), each line opening and closing its
// file. Prints the lines per second over all threads.
#include "TessaraDebugHandler.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <thread>
#include <vector>

class bench_TessaraDebugHandler : public QObject
{
    Q_OBJECT

private slots:
    void fourThreadsToFile()
    {
        constexpr int threads = 4;
        constexpr int linesPerThread = 5000;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString start = QDir::currentPath();
        // The log files are opened in the current directory, so switching to the temporary folder
        // keeps them out of the caller's. The old directory is restored before the folder is
        // removed.
        QVERIFY(QDir::setCurrent(folder.path()));
        TessaraDebugHandler handler(nullptr);
        const QMessageLogContext context;
        const QString text = QStringLiteral("VNATemplateEngine::sendAndRead: answer of :SENS1:FREQ:STAR?: 1.000000000E+07");

        qint64 elapsed = 0;
        // One pass only: the log grows with each line, and a second pass would break the line
        // count checked at the end.
        QBENCHMARK_ONCE {
            QElapsedTimer timer;
            timer.start();
            std::vector<std::thread> workers;
            for (int t = 0; t < threads; ++t) {
                // The workers share the context and the text by reference, so they are joined
                // before either goes out of scope.
                workers.emplace_back([&] {
                    for (int i = 0; i < linesPerThread; ++i)
                        TessaraDebugHandler::debugToFile(i % 4 == 0 ? QtWarningMsg : QtDebugMsg, context, text);
                });
            }
            for (std::thread& w : workers)
                w.join();
            elapsed = timer.nsecsElapsed();
        }
        QDir::setCurrent(start);

        // Four threads of 5,000 lines make 20,000; in 2 s that would be 10,000 lines per second.
        const double lines = double(threads) * linesPerThread;
        std::printf("file handler: %.0f lines in %.3f s from %d threads: %.0f lines per second\n", lines,
                    elapsed / 1e9, threads, lines / (elapsed / 1e9));
        QFile debugLog(folder.filePath(QStringLiteral("debug.log")));
        QVERIFY(debugLog.open(QIODevice::ReadOnly));
        // The text has no line break of its own, so each call must add exactly one. Warnings count
        // here too: without them the file would hold 15,000 lines.
        QCOMPARE(debugLog.readAll().count('\n'), int(lines));
    }
};

QTEST_GUILESS_MAIN(bench_TessaraDebugHandler)
#include "bench_TessaraDebugHandler.moc"
