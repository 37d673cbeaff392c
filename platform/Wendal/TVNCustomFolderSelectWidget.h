#pragma once

#include "TVNCustomLineEdit.h"

// Line edit with a search button for choosing a folder. With auto-select the button opens the
// folder dialog and puts the chosen folder in; otherwise it only emits cSigSearchClicked.
class TVNCustomFolderSelectWidget : public TVNCustomLineEdit
{
    Q_OBJECT
public:
    explicit TVNCustomFolderSelectWidget(const QString& text = QString(), QWidget* parent = nullptr);

    void cSetAutoSelectFolder(bool on) { m_auto = on; }
    bool cAutoSelectFolder() const { return m_auto; }
    TVNCustomLineEdit* lineEdit() { return this; }

signals:
    void SigFolderSelected(const QString& folder);

private slots:
    void OnSearchClicked();

private:
    bool m_auto = false;
};
