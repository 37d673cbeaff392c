/*
 * A three-button prompt shown before the current scheme is left, with button texts and a message
 * chosen by mode. Button 1 closes with result 1 and any button other than 1 or 2 closes with
 * result 0. Button 2 hides the dialog and emits SigSaveScheme; the dialog then stays in its modal
 * loop until a bus message ends it. YD_MSG_SCHEME_SAVED gives result 1 and YD_MSG_SCHEME_SWITCHING
 * gives result 0.
 */
#include "ConfirmSaveSchemeDlg.h"

#include <QHBoxLayout>

#include "TVNCustomLabel.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustomWidget.h"
#include "YdListenManager.h"

ConfirmSaveSchemeDlg::ConfirmSaveSchemeDlg(int mode, QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    cSetTitleText(tr("Prompt"));
    // Framed like the other prompts: over the white project list it would have no edge at all.
    cEnableDefualtShadow();
    if (TVNCustomTitleBar* bar = cTitleBar())
        bar->cSetTitleControls(4);
    YdListenManager::Instance()->AddListener(this, 1);
    // The buttons' order gives the indexes OnBtnClicked receives: 0 Cancel, 1 leave, 2 save and
    // leave.
    cAddCustomButtons(GetButtonTexts(mode));
    cSetEnableButtonBar(true);

    auto* body = new TVNCustomWidget(this);
    m_prompt = new TVNCustomLabel(GetPromptText(mode), body);
    m_prompt->setObjectName(QStringLiteral("Prompt"));
    m_prompt->cSetFontSize(16);
    m_prompt->cSetFontColor(QStringLiteral("#666666"));
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(40, 40, 40, 40);
    row->setSpacing(0);
    row->addWidget(m_prompt);
    cSetCentralWidget(body);
    // The constructor registers with the bus, and the destructor removes the listener.
    connect(this, &TVNCustomMainWindow::cSigButtonClick, this, &ConfirmSaveSchemeDlg::OnBtnClicked);
}

ConfirmSaveSchemeDlg::~ConfirmSaveSchemeDlg()
{
    YdListenManager::Instance()->RemoveListener(this);
}

QStringList ConfirmSaveSchemeDlg::GetButtonTexts(int mode)
{
    switch (mode) {
    case CONFIRM_SAVE_EXIT:
        return {tr("Cancel"), tr("Exit Edit"), tr("Save and Exit")};
    case CONFIRM_SAVE_COPY:
        return {tr("Cancel"), tr("Copy Project"), tr("Save and Copy")};
    case CONFIRM_SAVE_EXPORT:
        return {tr("Cancel"), tr("Export Project"), tr("Save and Export")};
    // The switch mode and any unknown mode share this case.
    default:
        return {tr("Cancel"), tr("Switch Project"), tr("Save and Switch")};
    }
}

QString ConfirmSaveSchemeDlg::GetPromptText(int mode)
{
    switch (mode) {
    case CONFIRM_SAVE_COPY:
        return tr("Copying the current project. Make sure the project is saved.");
    case CONFIRM_SAVE_EXPORT:
        return tr("Exporting the current project. Make sure the project is saved.");
    // The exit and switch modes share this prompt.
    default:
        return tr("Exiting from the current project. Make sure the project is saved.");
    }
}

QString ConfirmSaveSchemeDlg::PromptText() const
{
    return m_prompt->text();
}

void ConfirmSaveSchemeDlg::OnBtnClicked(int nIndex)
{
    // Any index other than 1 or 2 is treated as Cancel.
    if (nIndex == 1) {
        done(1);
    } else if (nIndex == 2) {
        // Stays in its modal loop until the bus reports the save or a switch.
        hide();
        // The flag is set through SetUpdateSchemeList and is true unless changed.
        emit SigSaveScheme(m_updateSchemeList);
    } else {
        done(0);
    }
}

// These messages also end the dialog while it is still visible, not only after a save request.
void ConfirmSaveSchemeDlg::notify(int messageId, void* /*param*/)
{
    if (messageId == YD_MSG_SCHEME_SAVED)
        done(1);
    else if (messageId == YD_MSG_SCHEME_SWITCHING)
        done(0);
}
