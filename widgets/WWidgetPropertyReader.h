#ifndef WWIDGETPROPERTYREADER_H
#define WWIDGETPROPERTYREADER_H

class QString;
class WWidget;

// Reads the keys every widget's entry in the panel file may hold into that
// widget: its geometry, its link id, its fractions and its title. It lives
// on the stack for one key; each reader answers whether it took the key.
class WWidgetPropertyReader
{
public:
    explicit WWidgetPropertyReader(WWidget& widget);

    // The geometry, the link id, the fractions or the title.
    bool readCommon(const QString& name, const QString& value);
    // "x", "y", "width", "height" and "z"; nothing without an item.
    bool readRect(const QString& name, const QString& value);
    // "id" and "link".
    bool readLink(const QString& name, const QString& value);
    // "xfract", "yfract", "widthfract" and "heightfract".
    bool readFraction(const QString& name, const QString& value);

private:
    // A fader's label is marked as one the first time it reads a fraction.
    void markSliderLabel();

    WWidget& m_widget;
};

#endif // WWIDGETPROPERTYREADER_H
