#include "YdDeviceLogWidget.h"

YdDeviceLogWidget::YdDeviceLogWidget(QWidget* parent)
    : QWidget(parent)
{
}
