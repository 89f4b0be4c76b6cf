#ifndef SKINNEDMODEL_H
#define SKINNEDMODEL_H

#include "MModelServices.h"

#include <QStringList>

namespace sra::test {

// The model as the widgets see it: the canvas's skin and accent names; the
// panel links it was asked to follow are kept.
class SkinnedModel : public MModelServices
{
public:
    explicit SkinnedModel(const QString& skin = QStringLiteral("Dark"), const QString& accent = QStringLiteral("Blue"));

    const QString& designPath() const override { return m_designPath; }
    MProject* project() const override { return nullptr; }
    CCanvas* canvas() const override { return nullptr; }
    void setFileVersion(const QString&) override {}
    int loadSkin(const QString&) override { return 0; }
    QString canvasSkinName() const override { return m_skin; }
    QString canvasAccentName() const override { return m_accent; }
    QVariant viewProperty(const char*) const override { return QVariant(); }
    bool followRegionLink(const QString& path) override
    {
        followedLinks << path;
        return true;
    }

    QStringList followedLinks;

private:
    QString m_skin;
    QString m_accent;
    QString m_designPath;
};

} // namespace sra::test

#endif // SKINNEDMODEL_H
