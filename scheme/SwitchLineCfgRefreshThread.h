#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

#include "TVNCustomLoading.h"
#include "YdThreadHandOver.h"

// Reads, once per start, the IO line combinations a camera still offers for one scheme's
// automatic switching, and hands them to the owner by a queued signal.
class SwitchLineCfgRefreshThread : public QThread
{
    Q_OBJECT

public:
    // nCameraIndex -1 stands for the current camera.
    SwitchLineCfgRefreshThread(int nCameraIndex, const QString& schemeName, QObject* parent = nullptr);
    ~SwitchLineCfgRefreshThread() override;

    // Steps of a refresh (worker thread).
    bool GetSwitchLineCfg();
    bool ParseSwitchLineCfg();

    QStringList GetSwitchLines() const { return m_switchLines; }

signals:
    void SigThreadStart();
    void SigThreadEnd();
    void SigSwitchLineCfgRefreshThreadEnd(QStringList strSwitchLineCfg);

public slots:
    void OnSigThreadStart();
    void OnSigThreadEnd();

protected:
    void run() override;

private:
    const int m_cameraIndex;
    const char* m_text = nullptr;   // owned by the device-control plug-in
    quint32 m_length = 0;
    QStringList m_switchLines;
    QString m_schemeName;
    TVNCustomLoading m_loading;   // the run's: it goes with the run's end, or with the object
    YdThreadHandOver m_handOver;
};
