/*
 * Holds the page settings from the panel file's Canvas element and turns them into a window size
 * in pixels. updateSize combines the diagonal in inches, the aspect ratio and the orientation with
 * the screen's dots per inch. Skin and accent names are checked against lists compiled into
 * resources before being stored, and applySkin hands both to the model. Tool-bar row attributes go
 * straight to the QML canvas object found through the mode manager. Until setView supplies a view,
 * or a density override is set, the density is 0 and updateSize keeps the previous size.
 */
#include "CCanvas.h"

#include "MModelServices.h"
#include "SkinLoader.h"
#include "SraLog.h"
#include "VModeManager.h"

#include <QDebug>
#include <QFile>
#include <QQuickView>
#include <QScreen>
#include <QUrl>
#include <QVariant>
#include <cmath>

namespace {
const char* const desktopQml = ":/qml/QmlDesktop.qml";
const char* const skinList = ":/skins/SkinList.txt";
const char* const accentList = ":/skins/AccentList.txt";
const char* const defaultAccent = "Blue";
// Larger sides are no screen: they would only make a window that cannot be
// shown.
constexpr float maxSide = 65535.0f;

// The tool-bar rows are QML files the canvas loads: only the program's own
// row objects, or "?" for none, may be named by a panel file.
bool isRowUrl(const QString& value)
{
    // "?" is accepted as is. Any other value must lie under the objects folder, and refusing ".."
    // and "%" keeps it from stepping out of that folder, whether written plainly or
    // percent-encoded.
    return value == QLatin1String("?")
        || (value.startsWith(QLatin1String("qrc:/qml/objects/")) && !value.contains(QLatin1String(".."))
            && !value.contains(QLatin1Char('%')));
}
} // namespace

CCanvas::~CCanvas() = default;

void CCanvas::setAttribute(const QString& name, const QString& value)
{
    if (name == "size") {
        m_size = value.toFloat();
    } else if (name == "device") {
        // Naming a device resets the skin to Light and the accent to the default. A skin or accent
        // attribute handled after it overrides that, and one handled before it is lost.
        m_device = value;
        setSkin("Light");
        m_accent = defaultAccent;
    } else if (name == "skin") {
        setSkin(value);
    } else if (name == "accent") {
        setAccent(value);
    } else if (name == "aspect") {
        m_aspect = value.toFloat();
    } else if (name == "orientation") {
        m_orientation = value.toInt();
    } else if (name == "text") {
        m_text = value;
    } else if (name == "horizcenter") {
        m_horizcenter = value.toInt() != 0;
    } else if (name == "topRow" || name == "bottomRow") {
        if (isRowUrl(value))
            setItemProperty(name, value);
        else
            qCWarning(lcDocument).noquote() << "Canvas" << name << "ignored: it names no tool-bar row:" << value;
    } else if (name == "multiplyScaleFactor") {
        // The attribute's presence alone sets the flag; its value is not read.
        m_multiplyScaleFactor = true;
    }
}

void CCanvas::propertyChanged(const QString& name)
{
    // Only the end of an orientation element has an effect: the skin is reapplied, the QML canvas
    // reloaded, and the size recomputed so that width and height swap.
    if (name != "orientation")
        return;
    applySkin();
    if (m_pModel)
        emit m_pModel->reloadCanvas();
    updateSize();
}

void CCanvas::setSkin(const QString& name)
{
    QStringList names;
    if (!SkinLoader::readList(skinList, &names) || names.isEmpty())
        return;
    // If the list cannot be read or is empty, the skin stays unchanged. A name not in the list
    // takes the first listed skin.
    m_skin = names.contains(name) ? name : names.constFirst();
}

// An accent without a file would reload the whole light skin over the
// chosen one and leave the checked buttons without their image: an unknown
// name takes the default accent.
void CCanvas::setAccent(const QString& name)
{
    QStringList names;
    // If the accent list cannot be read, the name is stored unchecked.
    if (!SkinLoader::readList(accentList, &names) || names.contains(name)) {
        m_accent = name;
        return;
    }
    qCWarning(lcDocument).noquote() << "Canvas accent" << name << "is unknown; using" << defaultAccent;
    m_accent = defaultAccent;
}

