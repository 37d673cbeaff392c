#include "TVNCustomLoading.h"

#include "TVNCustomLoadingDialog.h"

#include <QCoreApplication>
#include <QThread>

namespace {
int NextId()
{
    static std::atomic<int> next{0};
    // Numbers grow, so that the windows are known in the order of their works; never 0.
    int id = ++next;
    while (id <= 0)
        id = ++next;
    return id;
}
}

TVNCustomLoading::TVNCustomLoading()
    : m_id(NextId())
{
}

TVNCustomLoading::TVNCustomLoading(const QString& text)
    : TVNCustomLoading()
{
    Show(text);
}

TVNCustomLoading::~TVNCustomLoading()
{
    Hide();
}

TVNCustomLoading::TVNCustomLoading(TVNCustomLoading&& other) noexcept
    : m_id(other.m_id), m_shown(other.m_shown.exchange(false))
{
    other.m_id = NextId();
}

TVNCustomLoading& TVNCustomLoading::operator=(TVNCustomLoading&& other) noexcept
{
    if (this != &other) {
        Hide();
        m_id = other.m_id;
        m_shown = other.m_shown.exchange(false);
        other.m_id = NextId();
    }
    return *this;
}

void TVNCustomLoading::Show(const QString& text)
{
    m_shown = true;
    TVNCustomLoadingDialog::showLoading(text, m_id);
}

void TVNCustomLoading::Hide()
{
    if (m_shown.exchange(false))
        TVNCustomLoadingDialog::hideLoading(m_id);
}

TVNCustomLoadingDialog* TVNCustomLoading::Window() const
{
    return m_shown.load() ? TVNCustomLoadingDialog::instance(m_id) : nullptr;
}

std::weak_ptr<TVNCustomLoading> TVNCustomLoading::WithThread(QThread* thread, const QString& text)
{
    auto loading = std::make_shared<TVNCustomLoading>(text);
    QCoreApplication* app = QCoreApplication::instance();
    if (thread == nullptr || app == nullptr)
        return {};
    // Received by the application, whoever owns the thread. Held by the connection alone: the
    // thread's deletion drops it, and the window goes with it where no end came. Connected before
    // the caller's own, so that the window goes before a box about the outcome shows.
    QObject::connect(thread, &QThread::finished, app, [loading] { loading->Hide(); }, Qt::QueuedConnection);
    return loading;
}
