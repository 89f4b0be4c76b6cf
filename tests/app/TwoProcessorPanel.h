#ifndef TWOPROCESSORPANEL_H
#define TWOPROCESSORPANEL_H

#include "FakeProcessor.h"
#include "HChassis.h"
#include "HRoot.h"
#include "MModel.h"

#include <QFile>

namespace sra::test {

// Two fake processors on loopback, "Stage DSP" and "Hall DSP", and the text
// of a panel whose controls operate both, written for their ports.
struct TwoProcessorPanel
{
    bool listen()
    {
        if (!stage.listen() || !hall.listen())
            return false;
        stagePort = stage.port();
        hallPort = hall.port();
        return true;
    }

    // The ports are taken and given back: connecting is refused until a
    // processor listens again (listenAgain).
    bool reservePorts()
    {
        if (!listen())
            return false;
        stage.peer().stopListening();
        hall.peer().stopListening();
        return true;
    }

    // extraControl names the page's third control; a comment pads the text
    // to paddedSize bytes when that is longer.
    QByteArray text(const QString& extraControl = QStringLiteral("Spare"), int paddedSize = 0) const
    {
        QFile templateFile(QStringLiteral(SRA_TEST_DATA_DIR "/two-processors.cpf"));
        if (!templateFile.open(QIODevice::ReadOnly))
            return QByteArray();
        QByteArray panel = QString::fromUtf8(templateFile.readAll())
                               .arg(stagePort)
                               .arg(hallPort)
                               .arg(extraControl)
                               .toUtf8();
        const QByteArray open = "<!--";
        const QByteArray close = "-->\n";
        const qsizetype padding = paddedSize - (panel.size() + open.size() + close.size());
        if (padding > 0)
            panel += open + QByteArray(padding, 'x') + close;
        return panel;
    }

    FakeProcessor stage;
    FakeProcessor hall;
    // Kept: a processor that stopped listening has no port.
    quint16 stagePort = 0;
    quint16 hallPort = 0;
};

inline HChassis* findDevice(const MModel& model, const QString& label)
{
    QList<HNode*> devices;
    model.designRoot()->collectByCategory(QStringLiteral("Chassis"), &devices);
    for (HNode* pNode : std::as_const(devices)) {
        if (pNode->label() == label)
            return qobject_cast<HChassis*>(pNode);
    }
    return nullptr;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace sra::test

#endif // TWOPROCESSORPANEL_H
