#pragma once

#include <QtCore/QString>

// A failure injected by the FailNext test hook.
struct YdSimFailure
{
    enum Where {
        Sync,          // the call itself fails with code/text
        InOperation,   // an asynchronous operation fails on its way (failed = 1, "OtProjErrorCode" = code)
        AtEnd          // an asynchronous operation reaches 100 % with a non-zero code
    };
    quint32 code = 0;
    QString text;
    Where where = Sync;
};
