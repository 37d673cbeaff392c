#pragma once

// For a test that holds an answer (a camera call, a check) while the code under test must come back
// without it: were the code to wait for that answer, the test would hang, so a guard gives the
// answer all the same after guardMs. The test says Back() once the code has come back;
// AnsweredLate() then says whether the guard had to answer first (the test fails instead of hanging).

#include <QtCore/QThread>

#include <atomic>
#include <functional>
#include <thread>

class LateGuard
{
public:
    // `answer` runs on the guard's thread, only if the test is not back within guardMs.
    explicit LateGuard(std::function<void()> answer, int guardMs = 20000)
        : m_answer(std::move(answer))
    {
        m_guard = std::thread([this, guardMs] {
            for (int waited = 0; waited < guardMs && !m_back.load(); waited += 10)
                QThread::msleep(10);
            if (!m_back.load()) {
                m_answeredLate = true;
                m_answer();
            }
        });
    }
    ~LateGuard() { Back(); }
    LateGuard(const LateGuard&) = delete;
    LateGuard& operator=(const LateGuard&) = delete;

    // The code came back by itself: the guard stops.
    void Back()
    {
        m_back = true;
        if (m_guard.joinable())
            m_guard.join();
    }
    bool AnsweredLate() const { return m_answeredLate.load(); }

private:
    std::function<void()> m_answer;
    std::atomic<bool> m_back{false};
    std::atomic<bool> m_answeredLate{false};
    std::thread m_guard;
};
