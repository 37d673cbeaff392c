#include "YdMultiOneRender.h"

#include "FrameDecodeStage.h"
#include "JpegCodec.h"
#include "LastFrameStore.h"
#include "PLXDrawnPicture.h"

#include <QBuffer>
#include <QEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "COKRateLabel.h"
#include "COneRenderRunInfoWidget.h"
#include "IYdDeviceControl.h"
#include "MaskOverlayCache.h"
#include "PLXRenderWidget.h"
#include "QPrevTitleBar.h"
#include "SchemeManagerWidget.h"
#include "SchemeNamingWidget.h"
#include "TVNCustom.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "UntitledScheme.h"
#include "YdAnswerGuard.h"
#include "YdAnswerTarget.h"
#include "YdAsyncOperateThread.h"
#include "YdWorkHold.h"
#include "YdWorkerStop.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdCoreLog.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdProgressWidget.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"
#include "ZRNInterface.h"
#include "YdWindowTickets.h"
#include "YdWriteTicket.h"

namespace {

constexpr int kNameBuffer = 59;
constexpr int kPolls = 6;
constexpr int kPollIntervalMs = 500;

void SetButtonImages(TVNCustomPushButton* button, const char* normal, const char* hover, const char* disabled)
{
    button->cSetBackgroundImage(QLatin1String(normal), TVNCustom::StateNormal);
    button->cSetBackgroundImage(QLatin1String(hover), TVNCustom::StateHover);
    button->cSetBackgroundImage(QLatin1String(disabled), TVNCustom::StateDisabled);
}

// The run operations' windows of every cell (GUI thread).
QList<std::weak_ptr<TVNCustomLoading>>& RunWindows()
{
    static QList<std::weak_ptr<TVNCustomLoading>> windows;
    return windows;
}

} // namespace

// Shared by the cell and its run workers.
struct YdMultiOneRender::RunShared
{
    explicit RunShared(int camera)
        : cameraId(camera)
    {
    }
    const int cameraId;
    std::atomic<bool> testImageEnd{false};
    // Run message (run once, started, stopped) of the last run operation, announced with the
    // camera's key on the GUI thread when it ends; 0 when the operation changed nothing.
    std::atomic<int> runMessage{0};
    // A Run Once is announced to the export when its frame came, not when the call returned:
    // the camera delivers the frame later, and the export writes the camera's latest result.
    std::atomic<bool> announceOnceOnFrame{false};
    // The cell while it is there; a worker's end reaches it only under the mutex.
    std::mutex cellMutex;
    YdMultiOneRender* cell = nullptr;
    // A worker's end was sent to the cell and not taken yet (the run's loading window is up),
    // with the ticket the run carried and whether a write of it was held back.
    bool endPending = false;
    std::shared_ptr<YdWriteTicket> endTicket;
    bool endHeldBack = false;
    bool endCanUpdate = true;
    // What the cell's other camera work handed back and the cell has not taken yet.
    std::vector<Landing> landings;
    // The cell's bind now: a bind's worker registers the cell's result callback for it only.
    quint64 bindGeneration = 0;
};

// What a bind reads from the camera.
struct YdMultiOneRender::BindReads
{
    bool sized = false;
    int width = 0;
    int height = 0;
    bool infoRead = false;
    DEVICE_RUNTIME_INFO info;
    QString serial;
    QString name;
    QString scheme;
};

// Counts a handler of the cell under way; the last one to end frees what waited for it. A plain
// deleteLater from inside the handler would not wait long enough: the modal loops of the dialogs
// the handler runs deliver it while the click that opened them is still being handled.
class YdMultiOneRender::HandlerScope
{
public:
    explicit HandlerScope(YdMultiOneRender* cell)
        : m_cell(cell)
    {
        ++m_cell->m_handlers;
    }
    ~HandlerScope()
    {
        if (--m_cell->m_handlers == 0)
            m_cell->OnHandlersEnded();
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    YdMultiOneRender* const m_cell;
};

// The frame as the cell shows it: a JPEG at least twice the view's size is decoded at 1/2, 1/4
// or 1/8 of its size, which the decoder does while decoding (no pixel is decoded to be thrown
// away, no second scaling pass); the view scales the rest as for any frame. The picture stands for
// the camera's size when the JPEG is that size or a reduced transfer of it (the results are in the
// camera's coordinates), else for the JPEG's own size: zoom, pixel read-out and shapes are the
// same whatever the cell decoded.
QImage YdMultiOneRender::DecodeForView(const char* data, int size, int maxWidth, int maxHeight, const QSize& cameraSize)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    const QSize own = JpegCodec::Size(bytes, size);
    QSize fit;
    // the decoder then takes whole fractions that still cover the part of the cell the picture fills
    if (maxWidth > 0 && maxHeight > 0 && own.isValid())
        fit = own.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio);
    QImage image;
    if (!JpegCodec::Decode(bytes, size, &image, fit))
        return QImage();
    QSize full = own.isValid() ? own : image.size();
    if (cameraSize.isValid() && (full == cameraSize || FrameDecodeStage::IsReduced(full, cameraSize)))
        full = cameraSize;
    if (full != image.size())
        PLXDrawnPicture::Mark(&image, full, false);
    return image;
}

