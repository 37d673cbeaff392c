#include "QPingThread.h"

#include "Ping.h"

namespace {
// Time to wait for a reply before the address counts as free.
constexpr int kReplyTimeoutMs = 2000;
}

QPingThread::QPingThread(QObject* parent) : QThread(parent) {}

QPingThread::~QPingThread()
{
    // A running request is cut short rather than waited out.
    m_cancel = true;
    quit();
    m_handOver.WaitInDestructor(*this, "the address check");
}

void QPingThread::SetIP(const QString& address)
{
    m_address = address;
    m_cancel = false;
}

bool QPingThread::GetPingResult() const
{
    return m_result;
}

void QPingThread::Cancel()
{
    m_cancel = true;
}

bool QPingThread::Ping(const QString& ip)
{
    // No shell is involved and the address is checked before any process starts; only a normal
    // exit with code 0 (a reply came back) counts as answered.
    return SysPort::Ping::Run(ip, kReplyTimeoutMs, &m_cancel) == SysPort::Ping::Reachable;
}

void QPingThread::run()
{
    const YdThreadHandOver::Scope ended(m_handOver);
    bool expected = false;
    if (!m_busy.compare_exchange_strong(expected, true))
        return;
    m_result = Ping(m_address);
    m_busy = false;
    emit SigEndThread();
}
