#pragma once

#include "TVNCustomMainWindow.h"

class QTimer;
class TVNCustomLabel;

// A window that shows the progress of a work the user waits for, of the same kind as the kit's
// loading window: shown (exec) as its work starts, closed from code (close, hide) as the work
// ends. Meanwhile it holds its owner, and its own close (the window manager's, Alt+F4, Esc) does
// nothing: a window gone while its work runs would leave the user free before the work is done.
// Once it has waited past the loading window's bound since its last progress (its show, or its
// figure's last move: a long work that moves never says it) it says that the camera does not
// answer, and a close of any of the client's windows, its own included, goes to the way out ("Exit
// now?"); a progress after that takes the words back.
class TVNCustomProgressWindow : public TVNCustomMainWindow
{
    Q_OBJECT
public:
    explicit TVNCustomProgressWindow(QWidget* parent = nullptr);
    ~TVNCustomProgressWindow() override;

    // From its show by the client until its close or hide by the client.
    bool IsWorking() const { return m_working; }
    bool IsPastBound() const { return m_pastBound; }
    // What it says past the bound; empty before.
    QString BoundWords() const;

public slots:
    void cOnCancelCliked() override;

protected:
    // The work's figure moved: its bound counts from now. Called by the window's own setters.
    void Progressed();
    // The label of the words said past the bound; the window's layout places it (hidden before).
    TVNCustomLabel* BoundWordsLabel() const { return m_words; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnPastBound();
    void SayBound();
    void UnsayBound();
    void EndWork();

    TVNCustomLabel* m_words = nullptr;
    QTimer* m_bound = nullptr;
    bool m_working = false;
    bool m_pastBound = false;
    bool m_closingFromCode = false;
    int m_heightBefore = -1; // the fixed height before the words grew it
};
