#include "MainWindow.h"

#include "MModel.h"
#include "SraLog.h"
#include "UFontPreload.h"
#include "UPrompts.h"
#include "VModeManager.h"
#include "VQmlFrame.h"
#include "WDelegate.h"
#include "coreString.h"
#include "version.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDebug>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace {

// Disables the actions; those that were enabled.
QList<QAction*> disableActions(const QList<QAction*>& actions)
{
    QList<QAction*> disabled;
    for (QAction* pAction : actions) {
        if (pAction->isEnabled())
            disabled.append(pAction);
        pAction->setEnabled(false);
    }
    return disabled;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    // The fonts are read while the view loads the graphics driver.
    const UFontPreload fonts({ QStringLiteral("Calibri"), QStringLiteral("Helvetica") });
    m_pView = new VQmlFrame(nullptr);
    m_ui.setupUi(this);
    loadTranslator();
    createSettings();
    createActions();
    createMenus();
    createToolBar();
    createCentralView();
    createModel();
    fixWindowSize();
}

MainWindow::~MainWindow()
{
    // The model goes before the view (freed with the window's children):
    // its controls remove their items from the view's scene.
    m_pModel.reset();
}

void MainWindow::init()
{
    setWindowTitleForFile(QString());
}

bool MainWindow::hasBridge() const
{
    return m_pView && m_pView->bridge();
}

void MainWindow::loadTranslator()
{
    if (m_translator.load(QStringLiteral(":/Desktop/Admin/translators/translate_en.qm")))
        QCoreApplication::installTranslator(&m_translator);
}

void MainWindow::createSettings()
{
    m_pSettings = std::make_unique<QSettings>(
        QStringLiteral("Tarvik"), QStringLiteral("Sonmara Remote admin ") + QStringLiteral(VER_FILEVERSION_STR));
}

void MainWindow::createActions()
{
    m_pOpenAction = new QAction(QIcon(":/images/OpenRemoteAppFile.png"), tr("&Open Remote app File..."), this);
    connect(m_pOpenAction, &QAction::triggered, this, &MainWindow::openVC);

    m_pExitAction = new QAction(tr("E&xit"), this);
    connect(m_pExitAction, &QAction::triggered, this, &MainWindow::exit);

    m_pGoOnlineAction = new QAction(QIcon(":/images/GoOnline.png"), tr("&Go Online..."), this);
    m_pGoOnlineAction->setCheckable(true);
    connect(m_pGoOnlineAction, &QAction::triggered, this, &MainWindow::toggleConnection);
    connect(m_pGoOnlineAction, &QAction::toggled, this, &MainWindow::connectionToggled);

    m_pSendAction = new QAction(QIcon(":/images/SendToDevice.png"), tr("&Send to Mobile Device..."), this);
    connect(m_pSendAction, &QAction::triggered, this, &MainWindow::sendVC);

    m_pAboutAction = new QAction(tr("&About Sonmara Remote admin..."), this);
    connect(m_pAboutAction, &QAction::triggered, this, &MainWindow::aboutVC);

    m_pHelpTopicsAction = new QAction(tr("&Help Topics..."), this);
    connect(m_pHelpTopicsAction, &QAction::triggered, this, &MainWindow::helpTopics);
}

void MainWindow::createMenus()
{
    QMenu* pFileMenu = menuBar()->addMenu(tr("&File"));
    pFileMenu->addAction(m_pOpenAction);
    pFileMenu->addSeparator();
    pFileMenu->addAction(m_pExitAction);

    QMenu* pToolsMenu = menuBar()->addMenu(tr("&Tools"));
    pToolsMenu->addAction(m_pGoOnlineAction);
    pToolsMenu->addSeparator();
    pToolsMenu->addAction(m_pSendAction);

    QMenu* pHelpMenu = menuBar()->addMenu(tr("&Help"));
    pHelpMenu->addAction(m_pHelpTopicsAction);
    pHelpMenu->addSeparator();
    pHelpMenu->addAction(m_pAboutAction);
}

