#include "CommunicationSettingDlg.h"

CommunicationSettingDlg::CommunicationSettingDlg(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    cSetTitleText(tr("Communication"));
    cSetButtons(2);
    resize(640, 420);
}
