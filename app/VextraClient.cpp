/*
 * The client's main window, which ties the camera plug-in, the login window, the project editor
 * and the settings files to one screen. The constructor registers it with the listener manager,
 * the shared utilities and the plug-in's image callback. Init then builds its members, menus,
 * title bar, layout and connections in that order, and installs the hooks that report failures.
 * Write failures and file notes arrive at any time, so each one only sets a pending flag and
 * queues a zero-delay report that shows one box after current work ends. The destructor undoes
 * each registration, camera callbacks first and the image callback last, so that no callback can
 * reach a window that is half destroyed.
 */
#include "VextraClient.h"

#include "YdClientLogWidget.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMap>
#include <QPointer>
#include <QActionGroup>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <new>

#include "CameraSettings.h"
#include "ClientDataLock.h"
#include "CommunicationSettingDlg.h"
#include "FailureText.h"
#include "GoneWindowInput.h"
#include "IOSettings.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "LocalLoginInfo.h"
#include "OwnFile.h"
#include "QLocalCfg.h"
#include "QebLog.h"
#include "SchemeManagerWidget.h"
#include "Screen.h"
#include "ScreenNotifier.h"
#include "TVNCustom.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTitleBar.h"
#include "VextraClientRules.h"
#include "YdAsyncOperateThread.h"
#include "YdBaseImageInterface.h"
#include "YdCamSettingInterface.h"
#include "WindowFocusReturn.h"
#include "YdCentralWindow.h"
#include "QDataExportProcess.h"
#include "YdDataExportWidget.h"
#include "YdLoginOptWidget.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdIOSettingInterface.h"
#include "YdLabelEdit.h"
#include "YdListenManager.h"
#include "YdLoginWindow.h"
#include "QAboutDlg.h"
#include "SystemSettingDlg.h"
#include "YdMultiClient.h"
#include "YdProgressWidget.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "ZeFtpServerWidget.h"
#include "ZRNInterface.h"
#include "YdWindowTickets.h"
#include "YdWorkerStop.h"
#include "YdWriteTicket.h"

QString VextraClient::ClientIcon(const char* name)
{
    // The name is read as Latin-1 and appended to the client's resource prefix: "x.png" gives
    // ":/Client/VextraClient/x.png".
    return QStringLiteral(":/Client/VextraClient/") + QString::fromLatin1(name);
}

IYdDeviceControl* VextraClient::CurrentDevice()
{
    YdControlManager* manager = YdControlManager::Instance();
    // Null when the control manager does not exist; otherwise whatever the manager returns for
    // index -1, which may also be null.
    return manager != nullptr ? manager->GetDevice(-1) : nullptr;
}

QFont VextraClient::ToolButtonFont()
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    // A pixel size rather than a point size, so the tool buttons' text keeps the same height in
    // pixels whatever the screen's DPI.
    font.setPixelSize(14);
    return font;
}

namespace {
// The window that says the notes of the client's own files (OwnFile).
QPointer<VextraClient> g_fileNoticeWindow;
} // namespace

VextraClient::VextraClient(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("VextraClient"));
    // Shows whatever its cameras have loaded: what the user does here acts on that.
    YdWindowTickets::MarkFollower(this);
    // Every dialog, box and loading window that closes gives the keyboard back, and what was
    // typed or clicked for it reaches no other window.
    new WindowFocusReturn(this);
    new GoneWindowInput(this);
    // The destructor calls RemoveListener, so notify is never reached after this window is gone.
    YdListenManager::Instance()->AddListener(this, 1);
    YdUtilInteface::SetMainWindow(this);
    TVNCustom::setMainDialog(this);
    YdControlManager* manager = YdControlManager::Instance();
    if (YdControlPluginInterface* plugin = manager != nullptr ? manager->GetPlugin() : nullptr) {
        // This window is the callback's context. The destructor registers null here before it
        // returns, so no image reaches freed memory.
        plugin->RegisterImageCallback(&VextraClient::OnImageCallBack, this);
        // The plug-in is given the configured image folder once, at construction. A folder changed
        // later does not reach it through this constructor.
        if (QLocalCfg* cfg = QLocalCfg::GetInstance())
            plugin->SetSaveImagePath(cfg->GetSaveImgPath());
    }
}

