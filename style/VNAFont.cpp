/*
 * Turns a list of pixel sizes and a family into the CSS text that widget sheets insert.
 * setCurrentSize picks a size by step and getCss prints the one picked last, so the step has to be
 * set before the text is fetched.
 */
#include "VNAFont.h"

#include <QDebug>

VNAFont::VNAFont(QObject* parent)
    : QObject(parent)
{
}

VNAFont::VNAFont(const QVector<int>& sizes, const QString& family)
    : QObject(nullptr)
{
    if (sizes.isEmpty()) {
        qWarning("VNAFont::constructor(): sizes are empty!");
        return;
    }
    this->sizes = sizes;
    this->currentSize = sizes.first();
    this->family = family;
}

// QObject cannot be copied, so the base is built afresh and just the three values are taken over.
VNAFont::VNAFont(const VNAFont& other)
    : QObject(nullptr)
    , family(other.family)
    , currentSize(other.currentSize)
    , sizes(other.sizes)
{
}

VNAFont& VNAFont::operator=(const VNAFont& other)
{
    family = other.family;
    currentSize = other.currentSize;
    sizes = other.sizes;
    return *this;
}

QString VNAFont::getCss() const
{
    // Both places are filled in one pass, so a percent sign in the family is not taken for a
    // placeholder.
    return QStringLiteral("font-size: %1px;font-family: %2;").arg(QString::number(currentSize), family);
}

void VNAFont::setCurrentSize(int step)
{
    // With sizes 10, 12, 14, step 1 gives 12, while steps -1 and 3 give 10; an empty list gives 0.
    if (step >= 0 && step < sizes.size()) {
        currentSize = sizes.at(step);
    } else if (!sizes.isEmpty()) {
        currentSize = sizes.first();
    } else {
        qWarning("VNAFont::setCurrentSize: setting font 0!");
        qWarning().noquote() << QStringLiteral("VNAFont::setCurrentSize: sizes: ") + sizesToString(QStringLiteral(", "));
        currentSize = 0;
    }
}

QString VNAFont::sizesToString(const QString& separator) const
{
    QStringList parts;
    parts.reserve(sizes.size());
    for (int size : sizes)
        parts << QString::number(size);
    return parts.join(separator);
}

QDebug operator<<(QDebug debug, const VNAFont& font)
{
    QString sizes;
    for (int size : font.getSizes())
        sizes += QString::number(size) + QLatin1Char(' ');
    // Puts the caller's quoting and spacing settings back on return.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace()
        << QStringLiteral("font sizes:    %1\nfont cur_size: %2\n").arg(sizes, QString::number(font.getCurrentSize()));
    return debug;
}