void CCanvas::applySkin()
{
    if (!m_pModel)
        return;
    m_pModel->loadSkin(m_skin);
    // The accent is loaded after the skin, so its images override the skin's.
    m_pModel->loadSkin(m_accent);
}

double CCanvas::logicalDpi() const
{
    // A positive override is used even when there is no view.
    if (m_dpiOverride > 0.0)
        return m_dpiOverride;
    if (!m_pView)
        return 0.0;
    const QScreen* pScreen = m_pView->screen();
    // A view with no screen falls back to 72 dots per inch.
    return pScreen ? pScreen->logicalDotsPerInch() : 72.0;
}

void CCanvas::updateSize()
{
    const double dpi = logicalDpi();
    // With size 6 and aspect 16/9: 36 / 4.16 = 8.65, whose square root is 2.94 inches. At 96 dpi,
    // p is 282.4 and the long side is 502.0.
    const float shortSideSquared = (m_size * m_size) / (m_aspect * m_aspect + 1.0f);
    const float p = static_cast<float>(std::sqrt(shortSideSquared) * dpi);
    const float longSide = m_aspect * p;
    // A size, aspect or screen that gives no usable canvas keeps the last
    // one rather than collapse the window.
    if (!(m_size > 0.0f && m_aspect > 0.0f && p >= 1.0f && p <= maxSide && longSide >= 1.0f && longSide <= maxSide)) {
        qCWarning(lcDocument) << "Canvas size" << m_size << "aspect" << m_aspect << "at" << dpi
                   << "dots per inch gives no usable canvas; keeping" << m_width << "by" << m_height;
        return;
    }
    // Truncated: the 282.4 by 502.0 example gives 282 by 502. Orientation 1 makes that 282 wide
    // and 502 high; any other value gives 502 by 282.
    const int a = static_cast<int>(p);
    const int b = static_cast<int>(longSide);
    if (m_orientation == 1) {
        m_width = a;
        m_height = b;
    } else {
        m_width = b;
        m_height = a;
    }
}

void CCanvas::resetFields()
{
    // Skin, accent, text and the computed width and height are not reset here.
    m_size = 6.0f;
    m_aspect = 16.0f / 9.0f;
    m_orientation = 1;
    m_horizcenter = true;
    m_device.clear();
    m_multiplyScaleFactor = false;
}

void CCanvas::reset()
{
    resetFields();
    if (m_pModel) {
        // The QML is told to reset before it reloads. The size is then recomputed from the
        // restored defaults.
        emit m_pModel->resetCanvas();
        emit m_pModel->reloadCanvas();
    }
    updateSize();
}

bool CCanvas::setView(QQuickView* pView)
{
    if (!pView)
        return false;
    m_pView = pView;
    // The view and the size are kept even when the QML file is absent and false is returned.
    updateSize();
    if (!QFile::exists(desktopQml)) {
        qCDebug(lcDocument) << "File at " << desktopQml << " does not exist.";
        return false;
    }
    // Prefixing "qrc" to the ":/qml/..." resource path gives a "qrc:/qml/..." URL.
    pView->setSource(QUrl(QStringLiteral("qrc") + desktopQml));
    return true;
}

void CCanvas::setItemProperty(const QString& name, const QString& value)
{
    // Without a canvas object the value is dropped silently. The name becomes a UTF-8 dynamic
    // property name.
    if (QObject* pCanvas = VModeManager::instance()->canvasObject())
        pCanvas->setProperty(name.toUtf8().constData(), value);
}

QString CCanvas::getItemProperty(const QString& name) const
{
    QObject* pCanvas = VModeManager::instance()->canvasObject();
    return pCanvas ? pCanvas->property(name.toUtf8().constData()).toString() : QString();
}
