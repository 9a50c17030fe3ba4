#pragma once

#include <QColor>
#include <QString>

class VNAStyle;

// The colours of the windows, dialogs and settings pages, taken from a colour scheme, and the one
// rule that keeps every state readable: a text whose contrast with its background is below 4.5:1
// (the WCAG level for body text) is moved toward black or white, whichever reads better, until it
// reaches that contrast.
//
// The window surfaces (title bars, tool bars, pages and dialog bodies) stay dark in every scheme: its icons are white.
// Buttons and input fields take the scheme's colours; dimmed texts (disabled buttons, the
// configuration name beside the title, hints) are mixed from the text and its background and then
// made readable by the rule.
class VNAWindowPalette
{
public:
    static constexpr double kMinimumContrast = 4.5;

    // The scheme's colours; a colour the scheme lacks is taken from the "Standard" scheme.
    explicit VNAWindowPalette(const VNAStyle& style);

    // Relative luminance and contrast ratio as WCAG 2 defines them (sRGB, 1:1 to 21:1).
    static double luminance(const QColor& color);
    static double contrast(const QColor& a, const QColor& b);
    // `wanted` when it reads on `background`; otherwise the nearest colour on the way from
    // `wanted` to black or white that does.
    static QColor readable(const QColor& wanted, const QColor& background, double minimum = kMinimumContrast);
    // The colour `share` of the way from `background` to `text`, made readable on `background`.
    static QColor dimmed(const QColor& text, const QColor& background, double share);
    // "#rrggbb", the form every sheet of the windows writes.
    static QString css(const QColor& color) { return color.name(QColor::HexRgb); }

    // Push buttons and tool buttons of dialogs and settings pages, every state; `font` is the font
    // declaration of the push buttons. The result holds no placeholder.
    QString buttonSheet(const QString& font) const;

    QColor window;             // title bars, tool bars and settings pages
    QColor windowText;         // titles and tool-button labels on them
    QColor windowDimmedText;   // the configuration name beside the title
    QColor windowDisabledText; // labels of disabled tool buttons
    QColor body;              // dialog bodies and lists
    QColor hintText;          // hints in place of empty values, on the body
    QColor button;
    QColor buttonActive;      // hovered buttons
    QColor buttonActiveText;
    QColor buttonText;
    QColor buttonDisabled;
    QColor buttonDisabledText;
    QColor input;
    QColor inputText;
};
