// Every report configuration of the calibration module CM2506, verified with its analyzer, loads
// each of its pages in EDIT and READ mode without a configuration or script error.
#include "ConfigurationWalk.h"

class tst_ConfigurationWalkCM2506 : public QObject
{
    Q_OBJECT

private slots:
    void walk_data() { ConfigurationWalk::addRows({"CM2506"}); }
    void walk() { CONFIGURATION_WALK_ROW(); }
};

QTEST_MAIN(tst_ConfigurationWalkCM2506)
#include "tst_ConfigurationWalkCM2506.moc"
