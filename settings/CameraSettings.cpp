#include "CameraSettings.h"

CameraSettings::CameraSettings(QWidget* ioPage, QWidget* parent)
    : TVNCustomMainWindow(parent)
    , m_ioPage(ioPage)
{
    cSetTitleText(tr("Camera Settings"));
    cSetButtons(2);
    resize(640, 420);
}
