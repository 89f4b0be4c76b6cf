#ifndef DQMLMESSAGEDIALOG_H
#define DQMLMESSAGEDIALOG_H

#include <QObject>
#include <QPointer>
#include <QQmlContext>
#include <QString>

#include <memory>

class QEventLoop;
class QMessageBox;

// Shows messages as a QML element over the desktop screen (run modally),
// as a plain message box (called from QML), or as the non-blocking receive
// box with its Cancel button.
class DQmlMessageDialog : public QObject
{
    Q_OBJECT

public:
    explicit DQmlMessageDialog(QObject* parent = nullptr);
    ~DQmlMessageDialog() override;

    void setUrl(const QString& url) { m_url = url; }
    void setTitle(const QString& title) { m_title = title; }
    void setText(const QString& text) { m_text = text; }
    void setButtonText(const QString& text) { m_buttonText = text; }
    void setContext(QQmlContext* pContext) { m_pContext = pContext; }

    QObject* dialogObject() const { return m_pDialog; }

    // Creates the QML element and waits in a local event loop until it
    // closes, the program quits or its window closes. Always 1.
    int DoModal();
    void createDialog();

    Q_INVOKABLE void showMessageBox(const QString& title, const QString& text);
    Q_INVOKABLE QMessageBox* showReceiveBox(const QString& title, const QString& text);

signals:
    void closed();
    void receiveModeDialogClosed();

public slots:
    void quit();
    void close();
    void applicationStateChanged(Qt::ApplicationState state);
    void onReceiveModeDialogReject();
    void onReceiveModeDialogAccept();
    void onReceiveModeDialogFinished(int result);

private:
    void waitForDialogEnd();

    // Made by createDialog and freed by close, or by the destructor when
    // still open.
    QPointer<QObject> m_pDialog;
    QString m_url;
    QString m_title;
    QString m_text;
    QString m_buttonText;
    QPointer<QQmlContext> m_pContext;
    std::unique_ptr<QMessageBox> m_pReceiveBox;
    // The loop of a running DoModal; ended by close.
    QEventLoop* m_pModalLoop = nullptr;
};

#endif // DQMLMESSAGEDIALOG_H