VextraClient::~VextraClient()
{
    // The cameras' message and disconnect callbacks name this window: none may come once it goes
    // (a camera's word on the plug-in's thread, as its cameras are reset, reached freed memory).
    // Each unregistering waits for a callback under way. The end that shut the windows out of
    // the cameras is over with this window.
    if (YdControlManager* manager = YdControlManager::Instance()) {
        // The client thread is shut out before the per-device callbacks are cleared. The loop
        // below then walks every index the manager still lists, and skips indexes with no device.
        manager->ShutOutClientThread(false);
        for (int index : manager->GetDeviceIndexList()) {
            if (IYdDeviceControl* device = manager->GetDevice(index)) {
                device->RegisterMessageCallback(nullptr, nullptr);
                device->RegisterExceptionCallback(nullptr, nullptr);
            }
        }
    }
    // QDialog's destructor hides the window, which takes the keyboard from a name being edited;
    // the edit it finishes must neither reach this half-destroyed window nor rename the project.
    if (m_schemeNameEdit != nullptr)
        disconnect(m_schemeNameEdit, nullptr, this, nullptr);
    // Global registrations are cleared in the reverse of their setup, so code still running
    // elsewhere during teardown finds no main window rather than this one.
    YdUtilInteface::SetMainWindow(nullptr);
    YdListenManager::Instance()->RemoveListener(this);
    TVNCustom::setMainDialog(nullptr);
    // The ending of this window is over.
    TVNCustom::setEnding(false);
    YdWorkerStop::EndOver();
    QDataExportProcess::SetFailureHook(nullptr);
    // Only the window that Init made the note listener clears it. If another window has registered
    // since, its listener stays in place.
    if (g_fileNoticeWindow == this) {
        SysPort::OwnFile::SetNoteListener(nullptr);
        g_fileNoticeWindow = nullptr;
    }
    // ReleaseMembers nulls each pointer it deletes, so members freed after a failed Init are not
    // deleted a second time here.
    ReleaseMembers();
    YdUtilInteface::ReleaseGlobalResources();
    // m_multiClient was created without a parent, so Qt's parent chain does not free it: it is
    // deleted by hand and nulled.
    delete m_multiClient;
    m_multiClient = nullptr;
    if (m_ioSetting != nullptr)
        m_ioSetting->Close();
    // The editing-step plug-ins are unloaded after the application object, too late to free
    // the pages they built for this window; pages nobody embedded go with the window.
    if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface()) {
        camSetting->RegisterCallback(nullptr, this);
        camSetting->Reset();
        camSetting->SetDevice(nullptr);   // its camera may be gone already: build nothing more
        // A page with no parent was never embedded and is freed here. An embedded page goes with
        // the widget that holds it.
        if (QWidget* page = camSetting->GetWidget(); page != nullptr && page->parent() == nullptr)
            delete page;
    }
    if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface()) {
        baseImage->Reset();
        baseImage->SetDevice(nullptr);
        if (QWidget* page = baseImage->GetWidget(); page != nullptr && page->parent() == nullptr)
            delete page;
    }
    // The image callback must not reach a destroyed window.
    YdControlManager* manager = YdControlManager::Instance();
    // Unregistered last, after the plug-in pages and members are gone, so images keep arriving
    // until the window no longer depends on them.
    if (YdControlPluginInterface* plugin = manager != nullptr ? manager->GetPlugin() : nullptr)
        plugin->RegisterImageCallback(nullptr, nullptr);
    ZeFtpServerWidget::StopFtpServer();
}

