#include "YdMultiLoginDlg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtWidgets/QVBoxLayout>

#include "TVNCustomLoadingDialog.h"
#include "TVNCustomWidget.h"
#include "YdLoginOptWidget.h"

YdMultiLoginDlg::YdMultiLoginDlg(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("YdMultiLoginDlg"));
    cEnableDefualtShadow();
    cSetTitleText(tr("Log In"));
    setFixedSize(505, 604);
    // The panel's light texts and word mark are drawn for the login dialog's dark ground.
    auto* ground = new TVNCustomWidget(this);
    ground->setObjectName(QStringLiteral("MultiLoginGround"));
    ground->cSetBackgroundColor(QStringLiteral("#363A43"));
    auto* column = new QVBoxLayout(ground);
    column->setContentsMargins(0, 0, 0, 0);
    m_panel = new YdLoginOptWidget(YdLoginOptWidget::ModeMultiLogin, ground);
    column->addWidget(m_panel);
    cSetCentralWidget(ground);
    connect(m_panel, &YdLoginOptWidget::SigLogin, this, &YdMultiLoginDlg::OnPanelDone);
    connect(m_panel, &YdLoginOptWidget::SigLogout, this, &YdMultiLoginDlg::OnPanelDone);
}

// The panel (a child) goes with the dialog; its worker is waited for in the panel's destructor.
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

void YdMultiLoginDlg::WaitForWorker(const QString& loadingText)
{
    while (m_panel->IsLoginThreadRunning()) {
        if (!TVNCustomLoadingDialog::isLoading(0))
            TVNCustomLoadingDialog::showLoading(loadingText, 0);
        QCoreApplication::processEvents();
        QThread::yieldCurrentThread();
    }
    // Results the worker posted just before it ended reach the panel before the caller reads them.
    QCoreApplication::processEvents();
}

bool YdMultiLoginDlg::ExecLogin(const QMap<int, CAMERA_LOGIN_PARAMS>& requests, const QString& loadingText)
{
    m_result = false;
    m_panel->StartLogin(requests, QString());
    WaitForWorker(loadingText);
    TVNCustomLoadingDialog::hideLoading(0);
    m_result = m_panel->GetLoginResult();
    return m_result;
}

bool YdMultiLoginDlg::ExecLogout(const QList<int>& cameraIds, const QString& loadingText)
{
    m_result = false;
    TVNCustomLoadingDialog::showLoading(loadingText, 0);
    QCoreApplication::processEvents();
    m_panel->StartLogout(cameraIds, QString());
    WaitForWorker(loadingText);
    TVNCustomLoadingDialog::hideLoading(0);
    m_result = m_panel->GetLoginResult();
    return m_result;
}
