#ifndef PIECHARTSLICEDATA_H
#define PIECHARTSLICEDATA_H

#include <QObject>
#include <QString>

// One slice of a family's pie chart: a state, its colour and how many
// devices are in it.
class PieChartSliceData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(double value READ value CONSTANT)
    Q_PROPERTY(QString color READ color CONSTANT)

public:
    PieChartSliceData(const QString& label, double value, const QString& color);

    QString label() const { return m_label; }
    double value() const { return m_value; }
    QString color() const { return m_color; }
    void addOne() { m_value += 1.0; }

private:
    QString m_label;
    double m_value = 0.0;
    QString m_color;
};

#endif // PIECHARTSLICEDATA_H
