// Every report configuration of the waveguides WR90 and WR62, attached to the analyzer ZN1120 whose
// range covers their bands, loads each of its pages in EDIT and READ mode without a configuration
// or script error. WR42 and WR28 lie above every shipped analyzer's range: their rows are skipped
// with that reason.
#include "ConfigurationWalk.h"

class tst_ConfigurationWalkWaveguidesHigh : public QObject
{
    Q_OBJECT

private slots:
    void walk_data() { ConfigurationWalk::addRows({"WR90", "WR62", "WR42", "WR28"}); }
    void walk() { CONFIGURATION_WALK_ROW(); }
};

QTEST_MAIN(tst_ConfigurationWalkWaveguidesHigh)
#include "tst_ConfigurationWalkWaveguidesHigh.moc"
