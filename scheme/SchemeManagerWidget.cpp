/*
 * A project-management window for one camera. It shows scheme cards fed by a
 * SchemeListRefreshThread and turns card clicks into camera work. Create, copy and switch run
 * through RunAsync on YdAsyncOperateThread behind a modal progress widget. Import and export first
 * move the file through YdFileAccessThread, whose progress is polled by a timer, and a finished
 * import then runs its camera step through RunAsync. Results arrive in OnFileAccessThreadEnd and
 * OnSigEndAsyncOperate, which report failures, refresh the list or emit the window's signals.
 */
#include "SchemeManagerWidget.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include <new>

#include "ConfirmSaveSchemeDlg.h"
#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "IYdResultDisplayCarry.h"
#include "IYdToolBoxInterface.h"
#include "SchemeCopyWidget.h"
#include "SchemeListRefreshThread.h"
#include "SchemeListWidget.h"
#include "SchemeSwitchCfgWidget.h"
#include "TVNCustom.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSaveDoneHintDlg.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustomWidget.h"
#include "YdAnswerGuard.h"
#include "YdAnswerTarget.h"
#include "YdAsyncOperateThread.h"
#include "YdCameraWork.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdFileAccessProgressWidget.h"
#include "YdFileAccessThread.h"
#include "YdListenManager.h"
#include "YdProgressWidget.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "YdWorkHold.h"
#include "ZRNInterface.h"
#include "YdWindowTickets.h"
#include "YdWriteTicket.h"

namespace {

// Import accepts only paths that end in this suffix, compared case-sensitively.
const char* const kSchemeSuffix = ".otsln";
// Technician right that allows creating and importing schemes.
const int kRightCreateProject = 3;

// Copies a scheme name into a zero-filled 59-byte buffer for the camera's copy and switch calls;
// the lambdas capture these buffers by value, so the worker holds its own copy.
QByteArray Name59(const QString& name)
{
    QByteArray buffer(59, '\0');
    ZRNInterface::string2Char(name, buffer.data(), buffer.size());
    return buffer;
}

} // namespace

// m_forCurrent records that -1 was passed, while m_cameraIndex holds the index that CameraFor
// resolves it to now.
SchemeManagerWidget::SchemeManagerWidget(int nCameraIndex, int nMode, QWidget* parent)
    : TVNCustomMainWindow(parent)
    , m_mode(nMode)
    , m_forCurrent(nCameraIndex < 0)
    , m_cameraIndex(YdControlManager::CameraFor(nCameraIndex))
{
    RegisterSchemeMetaTypes();
    // Listening starts before the UI is built, so a failed build has to remove the listener again
    // before it throws.
    YdListenManager::Instance()->AddListener(this, 1);
    if (!InitUI() || !InitConnections()) {
        YdListenManager::Instance()->RemoveListener(this);
        // A failed build is reported as std::bad_alloc, the same way SchemeExhibitWidget reports
        // one.
        throw std::bad_alloc();
    }
    RetranslateUi();
    // Mode 1 hides Create and Import, and its cards keep only their Switch button.
    if (m_mode == 1) {
        m_btnCreate->hide();
        m_btnImport->hide();
    }
}

SchemeManagerWidget::~SchemeManagerWidget()
{
    // Unregistering comes first, so no further message reaches a window that is being destroyed.
    YdListenManager::Instance()->RemoveListener(this);
    // The window may go while the camera holds one of its calls (a monitor cell closed, its camera
    // logged out): nothing here waits for the camera. The list's refresh is asked to end and
    // reports to nobody; a transfer or operation under way goes on without the window. Each is
    // the application's until its end, touching nothing of the window.
    if (m_refreshThread != nullptr) {
        // LetGo cancels any follow-up run and hides the refresh's loading window before the
        // hand-over; the pointer is cleared only when HandOver returns true.
        m_refreshThread->LetGo();
        if (YdWorkHold::HandOver(m_refreshThread, nullptr))
            m_refreshThread = nullptr;
    }
    YdWorkHold::HandOver(this);
}

