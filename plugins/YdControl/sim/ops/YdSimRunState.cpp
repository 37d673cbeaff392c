/*
 * Drives each camera's inspection runs on the camera engine's thread. Start validates the source,
 * stores a Job under a new serial and schedules Tick. Tick rechecks the serial, gathers the scheme
 * and picture, builds the result with YdSimResultBuilder, commits counters and the latest frame,
 * posts payloads to sessions and then schedules itself again. Every stop, restart or image-mode
 * switch bumps m_serial, so ticks of an older run return at their first check. Rendering, encoding
 * and result building run outside m_mutex, and m_postMutex only orders delivery between runs.
 */
#include "YdSimRunState.h"
#include "YdSimLazyJpeg.h"

#include <QtCore/QDateTime>
#include <cstring>
#include <thread>

#include "YdSimCamera.h"
#include "YdSimCameraStore.h"
#include "YdSimCatalog.h"
#include "YdSimClock.h"
#include "YdSimErrors.h"
#include "YdSimFramePayload.h"
#include "YdSimFrameRenderer.h"
#include "YdSimSession.h"
#include "YdSimTestImages.h"
#include "YdSimWorld.h"

namespace {

// Counts payloads made by NewPayload and not yet destroyed; the custom deleter lowers it when the
// last session drops its reference.
std::atomic<int> g_liveFrames{0};

// How often a run in trigger mode looks for a trigger, ms.
const qint64 kTriggerPollMs = 10;

std::shared_ptr<YdSimFramePayload> NewPayload()
{
    ++g_liveFrames;
    return std::shared_ptr<YdSimFramePayload>(new YdSimFramePayload, [](YdSimFramePayload* p) {
        delete p;
        --g_liveFrames;
    });
}

double DefaultFps()
{
    // Read once per process: a missing, non-numeric or non-positive YDSIM_FPS gives 10 frames per
    // second, e.g. "25" gives 25 and "-3" gives 10.
    static const double fps = [] {
        bool ok = false;
        const double v = qgetenv("YDSIM_FPS").toDouble(&ok);
        return ok && v > 0 ? v : 10.0;
    }();
    return fps;
}

quint32 SeedOf(const QString& serial)
{
    // 32-bit FNV-1a over the UTF-16 code units, so a given serial always yields the same seed in
    // every run of the program.
    quint32 h = 2166136261u;
    for (QChar c : serial)
        h = (h ^ c.unicode()) * 16777619u;
    return h;
}

}

YdSimRunState::YdSimRunState() = default;

YdSimRunState::~YdSimRunState() = default;

int YdSimRunState::LiveFrames() { return g_liveFrames.load(); }

quint32 YdSimRunState::Start(const std::shared_ptr<YdSimCamera>& cam, Kind kind, bool userRun, int lastModuleId)
{
    auto tests = cam->Ext<YdSimTestImages>();
    bool schemeLoaded = false;
    bool hasBase = false;
    int latencyMs = 0;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        schemeLoaded = !cam->loaded.name.isEmpty();
        hasBase = !cam->loaded.baseImage.isEmpty();
        latencyMs = cam->runLatencyMs;
    }
    if (!schemeLoaded)
        return YdSimError::NOT_FOUND;
    // The checks go in order: no scheme, all-images outside test-image mode, no base image, then
    // no test images for any source that reads them.
    const bool imageMode = ImageMode();
    if (kind == AllImages && !imageMode)
        return YdSimError::NOT_SUPPORTED;
    if (kind == BaseImage && !hasBase)
        return YdSimError::NO_DATA;
    if (kind != BaseImage && imageMode && tests->Count() == 0)
        return YdSimError::NO_DATA;

    Job job;
    job.kind = kind;
    job.imageSource = imageMode && kind != BaseImage;
    job.lastModuleId = lastModuleId;
    switch (kind) {
    // Status is what clients see. A camera-picture live run is 1 when the user started it and 3
    // otherwise; image-source live and all-images runs are 2; single-module runs are 4. Once and
    // BaseImage stay 0, so Status reads them as idle while their tick is still pending.
    case Live: job.status = imageMode ? 2 : (userRun ? 1 : 3); break;
    case Single: job.status = 4; break;
    case AllImages: job.status = 2; break;
    default: job.status = 0; break;
    }
    quint64 serial = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // a continuous camera run that is asked again goes on
        if (kind == Live && !imageMode && m_active && m_job.kind == Live && !m_job.imageSource)
            return 0;
        // The new serial invalidates any tick still queued for the previous run, and pending
        // triggers of that run are dropped.
        serial = ++m_serial;
        m_active = true;
        m_runMode = kind;
        m_job = job;
        m_triggers = 0;
    }
    cam->Ext<YdSimCameraStore>()->Log(YdSimCameraStore::Info, QStringLiteral("Run started"));
    // The first frame waits the camera's configured run latency.
    Schedule(cam, serial, latencyMs);
    return 0;
}

