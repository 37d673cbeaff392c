/*
 * Moves schemes, device settings and base images between the camera and files or buffers of the
 * computer. Scheme and settings files are packages: a magic line followed by qCompress'ed compact
 * JSON. SchemePackage and SettingsPackage build them, and they are checked when read back. Each
 * exchange of bytes first passes Transfer, which waits a time proportional to the size while
 * publishing progress in the session's transferCurrent and transferTotal. Scheme import is applied
 * by an asynchronous operation, and settings import by a held operation released after the values
 * are stored. Base images are re-encoded as JPEG at the camera's image size.
 */
#include "YdSimFileOps.h"

#include "OwnFile.h"
#include "SaveFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>

#include "YdSimAsync.h"
#include "YdSimCamera.h"
#include "YdSimCatalog.h"
#include "YdSimClock.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "YdSimSwitching.h"
#include "YdSimWorld.h"
#include "ops/YdSimCameraStore.h"
#include "ops/YdSimSchemeOps.h"

namespace {
// Each package type has its own magic line, so a settings file offered as a scheme is refused as
// not a project file, and the reverse also holds.
const QByteArray kSchemeMagic = "YDSIMSLN1\n";
const QByteArray kSettingsMagic = "YDSIMSET1\n";
// Transfer time is bytes * 1000 / kRate ms with a 300 ms floor: a 40 MiB file takes 2000 ms and a
// 1 KiB file takes 300 ms.
const qint64 kRate = 20ll * 1024 * 1024;   // bytes per second
// ReadFile refuses files above kMaxFile before reading them.
const qint64 kMaxFile = 512ll * 1024 * 1024;

// Device features that travel in a settings package (roles never do).
bool IsPackagedSetting(const QString& n)
{
    // Line settings, IO polarity, NTP and calibration settings, and page numbers qualify; none of
    // the role features match these tests.
    return n.startsWith(QLatin1String("Line")) || n == QLatin1String("IOPolarity") || n.startsWith(QLatin1String("OtDeviceNTP"))
        || n == QLatin1String("OtDeviceCalibrationType") || n.endsWith(QLatin1String("PageNumber"));
}

// Reading or writing a file of the computer: false with the system's reason ("Permission denied",
// "Read-only file system"), which the camera's error text gives after the path.
bool ReadFile(const QString& path, QByteArray* bytes, QString* reason)
{
    // Every failure leaves a reason for FileFailure, and an empty path is refused before anything
    // is opened.
    QFile f(path);
    if (path.isEmpty()) {
        *reason = QStringLiteral("no path");
        return false;
    }
    // Never waiting on what is no regular file (a named pipe chosen as the file).
    if (!SysPort::OwnFile::OpenFile(&f, QIODevice::ReadOnly, reason))
        return false;
    if (f.size() > kMaxFile) {
        *reason = QStringLiteral("larger than %1 bytes").arg(kMaxFile);
        return false;
    }
    *bytes = f.readAll();
    return true;
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    if (path.isEmpty()) {
        *reason = QStringLiteral("no path");
        return false;
    }
    // Made in the folder as it was checked: another user's link, a pipe or a device in the
    // file's place is left as it is, and a folder swapped meanwhile is not followed.
    SysPort::SaveFile f(path);
    // If any of the three steps fails, the SaveFile's error text becomes the reason.
    if (!f.open() || f.write(bytes) != bytes.size() || !f.Commit()) {
        *reason = f.errorString();
        return false;
    }
    return true;
}

// "cannot write <path>: <reason>"
QString FileFailure(const char* what, const QString& path, const QString& reason)
{
    // A blank reason becomes "unknown error", giving texts such as "cannot read x.sln: Permission
    // denied" or "cannot read x.sln: unknown error".
    const QString why = reason.trimmed().isEmpty() ? QStringLiteral("unknown error") : reason.trimmed();
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, why);
}
}

YdSimFileOps::YdSimFileOps(YdSimSession& session) : m_session(session) {}

