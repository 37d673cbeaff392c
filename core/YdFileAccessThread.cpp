/*
 * A QThread that runs one file transfer with a camera: importing or exporting a scheme or settings
 * file, or sending a picture from disk as the base image. The caller sets the operation and the
 * camera while the thread is idle, then starts it. run finds the camera through YdControlManager
 * and emits SigFileAccessThreadEnd with the result and a reason text. For a base image, run first
 * fits the picture to the current camera's image size. Progress is polled from outside run through
 * a YdProgressPoll whose signal is forwarded.
 */
#include "YdFileAccessThread.h"

#include "OwnFile.h"

#include <QFileInfo>

#include "CameraReason.h"
#include "PictureSizeCheck.h"
#include "PictureFit.h"

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdProgressPoll.h"
#include "YdWorkHold.h"
#include "ZRNInterface.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPointer>

namespace {
constexpr int kSchemeNameSize = 59;
constexpr int kImageNameSize = 128;

// Null when the manager is gone or GetDevice refuses: the client is ending and the caller is its
// thread, another thread has begun this camera's end, or no object is listed for the index.
IYdDeviceControl* DeviceOf(int deviceIndex)
{
    YdControlManager* manager = YdControlManager::Instance();
    return manager ? manager->GetDevice(deviceIndex) : nullptr;
}

// The camera would receive a cut name, which may name another scheme or image.
bool NameFits(const QString& name, int size, QString* error)
{
    // On failure, writes a translated message naming the too-long name into *error, which must
    // therefore be non-null.
    if (ZRNInterface::fitsInBuffer(name, size, "UTF-8"))
        return true;
    *error = QCoreApplication::translate("YdFileAccessThread", "The name %1 is too long.").arg(name);
    return false;
}

// Matching ignores case. Any other suffix, "jpeg" included, yields null, which FitImageToSize
// reports as an unsupported format.
const char* EncoderFormat(const QString& suffix)
{
    if (suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        return "BMP";
    if (suffix.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0)
        return "JPG";
    if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return "PNG";
    return nullptr;
}

// Chooses a canvas format QPainter can paint on, close to the original. Example: a Format_Indexed8
// picture gets a Grayscale8 canvas, while an ARGB32 picture keeps ARGB32.
QImage::Format CanvasFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Indexed8:
        return QImage::Format_Grayscale8;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Invalid:
        // Not paintable: a one-bit picture goes on a true-colour canvas.
        return QImage::Format_RGB32;
    default:
        return format;
    }
}
}

// m_nBoundIndex fixes "the current camera" at construction, and again at each SetOperation or
// SetDeviceIndex. A later change of current camera therefore does not redirect a transfer that is
// already prepared.
YdFileAccessThread::YdFileAccessThread(int deviceIndex, QObject* parent)
    : QThread(parent)
    , m_nDeviceIndex(deviceIndex)
    , m_nBoundIndex(YdControlManager::CameraFor(deviceIndex))
    , m_poll(new YdProgressPoll(this))
{
    connect(m_poll, &YdProgressPoll::SigProgress, this, &YdFileAccessThread::SigFileAccessProgress);
}

// quit() comes first, then the wait through m_handOver, which run holds as a Scope for its whole
// body. All of this happens in the destructor body, before the QThread base is destroyed.
YdFileAccessThread::~YdFileAccessThread()
{
    quit();
    m_handOver.WaitInDestructor(*this, "the file transfer worker");
}

// Ignored while running, so a transfer in flight keeps its type, paths and bound camera. For the
// two export types, the folder of a non-empty path is registered with OwnFile as chosen by the
// user before the path is stored.
void YdFileAccessThread::SetOperation(int type, const QString& path, const QString& name)
{
    if (isRunning())
        return;
    m_nOperationType = type;
    m_nBoundIndex = YdControlManager::CameraFor(m_nDeviceIndex);
    // A file the user picked to export into: written as in a folder the user chose (another
    // user's link or file in its place is refused).
    if ((type == YD_FILE_ACCESS_EXPORT_SCHEME || type == YD_FILE_ACCESS_EXPORT_SETTINGS) && !path.isEmpty())
        SysPort::OwnFile::AddChosen(QFileInfo(path).absolutePath());
    m_strPath = path;
    m_strName = name;
}

void YdFileAccessThread::SetDeviceIndex(int deviceIndex)
{
    if (isRunning())
        return;
    m_nDeviceIndex = deviceIndex;
    m_nBoundIndex = YdControlManager::CameraFor(deviceIndex);
}

