#pragma once
#include "TVNCustomMainWindow.h"

// Operation management dialog. Stand-in: an empty dialog under the real constructor.
class YdRunningMgrWindow : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit YdRunningMgrWindow(QWidget* parent = nullptr);

};