bool YdSimFileOps::Transfer(YdSimSession& s, qint64 bytes)
{
    // total is at least 1, so an empty transfer ends at 1 of 1 rather than 0 of 0.
    const qint64 total = qMax<qint64>(bytes, 1);
    s.transferCurrent = 0;
    s.transferTotal = total;
    // The 300 ms floor and the rate are applied first, and YdSimClock then scales the result.
    const qint64 duration = YdSimClock::Scaled(qMax<qint64>(300, bytes * 1000 / kRate));
    const qint64 start = YdSimClock::NowMs();
    for (;;) {
        const qint64 elapsed = YdSimClock::NowMs() - start;
        // These flags are checked before every step of at most 20 ms, so closing or losing the
        // object ends the wait promptly.
        if (s.closed || s.dead)
            return false;
        if (elapsed >= duration)
            break;
        // Progress stays below total until the wait has passed, so a poller sees 100 % only on
        // success; halfway through a 1000-byte transfer it reads 500.
        s.transferCurrent = qMin(total - 1, total * elapsed / duration);
        YdSimClock::SleepMs(qMin<qint64>(20, duration - elapsed));
    }
    // A camera that went offline during the wait fails the transfer only after the full duration.
    auto cam = s.Camera();
    if (cam) {
        std::lock_guard<std::mutex> lock(cam->mutex);
        if (!cam->online)
            return false;
    }
    s.transferCurrent = total;
    return true;
}

QByteArray YdSimFileOps::SchemePackage(const QJsonObject& scheme)
{
    return kSchemeMagic + qCompress(QJsonDocument(scheme).toJson(QJsonDocument::Compact));
}

bool YdSimFileOps::ParseSchemePackage(const QByteArray& bytes, QJsonObject* scheme, bool* magicOk)
{
    *magicOk = bytes.startsWith(kSchemeMagic);
    if (!*magicOk)
        return false;
    // Damaged compressed data gives no JSON object and fails the checks below; a valid package
    // needs a non-empty name and a modules array.
    const QByteArray json = qUncompress(bytes.mid(kSchemeMagic.size()));
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject() || doc.object().value("name").toString().isEmpty() || !doc.object().value("modules").isArray())
        return false;
    *scheme = doc.object();
    return true;
}

