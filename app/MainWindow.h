#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "CCanvas.h"

#include <QMainWindow>
#include <QTranslator>

class MModel;
class QAction;
class QApplication;
class QMenu;
class QSettings;
class QSplitter;
class Ui_MainWindow;
class VQmlFrame;

// The desktop shell: the window with its menus and tool bar around the QML
// view, owning the model, the view, the canvas settings and the settings.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void init(QApplication* pApplication);
    void updateWindowSize();
    void goOffline();

    MModel* model() const { return m_pModel; }
    VQmlFrame* view() const { return m_pView; }
    CCanvas& canvas() { return m_canvas; }
    QSettings* settings() const { return m_pSettings; }
    // False when the compiled-in QML bridge could not be created.
    bool hasBridge() const;

public slots:
    void resetQMLFocus();
    void openVC();
    void sendVC();
    void exit();
    void toggleConnection();
    void connectionToggled(bool checked);
    void aboutVC();
    void helpTopics();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadTranslator();
    void createSettings();
    void createActions();
    void createMenus();
    void createToolBar();
    void createCentralView();
    void createModel();
    void fixWindowSize();
    void setWindowTitleForFile(const QString& path);
    void cancelModal();

    Ui_MainWindow* m_pUi = nullptr;
    QApplication* m_pApplication = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pOpenAction = nullptr;
    QAction* m_pExitAction = nullptr;
    QMenu* m_pToolsMenu = nullptr;
    QAction* m_pGoOnlineAction = nullptr;
    QAction* m_pSendAction = nullptr;
    QMenu* m_pHelpMenu = nullptr;
    QAction* m_pAboutAction = nullptr;
    QAction* m_pHelpTopicsAction = nullptr;
    MModel* m_pModel = nullptr;
    CCanvas m_canvas;
    QString m_panelPath;
    QSettings* m_pSettings = nullptr;
    VQmlFrame* m_pView = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QTranslator m_translator;
};

#endif // MAINWINDOW_H