// Only sets a flag. The size is read on the worker thread at the start of the next run, before the
// operation, and is kept in m_nExportSize for ExportSchemeFile.
void YdFileAccessThread::GetExportSchemeSize()
{
    if (!isRunning())
        m_readSizeFirst = true;
}

void YdFileAccessThread::ReadExportSchemeSize(IYdDeviceControl* device)
{
    char name[kSchemeNameSize];
    ZRNInterface::string2Char(m_strName, name, kSchemeNameSize, "UTF-8");
    YD_CORE_LOG(2, "YdFileAccessThread::GetExportSchemeSize", " Start getExportSchemeSize ExportSchemeSize %d", int(m_nExportSize));
    m_nExportSize = device->GetExportSchemeSize(name);
    YD_CORE_LOG(2, "YdFileAccessThread::GetExportSchemeSize", " getExportSchemeSize ExportSchemeSize %d", int(m_nExportSize));
}

// Runs outside run and asks the poller about whatever object the bound camera resolves to at that
// moment, or null if there is none.
void YdFileAccessThread::PollProgress()
{
    m_poll->Ask(DeviceOf(m_nBoundIndex));
}

// The type is copied once. An unknown type returns without emitting the end signal. A camera that
// cannot be found leaves result false and error empty.
void YdFileAccessThread::run()
{
    const YdThreadHandOver::Scope ended(m_handOver);
    const int type = m_nOperationType;
    bool result = false;
    QString error;
    char name[kSchemeNameSize];
    if (m_readSizeFirst) {
        m_readSizeFirst = false;
        if (IYdDeviceControl* device = DeviceOf(m_nBoundIndex))
            ReadExportSchemeSize(device);
    }

    switch (type) {
    case YD_FILE_ACCESS_IMPORT_SCHEME:
        if (IYdDeviceControl* device = DeviceOf(m_nBoundIndex)) {
            result = device->ImportSchemeFile(m_strPath);
            if (!result)
                error = CameraReason::Last(device);
        }
        break;
    case YD_FILE_ACCESS_EXPORT_SCHEME:
        if (IYdDeviceControl* device = DeviceOf(m_nBoundIndex)) {
            // A name too long for the buffer ends the case with the message from NameFits and
            // result false, before the name is converted.
            if (!NameFits(m_strName, kSchemeNameSize, &error))
                break;
            ZRNInterface::string2Char(m_strName, name, kSchemeNameSize, "UTF-8");
            YD_CORE_LOG(2, "YdFileAccessThread::run", "ExportSchemeSize %d", int(m_nExportSize));
            result = device->ExportSchemeFile(name, m_strPath, m_nExportSize);
            if (!result)
                error = CameraReason::Last(device);
        }
        break;
    case YD_FILE_ACCESS_IMPORT_BASE_IMAGE:
        result = ImportBaseImageFromPC(&error);
        break;
    case YD_FILE_ACCESS_IMPORT_SETTINGS:
        if (IYdDeviceControl* device = DeviceOf(m_nBoundIndex)) {
            result = device->ImportSettingsFile(m_strPath);
            if (!result)
                error = CameraReason::Last(device);
        }
        break;
    case YD_FILE_ACCESS_EXPORT_SETTINGS:
        if (IYdDeviceControl* device = DeviceOf(m_nBoundIndex)) {
            if (!NameFits(m_strName, kSchemeNameSize, &error))
                break;
            ZRNInterface::string2Char(m_strName, name, kSchemeNameSize, "UTF-8");
            result = device->ExportSettingsFile(name, m_strPath);
            if (!result)
                error = CameraReason::Last(device);
        }
        break;
    default:
        return;
    }
    emit SigFileAccessThreadEnd(type, result, error);
}

