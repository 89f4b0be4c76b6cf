#ifndef FAKEPROCESSORFARM_H
#define FAKEPROCESSORFARM_H

#include <QByteArray>
#include <QList>
#include <QThread>

#include <memory>
#include <vector>

namespace sra::test {
class FakeProcessor;
}

// Fake processors on loopback, served by a thread of their own, so that the
// CPU they use can be told apart from the program's: their thread is named
// "fakes". Every call blocks until the farm's thread has done it.
class FakeProcessorFarm : public QObject
{
    Q_OBJECT

public:
    FakeProcessorFarm();
    ~FakeProcessorFarm() override;

    // Starts count processors that answer the addresses with the value and,
    // when asked to, accept subscriptions. Their ports, or none when one
    // cannot listen.
    QList<quint16> start(int count, bool subscriptions, const QList<QByteArray>& addresses, const QByteArray& value);
    int acceptedCount() const;
    // Messages received by all processors so far.
    qint64 messageCount() const;
    // The kernel's id of the farm's thread.
    int threadId() const { return m_threadId; }

private:
    template<typename Work>
    void runInFarm(Work work) const;

    QThread m_thread;
    QObject* m_pHost = nullptr;
    std::vector<std::unique_ptr<sra::test::FakeProcessor>> m_processors;
    int m_threadId = 0;
};

#endif // FAKEPROCESSORFARM_H
