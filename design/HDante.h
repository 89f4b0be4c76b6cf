#ifndef HDANTE_H
#define HDANTE_H

#include "HAudioIO.h"

#include <QList>
#include <QStringList>

// A network-audio card: a label and a card pin per channel.
class HDante : public HAudioIO
{
    Q_OBJECT

public:
    HDante();
    HDante(const QString& cardType, int direction);

    const QStringList& labels() const { return m_labels; }
    const QList<int>& cardPins() const { return m_cardPins; }

    void parseProperty(const QXmlAttributes& attributes) override;
    QString getChannelLabel(int channel) const override;
    // -1 outside the channels.
    int getCardPin(int channel) const override;
    int indexOfLabel(const QString& label) const override;

    virtual int labelCount() const;
    virtual int cardPinCount() const;

private:
    QStringList m_labels;
    QList<int> m_cardPins;
};

#endif // HDANTE_H
