#pragma once

// The answer to a progress dialog of a long camera operation (save, save as, rename, switch, create,
// copy, leaving the editing unsaved): it stays as its modal loop would, until the operation's
// worker has ended and its end closed the dialog. Without it the kit's test mode returns at once,
// and whoever started the operation reads the worker's result before the worker has one.

#include <QPointer>
#include <QString>

#include "TVNCustomMainWindow.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "YdAsyncOperateThread.h"
#include "YdProgressWidget.h"

namespace ProgressAnswer {

// Queued like any exec answer: give it where the progress dialog comes among the dialogs the step
// shows. `closed`, when given, tells whether the end came.
inline void Push(bool* closed = nullptr, int timeoutMs = 20000)
{
    TVNCustomTest::PushExecAnswer([closed, timeoutMs](TVNCustomMainWindow* shown) {
        if (qobject_cast<YdProgressWidget*>(shown) == nullptr) {
            QTest::qFail(qPrintable(QStringLiteral("a progress dialog was expected, not %1")
                                        .arg(QLatin1String(shown->metaObject()->className()))),
                         __FILE__, __LINE__);
            return 0;
        }
        QPointer<TVNCustomMainWindow> dialog(shown);
        // The worker belongs to the window that shows the dialog.
        QObject* owner = shown->parent();
        QPointer<YdAsyncOperateThread> worker =
            owner != nullptr ? owner->findChild<YdAsyncOperateThread*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        const bool ended = QXK_WAIT_FOR((dialog.isNull() || !dialog->isVisible()) && (worker.isNull() || !worker->isRunning()),
                                        QStringLiteral("the end of the operation under the progress dialog"), timeoutMs);
        if (closed != nullptr)
            *closed = ended;
        return 0;
    });
}

} // namespace ProgressAnswer
