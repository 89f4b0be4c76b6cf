/*
 * The button's behaviour comes from the panel file. parseWidgetProperty sends each key first to
 * the rect and link handlers and then to processButtonKey, which sets the action, the kind, the
 * texts and the images. Once attributes arrive, setAttributes turns the device's comma-separated
 * state set into the indices that toggle and pulse presses send. A press or release changes
 * m_checked, writes one byte through sendByte and restarts the hold-off timer. Device replies
 * reach setState and are shown at once or deferred to onHoldOffTimerTimeout. A connection-status
 * button instead follows the model's indicator through setModel and onChangedStatusIndicator.
 */
#include "WButton.h"

#include "CAttributes.h"
#include "CControl.h"
#include "HNode.h"
#include "MModelServices.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "TTransform.h"

namespace {

// A panel-file word paired with the enum value it stands for; words are matched whole and
// case-sensitively.
struct NamedValue
{
    const char* text;
    int value;
};

// Read by setAction; a word missing here leaves the action as it was, Alternating by default.
const NamedValue kActions[] = {
    { "alternating", WButton::Alternating },   { "sequence", WButton::Sequence },
    { "sendOthenF", WButton::SendOnThenOff },  { "toggle", WButton::Toggle },
    { "pulse", WButton::Pulse },               { "none", WButton::NoAction },
    { "showSetupMenu", WButton::ShowSetupMenu }, { "showConnectionStatus", WButton::ShowConnectionStatus },
};

// Read by setKind; a word missing here makes the button Ordinary.
const NamedValue kKinds[] = {
    { "logicChannel", WButton::LogicChannel }, { "logicSet", WButton::LogicSet },
    { "logicReset", WButton::LogicReset },     { "virtualGPI", WButton::VirtualGpi },
    { "virtualGPO", WButton::VirtualGpo },     { "setup", WButton::Setup },
    { "connectionIndicator", WButton::ConnectionIndicator },
};

// The image of each key, by the first fragment the key contains; "%1" is
// the canvas's skin, "%2" its accent. "reset_all" comes before "set_all" and
// "green_led_off" before "led_off", since each contains the other.
const struct
{
    const char* fragment;
    const char* path;
} kImages[] = {
    { "mute_on", "../images/skins/Accent/%2/mute_on.png" },
    { "mute_off", "../images/skins/%1/mute_off.png" },
    { "green_led_off", "../images/ledOffGreen.png" },
    { "led_off", "../images/ledOffRed.png" },
    { "led_on", "../images/ledOn.png" },
    { "red_led", "../images/ledRed.png" },
    { "reset_all", "../images/skins/%1/resetAll.png" },
    { "set_all", "../images/skins/%1/setAll.png" },
    { "setup_button", "../images/skins/%1/menu.png" },
    { "connection_indicator_off", "../images/skins/%1/indicator_red.png" },
    { "connection_indicator_on", "../images/skins/%1/indicator_grn.png" },
    { "connection_indicator_partial", "../images/skins/%1/indicator_ylw.png" },
};

// Searched for as whole fields of the attribute set; the index where one is found is the byte that
// a toggle or pulse press sends.
const QString kStateToggle = QStringLiteral("T");
const QString kStatePulse = QStringLiteral("P");

// For these kinds the channel becomes the attribute's index2 in setAttributes.
bool isLogicKind(int kind)
{
    return kind == WButton::LogicChannel || kind == WButton::LogicSet || kind == WButton::LogicReset;
}

} // namespace

// Both timers are single-shot. The pulse timer turns the lamp off 200 ms after a pulse press, and
// the hold-off timer shows any kept reply 5000 ms after the last press or release.
WButton::WButton(QQuickItem* parent)
    : WWidget(parent)
    , m_pulseTimer(this)
    , m_holdOffTimer(this)
{
    m_pulseTimer.setSingleShot(true);
    m_pulseTimer.setInterval(pulseMs);
    connect(&m_pulseTimer, &QTimer::timeout, this, &WButton::onPulseTimerTimeout);
    m_holdOffTimer.setSingleShot(true);
    m_holdOffTimer.setInterval(holdOffMs);
    connect(&m_holdOffTimer, &QTimer::timeout, this, &WButton::onHoldOffTimerTimeout);
}

void WButton::destroy()
{
}

void WButton::setRootItem(QQuickItem*)
{
}

void WButton::saveWidget()
{
}

bool WButton::hasToolTip() const
{
    return true;
}

// --- Panel file ---

