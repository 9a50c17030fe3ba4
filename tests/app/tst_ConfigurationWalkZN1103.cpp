// Every report configuration of the two-port analyzer ZN1103 loads each of its pages in EDIT and
// READ mode without a configuration or script error.
#include "ConfigurationWalk.h"

class tst_ConfigurationWalkZN1103 : public QObject
{
    Q_OBJECT

private slots:
    void walk_data() { ConfigurationWalk::addRows({"ZN1103"}); }
    void walk() { CONFIGURATION_WALK_ROW(); }
};

QTEST_MAIN(tst_ConfigurationWalkZN1103)
#include "tst_ConfigurationWalkZN1103.moc"
