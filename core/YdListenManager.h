#pragma once

#include <QVector>

#include "IYdListen.h"

// The in-process message bus: three listener levels, notified in the order 0, 1, 2 on the
// caller's thread. GUI thread only.
class YdListenManager
{
public:
    enum { LevelCount = 3 };

    static YdListenManager* Instance();

    // Appends to the level's list unless already there; a level outside 0..2 is ignored.
    void AddListener(IYdListen* listener, int level = 1);
    // Removes the first occurrence, searching level 0, then 1, then 2.
    void RemoveListener(IYdListen* listener);
    // Calls every listener; a listener added behind the walk is reached in the same broadcast,
    // one that removes itself (or another) makes nobody else miss the message.
    void Broadcast(int messageId, void* param = nullptr);

    QVector<IYdListen*> Listeners(int level) const;

private:
    YdListenManager() = default;
    Q_DISABLE_COPY(YdListenManager)

    // Position of a running walk; nested broadcasts stack up.
    struct Cursor
    {
        int level;
        int index;
    };

    QVector<IYdListen*> m_lists[LevelCount];
    QVector<Cursor*> m_cursors;
};