QByteArray YdSimFileOps::SettingsPackage(const YdSimCamera& cam)
{
    // The caller holds the camera mutex. Only writable, non-command device features that
    // IsPackagedSetting accepts are saved, with the camera model beside them.
    QJsonObject dev;
    for (auto it = cam.DeviceDefs().constBegin(); it != cam.DeviceDefs().constEnd(); ++it) {
        const YdSimFeatureDef& d = it.value();
        if (!d.readOnly && d.type != YdSimFeatureDef::Command && IsPackagedSetting(d.name))
            dev.insert(d.name, QJsonValue::fromVariant(cam.DeviceValue(d.name)));
    }
    const QJsonObject o{{"model", cam.model}, {"device", dev}};
    return kSettingsMagic + qCompress(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool YdSimFileOps::ImportSchemeFile(const QString& path)
{
    QByteArray bytes;
    QString reason;
    // Read, transfer and magic failures are reported at once. A package with the right magic but
    // bad content still starts the import, which then ends with ASYNC_DAMAGED_PACKAGE.
    if (!ReadFile(path, &bytes, &reason))
        return YdSimOps::Fail(m_session, YdSimError::FILE_ERROR, FileFailure("cannot read", path, reason));
    if (!Transfer(m_session, bytes.size()))
        return YdSimOps::Fail(m_session, m_session.closed ? YdSimError::OBJECT_CLOSED : YdSimError::OFFLINE);
    QJsonObject json;
    bool magicOk = false;
    const bool valid = ParseSchemePackage(bytes, &json, &magicOk);
    if (!magicOk)
        return YdSimOps::Fail(m_session, YdSimError::FILE_ERROR, QStringLiteral("not a project file"));
    YdSimFailure failure;
    if (!valid) {
        failure.code = YdSimError::ASYNC_DAMAGED_PACKAGE;
        failure.where = YdSimFailure::InOperation;
    }
    auto cam = m_session.Camera();
    int modelType = 1;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        modelType = cam->modelType;
        QString serial = cam->serial;
        Q_UNUSED(serial);
    }
    // The lambda gets the parsed JSON by value and is applied to the camera by the asynchronous
    // operation, not by this call.
    const bool started = YdSimAsync::Start(
        cam, YdSimAsync::ImportScheme, -1,
        [json, modelType](YdSimCamera& c, QVector<YdSimCameraEvent>*) {
            YdSimScheme s = YdSimScheme::FromJson(json);
            // the first free name with a suffix, within 58 bytes
            QString name = s.name;
            // A taken name gets "_1", "_2" and so on, with the base cut by CutUtf8 to 58 minus the
            // suffix length.
            for (int n = 1; c.SchemeExists(name); ++n) {
                const QString suffix = QStringLiteral("_%1").arg(n);
                name = QString::fromUtf8(YdSimOps::CutUtf8(s.name, 58 - suffix.size())) + suffix;
            }
            s.name = name;
            // An imported base image gets a fresh name from this camera, so it cannot clash with
            // one already there.
            if (!s.baseImageName.isEmpty())
                s.baseImageName = YdSimSchemeOps::NewBaseImageName(c);
            // an IO pattern belongs to one scheme: one already claimed here, or unknown to this
            // camera, is not taken over
            bool claimed = !YdSimSwitching::IsPattern(c, s.switchPattern);
            // A DI-switched scheme keeps its pattern only if the pattern is known here and no
            // other DI-switched scheme uses it; otherwise switching is turned off for it.
            for (const YdSimScheme& other : c.schemes)
                claimed = claimed || (other.switchDi && other.switchPattern == s.switchPattern);
            if (s.switchDi && claimed) {
                s.switchDi = false;
                s.switchPattern.clear();
            }
            // For model types 2 and 3, every saveimage module is dropped; walking backwards keeps
            // the indices still to be visited valid after a removal.
            if (modelType == 2 || modelType == 3)
                for (int i = s.modules.size() - 1; i >= 0; --i)
                    if (s.modules.at(i).type == QLatin1String("saveimage"))
                        s.modules.remove(i);
            c.schemes.insert(name, s);
        },
        valid ? nullptr : &failure);
    if (!started)
        return YdSimOps::Fail(m_session, YdSimError::BUSY);
    return true;
}

quint32 YdSimFileOps::GetExportSchemeSize(const char* name59)
{
    const QString name = YdSimOps::ReadText(name59, 59);
    // An empty name returns 0 without setting an error; an unknown name sets NOT_FOUND and also
    // returns 0.
    if (name.isEmpty())
        return 0;
    auto cam = m_session.Camera();
    QJsonObject json;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        if (!cam->schemes.contains(name)) {
            YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, name);
            return 0;
        }
        json = cam->schemes.value(name).ToJson();
    }
    // The size is that of the package ExportSchemeFile builds from the same saved scheme.
    return quint32(SchemePackage(json).size());
}

bool YdSimFileOps::ExportSchemeFile(const char* name59, const QString& path, quint32)
{
    QString name;
    if (!YdSimOps::ReadSchemeName(m_session, name59, &name))
        return false;
    auto cam = m_session.Camera();
    QJsonObject json;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        if (!cam->schemes.contains(name))
            return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, name);
        json = cam->schemes.value(name).ToJson();   // the saved state, without unsaved edits
    }
    // The bytes are built outside the lock from the copied JSON and transferred before anything is
    // written.
    const QByteArray bytes = SchemePackage(json);
    if (!Transfer(m_session, bytes.size()))
        return YdSimOps::Fail(m_session, m_session.closed ? YdSimError::OBJECT_CLOSED : YdSimError::OFFLINE);
    QString reason;
    if (!WriteFile(path, bytes, &reason))
        return YdSimOps::Fail(m_session, YdSimError::FILE_ERROR, FileFailure("cannot write", path, reason));
    return true;
}