void MainWindow::createToolBar()
{
    auto* pToolBar = findChild<QToolBar*>(QStringLiteral("mainToolBar"));
    if (!pToolBar)
        return;
    pToolBar->addAction(m_pOpenAction);
    pToolBar->addSeparator();
    pToolBar->addAction(m_pGoOnlineAction);
    pToolBar->addSeparator();
    pToolBar->addAction(m_pSendAction);
}

void MainWindow::createCentralView()
{
    m_pSplitter = new QSplitter(m_ui.centralWidget);
    QWidget* pContainer = QWidget::createWindowContainer(m_pView, this);
    pContainer->setMinimumSize(200, 200);
    pContainer->setFocusPolicy(Qt::TabFocus);
    m_pView->registerQmlTypes(true);
    m_pView->setSetupMenu(tr("About Sonmara Remote...,Project Information...,Network Status..."));
    // The desktop is made at the size the window shows it at: its rows, texts
    // and images are laid out once, and not again when the window first shows.
    CCanvas shown(m_canvas);
    shown.overrideLogicalDpi(m_pView->logicalDpi());
    shown.updateSize();
    m_pView->setInitialProperties({ { QStringLiteral("width"), shown.width() },
                                    { QStringLiteral("height"), shown.height() } });
    m_canvas.setView(m_pView);
    m_pView->setInitialProperties({});
    m_pSplitter->addWidget(pContainer);
}

void MainWindow::createModel()
{
    m_pModel = std::make_unique<MModel>();
    connect(m_pModel.get(), &MModel::resetQMLFocus, this, &MainWindow::resetQMLFocus);
    connect(m_pModel.get(), &MModel::canvasSizeChanged, this, &MainWindow::updateWindowSize);
    connect(m_pModel.get(), &MModel::readAtCanvasSize, this, &MainWindow::sizeSceneToCanvas);
    connect(m_pModel.get(), &MModel::enableConnection, m_pGoOnlineAction, &QAction::setEnabled);
    connect(m_pModel.get(), &MModel::enableConnection, m_pSendAction, &QAction::setEnabled);
    // The mark and the title follow the model, whoever goes online or opens
    // a file: the window, or receive mode.
    connect(m_pModel.get(), &MModel::onlineChanged, m_pGoOnlineAction, &QAction::setChecked);
    connect(m_pModel.get(), &MModel::fileOpened, this, &MainWindow::setWindowTitleForFile);
    m_pModel->setMainWindow(this);
    m_pModel->setCanvas(&m_canvas);
    m_pView->setModel(m_pModel.get());
    m_pModel->initModel();
    m_pModel->setViewProperty("rightClickEnable", false);
    WDelegate::instance()->setMainWindow(this);
}

void MainWindow::updateWindowSize()
{
    if (m_pView)
        fixWindowSize();
}

void MainWindow::sizeSceneToCanvas()
{
    if (m_pView)
        m_pView->setSceneSize(QSize(m_canvas.width(), m_canvas.height()));
}

void MainWindow::fixWindowSize()
{
    auto* pMenuBar = findChild<QMenuBar*>(QStringLiteral("menuBar"));
    auto* pToolBar = findChild<QToolBar*>(QStringLiteral("mainToolBar"));
    if (!pMenuBar || !pToolBar)
        return;
    // The status bar has nothing to show: no empty strip under the canvas.
    if (statusBar())
        statusBar()->hide();
    // The rows' own heights, not the ones they have before they are first
    // laid out: the size is right from the first frame and stays.
    const QSize size(m_canvas.width() + 2,
                     m_canvas.height() + pMenuBar->sizeHint().height() + pToolBar->sizeHint().height() + 4);
    // Both bounds and the size at once: the window goes to the new size in
    // one step, never through one of the old bounds clamped, and is never
    // resizable for a moment (a window manager would give it a resize
    // handle that stays).
    setFixedSize(size);
    m_pView->setSceneSize(QSize(m_canvas.width(), m_canvas.height()));
}

