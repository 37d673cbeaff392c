// Run and edit pages of the current scheme, and saving, saving as and renaming it on the camera.
#include "VextraClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ConfirmSaveSchemeDlg.h"
#include "IYdDeviceControl.h"
#include "IYdResultDisplayCarry.h"
#include "IYdToolBoxInterface.h"
#include "QebLog.h"
#include "SchemeManagerWidget.h"
#include "SchemeNameValidator.h"
#include "SchemeNamingWidget.h"
#include "SchemeSaveAsWidget.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTitleBar.h"
#include "UntitledScheme.h"
#include "YdAnswerGuard.h"
#include "YdAnswerTarget.h"
#include "YdAsyncOperateThread.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdLabelEdit.h"
#include "YdListenManager.h"
#include "YdProgressWidget.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "YdWriteTicket.h"

namespace {
const QString kUntitled = UntitledScheme::CameraName();
constexpr int kNameBuffer = 59;
constexpr int kMaxNameBytes = kNameBuffer - 1;
constexpr int kMaxLabelWidth = 250;

struct NameBuffer
{
    char data[kNameBuffer] = {};
    explicit NameBuffer(const QString& name) { ZRNInterface::string2Char(name, data, kNameBuffer, "UTF-8"); }
};
} // namespace

void VextraClient::ShowRunPage(bool restoreRenderMode, bool stopOnCamera)
{
    if (m_central == nullptr)
        return;
    m_central->SyncRunStatus(false);
    YdListenManager::Instance()->Broadcast(YD_MSG_RUN_PAGE_ENTERING, nullptr);
    if (cTitleBar() == nullptr)
        return;
    cTitleBar()->cSetCustomTitleWidgetVisible(m_editTitleWidget, true);
    // The tool buttons were hidden on the edit page: a fit made meanwhile (a language switch)
    // measured the bar without them.
    FitTitleBar();
    m_central->ShowRunPage(restoreRenderMode, stopOnCamera);
    if (restoreRenderMode)
        m_central->ResetRunPage(stopOnCamera);
    m_central->UpdateSchemeName();
    if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface())
        toolBox->Close();
    YdListenManager::Instance()->Broadcast(YD_MSG_RUN_PAGE_SHOWN, nullptr);
}

void VextraClient::TurnToSchemeEditWidget(bool fromCreate)
{
    YdListenManager::Instance()->Broadcast(YD_MSG_EDIT_PAGE_ENTERED, nullptr);
    if (cTitleBar() == nullptr || m_central == nullptr)
        return;
    cTitleBar()->cSetCustomTitleWidgetVisible(m_editTitleWidget, false);
    if (!fromCreate)
        m_central->ResetRunPage(true);
    m_central->ShowEditPage(fromCreate);
    IYdDeviceControl* device = CurrentDevice();
    if (device == nullptr)
        return;
    m_currentSchemeName = device->GetCurrentSchemeName();
    if (!m_currentSchemeName.isEmpty()) {
        ShowSchemeName(m_currentSchemeName);
    } else {
        QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, kLogModule, "<%d>\t<%s>,GetCurrentSchemeName Failed %d", __LINE__,
                       __FUNCTION__, device->GetLastErrorCode());
    }
    m_btnSaveAs->setEnabled(m_currentSchemeName != kUntitled);
}

void VextraClient::FitSchemeNameLabel(const QString& text)
{
    m_schemeNameEdit->SetLabelWidth(qMin(m_schemeNameEdit->TextWidth(text), kMaxLabelWidth));
}

void VextraClient::ShowSchemeName(const QString& cameraName)
{
    m_shownCameraName = cameraName;
    m_shownSchemeName = UntitledScheme::Shown(cameraName);
    m_schemeNameEdit->SetText(m_shownSchemeName);
    FitSchemeNameLabel(m_shownSchemeName);
}

