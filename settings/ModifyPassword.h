#pragma once
#include "TVNCustomMainWindow.h"

// Change-password dialog. Stand-in: an empty dialog under the real constructor.
class ModifyPassword : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit ModifyPassword(QWidget* parent = nullptr);

signals:
    void sigLogout();

};