YdMultiOneRender::YdMultiOneRender(int nCameraID, QWidget* parent)
    : TVNCustomWidget(parent)
    , m_runShared(std::make_shared<RunShared>(nCameraID))
    , m_cameraID(nCameraID)
{
    m_runShared->cell = this;
    // Windows opened from the cell are for its camera.
    YdWindowTickets::MarkCamera(this, m_cameraID);
    m_render = new YfRenderWidget(1, this, false);
    m_render->SetCameraIndex(m_cameraID);
    m_render->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_outer = new QVBoxLayout;
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    m_inner = new QHBoxLayout;
    m_inner->setContentsMargins(0, 0, 0, 0);
    m_inner->setSpacing(0);
    m_inner->addWidget(m_render);
    m_outer->addLayout(m_inner);
    YdListenManager::Instance()->AddListener(this, 1);

    m_titleBar = m_render->GetTitleBar();
    if (m_titleBar == nullptr) {
        delete m_outer;
        m_outer = nullptr;
        m_inner = nullptr;
        return;
    }
    m_btnRunOnce = m_titleBar->GetRunOnceButton();
    m_btnRun = m_titleBar->GetRunButton();
    m_progress = new YdProgressWidget(this);
    m_asyncThread = new YdAsyncOperateThread(m_cameraID, this);
    YdWorkHold::MarkWork(m_asyncThread);
    setLayout(m_outer);

    connect(this, &YdMultiOneRender::SigImageUpdated, this, &YdMultiOneRender::OnImageUpdated);
    // Ends of work started by a click (the run worker, a save) carry that click's ticket.
    YdWriteTicket::ConnectCompletion(this, &YdMultiOneRender::SigEndExecRunOpt, this, &YdMultiOneRender::OnEndExecRunOpt);
    connect(this, &YdMultiOneRender::SigBeginEventSwitch, this, &YdMultiOneRender::OnBeginEventSwitch);
    connect(this, &YdMultiOneRender::SigEndEventSwitch, this, &YdMultiOneRender::OnEndEventSwitch);
    if (m_btnRunOnce != nullptr)
        connect(m_btnRunOnce, &QPushButton::clicked, this, &YdMultiOneRender::OnRunOnceClicked);
    if (m_btnRun != nullptr)
        connect(m_btnRun, &QPushButton::clicked, this, &YdMultiOneRender::OnRunContinueClicked);
    connect(&m_timer, &QTimer::timeout, this, &YdMultiOneRender::OnUpdateRunInfoTimeout);
    // Frames are decoded for the size the view shows them at.
    if (PLXRenderWidget* view = m_render->GetRenderWidget())
        view->installEventFilter(this);
    if (PLXRenderWidget* view = m_render->GetRenderWidget())
        connect(view, &PLXRenderWidget::SigZoomChanged, this, [this] { UpdateDecodeSize(); });
    connect(m_asyncThread, &YdAsyncOperateThread::SigAsyncProgress, this, &YdMultiOneRender::OnSigAsyncProgress);
    YdWriteTicket::ConnectCompletion(m_asyncThread, &YdAsyncOperateThread::SigEndAsyncOperate, this,
                                     &YdMultiOneRender::OnSigEndAsyncOperate);
    // An ending client waits for a run operation under way before the cameras go.
    YdWorkerStop::Add(this, nullptr, [this] { return m_runWorker.Running(); });
    UpdateRunButtons();
}

YdMultiOneRender::~YdMultiOneRender()
{
    YdListenManager::Instance()->RemoveListener(this);
    YdWorkerStop::Remove(this);
    {
        // From here on a run worker reports to nobody: a run the camera still holds goes on
        // without the cell (m_runWorker hands it over) and takes its loading window down at its
        // end; one whose end was not taken yet has no cell to take it.
        std::lock_guard<std::mutex> lock(m_runShared->cellMutex);
        m_runShared->cell = nullptr;
        m_runShared->landings.clear();
        if (m_runShared->endPending && m_runLoading != nullptr)
            m_runLoading->Hide();
    }
    // A switch whose end comes after the cell: the cell's window of it goes with the cell
    // (m_switchLoading).
    // A save the camera still holds, and its project dialog's work, go on without the cell, the
    // client's end included (which waits for them within its own bound): nothing here waits.
    YdWorkHold::HandOver(this);
}

IYdDeviceControl* YdMultiOneRender::Device() const
{
    YdControlManager* manager = YdControlManager::Instance();
    return manager != nullptr ? manager->GetDevice(m_cameraID) : nullptr;
}

QString YdMultiOneRender::KeyOf(IYdDeviceControl* device)
{
    // The client's objects keep the key they were made with: no call to the camera for it.
    if (device == nullptr)
        return QString();
    if (auto* gated = dynamic_cast<YdGatedDeviceControl*>(device))
        return gated->Key();
    return device->GetDeviceKey();
}

QString YdMultiOneRender::WaitingText()
{
    return tr("Waiting for the camera...");
}

QFuture<void> YdMultiOneRender::StartCameraWork(IYdDeviceControl* device, CameraWork work,
                                                 std::shared_ptr<TVNCustomLoading> loading)
{
    const std::shared_ptr<RunShared> shared = m_runShared;
    std::function<void()> windowDown;
    if (loading != nullptr)
        windowDown = [loading] { loading->Hide(); };
    return m_runWorker.Append(
        [shared, device, work = std::move(work)](const std::atomic<bool>&) {
            Landing landing = work(device);
            if (landing)
                Land(*shared, std::move(landing));
        },
        std::move(windowDown));
}

void YdMultiOneRender::Land(RunShared& shared, Landing landing)
{
    std::lock_guard<std::mutex> lock(shared.cellMutex);
    // A cell that went drops what comes later.
    if (shared.cell == nullptr)
        return;
    const bool first = shared.landings.empty();
    shared.landings.push_back(std::move(landing));
    // By name (see OnRunOnceFrameCame); what it hands over is read under the mutex.
    if (first)
        QMetaObject::invokeMethod(shared.cell, "OnWorkLanded", Qt::QueuedConnection);
}

void YdMultiOneRender::OnWorkLanded()
{
    std::vector<Landing> landings;
    {
        std::lock_guard<std::mutex> lock(m_runShared->cellMutex);
        landings.swap(m_runShared->landings);
    }
    for (const Landing& landing : landings)
        landing(*this);
}

