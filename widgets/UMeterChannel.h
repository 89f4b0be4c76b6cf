#ifndef UMETERCHANNEL_H
#define UMETERCHANNEL_H

#include <QPointer>
#include <QString>

class CAttributes;
class CControl;
class GwxModelRepository;
class QObject;
class QTimer;
class HNode;
class TTransform;
class WWidget;
struct GwxWebSocketModel;

// What the bar meter and the image meter share about the channel they show:
// the settings of the panel file (rate, scale, channel name, index offset),
// the poll rate table, the offset of outputs that report 24 dB low, the
// digital-input test, the caption placeholders, the colour zone of a level
// and the pick of the channel's level out of a GWX meter picture.
class UMeterChannel
{
public:
    QString meterRate = QStringLiteral("4x/s");
    double minimum = -60.0;
    double maximum = 0.0;
    double colorBreak1 = -20.0;
    double colorBreak2 = -6.0;
    QString channelName;
    int indexOffset = 0;

    // Stores the rate; a rate of the table sets the timer's interval.
    void setMeterRate(const QString& rate, QTimer& statusTimer);
    // "meterRate", "channelName" and "indexOffset"; true when taken.
    bool parseChannelKey(const QString& name, const QString& value, QTimer& statusTimer);
    // "minimum", "maximum", "colorBreakValue1" and "colorBreakValue2": the
    // field the key set, null for any other key.
    double* parseScaleKey(const QString& name, const QString& value);
    // The channel name (when set) and the index offset go to the transform
    // the meter requests are made with.
    void configureRequests(TTransform* pTransform) const;
    // The widget's caption placeholder replaced in its item; a placeholder
    // that names the channel also renames this channel and the transform's.
    void expandCaption(WWidget& widget);

    // The card pin of the attributes goes to the transform of a bound meter.
    static void takeCardPin(WWidget& widget, const CAttributes* pAttributes);
    // Asks the device for the level when the transform is enabled.
    static void requestLevel(WWidget& widget);

    enum Zone { Unlit, Green, Yellow, Orange };

    // The texts a meter logs when the GWX picture lacks its channel or its
    // node is no I/O card.
    struct GwxMessages
    {
        const char* noAnalogInput;
        const char* unknownDirection;
    };

    // The poll interval of a "meterRate" text ("1x/s" to "5x/s"); false for
    // any other text.
    static bool rateInterval(const QString& rate, int& intervalMs);
    // 24 dB for the outputs of type number 2, 0 otherwise and without a node.
    static double levelOffset(const HNode* pNode);
    static bool isDigitalInput(const HNode* pNode);
    // The zone of a level against the bottom of the scale and the two
    // colour breaks; a level on a boundary belongs to the lower zone.
    static Zone zoneOf(double level, double bottom, double break1, double break2);
    // A Mirabus or Tessbus node, whose channels carry their own labels.
    static bool isDigitalAudioLink(const QString& typeName);
    // The integer in the second word of a control name; 0 when the word is
    // missing or no number.
    static int secondWordNumber(const QString& controlName);

    // The caption a placeholder stands for ("*LABEL*", "*CHLABEL*",
    // "*TITLE*", "*USB*"); false when the caption is none of them or the
    // placeholder does not apply. A placeholder that names the channel also
    // gives its channel name.
    static bool expandPlaceholder(const QString& caption, const HNode& node, const CControl* pControl,
                                  const TTransform* pTransform, int indexOffset, QString& text,
                                  QString& channelName);

    // The meter feed of the widget's GWX device, now held in place of the
    // one held before (whose connections to the widget are dropped); null,
    // with the warning, when the device has none. The caller connects to
    // it; it is reopened when it is not connected.
    static GwxModelRepository* takeGwxFeed(WWidget& widget, QPointer<QObject>& held, const char* missingWarning);
    // Drops the widget's connections to the feed it holds.
    static void dropGwxFeed(WWidget& widget, QPointer<QObject>& held);

    // The level of the widget's channel in the picture: the digital-input,
    // analog-input or output list by the transform node, at the node's I/O
    // index. False, with a debug line, when the list has no such entry.
    static bool pickGwxLevel(WWidget& widget, const GwxWebSocketModel& model, const GwxMessages& messages,
                             double& level);
};

#endif // UMETERCHANNEL_H
