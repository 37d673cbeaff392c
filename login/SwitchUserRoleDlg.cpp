#include "SwitchUserRoleDlg.h"

SwitchUserRoleDlg::SwitchUserRoleDlg(int cameraIndex, QWidget* parent)
    : TVNCustomMainWindow(parent)
    , m_cameraIndex(cameraIndex)
{
    cSetTitleText(tr("Switch Role"));
    cSetButtons(3);
    resize(400, 240);
}

void SwitchUserRoleDlg::OnCurrentUserRoleLogoutSuc(int nCameraID)
{
    Q_UNUSED(nCameraID);
}
