// The run page's frame path, offscreen, against the real simulated camera at 1280 x 1024 with
// results and masks:
//  (a) frames shown per second (decoded, result and mask rendered, painted) against the raw JPEG
//      decode rate of the same frames on one thread of the same machine (the mean of a measure
//      before and one after), and their ratio;
//      Beside it the client's CPU time per frame shown (every thread of the process but the
//      camera's engine: callback, decode, masks, result shapes, paint) against the one-thread
//      decode time of one frame, and what two threads decoding beside each other give on the
//      cores held (on a shared machine less than twice one). The camera runs in replay mode
//      (pictures compressed once beforehand), so its own work takes little from the client's cores;
//  (b) overload: the camera faster than a deliberately slowed paint; display lag in frame periods
//      (newest counted frame minus shown frame when it is painted) and resident memory at the
//      start and the end.
//
// The image view is 1280 x 900 unless a size is given (e.g. 880x560, the view of the main window
// on a 1366 x 768 screen); frames are made at the size the view draws them, as in the client.
//
//   QT_QPA_PLATFORM=offscreen bench_runpage [seconds for (a), default 5] [seconds for (b), default 60]
//       [view size WxH]

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdio>
#include <mutex>
#include <thread>

#include <sched.h>
#include <unistd.h>

#include "FrameCollector.h"
#include "BenchCamera.h"
#include "IYdDeviceControl.h"
#include "JpegCodec.h"
#include "PLXRenderWidget.h"
#include "RunInfoWidget.h"
#include "SchemeRunWidget.h"
#include "YdControlManager.h"
#include "YdSimCamera.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"

namespace {

long ResidentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// CPU time (ms) of the whole process so far, threads that ended included.
double ProcessCpuMs()
{
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = f.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    return fields.size() > 12 ? (fields.at(11).toDouble() + fields.at(12).toDouble()) * tick : 0;
}

// Busy and total time (ms) so far of the cores the process may run on.
struct CoreTimes
{
    int cores = 0;
    double busy = 0;
    double total = 0;
};

CoreTimes HeldCoreTimes()
{
    CoreTimes out;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return out;
    QFile f(QStringLiteral("/proc/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.startsWith("cpu") || line.size() < 4 || line.at(3) == ' ')
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        const int cpu = fields.at(0).mid(3).toInt();
        if (fields.size() < 9 || !CPU_ISSET(cpu, &set))
            continue;
        // user nice system idle iowait irq softirq steal
        double all = 0;
        for (int i = 1; i <= 8; ++i)
            all += fields.at(i).toDouble();
        const double idle = fields.at(4).toDouble() + fields.at(5).toDouble();
        ++out.cores;
        out.busy += (all - idle) * tick;
        out.total += all * tick;
    }
    return out;
}

// Names of the threads of the process, by thread id.
QMap<int, QString> ThreadNames()
{
    QMap<int, QString> out;
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        if (f.open(QIODevice::ReadOnly))
            out.insert(tid.toInt(), QString::fromUtf8(f.readAll().trimmed()));
    }
    return out;
}

// Time (ms) each thread of the process has waited for a core so far, by thread id.
QMap<int, double> ThreadRunDelayMs()
{
    QMap<int, double> out;
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = f.readAll().trimmed().split(' ');
        if (fields.size() > 1)
            out.insert(tid.toInt(), fields.at(1).toDouble() / 1e6);
    }
    return out;
}

// CPU time (ms) of each thread of the process so far, by thread id.
QMap<int, double> ThreadCpuMs()
{
    QMap<int, double> out;
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = f.readAll();
        // fields after the command name in parentheses: utime and stime are the 12th and 13th
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            out.insert(tid.toInt(), (fields.at(11).toDouble() + fields.at(12).toDouble()) * tick);
    }
    return out;
}

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(std::function<void()> onPaint) : m_onPaint(std::move(onPaint)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool handled = QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Paint)
            m_onPaint();
        return handled;
    }

private:
    std::function<void()> m_onPaint;
};

