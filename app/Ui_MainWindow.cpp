/*
 * Builds the main window's frame: a 1024 by 800 window in 10-point Calibri, with a central widget,
 * a menu bar, a top tool bar and a status bar, all children of the window. Context menus are
 * turned off on the window and the tool bar. After retranslateUi, slots whose names follow Qt's
 * on_object_signal pattern are connected by object name.
 */
#include "Ui_MainWindow.h"

#include <QCoreApplication>

void Ui_MainWindow::setupUi(QMainWindow* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName("MainWindow");
    window->setWindowModality(Qt::NonModal);
    window->setEnabled(true);
    window->resize(1024, 800);
    QFont font;
    font.setFamilies({ QStringLiteral("Calibri") });
    font.setPointSize(10);
    window->setFont(font);
    window->setContextMenuPolicy(Qt::NoContextMenu);

    centralWidget = new QWidget(window);
    centralWidget->setObjectName("centralWidget");
    // The central widget starts disabled; nothing in this form enables it.
    centralWidget->setEnabled(false);
    centralWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    centralWidget->setMinimumSize(30, 30);
    window->setCentralWidget(centralWidget);

    menuBar = new QMenuBar(window);
    menuBar->setObjectName("menuBar");
    // The geometry is only a starting size; the main window lays out its menu bar itself.
    menuBar->setGeometry(QRect(0, 0, 1024, 18));
    window->setMenuBar(menuBar);

    mainToolBar = new QToolBar(window);
    mainToolBar->setObjectName("mainToolBar");
    mainToolBar->setContextMenuPolicy(Qt::NoContextMenu);
    window->addToolBar(Qt::TopToolBarArea, mainToolBar);

    statusBar = new QStatusBar(window);
    statusBar->setObjectName("statusBar");
    statusBar->setSizeGripEnabled(false);
    window->setStatusBar(statusBar);

    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

void Ui_MainWindow::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(QCoreApplication::translate("MainWindow", "MainWindow"));
}
