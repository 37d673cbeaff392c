/*
 * Tells a user in the operator role that the project editing page needs another role, and offers
 * to switch; the custom button clicks go to OnBtnClicked, which ends the dialog accepted or
 * rejected so that its caller can read the choice from the result.
 */
#include "SwitchUserRoleTipDlg.h"

#include <QtWidgets/QHBoxLayout>

#include "TVNCustomLabel.h"
#include "TVNCustomWidget.h"

SwitchUserRoleTipDlg::SwitchUserRoleTipDlg(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("SwitchUserRoleTipDlg"));
    cSetTitleText(tr("Prompt"));
    cAddCustomButtons({tr("Switch Role"), tr("Cancel")});
    cSetEnableButtonBar(true);
    m_label = new TVNCustomLabel(this);
    m_label->cSetFontSize(16);
    m_label->cSetFontColor(QStringLiteral("#666666"));
    m_label->setWordWrap(true);
    m_label->setText(tr("The operator role cannot enter the project editing page, please switch role first."));
    auto* central = new TVNCustomWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(0);
    layout->addWidget(m_label);
    cSetCentralWidget(central);
    connect(this, &TVNCustomMainWindow::cSigButtonClick, this, &SwitchUserRoleTipDlg::OnBtnClicked);
}

void SwitchUserRoleTipDlg::OnBtnClicked(int nIndex)
{
    // Only index 0 accepts; any other index rejects, so the dialog is accepted for just one
    // button.
    if (nIndex == 0)
        accept();
    else
        reject();
}
