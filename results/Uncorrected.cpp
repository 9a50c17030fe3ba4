/*
 * Turns raw calibration terms into directivity, source match and load match traces and hands them
 * to three plot data objects, which judge them. A term enters through a setter, is moved through
 * the adapter when a complete one is known, converted to dB and stored with the port number as
 * trace. Raw inputs stay in calibrations and loadMatchS11 so that setAdapter can repeat the
 * de-embedding. setPlots has to run before data arrive, since the plot data drop values while no
 * plot is bound.
 */
#include "Uncorrected.h"

#include "UncorrectedPlotData.h"
#include "VNAMath.h"

#include <Eigen/Dense>

#include <QDebug>

#include <algorithm>

namespace {

using Complex = std::complex<double>;
using Matrix = Eigen::Matrix2cd;

// Ports pair as 0 with 1 and 2 with 3; another number is its own partner.
int partnerPort(int port)
{
    switch (port) {
    case 0:
        return 1;
    case 1:
        return 0;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return port;
    }
}

int commonLength(const AdapterSParameters& adapter, int n)
{
    // The shortest vector sets the length, which keeps the loops indexing all four adapter vectors
    // in range.
    return std::min({n, adapter.S11.size(), adapter.S21.size(), adapter.S12.size(), adapter.S22.size()});
}

// The T-matrix of a two-port: [b1, a1] = T [a2, b2], up to the factor 1/s21, which the
// ratios below do not see.
Matrix tMatrix(Complex s11, Complex s21s12, Complex s22)
{
    Matrix t;
    // Follows from b1 = s11 a1 + s12 a2 and b2 = s21 a1 + s22 a2. Divided by the lower right
    // element, the upper right one is s11 and the negated lower left one s22.
    t << s21s12 - s11 * s22, s11, -s22, 1.0;
    return t;
}

} // namespace

Uncorrected::Uncorrected(const BaseInfo& info, bool f_adapter_)
    : f_adapter(f_adapter_)
{
    const QVector<int> traces{0, 1, 2, 3};
    plots[QStringLiteral("ED")] = std::make_unique<UncorrectedPlotData>(traces, QStringLiteral("uncorrected_directivity"), info);
    plots[QStringLiteral("ES")] = std::make_unique<UncorrectedPlotData>(traces, QStringLiteral("uncorrected_source_match"), info);
    plots[QStringLiteral("EL")] = std::make_unique<UncorrectedPlotData>(traces, QStringLiteral("uncorrected_load_match"), info);
}

Uncorrected::~Uncorrected() = default;

UncorrectedPlotData* Uncorrected::plot(const QString& key) const
{
    return plotDataAt(plots, key);
}

bool Uncorrected::hasAdapter(int port) const
{
    // constFind leaves the map unchanged for an unknown port, where operator[] would add an empty
    // adapter.
    const auto it = adapters.constFind(port);
    return it != adapters.constEnd() && !it->S11.isEmpty() && !it->S21.isEmpty() && !it->S12.isEmpty()
        && !it->S22.isEmpty();
}

void Uncorrected::setPlots(QSharedPointer<VNAViewer> ed, QSharedPointer<VNAViewer> es, QSharedPointer<VNAViewer> el)
{
    plot(QStringLiteral("ED"))->setPlot(ed);
    plot(QStringLiteral("ES"))->setPlot(es);
    plot(QStringLiteral("EL"))->setPlot(el);
}

void Uncorrected::setLimit(const QString& key, const LimitTable& limit)
{
    if (UncorrectedPlotData* data = plot(key))
        data->setLimit(limit);
}

void Uncorrected::updateBaseInfo(const BaseInfo& info)
{
    plot(QStringLiteral("ED"))->updateBaseInfo(info);
    plot(QStringLiteral("ES"))->updateBaseInfo(info);
    plot(QStringLiteral("EL"))->updateBaseInfo(info);
}

void Uncorrected::showCalibration(int port, int mode, const OnePortCalibration& cal)
{
    const int n = std::min(cal.ed.size(), cal.er.size());
    ComplexVector directivity(n);
    // Refers directivity to the reflection tracking: ed 0.01 with er 0.5 is shown as the dB value
    // of 0.02.
    for (int i = 0; i < n; ++i)
        directivity[i] = cal.ed[i] / cal.er[i];
    plot(QStringLiteral("ED"))->setData(port, VNAMath::ComplexVectorToDb(directivity), mode);
    plot(QStringLiteral("ES"))->setData(port, VNAMath::ComplexVectorToDb(cal.es), mode);
}

void Uncorrected::showLoadMatch(int port, const ComplexVector& gamma)
{
    plot(QStringLiteral("EL"))->setData(port, VNAMath::ComplexVectorToDb(gamma), 1);
}

void Uncorrected::setCalibration(int port, int mode, const OnePortCalibration& cal)
{
    if (!hasAdapter(port)) {
        showCalibration(port, mode, cal);
        return;
    }
    // The raw terms are stored, not the de-embedded ones, so that a replaced adapter is not
    // applied on top of the previous one.
    calibrations[port] = cal;
    showCalibration(port, mode, deembedCalibration(port, cal));
}

void Uncorrected::clearCalibration(int port)
{
    // Empty terms make setAdapter skip this port, so a later adapter does not bring its removed
    // traces back.
    calibrations[port] = OnePortCalibration();
    plot(QStringLiteral("ED"))->removePortPair(port);
    plot(QStringLiteral("ES"))->removePortPair(port);
}

