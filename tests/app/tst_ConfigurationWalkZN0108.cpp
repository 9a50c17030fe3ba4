// Every report configuration of the one-port analyzer ZN0108 loads each of its pages in EDIT and
// READ mode without a configuration or script error.
#include "ConfigurationWalk.h"

class tst_ConfigurationWalkZN0108 : public QObject
{
    Q_OBJECT

private slots:
    void walk_data() { ConfigurationWalk::addRows({"ZN0108"}); }
    void walk() { CONFIGURATION_WALK_ROW(); }
};

QTEST_MAIN(tst_ConfigurationWalkZN0108)
#include "tst_ConfigurationWalkZN0108.moc"