bool VextraClient::Init()
{
    // The language is set first so that every text the later steps build is already translated.
    InitLanguage();
    YdLoginOptWidget::SetLoginSucceededHook(&YdDataExportWidget::InitDataExportProc);
    QDataExportProcess::SetFailureHook(&VextraClient::OnDataExportFailure);
    // The steps run in order and stop at the first failure, because later steps use earlier
    // results: InitConnections, for example, connects m_central and m_loginWindow, which
    // InitMembers creates. On any failure the members built so far are released and Init reports
    // false.
    if (!InitMembers() || !InitMenus() || !InitTitleBar() || !InitLayout() || !InitConnections()) {
        ReleaseMembers();
        return false;
    }
    SetToolButtonsEnabled(false);
    // The central view stays hidden and the empty hint shows until a camera is current. InitLayout
    // has created the hint by this point, so the call reaches both widgets.
    SetCentralVisible(false);
    // The way out of a loading window whose camera does not answer.
    QPointer<VextraClient> self(this);
    TVNCustomLoadingDialog::SetWayOut([self](QWidget* closed) {
        if (self != nullptr)
            self->AskExitWhileWaiting(closed);
    });

    cSetParameter(TVNCustomMainWindow::ParamShadowMargin, false);
    cSetBackgroundColor(QStringLiteral("#101215"), 0);
    cSetStrechEdges(203);
    if (TVNCustomTitleBar* bar = cTitleBar()) {
        bar->cSetTitleControls(bar->cTitleControls() | TVNCustom::TitleMinMax);
        bar->setFixedHeight(56);
        bar->cSetButtonAttributeValue(QStringLiteral("BackgroundColor"),
                                      QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_Btn_Bg_Default"), 0);
        bar->cSetButtonAttributeValue(QStringLiteral("BackgroundColor"),
                                      QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_Btn_Bg_Hover"), 1);
        bar->cSetButtonAttributeValue(QStringLiteral("BackgroundColor"),
                                      QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_Btn_Bg_Pressed"), 2);
    }
    // Geometry, the language check and the texts come after the widgets exist, because Retranslate
    // stops at the first member that is still null.
    ApplyWindowGeometry();
    UpdateLanguageCheck();
    Retranslate();
    if (QLocalCfg* cfg = QLocalCfg::GetInstance())
        connect(cfg, &QLocalCfg::SigWriteFailed, this, &VextraClient::OnSettingsWriteFailed);
    if (LocalLoginInfo* logins = LocalLoginInfo::GetInstance())
        connect(logins, &LocalLoginInfo::SigWriteFailed, this, &VextraClient::OnLoginInfoWriteFailed);
    // A file of the client's refused or not written later on (a value saved from a menu) is said
    // once what is under way is over; those of the start come with the start's notices.
    g_fileNoticeWindow = this;
    SysPort::OwnFile::SetNoteListener(&VextraClient::OnOwnFileNoted);
    // Before anything is changed, with the first window: over the login dialog, or the monitor's window.
    QTimer::singleShot(0, this, [this] {
        ReportSharedDataAtStart();
        ReportRepairsAtStart();
    });
    return true;
}

QString VextraClient::SharedDataNotice()
{
    // Up to three paragraphs, separated by blank lines: the plug-in load failure, another window
    // holding this user's data, and simulated-camera data in use elsewhere. With none of these the
    // result is empty, and ReportSharedDataAtStart shows nothing.
    QStringList parts;
    // No camera can be found without the cameras' plug-in: the first thing the user learns.
    const QString plugin = YdControlManager::LoadFailureText();
    if (!plugin.isEmpty())
        parts << plugin;
    if (ClientDataLock::HeldElsewhere()) {
        parts << tr("Another QX-Kavrin window is using this user's settings and data (%1, %2).\nThis window writes none "
                    "of them, so as not to undo that window's changes: settings and remembered logins changed here count "
                    "only until it is closed.")
                     .arg(QDir::toNativeSeparators(ZRNInterface::programDataPath()),
                          QDir::toNativeSeparators(ZRNInterface::userDataPath()));
    }
    YdControlManager* manager = YdControlManager::Instance();
    const QString cameras = manager != nullptr ? manager->SavedDataInUse() : QString();
    if (!cameras.isEmpty()) {
        parts << tr("The simulated cameras' data in %1 is in use by another client.\nChanges made to them in this window "
                    "(projects, passwords, camera settings) count only until it is closed; the folder keeps what the "
                    "other client writes.")
                     .arg(QDir::toNativeSeparators(cameras));
    }
    return parts.join(QStringLiteral("\n\n"));
}

void VextraClient::ReportSharedDataAtStart()
{
    const QString text = SharedDataNotice();
    // An empty notice means nothing is shared or failed, so no box appears.
    if (text.isEmpty())
        return;
    TVNCustomMessageBox::warning(FrontWindow(), text, tr("Prompt"));
}

QWidget* VextraClient::FrontWindow() const
{
    // Checked in this order: the active modal dialog, the visible login window, the active window,
    // a visible monitor window, then this window. A login window that is visible but not modal
    // therefore wins over whatever window happens to be active.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (m_loginWindow != nullptr && m_loginWindow->isVisible())
        return m_loginWindow;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // Shown, but not yet given the keyboard by the window system.
    if (m_multiClient != nullptr && m_multiClient->isVisible())
        return m_multiClient;
    return const_cast<VextraClient*>(this);
}

void VextraClient::OnSettingsWriteFailed()
{
    // The write may come from a page's destructor or from inside a click: the box waits until
    // that is over.
    if (m_settingsFailurePending)
        return;
    // The flag merges a burst of failures into one box. Further failures before the timer fires
    // queue nothing more, and the report takes the single stored failure.
    m_settingsFailurePending = true;
    QTimer::singleShot(0, this, &VextraClient::ReportSettingsWriteFailure);
}

void VextraClient::ReportSettingsWriteFailure()
{
    // Cleared before anything else, so a failure that arrives while the box is up queues a report
    // of its own.
    m_settingsFailurePending = false;
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    QString reason;
    // No box when the config object is gone or TakeWriteFailure gives no failure, for instance
    // when an earlier report already took it.
    if (cfg == nullptr || !cfg->TakeWriteFailure(&reason))
        return;
    const QString file = QDir::toNativeSeparators(QLocalCfg::CfgFilePath());
    QString text;
    // With no reason the sentence ends at the file name. Otherwise the reason goes through
    // FailureText::Reason before it is shown.
    if (reason.isEmpty())
        text = tr("The changed setting could not be saved to %1.").arg(file);
    else
        text = tr("The changed setting could not be saved to %1: %2.").arg(file, FailureText::Reason(reason));
    text += QLatin1Char('\n') + tr("It applies until the client is closed.");
    // Over the dialog the user is in, else over the main window (also while the monitor is in front).
    TVNCustomMessageBox::warning(QApplication::activeModalWidget(), text, tr("Prompt"));
}

void VextraClient::OnLoginInfoWriteFailed()
{
    // Written from inside the login's handling: the box waits until that is over.
    if (m_loginInfoFailurePending)
        return;
    // The same merging as for settings failures, with its own flag, so a settings failure and a
    // login failure can each give their own box.
    m_loginInfoFailurePending = true;
    QTimer::singleShot(0, this, &VextraClient::ReportLoginInfoWriteFailure);
}

void VextraClient::ReportLoginInfoWriteFailure()
{
    // Cleared first, for the same reason as in ReportSettingsWriteFailure.
    m_loginInfoFailurePending = false;
    LocalLoginInfo* logins = LocalLoginInfo::GetInstance();
    QString reason;
    if (logins == nullptr || !logins->TakeWriteFailure(&reason))
        return;
    const QString text = tr("The remembered logins could not be saved to %1: %2.\nA password remembered or forgotten now "
                            "counts only until the client is closed.")
                             .arg(QDir::toNativeSeparators(LocalLoginInfo::FilePath()), FailureText::Reason(reason));
    // Over the login dialog when it is still up, else over the main window.
    TVNCustomMessageBox::warning(QApplication::activeModalWidget(), text, tr("Prompt"));
}

QString VextraClient::OwnFileNotice(const QList<SysPort::OwnFile::Note>& notes)
{
    // One paragraph per note, in the order the notes came. The first matching branch wins, so the
    // order of the checks matters. A NotKeptAside note with write set is told apart from one
    // without. The settings file's read failure is picked out before the general write and read
    // texts. For KeptAside, reason holds the path of the kept copy, not a failure, so it is shown
    // as a path.
    QStringList parts;
    for (const SysPort::OwnFile::Note& note : notes) {
        const QString file = QDir::toNativeSeparators(note.path);
        if (note.subject == SysPort::OwnFile::CrashReports)
            parts << tr("Crash reports cannot be written to %1: %2.\nShould the client crash, its report goes to the "
                        "terminal (standard error) instead.")
                         .arg(file, FailureText::Reason(note.reason));
        else if (note.subject == SysPort::OwnFile::PicturesExposed)
            parts << tr("Pictures are saved in %1, which is not yours alone: %2.\nAnother user can move or replace the "
                        "pictures saved there; choose a folder of your own in Path Setting to keep them from others.")
                         .arg(file, FailureText::Reason(note.reason));
        else if (note.subject == SysPort::OwnFile::NotKeptAside && note.write)
            parts << tr("%1 is damaged, and it could not be kept aside: %2.\nWhat it held is lost: the file is replaced "
                        "the next time the client saves it.")
                         .arg(file, FailureText::Reason(note.reason));
        else if (note.subject == SysPort::OwnFile::NotKeptAside)
            parts << tr("%1 is damaged, and it could not be kept aside: %2.\nWhat could be read from it is used; the file "
                        "is left as it is and is not replaced.")
                         .arg(file, FailureText::Reason(note.reason));
        else if (note.subject == SysPort::OwnFile::KeptAside)
            parts << tr("%1 was damaged: it is kept as %2, and what could be read from it is used.")
                         .arg(file, QDir::toNativeSeparators(note.reason));
        else if (note.subject == SysPort::OwnFile::Pictures)
            parts << tr("Pictures could not be saved in %1: %2.\nSaving Status counts the pictures not saved; more that "
                        "fail for the same reason are not said again.")
                         .arg(file, FailureText::Reason(note.reason));
        else if (!note.write && note.path == QLocalCfg::CfgFilePath())
            parts << tr("The settings file %1 could not be read: %2.\nEvery setting is at its default, "
                        "and changed settings are not kept: the file is left as it is.")
                         .arg(file, FailureText::Reason(note.reason));
        else if (note.write)
            parts << tr("%1 could not be written: %2.\nWhat was changed there counts only until the client is closed.")
                         .arg(file, FailureText::Reason(note.reason));
        else
            parts << tr("%1 was not read: %2.\nThe client goes on without what it holds, and leaves it as it is.")
                         .arg(file, FailureText::Reason(note.reason));
    }
    return parts.join(QStringLiteral("\n\n"));
}

void VextraClient::OnOwnFileNoted()
{
    // Any thread: the box waits for the GUI thread and for what is under way there.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            // The pending flag merges notes that arrive in a burst into one report, which takes
            // every note queued by then.
            if (g_fileNoticeWindow != nullptr && !g_fileNoticeWindow->m_fileNoticePending) {
                g_fileNoticeWindow->m_fileNoticePending = true;
                // With the window as the timer's context, the report is dropped if the window is
                // destroyed first. The QPointer check inside covers the same case.
                QTimer::singleShot(0, g_fileNoticeWindow.data(), [] {
                    if (g_fileNoticeWindow != nullptr)
                        g_fileNoticeWindow->ReportOwnFileNotes(QApplication::activeModalWidget());
                });
            }
        },
        Qt::QueuedConnection);
}

void VextraClient::ReportOwnFileNotes(QWidget* over)
{
    // Cleared before the notes are taken, so a note raised while the box is up queues another
    // report.
    m_fileNoticePending = false;
    const QString text = OwnFileNotice(SysPort::OwnFile::TakeNotes());
    if (!text.isEmpty())
        TVNCustomMessageBox::warning(over, text, tr("Prompt"));
}

void VextraClient::ReportRepairsAtStart()
{
    // The simulated cameras' saved data the plug-in did not read is said with the client's files.
    if (YdControlManager* manager = YdControlManager::Instance()) {
        // Each entry is a path on its first line and the reason on the lines after it. Each
        // becomes a refused read among the client's own file notes.
        for (const QString& entry : manager->UnreadSavedData())
            SysPort::OwnFile::Refused(entry.section(QLatin1Char('\n'), 0, 0), entry.section(QLatin1Char('\n'), 1), false);
    }
    // A settings file that could not be read is one more refused file: said in the same box.
    if (QLocalCfg* cfg = QLocalCfg::GetInstance()) {
        // The repair is put back only when the file was readable, so that SettingsRepairText can
        // describe it. An unreadable file is said instead as a refused note, in the own-file
        // paragraphs.
        QLocalCfg::Repair repair = cfg->TakeRepair();
        if (repair.unreadable)
            SysPort::OwnFile::Refused(QLocalCfg::CfgFilePath(), repair.readFailure, false);
        else
            cfg->PutRepairBack(repair);
    }
    // The client's refused and damaged files, the settings file's repair among them, in one box.
    m_fileNoticePending = false;
    QStringList texts{OwnFileNotice(SysPort::OwnFile::TakeNotes()), SettingsRepairText()};
    // Each empty part is dropped, so a box appears only when one of the two texts has something to
    // say, and no blank paragraph stands between them.
    texts.removeAll(QString());
    if (!texts.isEmpty())
        TVNCustomMessageBox::warning(FrontWindow(), texts.join(QStringLiteral("\n\n")), tr("Prompt"));
    // Always called after the box above, so any log-store repairs come in their own box after the
    // file notices.
    ReportLogStoreRepair(FrontWindow());
}

void VextraClient::ReportLogStoreRepair(QWidget* over)
{
    // The store checks its file as it opens it, with the first lines of this run.
    QEB_LOG_Flush(1000);
    // The flush comes first so that this run's first lines have been written, which is when the
    // store opens and checks its file.
    YdClientLogWidget::ShowStoreRepairs(over);
}

QString VextraClient::SettingsRepairText()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    // Taking the repair empties it for later callers. With no config object an empty Repair is
    // used, which gives an empty result below.
    const QLocalCfg::Repair repair = cfg != nullptr ? cfg->TakeRepair() : QLocalCfg::Repair();
    const QString file = QDir::toNativeSeparators(QLocalCfg::CfgFilePath());
    if (repair.unreadable)
        return tr("The settings file %1 could not be read: %2.\nEvery setting is at its default, "
                  "and changed settings are not kept: the file is left as it is.")
            .arg(file, FailureText::Reason(repair.readFailure));
    // An undamaged, readable file has nothing to report, so the result is an empty string, which
    // callers treat as nothing to say.
    if (!repair.damaged)
        return QString();
    // Maps the first part of a key to words for the user. An unknown group is shown by its raw
    // name in describe.
    const QMap<QString, QString> groups = {
        {QStringLiteral("AddCamera"), tr("Added cameras")},
        {QStringLiteral("StayTop"), tr("Cameras kept on top")},
        {QStringLiteral("Common"), tr("Image saving folder")},
        {QStringLiteral("MultiCamera"), tr("Multi-camera monitor")},
        {QStringLiteral("SystemSettings"), tr("System settings")},
        {QStringLiteral("DataExport"), tr("Run-data export")},
        {QStringLiteral("FtpServer"), tr("FTP service")},
    };
    // "FTP service (Enable, Port)": the group in words, the keys as they stand in the file.
    const auto describe = [&groups](const QStringList& keys) {
        // Keys are grouped by the text before the first '/', in the order each group first
        // appears. Keys "FtpServer/Enable", "FtpServer/Port" and "Common/X" give "FTP service
        // (Enable, Port); Image saving folder (X)".
        QStringList order;
        QMap<QString, QStringList> names;
        for (const QString& key : keys) {
            const QString group = key.section(QLatin1Char('/'), 0, 0);
            if (!names.contains(group))
                order.append(group);
            names[group].append(key.section(QLatin1Char('/'), 1));
        }
        QStringList parts;
        for (const QString& group : qAsConst(order)) {
            // A key outside every group stands alone.
            if (names.value(group) == QStringList{QString()})
                parts.append(group);
            else
                parts.append(QStringLiteral("%1 (%2)").arg(groups.value(group, group), names.value(group).join(QStringLiteral(", "))));
        }
        return parts.join(QStringLiteral("; "));
    };
    QStringList unread;
    for (const QString& key : repair.resetKeys) {
        // A reset key that is missing or invalid is described only under that heading, so no key
        // is listed twice.
        if (!repair.missingKeys.contains(key) && !repair.invalidKeys.contains(key))
            unread.append(key);
    }
    // True only when every known key was reset and none for being missing or invalid. In that case
    // one sentence replaces the list of unread keys.
    const bool everything = repair.resetKeys.size() == QLocalCfg::KnownKeys().size() && repair.missingKeys.isEmpty()
                            && repair.invalidKeys.isEmpty();
    // "Multi-camera monitor (CameraBindRender: "5,7,SIM0000003")": each entry as it stood.
    QStringList dropped;
    for (auto it = repair.droppedEntries.cbegin(); it != repair.droppedEntries.cend(); ++it) {
        QStringList entries;
        for (const QString& entry : it.value())
            entries.append(QStringLiteral("\"%1\"").arg(entry));
        // The group's words, the key name after the '/', and the quoted entries that were left out
        // of that list.
        dropped.append(QStringLiteral("%1 (%2: %3)")
                           .arg(groups.value(it.key().section(QLatin1Char('/'), 0, 0)), it.key().section(QLatin1Char('/'), 1),
                                entries.join(QStringLiteral(", "))));
    }
    const bool passwordDoubled = repair.doubledKeys.contains(QStringLiteral("FtpServer/Password"));

    QString text;
    // The opening sentence: a read-only file outranks a missing kept copy. Only when a kept copy
    // exists is the file said to be damaged with the copy's path given.
    if (repair.readOnly) {
        text = tr("The settings file %1 is damaged and read-only: it is left as it is, and changed settings are not "
                  "saved.")
                   .arg(file);
    } else if (repair.keptCopy.isEmpty()) {
        text = tr("The settings file %1 is damaged and no copy of it could be kept: it is left as it is, and "
                  "changed settings are not saved.")
                   .arg(file);
    } else {
        text = tr("The settings file %1 was damaged; it was kept as %2.")
                   .arg(file, QDir::toNativeSeparators(repair.keptCopy));
    }
    // Unknown keys and the FTP flags do not count here, so "Every setting could still be read" can
    // still be followed by their lines.
    if (repair.resetKeys.isEmpty() && dropped.isEmpty() && repair.doubledKeys.isEmpty() && repair.exportsReadOff.isEmpty()
        && repair.exportsOutside.isEmpty())
        text += QLatin1Char('\n') + tr("Every setting could still be read.");
    else if (everything)
        text += QLatin1Char('\n') + tr("No setting could be read: every setting is back to its default.");
    // Skipped when everything was reset, because that sentence has already been said.
    if (!everything && !unread.isEmpty())
        text += QLatin1Char('\n') + tr("Reset to their defaults, as they could not be read: %1.").arg(describe(unread));
    if (!repair.missingKeys.isEmpty())
        text += QLatin1Char('\n') + tr("Missing from the file and reset to their defaults: %1.").arg(describe(repair.missingKeys));
    if (!repair.invalidKeys.isEmpty())
        text += QLatin1Char('\n')
                + tr("Reset to their defaults, as their values were not valid: %1.").arg(describe(repair.invalidKeys));
    if (!dropped.isEmpty())
        text += QLatin1Char('\n') + tr("Left out of their lists, as they could not be read: %1.").arg(dropped.join(QStringLiteral("; ")));
    const auto quoted = [](const QStringList& list) {
        QStringList entries;
        for (const QString& entry : list)
            entries.append(QStringLiteral("\"%1\"").arg(entry));
        return entries.join(QStringLiteral(", "));
    };
    if (!repair.exportsReadOff.isEmpty())
        text += QLatin1Char('\n')
                + tr("Run-data export off, as its state could not be read; the folder is kept: %1.")
                      .arg(quoted(repair.exportsReadOff));
    if (!repair.exportsOutside.isEmpty())
        text += QLatin1Char('\n')
                + tr("Run-data export off, as its state is none the page offers (on or off); the folder is kept: %1.")
                      .arg(quoted(repair.exportsOutside));
    if (!repair.doubledKeys.isEmpty())
        text += QLatin1Char('\n') + tr("Written more than once in the file; the last value is used: %1.").arg(describe(repair.doubledKeys));
    if (!repair.unknownKeys.isEmpty())
        text += QLatin1Char('\n')
                + tr("Not settings of this client (a group header may be lost), left out of the file: %1.")
                      .arg(describe(repair.unknownKeys));
    // At most one FTP sentence. A turned-off service with a doubled password gets the more
    // specific text first, then a plainly turned-off one, then one kept off.
    if (repair.ftpTurnedOff && passwordDoubled)
        text += QLatin1Char('\n')
                + tr("The FTP service password stands twice in the file with different values: the service stays off "
                     "until you enter a new password under Communication > FTP Service.");
    else if (repair.ftpTurnedOff)
        text += QLatin1Char('\n')
                + tr("The FTP service password could not be read: the service stays off until you enter a new password "
                     "under Communication > FTP Service.");
    else if (repair.ftpKeptOff)
        text += QLatin1Char('\n')
                + tr("The FTP service stays off until you check its settings and switch it on again under Communication > "
                     "FTP Service.");
    return text;
}

