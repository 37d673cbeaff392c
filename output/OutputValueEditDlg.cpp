/*
 * Dialog that edits an OK and an NG output text. The constructor seeds both line edits from the
 * given values, cOnOKClicked checks the texts and stores them trimmed and cut to length, and
 * GetValues hands back what was stored. Until OK is accepted, GetValues returns the constructor's
 * values, so a cancelled dialog leaves them as given.
 */
#include "OutputValueEditDlg.h"

#include <QEvent>
#include <QFormLayout>

#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTitleBar.h"
#include "ZRNInterface.h"

OutputValueEditDlg::OutputValueEditDlg(const QString& okValue, const QString& ngValue, QWidget* parent)
    : TVNCustomMainWindow(parent), m_okValue(okValue), m_ngValue(ngValue)
{
    if (!InitUi())
        return;
    cSetButtons(3);
    cSetEnableButtonBar(true);
    cTitleBar()->cSetTitleControls(4);
    RetranslateUi();
}

bool OutputValueEditDlg::InitUi()
{
    auto* central = new QWidget(this);
    auto makeLabel = [central]() {
        auto* label = new TVNCustomLabel(central);
        label->cSetFontSize(14);
        label->cSetFontColor(QStringLiteral("#666666"));
        label->setFixedHeight(32);
        return label;
    };
    m_okLabel = makeLabel();
    m_ngLabel = makeLabel();
    m_okEdit = new TVNCustomLineEdit(central, 2);
    m_ngEdit = new TVNCustomLineEdit(central, 2);
    m_okEdit->setFixedHeight(32);
    m_ngEdit->setFixedHeight(32);
    m_okEdit->setText(m_okValue);
    m_ngEdit->setText(m_ngValue);

    auto* form = new QFormLayout(central);
    form->setContentsMargins(50, 50, 50, 50);
    form->setSpacing(22);
    form->setVerticalSpacing(18);
    form->addRow(m_okLabel, m_okEdit);
    form->addRow(m_ngLabel, m_ngEdit);
    cSetCentralWidget(central);
    setFixedSize(418, 268);
    return true;
}

void OutputValueEditDlg::GetValues(QString* okValue, QString* ngValue) const
{
    // Either pointer may be null, and that value is then skipped.
    if (okValue != nullptr)
        *okValue = m_okValue;
    if (ngValue != nullptr)
        *ngValue = m_ngValue;
}

void OutputValueEditDlg::cOnOKClicked()
{
    if (m_okEdit == nullptr || m_ngEdit == nullptr)
        return;
    const QString ok = m_okEdit->text().trimmed();
    const QString ng = m_ngEdit->text().trimmed();
    // tested after trimming: a text of blanks only would reach the camera empty
    if (ok.isEmpty() || ng.isEmpty()) {
        // The dialog stays open: the base OK handler is not reached and nothing is stored.
        TVNCustomMessageBox::warning(this, tr("Output value is required."), tr("Prompt"), 1);
        return;
    }
    // cut at a whole UTF-8 character within the camera's limit
    m_okValue = ZRNInterface::cutString(ok, kMaxValueBytes, "UTF-8");
    // For example, twelve three-byte CJK characters make 36 bytes; within the 31-byte limit only
    // ten whole characters (30 bytes) fit.
    m_ngValue = ZRNInterface::cutString(ng, kMaxValueBytes, "UTF-8");
    // The base handler runs only after both values are stored, so a caller reading GetValues after
    // acceptance sees the cut texts.
    TVNCustomMainWindow::cOnOKClicked();
}

void OutputValueEditDlg::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // The label check keeps RetranslateUi, which writes to both labels, from running before InitUi
    // has created them.
    if (event->type() == QEvent::LanguageChange && m_okLabel != nullptr)
        RetranslateUi();
}

void OutputValueEditDlg::RetranslateUi()
{
    cSetTitleText(tr("Edit"));
    m_okLabel->setText(tr("Output Value of OK"));
    m_ngLabel->setText(tr("Output Value of NG"));
}
