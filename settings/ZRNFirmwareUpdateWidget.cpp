#include "ZRNFirmwareUpdateWidget.h"

#include <new>

#include <QEvent>
#include <QPointer>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "TVNCustom.h"
#include "TVNCustomFolderSelectWidget.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTitleBar.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "ZRNFirmwareUpdateProgressDialog.h"
#include "ZRNFirmwareUpdateThread.h"
#include "ZRNInterface.h"
#include "YdWorkHold.h"
#include "YdWriteTicket.h"
#include "YdWindowTickets.h"
#include "YdControlManager.h"

ZRNFirmwareUpdateWidget::ZRNFirmwareUpdateWidget(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    if (!InitUi() || !InitLayout() || !InitConnections())
        throw std::bad_alloc();
    const QString key = QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_FirmwareUpd_Bg");
    setFixedSize(418, 268);
    setObjectName(key);
    cSetBackgroundColor(key);
    cEnableDefualtShadow();
    cSetButtons(3);
    cSetEnableButtonBar(true);
    cSetStrechEdges(203);
    cTitleBar()->cSetTitleControls(4);
    cTitleBar()->setFixedHeight(40);
    Retranslate();
}

ZRNFirmwareUpdateWidget::~ZRNFirmwareUpdateWidget()
{
    // The worker calls the camera from its own thread: a running one is the application's now and
    // goes at its end (at the client's end its bound holds); an idle one goes before anything it
    // reports to.
    if (!TVNCustom::isEnding())
        YdWorkHold::HandOver(this);
    if (m_worker != nullptr && m_worker->parent() == this)
        delete m_worker;
    m_worker = nullptr;
}

bool ZRNFirmwareUpdateWidget::InitUi()
{
    m_fileLabel = new (std::nothrow) TVNCustomLabel(this);
    m_file = new (std::nothrow) TVNCustomFolderSelectWidget(QString(), this);
    m_tip = new (std::nothrow) TVNCustomLabel(this);
    if (m_fileLabel == nullptr || m_file == nullptr || m_tip == nullptr)
        return false;
    const QString colour = QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_FirmwareUpd_PathTitle_Text");
    m_fileLabel->cSetFontSize(14);
    m_fileLabel->cSetFontColor(colour);
    // At least the usual 84 pixels, wider when the caption needs it.
    m_fileLabel->setFixedHeight(32);
    m_fileLabel->setMinimumWidth(84);
    m_file->setObjectName(QStringLiteral("edtFirmwareFile"));
    m_file->setReadOnly(true);
    m_file->setFixedSize(234, 32);
    m_tip->cSetFontSize(14);
    m_tip->cSetFontColor(colour);
    m_tip->setFixedSize(338, 32 + 24);
    m_tip->setWordWrap(true);
    // A child: an ending client finds it among the workers it waits for.
    // The camera of the window it opens from (Camera Settings), whatever becomes current meanwhile.
    m_worker = new (std::nothrow) ZRNFirmwareUpdateThread(this, YdWindowTickets::CameraOf(this));
    YdWorkHold::MarkWork(m_worker);
    return m_worker != nullptr;
}

bool ZRNFirmwareUpdateWidget::InitLayout()
{
    auto* central = new (std::nothrow) QWidget(this);
    if (central == nullptr)
        return false;
    m_fileRow = new QHBoxLayout();
    m_fileRow->setSpacing(0);
    m_fileRow->setContentsMargins(0, 0, 0, 0);
    m_fileRow->addWidget(m_fileLabel);
    m_fileRow->addSpacing(20);
    m_fileRow->addWidget(m_file);
    m_main = new QVBoxLayout(central);
    m_main->setSpacing(0);
    m_main->setContentsMargins(28, 32, 28, 24);
    m_main->addLayout(m_fileRow);
    m_main->addSpacing(20);
    m_main->addWidget(m_tip);
    m_main->addStretch();
    cSetCentralWidget(central);
    return true;
}

bool ZRNFirmwareUpdateWidget::InitConnections()
{
    return connect(m_file, &TVNCustomLineEdit::cSigSearchClicked, this, &ZRNFirmwareUpdateWidget::OnFileSelectBtn)
        && connect(m_worker, &ZRNFirmwareUpdateThread::SigEndUpdate, this, &ZRNFirmwareUpdateWidget::OnEndThread,
                   Qt::QueuedConnection)
        && connect(m_worker, &ZRNFirmwareUpdateThread::SigUpdateInfo, this, &ZRNFirmwareUpdateWidget::OnShowMsg,
                   Qt::QueuedConnection);
}