bool SchemeManagerWidget::InitUI()
{
    setFixedSize(1118, 660);
    if (TVNCustomTitleBar* bar = cTitleBar()) {
        bar->cSetTitleControls(4);
        bar->setFixedHeight(40);
        bar->cSetFontSize(14);
    }

    // A null here makes InitUI return false, which the constructor turns into bad_alloc.
    auto* body = new (std::nothrow) TVNCustomWidget(this);
    if (body == nullptr)
        return false;
    auto* buttonRow = new QWidget(body);
    buttonRow->setFixedHeight(62);
    m_btnCreate = new TVNCustomPushButton(buttonRow);
    m_btnCreate->setObjectName(QStringLiteral("CreateScheme"));
    m_btnCreate->setFixedSize(103, 32);
    m_btnCreate->cSetStyleSelector(QStringLiteral("OT_Btn_Orangle_Main"));
    m_btnImport = new TVNCustomPushButton(buttonRow);
    m_btnImport->setObjectName(QStringLiteral("ImportScheme"));
    m_btnImport->setFixedSize(103, 32);
    m_btnImport->cSetStyleSelector(QStringLiteral("OT_Btn_Orangle_Sub"));
    // Each table has one entry for each of the four state indexes the loop sets; only index 3 gets
    // the translucent background.
    const char* const importBorder[] = {"#D4D4D4", "#447FE2", "#447FE2", "#C4C7CC"};
    const char* const importText[] = {"#131313", "#447FE2", "#447FE2", "#7F131313"};
    for (int state = 0; state < 4; ++state) {
        m_btnImport->cSetBackgroundColor(state == 3 ? QStringLiteral("#8CC4C7CC") : QStringLiteral("#FFFFFF"), state);
        m_btnImport->cSetBorderColor(QLatin1String(importBorder[state]), 4, state);
        m_btnImport->cSetFontColor(QLatin1String(importText[state]), state);
    }
    m_btnRefresh = new TVNCustomPushButton(buttonRow);
    m_btnRefresh->setObjectName(QStringLiteral("RefreshSchemes"));
    m_btnRefresh->setFixedSize(32, 32);
    const QString icon = QStringLiteral(":/Client/VextraClient/icon_shuaxin_%1.png");
    // States 1 and 2 share the click image and its border, and state 3 uses the disable image.
    const char* const refreshImage[] = {"normal", "click", "click", "disable"};
    const char* const refreshBorder[] = {"#D4D4D4", "#447FE2", "#447FE2", "#99447FE2"};
    for (int state = 0; state < 4; ++state) {
        m_btnRefresh->cSetBackgroundImage(icon.arg(QLatin1String(refreshImage[state])), state);
        m_btnRefresh->cSetBorderColor(QLatin1String(refreshBorder[state]), 4, state);
    }
    auto* row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_btnCreate);
    row->addWidget(m_btnImport);
    row->addWidget(m_btnRefresh);
    row->addStretch();

    // The list is given the resolved camera index and the mode, so its cards are built for this
    // camera.
    m_list = new (std::nothrow) SchemeListWidget(m_cameraIndex, m_mode, body);
    if (m_list == nullptr)
        return false;
    m_list->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(20, 9, 20, 20);
    outer->setSpacing(0);
    outer->addWidget(buttonRow);
    outer->addWidget(m_list, 1);
    cSetCentralWidget(body);

    // These five are checked together at the end, and any null makes InitUI fail.
    m_fileThread = new (std::nothrow) YdFileAccessThread(m_cameraIndex, this);
    m_progressTimer = new (std::nothrow) QTimer(this);
    m_refreshThread = new (std::nothrow) SchemeListRefreshThread(m_cameraIndex, this);
    m_progress = new (std::nothrow) YdProgressWidget(this);
    m_asyncThread = new (std::nothrow) YdAsyncOperateThread(m_cameraIndex, this);
    // The user's work: handed over, not asked to end, when the window goes under it.
    YdWorkHold::MarkWork(m_fileThread);
    YdWorkHold::MarkWork(m_asyncThread);
    return m_fileThread != nullptr && m_progressTimer != nullptr && m_refreshThread != nullptr
        && m_progress != nullptr && m_asyncThread != nullptr;
}

