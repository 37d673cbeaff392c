#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QVariant>

#include <QByteArray>
#include <atomic>
#include <mutex>
#include <memory>
#include <vector>

#include "FrameDecodeStage.h"
#include "IYdListen.h"
#include "LatestFrameSlot.h"
#include "ResultDisplayItem.h"
#include "TVNCustomWidget.h"
#include "YdControlTypes.h"
#include "YdResultTypes.h"

class IRunPageToolList;
class IYdDeviceControl;
class QHBoxLayout;
class QVBoxLayout;
class RunInfoWidget;
class TVNCustomLabel;
class TVNCustomLineWidget;
class TVNCustomPushButton;
class ToolListWidget;

// Run page: runs the scheme of the current camera (once, continuously, test images, single
// module, base image, paused), shows the statistics panel and the buttons, and is the only
// writer of the process-wide run mode and the only sender of the run-state messages.
//
// The camera calls OnResultCallBack on its own thread for every frame. Its record goes out for
// every frame; its picture is decoded and goes through a one-frame slot, so a screen slower than
// the camera never builds a queue of frames (pictures are decoded only as fast as the screen
// takes them). The cards, the panel and the view take a frame's result together with its
// picture: at every moment they show one frame (a frame that came without its picture is
// passed over; the camera keeps the newest one's).
class SchemeRunWidget : public TVNCustomWidget, public IYdListen
{
    Q_OBJECT

public:
    enum { FixedWidth = 494 };
    explicit SchemeRunWidget(QWidget* parent = nullptr);
    ~SchemeRunWidget() override;

    // Builds the cards again from the tool box. keepResults: the same scheme's list refreshed,
    // the cards go on showing the latest results.
    void UpdateToolList(bool selectAgain, bool keepResults = false);
    // Puts the scheme's tool cards in the place kept for them; the page takes the list as its
    // child. Until then an empty placeholder stands there.
    void SetToolItemList(IRunPageToolList* list);
    // One row per tool of the scheme, sub-tools after their branch; false without the tool box.
    static bool CollectResultDisplayItems(QList<RESULT_DISPLAY_ITEM>* items);
    void UpdateRuntimeInfo();
    void UpdateSchemeName();
    void SyncRunStatus(bool resetCounters);
    void ApplyStartMode();
    void ResumeRun(const DEVICE_RUNTIME_INFO* info);
    // Another window had the camera's frames (the monitor): the camera's last frame, kept when it
    // came there, is shown with its results in place of the page's own older one. Nothing while
    // the camera runs (its next frame comes) or when the kept frame is not its last.
    void ShowCameraLastFrame();
    void StopRunning();
    void StartGrabbing();
    // Last mode another window asked of OnRunMode, -1 before the first.
    int LastRunMode() const { return m_lastRunMode; }

    // Why a continuous run is on when the user did not press Run; shown under the buttons.
    enum RunReason { RUN_REASON_USER = 0, RUN_REASON_SCHEME_SWITCH, RUN_REASON_START_MODE, RUN_REASON_CAMERA };
    int GetRunReason() const { return m_runReason; }
    TVNCustomLabel* RunReasonLabel() const { return m_lblRunReason; }

    void notify(int messageId, void* param) override;

    // `user` is what ResultCallbackUser gave for the camera that calls.
    static void OnResultCallBack(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData,
                                 void* user);
    // What the page registers as the user of `camera`'s result callback (GUI thread).
    void* ResultCallbackUser(IYdDeviceControl* camera);
    // How many logins' callback users the page holds (one per control object still listed).
    int FeedCount() const { return int(m_feeds.size()); }
    // cameraSize: the camera's full image size when known; a reduced picture is shown at it.
    void GetDisplayFrameInfo(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData,
                             const QSize& cameraSize = QSize());
    static DEVICE_RUNTIME_INFO RuntimeInfoOf(const SOLUTION_RESULT& result);
    void BuildRuntimeInfo(const SOLUTION_RESULT* result);
    void DumpFrameData(int totalCount, const char* data, int length);
    // A frame that did not decode, on the decoding thread: logged and kept for diagnosis.
    void DumpUndecodableFrame(const QByteArray& data, const ResultFrame& frame);

