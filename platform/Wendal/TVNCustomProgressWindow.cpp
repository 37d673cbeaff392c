#include "TVNCustomProgressWindow.h"

#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLoadingDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

TVNCustomProgressWindow::TVNCustomProgressWindow(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    m_words = new TVNCustomLabel(this);
    m_words->setObjectName(QStringLiteral("cProgressBoundWords"));
    m_words->setWordWrap(true);
    m_words->setAlignment(Qt::AlignCenter);
    m_words->cSetFontSize(13, 0);
    m_words->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ProgressDlg_Title_Text"), 0);
    m_words->hide();
    m_bound = new QTimer(this);
    m_bound->setSingleShot(true);
    connect(m_bound, &QTimer::timeout, this, &TVNCustomProgressWindow::OnPastBound);
}

TVNCustomProgressWindow::~TVNCustomProgressWindow()
{
    TVNCustomLoadingDialog::EndWorkWindow(this);
}

QString TVNCustomProgressWindow::BoundWords() const
{
    return m_pastBound ? m_words->text() : QString();
}

void TVNCustomProgressWindow::showEvent(QShowEvent* event)
{
    // Restored by the window manager it still waits for the same work, with the same bound.
    if (!event->spontaneous() && !m_working) {
        m_working = true;
        m_pastBound = false;
        m_words->hide();
        m_bound->start(TVNCustomLoadingDialog::AnswerBoundMs());
        TVNCustomLoadingDialog::BeginWorkWindow(this);
    }
    TVNCustomMainWindow::showEvent(event);
}

void TVNCustomProgressWindow::hideEvent(QHideEvent* event)
{
    // Minimized along with its owner, it still holds it.
    if (!event->spontaneous())
        EndWork();
    TVNCustomMainWindow::hideEvent(event);
}

void TVNCustomProgressWindow::EndWork()
{
    if (!m_working)
        return;
    m_working = false;
    m_bound->stop();
    TVNCustomLoadingDialog::EndWorkWindow(this);
    UnsayBound();
}

void TVNCustomProgressWindow::Progressed()
{
    if (!m_working)
        return;
    m_bound->start(TVNCustomLoadingDialog::AnswerBoundMs());
    if (!m_pastBound)
        return;
    // The camera answers again: a close is held again, as before the bound.
    TVNCustomLoadingDialog::SetWorkWindowPastBound(this, false);
    UnsayBound();
}

void TVNCustomProgressWindow::UnsayBound()
{
    m_pastBound = false;
    m_words->hide();
    if (m_heightBefore >= 0) {
        setFixedHeight(m_heightBefore);
        m_heightBefore = -1;
    }
}

void TVNCustomProgressWindow::closeEvent(QCloseEvent* event)
{
    // The client's close is the work's end; the window manager's is the user's, held while the
    // work runs (the way out past the bound).
    if (m_working && event->spontaneous()) {
        event->ignore();
        if (m_pastBound)
            TVNCustomLoadingDialog::AskWayOutFor(parentWidget() != nullptr ? parentWidget()->window() : this);
        return;
    }
    QPointer<TVNCustomProgressWindow> self(this);
    m_closingFromCode = true;
    TVNCustomMainWindow::closeEvent(event);
    if (self)
        m_closingFromCode = false;
}

void TVNCustomProgressWindow::cOnCancelCliked()
{
    if (m_working && !m_closingFromCode)
        return;
    TVNCustomMainWindow::cOnCancelCliked();
}

void TVNCustomProgressWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_working && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TVNCustomMainWindow::keyPressEvent(event);
}

void TVNCustomProgressWindow::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_pastBound)
        SayBound();
}

void TVNCustomProgressWindow::OnPastBound()
{
    if (!m_working)
        return;
    m_pastBound = true;
    TVNCustomLoadingDialog::SetWorkWindowPastBound(this, true);
    SayBound();
}

void TVNCustomProgressWindow::SayBound()
{
    m_words->setText(TVNCustom::kitText("The camera does not answer.") + QLatin1Char('\n')
                     + TVNCustom::kitText("Close the window to exit."));
    // The window is of a fixed size: it grows by the words, at the width the layout gives them.
    int width = m_words->width();
    if (QWidget* holder = m_words->parentWidget()) {
        const QMargins margins = holder->layout() != nullptr ? holder->layout()->contentsMargins() : QMargins();
        width = holder->width() - margins.left() - margins.right();
    }
    const int wordsHeight = m_words->heightForWidth(qMax(100, width));
    if (m_heightBefore < 0)
        m_heightBefore = height();
    m_words->show();
    setFixedHeight(m_heightBefore + wordsHeight + 8);
}
