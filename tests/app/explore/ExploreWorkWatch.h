#pragma once

// The windows at work among those on screen (a loading or progress window, a modal box with
// nothing to use) and how long each has shown no progress (its texts and progress values the
// same). One that stays without progress for the limit is stuck: said once, naming the window and
// the step that opened it. The walker waits for a window at work as a user does, rather than
// clicking it away, until it ends or is said stuck.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

class ExploreWorkWatch
{
public:
    explicit ExploreWorkWatch(qint64 stuckMs);

    static QList<QWidget*> WorkWindows();
    // Looks at the windows now; new ones were opened by lastStep. The failure lines of the
    // windows stuck since the last look.
    QStringList Update(int lastStep, qint64 nowMs);
    // A window at work not yet said stuck, with no other window over it asking something.
    bool Waiting() const;

private:
    struct Watch
    {
        QPointer<QWidget> window;
        int openedAt = 0;
        qint64 sinceMs = 0;
        QString signature;
        bool reported = false;
    };

    const qint64 m_stuckMs;
    QHash<QWidget*, Watch> m_watches;
};
