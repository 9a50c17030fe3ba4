#ifndef VNAPLOT_H
#define VNAPLOT_H

#include "VNAViewer.h"

#include <QMap>

#include <vector>

// One plot of a test page: a frequency axis, sixteen series on it, the limit lines
// "hi", "ref" and "low", the turn-phase series and fifteen max and fifteen user markers.
//
// Markers work on series 0. A max marker reports the worst point of its band against the
// limit lines, a user marker reads series 0 and the lines at one frequency. Every
// effective change of the axis, a series, a line or a turn-phase series recomputes all
// markers, so the page always receives markers that match the data.
//
// Two marker modes, chosen by turn-phase series 0: with both the measured and the load
// series empty, series 0 holds measured values and "ref" the nominal line; with both
// filled, series 0 holds the deviation itself (reference 0) and the lines are absolute
// limits on it. With only one of them filled no marker can be computed.
class VNAPlot : public VNAViewer
{
public:
    static constexpr int SeriesCount = 16;
    static constexpr int MarkerCount = 15;

    VNAPlot();

    QVariantMap Get() override;
    void Set(const QString& key, const QVariantMap& data) override;
    void setFrequency(const QVariantList& frequency) override;
    void setLimit(const QString& name, const QVariantList& values) override;
    void setData(int index, const QVariantList& values) override;
    bool SetMarker(int number, double frequency_l, double frequency_r) override;
    void clear() override;
    void setFrequencyNumbers(std::vector<double> frequency) override;
    void setLimitNumbers(const QString& name, std::vector<double> values) override;
    void setDataNumbers(int index, std::vector<double> values) override;
    bool holdsFrequencyNumbers(const std::vector<double>& frequency) const override;
    bool holdsLimitNumbers(const QString& name, const std::vector<double>& values) const override;
    bool holdsDataNumbers(int index, const std::vector<double>& values) const override;
    void setDataTurnPhLoad(int index, const QVariantList& values) override;
    void setDataTurnPhMeas(int index, const QVariantList& values) override;
    std::string debugString() override;
    ~VNAPlot() override;

    // Places max marker `number` on a worst point the caller has already chosen:
    // mode 1 for plots with upper, nominal and lower lines, other modes for turn-phase
    // plots. The marker stays until the next reset; its band is not touched.
    void setMaxMarker(int number, int series, int point, double frequency, int mode);
    // Empties series `index` (-1: all series) and blanks the markers.
    void resetSeries(int index);

private:
    using Line = std::vector<double>;

    // Stores values into target unless they hold the same numbers; then recomputes the
    // markers and raises the updated flag.
    void storeIfDifferent(Line& target, Line values);
    // Recomputes every marker; true when a marker record changed.
    bool updateMarkers();
    // Blanks every marker that has a result (no computation possible).
    bool blankMarkersWithResult();
    // Blanks max markers (bands kept) and switches user markers off.
    void resetMarkers();
    bool isValidMarkerNumber(int number, const char* operation) const;

    // Lines and series as numbers (an element that is not a number reads as 0), turned
    // into variants only when the page fetches the plot.
    QMap<QString, Line> limits;
    QMap<int, Line> data;
    QMap<int, Line> data_turn_ph_load;
    QMap<int, Line> data_turn_ph_meas;
    Line frequency;
    QMap<int, QVariantMap> max_markers;
    QMap<int, QVariantMap> user_markers;
};

#endif // VNAPLOT_H
