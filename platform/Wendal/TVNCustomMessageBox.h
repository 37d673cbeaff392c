#pragma once

#include "TVNCustomMainWindow.h"

class QLabel;
class QToolButton;
class TVNCustomLabel;

// Kit message box. The statics are modal and synchronous and give 1 when OK was pressed,
// 0 for Cancel or closing. A null parent uses the main dialog (TVNCustom::setMainDialog).
class TVNCustomMessageBox : public TVNCustomMainWindow
{
    Q_OBJECT
public:
    // Icon kinds; simple() uses 0 success, 1 information, 2 error, 3 warning.
    enum Icon { IconSuccess = 0, IconInformation = 1, IconError = 2, IconWarning = 3, IconQuestion = 4 };

    TVNCustomMessageBox(QWidget* parent, int icon, const QString& text, const QString& title, int buttons,
                        const QString& detail = QString(), const QString& text2 = QString());

    static int error(QWidget* parent, const QString& text, const QString& title = QString(), int buttons = 1,
                     const QString& detail = QString());
    static int warning(QWidget* parent, const QString& text, const QString& title = QString(), int buttons = 1,
                       const QString& detail = QString());
    static int information(QWidget* parent, const QString& text, const QString& title = QString(),
                           int buttons = 1, const QString& detail = QString());
    static int ask(QWidget* parent, const QString& text, const QString& title = QString(), int buttons = 3,
                   const QString& detail = QString(), bool cancelIsDefault = false);
    // A notice with one button, shown once the event loop runs again: from inside a drop, whose
    // caller (Qt's drag code) returns into the widgets after it and must not find them freed by
    // what ran while the box was up. Over parent while it lives, else over its window, else
    // without a parent.
    static void warningLater(QWidget* parent, const QString& text, const QString& title = QString());
    static void errorLater(QWidget* parent, const QString& text, const QString& title = QString());
    // Second text under the first; autoClose closes after 3 s with 1.
    static int simple(QWidget* parent, const QString& text, const QString& text2, const QString& title = QString(),
                      int iconStyle = 1, bool autoClose = false);

    static constexpr int kAutoCloseMs = 3000;

    // Asked before a failure notice (error or warning, one button) is shown: true when the user
    // has been told already why the work it reports did not happen, so the notice is not shown
    // and counts as read (1). Set once by the program.
    using FailureHush = bool (*)();
    static void setFailureHush(FailureHush hush);

    QString cText() const;
    int cIcon() const { return m_icon; }
    // Return answers Cancel, and Cancel is drawn as the default button (OK plain beside it).
    void cSetCancelIsDefault(bool on);
    void cSetAutoClose(int ms);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static int run(const char* kind, int icon, QWidget* parent, const QString& text, const QString& text2,
                   const QString& title, int buttons, const QString& detail, bool cancelIsDefault, bool autoClose);
    static void later(const char* kind, int icon, QWidget* parent, const QString& text, const QString& title);
    static bool hushed(int icon, int buttons);

    int m_icon = IconInformation;
    bool m_cancelDefault = false;
    TVNCustomLabel* m_text = nullptr;
    QLabel* m_text2 = nullptr;
    QToolButton* m_detailToggle = nullptr;
    QLabel* m_detail = nullptr;
};