void VextraClient::ApplyWindowGeometry()
{
    // The size is grown to the minimum first, then moved to stay inside the available area. The
    // clamp uses only the available size, counted from 0,0. Example: available 1280×720, rect at
    // (100,50) of size 1300×700 gives x = max(0, min(100, −20)) = 0 and y = max(0, min(50, 20)) =
    // 20.
    const QSize available = SysPort::Screen::AvailableGeometry().size();
    const QSize minimum = VextraClientRules::MinimumSize(available);
    QRect geometry = VextraClientRules::WindowGeometry(available);
    // Grown to the minimum, it stays on the desktop.
    geometry.setSize(geometry.size().expandedTo(minimum));
    geometry.moveTo(qMax(0, qMin(geometry.left(), available.width() - geometry.width())),
                    qMax(0, qMin(geometry.top(), available.height() - geometry.height())));
    setGeometry(geometry);
    // Set after setGeometry; the geometry has already been grown to this minimum, so setting it
    // does not resize the window again.
    setMinimumSize(minimum);
}

void VextraClient::ShowAtStart()
{
    // The choice rests on the available size alone, through VextraClientRules.
    if (VextraClientRules::OpensMaximized(SysPort::Screen::AvailableGeometry().size()))
        showMaximized();
    else
        show();
}

