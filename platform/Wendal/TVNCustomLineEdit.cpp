/*
 * Line edit that hosts extra widgets in a horizontal layout over its own area and keeps typed text
 * clear of them with a right text margin. It can add a search button that re-emits its clicks,
 * selects everything on focus-in, and derives a faded placeholder colour from the text colour.
 */
#include "TVNCustomLineEdit.h"

#include "TVNCustomControlSupport.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>

namespace {
// The style sheet's text colour also becomes the placeholder's, so a hint would look typed.
void FadePlaceholder(QLineEdit* edit)
{
    QPalette p = edit->palette();
    bool changed = false;
    // All three colour groups are set, so an inactive or disabled edit shows the same faded hint.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QColor hint = p.color(group, QPalette::Text);
        // An alpha of 110 out of 255 makes the hint about 43% opaque.
        hint.setAlpha(110);
        if (p.color(group, QPalette::PlaceholderText) != hint) {
            p.setColor(group, QPalette::PlaceholderText, hint);
            changed = true;
        }
    }
    // setPalette raises another PaletteChange, which calls this function again. The comparison
    // makes that second pass change nothing, which ends the repetition.
    if (changed)
        edit->setPalette(p);
}
} // namespace

TVNCustomLineEdit::TVNCustomLineEdit(QWidget* parent, int style)
    : QLineEdit(parent), TVNCustomObject(this), TVNCustomQssHelper(this)
{
    TVNCustomControlSupport::initControl(this, style);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch comes first, so every widget added later is pushed to the right end.
    m_layout->addStretch(1);
}

void TVNCustomLineEdit::cSetEnableSearchButton(bool enable)
{
    // The button is created once; later calls only show or hide it, so the click connection is
    // never doubled.
    if (enable && !m_search) {
        m_search = new QToolButton(this);
        m_search->setObjectName(QStringLiteral("cSearchButton"));
        m_search->setCursor(Qt::PointingHandCursor);
        m_search->setIcon(TVNCustomControlSupport::kitIcon(QStringLiteral("search")));
        m_search->setAutoRaise(true);
        m_search->setFocusPolicy(Qt::NoFocus);
        m_layout->addWidget(m_search);
        connect(m_search, &QToolButton::clicked, this, &TVNCustomLineEdit::cSigSearchClicked);
    }
    if (m_search)
        m_search->setVisible(enable);
    updateMargins();
}

bool TVNCustomLineEdit::cSearchButtonEnabled() const
{
    return m_search && !m_search->isHidden();
}

void TVNCustomLineEdit::updateMargins()
{
    // Text must not run under the widgets placed in the layout.
    int right = 0;
    for (int i = 0; i < m_layout->count(); ++i) {
        QWidget* w = m_layout->itemAt(i)->widget();
        if (w && !w->isHidden())
            right += w->sizeHint().width();
    }
    setTextMargins(0, 0, right, 0);
}

void TVNCustomLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // A square button 4 px shorter than the edit: a 30-px edit gets a 26x26 button.
    if (m_search)
        m_search->setFixedSize(height() - 4, height() - 4);
    // Runs after the button is resized, since the button's width feeds into the margin.
    updateMargins();
}

void TVNCustomLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Focus that comes back from a popup does not select the text again.
    if (m_intoSelected && event->reason() != Qt::PopupFocusReason) {
        // A mouse press right after focus-in would drop the selection again.
        if (event->reason() == Qt::MouseFocusReason)
            m_selectOnRelease = true;
        else
            selectAll();
    }
}

void TVNCustomLineEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (m_selectOnRelease) {
        m_selectOnRelease = false;
        // Deferred to the next event-loop turn so the press has already placed the cursor and the
        // selection is not dropped.
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
    }
}

void TVNCustomLineEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        TVNCustomQssHelper::cLanguageChange();
    QLineEdit::changeEvent(event);
    // Runs after the base handler, so the colours read are the ones just set by the palette or
    // style change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        FadePlaceholder(this);
}
