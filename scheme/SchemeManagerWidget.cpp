#include "SchemeManagerWidget.h"

SchemeManagerWidget::SchemeManagerWidget(int cameraIndex, int mainWindowMode, QWidget* parent)
    : TVNCustomMainWindow(parent)
    , m_cameraIndex(cameraIndex)
    , m_mode(mainWindowMode)
{
    cSetTitleText(tr("Project"));
    resize(800, 560);
}

void SchemeManagerWidget::RefreshSchemeList() {}
