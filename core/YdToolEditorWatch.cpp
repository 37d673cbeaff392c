/*
 * Keeps one process-wide watcher that follows one editor at a time, through an event filter and
 * its destroyed signal. Both paths end in Gone, which emits SigEditorGone at most once per Watch.
 */
#include "YdToolEditorWatch.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

YdToolEditorWatch* YdToolEditorWatch::Instance()
{
    static YdToolEditorWatch* s_watch = new YdToolEditorWatch;
    return s_watch;
}

void YdToolEditorWatch::Watch(QWidget* editor)
{
    // Only a different earlier editor is released. Watching the same one again keeps its filter,
    // and UniqueConnection stops a second destroyed connection.
    if (!m_editor.isNull() && m_editor != editor) {
        m_editor->removeEventFilter(this);
        disconnect(m_editor, nullptr, this, nullptr);
    }
    m_editor = editor;
    m_watched = editor;
    if (editor == nullptr)
        return;
    editor->installEventFilter(this);
    connect(editor, &QObject::destroyed, this, [this, editor] { Gone(editor); }, Qt::UniqueConnection);
}

bool YdToolEditorWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Close) {
        // the window may refuse the close: looked at once the event is handled
        QTimer::singleShot(0, this, [this, watched] {
            // m_watched is compared again because a new Watch made meanwhile turns this delayed
            // check into nothing.
            if (watched == m_watched && (m_editor.isNull() || !m_editor->isVisible()))
                Gone(watched);
        });
    }
    return QObject::eventFilter(watched, event);
}

void YdToolEditorWatch::Gone(QObject* editor)
{
    if (editor == nullptr || editor != m_watched)
        return;
    // Cleared before the emit, so a later close or the destroyed signal finds no match and stays
    // silent.
    m_watched = nullptr;
    if (!m_editor.isNull())
        m_editor->removeEventFilter(this);
    emit SigEditorGone();
}