bool YdSimFileOps::ImportSettingsFile(const QString& path)
{
    auto cam = m_session.Camera();
    QByteArray bytes;
    QString unreadable;
    const bool readable = ReadFile(path, &bytes, &unreadable);
    // The installing operation starts at once (the caller's progress worker polls it while this
    // call transfers); it runs on after the package has been applied. This call decides how it
    // ends: held until then, it cannot reach 100 % first on a slow machine.
    const qint64 transferMs = qMax<qint64>(300, qint64(bytes.size()) * 1000 / kRate);
    // The operation's run time mirrors Transfer's estimate plus the operation's own duration.
    quint64 operation = 0;
    if (!YdSimAsync::StartHeld(cam, YdSimAsync::ImportSettings, transferMs + YdSimAsync::DurationMs(YdSimAsync::ImportSettings), &operation))
        return YdSimOps::Fail(m_session, YdSimError::BUSY);
    // Every failure below both ends the held operation with ASYNC_BAD_SETTINGS and returns an
    // error from this call.
    auto failAsync = [&] {
        std::lock_guard<std::mutex> lock(cam->mutex);
        YdSimAsync::FailNow(*cam, YdSimError::ASYNC_BAD_SETTINGS);
    };
    if (!readable) {
        failAsync();
        return YdSimOps::Fail(m_session, YdSimError::FILE_ERROR, FileFailure("cannot read", path, unreadable));
    }
    if (!Transfer(m_session, bytes.size())) {
        failAsync();
        return YdSimOps::Fail(m_session, m_session.closed ? YdSimError::OBJECT_CLOSED : YdSimError::OFFLINE);
    }
    QJsonObject dev;
    // A missing magic line, damaged compression or a package without a device object all count as
    // not a settings package.
    bool ok = bytes.startsWith(kSettingsMagic);
    if (ok) {
        const QJsonDocument doc = QJsonDocument::fromJson(qUncompress(bytes.mid(kSettingsMagic.size())));
        ok = doc.isObject() && doc.object().value("device").isObject();
        dev = doc.object().value("device").toObject();
    }
    if (!ok) {
        failAsync();
        return YdSimOps::Fail(m_session, YdSimError::FILE_ERROR, QStringLiteral("not a settings package"));
    }
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        for (auto it = dev.constBegin(); it != dev.constEnd(); ++it) {
            auto d = cam->DeviceDefs().constFind(it.key());
            // Keys this camera does not know, read-only keys and any outside the packaged set are
            // skipped silently, so a package cannot write role features.
            if (d == cam->DeviceDefs().constEnd() || d->readOnly || !IsPackagedSetting(it.key()))
                continue;
            cam->deviceValues.insert(it.key(), it.value().toVariant());
        }
    }
    // Settings are persisted outside the lock, and only then is the held operation released to
    // finish.
    cam->Persist();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        YdSimAsync::Release(*cam, operation);
    }
    return true;
}

bool YdSimFileOps::ExportSettingsFile(const char*, const QString& path)
{
    auto cam = m_session.Camera();
    QByteArray bytes;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        bytes = SettingsPackage(*cam);
    }
    if (!Transfer(m_session, bytes.size()))
        return YdSimOps::Fail(m_session, m_session.closed ? YdSimError::OBJECT_CLOSED : YdSimError::OFFLINE);
    QString reason;
    if (!WriteFile(path, bytes, &reason))
        return YdSimOps::Fail(m_session, YdSimError::FILE_ERROR, FileFailure("cannot write", path, reason));
    return true;
}

bool YdSimFileOps::GetFileAccessProgress(qint64* total, qint64* current)
{
    // Reports the progress of this session's last Transfer; either pointer may be null.
    if (total != nullptr)
        *total = m_session.transferTotal.load();
    if (current != nullptr)
        *current = m_session.transferCurrent.load();
    return true;
}

bool YdSimFileOps::GetImageSize(int* width, int* height, bool)
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    if (width != nullptr)
        *width = cam->imageWidth;
    if (height != nullptr)
        *height = cam->imageHeight;
    return true;
}