bool SchemeManagerWidget::InitConnections()
{
    // Each connect returns a Connection that converts to false on failure; the && chain stops at
    // the first failure.
    auto ok = [](const QMetaObject::Connection& c) { return bool(c); };
    return ok(connect(m_btnCreate, &QPushButton::clicked, this, &SchemeManagerWidget::OnCreateScheme))
        && ok(connect(m_btnImport, &QPushButton::clicked, this, &SchemeManagerWidget::OnImportScheme))
        && ok(connect(m_btnRefresh, &QPushButton::clicked, this, &SchemeManagerWidget::SigUpdateScheme))
        && ok(connect(m_list, &SchemeListWidget::SigSwitchScheme, this, &SchemeManagerWidget::OnSigSwitchScheme))
        && ok(connect(m_list, &SchemeListWidget::SigEditScheme, this, &SchemeManagerWidget::OnSigEditScheme))
        && ok(connect(m_list, &SchemeListWidget::SigCopyScheme, this, &SchemeManagerWidget::OnCopyScheme))
        && ok(connect(m_list, &SchemeListWidget::SigSetSchemeSwitchParams, this,
                      &SchemeManagerWidget::OnSetSchemeSwitchParams))
        && ok(connect(m_list, &SchemeListWidget::SigExportScheme, this, &SchemeManagerWidget::OnExportScheme))
        // A refresh that read the list before the camera deleted a scheme would bring its card
        // back: one more follows it.
        && ok(connect(m_list, &SchemeListWidget::SigSchemeDeleted, this, [this] {
               // The destructor clears m_refreshThread once the thread is handed over, so it is
               // checked on each call.
               if (m_refreshThread != nullptr)
                   m_refreshThread->Refresh();
           }))
        && ok(YdWriteTicket::ConnectCompletion(m_fileThread, &YdFileAccessThread::SigFileAccessThreadEnd, this,
                                               &SchemeManagerWidget::OnFileAccessThreadEnd))
        && ok(connect(m_progressTimer, &QTimer::timeout, this, &SchemeManagerWidget::OnUpdateFileAccessProgress))
        && ok(connect(m_fileThread, &YdFileAccessThread::SigFileAccessProgress, this, &SchemeManagerWidget::OnFileAccessProgress))
        && ok(connect(m_refreshThread, &SchemeListRefreshThread::SigCreateScheme, this,
                      &SchemeManagerWidget::OnSigCreateScheme))
        && ok(connect(m_refreshThread, &SchemeListRefreshThread::SigUpdateScheme, this,
                      &SchemeManagerWidget::OnSigUpdateScheme))
        && ok(connect(m_refreshThread, &SchemeListRefreshThread::SigDelScheme, this,
                      &SchemeManagerWidget::OnSigDelScheme))
        && ok(connect(m_refreshThread, &SchemeListRefreshThread::SigClearSchemeList, this,
                      &SchemeManagerWidget::OnSigClearSchemeList))
        && ok(connect(m_refreshThread, &SchemeListRefreshThread::SigClearAllScheme, this,
                      &SchemeManagerWidget::OnSigClearAllScheme))
        && ok(connect(m_refreshThread, &SchemeListRefreshThread::SigSchemeListRefreshThreadEnd, this,
                      &SchemeManagerWidget::OnSigSchemeListRefreshThreadEnd))
        && ok(connect(m_asyncThread, &YdAsyncOperateThread::SigAsyncProgress, this,
                      &SchemeManagerWidget::OnSigAsyncProgress))
        && ok(YdWriteTicket::ConnectCompletion(m_asyncThread, &YdAsyncOperateThread::SigEndAsyncOperate, this,
                                               &SchemeManagerWidget::OnSigEndAsyncOperate));
}

void SchemeManagerWidget::RetranslateUi()
{
    cSetTitleText(tr("Project Management"));
    m_btnCreate->setText(tr("Create"));
    m_btnImport->setText(tr("Import"));
}

void SchemeManagerWidget::changeEvent(QEvent* event)
{
    // A LanguageChange that comes before InitUI has made the buttons is passed on without
    // retranslation.
    if (event->type() == QEvent::LanguageChange && m_btnCreate != nullptr)
        RetranslateUi();
    TVNCustomMainWindow::changeEvent(event);
}

// Moves the whole window to another camera: the list drops the cards of the old one, the refresh
// thread lists the new one on its next refreshes, and the file and async threads are given the new
// index.
void SchemeManagerWidget::BindCamera(int index)
{
    m_cameraIndex = index;
    YdWindowTickets::MarkCamera(this, index);
    m_list->SetCameraIndex(index);
    m_refreshThread->SetCameraIndex(index);
    m_fileThread->SetDeviceIndex(index);
    m_asyncThread->SetCameraIndex(index);
}

bool SchemeManagerWidget::RefreshSchemeList()
{
    // Without a refresh thread nothing is refreshed, and false tells the caller so.
    if (m_refreshThread == nullptr)
        return false;
    // A window made for the current camera shows and writes to the one it is opened for, whatever
    // becomes current while it is up (a row of the camera box, a login handled meanwhile).
    if (m_forCurrent && !isVisible())
        BindCamera(YdControlManager::CameraFor(-1));
    // Shown again, the window lists what the camera has now, whatever it loaded while hidden.
    YdWindowTickets::Refilled(this);
    // The loading window shows at once; if a refresh is already running, exactly one more follows
    // it.
    m_refreshThread->Refresh();
    return true;
}

