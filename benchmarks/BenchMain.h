#ifndef BENCHMAIN_H
#define BENCHMAIN_H

// The main() of a benchmark that times work whose speed depends on the process's heap: the
// process set up as the program sets itself up (app/main.cpp) before the test object runs.
// Application is the QCoreApplication class the benchmark needs.

#include "ProcessHeap.h"

#include <QtTest>

#define TESSARA_BENCH_MAIN(Application, TestObject)                                                                    \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        Os::keepFreedHeap();                                                                                           \
        Application app(argc, argv);                                                                                   \
        TestObject bench;                                                                                              \
        return QTest::qExec(&bench, argc, argv);                                                                       \
    }

#endif // BENCHMAIN_H