bool YdSimFileOps::StoreBaseImage(const QByteArray& encoded)
{
    QImage img;
    // Any format QImage can decode is accepted; an empty buffer is refused before decoding.
    if (encoded.isEmpty() || !img.loadFromData(encoded))
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("image data"));
    auto cam = m_session.Camera();
    int w = 0, h = 0;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // The camera's image size is copied under the lock, and the lock is dropped while scaling
        // and encoding.
        w = cam->imageWidth;
        h = cam->imageHeight;
    }
    // Fast scaling: Qt's smooth scaling of large images runs on its own thread pool.
    if (img.size() != QSize(w, h))
        img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    // The image is stored as JPEG at quality 90 and stretched to the camera size, ignoring the
    // source's aspect ratio.
    if (!img.save(&buf, "JPG", 90))
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("image data"));
    std::lock_guard<std::mutex> lock(cam->mutex);
    // The new image replaces only the loaded scheme's base image, under a fresh name, and marks
    // the camera modified; saved schemes keep their own images.
    cam->loaded.baseImageName = YdSimSchemeOps::NewBaseImageName(*cam);
    cam->loaded.baseImage = jpeg;
    cam->modified = true;
    return true;
}

bool YdSimFileOps::SetPCBaseImage(const char*, const unsigned char* data, quint32 size)
{
    // sizes past INT_MAX would turn negative and make QByteArray read up to a NUL
    if (data == nullptr || size == 0 || size > quint32(std::numeric_limits<int>::max()))
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("image data"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    // The upload of the buffer is simulated before the image is decoded.
    if (!Transfer(m_session, bytes.size()))
        return YdSimOps::Fail(m_session, m_session.closed ? YdSimError::OBJECT_CLOSED : YdSimError::OFFLINE);
    return StoreBaseImage(bytes);
}

bool YdSimFileOps::SetBaseImageFromCurrent()
{
    const QByteArray frame = m_session.LastFrame();
    // The session's last frame is used as it is; an empty one answers NO_DATA.
    if (frame.isEmpty())
        return YdSimOps::Fail(m_session, YdSimError::NO_DATA);
    return StoreBaseImage(frame);
}

bool YdSimFileOps::SetBaseImageFromAcquired(const char* name)
{
    const QString n = YdSimOps::ReadText(name, 1024);
    auto cam = m_session.Camera();
    QByteArray jpeg;
    bool found = false;
    cam->Ext<YdSimCameraStore>();   // the store is seeded when it first exists
    // The search stops at the first extension that finds the image, because the short-circuit
    // skips later FindImage calls.
    for (const auto& ext : cam->Exts())
        found = found || ext->FindImage(QStringLiteral("acquired"), n, &jpeg);
    if (!found)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, n);
    return StoreBaseImage(jpeg);
}

quint32 YdSimFileOps::GetBaseImageSize(const char* name128)
{
    const QString n = YdSimOps::ReadText(name128, 128);
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    // a damaged answer: a size no base image has
    if (YdSimWorld::Instance().TakeCorrupt(cam->serial, QStringLiteral("GetBaseImageSize")))
        return 0xFFFFFFFFu;
    // The loaded scheme is searched before the saved ones, and an empty name never matches.
    if (!n.isEmpty() && cam->loaded.baseImageName == n)
        return quint32(cam->loaded.baseImage.size());
    for (const YdSimScheme& s : cam->schemes)
        if (!n.isEmpty() && s.baseImageName == n)
            return quint32(s.baseImage.size());
    YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, n);
    return 0;
}

bool YdSimFileOps::GetBaseImage(const char* name128, char* buffer, quint32 capacity)
{
    const QString n = YdSimOps::ReadText(name128, 128);
    auto cam = m_session.Camera();
    QByteArray jpeg;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // Uses the same lookup order as GetBaseImageSize, but a match holding an empty image
        // counts as not found.
        if (!n.isEmpty() && cam->loaded.baseImageName == n)
            jpeg = cam->loaded.baseImage;
        for (const YdSimScheme& s : cam->schemes)
            if (jpeg.isEmpty() && !n.isEmpty() && s.baseImageName == n)
                jpeg = s.baseImage;
    }
    if (jpeg.isEmpty())
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, n);
    // The caller's buffer must hold the whole image; otherwise nothing is copied.
    if (buffer == nullptr || capacity < quint32(jpeg.size()))
        return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, QStringLiteral("buffer"));
    std::memcpy(buffer, jpeg.constData(), size_t(jpeg.size()));
    return true;
}
