// Test images of the bound camera: the strip, imports and the run position.
#include "YfRenderWidget.h"

#include "IYdDeviceControl.h"
#include "ImgFetchBuffer.h"
#include "ImportTestImageThread.h"
#include "QImageManagerWidget.h"
#include "TVNCustomMessageBox.h"
#include "YdCameraPutBack.h"
#include "YdCoreLog.h"
#include "YdWriteTicket.h"
#include "YdWindowTickets.h"

#include <QThread>

// Switches the bound camera's test-image mode and records, per camera, the mode it had before the
// first switch, so a put-back can restore it later; returns true with no bound device and false
// only when the camera refuses the switch.
bool YfRenderWidget::SetTestImageMode(bool on)
{
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr)
        return true;
    const int camera = BoundCameraIndex();
    // The mode the camera had before the client's first switch is the one it is left in: its
    // Image Mode and the windows that take the live image for a while switch it back and forth.
    if (!YdCameraPutBack::Holds(this, camera)) {
        CAMERA_RUN_STATE state;
        // Preset to the opposite of the request, so if GetRunStatus leaves the field unwritten the
        // recorded mode differs from the request and a put-back is held.
        state.bImageMode = !on;
        device->GetRunStatus(&state);
        m_foundTestImageMode.insert(camera, state.bImageMode);
    }
    // Example: the mode is found off; SetTestImageMode(true) records false and holds a put-back
    // that stops run mode and turns it off; a later SetTestImageMode(false) matches the record, so
    // the hold is released and the record dropped, and the next switch reads the camera again.
    const bool found = m_foundTestImageMode.value(camera);
    if (on != found) {
        // Held before the call: a camera that answers late may take it all the same.
        YdCameraPutBack::Hold(this, camera,
                              QStringLiteral("the test-image mode %1 (the image view's Image Mode or a window "
                                             "that took the live image)")
                                  .arg(on ? 1 : 0),
                              [found](IYdDeviceControl* shown) {
                                  shown->StopRunMode();
                                  shown->SetTestImageMode(found);
                              });
    }
    // On a refused switch the hold taken above stays and the record is kept.
    if (!device->SetTestImageMode(on))
        return false;
    if (on == found && YdCameraPutBack::Release(this, camera))
        m_foundTestImageMode.remove(camera);
    return true;
}

void YfRenderWidget::SetCurRunIndex(int index)
{
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr)
        return;
    // Only a position the camera accepted triggers SigRunOnce.
    if (device->SetTestImgCurrentRunPos(index))
        emit SigRunOnce();
    else
        YD_CORE_LOG(5, "YfRenderWidget::SetCurRunIndex", "SetTestImgCurrentRunPos failed");
}

bool YfRenderWidget::DeleteTestImage(int index)
{
    static const char* kFunction = "YfRenderWidget::DeleteTestImage";
    IYdDeviceControl* device = GetBoundDevice();
    if (m_imageManager == nullptr || device == nullptr)
        return false;
    // The name is read before anything is deleted; the row is removed from the manager and the
    // count lowered only after the camera deleted the image, so a failed delete leaves list and
    // count unchanged.
    const QString name = m_imageManager->GetImageName(index);
    QByteArray utf8;
    // a name cut to fit would delete another image
    if (!ImgFetchBuffer::NameUtf8(name, &utf8) || !device->DeleteTestImage(utf8.constData())) {
        YD_CORE_LOG(5, kFunction, "Delete Img Name %s Failed %s", name.toUtf8().constData(),
                    device->GetLastErrorText().toUtf8().constData());
        return false;
    }
    m_imageManager->RemoveImage(index);
    m_imageManager->ChangeImageCount(-1);
    return true;
}

bool YfRenderWidget::ClearTestImages()
{
    IYdDeviceControl* device = GetBoundDevice();
    // The camera is cleared first; the local list and the display are cleared only when that
    // succeeds.
    if (device == nullptr || !device->ClearTestImages())
        return false;
    if (m_imageManager)
        m_imageManager->ClearImages();
    ClearDisplay();
    return true;
}

bool YfRenderWidget::StartImport(int mode, const QString& path, const QStringList& list)
{
    // A second request while an import runs returns false and changes none of the running import's
    // settings.
    if (m_import == nullptr || m_import->isRunning())
        return false;
    m_import->SetLoadingText(tr("Importing..."));
    m_import->SetImportMode(mode);
    // Only the input that matches the mode is set; any mode other than the two local ones is taken
    // as a list of camera image names.
    if (mode == ImportTestImageThread::kOneLocal)
        m_import->SetLocalPath(path);
    else if (mode == ImportTestImageThread::kLocalList)
        m_import->SetLocalPaths(list);
    else
        m_import->SetCameraImageNames(list);
    // The images go to the camera the view shows now, whatever becomes current while they go.
    m_import->BindCamera(YdWindowTickets::CameraOf(this));
    YdWriteTicket::CarryInto(m_import);
    m_import->start(QThread::InheritPriority);
    return true;
}

bool YfRenderWidget::ImportTestImage(const QString& path)
{
    return StartImport(ImportTestImageThread::kOneLocal, path, QStringList());
}

bool YfRenderWidget::ImportTestImagesFromPC(const QStringList& paths)
{
    return StartImport(ImportTestImageThread::kLocalList, QString(), paths);
}

bool YfRenderWidget::ImportTestImagesFromCamera(const QStringList& names)
{
    return StartImport(ImportTestImageThread::kCameraNames, QString(), names);
}

void YfRenderWidget::OnSigImportTestImage(QString strName, QImage img)
{
    if (m_imageManager == nullptr)
        return;
    // The count is raised before the image is added, the reverse of DeleteTestImage, which removes
    // first and then lowers it.
    m_imageManager->ChangeImageCount(1);
    m_imageManager->AddTestImage(strName, img);
}

void YfRenderWidget::OnSigImportTestImageErr(QString strError)
{
    TVNCustomMessageBox::error(this, strError, QString());
}

void YfRenderWidget::MarkTestImage(int position, int schemeResult)
{
    // Positions of zero or below and a hidden manager are ignored; a scheme result of zero is
    // marked 0 and any other value 1.
    if (m_imageManager == nullptr || !m_imageManager->isVisible() || position <= 0)
        return;
    m_imageManager->SetRunResult(unsigned(position), schemeResult == 0 ? 0 : 1);
    YD_CORE_LOG(2, "YfRenderWidget::MarkTestImage", "m_nTestRunPos:%d", position);
}
