#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QThread>

#include <atomic>
#include <mutex>

#include "TVNCustomLoading.h"
#include "YdLoginTypes.h"
#include "YdThreadHandOver.h"

class IYdDeviceControl;

// Logs cameras in and out on its own thread, one after the other, and reports each camera by a
// signal. Requests are worked in the order they were started (the logins of one start in
// ascending camera index); those added while a run is busy are worked by that run, so none is
// lost and every login ends with SigOneCameraLogin.
class YdLoginThread : public QThread
{
    Q_OBJECT

public:
    explicit YdLoginThread(QObject* parent = nullptr);
    ~YdLoginThread() override;

    // GUI thread. A non-empty loadingText shows the run's loading window until the run ends.
    void StartLogin(const QMap<int, CAMERA_LOGIN_PARAMS>& requests, const QString& loadingText);
    void StartLogout(const QList<int>& cameraIds, const QString& loadingText);

    // GUI thread, for an owner that goes: a run still at work (a camera holds its call) goes on
    // without it, the application's child, and the worker deletes itself (with its loading
    // window) when the run has ended; true then. A run that has decided to end is left to the
    // owner, which deletes the worker as ever (its end is a matter of moments).
    bool HandOverRun();

    // False once a login of the current run was refused; reset only when a new run starts.
    bool GetResult() const { return m_result.load(); }
    // True from a start until the run has found the queue empty.
    bool IsBusy() const;

    // A receiver on another thread calls this before it reads a SigOneCameraLogin record (taken
    // by reference): the record was built on the worker thread.
    void ReceiveLoginReport() { m_handOver.Receive(); }

    // Text of a login refused because no control object could be made for the camera.
    static QString CreateFailedText();
    static QString NoPluginText();

signals:
    void SigThreadStart();
    void SigThreadEnd();
    void SigOneCameraLogin(CAMERA_LOGIN_INFO stCameraLoginInfo, QString strError, uint nErrorCode);
    void SigOneCameraLogout(int nCameraID);

public slots:
    void OnSigThreadStart();
    void OnSigThreadEnd();

protected:
    void run() override;

private:
    struct Job
    {
        bool login = true;
        int cameraId = -1;
        CAMERA_LOGIN_PARAMS params;
    };

    // Queues under the mutex; starts a run unless one is busy.
    void Enqueue(const QMap<int, CAMERA_LOGIN_PARAMS>* logins, const QList<int>* logouts,
                 const QString& loadingText);
    bool TakeJob(Job* job);
    void WaitForRunEnd();
    void RunLogin(int cameraId, const CAMERA_LOGIN_PARAMS& params);
    void RunLogout(int cameraId);
    static void ResumeRunAfterLogin(IYdDeviceControl* device, int cameraId);

    TVNCustomLoading m_loading; // the run's: it goes with the run's end, or with the worker
    std::atomic<bool> m_result{true};
    bool m_busy = false;   // guarded by m_mutex
    QList<Job> m_queue;    // guarded by m_mutex; first in, first out
    mutable std::mutex m_mutex; // never held across a camera call
    YdThreadHandOver m_handOver; // login reports
};
