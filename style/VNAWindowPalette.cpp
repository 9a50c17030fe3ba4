/*
 * Turns a colour scheme into the finished colours of windows, buttons and input fields, all in the
 * constructor. The dark surfaces are fixed, while button and input colours come from the scheme or
 * a fallback. Text colours other than the white window text pass through readable, directly or by
 * way of dimmed, which judges them by contrast and luminance. Later fields are derived from
 * earlier ones, so the order of the assignments matters. buttonSheet only writes the stored
 * colours into a style sheet.
 */
#include "VNAWindowPalette.h"

#include "VNAStyle.h"

#include <cmath>

namespace {

// The "Standard" scheme's colours, for a user scheme that lacks one.
QColor schemeColor(const VNAStyle& style, const QString& item, const QString& name, const char* standard)
{
    if (style.getItemNames().contains(item)) {
        const QColor color = style.getItem(item).colors.value(name).getColor();
        if (color.isValid())
            return color;
    }
    return QColor(QLatin1String(standard));
}

double channel(int value)
{
    const double c = value / 255.0;
    // Undoes the sRGB curve: 10 / 255 = 0.0392 still takes the straight part, 11 / 255 = 0.0431
    // the power.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

QColor mix(const QColor& from, const QColor& to, double share)
{
    // Share 0 gives `from`, 1 gives `to`. #005AFF mixed 0.6 toward #373738: red 55 * 0.6 = 33,
    // green 90 - 35 * 0.6 = 69, blue 255 - 199 * 0.6 = 135.6, rounded to 136.
    auto part = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(part(from.red(), to.red()), part(from.green(), to.green()), part(from.blue(), to.blue()));
}

// The window surfaces of the Parts' dark look: white icons and labels sit on them.
const QColor kWindow(0x37, 0x37, 0x38);
const QColor kBody(0x25, 0x25, 0x27);
const QColor kWhite(Qt::white);

} // namespace

VNAWindowPalette::VNAWindowPalette(const VNAStyle& style)
    : window(kWindow)
    , windowText(kWhite)
    , body(kBody)
{
    windowDimmedText = dimmed(windowText, window, 0.55);
    // The mix is a grey of about 155 with a contrast near 4.3, so readable lightens it; the 0.55
    // mix above, grey 165, reaches about 4.8 and stays.
    windowDisabledText = dimmed(windowText, window, 0.5);
    hintText = dimmed(windowText, body, 0.7);

    button = schemeColor(style, QStringLiteral("BUTTON"), QStringLiteral("COLOR_BTN"), "#005AFF");
    buttonActive = schemeColor(style, QStringLiteral("BUTTON"), QStringLiteral("COLOR_BTN_ACTIVE"), "#00A7FF");
    buttonText = readable(schemeColor(style, QStringLiteral("BUTTON"), QStringLiteral("COLOR_BTN_TEXT"), "#FEFEFE"),
                          button);
    buttonActiveText = readable(buttonText, buttonActive);
    // A disabled button stays a button: its colour half-way to the page, its label dimmed.
    buttonDisabled = mix(button, window, 0.6);
    buttonDisabledText = dimmed(buttonText, buttonDisabled, 0.6);

    input = schemeColor(style, QStringLiteral("INPUT"), QStringLiteral("COLOR_INPUT"), "#A0A0A0");
    inputText = readable(schemeColor(style, QStringLiteral("INPUT"), QStringLiteral("COLOR_INPUT_TEXT"), "#FEFEFE"),
                         input);
}

double VNAWindowPalette::luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

double VNAWindowPalette::contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor VNAWindowPalette::readable(const QColor& wanted, const QColor& background, double minimum)
{
    const QColor start = wanted.toRgb();
    if (contrast(start, background) >= minimum)
        return start;
    // The contrasts of white and black with one background multiply to 21, so the better one is at
    // least 4.58 and the default minimum can be reached.
    const QColor target = contrast(kWhite, background) >= contrast(Qt::black, background) ? kWhite : QColor(Qt::black);
    // The contrast grows along the way to the target: the smallest step that reaches the
    // minimum, found by halving, then whole steps of the rounded colour.
    double low = 0.0;
    // `high` is either 1.0 or a share that passed. A start on the far side of the background first
    // loses contrast, then gains it, so the test still flips only once. If even the target misses
    // `minimum`, the target is the result.
    double high = 1.0;
    for (int i = 0; i < 24; ++i) {
        const double middle = (low + high) / 2;
        (contrast(mix(start, target, middle), background) >= minimum ? high : low) = middle;
    }
    double share = high;
    QColor result = mix(start, target, share);
    while (contrast(result, background) < minimum && share < 1.0) {
        share = std::min(1.0, share + 1.0 / 255);
        result = mix(start, target, share);
    }
    return result;
}

QColor VNAWindowPalette::dimmed(const QColor& text, const QColor& background, double share)
{
    return readable(mix(background.toRgb(), text.toRgb(), share), background);
}

// The rule order counts: a pressed button is usually hovered too, and of equally specific rules
// the last one wins. One arg call fills all places, so a percent sign in `font` is not replaced.
QString VNAWindowPalette::buttonSheet(const QString& font) const
{
    // Tool buttons keep their own size ("…" beside a field); push buttons have the dialogs' size.
    return QStringLiteral("QPushButton{ text-align:center; %1 font-style:normal; height: 35px; width: 100px; "
                          "padding:0px; margin:0px; }"
                          "QPushButton, QToolButton{ color: %2; background: %3; border: 0px; outline: none; }"
                          "QPushButton:hover, QToolButton:hover{ color: %4; background: %5; }"
                          "QPushButton:pressed, QToolButton:pressed{ color: %2; background: %3; }"
                          "QPushButton:disabled, QToolButton:disabled{ color: %6; background: %7; }")
        .arg(font, css(buttonText), css(button), css(buttonActiveText), css(buttonActive), css(buttonDisabledText),
             css(buttonDisabled));
}