bool WButton::parseWidgetProperty(const QString& name, const QString& value)
{
    // Without the QML item every key is reported as unknown.
    if (!m_pWidget)
        return false;
    // The || stops at the first handler that takes the key, so processButtonKey never sees rect or
    // link keys.
    return processRect(name, value) || processLink(name, value) || processButtonKey(name, value);
}

bool WButton::processButtonKey(const QString& name, const QString& value)
{
    // Keys act in file order: "title" sets both texts, and an "ontext" or "offtext" read after it
    // replaces one of them.
    if (name == QLatin1String("action")) {
        setAction(value);
    } else if (name == QLatin1String("buttonType")) {
        setKind(value);
    } else if (name == QLatin1String("title")) {
        setQmlProperty("onText", value);
        setQmlProperty("offText", value);
        setQmlProperty("hasText", true);
    } else if (name == QLatin1String("channel")) {
        m_channel = value;
    } else if (name == QLatin1String("ontext")) {
        setQmlProperty("onText", substituteLabels(value, QStringLiteral(" UNMUTE")));
        setQmlProperty("hasText", true);
    } else if (name == QLatin1String("offtext")) {
        setQmlProperty("offText", substituteLabels(value, QStringLiteral(" MUTE")));
        setQmlProperty("hasText", true);
    } else if (name == QLatin1String("partialText")) {
        setQmlProperty("partialText", value);
        setQmlProperty("hasText", true);
    } else if (name == QLatin1String("onimage")) {
        setImage("onImage", value);
    } else if (name == QLatin1String("offimage")) {
        setImage("offImage", value);
    } else if (name == QLatin1String("partialImage")) {
        setImage("partialImage", value);
    } else if (name == QLatin1String("imageSet")) {
        // Taken; the images come from the keys above.
    } else if (name == QLatin1String("imagesize")) {
        // toFloat gives 0 for text that is not a number, so a bad size becomes 0.0.
        setQmlProperty("imageSize", double(value.toFloat()));
    } else if (name == QLatin1String("hasBorder")) {
        setQmlProperty("hasBorder", value.toInt(nullptr, 10));
    } else if (name == QLatin1String("index1ForQuery")) {
        // Used only for a LogicChannel button and only when above 0; a non-number reads as 0 and
        // is ignored.
        m_index1ForQuery = value.toInt(nullptr, 10);
    } else {
        return false;
    }
    return true;
}

void WButton::setAction(const QString& text)
{
    // The break keeps the first matching entry.
    for (const NamedValue& action : kActions) {
        if (text == QLatin1String(action.text)) {
            m_action = action.value;
            break;
        }
    }
    // The action is stored even without the item; only the QML flags need it.
    if (!m_pWidget)
        return;
    // Both of these actions send a byte on release as well as on press (see outputReleased).
    setQmlProperty("isSequence", m_action == Sequence || m_action == SendOnThenOff ? 1 : 0);
    setQmlProperty("isSetupButton", m_action == ShowSetupMenu ? 1 : 0);
    // Only ever set to 1 here; a later action word does not reset it to 0.
    if (m_action == ShowConnectionStatus)
        setQmlProperty("isTristateButton", 1);
}

void WButton::setKind(const QString& text)
{
    // The loop has no break, but every word in the table is different, so at most one entry can
    // match.
    m_buttonType = Ordinary;
    for (const NamedValue& kind : kKinds) {
        if (text == QLatin1String(kind.text))
            m_buttonType = kind.value;
    }
    HNode* pNode = boundNode();
    if (!pNode)
        return;
    // Set and Reset come right after the node's logic channels: with logicCount 8, Set uses
    // channel 9 and Reset uses 10.
    if (m_buttonType == LogicSet)
        m_channel = QString::number(pNode->logicCount() + 1);
    else if (m_buttonType == LogicReset)
        m_channel = QString::number(pNode->logicCount() + 2);
}

// The text is shown as plain text, so the names need no escaping.
QString WButton::substituteLabels(const QString& text, const QString& micSuffix) const
{
    QString result = text;
    if (CControl* pControl = control())
        result.replace(QStringLiteral("*LABEL*"), pControl->getChassisName());
    // With m_channel "3", "*Channel*" becomes "Ch3".
    result.replace(QStringLiteral("*Channel*"), QStringLiteral("Ch") + m_channel);
    HNode* pNode = boundNode();
    if (!pNode)
        return result;
    if (pNode->teleconInputs() > 0)
        pNode->substitutePhoneLabel(result, false);
    if (pNode->title().startsWith(QLatin1String("AMM")) && result.startsWith(QLatin1String("Mic"))) {
        // "Mic 3 ..." names the third microphone; a missing or odd number
        // counts as 0, whose label is empty.
        const QStringList words = result.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "Mic 3 on" splits into "Mic", "3", "on", so mic is 3 and the label at index 2 is used;
        // the rest of the text is replaced.
        const int mic = words.value(1).toInt(nullptr, 10);
        result = pNode->getLabel(mic - 1) + micSuffix;
    }
    return result;
}

