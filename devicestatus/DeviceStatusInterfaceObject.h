#ifndef DEVICESTATUSINTERFACEOBJECT_H
#define DEVICESTATUSINTERFACEOBJECT_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class DeviceStatusInterfaceFeatureDisplayObject;
class HChassis;
class PProtocol;
class TStatusQuery;
class TText;

// One device card of the status dashboard. Each refresh runs one query
// cycle through the device's protocol, decodes the replies into the card's
// rows and network state, and reports interfaceObjectDataReady exactly once
// when the cycle is complete. Reports always come from the event loop, never
// from inside requestData, so that a controller connecting after
// requestData hears them. This class holds the cycle, the rows and the kept
// picture; each device family's subclass asks and decodes (see
// DeviceStatusFamily). A device of no family has nothing to ask.
class DeviceStatusInterfaceObject : public QObject
{
    Q_OBJECT

public:
    enum DeviceType { OtherDevice = 0, LDQ57VDevice = 1, GWXDevice = 2 };
    enum NetworkState {
        Connecting = 0,
        RestartRequired = 1,
        DeviceUnreachable = 2,
        FaultDetected = 3,
        WarningDetected = 4,
        Standby = 5,
        UnknownStatus = 6,
        Connected = 7,
        // It answered, but part of what tells its health is missing.
        PartlyKnown = 8
    };

    // The query types (the protocols' command ids) the cycles use.
    enum QueryType {
        ArrayStatusQuery = 1,
        GwxStatusQuery = 1,
        AudioLevelQuery = 2,
        InputModeQuery = 3,
        BackupStrategyQuery = 4,
        InputQuery = 5,
        StandbyStateQuery = 6,
        StandbyTimeQuery = 7,
        CurrentPresetQuery = 8,
        GwxStandbyCycleQuery = 2,
        DescriptionQuery = 33,
        ArrayRebootQuery = 34,
        PresetDataQuery = 65
    };

    explicit DeviceStatusInterfaceObject(QObject* parent = nullptr);
    ~DeviceStatusInterfaceObject() override;

    // The family's type number ("LDQ57V" → 1, "GWX" → 2), anything else → 0.
    void setDeviceType(const QString& typeName);
    int deviceType() const { return m_deviceType; }
    void setTitle(const QString& title) { m_title = title; }
    QString title() const { return m_title; }
    void setIpAddress(const QString& address) { m_ipAddress = address; }
    QString ipAddress() const { return m_ipAddress; }
    void setChannel(PProtocol* pChannel);
    PProtocol* channel() const;
    // The device's node in the design; its parent unless set. An array's
    // card asks it for the link when the design has never been online.
    void setChassis(HChassis* pChassis);
    HChassis* chassis() const;

    // Starts a query cycle (after resetting the previous one). The card
    // keeps showing the last complete cycle until this one is complete.
    void requestData();
    // Asks the device to restart: deviceRebooted tells the outcome.
    virtual void requestReboot() {}
    // Forgets the cycle and what the card shows: queries, modules,
    // counters, rows and the connections the device made to them.
    void resetData();
    // The dashboard closes: a link that a query opened while the device was
    // offline is closed again.
    virtual void releaseLinks() {}

    // The state and rows of the cycle under way, as the decoders leave them.
    int networkState() const { return m_state; }
    // States only move toward the more severe.
    virtual void raiseNetworkState(int newState);
    QString networkStateText() const { return networkStateText(m_state); }
    QString networkStateColor() const { return networkStateColor(m_state); }
    QString statusMessage() const { return statusMessage(m_state); }
    QString statusImage() const { return statusImage(m_state); }
    static QString networkStateText(int state);
    static QString networkStateColor(int state);
    static QString networkStateTextColor(int state);
    static QString statusMessage(int state);
    static QString statusImage(int state);

    // Where a state's cards stand, most severe first: a device partly known
    // comes just before the connected ones.
    static int severityRank(int state);

    static int networkStateForError(const QString& body);
    static QString valueAfterPrefix(const QString& text, const QString& prefix);
    // "45C / 113F".
    static QString temperatureText(int celsius);

    // The card is open in the view; it stays so across refreshes.
    bool isExpanded() const { return m_isExpanded; }
    void setExpanded(bool expanded) { m_isExpanded = expanded; }
    // The modules of the device's cycle; none for most families.
    virtual int moduleCount() const { return 0; }
    // Every query of the current cycle the device made (it owns them).
    const QList<TStatusQuery*>& ownedTransforms() const { return m_ownedTransforms; }

    const QList<DeviceStatusInterfaceFeatureDisplayObject*>& featureRows() const { return m_featureRows; }
    // The rows in the family's order.
    QList<DeviceStatusInterfaceFeatureDisplayObject*> sortedFeatureRows() const;

