#ifndef DEVICESTATUSNETWORKSTATE_H
#define DEVICESTATUSNETWORKSTATE_H

#include <QList>
#include <QString>

// What a card shows for each network state, in one table that the models
// hand to the view: the state's text, the colour its stripe, badge and pie
// slice are drawn in, the colour of the text on its badge, and the help
// message and picture of a card that has no rows to show. A new state is one
// more row. Every colour must be seen: a fill stands out from the white card
// and the grey page at 3:1 or more, the badge text from its fill at 4.5:1 or
// more, each state keeping its hue (green, amber, red, grey ...).
struct DeviceStatusNetworkState
{
    int state;
    const char* text;
    const char* colour;
    const char* textColour;
    const char* message;
    const char* image;

    // Every row: the states in their order, then the one shown for a state
    // number no row has.
    static const QList<DeviceStatusNetworkState>& all();
    static const DeviceStatusNetworkState& of(int state);

    // The colour of a row's indicator (red, orange, yellow, gray, green):
    // that of the state it stands for, so that a dot reads as its badge does.
    static QString indicatorColour(int indicator);
};

#endif // DEVICESTATUSNETWORKSTATE_H