void ZRNFirmwareUpdateWidget::Retranslate()
{
    cSetTitleText(tr("Firmware Upgrade"));
    if (m_fileLabel != nullptr) {
        m_fileLabel->setText(tr("Upgrade Files:"));
        m_fileLabel->setFixedWidth(qMax(84, m_fileLabel->sizeHint().width()));
    }
    if (m_tip != nullptr)
        m_tip->setText(tr("During the upgrade, do not disconnect from the camera or cut off power for the camera."));
}

void ZRNFirmwareUpdateWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TVNCustomMainWindow::changeEvent(event);
}

void ZRNFirmwareUpdateWidget::OnFileSelectBtn()
{
    const QString path = ZRNInterface::getOpenFileName(this, tr("Select Upgrade File"), QString(),
                                                       tr("File") + QStringLiteral("(*.dav *.bin)"));
    if (!path.isEmpty())
        m_file->setText(path);
}

void ZRNFirmwareUpdateWidget::cOnOKClicked()
{
    OnBtnUpdate();
}

void ZRNFirmwareUpdateWidget::OnBtnUpdate()
{
    // The run page stops the current camera's run: only when that is the one upgraded.
    if (m_worker != nullptr && m_worker->CameraIndex() == YdControlManager::CameraFor(-1))
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_STOP_RUN, nullptr);
    if (m_file->text().isEmpty()) {
        TVNCustomMessageBox::simple(this, tr("Select the upgrade file."), QString(), tr("Error"), 2, false);
        return;
    }
    if (m_worker->isRunning())
        return;
    // The camera the window was opened for is gone: said once, and the window goes.
    const int camera = m_worker->CameraIndex();
    if (camera >= 0 && YdWindowTickets::DeviceOfCamera(camera) == nullptr) {
        YdWindowTickets::TellCameraGone(this, camera);
        TVNCustomMainWindow::done(0);
        return;
    }
    m_file->setEnabled(false);
    m_worker->SetPackagePath(m_file->text());
    YdWriteTicket::CarryInto(m_worker);
    m_worker->start(QThread::InheritPriority);
    if (m_progress == nullptr) {
        m_progress = new ZRNFirmwareUpdateProgressDialog(this);
        connect(m_worker, &ZRNFirmwareUpdateThread::SigUpdateProgress, m_progress,
                &ZRNFirmwareUpdateProgressDialog::OnUpdateProgress, Qt::QueuedConnection);
    }
    m_progress->OnUpdateProgress(0);
    hide();
    m_progress->exec();
}

void ZRNFirmwareUpdateWidget::OnShowMsg(QString strContent, QString strDetail, bool bFailed)
{
    const QString title = bFailed ? tr("Error") : tr("Prompt");
    const bool unknown = m_worker != nullptr && m_worker->OutcomeUnknown();
    // An outcome not known is said first, with how to check it under it.
    const QString text = strDetail.isEmpty() || unknown ? strContent : strDetail;
    const QString text2 = strDetail.isEmpty() ? QString() : unknown ? strDetail : strContent;
    if (m_progress == nullptr)
        return;
    m_progress->close();
    // The box stays until the user closes it: a failed upgrade must not pass unseen. It belongs to
    // the main window, since the camera's logout (ours after the box, or the camera's own restart
    // while it is open) closes the settings dialogs.
    QPointer<ZRNFirmwareUpdateWidget> self(this);
    m_outcomeOpen = true;
    TVNCustomMessageBox::simple(nullptr, text, text2, title,
                                bFailed   ? TVNCustomMessageBox::IconError
                                : unknown ? TVNCustomMessageBox::IconWarning
                                          : TVNCustomMessageBox::IconSuccess,
                                false);
    if (!self)
        return;
    m_outcomeOpen = false;
    if (m_logoutPending) {
        m_logoutPending = false;
        emit sigLogout();
    }
}

void ZRNFirmwareUpdateWidget::OnEndThread()
{
    m_file->setEnabled(true);
    if (m_outcomeOpen) {
        m_logoutPending = true;
        return;
    }
    emit sigLogout();
}
