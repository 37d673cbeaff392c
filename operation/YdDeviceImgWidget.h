#pragma once

#include "YdDeviceImgPageBase.h"

// "Acquired Image" page: the images the camera saved while running.
class YdDeviceImgWidget : public YdDeviceImgPageBase
{
    Q_OBJECT

public:
    YdDeviceImgWidget(QWidget* parent, int selectionMode);
};
