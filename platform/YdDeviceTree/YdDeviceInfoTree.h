#pragma once

#include "TVNCustomTreeWidget.h"

// Information view under the camera list; its owner fills the rows. Values can be copied.
class YdDeviceInfoTree : public TVNCustomTreeWidget
{
    Q_OBJECT
public:
    explicit YdDeviceInfoTree(QWidget* parent = nullptr);
};
