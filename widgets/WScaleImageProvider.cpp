/*
 * Builds a transparent tick-mark image from a ten-field id. parseMarks converts and checks the
 * fields, and requestImage paints each mark as a left and a right bar one pixel high. A malformed
 * id gives a null image and an empty size.
 */
#include "WScaleImageProvider.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

#include <cmath>

namespace {
constexpr int kFields = 10;

struct Marks
{
    QColor colour;
    QSize size;
    double top = 0;
    double step = 0;
    int count = 0;
    double leftEnd = 0;
    double rightStart = 0;
    double shortLength = 0;
    double longLength = 0;
};

bool parseMarks(const QString& id, Marks& marks)
{
    const QStringList fields = id.split(QLatin1Char('/'));
    // A wrong field count, a number that fails to parse or is infinite, or an invalid colour
    // rejects the whole id.
    if (fields.size() != kFields)
        return false;
    marks.colour = QColor(QLatin1Char('#') + fields.at(0));
    double numbers[kFields - 1];
    for (int i = 1; i < kFields; ++i) {
        bool ok = false;
        numbers[i - 1] = fields.at(i).toDouble(&ok);
        if (!ok || !std::isfinite(numbers[i - 1]))
            return false;
    }
    // Sides round up and are held to 1..maximumSide: 12.2 gives 13, and 5000 gives 2048.
    const auto side = [](double value) { return int(std::clamp(std::ceil(value), 1.0, double(WScaleImageProvider::maximumSide))); };
    marks.size = QSize(side(numbers[0]), side(numbers[1]));
    marks.top = numbers[2];
    marks.step = numbers[3];
    // The count is capped at 1000; the cast drops any fraction.
    marks.count = int(std::clamp(numbers[4], 0.0, 1000.0));
    marks.leftEnd = numbers[5];
    marks.rightStart = numbers[6];
    marks.shortLength = numbers[7];
    marks.longLength = numbers[8];
    return marks.colour.isValid();
}
} // namespace

const char* const WScaleImageProvider::providerName = "scalemarks";

WScaleImageProvider::WScaleImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage WScaleImageProvider::requestImage(const QString& id, QSize* size, const QSize& /*requestedSize*/)
{
    Marks marks;
    if (!parseMarks(id, marks)) {
        if (size)
            *size = QSize();
        return QImage();
    }
    QImage image(marks.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int i = 0; i < marks.count; ++i) {
        const double y = marks.top + marks.step * i;
        const double length = i % 5 == 0 ? marks.longLength : marks.shortLength;
        // With longLength 6 and leftEnd 10, the left bar spans x 4 to 10.
        painter.fillRect(QRectF(marks.leftEnd - length, y, length, 1), marks.colour);
        painter.fillRect(QRectF(marks.rightStart, y, length, 1), marks.colour);
    }
    painter.end();
    if (size)
        *size = image.size();
    return image;
}