bool YdMultiOneRender::AwaitWork(const QFuture<void>& work)
{
    // A cell retired meanwhile is freed once this is over, not inside the wait.
    const HandlerScope handler(this);
    if (!work.isFinished() && !m_retired) {
        QEventLoop wait;
        QFutureWatcher<void> end;
        connect(&end, &QFutureWatcher<void>::finished, &wait, &QEventLoop::quit);
        end.setFuture(work);
        m_workWait = &wait;
        if (!work.isFinished())
            wait.exec();
        m_workWait = nullptr;
    }
    if (m_retired)
        return false;
    OnWorkLanded();
    return true;
}

void YdMultiOneRender::BindCamera(bool bBind, bool keepFrames)
{
    IYdDeviceControl* device = Device();
    if (device == nullptr)
        return;
    // What an earlier bind or poll still brings is not shown.
    ++m_bindGeneration;
    if (!bBind) {
        m_bindPending = false;
        {
            // A bind's worker registers under the mutex, for its own bind only: none comes after.
            std::lock_guard<std::mutex> lock(m_runShared->cellMutex);
            m_runShared->bindGeneration = m_bindGeneration;
            // Both return only once a callback running on the plug-in's thread has finished.
            if (keepFrames)
                device->RegisterResultCallback(&LastFrameStore::KeepOnly, LastFrameStore::Instance().KeeperFor(m_cameraID, device));
            else
                device->RegisterResultCallback(nullptr, nullptr);
        }
        device->RegisterMessageCallback(nullptr, nullptr);
        m_latest.Clear();
        // The end of a switch under way now reaches the window the camera reports to next, not
        // this cell: the cell's window of it goes with its hearing.
        m_switchLoading.Hide();
        return;
    }
    m_latest.Clear();
    if (m_header != nullptr) {
        if (m_titleBar != nullptr)
            m_titleBar->SetRunState(-1);
        m_header->ResetRunInfo();
        m_acceptAlways = true;
        emit SigImageUpdated(QImage(), QImage(), QVariant());
        m_acceptAlways = false;
    }
    device->RegisterMessageCallback(&YdMultiOneRender::OnMessageCallBack, this);
    ReplaceHeader();
    // The camera's reads run on the cell's worker: the header says it waits until they come.
    m_bindPending = true;
    if (m_header != nullptr)
        m_header->SetWaiting(WaitingText(), tr("Waiting..."));
    const quint64 generation = m_bindGeneration;
    const std::shared_ptr<RunShared> shared = m_runShared;
    {
        std::lock_guard<std::mutex> lock(shared->cellMutex);
        shared->bindGeneration = generation;
    }
    m_bindFuture = m_runWorker.Append([shared, generation, device](const std::atomic<bool>&) {
        auto reads = std::make_shared<BindReads>();
        reads->sized = device->GetImageSize(&reads->width, &reads->height, true) && reads->width > 0 && reads->height > 0;
        std::memset(&reads->info, 0, sizeof(reads->info));
        reads->infoRead = device->GetRuntimeInfo(&reads->info);
        {
            // The frames from here on are the cell's, decoded for the camera's size, before the
            // cell's next work (a Run Once clicked meanwhile) reaches the camera.
            std::lock_guard<std::mutex> lock(shared->cellMutex);
            YdMultiOneRender* cell = shared->cell;
            if (cell == nullptr || shared->bindGeneration != generation)
                return;
            cell->m_cameraWidth = reads->sized ? reads->width : 0;
            cell->m_cameraHeight = reads->sized ? reads->height : 0;
            // Before the callback: a frame that comes through it is newer.
            if (reads->infoRead && reads->info.nStatus == 0)
                cell->ShowCameraLastFrame(device, reads->info);
            cell->m_boundDevice = device;
            device->RegisterResultCallback(&YdMultiOneRender::OnResultCallBack, cell);
        }
        QEB_STRUCT_DEVICE_INFO record;
        if (device->GetDeviceInfo(&record))
            reads->serial = record.serial();
        reads->name = device->GetDisplayName();
        reads->scheme = device->GetCurrentSchemeName();
        Land(*shared, [generation, reads](YdMultiOneRender& cell) {
            if (cell.m_bindGeneration == generation)
                cell.FinishBind(*reads);
        });
    });
}

void YdMultiOneRender::FinishBind(const BindReads& reads)
{
    m_bindPending = false;
    ReplaceHeader();
    if (m_header != nullptr) {
        m_header->SetWaiting(QString());
        m_header->SetCameraName(reads.name, reads.serial);
        m_header->SetSchemeName(reads.scheme);
    }
    if (reads.infoRead)
        ShowRunInfo(reads.info);
    UpdateRunButtons();
    // A camera already running when it comes into the cell is exported from now on.
    if (YdUtilInteface::GetCameraRunState(m_cameraID).bRunning && !YdUtilInteface::GetCameraRunState(m_cameraID).bImageMode)
        AnnounceRun(YD_MSG_CAMERA_RUN_CONTINUOUS);
}

void YdMultiOneRender::Retire()
{
    if (m_retired)
        return;
    m_retired = true;
    BindCamera(false);
    // A wait for the cell's camera work ends: the cell goes now, its work on its own.
    if (m_workWait != nullptr)
        m_workWait->quit();
    m_timer.stop();
    // Another login of the same camera gets a new cell; this one must not answer for it.
    YdListenManager::Instance()->RemoveListener(this);
    disconnect(this, &YdMultiOneRender::SigEditCamera, nullptr, nullptr);
    // Its project dialog has no camera any more.
    if (m_schemeManager != nullptr && m_schemeManager->isVisible())
        m_schemeManager->close();
    hide();
    if (m_handlers == 0)
        deleteLater();
}

void YdMultiOneRender::DeleteWhenIdle(QWidget* widget)
{
    if (widget == nullptr)
        return;
    widget->hide();
    if (m_handlers > 0)
        m_deleteWhenIdle.append(widget);
    else
        widget->deleteLater();
}

