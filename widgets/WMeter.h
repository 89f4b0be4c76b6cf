#ifndef WMETER_H
#define WMETER_H

#include "UMeterChannel.h"
#include "WWidget.h"

#include <QPointer>
#include <QTimer>

struct GwxWebSocketModel;

// Level meter of one device channel: a bar of up to three coloured segments
// over an unlit grey, a falling peak marker and an optional fixed marker.
// A processor's level (dB) is polled at the meter rate while the meter is
// visible; a GWX amplifier's level (0..1 of a 60 dB span) arrives with every
// frame its WebSocket pushes.
class WMeter : public WWidget
{
    Q_OBJECT
    Q_PROPERTY(float minimum READ minimum NOTIFY minimumChanged)
    Q_PROPERTY(float maximum READ maximum NOTIFY maximumChanged)
    Q_PROPERTY(QString unitsText READ unitsText NOTIFY unitsTextChanged)

public:
    explicit WMeter(QQuickItem* parent = nullptr);
    ~WMeter() override;

    float minimum() const { return float(m_channel.minimum); }
    float maximum() const { return float(m_channel.maximum); }
    QString unitsText() const { return m_unitsText; }

    void setAttributes(CAttributes* pAttributes) override;
    void updateValue() override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void setState() override;
    void setText(const QString& text) override;
    void setTransform(TTransform* pTransform) override;
    void setItemVisible(bool visible) override;
    // Stops every timer and lets go of the GWX feed as well.
    void detach() override;

    void setMeterRate(const QString& rate);
    void setMarkerLevel(float decibels);
    double levelOffset() const;
    bool isDigitalInput() const;
    void applyGwxLevel(double level);
    void expandChannelLabel();

    const QString& meterRate() const { return m_channel.meterRate; }
    const QString& channelName() const { return m_channel.channelName; }
    int indexOffset() const { return m_channel.indexOffset; }
    double peakLevel() const { return m_peakLevel; }
    bool isOnline() const { return m_online; }
    const QTimer& statusTimer() const { return m_statusTimer; }
    const QTimer& visibilityTimer() const { return m_visibilityTimer; }
    const QTimer& peakFallTimer() const { return m_peakFallTimer; }

signals:
    void minimumChanged();
    void maximumChanged();
    void unitsTextChanged();

public slots:
    void onOnlineStateChanged(bool online) override;
    void onSendDelayTimerTimeout();
    void onGetStatusTimerTimeout();
    void onGwxWebSocketUpdate(const GwxWebSocketModel& model);
    void onVisibleChanged();
    void onWebsocketDisconnect();

private:
    double range() const { return m_channel.maximum - m_channel.minimum; }
    // Length along the bar of a dB difference; 0 on a scale without range.
    double share(double decibels) const;
    // Position along the bar of a dB value.
    double fraction(double decibels) const { return share(decibels - m_channel.minimum); }
    void followProcessorPeak(double level);
    void followGwxPeak(double barFraction);
    // The item parts below are written only when they change: a GWX meter
    // is told 25 times a second per amplifier.
    void showPeak(double barFraction);
    void enablePeak(bool enabled);
    // The three segment lengths, bottom first, cut so that they fit the bar.
    void showStops(double first, double second, double third);
    void showColours(int first, int second, int third);
    void showSegments(double level, double bottom, double break1, double break2, double top);
    void showUnlit();
    void followGwxFeed();
    bool isItemShown() const;

    double m_peakLevel = -60.0;
    double m_peakDecayStep = 0.0;
    double m_peakHoldCount = 4.0;
    QTimer m_peakFallTimer { this };
    QTimer m_statusTimer { this };
    UMeterChannel m_channel;
    QString m_unitsText = QStringLiteral("dBFS");
    bool m_online = false;
    QTimer m_visibilityTimer { this };
    // Decided when the transform is set: the level comes from the GWX feed.
    bool m_gwxPath = false;
    QPointer<QObject> m_pRepository;
    // What the item shows now (the item's own defaults to begin with).
    double m_shownStops[3] = { 0.667, 0.233, 0.1 };
    int m_shownColours[3] = { 0, 0, 0 };
    double m_shownPeak = 0.0;
    bool m_peakShown = false;
};

#endif // WMETER_H
