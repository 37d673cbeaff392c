#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <QEventLoop>
#include <QFuture>

#include <atomic>
#include <functional>
#include <memory>

#include "IYdListen.h"
#include "LatestFrameSlot.h"
#include "TVNCustomLoading.h"
#include "TVNCustomWidget.h"
#include "YdControlTypes.h"
#include "YdWorkerChain.h"

class COneRenderRunInfoWidget;
class IYdDeviceControl;
class QHBoxLayout;
class QPrevTitleBar;
class QVBoxLayout;
class SchemeManagerWidget;
class TVNCustomPushButton;
class YdAsyncOperateThread;
class YdProgressWidget;
class YfRenderWidget;

// One cell of the multi-camera grid: the live frames of one camera with their results, its run
// counters in a header, and its run controls (Run Once, Run / Stop, in test-image mode Detect
// Sample / Detect All Samples), Reset, Edit and Switch Project. The grid binds it while it is
// placed; bound, it receives the camera's frames and messages on the plug-in's thread.
class YdMultiOneRender : public TVNCustomWidget, public IYdListen
{
    Q_OBJECT

public:
    YdMultiOneRender(int nCameraID, QWidget* parent = nullptr);
    ~YdMultiOneRender() override;

    // true registers the callbacks and refreshes header, names and counters; false removes them.
    // The camera's reads of a bind run on the cell's worker: until they come the header says
    // that the cell waits for its camera (BindPending). keepFrames (with false): the camera goes
    // to another window, its frames on their way are kept for it (LastFrameStore::KeepOnly) until
    // it takes the result slot.
    void BindCamera(bool bBind, bool keepFrames = false);
    bool BindPending() const { return m_bindPending; }
    // The header's text while a bind waits for its camera.
    static QString WaitingText();
    // Takes the cell out of service for good (its camera left): unbound, off the message bus and
    // hidden. It is freed once none of its own handlers runs: the click of its Edit button or the
    // project dialog of its Switch button may be what ended its camera's login.
    void Retire();
    bool IsRetired() const { return m_retired; }
    int GetCameraID() const { return m_cameraID; }
    // For the main window's run page: counters shown, or status 1 while a run goes on.
    void GetRuntimeInfo(DEVICE_RUNTIME_INFO* out) const;
    void RefreshDisplay();
    void UpdateRunButtons();
    // Run / Stop / Detect: bOnce for a single run, bAsync on the global thread pool.
    void StartRunOpt(bool bOnce, bool bAsync);
    // Changes the camera's run here and emits SigEndExecRunOpt.
    void ExecRunOpt(bool bOnce, bool bCanUpdateRunInfo);
    // The run worker of the last asynchronous run operation has not ended.
    bool IsRunWorkerRunning() const { return m_runWorker.Running(); }
    bool SaveScheme(bool bUpdateShemeList);
    bool AskSchemeName(const QString& initial, QString* out);

    void notify(int id, void* param) override;

    YfRenderWidget* GetRenderView() const { return m_render; }
    COneRenderRunInfoWidget* GetHeader() const { return m_header; }
    QPrevTitleBar* GetTitleBar() const { return m_titleBar; }
    TVNCustomPushButton* GetRunOnceButton() const { return m_btnRunOnce; }
    TVNCustomPushButton* GetRunButton() const { return m_btnRun; }
    SchemeManagerWidget* GetSchemeManager() const { return m_schemeManager; }
    YdProgressWidget* GetProgressDialog() const { return m_progress; }
    YdAsyncOperateThread* GetAsyncThread() const { return m_asyncThread; }
    int GetLastResult() const { return m_lastResult; }
    bool IsPolling() const { return m_timer.isActive(); }
    // A statistics poll is on its way to the camera or held there (later ticks are skipped).
    bool PollPending() const { return m_pollPending; }
    // Frames that a newer one replaced before the screen took them.
    int ReplacedFrames() const { return m_latest.Replaced(); }

    // A JPEG as a cell decodes it to cover maxWidth x maxHeight (0 x 0: at its own size); the
    // picture stands for cameraSize when the JPEG is that size or a reduced transfer of it.
    static QImage DecodeForView(const char* data, int size, int maxWidth, int maxHeight,
                                const QSize& cameraSize = QSize());

    // Callbacks registered on the camera (user: the cell).
    static void OnResultCallBack(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData, void* user);
    static void OnMessageCallBack(const char* message, int deviceIndex, void* user);

signals:
    void SigImageUpdated(QImage image, QImage maskImage, QVariant vecResult);
    void SigEndExecRunOpt(bool bCanUpdateRunInfo = true);
    void SigBeginEventSwitch();
    void SigEndEventSwitch(bool bOK);
    void SigEditCamera(int nCamera);

public slots:
    void OnImageUpdated(QImage image, QImage maskImage, QVariant vecResult);
    void OnEditButtonClicked();
    void OnResetButtonClicked();
    void OnRunOnceClicked();
    void OnRunContinueClicked();
    void OnEndExecRunOpt(bool bCanUpdateRunInfo = true);
    void OnUpdateRunInfoTimeout();
    void OnSwitchSchemeButtonClicked();
    void OnEndSwitchScheme();
    void OnSaveScheme(bool bUpdateShemeList);
    void OnSigAsyncProgress(qlonglong nProgress);
    void OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult);
    void OnBeginEventSwitch();
    void OnEndEventSwitch(bool bOK);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnLatestFrameReady();
    void OnTestImageEnd();
    void OnRunOnceFrameCame();
    // A run worker's end, on the GUI thread.
    void OnRunWorkerEnded();
    // What the cell's camera work handed back, on the GUI thread.
    void OnWorkLanded();

