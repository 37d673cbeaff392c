// Base images and the images of learning tools: from the shown frame, the PC or the camera.
#include "YfRenderWidget.h"

#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "ParamNode.h"
#include "RegImgGallMangParamValue.h"
#include "TVNCustomMessageBox.h"
#include "TemplateTrainParamValue.h"
#include "YdAnswerGuard.h"
#include "YdCoreLog.h"
#include "YdFileAccessProgressWidget.h"
#include "YdFileAccessThread.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdPageWatch.h"
#include "ZRNInterface.h"
#include "YdWriteTicket.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QFileInfo>

using YdParseUIXml::ParamNode;

namespace {
// Filled in once by the main window, read on the GUI thread.
YfRenderWidget::CameraImagePicker& CameraImagePickerHook()
{
    static YfRenderWidget::CameraImagePicker picker;
    return picker;
}
} // namespace

bool YfRenderWidget::ConfirmSetBaseImage()
{
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_ONCE);
    // The base image belongs to the scheme asked about: another one loaded meanwhile keeps its own.
    YdAnswerGuard asked(this, BoundCameraIndex());
    if (TVNCustomMessageBox::ask(this, tr("Set the current image as base image?"), QString(), 3) != 1) {
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE);
        return false;
    }
    IYdDeviceControl* device = asked.Device();
    if (device == nullptr)
        return false;
    bool ok = device->SetBaseImageFromCurrent();
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &ok);
    if (!ok)
        TVNCustomMessageBox::warning(this, tr("Setting base image failed."), QString(), 1);
    return ok;
}

void YfRenderWidget::UseCurrentImage(unsigned action, ParamNode* node)
{
    const QString question = action == 20   ? tr("Set the current image as exception detect image?")
                             : action == 21 ? tr("Set the current image as model image?")
                                            : tr("Add this image to the image collection of the classification?");
    YdListenManager* bus = YdListenManager::Instance();
    // the node is the tool editor's: the camera lost while the box is up frees both
    const YdPageWatch page(OwnerHandle(1));
    YdAnswerGuard asked(this, BoundCameraIndex());
    if (TVNCustomMessageBox::ask(this, question, QString(), 3) != 1) {
        bus->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE);
        return;
    }
    IYdDeviceControl* device = asked.Device();
    if (device == nullptr || page.Gone())
        return;
    auto* gallery = node ? dynamic_cast<YdParseUIXml::RegImgGallMangParamValue*>(node->value) : nullptr;
    auto* train = node ? dynamic_cast<YdParseUIXml::TemplateTrainParamValue*>(node->value) : nullptr;
    if (device == nullptr || (action == 21 ? train == nullptr : gallery == nullptr))
        return;
    bool ok = false;
    switch (action) {
    case 20: ok = device->SetEnumValue(gallery->enumFeature.toUtf8().constData(), quint32(gallery->enumValue)); break;
    case 21: ok = device->ExecuteCommand(train->commandFeature.toUtf8().constData()); break;
    case 23: {
        const QString name = gallery->className;
        gallery->className.clear();
        if (device->SetStringValue("OLClassifyCurrentClass", name)) {
            gallery->lastClassName = name;
            ok = device->ExecuteCommand(gallery->commandFeature.toUtf8().constData());
        } else {
            YD_CORE_LOG(1, "YfRenderWidget::UseCurrentImage", "Set OLClassifyCurrentClass = %s failed.",
                        name.toUtf8().constData());
        }
        break;
    }
    default: ok = device->ExecuteCommand(gallery->commandFeature.toUtf8().constData()); break;
    }
    if (train)
        train->result = ok;
    else
        gallery->result = ok;
    const QString error = device->GetLastErrorText();
    bus->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &ok);
    if (ok)
        return;
    const char* what = action == 20   ? "Abn model import current image failed. %0x."
                       : action == 21 ? "Template train import current image failed. %0x."
                       : action == 23 ? "Classification Registration import current image failed. %0x."
                                      : "Olodt model import current image failed. %0x.";
    const QByteArray line = QString::asprintf(what, unsigned(device->GetLastErrorCode())).toUtf8();
    YD_CORE_LOG(5, "YfRenderWidget::UseCurrentImage", "%s", line.constData());
    const QVariant message = error.isEmpty() ? tr("Importing current image failed.") : error;
    if (train)
        train->message = message;
    else
        gallery->message = message;
}

