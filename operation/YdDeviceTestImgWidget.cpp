#include "YdDeviceTestImgWidget.h"

YdDeviceTestImgWidget::YdDeviceTestImgWidget(QWidget* parent, int selectionMode)
    : QWidget(parent)
    , m_selectionMode(selectionMode)
{
}
