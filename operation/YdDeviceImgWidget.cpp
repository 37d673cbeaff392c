#include "YdDeviceImgWidget.h"

YdDeviceImgWidget::YdDeviceImgWidget(QWidget* parent, int selectionMode)
    : QWidget(parent)
    , m_selectionMode(selectionMode)
{
}