bool VextraClient::InitMembers()
{
    // Each allocation uses nothrow new and checks for null. A false return makes Init call
    // ReleaseMembers, which frees what was built so far.
    m_actionGroup = new (std::nothrow) QActionGroup(this);
    if (m_actionGroup == nullptr)
        return false;
    m_central = new (std::nothrow) YdCentralWindow(this);
    if (m_central == nullptr || !m_central->Init())
        return false;
    m_loginWindow = new (std::nothrow) YdLoginWindow(this);
    if (m_loginWindow == nullptr)
        return false;
    m_schemeManager = new (std::nothrow) SchemeManagerWidget(-1, 0, this);
    if (m_schemeManager == nullptr)
        return false;
    m_progress = new (std::nothrow) YdProgressWidget(this);
    if (m_progress == nullptr)
        return false;
    m_asyncThread = new (std::nothrow) YdAsyncOperateThread(-1, this);
    if (m_asyncThread == nullptr)
        return false;
    // Created without a parent, so it is a separate top-level window; the destructor deletes it
    // itself.
    m_multiClient = new (std::nothrow) YdMultiClient(nullptr);
    if (m_multiClient == nullptr)
        return false;
    // Each dialog is built on the stack and run modally, so it is destroyed as soon as exec
    // returns.
    ClientMoreMenu::SetDialogs(
        [](QWidget* parent) {
            SystemSettingDlg dialog(parent);
            dialog.exec();
        },
        [](QWidget* parent) {
            QAboutDlg dialog(parent);
            dialog.exec();
        });
    m_resTimer = new (std::nothrow) QTimer(this);
    if (m_resTimer == nullptr)
        return false;
    if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
        camSetting->RegisterCallback(&VextraClient::OnCamSettingCallBack, this);
    return true;
}