void YdSimRunState::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Bumping the serial makes ticks that are already scheduled return without producing a frame.
    ++m_serial;
    m_active = false;
    m_runMode = -1;
    m_job = Job();
    m_triggers = 0;
}

bool YdSimRunState::Trigger()
{
    // the run's ticks look for triggers (one chain of ticks per run, never a second one)
    std::lock_guard<std::mutex> lock(m_mutex);
    // Triggers count only for an active Live or Single job on camera pictures; Tick consumes one
    // per frame while trigger mode is on.
    if (!m_active || m_job.imageSource || (m_job.kind != Live && m_job.kind != Single))
        return false;
    ++m_triggers;
    return true;
}

int YdSimRunState::Status() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_active ? m_job.status : 0;
}

int YdSimRunState::RunMode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runMode;
}

bool YdSimRunState::ImageMode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_imageMode;
}

void YdSimRunState::SetImageMode(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Switching the source ends any run the way Stop does; counters and statistics stay.
    ++m_serial;
    m_active = false;
    m_runMode = -1;
    m_job = Job();
    m_imageMode = on;
}

void YdSimRunState::FillRuntime(DEVICE_RUNTIME_INFO* out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    out->nTotalNum = m_total;
    out->nNGNum = m_ng;
    out->nLastFrameNo = m_frameNo;
    out->nCurResult = m_curResult;
    out->nStatus = m_active ? m_job.status : 0;
    out->nTimeCost = m_lastCost;
    out->bImageMode = m_imageMode ? 1 : 0;
}

void YdSimRunState::ResetCounters()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_total = 0;
    m_ng = 0;
    m_curResult = -1;
    m_stats.clear();
}

SOLUTION_RESULT YdSimRunState::LastResult() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastResult;
}

QByteArray YdSimRunState::LastFrame() const
{
    std::shared_ptr<YdSimLazyJpeg> frame;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        frame = m_lastFrame;
    }
    return frame ? frame->Bytes() : QByteArray();
}

bool YdSimRunState::WantsFullFrames(YdSimCamera& cam) const
{
    // The reduce map is copied so the session list is walked without holding m_mutex.
    std::map<quint64, bool> reduce;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        reduce = m_reduce;
    }
    for (const auto& s : cam.Sessions()) {
        if (s->closed || s->dead || !s->LoggedIn() || !s->dispatcher.HasResultCallback() || s->dispatcher.IsPaused())
            continue;
        auto r = reduce.find(s->id);
        // A session with no reduce entry counts as wanting full frames.
        if (r == reduce.end() || !r->second)
            return true;
    }
    return false;
}

void YdSimRunState::SetReduce(quint64 sessionId, bool reduce)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reduce[sessionId] = reduce;
}

void YdSimRunState::ForgetSession(quint64 sessionId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reduce.erase(sessionId);
}

void YdSimRunState::SetRateLimit(float fps)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Zero and negative limits both remove the cap.
    m_rateLimit = fps > 0 ? fps : 0;
}

