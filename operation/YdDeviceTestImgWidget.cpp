/*
 * Makes the imported-test-image page: the shared image page built with kind Imported and the
 * caller's selection mode.
 */
#include "YdDeviceTestImgWidget.h"

YdDeviceTestImgWidget::YdDeviceTestImgWidget(QWidget* parent, int selectionMode)
    : YdDeviceImgPageBase(parent, selectionMode, Imported)
{
}