void YdMultiOneRender::OnHandlersEnded()
{
    // Posted from inside the handler's own event: freed once that event is over.
    for (const QPointer<QWidget>& widget : qAsConst(m_deleteWhenIdle)) {
        if (!widget.isNull())
            widget->deleteLater();
    }
    m_deleteWhenIdle.clear();
    if (m_retired)
        deleteLater();
}

void YdMultiOneRender::ReplaceHeader()
{
    const int division = YdUtilInteface::GetWindowDivision();
    if (m_header != nullptr && m_header->WindowDivision() == division)
        return;
    auto* header = new COneRenderRunInfoWidget(division, this);
    if (m_header != nullptr) {
        header->CopyRunInfo(m_header);
        // Its buttons' clicks may be under way (an Edit that changed the division).
        for (QObject* button : {static_cast<QObject*>(m_header->EditButton()), static_cast<QObject*>(m_header->ResetButton()),
                                static_cast<QObject*>(m_header->SwitchButton())})
            disconnect(button, nullptr, this, nullptr);
        if (m_inner != nullptr)
            m_inner->removeWidget(m_header);
        if (m_outer != nullptr)
            m_outer->removeWidget(m_header);
        DeleteWhenIdle(m_header);
    }
    m_header = header;
    connect(m_header->EditButton(), &QPushButton::clicked, this, &YdMultiOneRender::OnEditButtonClicked);
    connect(m_header->ResetButton(), &QPushButton::clicked, this, &YdMultiOneRender::OnResetButtonClicked);
    connect(m_header->SwitchButton(), &QPushButton::clicked, this, &YdMultiOneRender::OnSwitchSchemeButtonClicked);
    if (m_inner == nullptr || m_outer == nullptr)
        return;
    if (division == 1 || division == 4)
        m_inner->addWidget(m_header);
    else if (division == 2 || division == 6 || division == 9)
        m_outer->addWidget(m_header);
}

void YdMultiOneRender::GetRuntimeInfo(DEVICE_RUNTIME_INFO* out) const
{
    if (out == nullptr)
        return;
    out->nTotalNum = 0;
    out->nNGNum = 0;
    const bool running = YdUtilInteface::GetCameraRunState(m_cameraID).bRunning;
    out->nStatus = running ? 1 : 0;
    if (running)
        return;
    if (m_header != nullptr) {
        out->nTotalNum = m_header->GetTotalCount();
        out->nNGNum = m_header->GetNGCount();
    }
    out->nCurResult = m_lastResult;
}

void YdMultiOneRender::RefreshDisplay()
{
    UpdateRunButtons();
    if (m_header != nullptr)
        m_header->Retranslate();
}

// --- frames ---------------------------------------------------------------------------------

void YdMultiOneRender::OnResultCallBack(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData,
                                        void* user)
{
    if (user == nullptr)
        return;
    auto* cell = static_cast<YdMultiOneRender*>(user);
    // for the window that takes the camera next (the main window)
    LastFrameStore::Instance().Keep(cell->m_cameraID, cell->m_boundDevice.load(), frame, result, maskData);
    cell->HandleFrame(frame, result, maskData);
}

void YdMultiOneRender::HandleFrame(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData)
{
    if (frame == nullptr) {
        // Clears the view: replaces whatever frame still waits.
        PostFrame(ResultFrame());
        return;
    }
    if (result != nullptr && !result->strSchemeName.isEmpty() && m_runShared->announceOnceOnFrame.exchange(false))
        QMetaObject::invokeMethod(this, "OnRunOnceFrameCame", Qt::QueuedConnection);   // by name, see below
    if (frame->nPixelType != PIXEL_TYPE_JPEG || frame->pData == nullptr || frame->nDataLen <= 0)
        return;
    MaskOverlayCache* cache = MaskOverlayCache::Instance();
    if (cache == nullptr)
        return;
    ResultFrame shown;
    shown.image = DecodeForView(reinterpret_cast<const char*>(frame->pData), frame->nDataLen, m_decodeWidth.load(),
                                m_decodeHeight.load(), QSize(m_cameraWidth.load(), m_cameraHeight.load()));
    if (shown.image.isNull())
        return;
    shown.result = QVariant::fromValue(result != nullptr ? *result : SOLUTION_RESULT());
    cache->BuildMask(m_cameraID, maskData, &shown.mask);
    // The mask belongs to the delivered frame; it has to cover the picture as shown.
    if (!shown.mask.isNull() && shown.mask.size() != shown.image.size())
        shown.mask = shown.mask.scaled(shown.image.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    PostFrame(shown);
}

void YdMultiOneRender::ShowCameraLastFrame(IYdDeviceControl* device, const DEVICE_RUNTIME_INFO& info)
{
    const QSize cameraSize(m_cameraWidth.load(), m_cameraHeight.load());
    if (const std::shared_ptr<const LastFrameStore::Frame> last =
            LastFrameStore::Instance().Latest(m_cameraID, device, info, cameraSize))
        HandleFrame(&last->info, &last->result, last->Masks());
}

void YdMultiOneRender::PostFrame(const ResultFrame& frame)
{
    // Bound to the cell: a wake-up still queued when the cell goes is dropped with it.
    if (m_latest.Put(frame))
        QMetaObject::invokeMethod(this, "OnLatestFrameReady", Qt::QueuedConnection);
}

void YdMultiOneRender::OnLatestFrameReady()
{
    ResultFrame frame;
    if (!m_latest.Take(&frame))
        return;
    emit SigImageUpdated(frame.image, frame.mask, frame.result);
}

void YdMultiOneRender::UpdateDecodeSize()
{
    PLXRenderWidget* view = m_render != nullptr ? m_render->GetRenderWidget() : nullptr;
    if (view == nullptr) {
        m_decodeWidth = 0;
        m_decodeHeight = 0;
        return;
    }
    // The pixels the picture covers at the view's zoom: the cell when fitted, the frame's own
    // pixels at actual size or zoomed in.
    const qreal ratio = view->devicePixelRatioF();
    const QSize full = view->ImageSize();
    const double scale = double(view->GetCurrentZoomRatio()) * ratio;
    if (!full.isEmpty() && scale >= 1.0) {
        m_decodeWidth = 0;
        m_decodeHeight = 0;
    } else if (!full.isEmpty()) {
        m_decodeWidth = qMax(1, int(std::ceil(full.width() * scale)));
        m_decodeHeight = qMax(1, int(std::ceil(full.height() * scale)));
    } else {
        m_decodeWidth = qMax(1, int(view->width() * ratio));
        m_decodeHeight = qMax(1, int(view->height() * ratio));
    }
}

void YdMultiOneRender::resizeEvent(QResizeEvent* event)
{
    TVNCustomWidget::resizeEvent(event);
    UpdateDecodeSize();
}

bool YdMultiOneRender::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_render != nullptr && watched == m_render->GetRenderWidget())
        UpdateDecodeSize();
    return TVNCustomWidget::eventFilter(watched, event);
}

