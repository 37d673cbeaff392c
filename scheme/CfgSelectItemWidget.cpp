/*
 * One row of the result display settings: a check box, the tool's 40×40 icon and its name. The
 * name is elided by ToolNameElide to the width the row leaves for it. m_item holds the tool's
 * data, and its bChecked follows the box through OnItemSelected. FitText runs on SetItem, on show
 * and on every resize, so the elision follows the row's width.
 */
#include "CfgSelectItemWidget.h"

#include <QHBoxLayout>
#include <QPixmap>

#include <new>

#include "TVNCustomCheckBox.h"
#include "TVNCustomLabel.h"
#include "ToolNameElide.h"

CfgSelectItemWidget::CfgSelectItemWidget(QWidget* parent)
    : TVNCustomWidget(parent)
{
    setObjectName(QStringLiteral("CfgSelectItemWidget"));
    Init();
}

bool CfgSelectItemWidget::Init()
{
    cSetBackgroundColor(QStringLiteral("#FFFFFF"));
    setAttribute(Qt::WA_StyledBackground);
    m_checkBox = new (std::nothrow) TVNCustomCheckBox(this, 1);
    m_iconLabel = new (std::nothrow) TVNCustomLabel(this);
    m_textLabel = new (std::nothrow) TVNCustomLabel(this);
    auto* row = new (std::nothrow) QHBoxLayout(this);
    // If any allocation fails, the row stays empty and Init returns false.
    if (m_checkBox == nullptr || m_iconLabel == nullptr || m_textLabel == nullptr || row == nullptr)
        return false;
    m_checkBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_checkBox->setFixedHeight(24);
    m_checkBox->setText(QString());
    m_iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_iconLabel->setFixedSize(40, 40);
    m_iconLabel->setScaledContents(true);
    // The name takes what the row leaves it, elided there (FitText).
    m_textLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->cSetFontColor(QStringLiteral("#4C4C4C"));
    m_textLabel->cSetFontSize(14);
    row->setContentsMargins(15, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_checkBox);
    row->addSpacing(19);
    row->addWidget(m_iconLabel);
    row->addSpacing(5);
    row->addWidget(m_textLabel, 1);
    row->addSpacing(10);
    // The connection's result is Init's result. SetChecked relies on this connection existing.
    return connect(m_checkBox, &TVNCustomCheckBox::sigStateChanged, this, &CfgSelectItemWidget::OnItemSelected);
}

void CfgSelectItemWidget::SetItem(const RESULT_DISPLAY_ITEM& item)
{
    // The item is stored even when the widgets are missing; each later step stops at the first
    // missing widget.
    m_item = item;
    if (m_checkBox == nullptr)
        return;
    m_checkBox->setChecked(item.bChecked);
    if (m_iconLabel == nullptr)
        return;
    m_iconLabel->setPixmap(QPixmap(item.strIconPath));
    if (m_textLabel == nullptr)
        return;
    // The height is fixed from the label's own hint before the text is set.
    m_textLabel->setFixedHeight(m_textLabel->sizeHint().height());
    FitText();
}

void CfgSelectItemWidget::FitText()
{
    if (m_textLabel == nullptr)
        return;
    // A row not yet shown has no width of its own yet: it is fitted once shown.
    if (!isVisible()) {
        m_textLabel->setText(m_item.strText);
        m_textLabel->setToolTip(QString());
        return;
    }
    m_textLabel->ensurePolished();   // the font it paints with comes from its style sheet
    // Activating the layout first makes the label's width current before it is measured.
    if (QLayout* row = layout())
        row->activate();
    const QString shown = ToolNameElide::Text(m_textLabel->fontMetrics(), m_item.strText, m_textLabel->width());
    m_textLabel->setText(shown);
    // The tool tip shows the whole name only when the shown text was elided.
    m_textLabel->setToolTip(shown == m_item.strText ? QString() : m_item.strText);
}

void CfgSelectItemWidget::resizeEvent(QResizeEvent* event)
{
    TVNCustomWidget::resizeEvent(event);
    FitText();
}

void CfgSelectItemWidget::showEvent(QShowEvent* event)
{
    TVNCustomWidget::showEvent(event);
    FitText();
}

RESULT_DISPLAY_ITEM CfgSelectItemWidget::GetItem() const
{
    RESULT_DISPLAY_ITEM item = m_item;
    // The check box state wins over the stored item, so the dialog reads what the user sees.
    if (m_checkBox != nullptr)
        item.bChecked = m_checkBox->isChecked();
    return item;
}

void CfgSelectItemWidget::OnItemSelected(int nState)
{
    // The state is recorded before the signal, so a receiver calling GetItem sees it already.
    m_item.bChecked = nState != 0;
    emit SigSelected(nState);
}

void CfgSelectItemWidget::SetChecked(bool checked)
{
    // If the connection is missing, disconnect fails and nothing changes, neither the box nor
    // m_item.
    if (m_checkBox == nullptr
        || !disconnect(m_checkBox, &TVNCustomCheckBox::sigStateChanged, this, &CfgSelectItemWidget::OnItemSelected))
        return;
    m_checkBox->setChecked(checked);
    m_item.bChecked = checked;
    connect(m_checkBox, &TVNCustomCheckBox::sigStateChanged, this, &CfgSelectItemWidget::OnItemSelected);
}