void VextraClient::RetranslateSchemeName()
{
    // Only a name the client put there follows the language; a name being typed stays.
    if (m_schemeNameEdit != nullptr && !m_shownSchemeName.isEmpty()
        && m_schemeNameEdit->GetText() == m_shownSchemeName)
        ShowSchemeName(m_shownCameraName);
}

QString VextraClient::EditedSchemeName() const
{
    return UntitledScheme::CameraNameOf(m_schemeNameEdit->GetText(), m_currentSchemeName);
}

void VextraClient::OnSigEditScheme()
{
    // The scheme asked about is the one to edit: another one loaded meanwhile is not opened.
    YdAnswerGuard asked(this);
    if (YdUtilInteface::GetRunMode() == 2
        && (TVNCustomMessageBox::ask(this, tr("Before editing the project or the tools, the running of the project will stop. Continue?"),
                                     QString(), 3) != 1
            || asked.Device() == nullptr))
        return;
    YdControlPluginInterface* plugin = YdControlManager::Instance() != nullptr
                                           ? YdControlManager::Instance()->GetPlugin()
                                           : nullptr;
    if (plugin == nullptr)
        return;
    if (plugin->GetSavingDeviceIndex() == YdUtilInteface::GetCurrentCameraIndex()) {
        plugin->StopSaveImage(YdUtilInteface::GetCurrentCameraIndex(), true);
        YdListenManager::Instance()->Broadcast(YD_MSG_IMAGE_SAVING_CHANGED, nullptr);
    }
    TurnToSchemeEditWidget(false);
}

void VextraClient::OnBtnReturn()
{
    IYdDeviceControl* device = CurrentDevice();
    if (device != nullptr && device->IsSchemeModified()) {
        // Leave without saving, save and leave, or stay.
        ConfirmSaveSchemeDlg dialog(ConfirmSaveSchemeDlg::CONFIRM_SAVE_EXIT, this);
        dialog.SetUpdateSchemeList(true);
        // The edits asked about are gone with a scheme the camera loaded meanwhile: nothing to
        // save or drop.
        YdAnswerGuard asked(this);
        const bool connected = bool(connect(&dialog, &ConfirmSaveSchemeDlg::SigSaveScheme, this, [this, &dialog, &asked](bool update) {
            if (asked.Device() == nullptr) {
                dialog.done(0);
                return;
            }
            OnSaveScheme(update);
            // saved under a name given now, maybe: that is the scheme the dialog goes on about
            asked.Renew();
            // A failed save has told the user why; the dialog must not wait for a save that
            // will not come.
            IYdDeviceControl* current = CurrentDevice();
            if (current == nullptr || current->IsSchemeModified())
                dialog.done(0);
        }));
        if (!connected || dialog.exec() == 0)
            return;
        device = asked.Device();
        if (device == nullptr)
            return;
        // Still modified: the user left without saving. The camera holds the edits until the
        // saved scheme is loaded again; a scheme that failed to come back keeps the edit page.
        if (device->IsSchemeModified() && !DiscardSchemeEdits())
            return;
        device->SetSchemeModified(false);
    }
    m_schemeNameEdit->SetEditVisible(false);
    OnSigEditVisible(false);
    ShowRunPage(true, true);
    if (m_central != nullptr)
        m_central->ApplyStartMode();
}

