#ifndef UNCORRECTED_H
#define UNCORRECTED_H

#include "AdapterSParameters.h"
#include "BandTable.h"
#include "BaseInfo.h"
#include "OnePortCalibration.h"
#include "PlotDataMap.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <complex>

class UncorrectedPlotData;
class VNAViewer;

// The raw error terms of the analyzer under test per port, in dB against one upper limit per
// band: directivity "ED" (plot data "uncorrected_directivity"), source match "ES"
// ("uncorrected_source_match") and load match "EL" ("uncorrected_load_match"). A trace is
// the port.
//
// When the analyzer was calibrated through a reference adapter, the terms are moved from the
// adapter's device side to the analyzer port with the adapter's S-parameters. An adapter
// with an empty vector counts as absent: the terms are then shown as measured. Vectors of
// unequal length are computed over the points all of them hold.
//
// To recompute after a late adapter the block keeps the raw calibration of a port whose
// adapter was known when the calibration arrived, and the raw one-path S11; a calibration
// that arrives before its adapter is shown as measured and has to be sent again.
class Uncorrected : public QObject
{
    Q_OBJECT

public:
    using ComplexVector = QVector<std::complex<double>>;

    Uncorrected(const BaseInfo& info, bool f_adapter);
    ~Uncorrected() override;

    // Binds "ED", "ES", "EL", in this order.
    void setPlots(QSharedPointer<VNAViewer> ed, QSharedPointer<VNAViewer> es, QSharedPointer<VNAViewer> el);
    // Key "ED", "ES" or "EL"; another key does nothing.
    void setLimit(const QString& key, const LimitTable& limit);
    void updateBaseInfo(const BaseInfo& info);

    // Directivity (ed / er) and source match of port; mode goes to the plot data.
    void setCalibration(int port, int mode, const OnePortCalibration& cal);
    // Removes the directivity and source-match traces of port's pair.
    void clearCalibration(int port);
    void clearCalibrations();
    // Load match from the two-port terms, de-embedded through the adapter of the partner
    // port (0 with 1, 2 with 3).
    void setLoadMatch(int port, const ComplexVector& el);
    // A measured S11 in dB taken as the load match (one-path analyzer without adapter).
    void setLoadMatchS11(int port, const QVector<double>& s11Db);
    // A measured complex S11 taken as the load match through the adapter of port 1 (one-path
    // analyzer with adapter), whatever the port. Without that adapter: shown as measured.
    void setLoadMatchS11Adapter(int port, const ComplexVector& s11);
    void clearLoadMatch(int port);
    // Stores the adapter of port; in adapter mode recomputes what depends on it.
    void setAdapter(int port, const AdapterSParameters& adapter);
    // Forgets calibrations, one-path S11 and traces; the adapters stay.
    void clear();

    // The terms of cal moved through the adapter of port to the analyzer side; cal itself
    // when port has no adapter.
    OnePortCalibration deembedCalibration(int port, const OnePortCalibration& cal) const;
    // The reflection at the analyzer side of the adapter of adapterPort for x measured at its
    // device side; x itself when there is no such adapter. The two forms give the same
    // numbers.
    ComplexVector deembedLoadMatch(int adapterPort, const ComplexVector& x) const;
    ComplexVector deembedLoadMatchS11(int adapterPort, const ComplexVector& x) const;

    // Owned for the block's life.
    PlotDataMap<UncorrectedPlotData> plots;
    QMap<int, AdapterSParameters> adapters;
    QMap<int, OnePortCalibration> calibrations;
    QMap<int, ComplexVector> loadMatchS11;
    const bool f_adapter;

private:
    UncorrectedPlotData* plot(const QString& key) const;
    bool hasAdapter(int port) const;
    void showCalibration(int port, int mode, const OnePortCalibration& cal);
    void showLoadMatch(int port, const ComplexVector& gamma);
    // formula(x, s11, s21, s12, s22) per point through the adapter of adapterPort; x itself
    // without that adapter.
    template <typename Formula>
    ComplexVector throughAdapter(int adapterPort, const ComplexVector& x, Formula formula) const;
};

#endif // UNCORRECTED_H
