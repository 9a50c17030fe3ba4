#pragma once

#include "IWaveguidesMaker.h"

#include <QDomNode>
#include <QString>
#include <QVector>

#include <array>

// Test "ReflCoeffMagPhAcc": takes config and instruction_name over from the analyzer and
// rebuilds the band elements of config's magnitude_bands, phase_bands and
// calibration_coefficients for the waveguide band. The i-th band of magnitude_bands owns the
// i-th element of calibration_coefficients. waveguide_config stays.
class ReflectionCoeffMaker : public IWaveguidesMaker
{
public:
    struct MagnitudeBand
    {
        double start = 0; // MHz
        double stop = 0;
        std::array<QString, 3> levels; // level texts, copied as they are
        double Ed = 0;
        double Er = 0;
        double Es = 0;
        double El = 0;
    };
    struct PhaseBand
    {
        double start = 0;
        double stop = 0;
        std::array<QString, 2> levels;
    };

    ~ReflectionCoeffMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;

    // The three containers of the test rebuilt for [min, max]; new elements are made in `document`.
    static void rewriteConfig(const QDomNode& testA, QDomDocument& document, double min, double max);

    // Only element children are bands and coefficients, so that a comment or white space
    // between them shifts no band onto another's coefficients. A band without a coefficient
    // element at its position reads its coefficients as 0.
    static QVector<MagnitudeBand> readMagnitudeBands(const QVector<QDomElement>& bands,
                                                     const QVector<QDomElement>& coefficients);
    static QVector<PhaseBand> readPhaseBands(const QVector<QDomElement>& bands);
    // Cut to [min, max]: each new band takes the level texts (and coefficients) of the last old
    // band covering it; one that no old band covers has empty level texts and the coefficients
    // of the band made before it (the lowest one those of the last old band).
    static QVector<MagnitudeBand> recutMagnitudeBands(const QVector<QDomElement>& bands,
                                                      const QVector<QDomElement>& coefficients, double min,
                                                      double max);
    static QVector<PhaseBand> recutPhaseBands(const QVector<QDomElement>& bands, double min, double max);

    // New, not inserted elements whose children each hold the text "data": a magnitude band
    // (MHz, dB, dB, dB), a phase band (MHz, dB, dB) and coefficients (Ed, Er, Es, El).
    static QDomElement createMagnitudeBandElement(QDomDocument& document);
    static QDomElement createPhaseBandElement(QDomDocument& document);
    static QDomElement createCoefficientsElement(QDomDocument& document);
};