bool VextraClient::DiscardSchemeEdits()
{
    IYdDeviceControl* device = CurrentDevice();
    if (device == nullptr)
        return false;
    // Every edit of the session (tools, order, conditions, limits, names; the branch dialog's at
    // once) lives in the camera's loaded scheme: loading the saved scheme again drops them all. A
    // new scheme never saved starts again empty.
    const QString name = device->GetCurrentSchemeName();
    const bool untitled = name.isEmpty() || name == kUntitled;
    int cameraIndex = YdUtilInteface::GetCurrentCameraIndex();
    YdAnswerTarget::NoteSchemeLoad(device);
    YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SWITCH_STARTED, &cameraIndex);
    const QByteArray saved = NameBuffer(name).data;
    bool loaded = RunAsyncOperation(untitled ? ASYNC_OP_CREATE_SCHEME : ASYNC_OP_SWITCH_SCHEME,
                                    [untitled, saved](IYdDeviceControl* camera) {
                                        return untitled ? camera->CreateScheme() : camera->SwitchScheme(saved.constData());
                                    });
    const QString reason = m_asyncEndText;
    device = CurrentDevice();
    loaded = loaded && device != nullptr;
    // The pages show what the camera now holds, whatever the outcome.
    InitPluginsForDevice();
    UpdateBranchConditions();
    if (device != nullptr) {
        m_currentSchemeName = device->GetCurrentSchemeName();
        ApplyRunStatus(device);
    }
    if (m_central != nullptr)
        m_central->RefreshRunPage();
    YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SWITCHED, nullptr);
    if (!loaded) {
        QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, kLogModule, "<%d>\t<%s>,Discard edits Fail %s", __LINE__, __FUNCTION__,
                       reason.toLocal8Bit().constData());
        TVNCustomMessageBox::error(this, tr("The saved project could not be loaded again: the edits are still on the camera."),
                                   tr("Prompt"), 1, reason);
        ShowSchemeName(m_currentSchemeName);
    }
    return loaded;
}

void VextraClient::OnSigRunScheme()
{
    m_schemeNameEdit->SetEditVisible(false);
    OnSigEditVisible(false);
    if (SaveScheme(true)) {
        YdUtilInteface::SetCurrentSchemeModified(false);
        OnBtnReturn();
    }
}

void VextraClient::ApplyRunStatus(IYdDeviceControl* device)
{
    CAMERA_RUN_STATE state;
    state.bImageMode = false;
    if (device->GetRunStatus(&state)) {
        YdUtilInteface::SetRenderMode(state.bImageMode ? 1 : 0, true);
        YdUtilInteface::SaveRenderMode();
    }
}

void VextraClient::OnSigCreateScheme()
{
    YdAnswerTarget::NoteSchemeLoad(CurrentDevice());
    InitPluginsForDevice();
    if (IYdDeviceControl* device = CurrentDevice())
        ApplyRunStatus(device);
    if (m_central != nullptr)
        m_central->RefreshRunPage();
    if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface()) {
        toolBox->Reset();
        toolBox->Close();
    }
    TurnToSchemeEditWidget(true);
}

void VextraClient::OnSigSwitchScheme(bool bIsNeedEdit)
{
    YdAnswerTarget::NoteSchemeLoad(CurrentDevice());
    InitPluginsForDevice();
    UpdateBranchConditions();
    if (IYdDeviceControl* device = CurrentDevice()) {
        m_currentSchemeName = device->GetCurrentSchemeName();
        ApplyRunStatus(device);
    }
    if (m_central != nullptr)
        m_central->RefreshRunPage();
    if (m_schemeManager != nullptr && m_schemeManager->isVisible())
        m_schemeManager->RefreshSchemeList();
    YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SWITCHED, nullptr);
    if (bIsNeedEdit)
        TurnToSchemeEditWidget(false);
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_START_GRABBING, nullptr);
}

void VextraClient::OnSigUpdateRunInfo()
{
    if (m_central != nullptr)
        m_central->RefreshRunPage();
}

void VextraClient::OnUpdateScheme()
{
    if (m_schemeManager != nullptr)
        m_schemeManager->RefreshSchemeList();
}

bool VextraClient::RunAsyncOperation(int type, std::function<bool(IYdDeviceControl*)> start)
{
    if (m_asyncThread == nullptr) {
        IYdDeviceControl* device = CurrentDevice();
        return !start || (device != nullptr && start(device));
    }
    m_asyncThread->SetThreadType(type);
    m_asyncThread->SetStartCall(std::move(start));
    YdWriteTicket::CarryInto(m_asyncThread);
    m_asyncThread->start(QThread::InheritPriority);
    if (m_progress == nullptr)
        return true;
    m_progress->SetType(type);
    m_progress->exec();
    return m_asyncThread->GetResult();
}

