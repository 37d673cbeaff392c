#include "ModifyPassword.h"

ModifyPassword::ModifyPassword(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    cSetTitleText(tr("Change Password"));
    cSetButtons(2);
    resize(640, 420);
}
