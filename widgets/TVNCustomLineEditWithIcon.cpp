/*
 * Lays an icon label and an image button over a line edit in one row. The icon sits after 16
 * pixels and the button against a 12-pixel right margin, and the text margins keep the text clear
 * of both. SetRightBtnVisible only stores the button's visibility, and setVisible applies it. It
 * must therefore be called before the edit is shown, or be followed by showing the edit again.
 */
#include "TVNCustomLineEditWithIcon.h"

#include <QtWidgets/QHBoxLayout>

#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"

TVNCustomLineEditWithIcon::TVNCustomLineEditWithIcon(QWidget* parent)
    : QLineEdit(parent)
    , TVNCustomObject(this, QString(), "Default")
{
    cSetClassName(metaObject()->className());
    setContextMenuPolicy(Qt::NoContextMenu);

    m_leftIcon = new TVNCustomLabel(this);
    m_rightBtn = new TVNCustomPushButton(this);
    m_rightBtn->setCursor(Qt::ArrowCursor);
    m_rightBtn->cSetParentClassName(metaObject()->className());
    // Signal-to-signal forwarding means users connect to cSigRightBtnClicked rather than to the
    // button itself.
    connect(m_rightBtn, &QPushButton::clicked, this, &TVNCustomLineEditWithIcon::cSigRightBtnClicked);

    QHBoxLayout* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(0);
    row->addSpacing(16);
    row->addWidget(m_leftIcon, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch();
    row->addWidget(m_rightBtn, 0, Qt::AlignRight | Qt::AlignVCenter);
    // Text never runs under the icon or the button.
    setTextMargins(62, 9, 62, 9);
}

TVNCustomLineEditWithIcon::~TVNCustomLineEditWithIcon() = default;

void TVNCustomLineEditWithIcon::SetLeftIcon(const QString& path)
{
    m_leftIcon->cSetBackgroundImage(path, 0);
}

void TVNCustomLineEditWithIcon::SetRightBtnImage(const QString& path, int state)
{
    m_rightBtn->cSetBackgroundImage(path, state);
}

void TVNCustomLineEditWithIcon::SetRightBtnVisible(bool visible)
{
    m_rightWanted = visible;
}

void TVNCustomLineEditWithIcon::setVisible(bool visible)
{
    // The wanted state is applied as the edit is shown, before the base class shows its children.
    // Hiding the edit leaves the stored flag untouched.
    if (visible && m_rightBtn)
        m_rightBtn->setVisible(m_rightWanted);
    QLineEdit::setVisible(visible);
}
