/*
 * Login panel for the one camera it shows: name, role, password, remember box and a button that
 * logs in or out. SetDeviceInfo with rebuild runs UpdateLoginPanel, which fills the panel from the
 * camera's state and from LocalLoginInfo, keyed by the camera's serial zero-filled to 64 bytes.
 * The button hands a request to YdLoginThread, whose SigOneCameraLogin comes back to
 * OnSigOneCameraLogin; that method stores or drops the remembered password and shows a refusal.
 * Programmatic fills run with the remember-box and password handlers disconnected, so only the
 * user's changes clear stored passwords. notify handles password changes broadcast from elsewhere.
 */
#include "YdLoginOptWidget.h"

#include <QDir>

#include <QtCore/QEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cstring>

#include "LocalLoginInfo.h"
#include "TVNCustom.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBoxWithIcon.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomLoginButton.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdListenManager.h"
#include "YdLoginThread.h"
#include "YdResetWidget.h"
#include "ZRNInterface.h"

namespace {
// One picture per state, in the order normal, hover, disabled; SetPasswordShown uses the hover
// picture for two states.
const char* const kEyeClosed[] = {":/Client/VextraClient/ic_see_close_normal.png",
                                  ":/Client/VextraClient/ic_see_close_hover.png",
                                  ":/Client/VextraClient/ic_see_close_disable.png"};
const char* const kEyeOpen[] = {":/Client/VextraClient/ic_see_normal.png", ":/Client/VextraClient/ic_see_hover.png",
                                ":/Client/VextraClient/ic_see_disable.png"};
const int kKeySize = 64;
// One hook for the whole process, shared by every panel; it is called with the serial after a
// successful login of the shown camera.
YdLoginOptWidget::LoginSucceededHook g_loginSucceededHook = nullptr;
const int kPasswordSize = 16;

// Remembered password of a role as text (the store hands out at most 16 bytes and a zero).
bool ReadRememberedPassword(LocalLoginInfo* store, const char* key, int role, QString* out)
{
    // One byte more than the store hands out, and zeroed, so a full 16-byte password is still
    // terminated; the copy is cleared after conversion.
    char buffer[kPasswordSize + 1] = {};
    if (!store->GetLoginPassword(key, buffer, role))
        return false;
    *out = QString::fromUtf8(buffer, int(qstrnlen(buffer, kPasswordSize)));
    std::memset(buffer, 0, sizeof buffer);
    return true;
}
}

// The error style differs only in the border colour of the enabled field.
const char* const YdLoginOptWidget::kFieldStyle =
    "QLineEdit:enabled{border-radius:24px;background:#FFFFFF;color:#000000;border:2px solid #A5ADD4;}"
    "QLineEdit:disabled{border-radius:24px;background:#C6C6C6;border:2px solid #A5ADD4;}";
const char* const YdLoginOptWidget::kFieldErrorStyle =
    "QLineEdit:enabled{border-radius:24px;background:#FFFFFF;color:#000000;border:2px solid #FF0000;}"
    "QLineEdit:disabled{border-radius:24px;background:#C6C6C6;border:2px solid #A5ADD4;}";

YdLoginOptWidget::YdLoginOptWidget(int mode, QWidget* parent)
    : TVNCustomWidget(parent)
    , m_mode(mode)
{
    // Registered so that CAMERA_LOGIN_INFO can cross a queued connection from the worker's thread.
    qRegisterMetaType<CAMERA_LOGIN_INFO>("CAMERA_LOGIN_INFO");
    // Index -1 means no camera; IsShownCamera, UpdateLoginPanel and the login paths test for it.
    m_deviceInfo.setIndex(-1);
    if (InitWidgets() && InitLayout() && InitConnections()) {
        // The controls start disabled until a camera is set.
        SetControlsEnabled(false);
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    }
    YdListenManager::Instance()->AddListener(this, 1);
}

YdLoginOptWidget::~YdLoginOptWidget()
{
    // A run a camera still holds (the dialog gone under it at the client's end) goes on without
    // the panel: the application takes the worker, the client's end waits for it within its
    // bound, and it goes with its loading window when the run ends. Nothing here waits for it.
    if (m_loginThread != nullptr && m_loginThread->HandOverRun())
        m_loginThread = nullptr;
    // After a hand-over the pointer is null and this delete does nothing; otherwise the panel
    // deletes its own worker.
    delete m_loginThread;
    m_loginThread = nullptr;
    YdListenManager::Instance()->RemoveListener(this);
}

