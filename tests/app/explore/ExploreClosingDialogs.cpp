#include "ExploreClosingDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QThread>

#include "TVNCustomMainWindow.h"

namespace {

int LoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

} // namespace

void ExploreClosingDialogs::Shown(QWidget* window)
{
    auto* dialog = qobject_cast<QDialog*>(window);
    // exec() makes its dialog modal before it shows it, and starts its loop one level deeper.
    if (dialog == nullptr || !dialog->isWindow() || !dialog->isModal())
        return;
    for (Entry& e : m_entries) {
        if (e.dialog == dialog) {
            e.level = LoopLevel();
            return;
        }
    }
    m_entries.append(Entry{dialog, LoopLevel()});
}

bool ExploreClosingDialogs::InLoop(const Entry& entry, int now)
{
    // The client's dialogs know; another dialog's loop is one level deeper than where it was
    // shown, for as long as a loop runs there (one shown before the first loop never has its own).
    if (auto* kit = qobject_cast<const TVNCustomMainWindow*>(entry.dialog.data()))
        return kit->cIsExecuting();
    return entry.level >= 1 && now > entry.level;
}

QString ExploreClosingDialogs::Closing()
{
    const int now = LoopLevel();
    // Gone, or hidden with its loop returned: over.
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        const Entry& e = m_entries.at(i);
        if (e.dialog.isNull() || (!e.dialog->isVisible() && !InLoop(e, now)))
            m_entries.removeAt(i);
    }
    if (QApplication::activePopupWidget() != nullptr)
        return QString();
    const Entry* closing = nullptr;
    for (const Entry& e : m_entries) {
        if (!e.dialog->isVisible() && (closing == nullptr || e.level > closing->level))
            closing = &e;
    }
    if (closing == nullptr)
        return QString();
    for (const Entry& e : m_entries) {
        if (e.dialog->isVisible() && e.level >= closing->level)
            return QString();
    }
    return QString::fromLatin1(closing->dialog->metaObject()->className());
}