double YdSimRunState::FrameRate(const YdSimCamera& cam) const
{
    // the test hook's rate, else the scheme's "AcquisitionFrameRate" once written, else the default
    double fps = cam.frameRate;
    if (fps <= 0) {
        const YdSimModule* image = cam.loaded.Module(0);
        fps = image != nullptr && image->values.contains(QStringLiteral("AcquisitionFrameRate"))
                  ? image->values.value(QStringLiteral("AcquisitionFrameRate")).toDouble()
                  : DefaultFps();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The cap only lowers the rate: with a scheme rate of 30, a limit of 12 gives 12 and a limit
    // of 50 keeps 30.
    if (m_rateLimit > 0)
        fps = qMin(fps, double(m_rateLimit));
    return fps;
}

void YdSimRunState::Schedule(const std::shared_ptr<YdSimCamera>& cam, quint64 serial, qint64 delayMs)
{
    // The queued task holds only a weak pointer, so a pending tick never keeps a removed camera
    // alive; the serial ties it to the run it was scheduled for.
    std::weak_ptr<YdSimCamera> weak = cam;
    cam->Engine().Schedule(delayMs, [weak, serial] {
        // the camera owns this extension: alive while the camera is
        if (auto c = weak.lock())
            c->Ext<YdSimRunState>()->Tick(weak, serial);
    });
}

QByteArray YdSimRunState::Fitted(const QString& key, const QByteArray& picture, int width, int height)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_fitted.constFind(key);
        if (it != m_fitted.constEnd())
            return it.value();
    }
    // Fitting runs outside the lock. The cache holds at most 16 pictures and is emptied wholesale
    // when full instead of evicting single entries.
    const QByteArray jpeg = YdSimFrameRenderer::Fit(picture, width, height);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fitted.size() >= 16)
        m_fitted.clear();
    m_fitted.insert(key, jpeg);
    return jpeg;
}

QByteArray YdSimRunState::TakeAhead(qint64 frameNo, int width, int height, double brightness)
{
    // pictures for frames already past are dropped (their work has to end first)
    while (!m_ahead.empty() && m_ahead.front().frameNo < frameNo) {
        m_ahead.front().jpeg.wait();
        m_ahead.pop_front();
    }
    if (m_ahead.empty() || m_ahead.front().frameNo != frameNo)
        return QByteArray();
    Ahead next = std::move(m_ahead.front());
    m_ahead.pop_front();
    QByteArray jpeg = next.jpeg.get();
    // A picture started with another size or brightness (exposure or gain changed meanwhile) is
    // discarded, and the caller's lazy frame encodes itself instead.
    const bool same = next.width == width && next.height == height && next.brightness == brightness;
    return same ? jpeg : QByteArray();
}

void YdSimRunState::StartAhead(qint64 frameNo, int width, int height, double brightness, double fps)
{
    const int cores = int(std::thread::hardware_concurrency());
    // Up to 200 fps two pictures are ahead; above that half the cores are used, kept between 2 and
    // 4: 16 cores give 4, 6 cores give 3, 2 cores give 2.
    const int inFlight = fps > 200 ? qBound(2, cores / 2, 4) : 2;
    for (qint64 n = frameNo + 1; n <= frameNo + inFlight; ++n) {
        // The queue is in frame order, so a number at or below its last entry is already under
        // way: with frame 8 queued, a call after frame 7 with two in flight starts only 9.
        if (!m_ahead.empty() && m_ahead.back().frameNo >= n)
            continue;
        Ahead a;
        a.frameNo = n;
        a.width = width;
        a.height = height;
        a.brightness = brightness;
        // Each picture is rendered and encoded on its own async thread from copied parameters, so
        // it touches nothing of this object.
        a.jpeg = std::async(std::launch::async, [n, width, height, brightness] {
            return YdSimFrameRenderer::Encode(YdSimFrameRenderer::Render(n, width, height, brightness));
        });
        m_ahead.push_back(std::move(a));
    }
}

