#include "MProjectSession.h"

#include "CCanvas.h"
#include "CComposite.h"
#include "HRoot.h"
#include "IComposite.h"
#include "MModelServices.h"
#include "MPageNavigator.h"
#include "MProject.h"
#include "MSession.h"
#include "MShellView.h"
#include "SraLog.h"
#include "UArchive.h"
#include "UDocumentLimit.h"
#include "UPrompts.h"
#include "XWellFormedHandler.h"
#include "coreString.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <utility>

MProjectSession::MProjectSession(MSession& session, MPageNavigator& navigator, MShellView& view,
                                 MModelServices& services)
    : m_session(session)
    , m_navigator(navigator)
    , m_view(view)
    , m_services(services)
{
}

// --- Checking a file before anything closes ---

bool MProjectSession::prepare(const QString& path)
{
    m_designRefused = false;
    const QString failure = openFailure(path);
    if (!failure.isEmpty()) {
        showOpenFailure(failure);
        return false;
    }
    // A design the reader refuses is told now, while the open project is
    // still shown; the package's panel opens all the same, without it.
    const QString designFailure = stagedDesignFailure(path);
    if (!designFailure.isEmpty()) {
        qCWarning(lcApp).noquote() << designFailure;
        UPrompts::instance()->warning(m_view.mainWindow(), IDS_DESIGN_OPEN_ERROR_TITLE, designFailure);
        m_designRefused = true;
    }
    return true;
}

QString MProjectSession::openFailure(const QString& path)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IDS_PANEL_FILE_UNREADABLE + shownPath + QStringLiteral("\n\n") + file.errorString();
    if (file.size() == 0)
        return IDS_PANEL_FILE_EMPTY + shownPath;
    if (!UArchive::isArchive(path))
        return panelFileFailure(file, shownPath);
    return packageFailure(path, shownPath);
}

// A package is staged beside the open one; what it fails on discards it.
QString MProjectSession::packageFailure(const QString& path, const QString& shownPath)
{
    UArchive* pArchive = UArchive::instance();
    if (!pArchive->stage(path))
        return pArchive->errorString();
    if (!pArchive->stagedHolds(QStringLiteral(".cpf"))) {
        pArchive->discardStaged();
        return IDS_PACKAGE_NO_PANEL + shownPath;
    }
    // The package's panel is refused on the same terms as a bare one, but
    // whatever it holds it is the package's panel: one that is no XML is
    // damaged.
    QFile panel(pArchive->stagedFileContaining(QStringLiteral(".cpf")));
    const QString shownPanel = memberShownPath(shownPath, panel.fileName());
    const QString failure = panel.open(QIODevice::ReadOnly) ? panelDamage(panel, shownPanel)
                                                            : IDS_PANEL_FILE_UNREADABLE + shownPanel;
    if (!failure.isEmpty())
        pArchive->discardStaged();
    return failure;
}

// A bare panel file is read through once by the reader the panel is read
// with, so that any file it refuses is refused before anything closes; one
// larger than any real panel is refused before it is read.
QString MProjectSession::panelFileFailure(QFile& file, const QString& shownPath)
{
    if (UDocumentLimit::exceeds(file.size()))
        return IDS_PANEL_FILE_TOO_LARGE + shownPath + QStringLiteral("\n\n")
            + UDocumentLimit::tooLargeText(file.size());
    // What does not begin with "<" (after a byte-order mark and blanks) is
    // no XML at all.
    const QByteArray start = file.peek(64);
    const QString lead = QString::fromUtf8(start).trimmed();
    if (!lead.startsWith(QLatin1Char('<')) && !lead.startsWith(QChar(0xFEFF)) && start.indexOf('\0') < 0)
        return IDS_NOT_A_PANEL_FILE + shownPath;
    return panelDamage(file, shownPath);
}

// Where the panel's XML breaks, or nothing when it is whole.
QString MProjectSession::panelDamage(QFile& file, const QString& shownPath)
{
    XWellFormedHandler handler;
    if (XmlHandler::parse(file, handler))
        return QString();
    return IDS_PANEL_FILE_DAMAGED + shownPath
        + QString(IDS_DESIGN_ERROR_AT)
              .arg(handler.parseErrorLine())
              .arg(handler.parseErrorColumn())
              .arg(handler.parseErrorMessage());
}

// A staged package's design is refused on the design reader's terms (a
// version too old, damaged XML) while the open project is still whole.
QString MProjectSession::stagedDesignFailure(const QString& path)
{
    UArchive* pArchive = UArchive::instance();
    if (!pArchive->isStaged(path))
        return QString();
    const QString design = pArchive->stagedFileContaining(QStringLiteral(".mvt"));
    if (design.isEmpty())
        return QString();
    return HRoot::designFileFailure(design, memberShownPath(QDir::toNativeSeparators(path), design));
}

// A member of a package as the user knows it: the package, then the
// member's name. Where it was extracted to is no business of the user's.
QString MProjectSession::memberShownPath(const QString& shownPackage, const QString& memberPath)
{
    return shownPackage + QStringLiteral(" (") + QFileInfo(memberPath).fileName() + QLatin1Char(')');
}

void MProjectSession::showOpenFailure(const QString& text)
{
    qCWarning(lcApp).noquote() << text;
    UPrompts::instance()->warning(m_view.mainWindow(), IDS_PANEL_OPEN_ERROR_TITLE, text);
}

// --- Opening ---

bool MProjectSession::replace(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    if (!prepare(path))
        return false;
    m_openTimes = OpenTimes();
    m_openTimes.check = clock.nsecsElapsed();
    emit aboutToReplace();
    close();
    open(path);
    m_navigator.showSceneAt(0);
    emit fileOpened(path);
    return true;
}