QStringList SchemeManagerWidget::GetSchemeNameList() const
{
    // Gives an empty list while m_list is null.
    return m_list != nullptr ? m_list->GetSchemeNameList() : QStringList();
}

QString SchemeManagerWidget::GetCurrentSchemeName() const
{
    // Asked of the device each time, so the name reflects a switch made outside this window.
    IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(m_cameraIndex);
    return device != nullptr ? device->GetCurrentSchemeName() : QString();
}

void SchemeManagerWidget::ShowError(const QString& text, const QString& detail)
{
    TVNCustomMessageBox::error(this, text, tr("Prompt"), 1, detail);
}

// Sets up and starts the worker, then blocks in the progress widget's exec until
// OnSigEndAsyncOperate closes it. The type chooses both the worker's operation and the progress
// widget's kind; import passes no start call.
void SchemeManagerWidget::RunAsync(int type, std::function<bool(IYdDeviceControl*)> start)
{
    m_asyncThread->SetThreadType(type);
    m_asyncThread->SetStartCall(std::move(start));
    YdWriteTicket::CarryInto(m_asyncThread);
    m_asyncThread->start();
    m_progress->SetType(type);
    // exec returns only after the widget is closed.
    m_progress->exec();
}

void SchemeManagerWidget::showEvent(QShowEvent* event)
{
    // Showing clears m_goes, which Leave sets so that closeEvent and done let the window go.
    m_goes = false;
    emit SigWidgetVisible(true);
    bool allowed = true;
    // Technicians keep Create and Import only with the create-project right, maintainers and
    // operators never have them, and every other role keeps them.
    switch (YdUtilInteface::GetLoginRole(m_cameraIndex)) {
    case USER_ROLE_TECHNICIAN:
        allowed = YdUtilInteface::IsFunctionAllowed(kRightCreateProject, m_cameraIndex);
        break;
    case USER_ROLE_MAINTAIN:
    case USER_ROLE_OPERATOR:
        allowed = false;
        break;
    default:
        break;
    }
    m_btnCreate->setEnabled(allowed);
    m_btnImport->setEnabled(allowed);
    // The cards update their own buttons for the role each time the window shows.
    m_list->UpdatePermissions();
    TVNCustomMainWindow::showEvent(event);
}

void SchemeManagerWidget::hideEvent(QHideEvent* event)
{
    emit SigWidgetVisible(false);
    // Closed, not minimized along with its owner: the refresh's loading window holds the window
    // again once it is restored, and goes only with its work or with the window.
    if (!event->spontaneous() && TVNCustomLoadingDialog::isLoading(0))
        TVNCustomLoadingDialog::hideLoading(0);
    TVNCustomMainWindow::hideEvent(event);
}

void SchemeManagerWidget::notify(int messageId, void* /*param*/)
{
    // Only the logout of the current camera is acted on; every other message is ignored.
    if (messageId != YD_MSG_CURRENT_CAMERA_LOGGED_OUT)
        return;
    Leave();
}

void SchemeManagerWidget::Leave()
{
    // m_goes lets close() pass closeEvent even while camera work runs, and the list is emptied
    // before the window closes.
    m_goes = true;
    m_list->ClearSchemeList();
    close();
    // Child dialogs that are still open are dismissed too, since each runs its own exec loop.
    if (m_switchCfg)
        m_switchCfg->Leave();
    if (m_copyDialog)
        m_copyDialog->close();
}

bool SchemeManagerWidget::ConfirmSaveScheme(int mode)
{
    // Returns true only when the dialog ends with 1 and the guard still has its device; a failed
    // connect counts as no.
    ConfirmSaveSchemeDlg dialog(mode, this);
    dialog.SetUpdateSchemeList(false);
    // The scheme asked about is the loaded one: another one loaded meanwhile is neither saved
    // nor acted on.
    YdAnswerGuard asked(this, m_cameraIndex);
    const bool connected = bool(connect(&dialog, &ConfirmSaveSchemeDlg::SigSaveScheme, this, [this, &dialog, &asked](bool update) {
        // A guard that has lost its device ends the dialog with 0 before SigSaveScheme is sent, so
        // nothing is saved.
        if (asked.Device() == nullptr) {
            dialog.done(0);
            return;
        }
        emit SigSaveScheme(update);
        // saved under a name given now, maybe: that is the scheme the dialog goes on about
        asked.Renew();
        // The save runs during the emission; one that did not happen has told the user why, and
        // the hidden dialog must not wait for it.
        if (dialog.result() != 1)
            dialog.done(0);
    }));
    // Checked again after exec: the device may have gone while the dialog was open, and then the
    // caller does not go on.
    return connected && dialog.exec() == 1 && asked.Device() != nullptr;
}