bool VextraClient::SaveScheme(bool updateSchemeList)
{
    m_nameToSave = EditedSchemeName();
    // A cancelled naming dialog or a missing camera saved nothing: the caller must not act as if.
    // A name given after the camera loaded another scheme (or logged in again) names nothing.
    YdAnswerGuard asked(this);
    if (m_nameToSave == kUntitled && !AskSchemeName(UntitledScheme::Shown(m_nameToSave)))
        return false;
    IYdDeviceControl* device = asked.Device();
    if (device == nullptr)
        return false;
    return RunAsyncOperation(updateSchemeList ? ASYNC_OP_SAVE_SCHEME : ASYNC_OP_SAVE_SCHEME_NO_REFRESH,
                             [name = QByteArray(NameBuffer(m_nameToSave).data)](IYdDeviceControl* camera) {
                                 int reserved = 0;
                                 return camera->SaveScheme(name.constData(), &reserved);
                             });
}

bool VextraClient::AskSchemeName(const QString& name)
{
    SchemeNamingWidget dialog(this);
    if (!dialog.Init()) {
        dialog.UnInit();
        return false;
    }
    dialog.SetSchemeName(name);
    dialog.SetSchemeNameList(SchemeNamesOnCamera());
    if (dialog.exec() != 1)
        return false;
    m_nameToSave = dialog.GetSchemeName();
    return true;
}

QStringList VextraClient::SchemeNamesOnCamera()
{
    QStringList names;
    IYdDeviceControl* device = CurrentDevice();
    char* text = nullptr;
    quint32 length = 0;
    if (device == nullptr || !device->GetSchemeList(&text, &length) || text == nullptr)
        return names;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray(text, int(length))).object();
    for (const QJsonValue& element : root.value(QLatin1String("data")).toArray()) {
        const QString name = element.toObject().value(QLatin1String("Name")).toString();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

void VextraClient::OnBtnSave()
{
    SaveSchemeFromEditor(true);
}

void VextraClient::TakeSchemeNameFromCamera()
{
    IYdDeviceControl* device = CurrentDevice();
    if (device == nullptr)
        return;
    const QString name = device->GetCurrentSchemeName();
    if (name.isEmpty())
        return;
    m_currentSchemeName = name;
    m_schemeNameEdit->SetText(name);
}

bool VextraClient::SaveSchemeFromEditor(bool updateSchemeList)
{
    // Asked from elsewhere (the scheme manager, a tool editor of the run page): the title bar's
    // name belongs to the last editing, so the scheme is saved under the camera's name.
    if (m_central == nullptr || !m_central->IsEditPageShown())
        TakeSchemeNameFromCamera();
    m_schemeNameEdit->SetEditVisible(false);
    OnSigEditVisible(false);
    const bool saved = SaveScheme(updateSchemeList);
    if (saved)
        YdUtilInteface::SetCurrentSchemeModified(false);
    return saved;
}

void VextraClient::OnSaveScheme(bool bUpdateShemeList)
{
    bool updateList = bUpdateShemeList;
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_SAVE_SCHEME, &updateList);
}

void VextraClient::OnBtnSaveAs()
{
    m_schemeNameEdit->SetEditVisible(false);
    OnSigEditVisible(false);
    SchemeSaveAsWidget dialog(this);
    if (!dialog.Init()) {
        dialog.UnInit();
        return;
    }
    dialog.SetSchemeName(UntitledScheme::Shown(m_currentSchemeName));
    dialog.SetSchemeNameList(SchemeNamesOnCamera());
    // The name is for the scheme shown when asked: with the camera gone, logged in again or on
    // another scheme no save starts, and no progress window waits for one.
    YdAnswerGuard asked(this);
    if (dialog.exec() != 1)
        return;
    const QString name = dialog.GetSchemeName();
    IYdDeviceControl* device = asked.Device();
    if (device == nullptr)
        return;
    RunAsyncOperation(ASYNC_OP_SAVE_SCHEME_AS, [target = QByteArray(NameBuffer(name).data)](IYdDeviceControl* camera) {
        return camera->SaveSchemeAs(target.constData());
    });
}