// Steps run in order: camera, name length, file open, fitting. SigFileAccessThreadStart is emitted
// only after fitting succeeds, so a refused picture never signals a start. A missing camera or an
// unopened file fails with error left empty.
bool YdFileAccessThread::ImportBaseImageFromPC(QString* error)
{
    static const char* const kFunction = "YdFileAccessThread::ImportBaseImageFromPC";
    IYdDeviceControl* device = DeviceOf(m_nBoundIndex);
    if (!device)
        return false;
    // The camera's field holds 128 bytes and needs no terminator when full; the terminator
    // after it is for the call.
    if (!NameFits(m_strName, kImageNameSize + 1, error))
        return false;
    char name[kImageNameSize + 1];
    ZRNInterface::string2Char(m_strName, name, kImageNameSize + 1, "UTF-8");

    QFile file(m_strPath);
    // Never waiting on what is no regular file (a named pipe chosen as the picture).
    if (!SysPort::OwnFile::OpenFile(&file, QIODevice::ReadOnly, nullptr)) {
        YD_CORE_LOG(5, kFunction, "File open failed %s", m_strPath.toLocal8Bit().constData());
        return false;
    }
    const QByteArray bytes = file.readAll();
    const int dot = m_strName.lastIndexOf(QLatin1Char('.'));
    // The suffix comes from the name the camera receives, not from the file path, and a name
    // without a dot is used whole. Example: "logo.PNG" gives "PNG", which EncoderFormat matches
    // case-insensitively.
    const QString suffix = dot < 0 ? m_strName : m_strName.mid(dot + 1);

    QByteArray fitted;
    const FitResult fit = FitImageToCamera(suffix, bytes, &fitted, error);
    if (fit == FitFailed)
        return false;

    emit SigFileAccessThreadStart(YD_FILE_ACCESS_IMPORT_BASE_IMAGE);
    // FitKeep sends the file's bytes unchanged; FitConverted sends the re-encoded picture.
    const QByteArray& data = fit == FitKeep ? bytes : fitted;
    const bool sent = device->SetPCBaseImage(name, reinterpret_cast<const unsigned char*>(data.constData()),
                                             quint32(data.size()));
    file.close();
    if (!sent) {
        *error = CameraReason::Last(device);
        YD_CORE_LOG(5, kFunction, "SetPCBaseImage failed. ErrorCode %#x", unsigned(device->GetLastErrorCode()));
        return false;
    }
    return true;
}

// Reads the target width and height from the camera resolved for index -1, then defers to
// FitImageToSize. Without that camera the picture is refused with no message.
YdFileAccessThread::FitResult YdFileAccessThread::FitImageToCamera(const QString& suffix, const QByteArray& bytes,
                                                                   QByteArray* fitted, QString* error)
{
    IYdDeviceControl* current = DeviceOf(-1);
    if (!current)
        return FitFailed;
    int width = 0;
    int height = 0;
    current->GetImageSize(&width, &height, true);
    return FitImageToSize(suffix, bytes, width, height, fitted, error);
}

// Example for a 640x480 target: a 1000x800 picture is shrunk by PictureFit to fit within 640x480,
// drawn at the top-left of a black 640x480 canvas and re-encoded at quality 100, giving
// FitConverted. A 400x300 picture is not enlarged; it is padded with black. A 640x480 picture
// gives FitKeep.
YdFileAccessThread::FitResult YdFileAccessThread::FitImageToSize(const QString& suffix, const QByteArray& bytes,
                                                                 int width, int height, QByteArray* fitted,
                                                                 QString* error)
{
    // The size first: the camera decodes what it is sent, and this process decodes it here.
    // A cut picture decodes without an error, its missing part grey: refused with the reason too.
    QString sizeError;
    const PictureSizeCheck::Verdict verdict = PictureSizeCheck::Check(bytes, width, height, nullptr, &sizeError);
    if (verdict == PictureSizeCheck::TooLarge || verdict == PictureSizeCheck::Damaged) {
        if (error)
            *error = sizeError;
        return FitFailed;
    }
    // With no usable target size, a picture that passed the size check is sent as it is.
    if (width <= 0 || height <= 0)
        return FitKeep;
    QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) {
        if (error)
            *error = PictureSizeCheck::DamagedText();
        return FitFailed;
    }
    if (picture.width() == width && picture.height() == height)
        return FitKeep;

    // Without an encoder for the suffix the camera would get an empty picture.
    const char* format = EncoderFormat(suffix);
    if (!format) {
        if (error)
            *error = tr("The picture format %1 is not supported.").arg(suffix);
        return FitFailed;
    }

    // Scaling turns an indexed picture into true colour; the canvas follows the original.
    const QImage::Format original = picture.format();
    // The original format was captured above, before scaling, so the canvas follows the file's
    // format rather than the scaled picture's. Only a dimension that is too large triggers
    // scaling.
    if (picture.width() > width || picture.height() > height)
        picture = PictureFit::Shrunk(picture, QSize(width, height), Qt::SmoothTransformation);

    QImage canvas(width, height, CanvasFormat(original));
    if (canvas.isNull())
        return FitFailed;
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, picture);
    }

    QByteArray encoded;
    QBuffer buffer(&encoded);
    // A buffer that fails to open, an encoder that fails, or an empty result refuses the picture
    // without setting a message.
    if (!buffer.open(QIODevice::WriteOnly) || !canvas.save(&buffer, format, 100) || encoded.isEmpty())
        return FitFailed;
    if (fitted)
        *fitted = encoded;
    return FitConverted;
}
