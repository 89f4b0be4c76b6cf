#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "CCanvas.h"
#include "Ui_MainWindow.h"

#include <QMainWindow>
#include <QTranslator>

#include <memory>

class MModel;
class QAction;
class QSettings;
class QSplitter;
class VQmlFrame;

// The desktop shell: the window with its menus and tool bar around the QML
// view, owning the model, the view, the canvas settings and the settings.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void init();
    void updateWindowSize();
    // The scene, not the window, takes the canvas's size.
    void sizeSceneToCanvas();
    void goOffline();

    MModel* model() const { return m_pModel.get(); }
    VQmlFrame* view() const { return m_pView; }
    CCanvas& canvas() { return m_canvas; }
    QSettings* settings() const { return m_pSettings.get(); }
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

    // The form's widgets, the menus, the actions and the splitter are
    // children of this window; the view belongs to its window container.
    Ui_MainWindow m_ui;
    QAction* m_pOpenAction = nullptr;
    QAction* m_pExitAction = nullptr;
    QAction* m_pGoOnlineAction = nullptr;
    QAction* m_pSendAction = nullptr;
    QAction* m_pAboutAction = nullptr;
    QAction* m_pHelpTopicsAction = nullptr;
    std::unique_ptr<MModel> m_pModel;
    CCanvas m_canvas;
    std::unique_ptr<QSettings> m_pSettings;
    VQmlFrame* m_pView = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QTranslator m_translator;
};

#endif // MAINWINDOW_H
