#ifndef DESTRUCTIONLOG_H
#define DESTRUCTIONLOG_H

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace sra::test {

// Counts, per name, how often the watched objects are destroyed.
class DestructionLog : public QObject
{
public:
    void watch(QObject* object, const QString& name);
    int count(const QString& name) const { return m_counts.value(name); }
    // Every watched object destroyed exactly once.
    bool allOnce() const;

private:
    QStringList m_names;
    QHash<QString, int> m_counts;
};

} // namespace sra::test

#endif // DESTRUCTIONLOG_H
