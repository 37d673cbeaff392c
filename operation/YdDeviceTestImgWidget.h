#pragma once

#include "YdDeviceImgPageBase.h"

// "Imported Image" page: the test images imported to the camera.
class YdDeviceTestImgWidget : public YdDeviceImgPageBase
{
    Q_OBJECT

public:
    YdDeviceTestImgWidget(QWidget* parent, int selectionMode);
};
