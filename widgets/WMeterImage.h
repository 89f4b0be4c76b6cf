#ifndef WMETERIMAGE_H
#define WMETERIMAGE_H

#include "UMeterChannel.h"
#include "WWidget.h"

#include <QPointer>
#include <QTimer>

struct GwxWebSocketModel;

// Image meter of one device channel: one of four pictures by the zone of
// the level (grey below the scale, green, yellow, orange). It takes its
// level from the same sources as the bar meter; it has no peak, marker or
// visibility check, and polls from the first time the device comes online.
class WMeterImage : public WWidget
{
    Q_OBJECT

public:
    explicit WMeterImage(QQuickItem* parent = nullptr);
    ~WMeterImage() override;

    static const char* const kGreyPath;
    static const char* const kGreenPath;
    static const char* const kYellowPath;
    static const char* const kOrangePath;

    void attachQmlItem() override;
    void setAttributes(CAttributes* pAttributes) override;
    void updateValue() override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void setState() override;
    void setText(const QString& text) override;
    void setTransform(TTransform* pTransform) override;
    bool hasToolTip() const override;
    // Stops the status timer and lets go of the GWX feed as well.
    void detach() override;

    void setMeterRate(const QString& rate);
    double levelOffset() const;
    bool isDigitalInput() const;
    void expandChannelLabel();
    // The item property takes the packaged file of that name when the open
    // package holds one, else the path when it is one of the program's
    // pictures, else the default picture.
    void setImagePath(const char* property, const QString& path);
    void setImageOpacity(double opacity);
    void applyGwxLevel(double level);

    const QString& meterRate() const { return m_channel.meterRate; }
    const QString& channelName() const { return m_channel.channelName; }
    int indexOffset() const { return m_channel.indexOffset; }
    double minimum() const { return m_channel.minimum; }
    const QTimer& statusTimer() const { return m_statusTimer; }

public slots:
    void onOnlineStateChanged(bool online) override;
    void onGetStatusTimerTimeout();
    void onGwxWebSocketUpdate(const GwxWebSocketModel& model);

private:
    void showZonePicture(double level, double bottom, double break1, double break2);
    void followGwxFeed();

    QTimer m_statusTimer { this };
    UMeterChannel m_channel;
    QPointer<QObject> m_pRepository;
};

#endif // WMETERIMAGE_H