void VextraClient::OnSigAsyncProgress(qint64 nProgress)
{
    if (m_progress != nullptr)
        m_progress->SetValue(nProgress);
}

void VextraClient::ResumeCameraImageAfterSave()
{
    if (m_central == nullptr || !m_central->IsEditAtCameraStep())
        return;
    QEB_LOG_Format(QEB_LOG_LEVEL_DEBUG, kLogModule, "<%d>\t<%s>,Recover Camera Img", __LINE__, __FUNCTION__);
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RESUME_CAMERA_IMAGE, nullptr);
}

void VextraClient::OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult)
{
    if (m_progress != nullptr) {
        m_progress->SetValue(0);
        m_progress->close();
    }
    m_asyncEndText = strInfo;
    if (!bResult && m_asyncThread != nullptr && m_asyncThread->StartFailed()) {
        // The camera refused to start: said as when the start call was made here.
        QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, kLogModule, "<%d>\t<%s>,Start of operation %d Fail %s", __LINE__, __FUNCTION__,
                       nThreadType, strInfo.toLocal8Bit().constData());
        switch (nThreadType) {
        case ASYNC_OP_SAVE_SCHEME:
        case ASYNC_OP_SAVE_SCHEME_NO_REFRESH:
            TVNCustomMessageBox::error(this, tr("Saving project failed."), tr("Prompt"));
            break;
        case ASYNC_OP_SAVE_SCHEME_AS:
            TVNCustomMessageBox::error(this, tr("Saving as failed."), tr("Prompt"));
            break;
        case ASYNC_OP_RENAME_SCHEME:
            ShowSchemeName(m_currentSchemeName);
            TVNCustomMessageBox::error(this, tr("Renaming project failed."), tr("Prompt"));
            break;
        default:
            break; // a reload's caller says it with the reason
        }
        return;
    }
    switch (nThreadType) {
    case ASYNC_OP_SAVE_SCHEME:
    case ASYNC_OP_SAVE_SCHEME_NO_REFRESH:
        QEB_LOG_Format(QEB_LOG_LEVEL_DEBUG, kLogModule, "<%d>\t<%s>,SaveScheme Progress End", __LINE__, __FUNCTION__);
        if (bResult) {
            ResumeCameraImageAfterSave();
            m_currentSchemeName = m_nameToSave;
            if (!m_btnSaveAs->isEnabled())
                m_btnSaveAs->setEnabled(true);
            if (nThreadType == ASYNC_OP_SAVE_SCHEME && m_schemeManager != nullptr)
                m_schemeManager->RefreshSchemeList();
        } else {
            TVNCustomMessageBox::error(this, strInfo, tr("Prompt"));
        }
        ShowSchemeName(m_currentSchemeName);
        break;
    case ASYNC_OP_SAVE_SCHEME_AS:
        QEB_LOG_Format(QEB_LOG_LEVEL_DEBUG, kLogModule, "<%d>\t<%s>,SaveAsScheme Progress End", __LINE__, __FUNCTION__);
        if (bResult) {
            ResumeCameraImageAfterSave();
            if (IYdDeviceControl* device = CurrentDevice()) {
                const QString source = m_currentSchemeName;
                m_currentSchemeName = device->GetCurrentSchemeName();
                CarryResultDisplay(source, m_currentSchemeName, true);
                ShowSchemeName(m_currentSchemeName);
            }
            if (m_schemeManager != nullptr)
                m_schemeManager->RefreshSchemeList();
            TVNCustomMessageBox::information(this, tr("Saved."), tr("Prompt"));
        } else {
            TVNCustomMessageBox::error(this, strInfo, tr("Prompt"));
        }
        break;
    case ASYNC_OP_RENAME_SCHEME:
        QEB_LOG_Format(QEB_LOG_LEVEL_DEBUG, kLogModule, "<%d>\t<%s>,RenameScheme Progress End", __LINE__, __FUNCTION__);
        if (bResult) {
            const QString source = m_currentSchemeName;
            m_currentSchemeName = EditedSchemeName();
            CarryResultDisplay(source, m_currentSchemeName, false);
        } else {
            ShowSchemeName(m_currentSchemeName);
            TVNCustomMessageBox::error(this, strInfo, tr("Prompt"));
        }
        break;
    default:
        break;
    }
}