void YdSimRunState::Tick(const std::weak_ptr<YdSimCamera>& weak, quint64 serial)
{
    std::shared_ptr<YdSimCamera> cam = weak.lock();
    if (!cam)
        return;
    const qint64 started = YdSimClock::NowMs();
    Job job;
    qint64 frameNo = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A stale serial means the run was stopped or replaced after this tick was scheduled.
        if (serial != m_serial || !m_active)
            return;
        job = m_job;
        // Stop, ResetCounters and a scheme load do not reset m_frameNo, so frame numbers keep
        // rising across runs.
        frameNo = m_frameNo + 1;
    }

    // the camera's side: scheme, size, options
    YdSimResultBuilder::Input in;
    QString serialNo;
    int modelType = 1;
    int cameraIndex = 0;
    YdSimModule saveModule;          // "saveimage" of the loaded scheme (type empty: none)
    double fps = 10;
    double brightness = 1;
    bool triggered = false;          // frames only on a trigger
    bool replay = false;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // The whole scheme is copied so that result building later runs without the camera mutex.
        in.scheme = cam->loaded;
        in.width = cam->imageWidth;
        in.height = cam->imageHeight;
        serialNo = cam->serial;
        modelType = cam->modelType;
        cameraIndex = cam->index;
        for (const YdSimModule& m : cam->loaded.modules) {
            // Only the first protocol module's received string feeds branch judges; if the scheme
            // has several saveimage modules, the last one wins.
            if (YdSimCatalog::IsProtocolType(m.type) && in.receivedString.isEmpty())
                in.receivedString = m.values.value(QStringLiteral("ReceivedString")).toString();
            if (m.type == QLatin1String("saveimage"))
                saveModule = m;
            // Module 0, the one FrameRate also reads, sets the drawn brightness from its exposure
            // and gain, and the wait for triggers from its trigger mode.
            if (m.id == 0) {
                brightness = YdSimFrameRenderer::Brightness(YdSimResultBuilder::ModuleValue(m, QStringLiteral("ExposureTime")).toDouble(),
                                                            YdSimResultBuilder::ModuleValue(m, QStringLiteral("Gain")).toDouble());
                triggered = YdSimResultBuilder::ModuleValue(m, QStringLiteral("TriggerMode")).toLongLong() == 1;
            }
        }
        // Called here because FrameRate expects the camera mutex to be held.
        fps = FrameRate(*cam);
        replay = cam->replay;
    }
    // A continuous run on camera pictures in trigger mode waits for a trigger for each frame.
    const bool waitsForTrigger = triggered && !job.imageSource && (job.kind == Live || job.kind == Single);
    if (waitsForTrigger) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (serial != m_serial || !m_active)
                return;
            // One trigger is consumed per frame; frameNo -1 marks that none was pending.
            if (m_triggers > 0)
                --m_triggers;
            else
                frameNo = -1;
        }
        if (frameNo < 0) {
            // look again shortly: for a trigger, or for the trigger mode switched off
            Schedule(cam, serial, kTriggerPollMs);
            return;
        }
    }
    in.frameNo = frameNo;
    // The seed depends only on the camera serial; camera frames differ from each other through
    // frameNo.
    in.seed = SeedOf(serialNo);
    in.lastModuleId = job.kind == Single ? job.lastModuleId : -1;
    const int w = in.width, h = in.height;

    // the picture
    QByteArray jpeg;
    QString testName;
    int position = 0;
    quint32 pictureKey = 0;
    if (job.kind == BaseImage) {
        // The key carries the picture's name, and a scheme load clears the cache, so a new base
        // image is fitted again.
        jpeg = Fitted(QStringLiteral("base/") + in.scheme.baseImageName, in.scheme.baseImage, w, h);
        pictureKey = YdSimResultBuilder::PictureKey(in.scheme.baseImage);
        in.setUpOn = in.scheme.baseImage == YdSimCatalog::FactoryBaseImage();
    } else if (job.imageSource) {
        auto tests = cam->Ext<YdSimTestImages>();
        // AllImages walks its own position from 1, while Live on test images uses the position the
        // test images currently point at.
        position = job.kind == AllImages ? job.nextPosition : tests->RunPosition();
        YdSimTestImages::Image img;
        if (tests->At(position, &img)) {
            testName = img.name;
            // The key combines name and byte count, so a test image replaced by one of another
            // size is fitted anew.
            jpeg = Fitted(QStringLiteral("test/%1/%2").arg(img.name).arg(img.bytes.size()), img.bytes, w, h);
            // seeded images share one small picture to save memory; each stands for a picture
            // of its own
            pictureKey = YdSimResultBuilder::PictureKey(img.bytes)
                         ^ (img.seeded ? YdSimResultBuilder::PictureKey(img.name.toUtf8()) : 0u);
        }
        in.testRunPos = position;
    }
    // A synthetic picture is compressed at full size only when someone takes it; reduced frames
    // are drawn at their own size.
    std::shared_ptr<YdSimLazyJpeg> frame;
    const bool synthetic = job.kind != BaseImage && !job.imageSource;
    // Camera pictures: replay mode takes stored pictures, otherwise the frame is drawn lazily;
    // both place synthetic objects by frame number.
    if (synthetic && replay) {
        in.objects = YdSimFrameRenderer::Objects(frameNo, w, h);
        frame = YdSimLazyJpeg::Of(m_replay.Picture(frameNo, w, h, brightness));
    } else if (synthetic) {
        in.objects = YdSimFrameRenderer::Objects(frameNo, w, h);
        frame = std::make_shared<YdSimLazyJpeg>([frameNo, w, h, brightness] {
            return YdSimFrameRenderer::Encode(YdSimFrameRenderer::Render(frameNo, w, h, brightness));
        });
        // A picture compressed ahead for this frame saves the encoding; otherwise the lazy frame
        // encodes on first use.
        const QByteArray ahead = TakeAhead(frameNo, w, h, brightness);
        if (!ahead.isEmpty())
            frame->Supply(ahead);
        // Pictures are compressed ahead only for continuous runs in which some session takes
        // full-size frames; reduced payloads are drawn separately and never use them.
        if ((job.kind == Live || job.kind == Single) && WantsFullFrames(*cam))
            StartAhead(frameNo, w, h, brightness, fps);
    } else if (!jpeg.isEmpty()) {
        frame = YdSimLazyJpeg::Of(jpeg);
        in.still = true;
        in.pictureKey = pictureKey;
    }
    // frame is empty only for a still source whose picture could not be found or fitted.
    if (!frame) {
        // the test image went away or cannot be read: the run ends
        bool ended = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (serial == m_serial && m_active) {
                ++m_serial;
                m_active = false;
                ended = true;
            }
        }
        // Only image-source Live and AllImages runs announce their end; a base-image run ends
        // silently.
        if (ended && job.imageSource && (job.kind == Live || job.kind == AllImages))
            cam->PostMessage("TestImageEnd_OK");
        return;
    }

    // Built without any lock; the run may be stopped meanwhile, which the commit below checks.
    YdSimResultBuilder::Output built = YdSimResultBuilder::Build(in);

    // commit: counters, statistics, latest result and frame
    bool endWithMessage = false;
    bool goOn = false;
    std::map<quint64, bool> reduce;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (serial != m_serial || !m_active)
            return;   // stopped meanwhile: the frame is dropped
        // Counters and statistics change only for frames whose run is still current.
        ++m_total;
        if (!built.ok)
            ++m_ng;
        m_frameNo = frameNo;
        m_curResult = built.ok ? 0 : 1;
        m_lastCost = built.result.nTotalCost;
        // Account gets the updated totals: the 5th frame, when it is the 2nd NG, passes total 5
        // and ng 2.
        YdSimResultBuilder::Account(&built.result, &m_stats, m_total, m_ng);
        m_lastResult = built.result;
        m_lastFrame = frame;
        // Live on camera pictures and Single go on; Live on a test image inspects it once and ends
        // with the message; Once and BaseImage end after this frame; AllImages advances the
        // position in the stored job.
        switch (job.kind) {
        case Live:
            goOn = !job.imageSource;
            endWithMessage = job.imageSource;
            break;
        case Single:
            goOn = true;
            break;
        case AllImages:
            m_job.nextPosition = job.nextPosition + 1;
            goOn = true;
            break;
        default:
            break;
        }
        // Both branches end the run the same way; they differ only in whether the end message is
        // posted after delivery.
        if (!goOn && !endWithMessage) {
            m_active = false;
            ++m_serial;
        }
        if (endWithMessage) {
            m_active = false;
            ++m_serial;
        }
        reduce = m_reduce;
    }
    if (job.kind == AllImages) {
        auto tests = cam->Ext<YdSimTestImages>();
        // Positions are 1-based: with 3 test images the frames at positions 1 and 2 go on, and the
        // one at position 3 ends the run since 3 >= 3.
        if (job.nextPosition >= tests->Count()) {
            // that was the last image
            std::lock_guard<std::mutex> lock(m_mutex);
            if (serial == m_serial && m_active) {
                m_active = false;
                ++m_serial;
                goOn = false;
                endWithMessage = true;
            } else {
                goOn = false;
            }
        }
    }
    if (job.imageSource && !testName.isEmpty()) {
        auto tests = cam->Ext<YdSimTestImages>();
        // Each inspected test image records its verdict; all-images runs also move the shown
        // position along.
        tests->SetRunStatus(position, testName, built.ok);
        if (job.kind == AllImages)
            tests->SetRunPosition(position);
    }

    // the camera keeps and hands on the picture before any client sees the frame, so a client
    // that reacts to a frame (stops saving, lists the images) finds it there
    YdSimWorld::Instance().Saving().Offer(cameraIndex, frame, built.result);
    // modelType 2 and 3 store no pictures even with an enabled saveimage module; the format is
    // read from the module on each frame.
    if (!saveModule.type.isEmpty() && modelType != 2 && modelType != 3 && YdSimResultBuilder::SavesImage(saveModule, built.ok))
        cam->Ext<YdSimCameraStore>()->AddImage(serialNo, frame->Bytes(), built.ok,
                                               int(YdSimResultBuilder::ModuleValue(saveModule, QStringLiteral("SaveimageFormat")).toLongLong()));

    // test faults of the next frame: raw pixels instead of a JPEG, or data that do not decode
    const bool rawPixels = YdSimWorld::Instance().TakeCorrupt(serialNo, QStringLiteral("FramePixelType"));
    const bool damaged = YdSimWorld::Instance().TakeCorrupt(serialNo, QStringLiteral("FrameData"));
    auto applyFaults = [&](std::shared_ptr<YdSimFramePayload> p) {
        if (damaged) {
            // The data are replaced by a fixed short header and 256 filler bytes, and Finalize is
            // run again on them.
            p->data = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(256, '\x55');
            p->Finalize();
        }
        if (rawPixels)
            p->info.nPixelType = 0x01080001u;  // 8-bit mono, not a JPEG file
        return std::shared_ptr<const YdSimFramePayload>(p);
    };
    // payloads: full size, and reduced when a session asks for it
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Reduced payloads are half size each way, e.g. 1280x960 becomes 640x480, and masks are
    // rescaled from camera pixels to the payload size.
    auto makePayload = [&](bool reduced) {
        std::shared_ptr<YdSimFramePayload> p = NewPayload();
        const int pw = reduced ? w / 2 : w, ph = reduced ? h / 2 : h;
        if (!reduced)
            p->data = frame->Bytes();
        else if (synthetic && replay)
            p->data = m_replay.Picture(frameNo, pw, ph, brightness);
        else if (synthetic)
            p->data = YdSimFrameRenderer::Encode(YdSimFrameRenderer::Render(frameNo, pw, ph, brightness));
        else
            p->data = YdSimFrameRenderer::Fit(frame->Bytes(), pw, ph);
        p->result = built.result;
        p->info.nWidth = pw;
        p->info.nHeight = ph;
        p->info.nFrameNo = frameNo;
        p->info.nCaptureTime = now;
        p->info.nTestRunPos = position;
        for (const YdSimResultBuilder::Mask& m : built.masks) {
            p->masks.append(YdSimFrameRenderer::Mask(m.box, QSize(w, h), pw, ph));
            p->maskModuleIds.append(m.moduleId);
        }
        p->Finalize();
        return applyFaults(p);
    };
    std::shared_ptr<const YdSimFramePayload> full, small;
    // Held across all posts of this frame, so frames of two runs never interleave.
    std::unique_lock<std::mutex> posting(m_postMutex);
    // A newer run has already posted a frame, so this older one goes to no session, although it
    // was counted above.
    const bool overtaken = serial < m_postedSerial;
    if (!overtaken)
        m_postedSerial = serial;
    for (const auto& s : cam->Sessions()) {
        if (overtaken || s->closed || s->dead || !s->LoggedIn() || !s->dispatcher.HasResultCallback() || s->dispatcher.IsPaused())
            continue;
        auto r = reduce.find(s->id);
        const bool wantsSmall = r != reduce.end() && r->second;
        // At most one full and one reduced payload are built per frame, each shared by every
        // session that takes that size.
        std::shared_ptr<const YdSimFramePayload>& p = wantsSmall ? small : full;
        if (!p)
            p = makePayload(wantsSmall);
        // the object's current image is the frame from the moment its callback may run
        s->SetLastFrame(frame);
        s->dispatcher.PostFrame(p);
    }
    posting.unlock();
    // Dropping the local references leaves the dispatchers as the only owners, so LiveFrames falls
    // as sessions release them.
    full.reset();
    small.reset();
    // Posted after the frame, so clients see the last result before the end message.
    if (endWithMessage)
        cam->PostMessage("TestImageEnd_OK");

    if (goOn && waitsForTrigger) {
        // triggers that came meanwhile are served at once, else the next look comes shortly
        bool pending = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            pending = m_triggers > 0;
        }
        Schedule(cam, serial, pending ? 0 : kTriggerPollMs);
        return;
    }
    if (goOn) {
        // The period is in whole ms, minus the time already spent: at 10 fps with 30 ms of work
        // the next tick comes after 70 ms. Above 1000 fps the period is still 1 ms, and a tick
        // that overran its period starts at once.
        const qint64 period = qMax<qint64>(1, qint64(1000.0 / qMax(0.01, fps)));
        Schedule(cam, serial, qMax<qint64>(0, period - (YdSimClock::NowMs() - started)));
    }
}

void YdSimRunState::OnEvent(YdSimCamera&, const YdSimCameraEvent& event)
{
    switch (event.kind) {
    // Run-end and offline events stop the run without a message.
    case YdSimCameraEvent::RunEnded:
    case YdSimCameraEvent::Offline:
        Stop();
        break;
    // A new scheme restarts statistics and clears fitted pictures but leaves a running run going;
    // its next tick reads the new scheme.
    case YdSimCameraEvent::SchemeLoaded: {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_total = 0;
        m_ng = 0;
        m_curResult = -1;
        m_stats.clear();
        m_lastResult = SOLUTION_RESULT();
        m_lastFrame.reset();
        m_fitted.clear();
        break;
    }
    // A factory reset also leaves test-image mode; the fitted-picture cache stays.
    case YdSimCameraEvent::FactoryReset: {
        Stop();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_imageMode = false;
        m_total = 0;
        m_ng = 0;
        m_curResult = -1;
        m_stats.clear();
        m_lastResult = SOLUTION_RESULT();
        m_lastFrame.reset();
        break;
    }
    default:
        break;
    }
}
