#ifndef UUNANSWEREDQUERY_H
#define UUNANSWEREDQUERY_H

#include <QString>

class DeviceStatusInterfaceObject;
class TText;

// A query of a loudspeaker array that failed for good after the array had
// answered its status query: the card shows what is missing as a flagged row
// named after what the query would have shown ("Not available", with the
// reason). An array that answers is never told to restart, nor called
// unreachable: when what is missing tells its health, its card is "Partly
// Known" unless its answers show worse.
class UUnansweredQuery
{
public:
    // The row of the failed query; one per item, however many of its
    // queries failed.
    static void addRow(DeviceStatusInterfaceObject* pDevice, const TText& query);

    struct Item
    {
        QString name;
        int order = 0;
    };
    static Item itemFor(int queryType, const QString& argument, int moduleCount);
    static QString reason(const QString& body, const QString& line);
    // The query was given up because the array kept saying it was busy.
    static bool stayedBusy(const QString& body, const QString& line);
};

#endif // UUNANSWEREDQUERY_H
