#ifndef XSKINHANDLER_H
#define XSKINHANDLER_H

#include "XmlHandler.h"

#include <QPointer>
#include <QString>

// Reads a skin or accent file, <Skin> <type> <key>value</key> </type> </Skin>,
// and writes each value of the type "string" into the target's property
// named by its key. It keeps its own state instead of the element stack.
class XSkinHandler : public XmlHandler
{
public:
    explicit XSkinHandler(QObject* pTarget = nullptr);
    ~XSkinHandler() override;

    bool startElement(const QString& namespaceURI, const QString& localName,
                      const QString& qName, const QXmlAttributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& localName,
                    const QString& qName) override;
    bool characters(const QString& text) override;

private:
    enum State { OutsideSkin, InSkin, InType };

    QPointer<QObject> m_pTarget;
    QString m_key;
    QString m_type;
    State m_state = OutsideSkin;
    // The value so far: the reader may hand over one text in pieces.
    QString m_value;
};

#endif // XSKINHANDLER_H