void Uncorrected::clearCalibrations()
{
    calibrations.clear();
    plot(QStringLiteral("ED"))->clear();
    plot(QStringLiteral("ES"))->clear();
}

void Uncorrected::setLoadMatch(int port, const ComplexVector& el)
{
    showLoadMatch(port, deembedLoadMatch(partnerPort(port), el));
}

void Uncorrected::setLoadMatchS11(int port, const QVector<double>& s11Db)
{
    qDebug("Uncorrected KX");
    plot(QStringLiteral("EL"))->setData(port, s11Db, 1);
}

void Uncorrected::setLoadMatchS11Adapter(int port, const ComplexVector& s11)
{
    qDebug("Uncorrected KX");
    // Kept raw for setAdapter, which reads only the entry of port 0.
    loadMatchS11[port] = s11;
    // The one-path analyzer measures its load match through the adapter of port 1.
    showLoadMatch(port, deembedLoadMatchS11(1, s11));
}

void Uncorrected::clearLoadMatch(int port)
{
    loadMatchS11[port] = ComplexVector();
    plot(QStringLiteral("EL"))->removePortPair(port);
}

void Uncorrected::setAdapter(int port, const AdapterSParameters& adapter)
{
    adapters[port] = adapter;
    if (!f_adapter)
        return;
    // Whichever port's adapter came in, the one-path load match is computed again through the
    // adapter of port 1. operator[] adds an empty entry when port 0 has none, and the next test
    // skips it.
    const ComplexVector& s11 = loadMatchS11[0];
    if (!s11.isEmpty())
        showLoadMatch(0, deembedLoadMatchS11(1, s11));
    const OnePortCalibration& cal = calibrations[port];
    if (!cal.ed.isEmpty() && !cal.es.isEmpty() && !cal.er.isEmpty())
        showCalibration(port, 1, deembedCalibration(port, cal));
}

void Uncorrected::clear()
{
    calibrations.clear();
    loadMatchS11.clear();
    plot(QStringLiteral("ED"))->clear();
    plot(QStringLiteral("ES"))->clear();
    plot(QStringLiteral("EL"))->clear();
}

OnePortCalibration Uncorrected::deembedCalibration(int port, const OnePortCalibration& cal) const
{
    if (!hasAdapter(port))
        return cal;
    const AdapterSParameters adapter = adapters.value(port);
    const int n = commonLength(adapter, std::min({cal.ed.size(), cal.es.size(), cal.er.size()}));
    // Ports 1 and 3 see the cascade from the other end: both two-ports mirrored, the product
    // reversed. The numbers agree with the direct form.
    const bool mirrored = port % 2 != 0;
    ComplexVector ed(n), es(n), er(n);
    for (int i = 0; i < n; ++i) {
        const Complex a = adapter.S11[i], b = adapter.S21[i], c = adapter.S12[i], d = adapter.S22[i];
        Matrix t;
        if (!mirrored) {
            const Matrix errorBox = tMatrix(cal.ed[i], cal.er[i], cal.es[i]);
            const Matrix adapterBox = tMatrix(a, b * c, d) / b;
            // The measured box is the analyzer's own box followed by the adapter, so the inverse
            // on the right strips the adapter. The factor 1/S21 in adapterBox cancels in the
            // ratios below.
            t = errorBox * adapterBox.inverse();
            ed[i] = t(0, 1) / t(1, 1);
            es[i] = -t(1, 0) / t(1, 1);
        } else {
            const Matrix errorBox = tMatrix(cal.es[i], cal.er[i], cal.ed[i]);
            const Matrix adapterBox = tMatrix(d, b * c, a) / b;
            // Mirrored, the adapter is the left factor, so its inverse goes on the left. The
            // device side now comes first, which is why ed and es trade places in the matrix.
            t = adapterBox.inverse() * errorBox;
            ed[i] = -t(1, 0) / t(1, 1);
            es[i] = t(0, 1) / t(1, 1);
        }
        // With the lower right element scaled to 1, the determinant is the product s21 s12, here
        // the tracking: (er - ed es) + ed es = er.
        er[i] = t.determinant() / (t(1, 1) * t(1, 1));
    }
    return OnePortCalibration(ed, es, er);
}

template <typename Formula>
Uncorrected::ComplexVector Uncorrected::throughAdapter(int adapterPort, const ComplexVector& x, Formula formula) const
{
    if (!hasAdapter(adapterPort))
        return x;
    const AdapterSParameters adapter = adapters.value(adapterPort);
    const int n = commonLength(adapter, x.size());
    ComplexVector gamma(n);
    for (int i = 0; i < n; ++i)
        gamma[i] = formula(x[i], adapter.S11[i], adapter.S21[i], adapter.S12[i], adapter.S22[i]);
    return gamma;
}

Uncorrected::ComplexVector Uncorrected::deembedLoadMatch(int adapterPort, const ComplexVector& x) const
{
    return throughAdapter(adapterPort, x, [](Complex m, Complex a, Complex b, Complex c, Complex d) {
        // Solves m = d + b c g / (1 - a g) for the reflection g. With a = d = 0, b c = 0.5 and m =
        // 0.05, g is 0.1.
        return (m - d) / (a * m + b * c - a * d);
    });
}

Uncorrected::ComplexVector Uncorrected::deembedLoadMatchS11(int adapterPort, const ComplexVector& x) const
{
    qDebug("Uncorrected KX");
    return throughAdapter(adapterPort, x, [](Complex m, Complex a, Complex b, Complex c, Complex d) {
        // The same solution with numerator and denominator divided by m - d.
        return 1.0 / (a + b * c / (m - d));
    });
}
