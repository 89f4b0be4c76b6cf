/*
 * setUp creates the protocol only once; later setUp or start calls keep the same one.
 */
#include "FakeAmplifierServices.h"

namespace sra::test {

void FakeAmplifierServices::setUp()
{
    if (!m_pProtocol)
        m_pProtocol = std::make_unique<PProtocol>();
}

} // namespace sra::test