private:
    class HandlerScope;
    struct RunShared;
    struct BindReads;
    // What a piece of camera work hands back to the cell, run on the GUI thread if the cell is
    // still there.
    using Landing = std::function<void(YdMultiOneRender& cell)>;
    using CameraWork = std::function<Landing(IYdDeviceControl* device)>;
    // Runs work on the cell's worker after its earlier camera work (the camera sees the cell's
    // calls in order), on the camera object the cell has now; its landing comes back queued.
    // loading (its window, if any) goes at the work's end, cell or not.
    QFuture<void> StartCameraWork(IYdDeviceControl* device, CameraWork work,
                                  std::shared_ptr<TVNCustomLoading> loading = nullptr);
    // A run operation of any cell holds its window up: one at a time across the cells.
    static bool RunOperationUnderWay();
    // Shows the cell's run operation's own window, known to every cell while it is up.
    void ShowRunLoading(const QString& text);
    static void Land(RunShared& shared, Landing landing);
    // Waits in an event loop, the events going on, until the work ends or the cell retires;
    // the work's landing is taken before it returns. False when the cell retired meanwhile.
    bool AwaitWork(const QFuture<void>& work);
    // The rest of a bind once its reads came (the worker registered the result callback).
    void FinishBind(const BindReads& reads);
    void ShowRunInfo(const DEVICE_RUNTIME_INFO& info);
    static QString KeyOf(IYdDeviceControl* device);
    // The run operation itself, on whichever thread: it uses only what the cell shares with it.
    static void RunOperation(RunShared& shared, bool bOnce);
    // Hides the widget and frees it once no handler of the cell runs.
    void DeleteWhenIdle(QWidget* widget);
    void OnHandlersEnded();
    void AnnounceRun(int messageId);
    IYdDeviceControl* Device() const;
    bool AcceptRunInfo(qint64 total) const;
    void HandleFrame(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData);
    void PostFrame(const ResultFrame& frame);
    // The camera's last frame, kept when another window had its frames (the main window), is
    // shown with its results; nothing while the camera runs or when the kept frame is not its last.
    void ShowCameraLastFrame(IYdDeviceControl* device, const DEVICE_RUNTIME_INFO& info);
    void UpdateDecodeSize();
    void ReplaceHeader();
    void StartPolling();
    QFuture<void> StartRunWorker(bool bOnce, bool bCanUpdateRunInfo = true);

    // What the run worker writes and the cell reads: it outlives the cell while a run the camera
    // holds goes on.
    const std::shared_ptr<RunShared> m_runShared;
    int m_lastResult = -1;
    const int m_cameraID;
    YfRenderWidget* m_render = nullptr;
    QVBoxLayout* m_outer = nullptr;
    QHBoxLayout* m_inner = nullptr;
    COneRenderRunInfoWidget* m_header = nullptr;
    TVNCustomPushButton* m_btnRunOnce = nullptr;
    TVNCustomPushButton* m_btnRun = nullptr;
    QPrevTitleBar* m_titleBar = nullptr;
    SchemeManagerWidget* m_schemeManager = nullptr;
    QTimer m_timer;
    int m_pollCount = 0;
    YdProgressWidget* m_progress = nullptr;
    YdAsyncOperateThread* m_asyncThread = nullptr;
    // The run workers: a run the camera holds when the cell goes is handed over and ends on its
    // own (nothing waits for it), taking the run's loading window down then.
    YdWorkerChain m_runWorker;
    // The newest frame for the GUI thread; one waits at most.
    LatestFrameSlot m_latest;
    // Size the view shows a frame at (device pixels); a larger JPEG is decoded scaled down. 0: full size.
    // The control object the cell's result callback is registered on: its frames are kept under
    // it (another login's object may be the camera's by the time they come).
    std::atomic<IYdDeviceControl*> m_boundDevice{nullptr};
    std::atomic<int> m_decodeWidth{0};
    std::atomic<int> m_decodeHeight{0};
    // The camera's full image size, read at the bind; 0 when the camera gave none.
    std::atomic<int> m_cameraWidth{0};
    std::atomic<int> m_cameraHeight{0};
    // The empty result of a bind is taken whatever the shown total.
    bool m_acceptAlways = false;
    // Handlers of the cell under way (a button's click and the dialogs it runs); while any runs,
    // nothing of the cell is freed.
    int m_handlers = 0;
    bool m_retired = false;
    // The camera's switch by its inputs shown as under way ("Scheme switching..."), its end not
    // heard yet.
    TVNCustomLoading m_switchLoading;
    // The loading windows of the cell's run operation and reset, while their work runs: held by
    // that work too, which takes them down at its end (the cell may have gone).
    std::shared_ptr<TVNCustomLoading> m_runLoading;
    std::shared_ptr<TVNCustomLoading> m_resetLoading;
    // Binds made (and unbinds): what a bind's or poll's reads bring is shown only for the bind
    // they were made for.
    quint64 m_bindGeneration = 0;
    bool m_bindPending = false;
    QFuture<void> m_bindFuture;
    bool m_pollPending = false;
    // The wait of AwaitWork under way, ended when the cell retires.
    QPointer<QEventLoop> m_workWait;
    // The camera's answer to the last save request.
    bool m_saveAccepted = false;
    QString m_saveError;
    QList<QPointer<QWidget>> m_deleteWhenIdle;
};