void VextraClient::SetCentralVisible(bool visible)
{
    // The hint shows exactly when the central view is hidden. Either pointer may still be null
    // during start-up.
    if (m_central != nullptr)
        m_central->setVisible(visible);
    if (m_emptyHint != nullptr)
        m_emptyHint->setVisible(!visible);
}

bool VextraClient::InitLayout()
{
    auto* body = new (std::nothrow) QWidget(this);
    m_centralLayout = new (std::nothrow) QVBoxLayout();
    if (body == nullptr || m_centralLayout == nullptr)
        return false;
    m_centralLayout->setContentsMargins(0, 0, 0, 0);
    // The central view comes first and the hint second in the same column, so only one of them is
    // visible at a time.
    m_centralLayout->addWidget(m_central);
    // Shown in the body while no camera is current.
    m_emptyHint = new QLabel(body);
    m_emptyHint->setObjectName(QStringLiteral("EmptyHint"));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->hide();
    m_centralLayout->addWidget(m_emptyHint);
    // The body takes over the layout here, and the body becomes the window's central widget.
    body->setLayout(m_centralLayout);
    cSetCentralWidget(body);
    return true;
}

bool VextraClient::InitConnections()
{
    // A Connection converts to false when connect failed, for example on a null sender or, with
    // the SIGNAL/SLOT string form used in three places, a name Qt cannot find at run time. The
    // first failure stops the chain, and Init fails.
    const auto ok = [](const QMetaObject::Connection& c) { return bool(c); };
    if (!ok(connect(this, &VextraClient::SigSchemeSwitching, this, &VextraClient::OnSchemeSwitching))
        || !ok(connect(this, &VextraClient::SigSchemeSwitched, this, &VextraClient::OnSchemeSwitched))
        || !ok(connect(this, &VextraClient::SigTestImageEnd, this, &VextraClient::OnSigTestImageEnd))
        || !ok(connect(this, &VextraClient::SigIOSetting, this, &VextraClient::OnSigIOSetting))
        || !ok(connect(this, &VextraClient::SigDisconnect, this, &VextraClient::OnCameraExceptionDisconnect))
        || !ok(connect(m_toolButtonGroup, SIGNAL(buttonClicked(int)), this, SLOT(OnSigToolBarBtnClicked(int))))
        || !ok(connect(m_actionGroup, SIGNAL(triggered(QAction*)), this, SLOT(OnMenuActionTriggered(QAction*))))
        || !ok(connect(qApp, SIGNAL(applicationStateChanged(Qt::ApplicationState)), this,
                       SLOT(OnApplicationStateChange(Qt::ApplicationState))))
        || !ok(connect(SysPort::Screen::Notifier(), &SysPort::ScreenNotifier::SigGeometryChanged, this,
                       &VextraClient::OnDesktopResolutionChange))
        || !ok(connect(m_loginWindow, &YdLoginWindow::SigLogin, this, &VextraClient::OnSigLogin))
        || !ok(connect(m_loginWindow, &YdLoginWindow::SigLogout, this, &VextraClient::OnSigLogout))
        || !ok(connect(m_schemeNameEdit, &YdLabelEdit::cSigEditVisible, this, &VextraClient::OnSigEditVisible))
        || !ok(connect(m_btnExitEdit, &QPushButton::clicked, this, &VextraClient::OnBtnReturn))
        || !ok(connect(m_btnRename, &QPushButton::clicked, this, &VextraClient::OnBtnRename))
        || !ok(connect(m_btnSave, &QPushButton::clicked, this, &VextraClient::OnBtnSave))
        || !ok(connect(m_btnSaveAs, &QPushButton::clicked, this, &VextraClient::OnBtnSaveAs))
        || !ok(connect(m_central, &YdCentralWindow::SigEditScheme, this, &VextraClient::OnSigEditScheme))
        || !ok(connect(m_central, &YdCentralWindow::SigRunScheme, this, &VextraClient::OnSigRunScheme))
        || !ok(connect(m_central, &YdCentralWindow::SigShowIOSettingsWidget, this,
                       &VextraClient::OnSigShowIOSettingsWidget))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigCreateScheme, this, &VextraClient::OnSigCreateScheme))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigSwitchScheme, this, &VextraClient::OnSigSwitchScheme))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigEditScheme, this, &VextraClient::OnSigEditScheme))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigUpdateRunInfo, this,
                       &VextraClient::OnSigUpdateRunInfo))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigUpdateScheme, this, &VextraClient::OnUpdateScheme))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigSaveScheme, this, &VextraClient::OnSaveScheme))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigShowIOSettingsWidget, this,
                       &VextraClient::OnSigShowIOSettingsWidget))
        || !ok(connect(m_asyncThread, &YdAsyncOperateThread::SigAsyncProgress, this,
                       &VextraClient::OnSigAsyncProgress))
        // the end of a save, rename or load carries the ticket of the action that started it
        || !ok(YdWriteTicket::ConnectCompletion(m_asyncThread, &YdAsyncOperateThread::SigEndAsyncOperate, this,
                                                &VextraClient::OnSigEndAsyncOperate))
        || !ok(connect(m_multiClient, &YdMultiClient::SigCloseMultiClient, this, &VextraClient::OnMultiClientClosed))
        || !ok(connect(m_multiClient, &YdMultiClient::SigCloseDone, this, &VextraClient::OnMultiClientCloseDone))
        || !ok(connect(m_resTimer, &QTimer::timeout, this, &VextraClient::GetCameraResUsage))
        || !ok(connect(m_resMenu, &QMenu::aboutToShow, this, &VextraClient::OnMenuResUsageAboutToShow))
        || !ok(connect(m_resMenu, &QMenu::aboutToHide, this, &VextraClient::OnMenuResUsageAboutToHide)))
        return false;
    return true;
}

