/*
 * Shows a red, word-wrapped notice with a "Read Again" button beside it, hidden until Show gets a
 * record with a notice. Callers place it with InButtonBar or InLayout, and tell Guard which
 * controls show which named part. After each read they call Show, which re-enables what the last
 * Show disabled, then disables the controls of every unread part and gives them the notice as
 * their tip. The button only emits SigReadAgain.
 */
#include "YdReadNotice.h"

#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>

#include "TVNCustomLabel.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomPushButton.h"
#include "YdReadRecord.h"

YdReadNotice::YdReadNotice(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("YdReadNotice"));
    m_text = new TVNCustomLabel(this);
    m_text->setObjectName(QStringLiteral("lblReadNotice"));
    m_text->setWordWrap(true);
    m_text->cSetFontSize(12);
    m_text->cSetFontColor(QStringLiteral("#E04B4B"));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_readAgain = new TVNCustomPushButton(this);
    m_readAgain->setObjectName(QStringLiteral("btnReadAgain"));
    m_readAgain->cSetStyleSelector(QStringLiteral("OT_Btn_White_Sub"));
    m_readAgain->setMinimumHeight(32);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_text, 1);
    row->addWidget(m_readAgain, 0, Qt::AlignVCenter);
    m_readAgain->setText(tr("Read Again"));
    connect(m_readAgain, &QPushButton::clicked, this, &YdReadNotice::SigReadAgain);
    hide();
}

YdReadNotice* YdReadNotice::InButtonBar(TVNCustomMainWindow* window)
{
    // The bar is the OK button's parent, or else the Cancel button's parent; with neither button
    // there is no bar and no notice.
    QWidget* bar = window->cOKButton() != nullptr ? window->cOKButton()->parentWidget()
                 : window->cCancelButton() != nullptr ? window->cCancelButton()->parentWidget() : nullptr;
    auto* layout = bar != nullptr ? qobject_cast<QBoxLayout*>(bar->layout()) : nullptr;
    if (layout == nullptr)
        return nullptr;
    // Takes the room of the bar's leading stretch, so the buttons stay at the right.
    YdReadNotice* notice = InLayout(bar, layout, 0);
    // The old first item is now at index 1: [stretch, OK, Cancel] becomes [notice, stretch 0, OK,
    // Cancel], so the notice's stretch of 1 takes the room.
    if (layout->count() > 1 && layout->itemAt(1)->spacerItem() != nullptr)
        layout->setStretch(1, 0);
    return notice;
}

YdReadNotice* YdReadNotice::InLayout(QWidget* parent, QBoxLayout* layout, int index)
{
    auto* notice = new YdReadNotice(parent);
    layout->insertWidget(index, notice, 1);
    return notice;
}

void YdReadNotice::Guard(const char* part, const QList<QWidget*>& controls)
{
    Guard(QString::fromUtf8(part), controls);
}

void YdReadNotice::Guard(const QString& part, const QList<QWidget*>& controls)
{
    // A new part gets an empty list, and new controls are added to what the part already guards.
    // QPointer lets Show skip a control that was deleted later.
    QList<QPointer<QWidget>>& guarded = m_guarded[part];
    for (QWidget* control : controls) {
        if (control != nullptr)
            guarded << control;
    }
}

void YdReadNotice::Show(const YdReadRecord& record)
{
    const QString text = record.Notice();
    m_text->setText(text);
    m_text->setToolTip(text);
    // Those a part read again shows are enabled again first: a control of two parts stays off
    // while either is unread.
    for (const QPointer<QWidget>& control : qAsConst(m_disabled)) {
        if (control.isNull())
            continue;
        control->setEnabled(true);
        control->setToolTip(m_tips.value(control.data()));
    }
    // Cleared so that each Show undoes only what the previous one disabled.
    m_disabled.clear();
    for (auto it = m_guarded.cbegin(); it != m_guarded.cend(); ++it) {
        if (record.IsRead(it.key()))
            continue;
        for (const QPointer<QWidget>& control : it.value()) {
            if (control.isNull())
                continue;
            // Only the first tip is kept, so the notice set here is never saved as a control's own
            // tip.
            if (!m_tips.contains(control.data()))
                m_tips.insert(control.data(), control->toolTip());
            control->setEnabled(false);
            control->setToolTip(text);
            m_disabled << control;
        }
    }
    setVisible(!text.isEmpty());
}

// Empty while the notice is hidden, even though the label keeps its last text.
QString YdReadNotice::Text() const { return isHidden() ? QString() : m_text->text(); }

void YdReadNotice::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_readAgain->setText(tr("Read Again"));
    QWidget::changeEvent(event);
}
