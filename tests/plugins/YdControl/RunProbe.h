#pragma once

// Collects what the result and message callbacks of a control object deliver (copies made on
// the event thread), for the tests of runs, test images and stores.

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QVector>
#include <atomic>
#include <functional>
#include <mutex>

#include "IYdDeviceControl.h"
#include "SimFixture.h"

struct RunFrame
{
    FrameInfo info;
    QByteArray jpeg;
    SOLUTION_RESULT result;
    QVector<YdMaskEntry> masks;
    QVector<QByteArray> maskData;
    int order = 0;                   // position among frames and messages
};

class RunProbe
{
public:
    std::atomic<int> sleepMs{0};
    std::function<void(const RunFrame&)> onFrame;
    std::function<void(const QString&)> onMessage;

    void Attach(IYdDeviceControl* c)
    {
        c->RegisterResultCallback(&RunProbe::Result, this);
        c->RegisterMessageCallback(&RunProbe::Message, this);
    }

    // Copies of their own, not ones sharing the lists the event thread appends to: a shared
    // copy's detach would read such a list after the lock is gone.
    QVector<RunFrame> Frames() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return Own(m_frames);
    }
    QStringList Messages() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return Own(m_messages);
    }
    QVector<int> MessageOrder() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return Own(m_messageOrder);
    }
    int FrameCount() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_frames.size();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_frames.clear();
        m_messages.clear();
        m_messageOrder.clear();
    }
    // Waits until at least n frames arrived (generous: a loaded machine makes frames slowly).
    bool WaitFrames(int n, int timeoutMs = 30000) const
    {
        QElapsedTimer t;
        t.start();
        while (FrameCount() < n) {
            if (t.elapsed() > timeoutMs)
                return false;
            QThread::msleep(5);
        }
        return true;
    }
    bool WaitMessage(const QString& text, int timeoutMs = 30000) const
    {
        QElapsedTimer t;
        t.start();
        while (!Messages().contains(text)) {
            if (t.elapsed() > timeoutMs)
                return false;
            QThread::msleep(5);
        }
        return true;
    }

private:
    template <class List>
    static List Own(const List& list)
    {
        List out;
        out.reserve(list.size());
        for (const auto& item : list)
            out.append(item);
        return out;
    }

    static void Result(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData, void* user)
    {
        auto* p = static_cast<RunProbe*>(user);
        RunFrame f;
        f.info = *frame;
        f.jpeg = QByteArray(reinterpret_cast<const char*>(frame->pData), frame->nDataLen);
        f.info.pData = nullptr;
        f.result = *result;
        const auto* header = static_cast<const YdMaskHeader*>(maskData);
        for (quint32 i = 0; i < header->nCount; ++i) {
            YdMaskEntry e = header->entries()[i];
            f.maskData.append(QByteArray(static_cast<const char*>(e.pData), int(e.nLength)));
            e.pData = nullptr;
            f.masks.append(e);
        }
        if (p->sleepMs > 0)
            QThread::msleep(ulong(p->sleepMs.load()));
        if (p->onFrame)
            p->onFrame(f);
        std::lock_guard<std::mutex> l(p->m_mutex);
        f.order = p->m_next++;
        p->m_frames.append(f);
    }
    static void Message(const char* text, int, void* user)
    {
        auto* p = static_cast<RunProbe*>(user);
        const QString t = QString::fromUtf8(text);
        if (p->onMessage)
            p->onMessage(t);
        std::lock_guard<std::mutex> l(p->m_mutex);
        p->m_messages.append(t);
        p->m_messageOrder.append(p->m_next++);
    }

    mutable std::mutex m_mutex;
    QVector<RunFrame> m_frames;
    QStringList m_messages;
    QVector<int> m_messageOrder;
    int m_next = 0;
};

// Runs once n times and returns the frames (none when a run or a frame failed).
inline QVector<RunFrame> RunOnceN(IYdDeviceControl* c, RunProbe& probe, int n)
{
    probe.Clear();
    for (int i = 0; i < n; ++i)
        if (!c->RunOnce() || !probe.WaitFrames(i + 1))
            return {};
    return probe.Frames();
}

// Closes a control object at scope end (declare it after the probe it feeds).
struct ControlGuard
{
    IYdDeviceControl* c = nullptr;
    explicit ControlGuard(IYdDeviceControl* control) : c(control) {}
    ~ControlGuard() { SimFixture::Close(c); }
    ControlGuard(const ControlGuard&) = delete;
    ControlGuard& operator=(const ControlGuard&) = delete;
};
