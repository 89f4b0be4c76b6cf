/*
 * Resolves a skin name to a resource path under ":/skins/", replaces a name whose resource cannot
 * be opened with "Light", and parses the chosen file with an XSkinHandler built on the target. It
 * also appends the lines of a text file to a list.
 */
#include "SkinLoader.h"

#include "XSkinHandler.h"
#include "XmlHandler.h"

#include <QFile>
#include <QTextStream>

SkinLoader::~SkinLoader() = default;

// For example, "Light" becomes ":/skins/Light.xml".
QString SkinLoader::skinPath(const QString& name)
{
    return QStringLiteral(":/skins/") + name + QStringLiteral(".xml");
}

// This only tries to open the file. The fallback "Light" is not checked itself, so load can still
// fail on it.
void SkinLoader::checkSkin(QString& name)
{
    QFile file(skinPath(name));
    if (!file.open(QIODevice::ReadOnly))
        name = QStringLiteral("Light");
}

// name is an in/out parameter, so the caller sees the substituted "Light". The result is true once
// the file opens, and the parse outcome does not change it.
bool SkinLoader::load(QString& name)
{
    checkSkin(name);
    QFile file(skinPath(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    XSkinHandler handler(m_pTarget);
    XmlHandler::parse(file, handler);
    return true;
}

bool SkinLoader::readList(const QString& path, QStringList* pList)
{
    if (!pList)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    QString line;
    // readLineInto drops the line endings. Entries already in the list are kept, and the file's
    // lines come after them.
    while (stream.readLineInto(&line))
        pList->append(line);
    return true;
}
