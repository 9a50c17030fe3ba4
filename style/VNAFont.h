#pragma once

#include <QObject>
#include <QString>
#include <QVector>

class QDebug;

// One named font of a colour scheme: a CSS family list and one pixel size per font-size step.
//
// A QObject by descent, yet used as a value: schemes keep fonts by value in their font table,
// and copies never take over the parent of the copied object.
class VNAFont : public QObject
{
    Q_OBJECT

public:
    explicit VNAFont(QObject* parent = nullptr);
    // With empty `sizes` the font keeps every default, the given family included.
    VNAFont(const QVector<int>& sizes, const QString& family);
    VNAFont(const VNAFont& other);
    VNAFont& operator=(const VNAFont& other);
    ~VNAFont() override = default;

    // "font-size: <current>px;font-family: <family>;", the text every widget sheet inserts.
    QString getCss() const;
    // Takes the size of font-size step `step`; a step past the sizes takes the first size.
    void setCurrentSize(int step);
    QString sizesToString(const QString& separator) const;

    QString getFamily() const { return family; }
    void setFamily(const QString& value) { family = value; }
    QVector<int> getSizes() const { return sizes; }
    // Leaves the current size alone.
    void setSizes(const QVector<int>& value) { sizes = value; }
    int getCurrentSize() const { return currentSize; }

private:
    QString family = QStringLiteral("Calibri, Arial, sans-serif");
    int currentSize = 12;
    QVector<int> sizes;
};

QDebug operator<<(QDebug debug, const VNAFont& font);
