/*
 * Imports test images onto one camera on its own thread: the GUI thread fills in the request
 * (mode, paths or camera image names, camera index) through setters guarded by m_mutex, then
 * starts the thread. run holds that mutex for the whole import, so a setter called mid-run blocks
 * until the run ends. Pictures from the PC are read, fitted to the camera's image size, uploaded,
 * and then read back as thumbnails; images the camera already keeps are prepared on it and read
 * back the same way. Results and errors leave as signals, and the start and end signals drive the
 * loading window on the thread that owns the object.
 */
#include "ImportTestImageThread.h"

#include "OwnFile.h"

#include <QFile>

#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "PictureSizeCheck.h"
#include "QImageUpdateThread.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdFileAccessThread.h"

ImportTestImageThread::ImportTestImageThread(QObject* parent)
    : QThread(parent)
    , m_loadingText(QStringLiteral("Loading..."))
{
    // The signals are emitted from run, so these auto connections are queued and the loading
    // window is shown and hidden on the object's own thread.
    connect(this, &ImportTestImageThread::SigThreadStart, this, &ImportTestImageThread::OnSigThreadStart);
    connect(this, &ImportTestImageThread::SigThreadEnd, this, &ImportTestImageThread::OnSigThreadEnd);
}

ImportTestImageThread::~ImportTestImageThread()
{
    // quit only ends an event loop; the wait on the hand-over is what keeps the object alive while
    // a run still uses its members.
    quit();
    m_handOver.WaitInDestructor(*this, "the test-image import worker");
}

void ImportTestImageThread::OnSigThreadStart()
{
    m_loading.Show(m_loadingText);
}

void ImportTestImageThread::OnSigThreadEnd()
{
    m_loading.Hide();
}

void ImportTestImageThread::SetImportMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
}

void ImportTestImageThread::SetLocalPath(const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_localPath = path;
}

void ImportTestImageThread::SetLocalPaths(const QStringList& paths)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_localPaths = paths;
}

void ImportTestImageThread::SetCameraImageNames(const QStringList& names)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cameraNames = names;
}

void ImportTestImageThread::BindCamera(int cameraIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cameraIndex = cameraIndex;
}

IYdDeviceControl* ImportTestImageThread::Device()
{
    YdControlManager* manager = YdControlManager::Instance();
    // The camera is looked up by its bound index on every call, so a camera that logged out
    // mid-run yields null rather than a stale object; an unbound index (-1) gives null without any
    // message.
    IYdDeviceControl* device = manager != nullptr && m_cameraIndex >= 0 ? manager->GetDevice(m_cameraIndex) : nullptr;
    // m_goneSaid limits the "camera gone" message to once per run, even though each image asks for
    // the device again.
    if (device == nullptr && m_cameraIndex >= 0 && !m_goneSaid) {
        m_goneSaid = true;
        emit SigImportTestImageErr(YdControlManager::CameraGoneText());
    }
    return device;
}

void ImportTestImageThread::run()
{
    const YdThreadHandOver::Scope ended(m_handOver);
    emit SigThreadStart();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Reset for each run so a later run reports a gone camera again.
        m_goneSaid = false;
        DoImport();
    }
    emit SigThreadEnd();
}

void ImportTestImageThread::DoImport()
{
    switch (m_mode) {
    case kOneLocal:
    case kLocalList: {
        // Both local modes share one loop; kOneLocal just wraps its single path in a list.
        const QStringList paths = m_mode == kOneLocal ? QStringList{m_localPath} : m_localPaths;
        // Pictures that cannot be read are skipped, and the user learns which; a refusal of the
        // camera ends the request.
        QStringList skipped;
        for (const QString& path : paths) {
            // An interruption returns at once, so the skipped pictures collected so far are not
            // reported.
            if (isInterruptionRequested())
                return;
            QString reason;
            const LocalResult result = ImportLocalImage(path, &reason);
            // Only the file name is shown: with no '/' in the path, lastIndexOf gives -1 and
            // mid(0) keeps the whole path.
            if (result == LocalSkipped)
                skipped.append(QStringLiteral("%1: %2").arg(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), reason));
            // A failure has already been reported by ImportLocalImage; the loop stops, but the
            // pictures skipped before it are still reported below.
            if (result == LocalFailed)
                break;
        }
        if (!skipped.isEmpty())
            emit SigImportTestImageErr(SkippedText(skipped));
        break;
    }
    case kCameraNames:
        ImportCameraImages();
        break;
    default:
        break;
    }
}

QString ImportTestImageThread::SkippedText(const QStringList& skipped)
{
    constexpr int kShown = 10;
    QString text = tr("%n picture(s) could not be imported and were skipped:", "", skipped.size());
    // At most kShown names are listed: 13 skipped pictures give the heading, ten lines, and "and 3
    // more."
    for (int i = 0; i < skipped.size() && i < kShown; ++i)
        text += QLatin1Char('\n') + skipped.at(i);
    if (skipped.size() > kShown)
        text += QLatin1Char('\n') + tr("and %n more.", "", skipped.size() - kShown);
    return text;
}

