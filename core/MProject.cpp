/*
 * Holds the project information read from design and panel files. Both setAttribute overloads go
 * through keysOf and fieldFor: keysOf lists the keys a group may carry, and fieldFor maps a listed
 * group and key to its member string. The exit code lives in a function-local static, apart from
 * any MProject, so reset leaves it as it was.
 */
#include "MProject.h"

#include "coreString.h"

#include <QStringList>
#include <QXmlAttributes>

namespace {
const QString facilityGroup = QStringLiteral("Facility");
const QString exitCodeGroup = QStringLiteral("ExitCode");

QString& exitCodeText()
{
    static QString code;
    return code;
}

// The keys each group of the project information carries (the spelling of
// "BusinessManeger" is the files' own).
QStringList keysOf(const QString& group)
{
    // An unknown group gives no keys, so fieldFor answers null for it and the attribute-list
    // overload assigns nothing.
    if (group == facilityGroup)
        return { QStringLiteral("name") };
    if (group == QLatin1String("BusinessManeger") || group == QLatin1String("Engineer"))
        return { QStringLiteral("name"), QStringLiteral("email"), QStringLiteral("tel") };
    if (group == QLatin1String("Customer"))
        return { QStringLiteral("name"), QStringLiteral("address"), QStringLiteral("email"), QStringLiteral("tel") };
    if (group == QLatin1String("Comments")) {
        QStringList keys;
        // The keys are "comment1" to "comment6", matching the six comment slots.
        for (int number = 1; number <= MProject::commentCount; ++number)
            keys << QStringLiteral("comment%1").arg(number);
        return keys;
    }
    return {};
}
} // namespace

MProject::MProject()
{
    reset();
}

MProject::~MProject() = default;

void MProject::reset()
{
    for (QString* pField : { &m_businessManagerName, &m_businessManagerEmail, &m_businessManagerTel,
                             &m_engineerName, &m_engineerEmail, &m_engineerTel,
                             &m_customerName, &m_customerAddress, &m_customerEmail, &m_customerTel })
        pField->clear();
    for (QString& comment : m_comments)
        comment.clear();
    // Only the facility gets a non-empty default; a reset project shows "SITE NAME".
    m_facilityName = QStringLiteral("SITE NAME");
}

QString MProject::exitCode()
{
    return exitCodeText();
}

void MProject::setExitCode(const QString& code)
{
    exitCodeText() = code;
}

QString MProject::comment(int number) const
{
    return number >= 1 && number <= commentCount ? m_comments[number - 1] : QString();
}

QString* MProject::fieldFor(const QString& group, const QString& key)
{
    // This check keeps the unchecked index below in range: only "comment1" to "comment6" pass, and
    // for example "comment3" gives mid(7) "3", so index 2.
    if (!keysOf(group).contains(key))
        return nullptr;
    if (group == facilityGroup)
        return &m_facilityName;
    if (group == QLatin1String("Comments"))
        return &m_comments[key.mid(7).toInt() - 1];
    const bool name = key == QLatin1String("name");
    const bool email = key == QLatin1String("email");
    const bool tel = key == QLatin1String("tel");
    if (group == QLatin1String("BusinessManeger"))
        return name ? &m_businessManagerName : email ? &m_businessManagerEmail : &m_businessManagerTel;
    if (group == QLatin1String("Engineer"))
        return name ? &m_engineerName : email ? &m_engineerEmail : &m_engineerTel;
    // Only the Customer group is left here, since keysOf admitted no other group.
    if (name)
        return &m_customerName;
    // Address is the fall-through: the key check has already ruled out anything but the four
    // Customer keys.
    return email ? &m_customerEmail : tel ? &m_customerTel : &m_customerAddress;
}

bool MProject::setAttribute(const QString& elementName, const QXmlAttributes& attributes)
{
    // The design file's exit code element reads its "ExitPIN" attribute. Like every path here, it
    // returns true.
    if (elementName == exitCodeGroup) {
        setExitCode(attributes.value(QStringLiteral("ExitPIN")));
        return true;
    }
    // Every key of the group is assigned, so a missing attribute empties its field rather than
    // keeping the old text.
    for (const QString& key : keysOf(elementName))
        *fieldFor(elementName, key) = attributes.value(key);
    return true;
}

void MProject::setAttribute(const QString& group, const QString& key, const QString& text)
{
    if (group == exitCodeGroup) {
        if (key == QLatin1String("exitPIN"))
            setExitCode(text);
        return;
    }
    if (QString* pField = fieldFor(group, key))
        *pField = group == facilityGroup && text == QLatin1String("None") ? QString() : text;
    // The code belongs to the facility read with it: a facility read after
    // the code wipes it.
    if (group == facilityGroup)
        setExitCode(QString());
}

QString MProject::summary() const
{
    const QString line = QStringLiteral("\n");
    const QString gap = QStringLiteral("\n\n");
    // Each group is a heading followed by its fields one per line, with a blank line between
    // groups; the comments are not part of the summary.
    return IDS_PROJECT_FACILITY + m_facilityName + gap
        + IDS_PROJECT_BUSINESS_MANAGER + m_businessManagerName + line + m_businessManagerEmail + line
        + m_businessManagerTel + gap
        + IDS_PROJECT_ENGINEER + m_engineerName + line + m_engineerEmail + line + m_engineerTel + gap
        + IDS_PROJECT_CUSTOMER + m_customerName + line + m_customerAddress + line + m_customerEmail + line
        + m_customerTel + gap;
}
