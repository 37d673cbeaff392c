/*
 * Makes the acquired-image page: the shared image page built with kind Acquired and the caller's
 * selection mode.
 */
#include "YdDeviceImgWidget.h"

YdDeviceImgWidget::YdDeviceImgWidget(QWidget* parent, int selectionMode)
    : YdDeviceImgPageBase(parent, selectionMode, Acquired)
{
}