bool YdMultiOneRender::AcceptRunInfo(qint64 total) const
{
    if (m_acceptAlways || YdUtilInteface::GetCameraRunState(m_cameraID).bRunning)
        return true;
    // An older result (a frame still on its way after a reset or a poll) must not count back.
    return total >= (m_header != nullptr ? m_header->GetTotalCount() : 0);
}

void YdMultiOneRender::OnImageUpdated(QImage image, QImage maskImage, QVariant vecResult)
{
    UpdateDecodeSize();
    m_render->UpdateImage(image, maskImage, vecResult);
    if (m_header == nullptr)
        return;
    const SOLUTION_RESULT result = vecResult.value<SOLUTION_RESULT>();
    if (!AcceptRunInfo(result.nTotalNum))
        return;
    m_lastResult = result.nResult;
    m_header->SetNGCount(result.nNGNum);
    m_header->SetTotalCount(result.nTotalNum);
    if (result.nTotalNum > 0) {
        if (COKRateLabel* rate = m_header->RateLabel())
            rate->SetRate(quint64(result.nTotalNum), quint64(qMax(0, result.nNGNum)));
        if (m_titleBar != nullptr)
            m_titleBar->SetRunState(result.nResult);
    }
    // No frame, nothing measured: the cost stays unknown ("--"), never 0 ms.
    m_header->SetTimeCost(image.isNull() ? -1 : result.nTotalCost);
}

// --- statistics -----------------------------------------------------------------------------

void YdMultiOneRender::StartPolling()
{
    m_pollCount = kPolls;
    m_timer.start(kPollIntervalMs);
}

void YdMultiOneRender::OnUpdateRunInfoTimeout()
{
    if (--m_pollCount < 1)
        m_timer.stop();
    IYdDeviceControl* device = Device();
    if (m_header == nullptr || m_titleBar == nullptr || device == nullptr)
        return;
    // A poll the camera still holds: this tick is skipped, not queued behind it.
    if (m_pollPending)
        return;
    m_pollPending = true;
    const quint64 generation = m_bindGeneration;
    StartCameraWork(device, [generation](IYdDeviceControl* camera) -> Landing {
        auto info = std::make_shared<DEVICE_RUNTIME_INFO>();
        std::memset(info.get(), 0, sizeof(*info));
        const bool read = camera->GetRuntimeInfo(info.get());
        return [generation, read, info](YdMultiOneRender& cell) {
            cell.m_pollPending = false;
            if (read && cell.m_bindGeneration == generation)
                cell.ShowRunInfo(*info);
        };
    });
}

void YdMultiOneRender::ShowRunInfo(const DEVICE_RUNTIME_INFO& info)
{
    if (m_header == nullptr || m_titleBar == nullptr)
        return;
    m_lastResult = info.nCurResult;
    m_header->SetNGCount(info.nNGNum);
    m_header->SetTotalCount(info.nTotalNum);
    if (info.nTotalNum != 0) {
        if (COKRateLabel* rate = m_header->RateLabel())
            rate->SetRate(quint64(qMax<qint64>(0, info.nTotalNum)), quint64(qMax<qint64>(0, info.nNGNum)));
        // The camera's record, also without a picture (a new login's).
        m_titleBar->SetRunState(info.nCurResult);
    } else {
        m_titleBar->SetRunState(-1);
        m_header->ResetRunInfo();
    }
}

void YdMultiOneRender::OnResetButtonClicked()
{
    const HandlerScope handler(this);
    IYdDeviceControl* device = Device();
    if (device == nullptr || m_header == nullptr || (m_resetLoading != nullptr && m_resetLoading->IsShown()))
        return;
    // The camera's answer is waited for under the reset's window, which goes with the work.
    m_resetLoading = std::make_shared<TVNCustomLoading>(tr("Resetting statistics..."));
    StartCameraWork(
        device,
        [](IYdDeviceControl* camera) -> Landing {
            if (!camera->ResetRuntimeInfo())
                return nullptr;
            return [](YdMultiOneRender& cell) {
                if (cell.m_header == nullptr)
                    return;
                cell.m_lastResult = -1;
                if (cell.m_titleBar != nullptr)
                    cell.m_titleBar->SetRunState(-1);
                cell.m_header->ResetRunInfo();
                // as on the run page: the picture stays, without the results of the frame counted before
                cell.m_render->ClearResults();
            };
        },
        m_resetLoading);
}

void YdMultiOneRender::OnEditButtonClicked()
{
    // A switch of role started here logs the camera out and in again: its cell goes meanwhile.
    const HandlerScope handler(this);
    emit SigEditCamera(m_cameraID);
}

// --- run operations -------------------------------------------------------------------------

bool YdMultiOneRender::RunOperationUnderWay()
{
    QList<std::weak_ptr<TVNCustomLoading>>& windows = RunWindows();
    bool shown = false;
    for (auto it = windows.begin(); it != windows.end();) {
        const std::shared_ptr<TVNCustomLoading> window = it->lock();
        if (window == nullptr) {
            it = windows.erase(it);
            continue;
        }
        shown = shown || window->IsShown();
        ++it;
    }
    return shown;
}