void MProjectSession::open(const QString& path)
{
    // A design refused and told before the open is not read again: that
    // would tell it twice.
    const bool designRefused = std::exchange(m_designRefused, false);
    if (!m_session.designRoot() || !m_view.hasBridge() || !m_session.panelRoot())
        return;
    startAfresh(path);
    readMembers(path, !designRefused);
    QElapsedTimer clock;
    clock.start();
    showOpened();
    m_session.setModified(false);
    m_openTimes.show = clock.nsecsElapsed();
    qCDebug(lcApp).noquote() << "Opened" << path << "- check" << m_openTimes.check / 1000000 << "ms, extract"
                             << m_openTimes.extract / 1000000 << "ms, design" << m_openTimes.design / 1000000
                             << "ms, panel" << m_openTimes.panel / 1000000 << "ms, bind"
                             << m_openTimes.bind / 1000000 << "ms, shown" << m_openTimes.show / 1000000 << "ms";
    emit enableConnection(m_session.hasBoundControl());
}

void MProjectSession::startAfresh(const QString& path)
{
    // close() has just emptied the panel and the project record: what the
    // new file says replaces, never adds to, what the last one said.
    m_session.designRoot()->clearSelection();
    m_session.setPanelPath(path);

    // The file is read into the scene as the program starts with it: the
    // size and scale the last file left never show through the new one.
    // The window keeps its size until the file's canvas is known. What the
    // canvas holds until the file says otherwise stays.
    if (CCanvas* pCanvas = m_view.canvas()) {
        const CCanvas kept(*pCanvas);
        pCanvas->resetFields();
        pCanvas->updateSize();
        emit readAtCanvasSize();
        *pCanvas = kept;
    }
    m_navigator.updateGeometry();
}

void MProjectSession::readMembers(const QString& path, bool withDesign)
{
    QElapsedTimer clock;
    clock.start();
    const bool isPackage = UArchive::isArchive(path);
    const QString workingPath = takePanelMember(path, isPackage);
    m_openTimes.extract = clock.nsecsElapsed();
    clock.restart();
    takeDesignMember(withDesign && isPackage && !workingPath.isEmpty());
    m_openTimes.design = clock.nsecsElapsed();
    if (workingPath.isEmpty())
        return;
    CComposite* pPanelRoot = m_session.panelRoot();
    pPanelRoot->loadProject(workingPath, m_session.designRoot(), &m_services);
    m_openTimes.panel = pPanelRoot->lastReadNs();
    m_openTimes.bind = pPanelRoot->lastBindNs();
}

void MProjectSession::showOpened()
{
    CComposite* pPanelRoot = m_session.panelRoot();
    pPanelRoot->setName(QFileInfo(m_session.panelPath()).fileName());
    m_navigator.showOpened(pPanelRoot);
}

QString MProjectSession::takePanelMember(const QString& path, bool isPackage)
{
    UArchive* pArchive = UArchive::instance();
    if (!isPackage) {
        // A bare panel file: nothing of a package opened before is its own.
        // A file that cannot be read is reported by the panel reader.
        pArchive->forget();
        return path;
    }
    const bool opened = pArchive->isStaged(path) ? pArchive->commitStaged() : pArchive->open(path);
    if (!opened) {
        pArchive->forget();
        showOpenFailure(pArchive->errorString());
        return QString();
    }
    if (!pArchive->warningString().isEmpty())
        showOpenFailure(pArchive->warningString());
    const QString panel = pArchive->findFileContaining(QStringLiteral(".cpf"));
    if (panel.isEmpty())
        showOpenFailure(IDS_PACKAGE_NO_PANEL + QDir::toNativeSeparators(path));
    return panel;
}

void MProjectSession::takeDesignMember(bool fromPackage)
{
    const QString design = fromPackage ? UArchive::instance()->findFileContaining(QStringLiteral(".mvt")) : QString();
    if (design.isEmpty())
        clearDesign();
    else
        loadDesign(design);
}

// --- The design ---

bool MProjectSession::readDesign(const QString& path)
{
    m_session.createRoots();
    QString failure;
    HRoot* pDesignRoot = m_session.designRoot();
    if (!pDesignRoot->loadDesignFile(path, !m_session.designPath().isEmpty(), m_session.project(), &failure)) {
        m_session.setDesignPath(QString());
        UPrompts::instance()->warning(m_view.mainWindow(), IDS_DESIGN_OPEN_ERROR_TITLE, failure);
        return false;
    }
    m_session.setDesignPath(path);
    return true;
}

bool MProjectSession::loadDesign(const QString& path)
{
    HRoot* pDesignRoot = m_session.designRoot();
    if (!pDesignRoot)
        return false;
    if (m_session.designPath().isEmpty())
        pDesignRoot->deleteBySelection(false);
    if (!readDesign(path))
        return false;
    pDesignRoot->deleteUnselected();
    return true;
}

void MProjectSession::clearDesign()
{
    if (m_session.designRoot())
        m_session.designRoot()->deleteBySelection(false);
    m_session.setDesignPath(QString());
}

// --- Closing ---

void MProjectSession::close()
{
    emit aboutToClose();
    if (m_session.panelRoot())
        m_session.panelRoot()->clearAll();
    m_navigator.forgetPanel();
    if (m_session.designRoot())
        m_session.designRoot()->deleteUnprotected();
    // The devices of the design are gone: so are their transports.
    if (m_session.connections())
        m_session.connections()->clear(false);
    if (m_session.project())
        m_session.project()->reset();
    MProject::setExitCode(QString());
    m_session.setPanelPath(QString());
    UArchive::instance()->forget();
    m_navigator.showNothing();
    emit selectState(false);
    emit ccpState(false);
    if (m_view.canvas())
        m_view.canvas()->reset();
}