void VextraClient::ReleaseMembers()
{
    // Each pointer is nulled after deletion, so calling this again, as the destructor does after a
    // failed Init, deletes nothing twice.
    delete m_actionGroup;
    m_actionGroup = nullptr;
    delete m_langMenu;
    m_langMenu = nullptr;
    delete m_resMenu;
    m_resMenu = nullptr;
    delete m_moreMenu;
    m_moreMenu = nullptr;
    delete m_central;
    m_central = nullptr;
    delete m_loginWindow;
    m_loginWindow = nullptr;
    delete m_centralLayout;
    m_centralLayout = nullptr;
}

void VextraClient::Retranslate()
{
    RetranslateSchemeName();
    if (m_langMenu == nullptr)
        return;
    m_langMenu->setTitle(tr("Language"));
    if (m_actMemUsage == nullptr || m_actMmzUsage == nullptr || m_actCpuUsage == nullptr)
        return;
    UpdateResUsageTexts();
    if (m_actUserManual == nullptr || m_actSystemSettings == nullptr || m_actAbout == nullptr)
        return;
    m_actUserManual->setText(tr("User Manual"));
    m_actSystemSettings->setText(tr("System Settings"));
    m_actAbout->setText(tr("About"));

    if (m_btnCameraManagement == nullptr)
        return;
    m_btnCameraManagement->setToolTip(tr("Camera Management"));
    const struct
    {
        TVNCustomPushButton* button;
        QString text;
    } buttons[] = {
        {m_btnProject, tr("Project")},
        {m_btnCommunication, tr("Communication")},
        {m_btnCameraSettings, tr("Camera Settings")},
        {m_btnIOSettings, tr("IO Settings")},
        {m_btnOperation, tr("Operation Management")},
        {m_btnMonitoring, tr("Camera Monitoring")},
    };
    for (const auto& entry : buttons) {
        // A null button ends the whole pass, not just this entry, so FitTitleBar and the later
        // texts wait until every button exists.
        if (entry.button == nullptr)
            return;
        entry.button->setToolTip(entry.text);
        entry.button->setText(entry.text);
    }
    // Called after the button texts change and before the edit buttons' texts are set.
    FitTitleBar();
    const struct
    {
        TVNCustomPushButton* button;
        QString text;
    } editButtons[] = {
        {m_btnExitEdit, tr("Exit Edit")},
        {m_btnSave, tr("Save")},
        {m_btnSaveAs, tr("Save As")},
    };
    for (const auto& entry : editButtons) {
        if (entry.button == nullptr)
            return;
        entry.button->setToolTip(entry.text);
        entry.button->setText(entry.text);
    }
    if (m_cameraCombo == nullptr)
        return;
    UpdateCameraComboText();
    if (m_loginWindow == nullptr)
        return;
    m_loginWindow->Retranslate();
    UpdateRoleIcon();
    if (m_actChangePassword == nullptr || m_actSwitchRole == nullptr || m_actRoleManagement == nullptr)
        return;
    m_actChangePassword->setText(tr("Change Password"));
    m_actSwitchRole->setText(tr("Switch Role"));
    m_actRoleManagement->setText(tr("Role Management"));
}