namespace {
// The icons of a field are bare pictures.
void StyleFieldIcons(TVNCustomLineEditWithIcon* field)
{
    // The kit's button takes its settings per state; states 0 to 3 all get no background and no
    // border.
    field->GetLeftIcon()->setFixedSize(20, 20);
    TVNCustomPushButton* button = field->GetRightBtn();
    button->setFixedSize(20, 20);
    for (int state = 0; state <= 3; ++state) {
        button->cSetAttributeValue(QStringLiteral("background-color"), QStringLiteral("#00000000"), state);
        button->cSetBorderWidth(0, 4, state);
    }
}
}

bool YdLoginOptWidget::InitWidgets()
{
    const QString family = TVNCustom::globalFontFamily();
    QFont fieldFont(family);
    fieldFont.setPixelSize(14);

    m_logo = new TVNCustomLabel(this);
    m_logo->setFixedSize(58, 58);
    m_logo->cSetBackgroundImage(QStringLiteral(":/Client/VextraClient/logo_login.png"));

    m_title = new TVNCustomLabel(this);
    m_title->setFixedSize(193, 30);
    m_title->cSetBackgroundImage(QStringLiteral(":/Client/VextraClient/login_sm.png"));
    QFont titleFont(QStringLiteral("Microsoft YaHei"));
    titleFont.setPixelSize(42);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_LoginOpt_TitleMain_Text"));

    m_cameraName = new TVNCustomLineEditWithIcon(this);
    m_cameraName->setFixedSize(380, 48);
    m_cameraName->setFont(fieldFont);
    m_cameraName->setStyleSheet(QLatin1String(kFieldStyle));
    m_cameraName->SetLeftIcon(QStringLiteral(":/Client/VextraClient/ic_user_normal.png"));
    m_cameraName->setReadOnly(true);
    StyleFieldIcons(m_cameraName);

    m_roleCombo = new TVNCustomComboBoxWithIcon(this);
    m_roleCombo->SetListStyleSelector(QStringLiteral("LoginUserRole"));
    m_roleCombo->cSetStyleSelector(QStringLiteral("LoginUserRole"));
    m_roleCombo->SetComboFixedSize(380, 48);
    m_roleCombo->SetComboFont(fieldFont);
    m_roleCombo->SetLeftIcon(QStringLiteral(":/Client/VextraClient/login_user_role.png"));
    m_roleCombo->SetRightBtnIcons(QStringLiteral(":/Client/VextraClient/arrow_down_normal.png"),
                                  QStringLiteral(":/Client/VextraClient/arrow_down_select.png"));
    m_roleCombo->ShowRightBtn();
    m_roleCombo->SetLineEditStyleSheet(QLatin1String(kFieldStyle));
    m_roleCombo->setMaxVisibleItems(4);
    StyleFieldIcons(m_roleCombo->LineEdit());
    // A line edit inside a combo box draws no panel: the combo draws the rounded field.
    m_roleCombo->cSetBackgroundColor(QStringLiteral("#FFFFFF"), 0);
    m_roleCombo->cSetBackgroundColor(QStringLiteral("#C6C6C6"), 3);
    for (int state : {0, 3}) {
        m_roleCombo->cSetBorderRadius(24, 4, state);
        m_roleCombo->cSetBorderWidth(2, 4, state);
        m_roleCombo->cSetBorderColor(QStringLiteral("#A5ADD4"), 4, state);
    }
    // The combo's own drop-down area gets no width and no border, so the arrow shown is the right
    // button set above.
    m_roleCombo->cSetAttributeValue(QStringLiteral("width"), QStringLiteral("0px"), 0, {QStringLiteral("drop-down")});
    m_roleCombo->cSetBorderWidth(0, 4, 0, {QStringLiteral("drop-down")});
    // Retranslate below clears these four items and rebuilds them in the current language.
    for (int role = 1; role <= 4; ++role)
        m_roleCombo->addItem(GetRoleText(role));

    m_password = new TVNCustomLineEditWithIcon(this);
    m_password->setFixedSize(380, 48);
    m_password->setFont(fieldFont);
    m_password->setStyleSheet(QLatin1String(kFieldStyle));
    m_password->setEchoMode(QLineEdit::Password);
    // Input methods are off, so a password is typed key by key rather than composed.
    m_password->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_password->SetLeftIcon(QStringLiteral(":/Client/VextraClient/ic_mode_normal.png"));
    m_password->SetRightBtnVisible(true);
    StyleFieldIcons(m_password);
    SetPasswordShown(false);
    // Exactly 15 characters from this set make a full match. Shorter text is an intermediate match
    // and stays typeable; longer text, or any other character, is refused.
    m_password->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[a-zA-Z0-9$@$!%*#_~?&]{15}")), m_password));

    m_remember = new TVNCustomCheckBox(this);
    m_remember->setFixedHeight(24);
    m_remember->cSetFontSize(14);
    m_remember->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_LoginOpt_RememberPWD_Disable_Text"), 0);
    m_remember->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_LoginOpt_RememberPWD_Text"), 3);

    m_errorLabel = new TVNCustomLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("LoginError"));
    // Whole, on more lines where the panel is narrow (a small desktop, a long translation).
    m_errorLabel->setMinimumHeight(24);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_errorLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_errorLabel->cSetFontSize(12);
    m_errorLabel->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_LoginOpt_LoginError_Text"));

    m_loginButton = new TVNCustomLoginButton(this);
    m_loginButton->setFixedSize(66, 66);
    m_loginButton->cSetBorderRadius(33);
    m_loginButton->cSetBackgroundColor(QStringLiteral("#4D6693"), 0);
    m_loginButton->cSetBackgroundColor(QStringLiteral("#68696E"), 3);
    QFont buttonFont(family);
    buttonFont.setPixelSize(16);
    buttonFont.setBold(true);
    m_loginButton->cSetFont(buttonFont);
    m_loginButton->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_LoginOpt_Login_Btn_Text"));
    // The same flag that UpdateLoginPanel later sets from m_logInOffered.
    m_loginButton->cSetUserData(true);

    m_forgetPassword = new TVNCustomPushButton(this);
    for (int state = 0; state <= 3; ++state) {
        m_forgetPassword->cSetBackgroundColor(QStringLiteral("#00000000"), state);
        m_forgetPassword->cSetBorderWidth(0, 4, state);
    }
    m_forgetPassword->cSetFontSize(14);
    m_forgetPassword->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_LoginOpt_ForgetPWD_Text_Disable"), 0);
    m_forgetPassword->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_LoginOpt_ForgetPWD_Text"), 3);

    // A child of the panel; the destructor either hands it over or deletes it.
    m_loginThread = new YdLoginThread(this);
    // One text in both dialogs.
    Retranslate();
    return true;
}

