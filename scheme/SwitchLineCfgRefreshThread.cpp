/*
 * Fetches the camera's switch-line list for one scheme on a worker thread. run selects the scheme
 * on the camera, fetches the line text, parses it as a JSON array and emits the strings.
 * SigThreadStart and SigThreadEnd bracket the run and show and hide the loading window. The
 * destructor quits the thread and waits through m_handOver.
 */
#include "SwitchLineCfgRefreshThread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtDebug>

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "ZRNInterface.h"

SwitchLineCfgRefreshThread::SwitchLineCfgRefreshThread(int nCameraIndex, const QString& schemeName, QObject* parent)
    : QThread(parent)
    , m_cameraIndex(nCameraIndex)
    , m_schemeName(schemeName)
{
    // These signals are emitted in run on the worker thread, while this object lives in the thread
    // that created it. The slots are therefore queued and drive m_loading there.
    connect(this, &SwitchLineCfgRefreshThread::SigThreadStart, this, &SwitchLineCfgRefreshThread::OnSigThreadStart);
    connect(this, &SwitchLineCfgRefreshThread::SigThreadEnd, this, &SwitchLineCfgRefreshThread::OnSigThreadEnd);
}

SwitchLineCfgRefreshThread::~SwitchLineCfgRefreshThread()
{
    quit();
    m_handOver.WaitInDestructor(*this, "the switch line worker");
    // Its end, still on the way to it, goes with the object, and so does its loading window (m_loading).
}

void SwitchLineCfgRefreshThread::OnSigThreadStart()
{
    m_loading.Show(tr("Refreshing Switch Line Config ..."));
}

void SwitchLineCfgRefreshThread::OnSigThreadEnd()
{
    m_loading.Hide();
}

bool SwitchLineCfgRefreshThread::GetSwitchLineCfg()
{
    static const char* const kName = "SwitchLineCfgRefreshThread::GetSwitchLineCfg";
    IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(m_cameraIndex);
    if (device == nullptr)
        return false;
    char name[59] = {};
    ZRNInterface::string2Char(m_schemeName, name, int(sizeof name));
    // The scheme is selected on the camera before the list is asked for; a failure here stops the
    // run with nothing emitted.
    if (!device->SetStringValueRaw("DstOperateSolutionName", name)) {
        YD_CORE_LOG(5, kName, "Set current solution name Failed %s", device->GetLastErrorText().toLocal8Bit().constData());
        return false;
    }
    char* text = nullptr;
    quint32 length = 0;
    if (!device->GetSwitchLineList(&text, &length)) {
        YD_CORE_LOG(5, kName, "GetSwitchLineCfg Failed %s", device->GetLastErrorText().toLocal8Bit().constData());
        return false;
    }
    m_text = text;
    // A null text gives a length of 0, so the parse sees an empty buffer and fails.
    m_length = text != nullptr ? length : 0;
    return true;
}

bool SwitchLineCfgRefreshThread::ParseSwitchLineCfg()
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(m_text, int(m_length)));
    if (doc.isNull() || !doc.isArray()) {
        qDebug() << "SwitchLineCfg Json Parse Fail";
        YD_CORE_LOG(5, "SwitchLineCfgRefreshThread::ParseSwitchLineCfg", "SwitchLineCfg Json Parse Fail");
        return false;
    }
    for (const QJsonValue& v : doc.array())
        m_switchLines.append(v.toString());
    return true;
}

void SwitchLineCfgRefreshThread::run()
{
    const YdThreadHandOver::Scope ended(m_handOver);
    emit SigThreadStart();
    if (GetSwitchLineCfg()) {
        // The parse result is not checked. A failed parse still emits a list, which is then empty,
        // and the dialog counts the lines as listed.
        ParseSwitchLineCfg();
        emit SigSwitchLineCfgRefreshThreadEnd(m_switchLines);
    }
    // Emitted on every path, so the loading window is always hidden.
    emit SigThreadEnd();
}
