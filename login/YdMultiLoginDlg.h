#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include "TVNCustomMainWindow.h"
#include "YdControlTypes.h"
#include "YdLoginTypes.h"

class TVNCustomPushButton;
class YdLoginOptWidget;

// Hosts one login panel in its multi-camera mode. The camera list creates it on the stack for
// every login or logout it runs: either shown modally for one camera, or hidden, running a batch
// through the panel's worker while events keep flowing.
class YdMultiLoginDlg : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit YdMultiLoginDlg(QWidget* parent = nullptr);
    ~YdMultiLoginDlg() override;

    void SetDeviceInfo(const QEB_STRUCT_DEVICE_INFO& record);
    // Both return when the worker has ended; true when every login of the batch succeeded.
    bool ExecLogin(const QMap<int, CAMERA_LOGIN_PARAMS>& requests, const QString& loadingText);
    bool ExecLogout(const QList<int>& cameraIds, const QString& loadingText);
    bool GetResult() const { return m_result; }
    // Why the last login run failed (the camera's error text); empty after a success.
    QString LastLoginError() const;

    YdLoginOptWidget* LoginPanel() const { return m_panel; }
    TVNCustomPushButton* CloseButton() const { return m_closeButton; }

public slots:
    void OnPanelDone();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void WaitForWorker();

    bool m_result = false;
    TVNCustomPushButton* m_closeButton = nullptr;
    YdLoginOptWidget* m_panel = nullptr;
};
