/*
 * Registers both scheme records as Qt meta-types exactly once, via a thread-safe function-local
 * static.
 */
#include "SchemeInfo.h"

void RegisterSchemeMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<SCHEME_SWITCH_PARAMS>("SCHEME_SWITCH_PARAMS");
        qRegisterMetaType<SCHEME_INFO>("SCHEME_INFO");
        return true;
    }();
    Q_UNUSED(registered);
}
