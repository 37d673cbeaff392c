#pragma once

// The simulated camera stops answering one call (any camera) until released, at the latest when
// this goes. A client that wrongly waits for that call on its GUI thread would wait for good, so
// a guard releases the call after guardMs all the same: AnsweredLate() then says that the client
// was not back by itself (the test fails instead of hanging).

#include <QtCore/QString>

#include "LateGuard.h"
#include "YdSimWorld.h"

class HeldCall
{
public:
    explicit HeldCall(const QString& operation, int guardMs = 20000)
        : m_operation(Hold(operation))
        , m_guard([this] { Release(); }, guardMs)
    {
    }
    ~HeldCall()
    {
        Back();
        Release();
    }
    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;

    // The calls waiting in the hold now.
    int Waiting() const { return YdSimWorld::Instance().HeldCallsWaiting(m_operation); }
    // The client came back by itself: the guard stops.
    void Back() { m_guard.Back(); }
    bool AnsweredLate() const { return m_guard.AnsweredLate(); }
    void Release() { YdSimWorld::Instance().HoldCalls(m_operation, false); }

private:
    // Held before the guard starts.
    static QString Hold(const QString& operation)
    {
        YdSimWorld::Instance().HoldCalls(operation, true);
        return operation;
    }

    QString m_operation;
    LateGuard m_guard;
};
