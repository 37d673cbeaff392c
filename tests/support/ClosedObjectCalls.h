#pragma once

// What the client's window thread asked of a camera's control object after the object was
// closed (its camera lost): nothing may be. A handler that returns from a box into a page freed
// meanwhile and reaches for the camera through it shows here in every build, not only under the
// sanitizers: the simulated camera logs a call on a closed object as "closed" (its shell stays
// valid until the plug-in root goes).

#include <QtCore/QStringList>
#include <QtCore/QThread>

#include "YdSimWorld.h"

// Through the client, the object of a camera logged out is refused by the client's side of it
// (which does not pass the call on): such a refusal counts as a call asked of a closed object.
#if __has_include("YdGatedDeviceControl.h")
#include "YdGatedDeviceControl.h"
#define QXK_CLOSED_OBJECT_CALLS_THROUGH_THE_GATE
#endif

namespace ClosedObjectCalls {

// Forgets what was logged for that camera so far: call at the camera's loss.
inline void Mark(const QString& serial)
{
#ifdef QXK_CLOSED_OBJECT_CALLS_THROUGH_THE_GATE
    YdGatedDeviceControl::SetGoneListener([](const QString& key, const char* entry) {
        YdSimWorld::Instance().LogCall(key, QString::fromLatin1(entry), QString(), QStringLiteral("closed"));
    });
#endif
    YdSimWorld::Instance().ClearCallLog(serial);
}

// The operations the calling (window) thread asked of a closed object of that camera since Mark.
inline QStringList Of(const QString& serial)
{
    const quint64 thread = quint64(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    QStringList asked;
    for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(serial))
        if (call.threadId == thread && call.result == QLatin1String("closed"))
            asked << call.operation;
    return asked;
}

} // namespace ClosedObjectCalls
