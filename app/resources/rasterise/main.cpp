// Build step of the image bundle: draws one SVG drawing of app/resources/art into a bitmap of
// the size a window needs.
//
//   tessara_rasterise <drawing.svg> <out.png|out.ico> <width>x<height> [option=value ...]
//
//   view=x,y,w,h       draw only this rectangle of the drawing (its viewBox units)
//   align=left|centre  where the drawing sits when its shape differs from the box (centre)
//   margin=n           keep n pixels free on every side (0)
//   colour=#rrggbb     paint every drawn pixel in this colour, keeping its coverage
//   background=#rrggbb fill the box with this colour first
//
// The drawing keeps its proportions. Drawings carry no <text>: letters are drawn as paths, so
// that the bitmap does not depend on the fonts of the building machine. A drawing that leaves
// the box empty is an error, and the output file is replaced only once it is whole.

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "tessara_rasterise: %s\n", qPrintable(message));
    return 1;
}

bool parseColour(const QString& text, QColor& colour)
{
    colour = QColor(text);
    return text.startsWith(QLatin1Char('#')) && colour.isValid();
}

bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Paths only, drawn into an image: no window system is needed.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return fail(QStringLiteral("usage: tessara_rasterise <drawing.svg> <out> <width>x<height> [option=value ...]"));

    const QString source = args.at(0);
    const QString target = args.at(1);
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(args.at(2));
    if (!size.hasMatch() || size.captured(1).toInt() <= 0 || size.captured(2).toInt() <= 0)
        return fail(QStringLiteral("bad size \"%1\": expected <width>x<height>").arg(args.at(2)));
    const QSize box(size.captured(1).toInt(), size.captured(2).toInt());

    QRectF view;
    bool alignLeft = false;
    int margin = 0;
    QColor colour;
    QColor background;
    for (const QString& option : args.mid(3)) {
        const QString key = option.section(QLatin1Char('='), 0, 0);
        const QString value = option.section(QLatin1Char('='), 1);
        bool ok = true;
        if (key == QLatin1String("view")) {
            const QStringList parts = value.split(QLatin1Char(','));
            double numbers[4] = {};
            ok = parts.size() == 4;
            for (int i = 0; ok && i < 4; ++i)
                numbers[i] = parts.at(i).toDouble(&ok);
            ok = ok && numbers[2] > 0 && numbers[3] > 0;
            if (ok)
                view = QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
        } else if (key == QLatin1String("align")) {
            ok = value == QLatin1String("left") || value == QLatin1String("centre");
            alignLeft = value == QLatin1String("left");
        } else if (key == QLatin1String("margin")) {
            margin = value.toInt(&ok);
            ok = ok && margin >= 0 && 2 * margin < qMin(box.width(), box.height());
        } else if (key == QLatin1String("colour")) {
            ok = parseColour(value, colour);
        } else if (key == QLatin1String("background")) {
            ok = parseColour(value, background);
        } else {
            ok = false;
        }
        if (!ok)
            return fail(QStringLiteral("bad option \"%1\"").arg(option));
    }

    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(source, file.errorString()));
    const QByteArray drawing = file.readAll();
    if (drawing.contains("<text"))
        return fail(QStringLiteral("%1 holds <text>: draw the letters as paths").arg(source));
    QSvgRenderer renderer(drawing);
    if (!renderer.isValid())
        return fail(QStringLiteral("%1 is no SVG drawing Qt can read").arg(source));
    if (view.isValid())
        renderer.setViewBox(view);
    const QSizeF drawn = renderer.viewBoxF().size();
    if (drawn.isEmpty())
        return fail(QStringLiteral("%1 has no view box").arg(source));

    const QSizeF room = QSizeF(box) - QSizeF(2 * margin, 2 * margin);
    const QSizeF fitted = drawn.scaled(room, Qt::KeepAspectRatio);
    const double x = margin + (alignLeft ? 0.0 : (room.width() - fitted.width()) / 2);
    const double y = margin + (room.height() - fitted.height()) / 2;

    QImage glyph(box, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
        QPainter painter(&glyph);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(x, y), fitted));
        if (colour.isValid()) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(glyph.rect(), colour);
        }
    }
    if (isBlank(glyph))
        return fail(QStringLiteral("%1 draws nothing into %2x%3").arg(source).arg(box.width()).arg(box.height()));

    QImage image(box, QImage::Format_ARGB32_Premultiplied);
    image.fill(background.isValid() ? background : QColor(Qt::transparent));
    {
        QPainter painter(&image);
        painter.drawImage(0, 0, glyph);
    }

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
    QImageWriter writer(&out, QFileInfo(target).suffix().toLower().toLatin1());
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        return fail(QStringLiteral("cannot write %1: %2").arg(target, writer.errorString()));
    if (!out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
    return 0;
}