void YdMultiOneRender::ShowRunLoading(const QString& text)
{
    m_runLoading = std::make_shared<TVNCustomLoading>(text);
    RunWindows().append(m_runLoading);
}

void YdMultiOneRender::OnRunOnceClicked()
{
    const HandlerScope handler(this);
    if (RunOperationUnderWay())
        return;
    const CAMERA_RUN_STATE state = YdUtilInteface::GetCameraRunState(m_cameraID);
    QString text;
    if (!state.bImageMode)
        text = tr("Run Once");
    else
        text = state.bRunning ? tr("Stop Running") : tr("Detect Sample");
    ShowRunLoading(text);
    StartRunWorker(true);
}

void YdMultiOneRender::OnRunContinueClicked()
{
    const HandlerScope handler(this);
    StartRunOpt(false, true);
}

void YdMultiOneRender::StartRunOpt(bool bOnce, bool bAsync)
{
    if (m_retired || RunOperationUnderWay())
        return;
    const CAMERA_RUN_STATE state = YdUtilInteface::GetCameraRunState(m_cameraID);
    QString text;
    if (state.bImageMode)
        text = state.bRunning ? tr("Stop Running") : (bOnce ? tr("Detect Sample") : tr("Detect All Samples"));
    else
        text = bOnce ? tr("Run Once") : (state.bRunning ? tr("Stop Running") : tr("Start Running"));
    ShowRunLoading(text);
    const QFuture<void> run = StartRunWorker(bOnce, bAsync);
    // Without bAsync the caller goes on once the camera has done it (a switch waits for the
    // stop): waited for under the run's window, the events going on.
    if (!bAsync && AwaitWork(run))
        OnRunWorkerEnded();
}

QFuture<void> YdMultiOneRender::StartRunWorker(bool bOnce, bool bCanUpdateRunInfo)
{
    // A previous run the camera still holds is waited for on the new run's thread, not here.
    const std::shared_ptr<TVNCustomLoading> loading = m_runLoading;
    const std::shared_ptr<RunShared> shared = m_runShared;
    return m_runWorker.Append([shared, bOnce, bCanUpdateRunInfo, loading](const std::atomic<bool>&) {
        RunOperation(*shared, bOnce);
        std::lock_guard<std::mutex> lock(shared->cellMutex);
        if (shared->cell == nullptr) {
            // The cell went while the camera held the run: the run's loading window goes with it.
            if (loading != nullptr)
                loading->Hide();
            return;
        }
        shared->endPending = true;
        shared->endCanUpdate = bCanUpdateRunInfo;
        shared->endTicket = YdWriteTicket::Held();
        shared->endHeldBack = YdWriteTicket::HeldBackInThisEvent();
        // By name: the queued call is made and freed inside Qt (see OnRunOnceFrameCame); what
        // it hands over is read under the mutex.
        QMetaObject::invokeMethod(shared->cell, "OnRunWorkerEnded", Qt::QueuedConnection);
    });
}

void YdMultiOneRender::OnRunWorkerEnded()
{
    std::shared_ptr<YdWriteTicket> ticket;
    bool heldBack = false;
    bool canUpdate = true;
    {
        std::lock_guard<std::mutex> lock(m_runShared->cellMutex);
        if (!m_runShared->endPending)
            return;
        m_runShared->endPending = false;
        ticket = std::move(m_runShared->endTicket);
        heldBack = m_runShared->endHeldBack;
        canUpdate = m_runShared->endCanUpdate;
    }
    // The end of the work started by a click carries that click's ticket.
    const YdWriteTicket::Carry carry(ticket);
    if (heldBack)
        YdWriteTicket::NoteHeldBack();
    emit SigEndExecRunOpt(canUpdate);
}

void YdMultiOneRender::ExecRunOpt(bool bOnce, bool bCanUpdateRunInfo)
{
    RunOperation(*m_runShared, bOnce);
    emit SigEndExecRunOpt(bCanUpdateRunInfo);
}

void YdMultiOneRender::RunOperation(RunShared& shared, bool bOnce)
{
    shared.runMessage = 0;
    shared.announceOnceOnFrame = false;
    YdControlManager* manager = YdControlManager::Instance();
    if (IYdDeviceControl* device = manager != nullptr ? manager->GetDevice(shared.cameraId) : nullptr) {
        CAMERA_RUN_STATE state = YdUtilInteface::GetCameraRunState(shared.cameraId);
        if (!state.bImageMode) {
            if (bOnce) {
                shared.announceOnceOnFrame = true;
                if (!device->RunOnce())
                    shared.announceOnceOnFrame = false;
            } else if (state.bRunning) {
                device->StopRunMode();
                state.bRunning = false;
                shared.runMessage = YD_MSG_CAMERA_RUN_STOPPED;
            } else {
                device->StartRun(true);
                state.bRunning = true;
                shared.runMessage = YD_MSG_CAMERA_RUN_CONTINUOUS;
            }
        } else if (state.bRunning) {
            device->StopRun();
            state.bRunning = false;
            shared.runMessage = YD_MSG_CAMERA_RUN_STOPPED;
        } else {
            shared.testImageEnd = false;
            if (bOnce)
                device->StartRun(true);
            else
                device->StartRunAll();
            state.bRunning = true;
            shared.runMessage = YD_MSG_CAMERA_RUN_CONTINUOUS;
        }
        YdUtilInteface::SetCameraRunState(shared.cameraId, state);
    }
}

// The run-data export follows the camera's runs here as on the run page.
// Queued by name from the callback thread: the queued call is made and freed inside Qt, whose
// hand-over the thread checker cannot see (a functor would be made there and freed here).
void YdMultiOneRender::OnRunOnceFrameCame()
{
    AnnounceRun(YD_MSG_CAMERA_RUN_ONCE);
}