bool YdLoginOptWidget::InitLayout()
{
    QVBoxLayout* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 85, 0, 36);
    column->setSpacing(0);

    QHBoxLayout* header = new QHBoxLayout;
    header->addStretch();
    header->addWidget(m_logo);
    header->addSpacing(10);
    QVBoxLayout* titleColumn = new QVBoxLayout;
    titleColumn->setContentsMargins(0, 10, 0, 0);
    titleColumn->addWidget(m_title, 0, Qt::AlignVCenter);
    header->addLayout(titleColumn);
    header->addStretch();
    column->addLayout(header);
    column->addSpacing(30);

    for (QWidget* field : {static_cast<QWidget*>(m_cameraName), static_cast<QWidget*>(m_roleCombo),
                           static_cast<QWidget*>(m_password)}) {
        column->addWidget(field, 0, Qt::AlignHCenter);
        column->addSpacing(12);
    }

    // Under the fields and as wide as they are, whatever room the panel has around them.
    QWidget* optionsRow = new QWidget(this);
    optionsRow->setFixedWidth(380);
    QHBoxLayout* options = new QHBoxLayout(optionsRow);
    options->setContentsMargins(8, 0, 0, 0);
    options->setSpacing(12);
    options->addWidget(m_remember);
    // Stretch 1: the error text takes whatever width the check box leaves.
    options->addWidget(m_errorLabel, 1);
    column->addWidget(optionsRow, 0, Qt::AlignHCenter);

    column->addSpacing(24);
    column->addWidget(m_loginButton, 0, Qt::AlignHCenter);
    column->addStretch();
    column->addWidget(m_forgetPassword, 0, Qt::AlignHCenter);
    return true;
}

bool YdLoginOptWidget::InitConnections()
{
    connect(m_loginButton, &QPushButton::clicked, this, &YdLoginOptWidget::OnLoginBtnClicked);
    connect(m_forgetPassword, &QPushButton::clicked, this, &YdLoginOptWidget::OnForgetPasswordBtnClicked);
    connect(m_password, &TVNCustomLineEditWithIcon::cSigRightBtnClicked, this,
            &YdLoginOptWidget::OnSigLineEditPwdRightBtnClicked);
    // Connected here, and cut in UpdateLoginPanel while it fills the fields.
    ConnectFillSignals(true);
    // Passed on as the panel's own SigLogout with the camera id.
    connect(m_loginThread, &YdLoginThread::SigOneCameraLogout, this, [this](int id) { emit SigLogout(id); });
    // The record is read only after the worker has handed it over.
    connect(m_loginThread, &YdLoginThread::SigOneCameraLogin, this,
            [this](const CAMERA_LOGIN_INFO& info, const QString& error, uint code) {
                if (m_loginThread != nullptr)
                    m_loginThread->ReceiveLoginReport();
                OnSigOneCameraLogin(info, error, code);
            });
    // Unique, because Retranslate reconnects the same slot after rebuilding the list.
    connect(m_roleCombo, &TVNCustomComboBoxWithIcon::SigSelectItemChanged, this, &YdLoginOptWidget::OnUserRoleChanged,
            Qt::UniqueConnection);
    return true;
}

