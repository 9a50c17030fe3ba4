// Every report configuration of the waveguides WR137 and WR112, attached to the analyzer ZN1120
// whose range covers their bands, loads each of its pages in EDIT and READ mode without a
// configuration or script error.
#include "ConfigurationWalk.h"

class tst_ConfigurationWalkWaveguidesLow : public QObject
{
    Q_OBJECT

private slots:
    void walk_data() { ConfigurationWalk::addRows({"WR137", "WR112"}); }
    void walk() { CONFIGURATION_WALK_ROW(); }
};

QTEST_MAIN(tst_ConfigurationWalkWaveguidesLow)
#include "tst_ConfigurationWalkWaveguidesLow.moc"
