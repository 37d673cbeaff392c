#pragma once
#include "TVNCustomMainWindow.h"

// Camera settings dialog. Stand-in: an empty dialog under the real constructor.
class CameraSettings : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit CameraSettings(QWidget* ioPage, QWidget* parent = nullptr);

private:
    QWidget* m_ioPage;
};
