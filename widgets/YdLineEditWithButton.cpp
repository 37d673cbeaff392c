/*
 * Puts a fixed 50×24 push button at the right end of the line edit, through a layout set on the
 * edit itself. Clicks on the button are forwarded as cSigRightBtnClicked.
 */
#include "YdLineEditWithButton.h"

#include <QtWidgets/QHBoxLayout>

#include "TVNCustomPushButton.h"

YdLineEditWithButton::YdLineEditWithButton(QWidget* parent)
    : QLineEdit(parent)
    , TVNCustomObject(this, QString(), "Default")
{
    cSetClassName("YdLineEditWithButton");
    setContextMenuPolicy(Qt::NoContextMenu);

    m_button = new TVNCustomPushButton(this, 0);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus); // a click on it leaves the keyboard in the field
    m_button->cSetParentClassName("YdLineEditWithButton");
    m_button->setFixedSize(50, 24);
    m_button->cSetBackgroundColor("TVN_DB_COLOR_Color_LineEditWithButton_Bg_Default", 0);
    m_button->cSetBackgroundColor("#447FE2", 2);
    m_button->cSetBackgroundColor("#447FE2", 1);
    connect(m_button, &QPushButton::clicked, this, &YdLineEditWithButton::cSigRightBtnClicked);

    QHBoxLayout* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 12, 0);
    row->addStretch();
    row->addWidget(m_button, 0, Qt::AlignRight | Qt::AlignVCenter);
    // The right margin of 62 is the button's 50 pixels plus the layout's 12-pixel right margin, so
    // typed text never runs under the button.
    setTextMargins(10, 0, 62, 0);
}

void YdLineEditWithButton::SetButtonText(const QString& text)
{
    // Font size and colour are applied again on every call, together with the new text.
    m_button->cSetFontSize(14, 0);
    m_button->cSetFontColor("TVN_DB_COLOR_Color_LineEditWithButton_BtnText", 0);
    m_button->setText(text);
}
