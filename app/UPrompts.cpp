/*
 * Gives the installed prompts when one is set, otherwise a Qt prompts object made once on first
 * call.
 */
#include "UPrompts.h"

#include "UQtPrompts.h"

namespace {
UPrompts* installedPrompts = nullptr;
}

UPrompts::~UPrompts() = default;

UPrompts* UPrompts::instance()
{
    if (installedPrompts)
        return installedPrompts;
    static UQtPrompts qtPrompts;
    return &qtPrompts;
}

void UPrompts::setInstance(UPrompts* pPrompts)
{
    installedPrompts = pPrompts;
}
