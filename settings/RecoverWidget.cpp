/*
 * Asks for a camera's password and, once the camera accepts it, has the camera restored to factory
 * settings. cOnOKClicked gives a check-then-reset call to the YdAsyncOperateThread worker and
 * holds the user in the modal progress window. The worker's signals drive OnSigAsyncProgress and
 * OnSigEndAsyncOperate, which close that window and tell the outcome. Two shared flags written on
 * the worker's thread tell the end handler whether the camera refused the password and whether the
 * reset was asked for at all. A reset that was made, or may have been made, closes the window and
 * emits sigLogout.
 */
#include "RecoverWidget.h"

#include <atomic>
#include <memory>
#include <new>

#include <QEvent>
#include <QHBoxLayout>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include "CallFailure.h"
#include "CameraReason.h"
#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTitleBar.h"
#include "TVNPasswordLineEdit.h"
#include "YdAsyncOperateThread.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdProgressWidget.h"
#include "YdUtilInteface.h"
#include "YdWorkHold.h"
#include "YdWriteTicket.h"
#include "YdWindowTickets.h"

RecoverWidget::~RecoverWidget()
{
    YdWorkHold::HandOver(this);
}

RecoverWidget::RecoverWidget(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    // These are nothrow allocations: a null from any of them ends the constructor early, before
    // the layout and the signal connections.
    m_caption = new (std::nothrow) TVNCustomLabel(this);
    m_password = new (std::nothrow) TVNPasswordLineEdit(this, 2);
    m_warning = new (std::nothrow) TVNCustomLabel(this);
    m_progress = new (std::nothrow) YdProgressWidget(this);
    // The camera of the window it opens from (Camera Settings), whatever becomes current meanwhile.
    m_worker = new (std::nothrow) YdAsyncOperateThread(YdWindowTickets::CameraOf(this), this);
    auto* central = new (std::nothrow) QWidget(this);
    if (m_caption == nullptr || m_password == nullptr || m_warning == nullptr || m_progress == nullptr
        || m_worker == nullptr || central == nullptr)
        return;
    YdWorkHold::MarkWork(m_worker);
    m_caption->setFixedSize(84, 32);
    m_caption->cSetFontSize(14);
    m_caption->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_Recover_PWDTitle_Text"));
    m_password->setObjectName(QStringLiteral("edtRecoverPassword"));
    // Typing is held to letters, digits and the listed symbols, at most 15 of them. The validator
    // is a child of the edit and goes with it.
    m_password->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[a-zA-Z0-9$@$!%*#_~?&]{15}")), m_password));
    m_password->setFixedSize(234, 32);
    m_warning->setFixedWidth(370);
    m_warning->cSetFontSize(14);
    m_warning->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_Recover_Tip_Text"));
    m_warning->setWordWrap(true);
    Retranslate();

    m_box = new QVBoxLayout(central);
    m_box->setContentsMargins(24, 16, 24, 52);
    m_box->setSpacing(0);
    auto* warningRow = new QHBoxLayout();
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->addWidget(m_warning);
    m_box->addLayout(warningRow);
    auto* passwordRow = new QHBoxLayout();
    passwordRow->setContentsMargins(16, 32, 16, 0);
    passwordRow->setSpacing(0);
    passwordRow->addWidget(m_caption);
    passwordRow->addSpacing(20);
    passwordRow->addWidget(m_password);
    m_box->addLayout(passwordRow);
    m_box->addStretch();
    cSetCentralWidget(central);

    // In the shown code, these signals are the only way the progress window opened by cOnOKClicked
    // gets closed.
    if (!connect(m_worker, &YdAsyncOperateThread::SigAsyncProgress, this, &RecoverWidget::OnSigAsyncProgress)
        || !connect(m_worker, &YdAsyncOperateThread::SigEndAsyncOperate, this, &RecoverWidget::OnSigEndAsyncOperate))
        return;
    setFixedSize(418, 268);
    cSetButtons(3);
    cSetEnableButtonBar(true);
    cTitleBar()->cSetTitleControls(4);
}

void RecoverWidget::Retranslate()
{
    cSetTitleText(tr("Factory Reset"));
    m_caption->setText(tr("Password"));
    m_warning->setText(
        tr("After you recover the camera, the project will be deleted and you need to connect to the camera again."));
}

void RecoverWidget::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // The null check skips Retranslate on a window whose construction stopped before m_warning was
    // made.
    if (event->type() == QEvent::LanguageChange && m_warning != nullptr)
        Retranslate();
}

