#include "YdLoginWindow.h"

#include <QEvent>
#include <QGridLayout>
#include <QListWidget>
#include <QMetaObject>
#include <QVBoxLayout>

#include "IYdDeviceControl.h"
#include "IYdDeviceDiscovery.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNPasswordLineEdit.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {

constexpr int kRecordRole = Qt::UserRole + 1;

IYdDeviceDiscovery* discovery()
{
    YdControlManager* manager = YdControlManager::Instance();
    YdControlPluginInterface* plugin = manager != nullptr ? manager->GetPlugin() : nullptr;
    auto* root = dynamic_cast<QObject*>(plugin);
    return root != nullptr ? qobject_cast<IYdDeviceDiscovery*>(root) : nullptr;
}

} // namespace

YdLoginWindow::YdLoginWindow(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("YdLoginWindow"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 16, 20, 16);
    m_hint = new TVNCustomLabel(body);
    m_cameras = new QListWidget(body);
    m_cameras->setObjectName(QStringLiteral("CameraList"));
    auto* form = new QGridLayout();
    m_roleLabel = new TVNCustomLabel(body);
    m_passwordLabel = new TVNCustomLabel(body);
    m_role = new TVNCustomComboBox(body);
    m_role->setObjectName(QStringLiteral("LoginRole"));
    for (int role = USER_ROLE_ADMIN; role <= USER_ROLE_OPERATOR; ++role)
        m_role->addItem(QString(), role);
    m_password = new TVNPasswordLineEdit(body);
    m_password->setObjectName(QStringLiteral("LoginPassword"));
    form->addWidget(m_roleLabel, 0, 0);
    form->addWidget(m_role, 0, 1);
    form->addWidget(m_passwordLabel, 1, 0);
    form->addWidget(m_password, 1, 1);
    auto* buttons = new QHBoxLayout();
    m_login = new TVNCustomPushButton(body);
    m_login->setObjectName(QStringLiteral("LoginButton"));
    m_login->cSetStyleSelector(QStringLiteral("OT_Btn_Orangle_Main"));
    m_logout = new TVNCustomPushButton(body);
    m_logout->setObjectName(QStringLiteral("LogoutButton"));
    m_logout->cSetStyleSelector(QStringLiteral("OT_Btn_White_Sub"));
    buttons->addStretch();
    buttons->addWidget(m_logout);
    buttons->addWidget(m_login);
    layout->addWidget(m_hint);
    layout->addWidget(m_cameras, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    cSetCentralWidget(body);
    resize(520, 460);

    connect(m_login, &QPushButton::clicked, this, &YdLoginWindow::cOnOKClicked);
    connect(m_logout, &QPushButton::clicked, this, &YdLoginWindow::OnLogoutClicked);
    connect(m_cameras, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    Retranslate();
    UpdateButtons();
}

void YdLoginWindow::RefreshDeviceList()
{
    m_cameras->clear();
    QList<QEB_STRUCT_DEVICE_INFO> records;
    if (IYdDeviceDiscovery* finder = discovery())
        finder->EnumDevices(128, &records);
    for (const QEB_STRUCT_DEVICE_INFO& record : records) {
        auto* item = new QListWidgetItem(QStringLiteral("%1   %2   %3")
                                             .arg(record.modelName(), ZRNInterface::numIP2StrIP(record.ip()),
                                                  record.serial()),
                                         m_cameras);
        item->setData(Qt::UserRole, record.index());
        item->setData(kRecordRole, QVariant::fromValue(record));
    }
    if (m_cameras->count() > 0)
        m_cameras->setCurrentRow(0);
    UpdateButtons();
}

bool YdLoginWindow::cTakesReturn() const
{
    return m_login->isEnabled();
}

void YdLoginWindow::cOnOKClicked()
{
    if (LoginSelected())
        TVNCustomMainWindow::cOnOKClicked();
}

bool YdLoginWindow::LoginSelected()
{
    QListWidgetItem* item = m_cameras->currentItem();
    YdControlManager* manager = YdControlManager::Instance();
    if (item == nullptr || manager == nullptr)
        return false;
    const QEB_STRUCT_DEVICE_INFO record = item->data(kRecordRole).value<QEB_STRUCT_DEVICE_INFO>();
    const int index = record.index();
    const bool existed = manager->GetDevice(index) != nullptr;
    IYdDeviceControl* camera = manager->CreateDevice(&record);
    if (camera == nullptr)
        return false;
    const int role = m_role->currentData().toInt();
    char user[16] = {};
    qstrncpy(user, YdUtilInteface::GetRoleName(role).toUtf8().constData(), sizeof user);
    bool ok;
    if (role == USER_ROLE_ADMIN) {
        QByteArray plain = m_password->text().toUtf8();
        ok = camera->Login(user, plain.constData(), false);
        plain.fill('\0');
    } else {
        const QByteArray hex = YdUtilInteface::EncryptString(m_password->text()).toLatin1();
        ok = camera->Login(user, hex.constData(), true);
    }
    if (!ok) {
        const QString reason = camera->GetLastErrorText();
        if (!existed)
            manager->RemoveDevice(index);
        TVNCustomMessageBox::warning(this, reason.isEmpty() ? tr("Login failed.") : reason,
                                     QCoreApplication::translate("YdLoginWindow", "Prompt"));
        return false;
    }
    m_password->clear();
    emit SigLogin(index);
    UpdateButtons();
    return true;
}

void YdLoginWindow::OnLogoutClicked()
{
    QListWidgetItem* item = m_cameras->currentItem();
    if (item != nullptr)
        StartLogout({item->data(Qt::UserRole).toInt()}, tr("Logging out..."));
}

void YdLoginWindow::StartLogout(const QList<int>& cameraIds, const QString& loadingText)
{
    Q_UNUSED(loadingText);
    YdControlManager* manager = YdControlManager::Instance();
    for (int id : cameraIds) {
        if (manager != nullptr) {
            if (IYdDeviceControl* camera = manager->GetDevice(id))
                camera->Logout();
        }
        QMetaObject::invokeMethod(
            this, [this, id] {
                emit SigLogout(id);
                UpdateButtons();
            },
            Qt::QueuedConnection);
    }
}

void YdLoginWindow::UpdateButtons()
{
    QListWidgetItem* item = m_cameras->currentItem();
    YdControlManager* manager = YdControlManager::Instance();
    const bool loggedIn = item != nullptr && manager != nullptr
        && manager->GetDevice(item->data(Qt::UserRole).toInt()) != nullptr;
    m_login->setEnabled(item != nullptr && !loggedIn);
    m_logout->setEnabled(loggedIn);
}

void YdLoginWindow::Retranslate()
{
    cSetTitleText(tr("Camera Management"));
    m_hint->setText(tr("Cameras found on the network:"));
    m_roleLabel->setText(tr("Role"));
    m_passwordLabel->setText(tr("Password"));
    const char* roles[] = {QT_TR_NOOP("Administrator"), QT_TR_NOOP("Technician"), QT_TR_NOOP("Maintainer"),
                           QT_TR_NOOP("Operator")};
    for (int i = 0; i < 4 && i < m_role->count(); ++i)
        m_role->setItemText(i, tr(roles[i]));
    m_login->setText(tr("Log In"));
    m_logout->setText(tr("Log Out"));
}

QString YdLoginWindow::GetCameraName(int cameraIndex) const
{
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* camera = manager != nullptr ? manager->GetDevice(cameraIndex) : nullptr;
    return camera != nullptr ? camera->GetDisplayName() : QString::number(cameraIndex);
}

void YdLoginWindow::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}
