#pragma once
#include "TVNCustomMainWindow.h"

class TVNCustomFolderSelectWidget;

// Chooses the folder of locally saved images; hands it to the device-control plug-in and to the
// client settings. The folder cannot change while a camera is saving.
class CSaveImagePath : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit CSaveImagePath(QWidget* parent = nullptr);
    TVNCustomFolderSelectWidget* FolderField() const { return m_folder; }

public slots:
    void UpdateCtrlState();

protected:
    void cOnOKClicked() override;

private:
    TVNCustomFolderSelectWidget* m_folder = nullptr;
};
