#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The tool editor a run-page card opened, watched for its end. The tool box says that its editor
// was closed by the user (its Close button); closed another way (the tool box's reset at a project
// switch, a logout, another camera) it says nothing, and the window's close or destruction is the
// end of editing.
class YdToolEditorWatch : public QObject
{
    Q_OBJECT

public:
    static YdToolEditorWatch* Instance();

    // Watches this editor from now on (the one watched before is left).
    void Watch(QWidget* editor);

signals:
    // The watched editor closed or went; said once per editor.
    void SigEditorGone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    YdToolEditorWatch() = default;
    void Gone(QObject* editor);

    QPointer<QWidget> m_editor;
    QObject* m_watched = nullptr;   // compared only: the editor may be gone
};