ImportTestImageThread::LocalResult ImportTestImageThread::ImportLocalImage(const QString& path, QString* skipReason)
{
    IYdDeviceControl* device = Device();
    if (device == nullptr)
        return LocalFailed;
    // The name of the test image on the camera is the file name without its directory.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QByteArray nameUtf8;
    // The name is checked before the file is read, and a name that cannot be stored ends the whole
    // request rather than skipping one picture.
    if (!ImgFetchBuffer::NameUtf8(name, &nameUtf8)) {
        // a cut name would name another image
        emit SigImportTestImageErr(tr("The file name length is too long."));
        return LocalFailed;
    }
    QFile file(path);
    // Never waiting on what is no regular file (a named pipe among the pictures chosen).
    QString unread;
    if (!SysPort::OwnFile::OpenFile(&file, QIODevice::ReadOnly, &unread)) {
        *skipReason = tr("The file cannot be read (%1).").arg(FailureText::Reason(unread));
        return LocalSkipped;
    }
    const qint64 size = file.size();
    QByteArray data = file.readAll();
    // A read shorter than the size the file reported is treated as unreadable, not uploaded as a
    // truncated picture.
    if (data.size() != size) {
        *skipReason = tr("The file cannot be read (%1).").arg(FailureText::Reason(file.errorString()));
        return LocalSkipped;
    }
    if (data.isEmpty()) {
        *skipReason = tr("The file is empty.");
        return LocalSkipped;
    }

    QByteArray fitted;
    // The extension is whatever follows the last '.', or the whole name when there is none.
    const QString extension = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    QString fitError;
    const YdFileAccessThread::FitResult fit = YdFileAccessThread::FitImageToCamera(extension, data, &fitted, &fitError);
    if (fit == YdFileAccessThread::FitFailed) {
        *skipReason = fitError.isEmpty() ? PictureSizeCheck::DamagedText() : fitError;
        YD_CORE_LOG(4, "ImportTestImageThread::ImportLocalImage", "%s is skipped: %s", path.toUtf8().constData(),
                    skipReason->toUtf8().constData());
        return LocalSkipped;
    }
    // Otherwise the picture already suits the camera and its own bytes are uploaded.
    if (fit == YdFileAccessThread::FitConverted)
        data = fitted;

    const bool uploaded = device->UploadTestImage(nameUtf8.constData(), data.constData(), quint32(data.size()));
    // The picture's bytes are dropped before the thumbnail is fetched, so the two never take
    // memory together.
    data.clear();
    file.close();
    if (!uploaded) {
        QString error = device->GetLastErrorText();
        // The device may give no error text, hence the fallback message.
        if (error.isEmpty())
            error = tr("Unknow Error");
        emit SigImportTestImageErr(tr("Import Test Image Failed :%1").arg(error));
        return LocalFailed;
    }
    // An upload whose thumbnail cannot be read back still ends the request as failed.
    return DeliverThumbnail(name) ? LocalImported : LocalFailed;
}

bool ImportTestImageThread::DeliverThumbnail(const QString& name)
{
    QImage thumbnail;
    // GetTestImgData may fail because the camera is gone, in which case Device has already
    // reported it, or because fetching or decoding failed, which only reaches the log; the message
    // here is emitted in either case.
    if (!GetTestImgData(name, thumbnail)) {
        emit SigImportTestImageErr(tr("Get Test Image Failed :%1").arg(name));
        return false;
    }
    emit SigImportTestImage(name, thumbnail);
    return true;
}

bool ImportTestImageThread::ImportCameraImages()
{
    IYdDeviceControl* device = Device();
    if (device == nullptr)
        return false;
    // Any failure ends the whole list: unlike local pictures, camera images are never skipped.
    for (const QString& name : qAsConst(m_cameraNames)) {
        if (isInterruptionRequested())
            return false;
        QByteArray nameUtf8;
        if (!ImgFetchBuffer::NameUtf8(name, &nameUtf8)) {
            emit SigImportTestImageErr(tr("The file name length is too long."));
            return false;
        }
        if (!device->PrepareTestImage(nameUtf8.constData())) {
            emit SigImportTestImageErr(tr("Import test image from camera failed :%1").arg(device->GetLastErrorText()));
            return false;
        }
        if (!DeliverThumbnail(name))
            return false;
    }
    return true;
}

bool ImportTestImageThread::GetTestImgData(const QString& name, QImage& out)
{
    static const char* kFunction = "ImportTestImageThread::GetTestImgData";
    IYdDeviceControl* device = Device();
    if (device == nullptr)
        return false;
    QString error;
    // m_fetch is a buffer reused from run to run; only the first Length bytes of it belong to this
    // image.
    if (!m_fetch.Fetch(device, true, name, &error)) {
        YD_CORE_LOG(5, kFunction, "GetDeviceTestImg Failed %s", error.toUtf8().constData());
        return false;
    }
    // QImage::fromData detects the format from the bytes themselves; a null result means they
    // could not be decoded.
    const QImage picture = QImage::fromData(reinterpret_cast<const uchar*>(m_fetch.Data()), int(m_fetch.Length()));
    if (picture.isNull()) {
        YD_CORE_LOG(5, kFunction, "QImage loadFromData Failed. %s", name.toUtf8().constData());
        return false;
    }
    // Only the thumbnail leaves the thread; the full picture is released when this returns.
    out = QImageUpdateThread::MakeThumbnail(picture);
    return true;
}