// Unique on connect, so calling with true twice still leaves one connection each.
void YdLoginOptWidget::ConnectFillSignals(bool on)
{
    if (on) {
        connect(m_remember, &QCheckBox::stateChanged, this, &YdLoginOptWidget::OnRemberPwdCheckBoxStateChanged,
                Qt::UniqueConnection);
        connect(m_password, &QLineEdit::textChanged, this, &YdLoginOptWidget::OnSigLineEditPwdTextChanged,
                Qt::UniqueConnection);
    } else {
        disconnect(m_remember, &QCheckBox::stateChanged, this, &YdLoginOptWidget::OnRemberPwdCheckBoxStateChanged);
        disconnect(m_password, &QLineEdit::textChanged, this, &YdLoginOptWidget::OnSigLineEditPwdTextChanged);
    }
}

// Roles 1 to 4; any other value gives an empty string, which callers read as no known role.
QString YdLoginOptWidget::GetRoleText(int role)
{
    switch (role) {
    case 1: return tr("Administrator");
    case 2: return tr("Technician");
    case 3: return tr("Maintainer");
    case 4: return tr("Operator");
    default: return QString();
    }
}

// Matches the shown text against the translations, so a role is found only in the language the
// items were built in; 0 when nothing matches.
int YdLoginOptWidget::GetCurrentRole() const
{
    if (!m_roleCombo)
        return 0;
    const QString current = m_roleCombo->currentText();
    for (int role = 1; role <= 4; ++role) {
        if (current == GetRoleText(role))
            return role;
    }
    return 0;
}

void YdLoginOptWidget::SetDeviceInfo(const QEB_STRUCT_DEVICE_INFO& info, bool rebuild)
{
    // Only stored; with rebuild false the fields go on showing their earlier state until
    // UpdateLoginPanel runs.
    m_deviceInfo = info;
    if (rebuild)
        UpdateLoginPanel();
}

QEB_STRUCT_DEVICE_INFO YdLoginOptWidget::GetDeviceInfo() const
{
    return m_deviceInfo;
}

void YdLoginOptWidget::StartLogin(const QMap<int, CAMERA_LOGIN_PARAMS>& requests, const QString& loadingText)
{
    // Cleared so the previous run's error is not kept for this one.
    m_lastLoginError.clear();
    if (m_loginThread)
        m_loginThread->StartLogin(requests, loadingText);
}

void YdLoginOptWidget::StartLogout(const QList<int>& cameraIds, const QString& loadingText)
{
    if (m_loginThread)
        m_loginThread->StartLogout(cameraIds, loadingText);
}

bool YdLoginOptWidget::IsLoginThreadRunning() const
{
    // Counts as running while the worker reports busy, even after its thread has finished, and
    // while its thread runs.
    return m_loginThread && (m_loginThread->IsBusy() || m_loginThread->isRunning());
}

bool YdLoginOptWidget::GetLoginResult() const
{
    return m_loginThread && m_loginThread->GetResult();
}

// For example, serial "AB12" gives those four bytes followed by 60 zeros; the copy stops at the
// first zero or at SizeSerial bytes.
QByteArray YdLoginOptWidget::SerialKey() const
{
    // Zero-filled 64-byte key as the login store expects it.
    QByteArray key(kKeySize, '\0');
    const unsigned char* serial = m_deviceInfo.field(QEB_STRUCT_DEVICE_INFO::OffSerial);
    std::memcpy(key.data(), serial, qstrnlen(reinterpret_cast<const char*>(serial), QEB_STRUCT_DEVICE_INFO::SizeSerial));
    return key;
}

bool YdLoginOptWidget::IsShownCamera(int cameraIndex) const
{
    // An index of -1 never counts as shown, even if a camera id of -1 arrives.
    return m_deviceInfo.index() != -1 && cameraIndex == m_deviceInfo.index();
}

