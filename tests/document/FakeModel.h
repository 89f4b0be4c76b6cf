#ifndef FAKEMODEL_H
#define FAKEMODEL_H

#include "CCanvas.h"
#include "MModelServices.h"
#include "MProject.h"

// The application model as the code below the shell sees it: a project
// record, a canvas and the file version, nothing more.
class FakeModel : public MModelServices
{
public:
    FakeModel() { canvasRecord.setModel(this); }

    const QString& designPath() const override { return path; }
    MProject* project() const override { return const_cast<MProject*>(&projectRecord); }
    CCanvas* canvas() const override { return withCanvas ? const_cast<CCanvas*>(&canvasRecord) : nullptr; }
    void setFileVersion(const QString& version) override { fileVersion = version; }
    int loadSkin(const QString&) override { return 1; }
    QString canvasSkinName() const override { return canvasRecord.skin(); }
    QString canvasAccentName() const override { return canvasRecord.accent(); }
    QVariant viewProperty(const char*) const override { return QVariant(); }

    MProject projectRecord;
    CCanvas canvasRecord;
    bool withCanvas = true;
    QString fileVersion;
    QString path;
};

#endif // FAKEMODEL_H