void MainWindow::resizeEvent(QResizeEvent*)
{
    if (!m_pSplitter)
        return;
    m_pSplitter->move(0, 2);
    m_pSplitter->resize(m_canvas.width(), m_canvas.height());
}

void MainWindow::setWindowTitleForFile(const QString& path)
{
    QString title = IDS_PRODUCT_TITLE;
    if (m_pModel) {
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        title += QStringLiteral(" - ") + (slash < 0 ? QString() : path.mid(slash + 1));
    }
    setWindowTitle(title);
}

void MainWindow::goOffline()
{
    if (m_pModel && m_pModel->isOnline())
        m_pModel->setOnline(false);
    m_pGoOnlineAction->setChecked(false);
}

void MainWindow::cancelModal()
{
    VModeManager::instance()->cancelModal();
}

void MainWindow::resetQMLFocus()
{
    m_canvas.resetFocus();
}

void MainWindow::openVC()
{
    if (!m_pModel || !m_pSettings)
        return;
    cancelModal();
    const QString folder = m_pSettings->value(QStringLiteral("Path/Panels")).toString();
    const QString path = UPrompts::instance()->getOpenFileName(
        this, tr("Open Control Panel File"), folder, tr("Control Panel Files (*.cpz *.cpf )"));
    // A file that cannot be opened is told once and changes nothing: the
    // open project, its title and the settings stay.
    if (!path.isEmpty() && m_pModel->openFile(path))
        m_pSettings->setValue(QStringLiteral("Path/Panels"), path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
    resetQMLFocus();
}

void MainWindow::toggleConnection()
{
    if (!m_pModel) {
        m_pGoOnlineAction->setChecked(false);
        return;
    }
    const bool online = !m_pModel->isOnline();
    m_pModel->setOnline(online);
    m_pModel->rebuildConnections();
    if (online)
        m_pModel->pollCurrentPanel();
    m_pGoOnlineAction->setChecked(online);
}

void MainWindow::connectionToggled(bool)
{
    if (m_pGoOnlineAction && m_pModel)
        m_pGoOnlineAction->setChecked(m_pModel->isOnline());
}

void MainWindow::sendVC()
{
    if (!m_pModel)
        return;
    cancelModal();
    goOffline();
    // The progress box blocks no window: while the package goes out, Exit
    // and the close button end the send; the other commands and the panel
    // are held.
    const QList<QAction*> held
        = disableActions({ m_pOpenAction, m_pGoOnlineAction, m_pSendAction, m_pAboutAction, m_pHelpTopicsAction });
    m_pView->contentItem()->setEnabled(false);
    m_pModel->sendToMobileDevice();
    m_pView->contentItem()->setEnabled(true);
    for (QAction* pAction : held)
        pAction->setEnabled(true);
    resetQMLFocus();
}

void MainWindow::exit()
{
    if (m_pModel)
        m_pModel->abandonSend();
    cancelModal();
    resetQMLFocus();
    goOffline();
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_pModel)
        m_pModel->abandonSend();
    if (m_pModel && m_pModel->isOnline())
        m_pModel->setOnline(false);
    m_pGoOnlineAction->setChecked(false);
    event->accept();
}

void MainWindow::aboutVC()
{
    if (!m_pModel)
        return;
    cancelModal();
    UPrompts::instance()->about(this, tr("About"), m_pModel->aboutText());
    resetQMLFocus();
}

void MainWindow::helpTopics()
{
    cancelModal();
    const QString helpPath = QCoreApplication::applicationDirPath()
        + QStringLiteral("/Help/") + QStringLiteral("SRAdmin_Help") + QStringLiteral(".chm");
    qCDebug(lcApp) << "Help File Name: " << helpPath;
    if (!UPrompts::instance()->openUrl(QUrl::fromLocalFile(helpPath))) {
        UPrompts::instance()->warning(this, tr("Help Topics"),
                                      tr("The help cannot be shown: %1\n\nThe file is missing, or no program "
                                         "that shows it is installed.")
                                          .arg(QDir::toNativeSeparators(helpPath)));
    }
    resetQMLFocus();
}