// Rebuilds the panel from m_deviceInfo and the store. With no camera, or another device type, the
// panel is emptied and disabled. Otherwise the fill runs with the fill signals cut, so clearing or
// checking fields here does not run the user's handlers.
void YdLoginOptWidget::UpdateLoginPanel()
{
    if (m_errorLabel) {
        m_errorLabel->clear();
        m_errorLabel->setToolTip(QString());
    }
    if (m_deviceInfo.index() == -1 || m_deviceInfo.deviceType() != 128) {
        if (m_cameraName)
            m_cameraName->clear();
        if (m_password)
            m_password->clear();
        SetControlsEnabled(false);
        return;
    }
    ConnectFillSignals(false);

    const int state = m_deviceInfo.state();
    // A camera that is logged in or connected is offered Log Out: with m_logInOffered false, the
    // other controls are disabled and the button logs out.
    m_logInOffered = state != QEB_DEV_STATE_LOGGED_IN && state != QEB_DEV_STATE_CONNECTED;
    LocalLoginInfo* store = LocalLoginInfo::GetInstance();
    const QByteArray key = SerialKey();
    const int role = store ? store->GetLastLoginRole(key.constData()) : 0;
    // Whether the store holds auto-login for the last role; the remember box's handler clears the
    // stored password on unchecking only while this is set.
    m_autoLoginStored = store && store->IsEnableAutoLogin(key.constData(), role);

    // Display name: the name the user set, else the model, with the serial in brackets.
    QString name = m_deviceInfo.userName();
    if (name.isEmpty())
        name = m_deviceInfo.modelName();
    const QString nameText = QStringLiteral("%1 (%2)").arg(name, m_deviceInfo.serial());

    if (m_cameraName && m_password && m_password->GetRightBtn()) {
        m_cameraName->setText(nameText);
        m_password->clear();
        // A newly shown camera starts with an empty, hidden password field in the normal style.
        m_passwordFromStore = false;
        SetPasswordErrorStyle(false);
        m_remember->setChecked(false);
        SetControlsEnabled(m_logInOffered);
        if (m_passwordShown)
            SetPasswordShown(false);
        m_password->SetRightBtnVisible(true);
        m_password->GetRightBtn()->show();
    }

    QString remembered;
    // A remembered password that could not be kept is reported under the fields. The tooltip names
    // the kind of loss: a damaged key, a missing key, or a damaged file and where its copy was
    // kept.
    const LocalLoginInfo::PasswordLoss loss = store ? store->LostPassword(key.constData()) : LocalLoginInfo::NotLost;
    if (m_errorLabel && loss != LocalLoginInfo::NotLost) {
        m_errorLabel->setText(tr("Remembered password lost: enter it again."));
        if (loss == LocalLoginInfo::KeyDamaged)
            m_errorLabel->setToolTip(tr("The key of the remembered passwords was damaged; it was set aside and a new one "
                                        "made. Passwords remembered before cannot be read."));
        else if (loss == LocalLoginInfo::KeyMissing)
            m_errorLabel->setToolTip(tr("The key of the remembered passwords was missing; a new one was made. "
                                        "Passwords remembered before cannot be read."));
        else if (store->DamagedFileCopy().isEmpty())
            m_errorLabel->setToolTip(tr("The file of remembered logins was damaged. Logins remembered before cannot be read."));
        else
            m_errorLabel->setToolTip(tr("The file of remembered logins was damaged; it was kept as %1. Logins remembered "
                                        "before cannot be read.")
                                         .arg(QDir::toNativeSeparators(store->DamagedFileCopy())));
    }
    // The last role's remembered password fills the field and selects that role; the box then
    // shows that role's auto-login state.
    if (store && ReadRememberedPassword(store, key.constData(), role, &remembered)) {
        m_rememberedPassword = remembered;
        FillStoredPassword(remembered);
        m_remember->setChecked(true);
        m_roleCombo->setCurrentText(GetRoleText(role));
        m_remember->setChecked(store->IsEnableAutoLogin(key.constData(), role));
    } else if (m_logInOffered && !GetRoleText(role).isEmpty()) {
        // The role last tried on this camera (a refused switch of role), password or not.
        m_roleCombo->setCurrentText(GetRoleText(role));
    }

    // Logging in needs a password; logging out is always allowed.
    m_loginButton->setEnabled(m_logInOffered ? !m_password->text().isEmpty() : true);
    m_loginButton->cSetUserData(m_logInOffered);
    m_loginButton->update();

    ConnectFillSignals(true);
}

void YdLoginOptWidget::ShowRefusedLogin(int role, const QString& reason)
{
    // The role that was refused (a switch of role asks for another one than the box showed):
    // the next try goes with it.
    const QString tried = GetRoleText(role);
    if (!tried.isEmpty() && m_roleCombo->currentText() != tried)
        m_roleCombo->setCurrentText(tried);
    // A red border and the reason under the fields stay until the user edits the password.
    SetPasswordErrorStyle(true);
    m_errorLabel->setText(reason);
}

void YdLoginOptWidget::SetControlsEnabled(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_cameraName),
                       static_cast<QWidget*>(m_forgetPassword), static_cast<QWidget*>(m_remember),
                       static_cast<QWidget*>(m_loginButton), static_cast<QWidget*>(m_roleCombo)}) {
        if (w)
            w->setEnabled(on);
    }
    // Without the cameras' plug-in there is no camera to choose: Log In stays, to say why.
    if (!on && m_loginButton && !YdControlManager::LoadFailureText().isEmpty())
        m_loginButton->setEnabled(true);
    // The name field stays read-only and keeps its icon styling, whatever the enabled state.
    if (m_cameraName)
        m_cameraName->setReadOnly(true);
    StyleFieldIcons(m_cameraName);
    // Disabling also unchecks the remember box.
    if (!on && m_remember)
        m_remember->setChecked(false);
}

