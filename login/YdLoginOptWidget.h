#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include "IYdListen.h"
#include "TVNCustomWidget.h"
#include "YdControlTypes.h"
#include "YdLoginTypes.h"

class TVNCustomCheckBox;
class TVNCustomComboBoxWithIcon;
class TVNCustomLabel;
class TVNCustomLineEditWithIcon;
class TVNCustomLoginButton;
class TVNCustomPushButton;
class YdLoginThread;

// The panel in which one camera is logged in or out: roles, password with a show/hide button,
// "Remember me", "Forgot password" and the round login button. Mode 0 sits in the login dialog,
// mode 1 in the multi-camera login dialog (it then shows its own loading dialog). Every login and
// logout of the client runs through the panel's worker.
class YdLoginOptWidget : public TVNCustomWidget, public IYdListen
{
    Q_OBJECT

public:
    enum Mode { ModeLoginDialog = 0, ModeMultiLogin = 1 };

    explicit YdLoginOptWidget(int mode = ModeLoginDialog, QWidget* parent = nullptr);
    ~YdLoginOptWidget() override;

    // The camera the panel shows (camera index -1: none). With rebuild the panel is refreshed.
    void SetDeviceInfo(const QEB_STRUCT_DEVICE_INFO& info, bool rebuild = true);
    QEB_STRUCT_DEVICE_INFO GetDeviceInfo() const;

    // Passed on to the worker; an empty loading text shows no loading dialog.
    void StartLogin(const QMap<int, CAMERA_LOGIN_PARAMS>& requests, const QString& loadingText);
    void StartLogout(const QList<int>& cameraIds, const QString& loadingText);

    // True from a start until the worker has worked every queued request.
    bool IsLoginThreadRunning() const;
    // False once a login of the current run was refused.
    bool GetLoginResult() const;
    // The error text of the last failed login of the last run; empty when none failed.
    QString LastLoginError() const { return m_lastLoginError; }

    void Retranslate();
    void UpdateLoginPanel();
    // The shown camera's login was refused for `role`: the next try is offered with that role,
    // the password marked and the camera's reason beside it.
    void ShowRefusedLogin(int role, const QString& reason);

    // 1-4 for the selected role text, 0 when none matches.
    int GetCurrentRole() const;
    static QString GetRoleText(int role);

    // An empty title becomes "Prompt"; a non-empty detail is the main text, text the second one.
    static void ShowMessage(QWidget* parent, const QString& text, const QString& detail, const QString& title,
                            int iconStyle);

    // Without the cameras' plug-in nothing can be logged in or added: says so over parent (which
    // file and why) and returns true; false with the plug-in there.
    static bool SaidPluginMissing(QWidget* parent);

    // Called after every successful login of the shown camera with its serial number; the run-data
    // export sits in a library linked after this one, so the program registers it here.
    using LoginSucceededHook = void (*)(const QString& serialNumber);
    static void SetLoginSucceededHook(LoginSucceededHook hook);

    // Handles YD_MSG_PASSWORD_CHANGED only.
    void notify(int messageId, void* param) override;

    // Children, for the hosting dialogs and tests.
    TVNCustomLineEditWithIcon* CameraNameEdit() const { return m_cameraName; }
    TVNCustomComboBoxWithIcon* RoleCombo() const { return m_roleCombo; }
    TVNCustomLineEditWithIcon* PasswordEdit() const { return m_password; }
    TVNCustomLabel* ErrorLabel() const { return m_errorLabel; }
    TVNCustomPushButton* ForgetPasswordButton() const { return m_forgetPassword; }
    TVNCustomCheckBox* RememberBox() const { return m_remember; }
    TVNCustomLoginButton* LoginButton() const { return m_loginButton; }
    YdLoginThread* LoginThread() const { return m_loginThread; }
    bool IsLogInOffered() const { return m_logInOffered; }
    bool IsAutoLoginStored() const { return m_autoLoginStored; }

    static const char* const kFieldStyle;
    static const char* const kFieldErrorStyle;
    static constexpr quint32 kWrongPasswordCode = 0x90006600u;

signals:
    void SigLogin(long lCamID);
    void SigLogout(long lCamID);
    // A login of the shown camera failed: the dialog that hosts the panel is to be shown.
    void SigShowLoginWindow(long lCamID);

public slots:
    void OnLoginBtnClicked();
    void OnForgetPasswordBtnClicked();
    void OnRemberPwdCheckBoxStateChanged(int nState);
    void OnSigLineEditPwdRightBtnClicked();
    void OnSigLineEditPwdTextChanged(const QString& strNewText);
    void OnSigOneCameraLogin(CAMERA_LOGIN_INFO stCameraLoginInfo, QString strError, uint nErrorCode);
    void OnUserRoleChanged(QString strNewRole);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool InitWidgets();
    bool InitLayout();
    bool InitConnections();
    void SetControlsEnabled(bool on);
    void LoadRoleLogin(int role);
    void SetPasswordShown(bool shown);
    void FillStoredPassword(const QString& password);
    void SetPasswordErrorStyle(bool error);
    void ConnectFillSignals(bool on);
    bool IsShownCamera(int cameraIndex) const;
    QByteArray SerialKey() const;
    QString m_lastLoginError;

    bool m_autoLoginStored = false;
    bool m_logInOffered = true;
    int m_mode = ModeLoginDialog;
    TVNCustomLineEditWithIcon* m_cameraName = nullptr;
    TVNCustomComboBoxWithIcon* m_roleCombo = nullptr;
    TVNCustomLineEditWithIcon* m_password = nullptr;
    TVNCustomLabel* m_errorLabel = nullptr;
    TVNCustomPushButton* m_forgetPassword = nullptr;
    TVNCustomCheckBox* m_remember = nullptr;
    TVNCustomLoginButton* m_loginButton = nullptr;
    TVNCustomLabel* m_title = nullptr;
    TVNCustomLabel* m_logo = nullptr;
    QString m_rememberedPassword;
    YdLoginThread* m_loginThread = nullptr;
    QEB_STRUCT_DEVICE_INFO m_deviceInfo;
    bool m_passwordShown = false;
    // The field holds a password read from the login store: it is never shown in clear.
    bool m_passwordFromStore = false;
};
