#pragma once
#include "TVNCustomMainWindow.h"

// Communication settings dialog. Stand-in: an empty dialog under the real constructor.
class CommunicationSettingDlg : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit CommunicationSettingDlg(QWidget* parent = nullptr);

};
