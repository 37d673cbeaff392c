#pragma once

// The simulated camera stops answering one call (any camera) until released, at the latest when
// this goes. A client that wrongly waits for that call on its GUI thread would wait for good, so
// a guard releases the call after guardMs all the same: AnsweredLate() then says that the client
// was not back by itself (the test fails instead of hanging).

#include <QtCore/QString>
#include <QtCore/QThread>

#include <atomic>
#include <thread>

#include "YdSimWorld.h"

class HeldCall
{
public:
    explicit HeldCall(const QString& operation, int guardMs = 20000)
        : m_operation(operation)
    {
        YdSimWorld::Instance().HoldCalls(m_operation, true);
        m_guard = std::thread([this, guardMs] {
            for (int waited = 0; waited < guardMs && !m_back.load(); waited += 10)
                QThread::msleep(10);
            if (!m_back.load()) {
                m_answeredLate = true;
                Release();
            }
        });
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
    void Back()
    {
        m_back = true;
        if (m_guard.joinable())
            m_guard.join();
    }
    bool AnsweredLate() const { return m_answeredLate.load(); }
    void Release() { YdSimWorld::Instance().HoldCalls(m_operation, false); }

private:
    QString m_operation;
    std::atomic<bool> m_back{false};
    std::atomic<bool> m_answeredLate{false};
    std::thread m_guard;
};
