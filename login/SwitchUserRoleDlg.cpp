#include "SwitchUserRoleDlg.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QGridLayout>

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>

#include "IYdDeviceControl.h"
#include "LocalLoginInfo.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomWidget.h"
#include "TVNPasswordLineEdit.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdListenManager.h"
#include "YdLoginOptWidget.h"
#include "YdLoginThread.h"
#include "YdMessageDefine.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

SwitchUserRoleDlg::SwitchUserRoleDlg(int nCameraID, QWidget* parent)
    : TVNCustomMainWindow(parent)
    , m_cameraId(nCameraID)
{
    setObjectName(QStringLiteral("SwitchUserRoleDlg"));
    YdListenManager::Instance()->AddListener(this, 1);
    cSetBackgroundColor(QStringLiteral("#FFFFFF"));
    setFixedSize(418, 268);
    cSetTitleText(tr("Switch Role"));
    cSetButtons(3);

    auto makeLabel = [this](const QString& text) {
        auto* label = new TVNCustomLabel(this);
        label->cSetFontSize(16);
        QFont font = label->font();
        font.setPixelSize(16); // the layout measures the text in the size it is drawn in
        label->setFont(font);
        label->cSetFontColor(QStringLiteral("#666666"));
        label->setText(text);
        // At least 72 wide; longer texts (other fonts, other languages) are not cut.
        label->setMinimumWidth(72);
        return label;
    };
    m_roleLabel = makeLabel(tr("Role"));
    m_roleCombo = new TVNCustomComboBox(this, 2, false);
    m_roleCombo->setFixedSize(234, 32);
    FillRoleCombo();
    m_passwordLabel = makeLabel(tr("Password"));
    m_password = new TVNPasswordLineEdit(this, 2);
    m_password->setFixedSize(234, 32);
    m_password->setPlaceholderText(tr("Enter password"));
    m_password->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[a-zA-Z0-9@$!%*#_~?&]{6,15}$")), m_password));

    auto* central = new TVNCustomWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(40, 48, 40, 52);
    // The dialog's width is fixed: a label wider than 72 takes its room from the spacing.
    const int labelWidth = qMax(m_roleLabel->sizeHint().width(), m_passwordLabel->sizeHint().width());
    grid->setHorizontalSpacing(qMax(12, 32 - qMax(0, labelWidth - 72)));
    grid->setVerticalSpacing(16);
    grid->addWidget(m_roleLabel, 0, 0, Qt::AlignLeft);
    grid->addWidget(m_roleCombo, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_passwordLabel, 1, 0, Qt::AlignLeft);
    grid->addWidget(m_password, 1, 1, Qt::AlignLeft);
    cSetCentralWidget(central);

    YdControlManager* manager = YdControlManager::Instance();
    if (IYdDeviceControl* device = manager != nullptr ? manager->GetDevice(m_cameraId) : nullptr) {
        m_deviceInfo = QEB_STRUCT_DEVICE_INFO();
        device->GetDeviceInfo(&m_deviceInfo);
    }
}

SwitchUserRoleDlg::~SwitchUserRoleDlg()
{
    YdListenManager::Instance()->RemoveListener(this);
}

QString SwitchUserRoleDlg::GetRoleText(int role)
{
    // The same texts as the login panel's, so both always name a role alike.
    return YdLoginOptWidget::GetRoleText(role);
}

void SwitchUserRoleDlg::FillRoleCombo()
{
    m_roleCombo->clear();
    for (USER_ROLE role : YdUtilInteface::GetSwitchableRoles(m_cameraId))
        m_roleCombo->addItem(QIcon(), GetRoleText(role));
}

int SwitchUserRoleDlg::GetSelectedRole() const
{
    const QString text = m_roleCombo != nullptr ? m_roleCombo->currentText() : QString();
    for (int role = 1; role <= 4; ++role) {
        if (!text.isEmpty() && text == GetRoleText(role))
            return role;
    }
    return 0;
}

void SwitchUserRoleDlg::cOnOKClicked()
{
    if (m_password == nullptr)
        return;
    // Without a role the old session would be closed for a login that cannot succeed.
    if (GetSelectedRole() == 0) {
        TVNCustomMessageBox::error(this, tr("No other role of this camera can be chosen."), tr("Prompt"), 1);
        return;
    }
    if (!YdUtilInteface::IsPasswordValid(m_password->text())) {
        TVNCustomMessageBox::error(this, tr("The password is illegal."), tr("Prompt"), 1);
        return;
    }
    m_switching = true;
    m_code = m_password->text();
    m_role = GetSelectedRole();
    TVNCustomMainWindow::cOnOKClicked();
    emit SigCurrentUserRoleLogout(m_cameraId);
}

void SwitchUserRoleDlg::OnCurrentUserRoleLogoutSuc(int)
{
    emit SigNewUserRoleLogin(m_role, m_code, m_deviceInfo);
}

void SwitchUserRoleDlg::notify(int messageId, void* param)
{
    if (param == nullptr)
        return;
    if (messageId == YD_MSG_CAMERA_LOGGED_IN) {
        if (*static_cast<int*>(param) != m_cameraId)
            return;
        if (m_switching)
            RememberNewRolePassword();
        m_switching = false;
        m_success = true;
        accept();
        emit SigSwitchEnded();
    } else if (messageId == YD_MSG_LOGIN_FAILED) {
        const auto* info = static_cast<LOGIN_FAILED_INFO*>(param);
        if (info->nCameraIndex != m_cameraId)
            return;
        m_switching = false;
        m_success = false;
        m_error = info->strError;
        accept();
        emit SigSwitchEnded();
    }
}

void SwitchUserRoleDlg::WaitWhileSwitching(YdLoginThread* loginRun)
{
    QEventLoop wait;
    connect(this, &SwitchUserRoleDlg::SigSwitchEnded, &wait, &QEventLoop::quit);
    // Queued: the run's reports, posted before its end, reach their receivers first. Every run
    // sends its end once it is no longer busy.
    if (loginRun != nullptr)
        connect(loginRun, &YdLoginThread::SigThreadEnd, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    const QPointer<YdLoginThread> run(loginRun);
    const auto runs = [&run] { return run != nullptr && run->IsBusy(); };
    bool flushed = false;
    while (IsSwitching()) {
        if (!runs()) {
            // Nothing runs that could still announce the outcome, but a report of the ended run
            // (one that starts the login with the new role) may still be queued: let those
            // through once, then the switch has failed.
            if (flushed) {
                m_switching = false;
                m_success = false;
                break;
            }
            flushed = true;
            QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
        } else {
            flushed = false;
        }
        // -1: the client ends (QCoreApplication::exit ends every loop); the switch is left there.
        if (wait.exec() < 0)
            break;
    }
}

void SwitchUserRoleDlg::RememberNewRolePassword()
{
    static const char* const kFunction = "SwitchUserRoleDlg::RememberNewRolePassword";
    LocalLoginInfo* store = LocalLoginInfo::GetInstance();
    // Only a session of the chosen role: another role's remembered password is never replaced.
    if (store == nullptr || m_code.isEmpty() || int(YdUtilInteface::GetLoginRole(m_cameraId)) != m_role)
        return;
    const QString serial = m_deviceInfo.serial();
    if (!store->SetLoginPasswordFromString(serial, m_code, m_role) || !store->SaveLoginInfo())
        YD_CORE_LOG(3, kFunction, "EnableAutoLogin Failed SN %s", serial.toUtf8().constData());
}

QMap<int, CAMERA_LOGIN_PARAMS> SwitchUserRoleDlg::NewRoleLoginRequest(int nUserRole, const QString& strCode,
                                                                     const QEB_STRUCT_DEVICE_INFO& stDeviceInfo)
{
    CAMERA_LOGIN_PARAMS request;
    request.nLoginRole = nUserRole;
    request.stDeviceInfo = stDeviceInfo;
    request.strPassword = strCode;
    if (LocalLoginInfo* store = LocalLoginInfo::GetInstance()) {
        // The store reads a 64-byte key; the record's serial field is only 16 bytes long.
        char key[64] = {};
        ZRNInterface::string2Char(stDeviceInfo.serial(), key, QEB_STRUCT_DEVICE_INFO::SizeSerial + 1, "UTF-8");
        store->SetLastLoginRole(key, nUserRole);
    }
    // The new role's password is remembered once the camera took it (for the automatic login of
    // the monitor), under that role only.
    request.bRemember = true;
    QMap<int, CAMERA_LOGIN_PARAMS> requests;
    requests.insert(stDeviceInfo.index(), request);
    return requests;
}