void YdMultiOneRender::AnnounceRun(int messageId)
{
    IYdDeviceControl* device = Device();
    if (messageId == 0 || device == nullptr)
        return;
    QByteArray key = KeyOf(device).toLocal8Bit();
    YdListenManager::Instance()->Broadcast(messageId, key.data());
}

void YdMultiOneRender::OnEndExecRunOpt(bool bCanUpdateRunInfo)
{
    AnnounceRun(m_runShared->runMessage.exchange(0));
    if (bCanUpdateRunInfo && m_btnRunOnce != nullptr && m_btnRun != nullptr) {
        // The buttons still show the state from before the operation: disabled means a run
        // was going on and has just been stopped.
        const bool imageMode = YdUtilInteface::GetCameraRunState(m_cameraID).bImageMode;
        if ((!imageMode && !m_btnRunOnce->isEnabled()) || (imageMode && (!m_btnRunOnce->isEnabled() || !m_btnRun->isEnabled())))
            StartPolling();
    }
    UpdateRunButtons();
    if (m_runLoading != nullptr)
        m_runLoading->Hide();
}

void YdMultiOneRender::UpdateRunButtons()
{
    if (m_btnRunOnce == nullptr || m_btnRun == nullptr)
        return;
    SetButtonImages(m_btnRunOnce, ":/Client/VextraClient/ic_singlerun_normal.png",
                    ":/Client/VextraClient/ic_singlerun_hover.png", ":/Client/VextraClient/ic_singlerun_disable.png");
    const CAMERA_RUN_STATE state = YdUtilInteface::GetCameraRunState(m_cameraID);
    const bool stopSet = !state.bImageMode && state.bRunning;
    if (state.bImageMode) {
        m_btnRunOnce->setToolTip(tr("Run"));
        m_btnRun->setToolTip(tr("Run All"));
        m_btnRunOnce->setEnabled(!state.bRunning);
        m_btnRun->setEnabled(!state.bRunning);
    } else {
        m_btnRunOnce->setToolTip(tr("Run Once"));
        m_btnRun->setToolTip(state.bRunning ? tr("Stop") : tr("Run"));
        m_btnRunOnce->setEnabled(!state.bRunning);
        m_btnRun->setEnabled(true);
    }
    if (stopSet)
        SetButtonImages(m_btnRun, ":/Client/VextraClient/ic_stop_normal.png", ":/Client/VextraClient/ic_stop_hover.png",
                        ":/Client/VextraClient/ic_stop_disable.png");
    else
        SetButtonImages(m_btnRun, ":/Client/VextraClient/ic_continuousoperation_normal.png",
                        ":/Client/VextraClient/ic_continuousoperation_hover.png",
                        ":/Client/VextraClient/ic_continuousoperation_disable.png");
    m_btnRun->repaint();
}

// --- messages -------------------------------------------------------------------------------

void YdMultiOneRender::OnMessageCallBack(const char* message, int deviceIndex, void* user)
{
    if (user == nullptr || message == nullptr)
        return;
    auto* cell = static_cast<YdMultiOneRender*>(user);
    if (deviceIndex != cell->m_cameraID)
        return;
    const QByteArray text(message);
    if (text == "TestImageEnd_OK") {
        // Only the first end of a run counts; the camera is stopped from the GUI thread.
        if (!cell->m_runShared->testImageEnd.exchange(true))
            QMetaObject::invokeMethod(cell, "OnTestImageEnd", Qt::QueuedConnection);
    } else if (text == "DISwitch") {
        emit cell->SigBeginEventSwitch();
    } else if (text == "DISwitch_OK") {
        emit cell->SigEndEventSwitch(true);
    } else if (text == "DISwitch_NG") {
        emit cell->SigEndEventSwitch(false);
    }
}

void YdMultiOneRender::OnTestImageEnd()
{
    // The stop runs on the cell's worker, after what the cell asked of the camera before; the
    // run buttons stay as they are (disabled) until it is done.
    const int camera = m_cameraID;
    const auto stop = [camera](IYdDeviceControl* device) -> Landing {
        if (device != nullptr)
            device->StopRun();
        CAMERA_RUN_STATE state = YdUtilInteface::GetCameraRunState(camera);
        state.bRunning = false;
        YdUtilInteface::SetCameraRunState(camera, state);
        return [](YdMultiOneRender& cell) {
            cell.m_runShared->runMessage = YD_MSG_CAMERA_RUN_STOPPED;
            emit cell.SigEndExecRunOpt(true);
        };
    };
    StartCameraWork(Device(), stop);
}

void YdMultiOneRender::notify(int id, void* param)
{
    if (id != YD_MSG_SCHEME_SWITCH_STARTED || param == nullptr)
        return;
    if (*static_cast<int*>(param) == m_cameraID && YdUtilInteface::GetCameraRunState(m_cameraID).bRunning)
        StartRunOpt(false, false);
}

void YdMultiOneRender::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        UpdateRunButtons();
    TVNCustomWidget::changeEvent(event);
}

// --- scheme switching and saving ------------------------------------------------------------

void YdMultiOneRender::OnSwitchSchemeButtonClicked()
{
    // The camera may go away while the project dialog is open: the dialog is the cell's.
    const HandlerScope handler(this);
    if (m_schemeManager == nullptr) {
        m_schemeManager = new SchemeManagerWidget(m_cameraID, 1, this);
        connect(m_schemeManager, &SchemeManagerWidget::SigSwitchScheme, this, &YdMultiOneRender::OnEndSwitchScheme);
        connect(m_schemeManager, &SchemeManagerWidget::SigSaveScheme, this, &YdMultiOneRender::OnSaveScheme);
    }
    m_schemeManager->RefreshSchemeList();
    m_schemeManager->exec();
}

