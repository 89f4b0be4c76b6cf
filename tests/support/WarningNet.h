#ifndef WARNINGNET_H
#define WARNINGNET_H

#include <QString>
#include <QTest>
#include <QtGlobal>

namespace sra::test {

// Fails the test on a warning from QML (a script error, a binding on an
// undefined name, console.warn) or on a name that the QML bridge or a
// widget's item does not have, unless the test expects it with
// QTest::ignoreMessage. Whatever the logging category, data tag or output
// format: it looks at the message itself, not at the printed line.
class WarningNet
{
public:
    // Who gives the verdict on a warning caught: QtTest, which fails the
    // running test unless the test expects the warning; or the run's end,
    // for those that come outside the test functions or off the main thread.
    enum class Verdict { ByQtTest, AtExit };

    explicit WarningNet(Verdict verdict);
    ~WarningNet();
    WarningNet(const WarningNet&) = delete;
    WarningNet& operator=(const WarningNet&) = delete;

    static bool isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message);

    // Tells and counts the warnings caught for the run's end.
    static int reportCaughtAtExit();

    // QTest::qExec, with the net over the whole life of the test object.
    template<class TestObject>
    static int exec(int argc, char** argv);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void judge(const QString& message) const;

    Verdict m_verdict;
    QtMessageHandler m_previous = nullptr;
    WarningNet* m_pOuter = nullptr;
};

template<class TestObject>
int WarningNet::exec(int argc, char** argv)
{
    const WarningNet outsideTheTests(Verdict::AtExit);
    int failures = 0;
    {
        TestObject testObject;
        QTest::qInit(&testObject, argc, argv);
        {
            // On top of the handler that QtTest installs when it starts.
            const WarningNet duringTheTests(Verdict::ByQtTest);
            failures = QTest::qRun();
        }
        QTest::qCleanup();
    }
    return qMin(failures + reportCaughtAtExit(), 127);
}

} // namespace sra::test

#endif // WARNINGNET_H
