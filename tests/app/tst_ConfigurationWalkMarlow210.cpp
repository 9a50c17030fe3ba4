// Every report configuration of the two-port analyzer Marlow210 loads each of its pages in EDIT and
// READ mode without a configuration or script error.
#include "ConfigurationWalk.h"

class tst_ConfigurationWalkMarlow210 : public QObject
{
    Q_OBJECT

private slots:
    void walk_data() { ConfigurationWalk::addRows({"Marlow210"}); }
    void walk() { CONFIGURATION_WALK_ROW(); }
};

QTEST_MAIN(tst_ConfigurationWalkMarlow210)
#include "tst_ConfigurationWalkMarlow210.moc"
