#ifndef WSCALEIMAGEPROVIDER_H
#define WSCALEIMAGEPROVIDER_H

#include <QQuickImageProvider>

// Draws the scale marks of a fader as one image, so that a fader shows its
// marks with one item and faders of the same size and colour share one
// image through the engine's image cache. The id names the marks:
// "colour/width/height/top/step/count/leftEnd/rightStart/shortLength/longLength",
// numbers in item pixels; mark i lies on the pixel row from top + i * step,
// reaching from leftEnd leftwards and from rightStart rightwards, every
// fifth (from the first) long, the others short.
class WScaleImageProvider : public QQuickImageProvider
{
public:
    // The name the provider is installed under ("image://<name>/...").
    static const char* const providerName;
    // No mark image is larger a side than this, larger than any canvas: a
    // bigger request is cut rather than allocated.
    static constexpr int maximumSide = 2048;

    WScaleImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

#endif // WSCALEIMAGEPROVIDER_H
