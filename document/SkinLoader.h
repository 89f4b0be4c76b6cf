#ifndef SKINLOADER_H
#define SKINLOADER_H

#include <QPointer>
#include <QString>
#include <QStringList>

// Loads the colour skins and accents compiled in under ":/skins/" onto a
// target object (the QML bridge), whose properties carry the screens' colours
// and images. The accent is loaded after the skin and overrides its keys.
class SkinLoader
{
public:
    SkinLoader() = default;
    virtual ~SkinLoader();

    void setTarget(QObject* pTarget) { m_pTarget = pTarget; }
    QObject* target() const { return m_pTarget; }

    static QString skinPath(const QString& name);
    // A name without a file becomes "Light".
    static void checkSkin(QString& name);
    // Loads the named skin (or "Light", see checkSkin) onto the target;
    // false when its file cannot be read.
    bool load(QString& name);
    // Appends the lines of a text file to the list; false for a null list
    // or a file that cannot be read.
    static bool readList(const QString& path, QStringList* pList);

private:
    QPointer<QObject> m_pTarget;
};

#endif // SKINLOADER_H
