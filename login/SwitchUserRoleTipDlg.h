#pragma once

#include "TVNCustomMainWindow.h"

class TVNCustomLabel;

// Tells an Operator that the scheme editing page needs another role; exec gives 1 for
// "Switch Role", 0 for "Cancel" or a closed window.
class SwitchUserRoleTipDlg : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit SwitchUserRoleTipDlg(QWidget* parent = nullptr);

    TVNCustomLabel* TextLabel() const { return m_label; }

public slots:
    void OnBtnClicked(int nIndex);

private:
    TVNCustomLabel* m_label = nullptr;
};
