#ifndef ROUTINGINFO_H
#define ROUTINGINFO_H

#include <QObject>
#include <QPointer>
#include <QString>

class TTransform;

// Who waits for a reply: the protocols keep one record per outstanding
// request or registration, find it by the key that a reply names and hand
// the reply to its target. The target is watched, not owned: once the
// transform is destroyed the record answers null and its reply is dropped.
class RoutingInfo : public QObject
{
    Q_OBJECT

public:
    // type: what was asked (a query type, a command shape, or the
    // subscription probe); target: the transform that takes the reply, null
    // for the probe; text: the key text.
    RoutingInfo(int type, QObject* pTarget, const QString& text);
    ~RoutingInfo() override;

    int type() const { return m_type; }
    QString text() const { return m_text; }

    // The target as the transform class the caller works with; null when
    // there was none or it has been destroyed.
    template <typename Transform = TTransform>
    Transform* target() const
    {
        return qobject_cast<Transform*>(m_pTarget.data());
    }
    // Whether a target was given and has been destroyed since.
    bool isTargetGone() const { return m_hadTarget && !m_pTarget; }

private:
    int m_type;
    QPointer<QObject> m_pTarget;
    bool m_hadTarget;
    QString m_text;
};

#endif // ROUTINGINFO_H