// The event loop as the application runs it: blocked until there is something to do.
void RunFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? atof(argv[1]) : 5.0;
    const double overloadSeconds = argc > 2 ? atof(argv[2]) : 60.0;
    QSize viewSize(1280, 900);
    if (argc > 3) {
        const QStringList parts = QString::fromLatin1(argv[3]).split(QLatin1Char('x'));
        const QSize asked(parts.value(0).toInt(), parts.value(1).toInt());
        if (!asked.isEmpty())
            viewSize = asked;
    }
    IYdDeviceControl* camera = LoginBenchCamera(1);
    if (camera == nullptr)
        return 1;
    std::shared_ptr<YdSimCamera> sim = YdSimWorld::Instance().CameraByIndex(1);
    QString serial;
    {
        std::lock_guard<std::mutex> lock(sim->mutex);
        sim->imageWidth = 1280;
        sim->imageHeight = 1024;
        serial = sim->serial;
    }
    // The camera's own work (drawing and compressing a frame) is not the client's: it cycles
    // through pictures compressed once.
    YdSimWorld::Instance().SetReplay(serial, true);

    // Raw decode rate of the camera's own frames.
    YdSimWorld::Instance().SetFrameRate(serial, 30);
    FrameCollector collect;
    camera->RegisterResultCallback(&FrameCollector::OnResult, &collect);
    camera->StartRun(true);
    for (int i = 0; i < 1000; ++i) {
        {
            std::lock_guard<std::mutex> lock(collect.mutex);
            if (collect.jpegs.size() >= FrameCollector::kFrames)
                break;
        }
        QThread::msleep(10);
    }
    camera->StopRunMode();
    camera->RegisterResultCallback(nullptr, nullptr);
    QList<QByteArray> jpegs;
    {
        std::lock_guard<std::mutex> lock(collect.mutex);
        jpegs = collect.jpegs;
    }
    if (jpegs.isEmpty()) {
        std::printf("No frame from the simulated camera.\n");
        return 1;
    }
    QElapsedTimer t;
    QSize size;
    // Taken before and after (a): on a shared machine the cores' speed drifts over a run, and
    // the ratio is to the mean of both.
    auto rawDecodeRate = [&jpegs](double forSeconds) {
        QElapsedTimer clock;
        clock.start();
        int decoded = 0;
        while (clock.elapsed() < forSeconds * 1000) {
            QImage image;
            image.loadFromData(jpegs.at(decoded % jpegs.size()), "JPG");
            ++decoded;
        }
        return decoded * 1000.0 / double(clock.elapsed());
    };
    size = QImage::fromData(jpegs.first(), "JPG").size();
    const double decodeBefore = rawDecodeRate(seconds / 2);
    // What two cores give beside each other here: on a shared machine two threads decoding at
    // once may each go slower than one alone (cores that share their hardware with others).
    double side[2] = {0, 0};
    {
        std::thread other([&] { side[1] = rawDecodeRate(1.0); });
        side[0] = rawDecodeRate(1.0);
        other.join();
    }
    t.start();
    // the same frames through the client's own decoder, for comparison
    t.restart();
    int ownDecoded = 0;
    while (t.elapsed() < seconds * 1000) {
        const QByteArray& jpeg = jpegs.at(ownDecoded % jpegs.size());
        QImage image;
        JpegCodec::Decode(reinterpret_cast<const uchar*>(jpeg.constData()), jpeg.size(), &image);
        ++ownDecoded;
    }
    const double ownDecodeRate = ownDecoded * 1000.0 / double(t.elapsed());

    SchemeRunWidget page;
    YfRenderWidget view(0);
    view.resize(viewSize);
    view.show();
    page.show();
    std::atomic<int> newest{0};  // total count of the newest frame the camera delivered
    QObject::connect(page.RunInfo(), &RunInfoWidget::SigUpdateRuntimeInfo, page.RunInfo(),
                     [&newest](DEVICE_RUNTIME_INFO info) { newest = int(info.nTotalNum); }, Qt::DirectConnection);
    int shown = 0;
    int handed = 0;  // frames handed to the view, painted or not
    int paintDelayMs = 0;
    double lagSum = 0;
    int lagMax = 0;
    int pendingTotal = -1;  // total count of the frame handed to the view and not yet painted
    QObject::connect(&page, &SchemeRunWidget::SigImageUpdated, &view,
                     [&](QImage image, QImage mask, QVariant result) {
                         view.UpdateImage(image, mask, result);
                         ++handed;
                         pendingTotal = result.value<SOLUTION_RESULT>().nTotalNum;
                     });
    // A frame counts as shown when the view paints it; the lag is taken at that moment.
    PaintCounter counter([&] {
        if (pendingTotal < 0)
            return;
        const int lag = newest - pendingTotal;
        lagSum += lag;
        lagMax = qMax(lagMax, lag);
        ++shown;
        pendingTotal = -1;
        if (paintDelayMs > 0)
            QThread::msleep(paintDelayMs);  // a slow screen: every paint takes this much longer
    });
    view.GetRenderWidget()->installEventFilter(&counter);
    // As the main window wires them: frames are made at the size the view draws them.
    QObject::connect(view.GetRenderWidget(), &PLXRenderWidget::SigZoomChanged, &page, &SchemeRunWidget::OnDrawnScaleChanged);
    QObject::connect(view.GetRenderWidget(), &PLXRenderWidget::SigPictureShown, &page, &SchemeRunWidget::OnPictureShown);

    // (a) the camera as fast as it goes; the screen keeps up or takes the newest frame.
    YdSimWorld::Instance().SetFrameRate(serial, 1000);
    page.OnRunMode(RUN_MODE_CONTINUOUS, false, false);
    RunFor(1.0);
    const int startCount = newest;
    shown = 0;
    handed = 0;
    const int replacedBefore = page.ReplacedFrames();
    const int staleBefore = page.StaleFrames();
    const int decodedBefore = page.DecodedFrames();
    const CoreTimes coresBefore = HeldCoreTimes();
    const QMap<int, double> cpuBefore = ThreadCpuMs();
    const QMap<int, double> delayBefore = ThreadRunDelayMs();
    const double processBefore = ProcessCpuMs();
    t.restart();
    RunFor(seconds);
    const double elapsed = t.elapsed() / 1000.0;
    const double processCpu = ProcessCpuMs() - processBefore;
    const CoreTimes coresAfter = HeldCoreTimes();
    const int replaced = page.ReplacedFrames() - replacedBefore;
    const int stale = page.StaleFrames() - staleBefore;
    const int decoded = page.DecodedFrames() - decodedBefore;
    const QMap<int, double> cpuAfter = ThreadCpuMs();
    const QMap<int, double> delayAfter = ThreadRunDelayMs();
    const QMap<int, QString> names = ThreadNames();
    double cameraCpu = 0;
    for (auto it = cpuAfter.cbegin(); it != cpuAfter.cend(); ++it)
        if (names.value(it.key()) == QLatin1String("ydsim-engine"))
            cameraCpu += it.value() - cpuBefore.value(it.key());
    const double shownRate = shown / elapsed;
    const double cameraRate = (newest - startCount) / elapsed;
    page.OnRunMode(RUN_MODE_STOP, false, false);
    RunFor(0.5);
    const double decodeAfter = rawDecodeRate(seconds / 2);
    const double decodeRate = (decodeBefore + decodeAfter) / 2;
    std::printf("frame %dx%d, view %dx%d, drawn at %.0f %%\n", size.width(), size.height(), viewSize.width(),
                viewSize.height(), view.GetRenderWidget()->GetCurrentZoomRatio() * 100.0);
    std::printf("raw JPEG decode, one thread: %.1f fps (before the run %.1f, after it %.1f; the client's decoder: %.1f fps)\n",
                decodeRate, decodeBefore, decodeAfter, ownDecodeRate);
    std::printf("two threads decoding beside each other: %.1f + %.1f fps, %.2f x one thread alone\n", side[0], side[1],
                (side[0] + side[1]) / decodeRate);
    std::printf("camera delivered: %.1f fps\n", cameraRate);
    std::printf("frames shown by the client: %.1f fps (ratio to raw decode %.2f); handed to the view %.1f fps\n",
                shownRate, shownRate / decodeRate, handed / elapsed);
    std::printf("decoded and replaced before the screen took them %.1f fps, dropped before or while decoding %.1f fps\n",
                replaced / elapsed, stale / elapsed);
    std::printf("pictures decoded %.1f fps, %.2f per frame shown\n", decoded / elapsed, shown > 0 ? double(decoded) / shown : 0.0);
    // Work of other processes on the cores this one is held to takes them from the client.
    const double heldMs = (coresAfter.total - coresBefore.total);
    const double busyMs = (coresAfter.busy - coresBefore.busy);
    if (heldMs > 0)
        std::printf("cores held: %d; this process used %.0f %% of them, other work %.0f %%\n", coresAfter.cores,
                    100.0 * processCpu / heldMs, 100.0 * qMax(0.0, busyMs - processCpu) / heldMs);
    const double clientPerFrame = shown > 0 ? (processCpu - cameraCpu) / shown : 0.0;
    std::printf("client CPU per frame shown: %.2f ms (callback, decode, masks, result shapes, paint), %.2f x the "
                "one-thread decode of one frame (%.2f ms); camera engine %.2f ms per frame shown\n",
                clientPerFrame, clientPerFrame * decodeRate / 1000.0, 1000.0 / decodeRate,
                shown > 0 ? cameraCpu / shown : 0.0);
    // Where the time goes: the busiest threads (camera engine, result callback, GUI), as the share
    // of one core and CPU time per frame shown. A thread near 100 % is the limit.
    QList<QPair<double, int>> busy;
    for (auto it = cpuAfter.cbegin(); it != cpuAfter.cend(); ++it)
        busy.append({it.value() - cpuBefore.value(it.key()), it.key()});
    std::sort(busy.begin(), busy.end(), [](const QPair<double, int>& a, const QPair<double, int>& b) { return a.first > b.first; });
    for (int i = 0; i < qMin(6, busy.size()); ++i)
        std::printf("  thread %d %s: %.0f %% of a core, %.2f ms CPU per frame shown, %.0f %% of the time waiting for a core%s\n",
                    busy.at(i).second, qPrintable(names.value(busy.at(i).second)), busy.at(i).first / (elapsed * 10.0),
                    shown > 0 ? busy.at(i).first / shown : 0.0,
                    (delayAfter.value(busy.at(i).second) - delayBefore.value(busy.at(i).second)) / (elapsed * 10.0),
                    busy.at(i).second == int(getpid()) ? " (GUI)" : "");

    // (b) overload: camera at 25 fps, every paint takes 100 ms more than the real work.
    const double fps = 25;
    YdSimWorld::Instance().SetFrameRate(serial, fps);
    paintDelayMs = 100;
    page.OnRunMode(RUN_MODE_CONTINUOUS, false, false);
    RunFor(2.0);
    shown = 0;
    lagSum = 0;
    lagMax = 0;
    const long rssStart = ResidentKb();
    const int overloadStart = newest;
    t.restart();
    RunFor(overloadSeconds / 2);
    const long rssMiddle = ResidentKb();
    RunFor(overloadSeconds / 2);
    const double overloadElapsed = t.elapsed() / 1000.0;
    const long rssEnd = ResidentKb();
    page.OnRunMode(RUN_MODE_STOP, false, false);
    std::printf("overload %.0f s: camera %.1f fps, shown %.1f fps, frames replaced before showing %d\n", overloadElapsed,
                (newest - overloadStart) / overloadElapsed, shown / overloadElapsed, page.ReplacedFrames());
    std::printf("display lag in frame periods: mean %.2f, max %d\n", shown > 0 ? lagSum / shown : 0.0, lagMax);
    std::printf("resident memory: start %ld kB, middle %ld kB, end %ld kB (end - start %+ld kB)\n", rssStart, rssMiddle,
                rssEnd, rssEnd - rssStart);
    camera->RegisterResultCallback(nullptr, nullptr);
    camera->Logout();
    YdControlManager::Instance()->RemoveDevice(1);
    return 0;
}