void SchemeManagerWidget::StopRunPage()
{
    // The run page stops and starts its counts and picture again, for the camera it shows only:
    // the window keeps to the camera it opened for, whichever is current now.
    if (m_cameraIndex == YdControlManager::CameraFor(-1))
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_STOP_RUN);
}

void SchemeManagerWidget::OnCreateScheme()
{
    // The run page is stopped and the scheme load noted before the device is checked.
    StopRunPage();
    IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(m_cameraIndex);
    YdAnswerTarget::NoteSchemeLoad(device);
    if (device == nullptr) {
        ShowError(tr("Creating project failed."));
        return;
    }
    // The lambda runs on the worker with the device it is given; this slot then blocks in
    // RunAsync.
    RunAsync(ASYNC_OP_CREATE_SCHEME, [](IYdDeviceControl* camera) { return camera->CreateScheme(); });
}

// The transfer dialog is made once and then reused, switched between import and export each time.
void SchemeManagerWidget::StartFileTransfer(bool importing)
{
    YdWriteTicket::CarryInto(m_fileThread);
    m_fileThread->start();
    if (m_fileProgress == nullptr)
        m_fileProgress = new YdFileAccessProgressWidget(importing, this);
    else
        m_fileProgress->SetAccessType(importing);
    // Every 200 ms the worker is asked for progress, until OnFileAccessThreadEnd stops the timer.
    m_progressTimer->start(200);
    // Blocks until OnFileAccessThreadEnd closes the dialog.
    m_fileProgress->exec();
}

void SchemeManagerWidget::OnImportScheme()
{
    // The guard is taken before the file dialog; if Device() is null afterwards, the import does
    // not start.
    YdAnswerGuard asked(this, m_cameraIndex, YdAnswerTarget::Camera);
    const QString path = ZRNInterface::getOpenFileName(this, tr("Select Project File"), QString(),
                                                       tr("Project File") + QStringLiteral("(*otsln)"));
    // A cancelled dialog gives an empty path, which fails the suffix check; a name such as a.OTSLN
    // is refused too, since the match is case-sensitive.
    if (!path.endsWith(QLatin1String(kSchemeSuffix), Qt::CaseSensitive) || asked.Device() == nullptr)
        return;
    // Import carries the local path only, and no scheme name.
    m_fileThread->SetOperation(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SCHEME, path, QString());
    StartFileTransfer(true);
}

void SchemeManagerWidget::OnExportScheme(QString strSchemeName)
{
    // Only exporting the loaded scheme asks to save it first; a declined question or a lost device
    // stops the export.
    if (strSchemeName == GetCurrentSchemeName() && !ConfirmSaveScheme(ConfirmSaveSchemeDlg::CONFIRM_SAVE_EXPORT))
        return;
    const QString path = TVNCustom::getSaveFileName(this, tr("Save File"), QString(), strSchemeName,
                                                    tr("Project File") + QStringLiteral("(*.otsln)"),
                                                    QStringLiteral("otsln"), QStringList(), nullptr,
                                                    QFileDialog::Options());
    // An empty path means the user cancelled.
    if (path.isEmpty())
        return;
    // Kept for the success hint shown in OnFileAccessThreadEnd.
    m_exportPath = path;
    m_fileThread->SetOperation(YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SCHEME, path, strSchemeName);
    m_fileThread->GetExportSchemeSize();
    StartFileTransfer(false);
}

void SchemeManagerWidget::OnUpdateFileAccessProgress()
{
    // Asked off the GUI thread; the answer comes to OnFileAccessProgress.
    m_fileThread->PollProgress();
}

void SchemeManagerWidget::OnFileAccessProgress(qint64 total, qint64 current)
{
    // Progress that arrives after the thread has stopped is dropped, so a late answer does not
    // refill a closed dialog.
    if (m_fileProgress != nullptr && m_fileThread->isRunning()) {
        m_fileProgress->SetTotalSize(total);
        m_fileProgress->SetCurrentSize(current);
    }
}