    // What the card shows: the last complete cycle while a later one runs,
    // else the cycle as it comes (the first one, or after resetData).
    int shownNetworkState() const { return m_hasPicture ? m_shownState : m_state; }
    // The card's words for its state and its help message: the state's own
    // unless the cycle said more (what is missing, that the device is busy).
    QString shownNetworkStateText() const;
    QString shownStatusMessage() const;
    QList<DeviceStatusInterfaceFeatureDisplayObject*> shownFeatureRows() const;
    int shownModuleCount() const { return m_hasPicture ? m_shownModuleCount : moduleCount(); }
    // A cycle runs behind a card that still shows the previous one.
    bool isRefreshing() const { return m_hasPicture && m_isCycleRunning; }

    // Rows of the card; each is a child of this object.
    DeviceStatusInterfaceFeatureDisplayObject* addIndicatorRow(const QString& name, int indicator, int order);
    DeviceStatusInterfaceFeatureDisplayObject* addTextRow(const QString& name, const QString& value, int order);
    DeviceStatusInterfaceFeatureDisplayObject* addCodeRow(const QString& name, const QString& value,
                                                          const QString& errorText, int order);
    // Gray for "0", else yellow and Standby.
    DeviceStatusInterfaceFeatureDisplayObject* addFlagRow(const QString& name, const QString& value, int order);
    DeviceStatusInterfaceFeatureDisplayObject* addErrorRow(const QString& name, int indicator, int order,
                                                           const QString& errorCode, const QString& errorText);
    DeviceStatusInterfaceFeatureDisplayObject* addHeaderRow(const QString& name, int order);
    // Moves the last row added to the position.
    void moveLastRowTo(int position);
    bool hasFaultRow() const { return m_faultRowAdded; }
    void setFaultRowAdded() { m_faultRowAdded = true; }

signals:
    void interfaceObjectDataReady();
    void deviceRebooted(bool isSuccess);
    // A row was added or moved, or the rows were cleared.
    void featureRowsChanged();

public slots:
    virtual void onModuleObjectDataReady() {}
    void responseReceivedForTransform();

protected:
    // Sends the cycle's first query; false when the family asks nothing.
    virtual bool startCycle() { return false; }
    // A reply of this cycle, each one once.
    virtual void handleReply(TText* /*pReply*/) {}
    // Forgets what the family kept of the cycle.
    virtual void clearFamilyCycle() {}
    // The rows as the card lists them: as added unless the family sorts.
    virtual QList<DeviceStatusInterfaceFeatureDisplayObject*> arrangedRows(
        QList<DeviceStatusInterfaceFeatureDisplayObject*> rows) const
    {
        return rows;
    }
    TStatusQuery* makeQuery(int queryType, const QString& argument = QString());
    void sendTransform(TStatusQuery* pQuery);
    void setNetworkState(int state) { m_state = state; }
    void setStateText(const QString& text) { m_wording.stateText = text; }
    void setStatusMessage(const QString& message) { m_wording.statusMessage = message; }
    bool isReadyReported() const { return m_readyReported; }
    void reportReady();

private:
    // What a cycle says of its state beyond the state's own texts; empty
    // for those.
    struct Wording
    {
        QString stateText;
        QString statusMessage;
    };
    Wording wording() const;

    void reportReadyLater();
    void clearCycle();
    void showCycle();
    void dropPicture();
    DeviceStatusInterfaceFeatureDisplayObject* addRow(int rowType, const QString& name, int order);
    DeviceStatusInterfaceFeatureDisplayObject* announced(DeviceStatusInterfaceFeatureDisplayObject* pRow);

    QList<TStatusQuery*> m_ownedTransforms;
    QSet<const TText*> m_handled;
    bool m_isExpanded = false;
    QString m_ipAddress;
    QString m_title;
    QPointer<PProtocol> m_pChannel;
    QPointer<HChassis> m_pChassis;
    QList<DeviceStatusInterfaceFeatureDisplayObject*> m_featureRows;
    int m_state = Connecting;
    Wording m_wording;
    int m_deviceType = OtherDevice;
    bool m_faultRowAdded = false;
    bool m_readyReported = false;
    int m_cycle = 0;
    bool m_isCycleRunning = false;
    // The last complete cycle, shown while the next one runs.
    bool m_hasPicture = false;
    int m_shownState = Connecting;
    Wording m_shownWording;
    QList<DeviceStatusInterfaceFeatureDisplayObject*> m_shownRows;
    int m_shownModuleCount = 0;
};

#endif // DEVICESTATUSINTERFACEOBJECT_H
