/*
 * Builds a switch from two equal push buttons in a row. A click on either one restyles both
 * through SetCheckedStyle, stores the index and emits checkedChanged. Calling SetCheckedStyle
 * directly restyles without emitting. Labels come from Retranslate and are set again on each
 * language change.
 */
#include "TVNCustomSelectButton.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>

#include "TVNCustomPushButton.h"

namespace {
TVNCustomPushButton* MakeSegment(QWidget* parent)
{
    // Each segment is 88 by 28 with a 13-pixel font and a 1-pixel border.
    TVNCustomPushButton* button = new TVNCustomPushButton(parent, 2);
    button->setFixedSize(88, 28);
    QFont font("Microsoft YaHei");
    font.setPixelSize(13);
    button->setFont(font);
    button->cSetBorderWidth(1, 4, 0);
    button->cSetControlClickEvent(true);
    return button;
}
}

TVNCustomSelectButton::TVNCustomSelectButton(QWidget* parent)
    : TVNCustomWidget(parent)
{
    setFixedSize(178, 28);
    m_first = MakeSegment(this);
    m_second = MakeSegment(this);
    QHBoxLayout* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_first);
    row->addWidget(m_second);
    row->addStretch();
    Retranslate();

    connect(m_first, &QPushButton::clicked, this, &TVNCustomSelectButton::OnBtnFirstClicked);
    connect(m_second, &QPushButton::clicked, this, &TVNCustomSelectButton::OnBtnSecondClicked);

    // Starts on the first segment, so m_checked leaves -1 here.
    SetCheckedStyle(0);
    emit checkedChanged(0);
}

void TVNCustomSelectButton::Retranslate()
{
    m_first->setText(tr("Camera Mode"));
    m_second->setText(tr("Image Mode"));
}

void TVNCustomSelectButton::StyleHighlighted(TVNCustomPushButton* button)
{
    button->cSetFontColor("#ffffff", 0);
    button->cSetBorderColor("#5C447FE2", 4, 0);
    button->cSetBackgroundColor("#6976A5FF", 0);
}

void TVNCustomSelectButton::StylePlain(TVNCustomPushButton* button)
{
    button->cSetFontColor("TVN_DB_COLOR_Color_SelectBtn_Second_Unchecked_Text", 0);
    button->cSetBorderColor("TVN_DB_COLOR_Color_SelectBtn_Second_Unchecked_Border", 4, 0);
    button->cSetBackgroundColor("TVN_DB_COLOR_Color_SelectBtn_Second_Unchecked_Bg", 0);
}

// Only 0 and 1 change the styles and m_checked; any other index only repaints.
void TVNCustomSelectButton::SetCheckedStyle(int index)
{
    if (index == 0) {
        StyleHighlighted(m_first);
        StylePlain(m_second);
        m_checked = 0;
    } else if (index == 1) {
        StylePlain(m_first);
        StyleHighlighted(m_second);
        m_checked = 1;
    }
    update();
}

// Emits even when this segment was already checked.
void TVNCustomSelectButton::OnBtnFirstClicked()
{
    SetCheckedStyle(0);
    emit checkedChanged(0);
}

void TVNCustomSelectButton::OnBtnSecondClicked()
{
    SetCheckedStyle(1);
    emit checkedChanged(1);
}

void TVNCustomSelectButton::changeEvent(QEvent* event)
{
    // Only the two labels depend on the language; the base handler still sees every change event.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TVNCustomWidget::changeEvent(event);
}