QString WButton::imagePath(const QString& key) const
{
    // The skin and accent names come from the model, so without one no path can be built.
    MModelServices* pModel = getModel();
    if (!pModel)
        return QString();
    for (const auto& image : kImages) {
        // The first fragment that the key contains wins, so a key such as "big_mute_on" still
        // finds "mute_on".
        if (key.contains(QLatin1String(image.fragment))) {
            QString path = QLatin1String(image.path);
            path.replace(QStringLiteral("%1"), pModel->canvasSkinName());
            path.replace(QStringLiteral("%2"), pModel->canvasAccentName());
            return path;
        }
    }
    return QString();
}

void WButton::setImage(const char* property, const QString& key)
{
    setQmlProperty(property, imagePath(key));
    // hasImage turns true even when the key found no image and the path is empty.
    setQmlProperty("hasImage", true);
}

// --- Binding ---

void WButton::setTransform(TTransform* pTransform)
{
    // The base class gets the transform even when it is null; only a real one has its replies
    // followed.
    WWidget::setTransform(pTransform);
    if (!pTransform) {
        qCWarning(lcWidgets) << "Setting a null TTranform on WButton.";
        return;
    }
    followTransformReplies();
}

int WButton::channelNumber() const
{
    bool ok = false;
    // Base 10 only: "12" gives 12, while "" or "x" give 0 with the warning below.
    const int number = m_channel.toInt(&ok, 10);
    if (ok)
        return number;
    qCWarning(lcWidgets).noquote() << "m_channel is not convertable to int. Value is: " + m_channel;
    return 0;
}

void WButton::setAttributes(CAttributes* pAttributes)
{
    if (!pAttributes) {
        // Even without attributes a connection lamp still starts following the model.
        setModel(getModel());
        return;
    }
    if (isLogicKind(m_buttonType) && !m_channel.isEmpty())
        pAttributes->setIndex2(channelNumber());
    if (m_buttonType == LogicChannel && transform() && m_index1ForQuery > 0)
        transform()->setIndices(m_index1ForQuery, -1, true);
    // Empty fields keep their place: "F,,T" has its "T" at 2.
    const QStringList states = pAttributes->set().split(QLatin1Char(','));
    m_toggleIndex = int(states.indexOf(kStateToggle));
    m_pulseIndex = int(states.indexOf(kStatePulse));
    setModel(getModel());
}

void WButton::setModel(MModelServices* pModel)
{
    // Every other action ignores the model, and a null model keeps the old one.
    if (m_action != ShowConnectionStatus || !pModel)
        return;
    if (m_pStatusModel && m_pStatusModel != pModel)
        disconnect(m_pStatusModel, nullptr, this, nullptr);
    m_pStatusModel = pModel;
    // UniqueConnection keeps repeated setAttributes calls from connecting the slot twice.
    connect(pModel, &MModelServices::changedStatusIndicator, this, &WButton::onChangedStatusIndicator,
            Qt::UniqueConnection);
    // Shows the current indicator now instead of waiting for its next change.
    onChangedStatusIndicator();
}

void WButton::detach()
{
    WWidget::detach();
    if (m_pStatusModel)
        disconnect(m_pStatusModel, nullptr, this, nullptr);
    m_pStatusModel.clear();
    // A hold-off that ends after detaching then has nothing to show.
    m_replyPending = false;
}

// --- Presses and replies ---

void WButton::setChecked(bool checked)
{
    // The field and the QML property change together; every state change in this class goes
    // through here.
    m_checked = checked;
    setQmlProperty("checked", checked);
}

// Called after outputPressed has set the new state. Toggle and pulse send a state index, not the
// checked flag, and the default case sends the new state: an unchecked Sequence button sends 1.
int WButton::pressValue()
{
    switch (m_action) {
    case Toggle:
        return m_toggleIndex;
    case Pulse:
        return m_pulseIndex;
    case SendOnThenOff:
        // m_lastSent tells outputReleased what the press sent.
        m_lastSent = true;
        return 1;
    default:
        m_lastSent = m_checked;
        return m_checked ? 1 : 0;
    }
}

