#pragma once
#include <QList>
#include <QString>
#include "TVNCustomMainWindow.h"
#include "YdControlTypes.h"

class QListWidget;
class TVNCustomComboBox;
class TVNCustomLabel;
class TVNCustomPushButton;
class TVNPasswordLineEdit;

// Login dialog of the main window. Stand-in until the camera list and login panel are built: it
// lists the discovered cameras and logs one in or out directly, without a worker thread.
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

    // Logs the selected camera in under the chosen role; false (with a message) on failure.
    bool LoginSelected();
    // Its Log In button stands for the kit's OK: Return logs in while the button is enabled.
    bool cTakesReturn() const override;

public slots:
    // Return and Enter log the selected camera in; the dialog closes only on success.
    void cOnOKClicked() override;

signals:
    void SigLogin(int nCameraID);
    void SigLogout(int nCameraID);

protected:
    void changeEvent(QEvent* event) override;

private:
    void OnLogoutClicked();
    void UpdateButtons();

    QListWidget* m_cameras = nullptr;
    TVNCustomLabel* m_hint = nullptr;
    TVNCustomLabel* m_roleLabel = nullptr;
    TVNCustomLabel* m_passwordLabel = nullptr;
    TVNCustomComboBox* m_role = nullptr;
    TVNPasswordLineEdit* m_password = nullptr;
    TVNCustomPushButton* m_login = nullptr;
    TVNCustomPushButton* m_logout = nullptr;
};
