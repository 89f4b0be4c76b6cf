#ifndef INDICATORMODEL_H
#define INDICATORMODEL_H

#include "CCanvas.h"
#include "MModelServices.h"
#include "MProject.h"

#include <QString>

namespace sra::test {

// A model for panels without the shell whose connection indicator the test
// sets: the image text the bridge's "connectInd" shows ("" before the first
// connection, a name with "red" while the device is offline).
class IndicatorModel : public MModelServices
{
    Q_OBJECT

public:
    IndicatorModel();

    QString connectionIndicator = QStringLiteral("../../images/skins/Light/indicator_green.png");

    QVariant viewProperty(const char* name) const override;
    const QString& designPath() const override { return m_designPath; }
    MProject* project() const override { return const_cast<MProject*>(&m_project); }
    CCanvas* canvas() const override { return const_cast<CCanvas*>(&m_canvas); }
    void setFileVersion(const QString&) override {}
    int loadSkin(const QString&) override { return 0; }
    QString canvasSkinName() const override { return {}; }
    QString canvasAccentName() const override { return {}; }

private:
    QString m_designPath;
    MProject m_project;
    CCanvas m_canvas;
};

} // namespace sra::test

#endif // INDICATORMODEL_H
