#ifndef MPROJECT_H
#define MPROJECT_H

#include <QString>

class QXmlAttributes;

// What the design and panel files say about the installation project: the
// facility, three contacts and six comments. The exit code that guards
// leaving the remote app is kept apart: one text for the whole process.
class MProject
{
public:
    static constexpr int commentCount = 6;

    MProject();
    virtual ~MProject();

    // Facility "SITE NAME", every other field empty; the exit code stays.
    void reset();

    // An element of the design file's project information, with its
    // attributes; every listed attribute is assigned, missing ones empty it.
    bool setAttribute(const QString& elementName, const QXmlAttributes& attributes);
    // A text of the panel file's project section, with the element that
    // holds it (key) and that element's parent (group).
    void setAttribute(const QString& group, const QString& key, const QString& text);

    // The project information as shown to the user.
    QString summary() const;

    // The exit code of the open project, shared by the whole process.
    static QString exitCode();
    static void setExitCode(const QString& code);

    const QString& businessManagerName() const { return m_businessManagerName; }
    const QString& businessManagerEmail() const { return m_businessManagerEmail; }
    const QString& businessManagerTel() const { return m_businessManagerTel; }
    const QString& engineerName() const { return m_engineerName; }
    const QString& engineerEmail() const { return m_engineerEmail; }
    const QString& engineerTel() const { return m_engineerTel; }
    const QString& customerName() const { return m_customerName; }
    const QString& customerAddress() const { return m_customerAddress; }
    const QString& customerEmail() const { return m_customerEmail; }
    const QString& customerTel() const { return m_customerTel; }
    // Comment 1 to 6; empty for any other number.
    QString comment(int number) const;
    const QString& facilityName() const { return m_facilityName; }

private:
    // The field a group and key name, or null.
    QString* fieldFor(const QString& group, const QString& key);

    QString m_businessManagerName;
    QString m_businessManagerEmail;
    QString m_businessManagerTel;
    QString m_engineerName;
    QString m_engineerEmail;
    QString m_engineerTel;
    QString m_customerName;
    QString m_customerAddress;
    QString m_customerEmail;
    QString m_customerTel;
    QString m_comments[commentCount];
    QString m_facilityName;
};

#endif // MPROJECT_H