void RecoverWidget::cOnOKClicked()
{
    // The camera comes from the window's ticket on every click, not from the current camera.
    const int camera = YdWindowTickets::CameraOf(this);
    // The run page stops the current camera's run: only when that is the one reset.
    if (camera == YdControlManager::CameraFor(-1))
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_STOP_RUN, nullptr);
    // A negative index skips the lookup and lands in the branch below, where nothing is said.
    IYdDeviceControl* device = camera >= 0 ? YdControlManager::Instance()->GetDevice(camera) : nullptr;
    if (device == nullptr || m_worker == nullptr) {
        // The camera the window was opened for is gone: nothing goes to another, and nothing is
        // left to do here. Said once; the window goes.
        if (camera >= 0 && m_worker != nullptr) {
            YdWindowTickets::TellCameraGone(this, camera);
            TVNCustomMainWindow::done(0);
        }
        return;
    }
    // The password check and the reset's start are camera calls too: made by the worker, under
    // the progress window, whose end tells which of them the camera refused.
    const QByteArray password = m_password->text().toLocal8Bit();
    // Fresh flags are made for every start. The lambda holds its own shared_ptrs, so a worker
    // still running after a later click, or after the window is gone, writes only the flags of its
    // own start.
    auto wrongPassword = std::make_shared<std::atomic<bool>>(false);
    auto resetAsked = std::make_shared<std::atomic<bool>>(false);
    m_wrongPassword = wrongPassword;
    m_resetAsked = resetAsked;
    m_worker->SetThreadType(ASYNC_OP_RECOVER_DEVICE);
    m_worker->SetStartCall([password, wrongPassword, resetAsked](IYdDeviceControl* camera) {
        if (!camera->CheckPassword(password.constData())) {
            // Only the camera's word makes the password wrong.
            *wrongPassword = quint32(camera->GetLastErrorCode()) == CallFailure::kWrongPassword;
            return false;
        }
        *resetAsked = true;
        return camera->FactoryReset(password.constData());
    });
    YdWriteTicket::CarryInto(m_worker);
    m_worker->start(QThread::InheritPriority);
    m_progress->SetType(YD_PROGRESS_RECOVER_DEVICE);
    // exec blocks this slot until OnSigEndAsyncOperate closes the progress window.
    m_progress->exec();
}

void RecoverWidget::OnSigAsyncProgress(qlonglong nProgress)
{
    m_progress->SetValue(nProgress);
}

void RecoverWidget::OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult)
{
    // This runs for any thread type, so the progress window never stays open after the worker
    // ends.
    m_progress->SetValue(0);
    m_progress->close();
    if (nThreadType != ASYNC_OP_RECOVER_DEVICE)
        return;
    const bool resetAsked = m_resetAsked && m_resetAsked->load();
    // This case is tested before the others, so a check that got no answer never reaches the
    // wrong-password or logout branches below.
    if (!bResult && m_worker->OutcomeUnknown() && !resetAsked) {
        // The password check got no answer: no reset was asked for.
        TVNCustomMessageBox::warning(
            this, tr("The camera did not answer the check of the password: nothing was reset."), tr("Alarm"), 1);
        return;
    }
    // The message names a wrong password only when the worker saw the camera's wrong-password
    // code. Any other start failure joins the worker's text to the failure message. The edit is
    // cleared either way.
    if (!bResult && m_worker->StartFailed()) {
        const bool wrongPassword = m_wrongPassword && m_wrongPassword->load();
        m_password->clear();
        TVNCustomMessageBox::warning(
            this, wrongPassword ? tr("The input password is incorrect.") : FailureText::Joined(tr("Resetting failed."), strInfo),
            tr("Alarm"), 1);
        return;
    }
    // With bResult false this is reached only when the start did not fail. OutcomeUnknown then
    // chooses between this logout path and the error box at the end.
    if (bResult || m_worker->OutcomeUnknown()) {
        // Made, or perhaps made: the camera is to be logged in again either way.
        close();
        emit sigLogout();
        // The box belongs to the main window because this one has just closed. When the outcome is
        // unknown, the worker's text replaces the success message.
        TVNCustomMessageBox::information(YdUtilInteface::GetMainWindow(),
                                         bResult ? tr("Recover success! Please login again") : strInfo, tr("Prompt"), 1,
                                         QString());
        return;
    }
    // The outcome is known and not a success: the worker's text is shown and the window stays open
    // for another try.
    TVNCustomMessageBox::error(this, strInfo, tr("Prompt"), 1);
}
