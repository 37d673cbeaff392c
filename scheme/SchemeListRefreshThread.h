#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <atomic>

#include <memory>

#include "SchemeInfo.h"
#include "TVNCustomLoading.h"
#include "YdThreadHandOver.h"

// Reads one camera's scheme list (JSON) and each scheme's base image, and tells the owner which
// schemes are new, changed or gone and which one is loaded. One refresh per start.
class SchemeListRefreshThread : public QThread
{
    Q_OBJECT

public:
    // nCameraIndex -1 stands for the current camera.
    SchemeListRefreshThread(int nCameraIndex, QObject* parent = nullptr);
    ~SchemeListRefreshThread() override;

    // Starts a refresh. Asked while one runs (it may have read the list before the change that
    // asks again), one more runs after it; any number of asks meanwhile make that one run. None
    // starts while the client ends, and a run stopped then (requestInterruption) reads no more.
    void Refresh();
    // The camera the next refreshes list (a window bound to one when it opened).
    void SetCameraIndex(int index) { m_cameraIndex = index; }
    // A refresh runs or waits to run (GUI thread).
    bool IsBusy() const { return isRunning() || m_again; }
    // The list it fills goes (its window): no refresh follows the running one, its loading window
    // goes now, and what the running one still reads is for nobody. The owner then hands a running
    // one over (YdWorkHold::HandOver, which asks it to end).
    void LetGo();
    // Its window is closed (it may come back): the running refresh's loading window goes now.
    void HideLoading();

    // Steps of a refresh (worker thread).
    bool GetSchemeList();
    bool ParseSchemeList();
    void UpdateBaseImage(SCHEME_INFO& info);
    // Writes undecodable base-image bytes for diagnosis into the user-data folder; false when
    // nothing was written.
    bool DumpImgData(const QString& schemeName, const QString& baseImageName, const char* data, quint32 length);

    // Largest base image a card takes: a camera's JPEG is a few MiB; a bigger size is a fault of
    // the camera's answer, not an allocation to make.
    static constexpr quint32 kMaxBaseImageBytes = 64u * 1024u * 1024u;

    // Dump file of a scheme's base image: always directly inside the user-data folder, whatever
    // the camera calls things.
    static QString DumpFilePath(const QString& schemeName, const QString& baseImageName);
    // A camera-supplied name as one harmless file-name component.
    static QString SafeFileComponent(const QString& name);

signals:
    void SigCreateScheme(QVariant varSchemeInfo);
    void SigUpdateScheme(QVariant varSchemeInfo);
    void SigDelScheme(QString strSchemeName);
    void SigClearSchemeList();
    void SigClearAllScheme();
    void SigSchemeListRefreshThreadEnd(QString strCurSchemeName);
    void SigThreadStart();
    void SigThreadEnd();
    // The last word of the run numbered `run` (worker thread, queued to this object).
    void SigRunEnded(quint64 run);
    // Scheme records on their way from the worker to this object's thread, which passes them on.
    void SigCreateSchemeSent(QVariant varSchemeInfo, QPrivateSignal);
    void SigUpdateSchemeSent(QVariant varSchemeInfo, QPrivateSignal);

public slots:
    void OnSigThreadStart();
    void OnSigThreadEnd();

private slots:
    void OnRunEnded(quint64 run);
    void OnCreateSchemeSent(const QVariant& varSchemeInfo);
    void OnUpdateSchemeSent(const QVariant& varSchemeInfo);

protected:
    void run() override;

private:
    void StartRun();
    void ShowLoading();

    std::atomic<int> m_cameraIndex;
    QByteArray m_listText;        // copy of the camera's reply of this refresh
    std::unique_ptr<char[]> m_imageBuffer;   // grows only, reused across schemes and refreshes
    quint32 m_imageCapacity = 0;
    QString m_currentSchemeName;
    QStringList m_knownNames;
    TVNCustomLoading m_loading;   // the refreshes' own, from the ask until the last run's end
    // The loading window of the run started last was decided as it was asked for (Refresh()):
    // the worker's start, which may come long after on a loaded machine, leaves it as it is.
    bool m_loadingDecided = false;
    bool m_again = false;   // a refresh was asked for while one ran
    bool m_letGo = false;   // LetGo: nothing more is shown or started
    quint64 m_run = 0;      // the number of the latest run started (set before start())
    YdThreadHandOver m_handOver;
};
