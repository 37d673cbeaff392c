#pragma once
#include "TVNCustomMainWindow.h"

// Scheme manager window. Stand-in: an empty dialog with the signals the main window listens to.
class SchemeManagerWidget : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    SchemeManagerWidget(int cameraIndex, int mainWindowMode, QWidget* parent = nullptr);
    void RefreshSchemeList();

signals:
    void SigCreateScheme();
    void SigSwitchScheme(bool bIsNeedEdit);
    void SigEditScheme();
    void SigUpdateRunInfo();
    void SigUpdateScheme();
    void SigSaveScheme(bool bUpdateShemeList);
    void SigShowIOSettingsWidget(int nIndex);

private:
    int m_cameraIndex;
    int m_mode;
};
