/*
 * Numbers each loading-window showing, so that a late Hide from an earlier work cannot close a
 * newer showing. Show, on the GUI thread, increments the single receiver's counter and records the
 * value under the loading id. Hide, from any thread, passes the id and number to OnHide on the
 * receiver's thread, which closes the window only while that number is still the last recorded
 * one.
 */
#include "YdWorkWindowDown.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

#include "TVNCustomLoadingDialog.h"

namespace {
std::atomic<YdWorkWindowDown*> g_receiver{nullptr};
}

YdWorkWindowDown::YdWorkWindowDown(QObject* parent)
    : QObject(parent)
{
}

YdWorkWindowDown::~YdWorkWindowDown()
{
    g_receiver = nullptr;
}

YdWorkWindowDown* YdWorkWindowDown::Receiver()
{
    // Made on first use under the application object, so it lives on that object's thread; with no
    // application there is no receiver and Show returns 0.
    if (g_receiver.load() == nullptr && QCoreApplication::instance() != nullptr)
        g_receiver = new YdWorkWindowDown(QCoreApplication::instance());
    return g_receiver.load();
}

quint64 YdWorkWindowDown::Show(const QString& text, int loadingId)
{
    TVNCustomLoadingDialog::showLoading(text, loadingId);
    YdWorkWindowDown* receiver = Receiver();
    if (receiver == nullptr)
        return 0;
    const quint64 shown = ++receiver->m_showings;
    receiver->m_lastShown.insert(loadingId, shown);
    return shown;
}

quint64 YdWorkWindowDown::LastShown(int loadingId)
{
    YdWorkWindowDown* receiver = Receiver();
    return receiver != nullptr ? receiver->m_lastShown.value(loadingId) : 0;
}

void YdWorkWindowDown::Hide(int loadingId, quint64 shown)
{
    // Hide never makes the receiver, so a Hide before any Show does nothing.
    YdWorkWindowDown* receiver = g_receiver.load();
    if (receiver == nullptr)
        return;
    if (receiver->thread() == QThread::currentThread()) {
        receiver->OnHide(loadingId, shown);
        return;
    }
    QMetaObject::invokeMethod(receiver, "OnHide", Qt::QueuedConnection, Q_ARG(int, loadingId), Q_ARG(quint64, shown));
}

void YdWorkWindowDown::OnHide(int loadingId, quint64 shown)
{
    // For example, two Show calls for one id return 1 and then 2; Hide with 1 then finds 2
    // recorded and leaves the window up.
    if (m_lastShown.value(loadingId) == shown)
        TVNCustomLoadingDialog::hideLoading(loadingId);
}
