#ifndef HMIRABUS_H
#define HMIRABUS_H

#include "HAudioIO.h"

#include <QStringList>

// A digital-audio link between devices. Under a card chassis the link is
// the chassis's "Tessbus".
class HMirabus : public HAudioIO
{
    Q_OBJECT

public:
    HMirabus();

    const QStringList& labels() const { return m_labels; }

    void parseProperty(const QXmlAttributes& attributes) override;
    // The link's name, "-" and the channel's label; empty outside the
    // channels.
    QString getChannelLabel(int channel) const override;
    void setParentNode(HNode* parent) override;
    int getChannelCount() const override;
    int indexOfLabel(const QString& label) const override;

private:
    QStringList m_labels;
};

#endif // HMIRABUS_H
