#include "YdWriteTicket.h"

namespace {
thread_local std::shared_ptr<YdWriteTicket> t_current;
std::atomic<YdWriteTicket::Teller> g_teller{nullptr};
std::atomic<YdWriteTicket::LoadListener> g_loadListener{nullptr};
} // namespace

YdWriteTicket::YdWriteTicket(QObject* window, const QString& key) : m_window(window)
{
    if (key.isEmpty())
        RenewAll();
    else
        m_counts.insert(key, YdAnswerTarget::CountsOf(key));
}

void YdWriteTicket::Renew(const QString& key)
{
    if (m_counts.contains(key))
        m_counts.insert(key, YdAnswerTarget::CountsOf(key));
}

void YdWriteTicket::RenewAll() { m_counts = YdAnswerTarget::AllCounts(); }

QString YdWriteTicket::Refusal(const QString& key, Scope scope) const
{
    const auto taken = m_counts.constFind(key);
    if (taken == m_counts.constEnd())
        return QString();
    const YdAnswerTarget::Counts now = YdAnswerTarget::CountsOf(key);
    if (now.login != taken->login)
        return tr("Nothing was written to the camera: its login changed while this window was open.");
    if (scope == SchemeContent && now.load != taken->load)
        return tr("Nothing was written to the camera: it loaded another project (or the same one again) while this "
                  "window was open.");
    return QString();
}

std::shared_ptr<YdWriteTicket> YdWriteTicket::Current() { return t_current; }

void YdWriteTicket::RenewCurrent(const QString& key)
{
    if (t_current)
        t_current->Renew(key);
}

YdWriteTicket::Carry::Carry(std::shared_ptr<YdWriteTicket> ticket) : m_previous(std::move(t_current))
{
    t_current = std::move(ticket);
}

YdWriteTicket::Carry::~Carry() { t_current = std::move(m_previous); }

void YdWriteTicket::SetTeller(Teller teller) { g_teller.store(teller); }

void YdWriteTicket::Tell(const std::shared_ptr<YdWriteTicket>& ticket, const QString& text)
{
    Teller teller = g_teller.load();
    if (ticket && teller != nullptr && ticket->TakeTelling())
        teller(ticket, text);
}

void YdWriteTicket::SetLoadListener(LoadListener listener) { g_loadListener.store(listener); }

void YdWriteTicket::NoteLoad(const QString& key)
{
    // The window whose own work loads the scheme goes on with it.
    RenewCurrent(key);
    if (LoadListener listener = g_loadListener.load())
        listener(key);
}
