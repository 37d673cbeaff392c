#include "YdMultiLoginDlg.h"

#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomWidget.h"
#include "YdLoginOptWidget.h"
#include "YdLoginThread.h"

YdMultiLoginDlg::YdMultiLoginDlg(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("YdMultiLoginDlg"));
    cEnableDefualtShadow();
    // No title bar: a close button of its own sits over the panel's top right corner.
    cSetTitleVisible(false);
    cSetTitleText(tr("Log In"));
    setFixedSize(505, 604);
    // The panel's light texts and word mark are drawn for the login dialog's dark ground.
    auto* ground = new TVNCustomWidget(this);
    ground->setObjectName(QStringLiteral("MultiLoginGround"));
    ground->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_LoginDlg_Bg"), 0);
    m_closeButton = new TVNCustomPushButton(ground);
    m_closeButton->setObjectName(QStringLiteral("MultiLoginClose"));
    // A loading window that waited past its bound lets this close through, as a title bar's.
    m_closeButton->setProperty("closesWindow", true);
    m_closeButton->setFixedSize(32, 32);
    const QString pressed = QStringLiteral(":/Client/VextraClient/icon_popup_close_click.png");
    m_closeButton->cSetPictureOnly({QStringLiteral(":/Client/VextraClient/icon_popup_close_normal.png"), pressed, pressed});
    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 12, 12, 0);
    top->setSpacing(0);
    top->addStretch();
    top->addWidget(m_closeButton);
    auto* column = new QVBoxLayout(ground);
    column->setContentsMargins(20, 10, 20, 10);
    column->setSpacing(0);
    column->addLayout(top);
    m_panel = new YdLoginOptWidget(YdLoginOptWidget::ModeMultiLogin, ground);
    column->addWidget(m_panel);
    cSetCentralWidget(ground);
    connect(m_panel, &YdLoginOptWidget::SigLogin, this, &YdMultiLoginDlg::OnPanelDone);
    connect(m_panel, &YdLoginOptWidget::SigLogout, this, &YdMultiLoginDlg::OnPanelDone);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

// The panel (a child) goes with the dialog; a worker still running is handed to the application.
YdMultiLoginDlg::~YdMultiLoginDlg() = default;

void YdMultiLoginDlg::SetDeviceInfo(const QEB_STRUCT_DEVICE_INFO& record)
{
    m_result = false;
    m_panel->SetDeviceInfo(record, true);
}

void YdMultiLoginDlg::OnPanelDone()
{
    m_result = true;
    if (cIsExecuting())
        accept();
}

void YdMultiLoginDlg::showEvent(QShowEvent* event)
{
    TVNCustomMainWindow::showEvent(event);
    // The password is what the user types next (the close button comes first in the tab order).
    TVNCustomLineEditWithIcon* password = m_panel->PasswordEdit();
    if (!event->spontaneous() && password->isEnabled())
        password->setFocus(Qt::OtherFocusReason);
}

void YdMultiLoginDlg::keyPressEvent(QKeyEvent* event)
{
    // Return logs in, as in the main login dialog; the dialog has no OK button to take it.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        event->accept();
        if (!m_panel->IsLoginThreadRunning())
            m_panel->OnLoginBtnClicked();
        return;
    }
    TVNCustomMainWindow::keyPressEvent(event);
}

void YdMultiLoginDlg::WaitForWorker()
{
    // The worker's loading window is the worker's own and goes with its run (or with the worker):
    // this only waits for the run's end with the client's events flowing. The results the worker
    // posted before its end reach the panel before the end does.
    YdLoginThread* worker = m_panel->LoginThread();
    if (worker == nullptr)
        return;
    QEventLoop wait;
    connect(worker, &YdLoginThread::SigThreadEnd, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    connect(worker, &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    // -1: the client ends (QCoreApplication::exit ends every loop and any started after it); the
    // worker is then the end's to wait for, within its bound.
    while (m_panel->IsLoginThreadRunning()) {
        if (wait.exec() < 0)
            break;
    }
}

bool YdMultiLoginDlg::ExecLogin(const QMap<int, CAMERA_LOGIN_PARAMS>& requests, const QString& loadingText)
{
    m_result = false;
    m_panel->StartLogin(requests, loadingText);
    WaitForWorker();
    m_result = m_panel->GetLoginResult();
    return m_result;
}

QString YdMultiLoginDlg::LastLoginError() const
{
    return m_panel->LastLoginError();
}

bool YdMultiLoginDlg::ExecLogout(const QList<int>& cameraIds, const QString& loadingText)
{
    m_result = false;
    m_panel->StartLogout(cameraIds, loadingText);
    WaitForWorker();
    m_result = m_panel->GetLoginResult();
    return m_result;
}
