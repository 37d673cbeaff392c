#include "YdLogOperateThread.h"

#include "OwnFile.h"
#include "SaveFile.h"

#include <QFileInfo>

#include <QJsonDocument>
#include <cstring>

#include "IYdDeviceControl.h"
#include "QebLog.h"
#include "TVNCustomLoadingDialog.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "ZRNInterface.h"
#include "YdWorkerStop.h"

YdLogOperateThread::YdLogOperateThread(QObject* parent, int cameraIndex)
    : QThread(parent)
    , m_cameraIndex(YdControlManager::CameraFor(cameraIndex))
{
    if (connect(this, &YdLogOperateThread::SigThreadStart, this, &YdLogOperateThread::OnSigThreadStart))
        connect(this, &YdLogOperateThread::SigThreadEnd, this, &YdLogOperateThread::OnSigThreadEnd);
}

YdLogOperateThread::~YdLogOperateThread()
{
    quit();
    YdWorkerStop::WaitInDestructor(*this, "the camera log worker");
    // Its end, still on the way to it, goes with the object: the progress it showed must not stay.
    if (m_progressShown)
        OnSigThreadEnd();
}

void YdLogOperateThread::SetSearchParams(const LOG_SEARCH_PARAMS* params)
{
    if (!params)
        return;
    m_start = params->dtStart;
    m_end = params->dtEnd;
    m_level = params->nLogType;
}

void YdLogOperateThread::OnSigThreadStart()
{
    m_progressShown = true;
    // Both exports only write a file here (the camera's log came with the first stage): no
    // transfer runs whose progress a window could show.
    TVNCustomLoadingDialog::showLoading(tr("Executing..."), 0);
}

void YdLogOperateThread::OnSigThreadEnd()
{
    m_progressShown = false;
    TVNCustomLoadingDialog::hideLoading(0);
}

void YdLogOperateThread::run()
{
    emit SigThreadStart();
    QString error;
    bool result = false;
    if (m_nThreadType == LOG_OPERATE_EXPORT_DEVICE_LOG)
        result = ExportDeviceLog(&error);
    else if (m_nThreadType == LOG_OPERATE_EXPORT_CLIENT_LOG)
        result = ExportClientLog(&error);
    emit SigThreadEnd();
    emit SigLogOperateThreadEnd(m_nThreadType, result, error);
}

bool YdLogOperateThread::ExportDeviceLog(QString* error)
{
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = manager != nullptr && m_cameraIndex >= 0 ? manager->GetDevice(m_cameraIndex) : nullptr;
    if (!device) {
        // The camera the window was opened for is gone: nothing goes to another.
        if (m_cameraIndex >= 0)
            *error = YdControlManager::CameraGoneText();
        return false;
    }
    if (!device->ExportDeviceLog(&m_deviceData, &m_deviceDataLength)) {
        *error = device->GetLastErrorText();
        YD_CORE_LOG(5, "YdLogOperateThread::ExportDeviceLog", "ExportDeviceLog Failed %s", error->toUtf8().constData());
        return false;
    }
    return WriteFile(m_deviceData, m_deviceData ? qint64(m_deviceDataLength) : 0, "YdLogOperateThread::ExportDeviceLog",
                     error);
}

bool YdLogOperateThread::ExportClientLog(QString* error)
{
    const char* fn = "YdLogOperateThread::ExportClientLog";
    char begin[256] = {};
    char end[256] = {};
    char module[256] = {};
    ZRNInterface::string2Char(m_start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), begin, sizeof begin, "UTF-8");
    ZRNInterface::string2Char(m_end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), end, sizeof end, "UTF-8");
    std::strncpy(module, "OTZRN", sizeof module - 1);
    QEB_LOG_QUERY query;
    std::memset(&query, 0, sizeof query);
    query.szBegingTime = begin;
    query.szEndTime = end;
    query.szModule = module;
    query.enLogLevel = m_level;
    query.nPageSize = 0;
    query.nPageIndex = -1;
    QEB_LOG_RESULT result;
    std::memset(&result, 0, sizeof result);
    // Newest first, as the page lists them and as the camera exports its log.
    const int code = QEB_LOG_DataBaseFindNewestFirstUpTo(&query, &result, m_mark);
    if (code != 0 || !result.szJson) {
        YD_CORE_LOG(5, fn, "QEB_LOG_DataBaseFind Failed %0x", static_cast<unsigned>(code));
        *error = tr("The software log store could not be read.");
        return false;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(result.szJson), &parse);
    if (doc.isNull() || !doc.isObject()) {
        YD_CORE_LOG(5, fn, "Parse ClientLog Json Failed %s", parse.errorString().toUtf8().constData());
        *error = tr("The software log store could not be read.");
        return false;
    }
    const QByteArray bytes = doc.toJson(QJsonDocument::Indented);
    return WriteFile(bytes.constData(), bytes.size(), fn, error);
}

void YdLogOperateThread::SetFilePath(const QString& path)
{
    if (!path.isEmpty())
        SysPort::OwnFile::AddChosen(QFileInfo(path).absolutePath());
    m_filePath = path;
}

bool YdLogOperateThread::WriteFile(const char* data, qint64 length, const char* function, QString* error)
{
    // Made in the folder as it was checked (SysPort::SaveFile): another user's link, a pipe or a
    // device in the file's place is left as it is, and a folder swapped meanwhile is not followed.
    SysPort::SaveFile file(m_filePath);
    if (!file.open()) {
        *error = file.errorString();
        YD_CORE_LOG(5, function, "%s is not written: %s", m_filePath.toUtf8().constData(), error->toUtf8().constData());
        return false;
    }
    if ((length > 0 && file.write(data, length) != length) || !file.Commit()) {
        *error = file.errorString();
        YD_CORE_LOG(5, function, "ferror error. %s", error->toUtf8().constData());
        file.Cancel();
        return false;
    }
    return true;
}
