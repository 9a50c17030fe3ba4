// Every report configuration of the one-path analyzer KX4040 loads each of its pages in EDIT and
// READ mode without a configuration or script error.
#include "ConfigurationWalk.h"

class tst_ConfigurationWalkKX4040 : public QObject
{
    Q_OBJECT

private slots:
    void walk_data() { ConfigurationWalk::addRows({"KX4040"}); }
    void walk() { CONFIGURATION_WALK_ROW(); }
};

QTEST_MAIN(tst_ConfigurationWalkKX4040)
#include "tst_ConfigurationWalkKX4040.moc"
