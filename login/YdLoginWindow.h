#pragma once
#include <QList>
#include <QString>
#include "TVNCustomMainWindow.h"

// Login dialog of the main window. Stand-in until the camera list and login panel are built:
// it shows an empty frame, and logs cameras out directly through the device-control manager.
class YdLoginWindow : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit YdLoginWindow(QWidget* parent = nullptr);

    void RefreshDeviceList();
    // Logs the cameras out; each finished logout is reported by SigLogout after this returns,
    // as the login worker does.
    void StartLogout(const QList<int>& cameraIds, const QString& loadingText);
    void Retranslate();
    QString GetCameraName(int cameraIndex) const;

signals:
    void SigLogin(int nCameraID);
    void SigLogout(int nCameraID);

protected:
    void changeEvent(QEvent* event) override;

private:
    class TVNCustomLabel* m_hint = nullptr;
};