void VextraClient::CarryResultDisplay(const QString& from, const QString& to, bool keepSource)
{
    if (IYdResultDisplayCarry* toolBox = YdUtilInteface::GetResultDisplayCarry())
        toolBox->CarryResultDisplay(from, to, keepSource);
}

void VextraClient::OnBtnRename()
{
    m_schemeNameEdit->SetEditVisible(true);
    OnSigEditVisible(true);
}

void VextraClient::RefuseSchemeName(const QString& message, const QString& restore)
{
    TVNCustomMessageBox::error(this, message, tr("Prompt"));
    ShowSchemeName(restore);
}

void VextraClient::OnSigEditVisible(bool bVisible)
{
    m_btnRename->setVisible(!bVisible);
    if (bVisible) {
        m_schemeNameEdit->SetLabelWidth(kMaxLabelWidth);
        return;
    }
    FitSchemeNameLabel(m_schemeNameEdit->GetText());
    // Checked and sent as the camera name: the shown untitled name reads as "Untitled".
    const QString text = EditedSchemeName();
    SchemeNameValidator validator;
    QString probe = text;
    int pos = 0;
    const bool invalid = validator.validate(probe, pos) == QValidator::Invalid;
    const int bytes = text.toUtf8().size();
    const QString tooLong = tr("Project name size is larger than %1").arg(kMaxNameBytes);
    const QString unsupported = tr("Project name is not supported by camera.");
    // Confirmed with OK or Return, a name not taken is said; the field left otherwise (a click
    // elsewhere, another window, the window minimized) shows the name again without a word.
    const bool confirmed = m_schemeNameEdit->IsConfirmed();
    auto refuse = [&](const QString& message, const QString& restore) {
        if (confirmed)
            RefuseSchemeName(message, restore);
        else
            ShowSchemeName(restore);
    };
    if (text.isEmpty()) {
        refuse(tr("Project name can't be empty"), m_currentSchemeName);
        return;
    }
    if (m_currentSchemeName == kUntitled) {
        // Not on the camera yet: the name is used by the first save.
        if (bytes > kMaxNameBytes)
            refuse(tooLong, kUntitled);
        else if (invalid)
            refuse(unsupported, kUntitled);
        return;
    }
    if (text == kUntitled) {
        refuse(tr("Project name can't be named as Untitled"), m_currentSchemeName);
        return;
    }
    if (text == m_currentSchemeName) {
        // Confirmed: say that nothing was renamed rather than nothing at all.
        if (confirmed)
            TVNCustomMessageBox::information(this, tr("The project name is unchanged."), tr("Prompt"));
        return;
    }
    if (bytes > kMaxNameBytes) {
        refuse(tooLong, m_currentSchemeName);
        return;
    }
    if (invalid) {
        refuse(unsupported, m_currentSchemeName);
        return;
    }
    IYdDeviceControl* device = CurrentDevice();
    if (device == nullptr)
        return;
    RunAsyncOperation(ASYNC_OP_RENAME_SCHEME, [source = QByteArray(NameBuffer(m_currentSchemeName).data),
                                               target = QByteArray(NameBuffer(text).data)](IYdDeviceControl* camera) {
        return camera->RenameScheme(source.constData(), target.constData());
    });
}