void YdLoginOptWidget::OnLoginBtnClicked()
{
    static const char* const kFunction = "YdLoginOptWidget::OnLoginBtnClicked";
    // The plug-in check comes first: when the plug-in is missing, the button stays on only to say
    // why.
    if (SaidPluginMissing(this))
        return;
    // A disabled button, a missing worker or no camera ends here with a log entry.
    if (m_deviceInfo.index() == -1 || !m_loginButton || !m_loginButton->isEnabled() || !m_loginThread) {
        YD_CORE_LOG(5, kFunction, "GetDeviceInfo Failed DevID %d", m_deviceInfo.index());
        return;
    }
    // When the panel offers Log Out, the button logs the shown camera out.
    if (!m_logInOffered) {
        m_loginThread->StartLogout({m_deviceInfo.index()}, tr("Logging Out..."));
        return;
    }
    if (m_password->text().isEmpty()) {
        ShowMessage(this, tr("Password is required."), tr("Login failed."), tr("Prompt"), 3);
        return;
    }
    // One request, keyed by the camera index, carrying the role, the remember choice, the device
    // record and the typed password.
    CAMERA_LOGIN_PARAMS request;
    request.bRemember = m_remember->isChecked();
    request.nLoginRole = GetCurrentRole();
    request.stDeviceInfo = m_deviceInfo;
    request.strPassword = m_password->text();
    QMap<int, CAMERA_LOGIN_PARAMS> requests;
    requests.insert(m_deviceInfo.index(), request);
    // The kit's loading window in both dialogs: with its bound, the words past it and the way out.
    m_loginThread->StartLogin(requests, tr("Logging In..."));
}

void YdLoginOptWidget::SetLoginSucceededHook(LoginSucceededHook hook)
{
    g_loginSucceededHook = hook;
}

// Runs for every camera's result, not only the shown one's. The key is built from the reported
// serial like SerialKey, but truncated to 63 bytes so at least one zero remains. A failure is
// broadcast to all listeners; then, for the shown camera only, the refused role's stored password
// is dropped, the login window is asked for and the refusal is shown. A success is signalled for
// any camera; for the shown one the hook runs, and the password is stored when remember was
// chosen, else the field is emptied.
void YdLoginOptWidget::OnSigOneCameraLogin(CAMERA_LOGIN_INFO info, QString strError, uint nErrorCode)
{
    static const char* const kFunction = "YdLoginOptWidget::OnSigOneCameraLogin";
    LocalLoginInfo* store = LocalLoginInfo::GetInstance();
    QByteArray key(kKeySize, '\0');
    const QByteArray serial = info.strSerialNumber.toUtf8();
    std::memcpy(key.data(), serial.constData(), size_t(qMin(serial.size(), kKeySize - 1)));

    if (!strError.isEmpty()) {
        m_lastLoginError = strError;
        LOGIN_FAILED_INFO failed;
        failed.nCameraIndex = info.nCameraID;
        failed.strError = strError;
        YdListenManager::Instance()->Broadcast(YD_MSG_LOGIN_FAILED, &failed);
        if (!IsShownCamera(info.nCameraID))
            return;
        // The camera refused the password of this role: do not offer it again.
        if (store && store->ClearLoginPassword(key.constData(), info.nLoginRole))
            store->SaveLoginInfo();
        else
            YD_CORE_LOG(3, kFunction, "DisableAutoLogin Failed SN %s", serial.constData());
        emit SigShowLoginWindow(info.nCameraID);
        // An auto-login that failed on a wrong password unchecks the box, so it is not offered
        // again.
        if (nErrorCode == kWrongPasswordCode && m_autoLoginStored)
            m_remember->setChecked(false);
        ShowRefusedLogin(info.nLoginRole, strError);
        return;
    }

    emit SigLogin(info.nCameraID);
    if (!IsShownCamera(info.nCameraID))
        return;
    if (g_loginSucceededHook != nullptr)
        g_loginSucceededHook(info.strSerialNumber);
    m_errorLabel->clear();
    SetPasswordErrorStyle(false);
    if (info.bRemember) {
        // Zero-filled to 17 bytes, holding at most 16 bytes of the typed password; cleared once
        // the store has it.
        QByteArray password(kPasswordSize + 1, '\0');
        const QByteArray typed = info.strPassword.toUtf8();
        std::memcpy(password.data(), typed.constData(), size_t(qMin(typed.size(), kPasswordSize)));
        if (store && store->SetLoginPassword(key.constData(), password.constData(), info.nLoginRole))
            store->SaveLoginInfo();
        else
            YD_CORE_LOG(3, kFunction, "EnableAutoLogin Failed SN %s", serial.constData());
        password.fill('\0');
    } else {
        m_password->clear();
    }
}