void VextraClient::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // A change of window state retranslates as well, which also reruns FitTitleBar and the other
    // fitting steps.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::WindowStateChange)
        Retranslate();
}

void VextraClient::showEvent(QShowEvent* event)
{
    // Records that the window has been shown at least once before the base class handles the
    // event.
    m_everShown = true;
    setAttribute(Qt::WA_Mapped);
    TVNCustomMainWindow::showEvent(event);
}

void VextraClient::notify(int messageId, void* param)
{
    // The meaning of param depends on the message: a camera index as int* for the logout,
    // logged-out and switch-started messages, and a bool* for saving. Running a base or camera
    // image, or stopping, enables the tool buttons; running the current module disables them.
    switch (messageId) {
    case YD_MSG_REQ_RUN_BASE_IMAGE:
    case YD_MSG_REQ_RUN_CAMERA_IMAGE:
    case YD_MSG_REQ_STOP_RUN:
        SetToolButtonsEnabled(true);
        break;
    case YD_MSG_REQ_RUN_CURRENT_MODULE:
        SetToolButtonsEnabled(false);
        break;
    case YD_MSG_REQ_LOGOUT_CURRENT_CAMERA:
        // A window bound to a camera asks for that camera's logout, whatever is current now.
        if (param != nullptr && m_loginWindow != nullptr)
            m_loginWindow->StartLogout({*static_cast<int*>(param)}, tr("Logging out..."));
        else if (param == nullptr)
            OnSigLogOutCamera();
        break;
    case YD_MSG_REQ_SAVE_SCHEME: {
        // A null param means the list is updated along with the save.
        const bool updateList = param != nullptr ? *static_cast<bool*>(param) : true;
        // Only a save that happened may close the dialogs waiting for it.
        if (SaveSchemeFromEditor(updateList))
            YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SAVED, nullptr);
        break;
    }
    case YD_MSG_CAMERA_LOGGED_OUT:
        if (param != nullptr)
            OnSigLogout(*static_cast<int*>(param));
        break;
    case YD_MSG_SCHEME_SWITCH_STARTED: {
        // Without an index there is nothing to compare, so the tool box is left as it is.
        if (param == nullptr)
            break;
        const int index = *static_cast<int*>(param);
        IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface();
        // The tool box is reset and closed only when the index is -1 or matches the current
        // camera; a switch on any other camera leaves it open.
        if (toolBox != nullptr && (index == -1 || index == YdUtilInteface::GetCurrentCameraIndex())) {
            toolBox->Reset();
            toolBox->Close();
        }
        break;
    }
    default:
        break;
    }
}

void VextraClient::OnApplicationStateChange(Qt::ApplicationState state) { Q_UNUSED(state); }

void VextraClient::OnDesktopResolutionChange() {}

void VextraClient::OnUpdateCommunication()
{
    CommunicationSettingDlg dialog(this);
    dialog.close();
}
