#include "YdListenManager.h"

#include <QScopeGuard>

YdListenManager* YdListenManager::Instance()
{
    // Never destroyed: listeners may unregister from destructors of other globals.
    static YdListenManager* s_instance = new YdListenManager;
    return s_instance;
}

void YdListenManager::AddListener(IYdListen* listener, int level)
{
    if (listener == nullptr || level < 0 || level >= LevelCount)
        return;
    QVector<IYdListen*>& list = m_lists[level];
    if (!list.contains(listener))
        list.append(listener);
}

void YdListenManager::RemoveListener(IYdListen* listener)
{
    for (int level = 0; level < LevelCount; ++level) {
        const int pos = m_lists[level].indexOf(listener);
        if (pos < 0)
            continue;
        m_lists[level].removeAt(pos);
        // Keep running walks on the entry that followed the removed one.
        for (Cursor* cursor : qAsConst(m_cursors)) {
            if (cursor->level == level && pos <= cursor->index)
                --cursor->index;
        }
        return;
    }
}

void YdListenManager::Broadcast(int messageId, void* param)
{
    Cursor cursor{0, 0};
    m_cursors.append(&cursor);
    const auto unregister = qScopeGuard([this] { m_cursors.removeLast(); });
    for (cursor.level = 0; cursor.level < LevelCount; ++cursor.level) {
        // The list may grow or shrink inside notify; re-read it at every step.
        for (cursor.index = 0; cursor.index < m_lists[cursor.level].size(); ++cursor.index) {
            IYdListen* listener = m_lists[cursor.level].at(cursor.index);
            listener->notify(messageId, param);
        }
    }
}

QVector<IYdListen*> YdListenManager::Listeners(int level) const
{
    if (level < 0 || level >= LevelCount)
        return {};
    return m_lists[level];
}
