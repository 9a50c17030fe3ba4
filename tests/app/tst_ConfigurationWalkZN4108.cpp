// Every report configuration of the four-port analyzer ZN4108 loads each of its pages in EDIT and
// READ mode without a configuration or script error.
#include "ConfigurationWalk.h"

class tst_ConfigurationWalkZN4108 : public QObject
{
    Q_OBJECT

private slots:
    void walk_data() { ConfigurationWalk::addRows({"ZN4108"}); }
    void walk() { CONFIGURATION_WALK_ROW(); }
};

QTEST_MAIN(tst_ConfigurationWalkZN4108)
#include "tst_ConfigurationWalkZN4108.moc"
