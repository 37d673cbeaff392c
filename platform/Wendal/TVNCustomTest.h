#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

class QWindow;
class TVNCustomMainWindow;

// Test mode of the kit: nothing blocks on a modal loop, and what was shown is recorded.
namespace TVNCustomTest {

// Test mode: exec never blocks, loading dialogs are non-modal, file/colour dialogs answer from
// the queue (also enables the system layer's test mode when it is linked).
void Enable(bool on = true);
bool IsEnabled();
// Application font and substitutions -> "DejaVu Sans" 9 pt.
void UseFixedFont();

struct MessageRecord
{
    QString kind; // "error", "warning", "information", "ask", "simple"
    QString text, text2, title, detail;
    int buttons = 0;
    int icon = -1; // TVNCustomMessageBox::Icon
    QPointer<QWidget> parent;
};
// FIFO of message-box answers; an empty queue answers 1 (OK).
void PushMessageAnswer(int answer);
QList<MessageRecord> Messages();
void ClearMessages();

// Runs while the dialog is shown; may type, click or call cOnOKClicked().
using ExecResponder = std::function<int(TVNCustomMainWindow*)>;
// FIFO; with an empty queue exec records the dialog and returns 0 at once.
void PushExecAnswer(ExecResponder responder);
// Class names of exec'd kit windows, in order.
QStringList ExecLog();
// FIFO; the next message box is recorded, then built and shown for real while the responder runs
// (it may wait, look at the box and press its buttons). Without one a box is only recorded.
void PushMessageResponder(ExecResponder responder);

// TVNCustomMenu::exec triggers the action whose data (or text) matches; empty queue -> none.
void PushMenuAnswer(const QVariant& actionDataOrText);

struct LoadingEvent
{
    int id = 0;
    bool shown = false;
    QString text;
};
QList<LoadingEvent> LoadingEvents();
void ClearLoadingEvents();

// File and colour dialog answers (the system layer's queue when linked). Empty queue = cancelled.
// One answer per dialog; PushFileAnswers is one answer of several files.
void PushFileAnswer(const QString& path);
void PushFileAnswers(const QStringList& paths);
void PushColorAnswer(const QColor& color);
// Folders the kit's file dialogs would have opened in, oldest first.
QStringList FileDialogFolders();
void RecordFileDialogFolder(const QString& folder);
// URLs the kit would have opened with the desktop services.
QList<QUrl> OpenedUrls();

// Pretend a window manager takes system moves, and count them (offscreen has none).
void SetSystemMoveSupported(bool on);
int SystemMoves();

// Clears queues and logs (call in init()).
void Reset();

// Kit internals.
int TakeMessageAnswer();
bool TakeExecAnswer(ExecResponder* out);
bool TakeMessageResponder(ExecResponder* out);
// Queued before every other exec answer: the box the kit is about to run takes it.
void PushExecAnswerFirst(ExecResponder responder);
void LogExec(const QString& className);
bool TakeMenuAnswer(QVariant* out);
void RecordMessage(const MessageRecord& record);
void RecordLoading(int id, bool shown, const QString& text);
bool TakeFileAnswer(QString* out);
QStringList TakeFileAnswers();
bool TakeColorAnswer(QColor* out);
// Opens url, or records it in test mode.
bool OpenUrl(const QUrl& url);
// Test mode: what OpenUrl answers (true by default, as when a program opened the address).
void SetOpenUrlResult(bool opened);
// Hands a drag of the window to the window manager (counted when pretended); false: move it yourself.
bool StartSystemMove(QWindow* window);
// The desktop a test set through the system layer (its available part); false when none is set.
bool ScreenOverride(QRect* available);

} // namespace TVNCustomTest
