#pragma once

// The modal dialogs whose loops are still closing: a dialog answered, cancelled or closed (so
// hidden) whose exec() has not returned yet, because the code that answered it still runs (the
// work after the answer, in a loop of its own). A step taken then meets the windows in the middle
// of their change, at a moment a replay of the same seed does not meet again: the walker waits for
// these as for the client's other work. A dialog or menu shown over a closing one asks something
// and is used, not waited for.

#include <QPointer>
#include <QString>
#include <QVector>

class QWidget;

class ExploreClosingDialogs
{
public:
    // A window shown now (the walker's event filter sees every Show): the modal dialogs among
    // them are followed from here, with the depth of event loops they were shown at.
    void Shown(QWidget* window);
    // The name of a dialog whose loop is still closing with nothing shown over it; empty when
    // there is none.
    QString Closing();

private:
    struct Entry
    {
        QPointer<QWidget> dialog;
        int level = 0;
    };

    // Its exec() still runs.
    static bool InLoop(const Entry& entry, int now);

    QVector<Entry> m_entries;
};