void YdMultiOneRender::OnEndSwitchScheme()
{
    YdAnswerTarget::NoteSchemeLoad(Device());
    StartRunOpt(false, true);
    IYdDeviceControl* device = Device();
    if (device == nullptr || m_header == nullptr)
        return;
    // Read after the start, on the cell's worker.
    StartCameraWork(device, [](IYdDeviceControl* camera) -> Landing {
        const QString name = camera->GetCurrentSchemeName();
        return [name](YdMultiOneRender& cell) {
            if (cell.m_header != nullptr)
                cell.m_header->SetSchemeName(name);
        };
    });
}

void YdMultiOneRender::OnBeginEventSwitch()
{
    YdAnswerTarget::NoteSchemeLoad(Device());
    m_switchLoading.Show(tr("Scheme switching..."));
}

void YdMultiOneRender::OnEndEventSwitch(bool bOK)
{
    const HandlerScope handler(this);
    // The cell shows what its camera switched to once this is done.
    IYdDeviceControl* const shown = Device();
    const YdWriteTicket::ClientOwn own(KeyOf(shown));
    m_switchLoading.Hide();
    CAMERA_RUN_STATE state = YdUtilInteface::GetCameraRunState(m_cameraID);
    state.bRunning = false;
    YdUtilInteface::SetCameraRunState(m_cameraID, state);
    OnEndSwitchScheme();
    // The camera stays on its previous scheme; the user has to learn that the switch failed.
    if (!bOK)
        TVNCustomMessageBox::error(this, tr("Scheme Switch failed."), tr("Prompt"), 1);
}

void YdMultiOneRender::OnSaveScheme(bool bUpdateShemeList)
{
    const HandlerScope handler(this);
    if (m_retired || Device() == nullptr)
        return;
    // Only a save that happened may release the dialogs waiting for it.
    if (SaveScheme(bUpdateShemeList))
        YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SAVED, nullptr);
}

bool YdMultiOneRender::SaveScheme(bool bUpdateShemeList)
{
    static const char kFunction[] = "YdMultiOneRender::SaveScheme";
    if (m_header == nullptr)
        return false;
    if (m_bindPending) {
        // The name saved is the one the bind reads: its reads are waited for under the save's
        // window.
        TVNCustomLoading reads(tr("Saving project..."));
        const bool stayed = AwaitWork(m_bindFuture);
        reads.Hide();
        if (!stayed || m_bindPending || m_header == nullptr)
            return false;
    }
    QString name = m_header->GetSchemeName();
    // A name given after the camera loaded another scheme or logged in again names nothing.
    YdAnswerGuard asked(this, m_cameraID);
    if (name == UntitledScheme::CameraName() && !AskSchemeName(UntitledScheme::ShownName(), &name))
        return false;
    IYdDeviceControl* device = Device() != nullptr ? asked.Device() : nullptr;
    if (device == nullptr)
        return false;
    auto buffer = std::make_shared<std::array<char, kNameBuffer>>();
    buffer->fill(0);
    ZRNInterface::string2Char(name, buffer->data(), kNameBuffer, "UTF-8");
    // The camera's answer to the request is waited for under the save's window, the events going
    // on (the other cells show their cameras); the save's own progress follows as before.
    m_saveAccepted = false;
    m_saveError.clear();
    const auto saving = std::make_shared<TVNCustomLoading>(tr("Saving project..."));
    const QFuture<void> request = StartCameraWork(
        device,
        [buffer](IYdDeviceControl* camera) -> Landing {
            int reserved = 0;
            const bool ok = camera->SaveScheme(buffer->data(), &reserved);
            // The error is the calling thread's: read here.
            const QString text = ok ? QString() : camera->GetLastErrorText();
            return [ok, text](YdMultiOneRender& cell) {
                cell.m_saveAccepted = ok;
                cell.m_saveError = text;
            };
        },
        saving);
    if (!AwaitWork(request))
        return false;
    // Its window goes before what follows shows (its own take-down may still be on its way).
    saving->Hide();
    if (!m_saveAccepted) {
        YD_CORE_LOG(5, kFunction, "Save project Fail %s", m_saveError.toLocal8Bit().constData());
        TVNCustomMessageBox::error(this, tr("Saving project failed."), tr("Prompt"), 1);
        return false;
    }
    const int type = bUpdateShemeList ? ASYNC_OP_SAVE_SCHEME : ASYNC_OP_SAVE_SCHEME_NO_REFRESH;
    m_asyncThread->SetThreadType(type);
    YdWriteTicket::CarryInto(m_asyncThread);
    m_asyncThread->start(QThread::InheritPriority);
    m_progress->SetType(type);
    m_progress->exec();
    return m_asyncThread->GetResult();
}

bool YdMultiOneRender::AskSchemeName(const QString& initial, QString* out)
{
    if (m_schemeManager == nullptr || out == nullptr)
        return false;
    SchemeNamingWidget dialog(this);
    if (!dialog.Init()) {
        dialog.UnInit();
        return false;
    }
    dialog.SetSchemeName(initial);
    dialog.SetSchemeNameList(m_schemeManager->GetSchemeNameList());
    if (dialog.exec() != 1)
        return false;
    *out = dialog.GetSchemeName();
    return true;
}

void YdMultiOneRender::OnSigAsyncProgress(qlonglong nProgress)
{
    m_progress->SetValue(nProgress);
}

void YdMultiOneRender::OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult)
{
    static const char kFunction[] = "YdMultiOneRender::OnSigEndAsyncOperate";
    const HandlerScope handler(this);
    m_progress->SetValue(0);
    m_progress->close();
    if (nThreadType != ASYNC_OP_SAVE_SCHEME && nThreadType != ASYNC_OP_SAVE_SCHEME_NO_REFRESH)
        return;
    YD_CORE_LOG(2, kFunction, "SaveScheme Progress End");
    qDebug("SaveScheme Progress End");
    if (!bResult)
        TVNCustomMessageBox::error(this, strInfo, tr("Prompt"), 1);
}