// Checking only notes that a password will be stored. Unchecking drops the stored password of the
// selected role; if that fails, the note stays set.
void YdLoginOptWidget::OnRemberPwdCheckBoxStateChanged(int nState)
{
    static const char* const kFunction = "YdLoginOptWidget::OnRemberPwdCheckBoxStateChanged";
    if (nState != 0) {
        // Stored by the next successful login.
        m_autoLoginStored = true;
        return;
    }
    if (!m_autoLoginStored)
        return;
    if (m_deviceInfo.index() == -1) {
        YD_CORE_LOG(5, kFunction, "GetDeviceInfo Failed DevID %d", -1);
        return;
    }
    LocalLoginInfo* store = LocalLoginInfo::GetInstance();
    const QByteArray key = SerialKey();
    const int role = GetCurrentRole();
    if (store && store->ClearLoginPassword(key.constData(), role)) {
        store->SaveLoginInfo();
        m_autoLoginStored = false;
    } else {
        YD_CORE_LOG(5, kFunction, "DisableAutoLogin Failed SN %s, nLoginRole = %d.", key.constData(), role);
    }
}

void YdLoginOptWidget::OnUserRoleChanged(QString strNewRole)
{
    Q_UNUSED(strNewRole);
    LoadRoleLogin(GetCurrentRole());
}

// Shows what the store holds for a newly selected role. The remember handler is cut meanwhile, so
// mirroring the store's auto-login state does not clear the stored password again. A found
// password fills the field and makes this role the last used. When nothing is stored, a password
// the user typed is kept.
void YdLoginOptWidget::LoadRoleLogin(int role)
{
    LocalLoginInfo* store = LocalLoginInfo::GetInstance();
    if (role < 1 || !store || !m_password || !m_remember)
        return;
    disconnect(m_remember, &QCheckBox::stateChanged, this, &YdLoginOptWidget::OnRemberPwdCheckBoxStateChanged);
    const QByteArray key = SerialKey();
    QString remembered;
    if (ReadRememberedPassword(store, key.constData(), role, &remembered)) {
        FillStoredPassword(remembered);
        store->SetLastLoginRole(key.constData(), role);
        store->SaveLoginInfo();
    } else if (m_passwordFromStore) {
        // Another role's stored password is no use for this role and must not be revealed.
        FillStoredPassword(QString());
    }
    m_remember->setChecked(store->IsEnableAutoLogin(key.constData(), role));
    connect(m_remember, &QCheckBox::stateChanged, this, &YdLoginOptWidget::OnRemberPwdCheckBoxStateChanged,
            Qt::UniqueConnection);
}

void YdLoginOptWidget::SetPasswordShown(bool shown)
{
    m_passwordShown = shown;
    m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    const char* const* images = shown ? kEyeOpen : kEyeClosed;
    // States 1 and 2 share the hover picture; state 3 takes the disabled one.
    m_password->SetRightBtnImage(QLatin1String(images[0]), 0);
    m_password->SetRightBtnImage(QLatin1String(images[1]), 1);
    m_password->SetRightBtnImage(QLatin1String(images[1]), 2);
    m_password->SetRightBtnImage(QLatin1String(images[2]), 3);
    m_password->update();
}

void YdLoginOptWidget::FillStoredPassword(const QString& password)
{
    // Hidden first, so a stored password is never set while revealed.
    if (m_passwordShown)
        SetPasswordShown(false);
    m_password->setText(password);
    // An empty fill means nothing came from the store, and the eye button comes back.
    m_passwordFromStore = !password.isEmpty();
    // A remembered password cannot be revealed.
    m_password->SetRightBtnVisible(!m_passwordFromStore);
    m_password->GetRightBtn()->setVisible(!m_passwordFromStore);
}

void YdLoginOptWidget::OnSigLineEditPwdRightBtnClicked()
{
    // A stored password can be hidden but not revealed.
    if (m_passwordFromStore && !m_passwordShown)
        return;
    SetPasswordShown(!m_passwordShown);
}

void YdLoginOptWidget::SetPasswordErrorStyle(bool error)
{
    m_password->setStyleSheet(QLatin1String(error ? kFieldErrorStyle : kFieldStyle));
}

void YdLoginOptWidget::OnSigLineEditPwdTextChanged(const QString& strNewText)
{
    // Only an emptied field sheds what was filled from the store (editing keeps most of it).
    if (m_passwordFromStore && strNewText.isEmpty()) {
        m_passwordFromStore = false;
        m_password->SetRightBtnVisible(true);
        m_password->GetRightBtn()->show();
    }
    // Every edit re-evaluates Log In and clears a refusal that is shown.
    m_loginButton->setEnabled(!strNewText.isEmpty());
    m_errorLabel->clear();
    SetPasswordErrorStyle(false);
}

