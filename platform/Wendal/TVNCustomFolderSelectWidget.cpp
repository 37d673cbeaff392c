/*
 * Line edit whose search button, with auto-select on, opens a folder dialog starting at the
 * current text, then stores and announces the chosen folder.
 */
#include "TVNCustomFolderSelectWidget.h"

#include "TVNCustom.h"

TVNCustomFolderSelectWidget::TVNCustomFolderSelectWidget(const QString& text, QWidget* parent)
    : TVNCustomLineEdit(parent)
{
    setText(text);
    cSetEnableSearchButton(true);
    connect(this, &TVNCustomLineEdit::cSigSearchClicked, this, &TVNCustomFolderSelectWidget::OnSearchClicked);
}

void TVNCustomFolderSelectWidget::OnSearchClicked()
{
    if (!m_auto)
        return;
    const QString folder = TVNCustom::getExistingDirectory(this, TVNCustom::kitText("Select Folder"), text());
    // An empty result leaves the text unchanged and emits nothing.
    if (folder.isEmpty())
        return;
    setText(folder);
    emit SigFolderSelected(folder);
}
