/*
 * Only stores the skin and accent names the model reports.
 */
#include "SkinnedModel.h"

namespace sra::test {

SkinnedModel::SkinnedModel(const QString& skin, const QString& accent)
    : m_skin(skin)
    , m_accent(accent)
{
}

} // namespace sra::test