void YfRenderWidget::SelectLocalBaseImage(ParamNode* node)
{
    if (node == nullptr || GetBoundDevice() == nullptr)
        return;
    YdAnswerGuard asked(this, BoundCameraIndex());
    const QString path = ZRNInterface::getOpenFileName(nullptr, tr("Select Local Image"), QString(),
                                                       QStringLiteral("image(*.jpg *.bmp *.png)"));
    if (path.isEmpty() || asked.Device() == nullptr)
        return;
    // The camera takes the name in a 128-byte field: a longer one would be cut to another name.
    constexpr int kMaxName = 128;
    const QString name = QFileInfo(path).fileName();
    if (name.toUtf8().size() > kMaxName) {
        TVNCustomMessageBox::error(this, tr("Image name length is larger than %1").arg(kMaxName), tr("Prompt"));
        return;
    }
    if (m_fileAccess == nullptr) {
        m_fileAccess = new YdFileAccessThread(-1, this);
        m_progressTimer = new QTimer(this);
        connect(m_fileAccess, &YdFileAccessThread::SigFileAccessThreadStart, this,
                &YfRenderWidget::OnSigFileAccessThreadStart);
        YdWriteTicket::ConnectCompletion(m_fileAccess, &YdFileAccessThread::SigFileAccessThreadEnd, this,
                                         &YfRenderWidget::OnSigFileAccessThreadEnd);
        connect(m_progressTimer, &QTimer::timeout, this, &YfRenderWidget::OnUpdateFileAccessProgress);
        connect(m_fileAccess, &YdFileAccessThread::SigFileAccessProgress, this, &YfRenderWidget::OnFileAccessProgress);
    }
    if (m_fileAccess->isRunning())
        return;
    m_fileAccess->SetOperation(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_BASE_IMAGE, path, name);
    YdWriteTicket::CarryInto(m_fileAccess);
    // Waited for with the client's events flowing: its start shows the progress window, which
    // holds the user until its end; the worker's last signals come before its finish does.
    QEventLoop wait;
    connect(m_fileAccess, &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    m_fileAccess->start();
    if (!m_fileAccess->isFinished())
        wait.exec();
}

void YfRenderWidget::SetCameraImagePicker(const CameraImagePicker& picker) { CameraImagePickerHook() = picker; }

void YfRenderWidget::ImportGalleryImages(int page, ParamNode* node)
{
    auto* gallery = node ? dynamic_cast<YdParseUIXml::RegImgGallMangParamValue*>(node->value) : nullptr;
    if (gallery == nullptr)
        return;
    // A cancelled pick leaves the list empty: the tool reads it as "nothing to import".
    gallery->imageNames.clear();
    const CameraImagePicker& picker = CameraImagePickerHook();
    if (!picker)
        return;
    QStringList names;
    // the picker's loop may outlast the tool editor and its node (the camera lost meanwhile), or
    // the camera may load another scheme whose tool is not the one the images were picked for
    const YdPageWatch editor(OwnerHandle(1));
    YdAnswerGuard asked(this, BoundCameraIndex());
    if (picker(this, 2, page, &names) == 1 && !names.isEmpty() && asked.Device() != nullptr && !editor.Gone())
        gallery->imageNames = names;
}

void YfRenderWidget::ImportBaseImageFromAcquired(ParamNode* node)
{
    const CameraImagePicker& picker = CameraImagePickerHook();
    if (node == nullptr || !picker)
        return;
    QStringList names;
    YdAnswerGuard asked(this, BoundCameraIndex());
    if (picker(this, 1, 0, &names) != 1)
        return;
    IYdDeviceControl* device = asked.Device();
    if (device == nullptr)
        return;
    bool ok = !names.isEmpty() && device->SetBaseImageFromAcquired(names.first().toUtf8().constData());
    if (!ok) {
        TVNCustomMessageBox::warning(this, tr("Importing base image from acquired images failed."), QString(), 1);
        return;
    }
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &ok);
}

void YfRenderWidget::OnSigFileAccessThreadStart(int nThreadType)
{
    if (nThreadType != YdFileAccessThread::YD_FILE_ACCESS_IMPORT_BASE_IMAGE)
        return;
    // The run on the new base image is asked for when the camera has it (the end), not here:
    // asked now it would show the old one again.
    ShowFileAccessProgress(1);
}

void YfRenderWidget::ShowFileAccessProgress(int importing)
{
    if (m_fileProgress == nullptr)
        m_fileProgress = new YdFileAccessProgressWidget(importing != 0, this);
    else
        m_fileProgress->SetAccessType(importing != 0);
    if (m_progressTimer)
        m_progressTimer->start(200);
    m_fileProgress->exec();
}

void YfRenderWidget::OnUpdateFileAccessProgress()
{
    // Asked off the GUI thread (a camera that holds it holds nothing here); the answer comes to
    // OnFileAccessProgress.
    if (m_fileAccess != nullptr && GetBoundDevice() != nullptr)
        m_fileAccess->PollProgress();
}

void YfRenderWidget::OnFileAccessProgress(qint64 total, qint64 current)
{
    qDebug("Total %lld Cur %lld", total, current);
    if (m_fileProgress && m_fileAccess->isRunning()) {
        m_fileProgress->SetTotalSize(total);
        m_fileProgress->SetCurrentSize(current);
    }
}

void YfRenderWidget::OnSigFileAccessThreadEnd(int nThreadType, bool bResult, QString strError)
{
    if (m_fileProgress) {
        m_fileProgress->SetTotalSize(0);
        m_fileProgress->SetCurrentSize(0);
        m_fileProgress->close();
    }
    if (m_progressTimer)
        m_progressTimer->stop();
    if (nThreadType != YdFileAccessThread::YD_FILE_ACCESS_IMPORT_BASE_IMAGE)
        return;
    if (bResult) {
        bool again = true;
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &again);
        return;
    }
    // The reason (a picture far too large, a damaged one, the camera's refusal) follows the failure.
    TVNCustomMessageBox::error(this,
                               strError.isEmpty() ? tr("Importing base image from PC failed.")
                                                  : tr("Importing base image from PC failed.") + QLatin1Char('\n') + FailureText::Sentence(strError),
                               QString());
}
