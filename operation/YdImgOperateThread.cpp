#include "YdImgOperateThread.h"

#include "OwnFile.h"
#include "SaveFile.h"

#include <QRegularExpression>

#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "LocalFileWriter.h"
#include "QebLog.h"
#include "TVNCustomLoadingDialog.h"
#include "YdControlManager.h"
#include "YdWorkerStop.h"

#define OP_LOG(fmt, ...) \
    QEB_LOG_Format(5, "QX-Kavrin", "<%d>\t<%s>," fmt, __LINE__, "YdImgOperateThread::run", ##__VA_ARGS__)

YdImgOperateThread::YdImgOperateThread(QObject* parent, int cameraIndex)
    : QThread(parent)
    , m_cameraIndex(YdControlManager::CameraFor(cameraIndex))
{
    if (connect(this, &YdImgOperateThread::SigThreadStart, this, &YdImgOperateThread::OnSigThreadStart))
        connect(this, &YdImgOperateThread::SigThreadEnd, this, &YdImgOperateThread::OnSigThreadEnd);
}

YdImgOperateThread::~YdImgOperateThread()
{
    quit();
    YdWorkerStop::WaitInDestructor(*this, "the camera image worker");
    std::lock_guard<std::mutex> pass(m_passMutex);
    // Its end, still on the way to it, goes with the object: the loading dialog it showed must not stay.
    if (m_loadingShown)
        OnSigThreadEnd();
}

void YdImgOperateThread::OnSigThreadStart()
{
    TVNCustomLoadingDialog::showLoading(tr("Executing..."), 0);
    m_loadingShown = true;
}

void YdImgOperateThread::OnSigThreadEnd()
{
    TVNCustomLoadingDialog::hideLoading(0);
    m_loadingShown = false;
}

void YdImgOperateThread::run()
{
    std::lock_guard<std::mutex> pass(m_passMutex);
    emit SigThreadStart();
    QString text;
    bool ok = false;
    if (m_nOperateType == 1 || m_nOperateType == 3)
        ok = DeleteImages(&text);
    else if (m_nOperateType == 2 || m_nOperateType == 4)
        ok = ExportImages(&text);
    // also after a delete, so the loading dialog never outlives the operation
    emit SigThreadEnd();
    emit SigImgOperateThreadEnd(m_nOperateType, ok, text);
}

IYdDeviceControl* YdImgOperateThread::Device(QString* strError) const
{
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = manager != nullptr && m_cameraIndex >= 0 ? manager->GetDevice(m_cameraIndex) : nullptr;
    // The camera the window was opened for is gone: nothing goes to another.
    if (device == nullptr && m_cameraIndex >= 0)
        *strError = YdControlManager::CameraGoneText();
    return device;
}

bool YdImgOperateThread::DeleteImages(QString* strError)
{
    IYdDeviceControl* device = Device(strError);
    if (device == nullptr)
        return false;
    // Every name is checked before the first delete, so a name that cannot be sent leaves the
    // whole selection on the camera.
    QByteArray utf8;
    for (const QString& name : qAsConst(m_imageNames)) {
        if (!ImgFetchBuffer::NameUtf8(name, &utf8)) {
            *strError = tr("The file name length is too long.");
            emit SigDeleteImageNum(0);
            return false;
        }
    }
    int deleted = 0;
    bool ok = true;
    for (const QString& name : qAsConst(m_imageNames)) {
        // The client is ending: what is deleted stays deleted, the rest is left.
        if (isInterruptionRequested()) {
            ok = false;
            break;
        }
        char buf[ImgFetchBuffer::kNameBufferBytes];
        ImgFetchBuffer::NameBuffer(name, buf);
        if (!(m_nOperateType == 1 ? device->DeleteDeviceImg(buf) : device->DeleteTestImage(buf))) {
            *strError = device->GetLastErrorText();
            OP_LOG("Delete Img Name %s Failed %s", name.toUtf8().constData(), strError->toUtf8().constData());
            ok = false;
            break;
        }
        ++deleted;
    }
    emit SigDeleteImageNum(deleted);
    return ok;
}

bool YdImgOperateThread::ExportImages(QString* strError)
{
    IYdDeviceControl* device = Device(strError);
    if (device == nullptr)
        return false;
    for (int i = 0; i < m_imageNames.size(); ++i) {
        const QString& name = m_imageNames.at(i);
        if (isInterruptionRequested())
            return false;
        if (!ExportOneImage(device, name, strError)) {
            OP_LOG("ExportOneImage Failed %s", name.toUtf8().constData());
            *strError = PartExportText(*strError, m_imageNames.mid(0, i), m_imageNames.mid(i));
            return false;
        }
    }
    return true;
}

QString YdImgOperateThread::PartExportText(const QString& reason, const QStringList& written, const QStringList& left)
{
    QStringList text;
    if (!reason.trimmed().isEmpty())
        text << FailureText::Sentence(reason);
    // One picture asked for: the reason says all.
    if (written.isEmpty() && left.size() <= 1)
        return text.join(QLatin1Char('\n'));
    if (written.isEmpty())
        text << tr("No image was written.");
    else
        text << tr("%n image(s) were written: %1.", "", written.size()).arg(FailureText::Names(written));
    text << tr("%n image(s) were not written: %1.", "", left.size()).arg(FailureText::Names(left));
    // A line each: the lists of names are long.
    return text.join(QLatin1Char('\n'));
}

QString YdImgOperateThread::CheckExportName(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (path.toUtf8().size() > kMaxPathBytes)
        return tr("The file path is too long.");
    if (name.toUtf8().size() > kMaxNameBytes)
        return tr("The file name length is too long.");
    // the whole camera-supplied name is checked, so it can never leave the chosen folder
    static const QRegularExpression special(QStringLiteral("[\\\\/:*?\"<>|]+"));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(special))
        return tr("The file name contains special characters.");
    return QString();
}

