#include "IOSettings.h"

IOSettings::IOSettings(QWidget* ioPluginWidget, QWidget* parent)
    : TVNCustomMainWindow(parent)
    , m_ioWidget(ioPluginWidget)
{
    cSetTitleText(tr("IO Settings"));
    cSetButtons(2);
    resize(640, 420);
}
