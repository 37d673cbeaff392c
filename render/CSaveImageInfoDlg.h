#pragma once
#include "TVNCustomMainWindow.h"

// Image-saving progress dialog. Stand-in: an empty dialog under the real constructor.
class CSaveImageInfoDlg : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit CSaveImageInfoDlg(int cameraIndex, QWidget* parent = nullptr);

private:
    int m_cameraIndex;
};