void YdImgOperateThread::SetExportFolder(const QString& folder)
{
    SysPort::OwnFile::AddChosen(folder);
    m_strExportFolder = folder;
}

bool YdImgOperateThread::ExportOneImage(IYdDeviceControl* device, const QString& name, QString* strError)
{
    strError->clear();
    if (device == nullptr)
        return false;
    // refused before any camera call or file is touched
    *strError = CheckExportName(m_strExportFolder, name);
    if (!strError->isEmpty())
        return false;
    if (!m_fetch.Fetch(device, m_nOperateType == 4, name, strError)) {
        OP_LOG("%s %s", m_nOperateType == 4 ? "GetDeviceTestImg Failed" : "GetDeviceImg Failed",
               strError->toUtf8().constData());
        return false;
    }
    // Through a temporary file: an export cut short (a full disk, a kill) leaves an earlier
    // picture of the same name whole.
    // Made in the folder as it was checked (SysPort::SaveFile): another user's link, a pipe or a
    // device in the file's place is left as it is, and a folder swapped meanwhile is not followed.
    const QString path = m_strExportFolder + QLatin1Char('/') + name;
    SysPort::SaveFile file(path);
    if (!file.open()) {
        OP_LOG("Cannot write %s: %s", path.toUtf8().constData(), file.errorString().toUtf8().constData());
        *strError = tr("Writing %1 failed: %2.").arg(name, FailureText::Reason(file.errorString()));
        return false;
    }
    if (!LocalFileWriter::WriteAll(&file, m_fetch.Data(), qint64(m_fetch.Length())) || !file.Commit()) {
        const QString reason = file.errorString();
        file.Cancel();
        OP_LOG("Writing %s failed: %s", path.toUtf8().constData(), reason.toUtf8().constData());
        *strError = tr("Writing %1 failed: %2.").arg(name, FailureText::Reason(reason));
        return false;
    }
    *strError = name;
    return true;
}
