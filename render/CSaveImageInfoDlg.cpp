#include "CSaveImageInfoDlg.h"

CSaveImageInfoDlg::CSaveImageInfoDlg(int cameraIndex, QWidget* parent)
    : TVNCustomMainWindow(parent)
    , m_cameraIndex(cameraIndex)
{
    cSetTitleText(tr("Saving Images"));
    cSetButtons(2);
    resize(640, 420);
}
