#include "YdRunningMgrWindow.h"

YdRunningMgrWindow::YdRunningMgrWindow(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    cSetTitleText(tr("Operation Management"));
    cSetButtons(2);
    resize(640, 420);
}
