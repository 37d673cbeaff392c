#pragma once
#include <QFuture>
#include <QList>
#include "TVNCustomMainWindow.h"
#include "YdControlTypes.h"

// Multi-camera window. Stand-in: an empty top-level window that reports its closing.
class YdMultiClient : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit YdMultiClient(QWidget* parent = nullptr);

    void ResetWindowDivision();
    void SetCurrentCameraID(int cameraIndex);
    void StartupRunMonitor();
    int GetReturnCameraID() const;
    QFuture<void> StartExecCameraRunStateProc(const QList<int>& cameraIndexes);
    void GetCameraRuntimeInfo(int cameraIndex, DEVICE_RUNTIME_INFO* out);

signals:
    void SigCloseMultiClient();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int m_currentCamera = -1;
};
