#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QBoxLayout;
class TVNCustomLabel;
class TVNCustomMainWindow;
class TVNCustomPushButton;
class YdReadRecord;

// A window's line about what it could not read from its camera (YdReadRecord): which parts, that
// nothing of them is written, and a "Read Again" button. The controls that show an unread part
// are disabled, with the same words in their tip, until a read of it succeeds; the window keeps
// its own rules for the other controls. Hidden while everything was read.
class YdReadNotice : public QWidget
{
    Q_OBJECT

public:
    explicit YdReadNotice(QWidget* parent);
    // In the window's button bar, left of its buttons (the bar is made visible by its buttons).
    static YdReadNotice* InButtonBar(TVNCustomMainWindow* window);
    // Into a layout of the caller's (a window without a button bar).
    static YdReadNotice* InLayout(QWidget* parent, QBoxLayout* layout, int index = -1);

    // The controls that show a part (named as in the record): disabled while it is unread.
    void Guard(const char* part, const QList<QWidget*>& controls);
    void Guard(const QString& part, const QList<QWidget*>& controls);
    // Shows the record: its notice (or nothing), and each part's controls enabled or not.
    void Show(const YdReadRecord& record);
    QString Text() const;
    TVNCustomPushButton* ReadAgainButton() const { return m_readAgain; }

signals:
    // The user asks to read the unread parts again.
    void SigReadAgain();

protected:
    void changeEvent(QEvent* event) override;

private:
    TVNCustomLabel* m_text = nullptr;
    TVNCustomPushButton* m_readAgain = nullptr;
    QHash<QString, QList<QPointer<QWidget>>> m_guarded;
    QHash<QWidget*, QString> m_tips;   // a control's own tip, put back once its part is read
    QList<QPointer<QWidget>> m_disabled;   // disabled here, enabled again once read
};