void SchemeManagerWidget::OnFileAccessThreadEnd(int nThreadType, bool bResult, QString strError)
{
    // The sizes are reset before closing, so the reused dialog starts at zero next time.
    if (m_fileProgress != nullptr) {
        m_fileProgress->SetTotalSize(0);
        m_fileProgress->SetCurrentSize(0);
        m_fileProgress->close();
    }
    m_progressTimer->stop();
    if (nThreadType == YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SCHEME) {
        // A file that reached the camera still needs the import step, run as an async operation
        // whose end comes to OnSigEndAsyncOperate.
        if (bResult)
            RunAsync(ASYNC_OP_IMPORT_SCHEME);
        else
            ShowError(FailureText::Joined(tr("Importing project file failed."), strError));
    } else if (nThreadType == YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SCHEME) {
        if (bResult) {
            TVNCustomSaveDoneHintDlg hint(this, QString(), QString());
            hint.SetMsgText(tr("Project exported."), QDir::toNativeSeparators(m_exportPath), false);
            hint.exec();
        } else {
            // Unlike the import failure, the worker's text is passed as a separate detail and not
            // joined to the message.
            ShowError(tr("Exporting failed."), strError);
        }
    }
}

void SchemeManagerWidget::OnCopyScheme(QString strSchemeName)
{
    // The same save question as for export, asked only for the loaded scheme.
    if (strSchemeName == GetCurrentSchemeName() && !ConfirmSaveScheme(ConfirmSaveSchemeDlg::CONFIRM_SAVE_COPY))
        return;
    // m_copyDialog lets Leave close the dialog while it runs its exec loop.
    auto* dialog = new SchemeCopyWidget(this);
    m_copyDialog = dialog;
    dialog->SetSourceSchemeName(strSchemeName);
    // The existing names are handed over so the dialog can check the target against them.
    dialog->SetSchemeNameList(GetSchemeNameList());
    // The copy is made on the camera and login the names were given for.
    YdAnswerGuard asked(this, m_cameraIndex, YdAnswerTarget::Camera);
    // The QPointer shows afterwards whether the dialog was destroyed during exec.
    const QPointer<SchemeCopyWidget> open(dialog);
    const QMetaObject::Connection copy =
        connect(dialog, &SchemeCopyWidget::SigCopyScheme, this, [this, &asked](QString source, QString target) {
            if (asked.Device() != nullptr)
                OnSigCopyScheme(source, target);
        });
    // Without its copy connection the dialog could do nothing, so it is deleted without being
    // shown.
    if (!copy) {
        delete dialog;
        return;
    }
    dialog->exec();
    // the guard ends here; the dialog may outlive it
    if (!open.isNull())
        disconnect(copy);
    m_copyDialog = nullptr;
}

void SchemeManagerWidget::OnSigCopyScheme(QString strSchemeName, QString strDstSchemeName)
{
    // The source and target are stored for CarryResultDisplay, which runs after a successful copy.
    StopRunPage();
    if (YdControlManager::Instance()->GetDevice(m_cameraIndex) == nullptr) {
        ShowError(tr("Copying project failed."));
        return;
    }
    m_copySource = strSchemeName;
    m_copyTarget = strDstSchemeName;
    // Both names are fixed in buffers now, so the worker uses them as given, whatever happens to
    // the members later.
    RunAsync(ASYNC_OP_COPY_SCHEME, [source = Name59(strSchemeName), target = Name59(strDstSchemeName)](
                                       IYdDeviceControl* camera) { return camera->CopyScheme(source.constData(), target.constData()); });
}

void SchemeManagerWidget::CarryResultDisplay()
{
    // The tool box keeps the Result Display choice of the current camera's schemes only.
    IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(m_cameraIndex);
    IYdResultDisplayCarry* toolBox = YdUtilInteface::GetResultDisplayCarry();
    // The Result Display is carried from m_copySource to m_copyTarget only when the window's
    // camera is the one that index -1 resolves to.
    if (camera != nullptr && toolBox != nullptr && camera == YdControlManager::Instance()->GetDevice(-1))
        toolBox->CarryResultDisplay(m_copySource, m_copyTarget, true);
}

void SchemeManagerWidget::OnSigSwitchScheme(QString strSchemeName)
{
    // A declined save question cancels the switch. hide() runs only after RunAsync's progress loop
    // has returned.
    if (!ConfirmSaveScheme(ConfirmSaveSchemeDlg::CONFIRM_SAVE_SWITCH))
        return;
    // m_editAfterSwitch tells the end handler whether editing follows; a plain switch clears it.
    m_editAfterSwitch = false;
    StartSwitchScheme(strSchemeName);
    hide();
}

