#ifndef HCHASSIS_H
#define HCHASSIS_H

#include "HComposite.h"
#include "HRCGroupInfo.h"

#include <QTimer>

#include <memory>

class GwxModelRepository;
class GwxRestApiRepository;
class IInterface;
class IWebSocketClient;
class PProtocol;
class UAmplifierServices;

// The design node of one device: a processor or expander, a card chassis,
// an amplifier or a loudspeaker array. Its cards and blocks are its
// children. It holds the device's connection data, owns the device's
// protocol (made with the node) and transport (made when it first goes
// online), decides how a networked amplifier is reached, and keeps the
// device's room-combining record. A networked amplifier of the GWX family
// also has its amplifier services (its own protocol, WebSocket client and
// repositories): they are set up when the design is read, but reach the
// amplifier only while the device is online. Transports, protocols and
// services come from the installed device-link factory.
class HChassis : public HComposite
{
    Q_OBJECT

public:
    // A processor, expander or card chassis, or a chassis a panel names.
    HChassis();
    // "Zel" makes a loudspeaker array; any other name a processor.
    explicit HChassis(const QString& typeName);
    ~HChassis() override;

    static QString classTag() { return QStringLiteral("HCHASSIS"); }

    const QString& ipAddress() const { return m_ipAddress; }
    void setIpAddress(const QString& address) { m_ipAddress = address; }
    const QString& ipPort() const { return m_ipPort; }
    const QString& monitorPort() const { return m_monitorPort; }
    // The port the transport connects to.
    const QString& connectionPort() const { return m_connectionPort; }
    void setConnectionPort(const QString& port) { m_connectionPort = port; }
    const QString& platform() const { return m_platform; }
    void setPlatform(const QString& platform) { m_platform = platform; }
    // A card chassis names its digital-audio link "Tessbus".
    bool isCardChassis() const { return m_cardChassis; }
    // A main device (loudspeaker array, networked amplifier) is collected as
    // such and never pruned from the tree.
    bool isMainChassis() const { return m_mainChassis; }
    void setMainChassis(bool main) { m_mainChassis = main; }

    IInterface* getInterface() const { return m_pInterface.get(); }
    HRCGroupInfo* roomCombineIndex() { return &m_roomCombineIndex; }
    // Null when no device-link factory was installed.
    GwxModelRepository* gwxModelRepository();
    GwxRestApiRepository* gwxRestApiRepository();
    IWebSocketClient* webSocketClient();
    // Null unless the device is a GWX amplifier whose design was read.
    PProtocol* gwxProtocol() const;

    // Networked amplifier of the GWX family, told by its title.
    bool isGwx() const;
    void platformFromDeviceType(const QString& deviceType);
    // True when a line of ":/data/" + platform + "/" + fileName is model.
    bool readChassisDict(const QString& fileName, const QString& model) const;
    // The model name in the title: a trailing " (…)" such as " (RTC)" is cut.
    static QString modelName(const QString& title);

    // Makes and wires the transport once; for an amplifier of the GWX
    // family it also decides which proxy reaches it.
    void setupInterface();
    // A query of the status dashboard before the device ever went online
    // borrows the transport going online would make. Given back, it goes
    // again unless the device went online meanwhile: the device is left as
    // the dashboard found it, without a transport.
    void lendInterface();
    void returnInterface();
    void setOnline(bool online);
    // The GWX amplifier is reached through the proxy on this PC, whose
    // address the user may change while the program runs.
    bool usesPcProxy() const { return m_usesPcProxy; }
    const QString& lastPcProxyIp() const { return m_lastPcProxyIp; }
    bool isProxyMonitorActive() const { return m_proxyMonitor.isActive(); }

    void parseProperty(const QXmlAttributes& attributes) override;
    void setAttribute(const QString& name, const QString& value) override;
    bool completeParse() override;
    void updateFrom(HNode* other) override;
    HNode* findByCategory(const QString& category) override;
    HNode* findByCategoryAndId(const QString& category, int id) override;
    HNode* findByCategoryAndAttribute(const QString& category, const QString& key, const QString& value) override;
    bool collectByCategory(const QString& category, QList<HNode*>* list) override;
    bool collectMainChassis(QList<HNode*>* list) override;
    bool collectByType(const QString& type, QList<HNode*>* list) override;
    void connectInterface(QObject* receiver) override;
    bool isConnected() const override;
    void childAdded(HNode* node) override;
    void updateRCGroupInfo(HChassis* device, const QString& groupId) override;
    void setRCGroupName(int groupNumber, const QString& name) override;
    QString getPlatform() const override;
    QStringList counterpartKeys() const override;
    QList<CounterpartSearch> counterpartSearches() const override;
    QString getCategory() const override;

signals:
    void onlineStateChanged(bool online);

public slots:
    void onPcProxyIpMonitorTimeout();

private:
    struct ProxyChoice
    {
        QString address;
        // What the store tells the user of the choice.
        QString type;
        QString info;
        bool reachable = true;
        bool viaPc = false;
    };

    void initialise();
    bool isUsedByPanel() const;
    bool designHasGwx() const;
    void resetProxySettings() const;
    ProxyChoice decideProxy();
    void dropInterface();

    // Made when the device first goes online.
    std::unique_ptr<IInterface> m_pInterface;
    // The transport was made for a dashboard's query alone.
    bool m_interfaceLent = false;
    // The protocol made with the node; a protocol handed down by a parent
    // is not the chassis's own.
    std::unique_ptr<PProtocol> m_pOwnProtocol;
    QString m_ipAddress;
    QString m_ipPort;
    QString m_monitorPort;
    QString m_connectionPort = QStringLiteral("10055");
    QString m_platform = QStringLiteral("LUM");
    bool m_cardChassis = false;
    // A loudspeaker array keeps its platform whatever device type it names.
    bool m_loudspeakerArray = false;
    HRCGroupInfo m_roomCombineIndex;
    std::unique_ptr<UAmplifierServices> m_pAmplifier;
    bool m_mainChassis = false;
    bool m_usesPcProxy = false;
    QTimer m_proxyMonitor;
    QString m_lastPcProxyIp;
};

#endif // HCHASSIS_H