void YdLoginOptWidget::OnForgetPasswordBtnClicked()
{
    // Modal: exec returns once the reset dialog closes.
    YdResetWidget dialog(this);
    dialog.SetDeviceInfo(m_deviceInfo);
    dialog.exec();
}

// Handles only password-changed messages. The key and role start as the shown camera's key and the
// store's last role, or the selected role when there is no store. A message record replaces them
// with its own device key, truncated to 63 bytes, and its role. The field is always emptied, and
// the changed entry is dropped from the store.
void YdLoginOptWidget::notify(int messageId, void* param)
{
    static const char* const kFunction = "YdLoginOptWidget::notify";
    if (messageId != YD_MSG_PASSWORD_CHANGED || !m_password)
        return;
    LocalLoginInfo* store = LocalLoginInfo::GetInstance();
    QByteArray key = SerialKey();
    int role = store ? store->GetLastLoginRole(key.constData()) : GetCurrentRole();
    // The role logged in need not be the last remembered one (a login without "Remember me"):
    // the password of the role that was changed is the one that no longer works.
    if (const auto* changed = static_cast<const PASSWORD_CHANGED_INFO*>(param)) {
        key = QByteArray(kKeySize, '\0');
        const QByteArray serial = changed->strDeviceKey.toUtf8();
        std::memcpy(key.data(), serial.constData(), size_t(qMin(serial.size(), kKeySize - 1)));
        role = changed->nLoginRole;
    }
    m_password->clear();
    // Unchecking forgets the shown role's password: only when it is the one that was changed.
    if (m_remember->isChecked() && (param == nullptr || (key == SerialKey() && role == GetCurrentRole())))
        m_remember->setChecked(false);
    if (!store)
        return;
    // Success also clears the auto-login note, so a later unchecking does not try again.
    if (store->ClearLoginPassword(key.constData(), role)) {
        store->SaveLoginInfo();
        m_autoLoginStored = false;
    } else {
        YD_CORE_LOG(5, kFunction, "DisableAutoLogin Failed SN %s, nLoginRole = %d.", key.constData(), role);
    }
}

// Rebuilds the role list in the current language with the role handler cut, so the rebuild does
// not load a role's login. The selected index is kept, and an empty list's -1 becomes 0.
void YdLoginOptWidget::Retranslate()
{
    if (m_roleCombo) {
        disconnect(m_roleCombo, &TVNCustomComboBoxWithIcon::SigSelectItemChanged, this,
                   &YdLoginOptWidget::OnUserRoleChanged);
        const int index = m_roleCombo->currentIndex();
        m_roleCombo->clear();
        for (int role = 1; role <= 4; ++role)
            m_roleCombo->addItem(GetRoleText(role));
        m_roleCombo->setCurrentIndex(qMax(0, index));
        connect(m_roleCombo, &TVNCustomComboBoxWithIcon::SigSelectItemChanged, this,
                &YdLoginOptWidget::OnUserRoleChanged, Qt::UniqueConnection);
    }
    if (m_forgetPassword) {
        // Fixed size chosen by language, to fit the link text.
        if (ZRNInterface::language() == QLatin1String("ENG"))
            m_forgetPassword->setFixedSize(115, 20);
        else
            m_forgetPassword->setFixedSize(76, 19);
        m_forgetPassword->setText(tr("Forgot password"));
    }
    if (m_remember)
        m_remember->setText(tr("Remember me"));
    if (m_loginButton)
        m_loginButton->update();
}

void YdLoginOptWidget::ShowMessage(QWidget* parent, const QString& text, const QString& detail, const QString& title,
                                   int iconStyle)
{
    // An empty title becomes Prompt. With a detail, the detail goes in the box's first text place
    // and text in the second; without one, text goes first and the second place stays empty.
    const QString boxTitle = title.isEmpty() ? tr("Prompt") : title;
    if (!detail.isEmpty())
        TVNCustomMessageBox::simple(parent, detail, text, boxTitle, iconStyle, false);
    else
        TVNCustomMessageBox::simple(parent, text, QString(), boxTitle, iconStyle, false);
}

bool YdLoginOptWidget::SaidPluginMissing(QWidget* parent)
{
    // Returns true after warning when the cameras' plug-in failed to load; callers stop then.
    const QString text = YdControlManager::LoadFailureText();
    if (text.isEmpty())
        return false;
    TVNCustomMessageBox::warning(parent, text, tr("Prompt"));
    return true;
}

void YdLoginOptWidget::changeEvent(QEvent* event)
{
    // Texts follow a language switch, and the base class still gets the event.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TVNCustomWidget::changeEvent(event);
}