void SchemeManagerWidget::OnSigEditScheme(QString strSchemeName, bool bIsNeedSwitch)
{
    // A card whose scheme needs no switch goes straight to editing.
    if (!bIsNeedSwitch) {
        emit SigEditScheme();
        hide();
        return;
    }
    // Taken before the question: the loaded scheme the save question then asks about is the one
    // loaded when the user was asked, not one the camera switched to meanwhile.
    YdAnswerGuard asked(this, m_cameraIndex);
    if (TVNCustomMessageBox::information(this, tr("Switch to the project and edit it?"), tr("Prompt"), 3) != 1
        || asked.Device() == nullptr || !ConfirmSaveScheme(ConfirmSaveSchemeDlg::CONFIRM_SAVE_SWITCH))
        return;
    // Edit-after-switch is hidden by the end handler on success, not here.
    m_editAfterSwitch = true;
    StartSwitchScheme(strSchemeName);
}

void SchemeManagerWidget::StartSwitchScheme(const QString& name)
{
    IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(m_cameraIndex);
    // With no device nothing is broadcast and no switch starts.
    if (device == nullptr)
        return;
    // A local copy, so the broadcast carries a pointer to an int that stays valid through the
    // call.
    int cameraIndex = m_cameraIndex;
    YdAnswerTarget::NoteSchemeLoad(device);
    YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SWITCH_STARTED, &cameraIndex);
    // On success the end handler marks this name's card as current.
    m_switchTarget = name;
    RunAsync(ASYNC_OP_SWITCH_SCHEME,
             [target = Name59(name)](IYdDeviceControl* camera) { return camera->SwitchScheme(target.constData()); });
}

void SchemeManagerWidget::OnSetSchemeSwitchParams(QString strSchemeName, SCHEME_SWITCH_PARAMS stSwitchParams)
{
    // exec blocks while the dialog is open; m_switchCfg lets the update slot and Leave reach it
    // meanwhile.
    auto* dialog = new SchemeSwitchCfgWidget(m_cameraIndex, strSchemeName, stSwitchParams, this);
    m_switchCfg = dialog;
    if (!connect(dialog, &SchemeSwitchCfgWidget::SigUpdateSchemeSwitchParams, this,
                 &SchemeManagerWidget::OnSigUpdateSchemeSwitchParams)
        || !connect(dialog, &SchemeSwitchCfgWidget::SigShowIOSettingsWidget, this,
                    &SchemeManagerWidget::OnSigShowIOSettingsWidget)) {
        // If either connection fails, the dialog is deleted without being shown.
        delete dialog;
        return;
    }
    dialog->exec();
    m_switchCfg = nullptr;
}

void SchemeManagerWidget::OnSigUpdateSchemeSwitchParams(QString strSchemeName, QVariant /*oVar*/)
{
    // The parameters are read from the dialog itself (the variant is unused), and only while the
    // dialog is tracked.
    if (m_switchCfg)
        m_list->SetSchemeSwitchParams(strSchemeName, m_switchCfg->GetSchemeSwitchParams());
}

void SchemeManagerWidget::OnSigShowIOSettingsWidget(int nIndex)
{
    // The config dialog closes and is forgotten before the IO settings request is passed on, so
    // later updates go nowhere.
    if (m_switchCfg)
        m_switchCfg->close();
    m_switchCfg = nullptr;
    emit SigShowIOSettingsWidget(nIndex);
}

void SchemeManagerWidget::OnSigCreateScheme(QVariant varSchemeInfo)
{
    // New and changed records both go through AddOrUpdateScheme; only a new one also emits
    // SigUpdateRunInfo.
    m_list->AddOrUpdateScheme(varSchemeInfo.value<SCHEME_INFO>());
    emit SigUpdateRunInfo();
}

void SchemeManagerWidget::OnSigUpdateScheme(QVariant varSchemeInfo)
{
    m_list->AddOrUpdateScheme(varSchemeInfo.value<SCHEME_INFO>());
}

void SchemeManagerWidget::OnSigDelScheme(QString strSchemeName)
{
    m_list->DeleteScheme(strSchemeName);
}

void SchemeManagerWidget::OnSigClearSchemeList()
{
    // Sent when the list could not be read: the cards leave one by one with their rows.
    m_list->ClearSchemeList();
}

void SchemeManagerWidget::OnSigClearAllScheme()
{
    // Sent when the camera lists no scheme: every card and row goes at once.
    m_list->ClearAllScheme();
}

void SchemeManagerWidget::OnSigSchemeListRefreshThreadEnd(QString strCurSchemeName)
{
    // An empty name, from a failed or interrupted read, leaves the current mark as it is.
    if (!strCurSchemeName.isEmpty())
        m_list->SetCurrentScheme(strCurSchemeName);
}

