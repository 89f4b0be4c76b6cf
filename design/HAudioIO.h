#ifndef HAUDIOIO_H
#define HAUDIOIO_H

#include "HNode.h"

// An audio input or output card of a device. Its caption is its category;
// a search for "Analog I/O" cards finds every kind of I/O card.
class HAudioIO : public HNode
{
    Q_OBJECT

public:
    enum Direction { Dante = 0, Input = 1, Output = 2, Link = 3 };

    HAudioIO(const QString& cardType, int direction);

    const QString& moduleType() const { return m_moduleType; }
    const QString& caption() const { return m_caption; }
    int direction() const { return m_direction; }

    void updateFrom(HNode* other) override;
    bool collectByType(const QString& type, QList<HNode*>* list) override;
    QString getCategory() const override;

protected:
    HAudioIO(const QString& cardType, int direction, const QString& caption);

private:
    QString m_moduleType;
    QString m_caption;
    int m_direction;
};

#endif // HAUDIOIO_H
