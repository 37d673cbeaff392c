#include "SchemeListRefreshThread.h"

#include "OwnFile.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <new>

#include "IYdDeviceControl.h"
#include "TVNCustom.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "ZRNInterface.h"

namespace {
IYdDeviceControl* DeviceOf(int cameraIndex)
{
    YdControlManager* manager = YdControlManager::Instance();
    return manager != nullptr ? manager->GetDevice(cameraIndex) : nullptr;
}

QString StringMember(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

SCHEME_INFO SchemeFromJson(const QJsonObject& object)
{
    SCHEME_INFO info;
    info.strSchemeName = StringMember(object, "Name");
    info.strCreateDateTime = StringMember(object, "CreateDateTime");
    info.strBaseImageName = StringMember(object, "BaseImageName");
    info.stSwitchParams.strSwitchLineCfg = StringMember(object, "SwitchLineCfg");
    info.stSwitchParams.strSwitchString = StringMember(object, "SwitchString");
    info.stSwitchParams.strSwitchRetVal = StringMember(object, "SwitchRetVal");
    info.stSwitchParams.bSwitchCommFlag = StringMember(object, "SwitchCommFlag") == QLatin1String("True");
    info.stSwitchParams.bSwitchDiFlag = StringMember(object, "SwitchDiFlag") == QLatin1String("True");
    return info;
}
} // namespace

SchemeListRefreshThread::SchemeListRefreshThread(int nCameraIndex, QObject* parent)
    : QThread(parent)
    , m_cameraIndex(nCameraIndex)
{
    RegisterSchemeMetaTypes();
    connect(this, &SchemeListRefreshThread::SigThreadStart, this, &SchemeListRefreshThread::OnSigThreadStart);
    connect(this, &SchemeListRefreshThread::SigThreadEnd, this, &SchemeListRefreshThread::OnSigThreadEnd);
    connect(this, &SchemeListRefreshThread::SigCreateSchemeSent, this, &SchemeListRefreshThread::OnCreateSchemeSent);
    connect(this, &SchemeListRefreshThread::SigUpdateSchemeSent, this, &SchemeListRefreshThread::OnUpdateSchemeSent);
    // Queued: reaches this object's thread after every record of the refresh that ended. Sent
    // from inside the run (not QThread::finished), so the hand-over orders it before teardown.
    connect(this, &SchemeListRefreshThread::SigRunEnded, this, &SchemeListRefreshThread::OnRunEnded,
            Qt::QueuedConnection);
}

SchemeListRefreshThread::~SchemeListRefreshThread()
{
    quit();
    m_handOver.WaitInDestructor(*this, "the project list worker");
    m_again = false;
    // Its end, still on the way to it, goes with the object, and so does its loading window (m_loading).
}

void SchemeListRefreshThread::Refresh()
{
    // The client ends: the list goes with its window, and no worker may start to hold the end up.
    if (TVNCustom::isEnding() || m_letGo)
        return;
    // start() does nothing while the thread runs; that run's end is still to come.
    // The loading window is shown as the refresh is asked for, or not at all: shown once the
    // worker first ran (late on a loaded machine) or as the run asked for meanwhile started, it
    // came after a loading window that stood for the request (a login's) had gone, over a user at
    // work again, and took the keys typed meanwhile.
    ShowLoading();
    if (isRunning()) {
        m_again = true;
        return;
    }
    m_again = false;
    StartRun();
}

void SchemeListRefreshThread::LetGo()
{
    m_letGo = true;
    m_again = false;
    OnSigThreadEnd();
}

void SchemeListRefreshThread::StartRun()
{
    ++m_run;
    m_loadingDecided = true;
    start(QThread::InheritPriority);
}

void SchemeListRefreshThread::OnRunEnded(quint64 run)
{
    // The end of an earlier run, arriving while a later one runs: that one's end comes too.
    if (run != m_run || !m_again || m_letGo)
        return;
    m_again = false;
    // Asked for before the client began to end: not run any more, its loading window goes.
    if (TVNCustom::isEnding()) {
        OnSigThreadEnd();
        return;
    }
    // The run has said its last word; only the thread's own ending is left.
    if (!m_handOver.Wait(*this, 5000))
        YD_CORE_LOG(5, "SchemeListRefreshThread::OnRunEnded", "the ended refresh did not stop");
    StartRun();
}

// The records are built on the worker thread; they are read here only after the hand-over.
void SchemeListRefreshThread::OnCreateSchemeSent(const QVariant& varSchemeInfo)
{
    m_handOver.Receive();
    emit SigCreateScheme(varSchemeInfo);
}

void SchemeListRefreshThread::OnUpdateSchemeSent(const QVariant& varSchemeInfo)
{
    m_handOver.Receive();
    emit SigUpdateScheme(varSchemeInfo);
}

void SchemeListRefreshThread::OnSigThreadStart()
{
    if (m_loadingDecided) {
        m_loadingDecided = false;
        return;
    }
    ShowLoading();
}

void SchemeListRefreshThread::ShowLoading()
{
    if (m_letGo || m_loading.IsShown())
        return;
    m_loading.Show(tr("Refreshing project list..."));
}

void SchemeListRefreshThread::HideLoading()
{
    m_loading.Hide();
}

void SchemeListRefreshThread::OnSigThreadEnd()
{
    // A run asked for meanwhile follows under the same loading window.
    if (m_again)
        return;
    m_loading.Hide();
}

void SchemeListRefreshThread::run()
{
    const YdThreadHandOver::Scope ended(m_handOver);
    const quint64 thisRun = m_run;   // set before start()
    emit SigThreadStart();
    const bool read = GetSchemeList();
    // Stopped (the client ends) between the camera's calls: the rest of the list is not read.
    if (isInterruptionRequested()) {
        emit SigSchemeListRefreshThreadEnd(QString());
    } else if (read) {
        ParseSchemeList();
        emit SigSchemeListRefreshThreadEnd(m_currentSchemeName);
    } else {
        emit SigClearSchemeList();
        emit SigSchemeListRefreshThreadEnd(QString());
    }
    emit SigThreadEnd();
    emit SigRunEnded(thisRun);
}

bool SchemeListRefreshThread::GetSchemeList()
{
    m_listText.clear();
    IYdDeviceControl* device = DeviceOf(m_cameraIndex);
    if (device == nullptr)
        return false;
    char* text = nullptr;
    quint32 length = 0;
    if (!device->GetSchemeList(&text, &length)) {
        YD_CORE_LOG(5, "SchemeListRefreshThread::GetSchemeList", "GetSchemeList Failed %s",
                    device->GetLastErrorText().toUtf8().constData());
        return false;
    }
    // The reply buffer belongs to the control object; keep our own copy of this refresh.
    if (text != nullptr)
        m_listText = QByteArray(text, int(length));
    m_currentSchemeName = device->GetCurrentSchemeName();
    return true;
}

bool SchemeListRefreshThread::ParseSchemeList()
{
    const QJsonDocument document = QJsonDocument::fromJson(m_listText);
    if (!document.isObject()) {
        qDebug() << "SchemeList Json Parse Fail";
        YD_CORE_LOG(5, "SchemeListRefreshThread::ParseSchemeList", "SchemeList Json Parse Fail");
        return false;
    }
    const QJsonObject root = document.object();
    if (root.isEmpty() || !root.value(QLatin1String("status")).isString()
        || !root.value(QLatin1String("data")).isArray())
        return false;
    const QJsonArray data = root.value(QLatin1String("data")).toArray();
    if (data.isEmpty()) {
        emit SigClearAllScheme();
        return false;
    }

    QStringList names;
    for (const QJsonValue& element : data)
        if (element.isObject())
            names.append(StringMember(element.toObject(), "Name"));
    for (int i = m_knownNames.size() - 1; i >= 0; --i) {
        if (!names.contains(m_knownNames.at(i)))
            emit SigDelScheme(m_knownNames.takeAt(i));
    }

    for (const QJsonValue& element : data) {
        if (isInterruptionRequested())
            break;
        if (!element.isObject())
            continue;
        SCHEME_INFO info = SchemeFromJson(element.toObject());
        UpdateBaseImage(info);
        const QVariant variant = QVariant::fromValue(info);
        if (m_knownNames.contains(info.strSchemeName)) {
            m_handOver.Send([&] { emit SigUpdateSchemeSent(variant, QPrivateSignal()); });
        } else {
            m_knownNames.append(info.strSchemeName);
            m_handOver.Send([&] { emit SigCreateSchemeSent(variant, QPrivateSignal()); });
        }
    }
    return true;
}

void SchemeListRefreshThread::UpdateBaseImage(SCHEME_INFO& info)
{
    info.bHasBaseImage = false;
    if (info.strBaseImageName.isEmpty())
        return;
    IYdDeviceControl* device = DeviceOf(m_cameraIndex);
    if (device == nullptr)
        return;
    char name[128] = {};
    ZRNInterface::string2Char(info.strBaseImageName, name, int(sizeof(name)), "UTF-8");

    const quint32 size = device->GetBaseImageSize(name);
    YD_CORE_LOG(1, "SchemeListRefreshThread::UpdateBaseImage", "BaseImage %s size %u", name, unsigned(size));
    info.bHasBaseImage = size != 0;
    // Nothing to fetch: an empty image would only fail to decode.
    if (size == 0)
        return;
    if (size > kMaxBaseImageBytes) {
        YD_CORE_LOG(5, "SchemeListRefreshThread::UpdateBaseImage",
                    "BaseImage %s of project %s reported as %u bytes, above the limit of %u bytes: not fetched", name,
                    info.strSchemeName.toUtf8().constData(), unsigned(size), unsigned(kMaxBaseImageBytes));
        return;
    }

    if (m_imageCapacity < size) {
        m_imageBuffer.reset();
        m_imageCapacity = 0;
        m_imageBuffer.reset(new (std::nothrow) char[size]);
        if (!m_imageBuffer) {
            YD_CORE_LOG(5, "SchemeListRefreshThread::UpdateBaseImage", "AllocRes Failed");
            return;
        }
        m_imageCapacity = size;
    }

    if (!device->GetBaseImage(name, m_imageBuffer.get(), m_imageCapacity)) {
        YD_CORE_LOG(5, "SchemeListRefreshThread::UpdateBaseImage", "GetSchemeBaseImage Failed. ErrorInfo %s ErrorCode %d",
                    device->GetLastErrorText().toUtf8().constData(), device->GetLastErrorCode());
        return;
    }
    if (!info.imgBaseImage.loadFromData(reinterpret_cast<const uchar*>(m_imageBuffer.get()), int(size))) {
        YD_CORE_LOG(5, "SchemeListRefreshThread::UpdateBaseImage",
                    "QImage loadFromData Failed. [SolutionName:%s][BaseImageName:%s]",
                    info.strSchemeName.toUtf8().constData(), name);
        DumpImgData(info.strSchemeName, info.strBaseImageName, m_imageBuffer.get(), size);
    }
}

QString SchemeListRefreshThread::SafeFileComponent(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe.append(c.category() == QChar::Other_Control || forbidden.contains(c) ? QChar('_') : c);
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        return QStringLiteral("unnamed");
    return safe;
}

QString SchemeListRefreshThread::DumpFilePath(const QString& schemeName, const QString& baseImageName)
{
    return ZRNInterface::userDataPath() + QStringLiteral("/Project_%1_BaseImg_%2")
                                              .arg(SafeFileComponent(schemeName), SafeFileComponent(baseImageName));
}

bool SchemeListRefreshThread::DumpImgData(const QString& schemeName, const QString& baseImageName, const char* data,
                                          quint32 length)
{
    if (data == nullptr || length == 0)
        return false;
    const QString path = DumpFilePath(schemeName, baseImageName);
    QFile file(path);
    // Through the trusted folder, never waiting on what is no regular file (SysPort::OwnFile).
    if (!SysPort::OwnFile::OpenFile(&file, QIODevice::WriteOnly | QIODevice::Truncate, nullptr)) {
        YD_CORE_LOG(5, "SchemeListRefreshThread::DumpImgData", "File point is null.");
        return false;
    }
    if (file.write(data, qint64(length)) != qint64(length) || !file.flush()) {
        YD_CORE_LOG(5, "SchemeListRefreshThread::DumpImgData", "ferror error.");
        file.close();
        if (!QFile::remove(path))
            YD_CORE_LOG(5, "SchemeListRefreshThread::DumpImgData", "remove file failed.");
        return false;
    }
    return true;
}