void SchemeManagerWidget::OnSigAsyncProgress(qint64 nProgress)
{
    m_progress->SetValue(nProgress);
}

void SchemeManagerWidget::OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult)
{
    // Resetting and closing the progress widget ends RunAsync's exec.
    m_progress->SetValue(0);
    m_progress->close();
    if (!bResult && m_asyncThread->StartFailed()) {
        // The camera refused to start: said as before the start call moved onto the worker.
        YD_CORE_LOG(5, "SchemeManagerWidget::OnSigEndAsyncOperate", "Start of operation %d failed: %s", nThreadType,
                    strInfo.toLocal8Bit().constData());
        // A refused start is shown only for switch, create and copy; any other type is only
        // logged.
        if (nThreadType == ASYNC_OP_SWITCH_SCHEME)
            ShowError(tr("Switching project failed."), strInfo);
        else if (nThreadType == ASYNC_OP_CREATE_SCHEME)
            ShowError(tr("Creating project failed."), strInfo);
        else if (nThreadType == ASYNC_OP_COPY_SCHEME)
            ShowError(tr("Copying project failed."), strInfo);
        return;
    }
    if (!bResult) {
        // Failures of other operation types pass without a message.
        if (nThreadType != ASYNC_OP_SWITCH_SCHEME && nThreadType != ASYNC_OP_CREATE_SCHEME
            && nThreadType != ASYNC_OP_IMPORT_SCHEME && nThreadType != ASYNC_OP_COPY_SCHEME)
            return;
        // An import failure is joined to the import message; the others show the worker's text as
        // it is.
        ShowError(nThreadType == ASYNC_OP_IMPORT_SCHEME ? FailureText::Joined(tr("Importing project file failed."), strInfo)
                                                        : strInfo);
        // When the worker reports that switching and going back both failed, SigSwitchScheme is
        // still emitted and the list is read again to show what the camera reports.
        if (nThreadType == ASYNC_OP_SWITCH_SCHEME
            && strInfo == YdAsyncOperateThread::tr("Switch Project Failed And Back Failed")) {
            emit SigSwitchScheme(m_editAfterSwitch);
            RefreshSchemeList();
        }
        return;
    }
    switch (nThreadType) {
    case ASYNC_OP_SWITCH_SCHEME:
        YD_CORE_LOG(2, "SchemeManagerWidget::OnSigEndAsyncOperate", "LoadScheme Progress End");
        qDebug() << "LoadScheme Progress End";
        // The target stored by StartSwitchScheme becomes the marked card without waiting for a
        // refresh.
        m_list->SetCurrentScheme(m_switchTarget);
        emit SigSwitchScheme(m_editAfterSwitch);
        // Edit-after-switch hides the window here; a plain switch is hidden by OnSigSwitchScheme
        // once RunAsync returns.
        if (m_editAfterSwitch)
            hide();
        break;
    case ASYNC_OP_CREATE_SCHEME:
        YD_CORE_LOG(2, "SchemeManagerWidget::OnSigEndAsyncOperate", "CreateScheme Progress End");
        qDebug() << "CreateScheme Progress End";
        // SigCreateScheme is emitted before the window hides.
        emit SigCreateScheme();
        hide();
        break;
    case ASYNC_OP_IMPORT_SCHEME:
        // An import adds a scheme on the camera, so the list is read again.
        RefreshSchemeList();
        break;
    case ASYNC_OP_COPY_SCHEME:
        YD_CORE_LOG(2, "SchemeManagerWidget::OnSigEndAsyncOperate", "CopyScheme Progress End");
        // The Result Display is carried before the refresh, and the run info updates last.
        CarryResultDisplay();
        RefreshSchemeList();
        emit SigUpdateRunInfo();
        break;
    default:
        break;
    }
}

void SchemeManagerWidget::closeEvent(QCloseEvent* event)
{
    // While the camera deletes a project its loading window holds the user and the window stays
    // with it; the camera's logout and the client's end (which has its own bound) close it.
    if (YdCameraWork::Runs(this) && !m_goes && !TVNCustom::isEnding()) {
        event->ignore();
        return;
    }
    TVNCustomMainWindow::closeEvent(event);
}

void SchemeManagerWidget::done(int result)
{
    // done follows the same rule as closeEvent, so ending the window the dialog way is held back
    // in the same cases.
    if (YdCameraWork::Runs(this) && !m_goes && !TVNCustom::isEnding())
        return;
    TVNCustomMainWindow::done(result);
}