    // Widgets, for the central window's tests and the page's own.
    RunInfoWidget* RunInfo() const { return m_runInfo; }
    TVNCustomPushButton* RunButton() const { return m_btnRun; }
    TVNCustomPushButton* RunOnceButton() const { return m_btnRunOnce; }
    TVNCustomPushButton* RunAllButton() const { return m_btnRunAll; }
    TVNCustomPushButton* EditButton() const { return m_btnEdit; }
    TVNCustomPushButton* PlotButton() const { return m_btnShowPlot; }
    TVNCustomPushButton* ResultDisplayButton() const { return m_btnShowCfgResult; }
    QWidget* ToolItemList() const { return m_toolItemList; }
    IRunPageToolList* ToolItems() const { return m_toolItemList.isNull() ? nullptr : m_toolItems; }
    ToolListWidget* ToolList() const { return m_toolList; }
    bool IsRunButtonActive() const { return m_runActive; }
    bool IsInfoTimerActive() const { return m_infoTimer.isActive(); }
    // Frames a newer one replaced before the GUI thread took them.
    int ReplacedFrames() const { return m_latest.Replaced(); }
    // Frames a newer one superseded in the decode stage (replaced while waiting for a decoder, or
    // decoded too late), never handed to the GUI thread.
    int StaleFrames() const { return m_decode.Stale(); }
    // Pictures decoded so far.
    int DecodedFrames() const { return m_decode.Decoded(); }
    // The view reports its paints, and pictures are handed over as fast as it paints them.
    bool IsPaintPaced() const { return m_paintPaced; }
    // Frames the camera delivered without their picture (it skipped it for a busy callback).
    int FramesWithoutPicture() const { return m_framesWithoutPicture.load(); }
    // Blocks until every frame handed to the decode stage reached the slot or was dropped.
    void WaitForDecodedFrames() { m_decode.WaitIdle(); }
    // A decoded frame waits for the GUI thread, or for the view to paint the one before it.
    bool IsFrameWaiting() const { return m_latest.Full() || m_paintWaitTimer.isActive(); }
    // How long a picture made for the view's zoom stays before it is decoded at full size.
    static constexpr int kFullSizeAfterMs = 150;
    // How long a decoded picture waits for the view to paint the one before it.
    static constexpr int kPaintWaitMs = 100;

public slots:
    void OnRunMode(int RunMode, bool stateOnly, bool restartInfoTimer);
    void OnSigReset(bool bNeedStopCamera);
    void OnSigReset();
    void OnBtnRunClicked();
    void OnBtnRunOnceClicked();
    void OnBtnRunAllClicked();
    void OnBtnEditSchemeClicked();
    void OnBtnShowCfgResultClicked();
    void OnBtnShowPlotClicked();
    // switchCamera false: the client's own state follows (a logout, a login), the camera is not
    // called.
    void OnRenderModeChanged(bool switchCamera);
    void OnSigNotifySchemeResult(QVariant vecResult);
    void OnUpdateRunInfoTimeout();
    // The zoom of the view the frames are shown in: pictures are made at the size drawn.
    void OnDrawnScaleChanged(double zoom);
    // The view painted the last picture handed to it: the next one follows, and the decoders
    // make the one after. Unconnected, a picture counts as shown when it is handed over.
    void OnPictureShown();

signals:
    void SigEditScheme();
    void SigImageUpdated(QImage image, QImage maskImage, QVariant vecResult);
    // Every result of a test-image run (camera callback thread, never coalesced): the position
    // of its test image (from 1) and the scheme result.
    void SigTestImageResult(int position, int schemeResult);
    // The same on the GUI thread, while the camera it came from is still the current one: the
    // mark of its thumbnail.
    void SigTestImageMark(int position, int schemeResult);
    void SigNotifySchemeResult(QVariant vecResult);
    // The user's Reset cleared the counters: the view drops the shown frame's results too.
    void SigResultsReset();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void OnLatestFrameReady();
    // The frame of a run once came: tells the listeners on the GUI thread, if still in the
    // current camera's turn it came in.
    void OnRunOnceFrameCame(quint64 turn);
    // A test image's result came in that turn: marked if the turn is still the current one.
    void OnTestImageResultCame(quint64 turn, int position, int schemeResult);
    // The picture handed over is done with (painted, or the view did not paint in time).
    void HandNextPicture();

private:
    // The counters back to zero; frames on their way were counted before and are dropped unless
    // a run that follows still needs one of them.
    // False when the camera refused to clear its counters (nothing changed).
    bool ResetCounters(bool bNeedStopCamera, bool dropFramesOnTheirWay);
    bool Init();
    void ChangeRunMode(int mode, bool stateOnly, bool restartInfoTimer);
    // A window has the camera run for it (the base image, one module, or the live image for the
    // editing wizard's Camera step): what its close would do is held to put back (StopRunMode and
    // ResetRunCounters), for the camera's logout or the client's end should it not close first.
    void HoldWindowRun(const char* run);
    // The camera runs no window's run any more: stopped by the page, or running the user's.
    void ReleaseWindowRun();
    bool InitUI();
    bool InitLayout();
    bool InitConnections();
    void UnInit();
    void RetranslateUi();
    static IYdDeviceControl* Camera();
    // The camera a registration of the page's result callback is for: its frames are kept under
    // that camera, whichever is current when they come, and shown only while it is current. One
    // per control object, as long as the page lives (a registration may outlast the camera's
    // turn as the current one).
    struct Feed
    {
        SchemeRunWidget* page = nullptr;
        IYdDeviceControl* device = nullptr;
        int cameraIndex = -1;
        QSize cameraSize;   // the camera's full image size, empty when it gave none (a kept frame
                            // is shown at it)
        // The camera's turn as the current one this registration is for (m_frameTurn).
        std::atomic<quint64> turn{0};
        // Taken back from the monitor: frames it had reduced may still be on their way, and are
        // shown at the camera's size until the first full one comes.
        std::atomic<bool> handedBack{false};
    };
    Feed* FeedOf(IYdDeviceControl* camera);
    void RegisterFrames(IYdDeviceControl* camera);
    static bool HasEditPermission();
    void ApplyIdleButtonStyle(TVNCustomPushButton* button);
    void ApplyActiveButtonStyle(TVNCustomPushButton* button);
    void ApplyButtonStyle(TVNCustomPushButton* button, const QString& normalBackground);
    void SetRunButtonRunning(bool running);
    void ShowStoppedButtons();
    void ShowRunningButtons();
    void SetResultsEnabled(bool enabled);
    void AttachResultCallback(IYdDeviceControl* camera);
    void BroadcastCameraKey(int messageId, IYdDeviceControl* camera);
    void StartInfoTimer();
    bool FrameOnItsWay(const DEVICE_RUNTIME_INFO& info) const;
    void ForgetFrameCounts();
    // Another camera is current, or none: a new turn, the page as for no frame yet.
    void NextTurn();
    void PostFrame(const ResultFrame& frame);
    // GetDisplayFrameInfo for a frame of that turn of the current camera.
    void ShowFrame(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData, const QSize& cameraSize,
                   quint64 turn);
    void ShowStartFailed();
    // The message followed by the camera's reason for its last refusal, when it gave one.
    static QString WithReason(const QString& text);
    void SetRunReason(int reason);
    void ShowRunReason();

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_buttonLayout = nullptr;
    QHBoxLayout* m_toolsLayout = nullptr;
    ToolListWidget* m_toolList = nullptr;
    QPointer<QWidget> m_toolItemList;
    IRunPageToolList* m_toolItems = nullptr; // valid while m_toolItemList is the list
    RunInfoWidget* m_runInfo = nullptr;
    QWidget* m_buttonBar = nullptr;
    TVNCustomLabel* m_lblTools = nullptr;
    TVNCustomPushButton* m_btnShowCfgResult = nullptr;
    TVNCustomPushButton* m_btnShowPlot = nullptr;
    TVNCustomPushButton* m_btnRunOnce = nullptr;
    TVNCustomPushButton* m_btnRun = nullptr;
    TVNCustomPushButton* m_btnRunAll = nullptr;
    TVNCustomPushButton* m_btnEdit = nullptr;
    TVNCustomLineWidget* m_separator = nullptr;
    TVNCustomLabel* m_lblRunReason = nullptr;
    int m_runReason = RUN_REASON_USER;
    bool m_statisticsShown = false;
    bool m_imageMode = false;
    bool m_runActive = false;
    QTimer m_infoTimer;
    QTimer m_fullSizeTimer;  // a picture made for the zoom stays: decode it at full size
    // Paced by the view's paints once it reports them: a picture is handed over only when the
    // one before it was painted (or kPaintWaitMs passed), so none is decoded to be replaced
    // unseen before the paint.
    bool m_paintPaced = false;
    bool m_handedUnpainted = false;
    QTimer m_paintWaitTimer;
    int m_remainingTicks = 0;
    static constexpr int kLateFrameTicks = 8;
    int m_lateFrameTicks = 0;   // extra polls granted to a frame still on its way
    int m_lastRunMode = -1;
    // The continuous run asked now is a window's (the editing wizard's live image), not the user's.
    bool m_runForWindow = false;
    LatestFrameSlot m_latest;
    SOLUTION_RESULT m_cardResult;                 // the result the cards show
    std::atomic<int> m_framesWithoutPicture{0};  // counted on the camera's callback thread
    // Camera totals of the last frame whose picture went to the decoder and of the last frame that
    // reached the page (callback thread), and of the last frame the run panel took with its
    // picture (GUI thread); -1 none since the last reset.
    std::atomic<qint64> m_pictureSentTotal{-1};
    std::atomic<qint64> m_receivedTotal{-1};
    qint64 m_panelTotal = -1;
    // A Run Once is announced to the run-data export when its frame came (the camera delivers it
    // after the call returns, and the export writes the camera's latest result).
    std::atomic<bool> m_announceOnceOnFrame{false};
    QByteArray m_onceKey;                         // that camera's key (GUI thread)
    std::vector<std::unique_ptr<Feed>> m_feeds;   // GUI thread; read by the callbacks
    // Counts the current camera's turns: a change of the current camera, or its logout, starts
    // a new one. A frame is shown only in the turn its registration was made in: one of the
    // camera that was current, still decoding or waiting for the GUI thread, shows nothing.
    std::atomic<quint64> m_frameTurn{1};
    // Held by a frame's check of its turn together with its effects (the counts, the run-once
    // flag, the record, what it posts), and by a change of the turn with the page's reset: the
    // previous camera's frame never reaches the next camera's page in between.
    std::mutex m_turnMutex;
    // After the slot it hands frames to: goes first.
    FrameDecodeStage m_decode;
};