void WButton::outputPressed()
{
    if (!m_pWidget) {
        qCWarning(lcWidgets) << "WButton::m_pWidget is null on button press.";
        return;
    }
    // These actions work only in the item or only show a status, so a press sends nothing.
    if (m_action == NoAction || m_action == ShowSetupMenu || m_action == ShowConnectionStatus)
        return;
    if (!isSendEnabled())
        return;
    // A state the device's set does not have would go out as the byte 255.
    if ((m_action == Toggle && m_toggleIndex < 0) || (m_action == Pulse && m_pulseIndex < 0)) {
        qCWarning(lcWidgets).noquote() << "WButton press: the state set has no"
                                       << (m_action == Toggle ? kStateToggle : kStatePulse)
                                       << "state; nothing is sent.";
        return;
    }
    // Read on release by a LogicChannel SendOnThenOff button.
    m_prevChecked = m_checked;
    // Started before sending, so that a reply to this byte or an older one arriving within 5 s is
    // held back.
    m_holdOffTimer.start();
    // A pulse lights for its 200 ms however often it is pressed meanwhile.
    if (m_action == Pulse)
        setChecked(true);
    else
        setChecked(m_action == SendOnThenOff ? true : !m_checked);
    const int value = pressValue();
    if (m_action == Pulse && !m_pulseTimer.isActive())
        m_pulseTimer.start();
    if (!sendByte(value))
        qCWarning(lcWidgets) << "WButton press on a button with no TTransform.";
}

void WButton::outputReleased()
{
    if (!m_pWidget)
        return;
    // A release restarts the hold-off, so it runs 5 s from the later of the press and the release.
    m_holdOffTimer.start();
    int value = 0;
    if (m_action == Sequence) {
        // Undoes the press: a press that sent 1 is followed by a release that sends 0, and the
        // other way round.
        setChecked(!m_lastSent);
        value = m_checked ? 1 : 0;
    } else if (m_action == SendOnThenOff) {
        // A LogicChannel button that was unchecked before the press stays lit; 0 is sent either
        // way.
        if (m_buttonType != LogicChannel || m_prevChecked)
            setChecked(false);
        value = 0;
    } else {
        // Other actions send nothing on release.
        return;
    }
    sendByte(value);
}

void WButton::outputClicked()
{
}

bool WButton::sendByte(int value)
{
    TTransform* pTransform = transform();
    if (!pTransform)
        return false;
    // What the user sends now outdates a reply held back before.
    m_replyPending = false;
    // Only the low 8 bits are kept, so -1 would go out as 255.
    pTransform->setData(quint8(value));
    sendToDevice();
    return true;
}

void WButton::onPulseTimerTimeout()
{
    // Ends the pulse lamp; a reply kept during the hold-off can still set it again later.
    setChecked(false);
}

void WButton::setState()
{
    if (!m_pWidget || !transform())
        return;
    if (m_holdOffTimer.isActive()) {
        // A device that pushes its changes tells each one once only.
        PProtocol* pProtocol = protocol();
        // Outside subscription mode the reply is not kept, and the hold-off end shows nothing.
        if (pProtocol && pProtocol->isSubscriptionMode())
            m_replyPending = true;
        return;
    }
    showReply();
}

void WButton::onHoldOffTimerTimeout()
{
    // When no reply came during the hold-off, the state set by the user stays.
    if (!m_replyPending)
        return;
    m_replyPending = false;
    showReply();
}

void WButton::showReply()
{
    TTransform* pTransform = transform();
    if (!pTransform)
        return;
    quint8 reply = 0;
    pTransform->getReply(reply);
    const auto fromDevice = receivingFromDevice();
    // Any nonzero byte counts as checked.
    setChecked(reply != 0);
}

void WButton::setText(const QString& text)
{
    if (!m_pWidget)
        return;
    setQmlProperty("text", text);
    setQmlProperty("hasText", true);
}

void WButton::onChangedStatusIndicator()
{
    if (m_action != ShowConnectionStatus || !m_pWidget || !getModel())
        return;
    // The colour is read from the indicator's file name: "grn" checks the lamp, "ylw" without
    // green marks it partial, and anything else leaves it unchecked and not partial.
    const QString path = MModelServices::connectionIndicator();
    const bool green = path.contains(QLatin1String("grn"));
    setChecked(green);
    setQmlProperty("isPartialStateActive", !green && path.contains(QLatin1String("ylw")));
}
