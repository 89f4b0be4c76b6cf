#ifndef DEVICESTATUSLDQ57VOBJECT_H
#define DEVICESTATUSLDQ57VOBJECT_H

#include "DeviceStatusInterfaceObject.h"

#include <QList>
#include <QString>

class DeviceStatusInterfaceLDQ57VModuleObject;

// The card of an LDQ57V loudspeaker array. The status query tells the
// module count; each module then runs its own queries, after which the
// follow-up queries (a shorter set for old firmware) and the preset check
// of every module complete the cycle. Rows are listed by their order. An
// array is "Connected" only when everything that tells its health was
// answered; when part of it stays missing and nothing worse is known, it is
// "Partly Known", its card naming what is missing.
class DeviceStatusLdq57vObject : public DeviceStatusInterfaceObject
{
    Q_OBJECT

public:
    static constexpr int MaxModules = 3;

    explicit DeviceStatusLdq57vObject(QObject* parent = nullptr);

    void requestReboot() override;
    void releaseLinks() override;
    int moduleCount() const override { return static_cast<int>(m_modules.size()); }
    const QList<DeviceStatusInterfaceLDQ57VModuleObject*>& modules() const { return m_modules; }
    bool isShortFollowUp() const { return m_shortFollowUp; }
    QString firmwareVersion() const { return m_firmwareVersion; }

    // The decoders, public so that each can be driven on its own.
    void parseFollowUpReply(int queryType, const QString& value, const QString& body);
    void parseLdq57vModuleReplies();
    void parsePresetCheck(const QString& moduleWord, const QString& text);
    // The module a preset check asked with the word is about.
    static QString presetCheckModule(const QString& askedWord, int moduleCount);
    // A fault or warning code of a module; false when the value is "0".
    bool parseModuleFaultCodes(int moduleNumber, bool isFault, const QString& value);
    void addAudioLevelRows(const QString& value);

public slots:
    void onModuleObjectDataReady() override;

protected:
    bool startCycle() override;
    void handleReply(TText* pReply) override;
    void clearFamilyCycle() override;
    QList<DeviceStatusInterfaceFeatureDisplayObject*> arrangedRows(
        QList<DeviceStatusInterfaceFeatureDisplayObject*> rows) const override;

private:
    // Offline, an array is asked over a link opened for the dashboard.
    void openArrayLink();
    void handleArrayStatus(const TText& reply);
    void noteHealthGap(int queryType);
    void startModules(int count);
    void sendFollowUps();
    void handleCurrentPreset(const QString& line, const QString& body);
    void requestModuleData(const QString& presetWord);
    void handlePresetData(TText* pReply);
    void checkComplete();
    void finishCycle();

    QList<TStatusQuery*> m_followUps;
    QList<DeviceStatusInterfaceLDQ57VModuleObject*> m_modules;
    bool m_shortFollowUp = false;
    int m_moduleAnswers = 0;
    int m_followUpAnswers = 0;
    int m_presetChecksDone = 0;
    int m_presetChecksExpected = 0;
    bool m_descriptionSeen = false;
    bool m_beamPresetErrorReported = false;
    bool m_moduleMismatchReported = false;
    bool m_followUpsSent = false;
    // The most telling gap in what is known of the array's health; -1 for
    // none.
    int m_healthGap = -1;
    QString m_firmwareVersion;
};

#endif // DEVICESTATUSLDQ57VOBJECT_H
