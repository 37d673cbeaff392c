// Nine simulated cameras at 1280 x 1024 and 30 frames per second, reduced frames, into the 3 x 3
// monitoring grid (offscreen): frames painted per second in each cell (lowest and median), the
// rate the cameras delivered, and beside them the decode rate of the same frames (as the cells
// decode them: reduced, scaled to the cell) on one thread of the same cores.
//
//   QT_QPA_PLATFORM=offscreen taskset -c 0,1 bench_multicamera [seconds, default 10]

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "FrameCollector.h"
#include "IYdDeviceControl.h"
#include "PLXRenderWidget.h"
#include "YdControlManager.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "YdSimCamera.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"

namespace {

// Nine cameras fill the 3 x 3 grid; the same 1-based index picks the device record, the serial,
// the simulated camera and the grid cell.
constexpr int kCameras = 9;

QString Serial(int index)
{
    // Zero-padded to two digits, so index 3 gives "BENCH03". The world file and SetFrameRate both
    // use this string, so the two must stay alike.
    return QStringLiteral("BENCH%1").arg(index, 2, 10, QChar('0'));
}

// Nine cameras on one simulated interface.
bool WriteWorld(const QString& path)
{
    QJsonArray cameras;
    for (int i = 1; i <= kCameras; ++i)
        cameras.append(QJsonObject{{"index", i}, {"serial", Serial(i)}, {"ip", QStringLiteral("127.1.1.%1").arg(100 + i)},
                                   {"prefix", 24}, {"nic", 1}});
    const QJsonObject world{{"nics", QJsonArray{QJsonObject{{"name", "eth0"}, {"ip", "127.1.1.10"}, {"prefix", 24}}}},
                            {"cameras", cameras}};
    QFile f(path);
    // Fails when the file cannot be opened or when nothing gets written.
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(world).toJson()) > 0;
}

// Counts the paints of a cell's view that show a frame handed to it.
class PaintCounter : public QObject
{
public:
    // Set by the cell's SigImageUpdated lambda when a non-null image arrives, and cleared by the
    // next paint. Several paints after one frame count once, and a paint with no new frame counts
    // nothing.
    bool pending = false;
    int painted = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The base filter runs first and its result is returned, so the paint still reaches the
        // view.
        const bool handled = QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Paint && pending) {
            pending = false;
            ++painted;
        }
        return handled;
    }
};

// CPU time in clock ticks of the GUI thread and of the whole process (the simulated cameras'
// frame production runs in the process too).
struct CpuTicks
{
    long long gui = 0;
    long long all = 0;
};

// Returns 0 when the stat file can't be read or has too few fields.
long long TaskTicks(const QString& statPath)
{
    QFile f(statPath);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = f.readAll();
    // Fields after the command name in parentheses: utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // The split starts two bytes past the last ')', which skips ") ". That way a command name
    // containing spaces can't shift the fields, and index 0 is the state field.
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : 0;
}

CpuTicks ReadCpu()
{
    CpuTicks t;
    // The main thread's task id equals the process id, and QApplication runs on the main thread
    // here.
    t.gui = TaskTicks(QStringLiteral("/proc/self/task/%1/stat").arg(QCoreApplication::applicationPid()));
    t.all = TaskTicks(QStringLiteral("/proc/self/stat"));
    return t;
}

void RunFor(double seconds)
{
    QElapsedTimer t;
    t.start();
    // The 5 ms limit on each processEvents call returns control often enough to check the timer.
    while (t.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Decodes the frames one after another as a cell of that view size does.
double DecodeRate(const QList<QByteArray>& jpegs, const QSize& view, double seconds, QSize* decoded)
{
    QElapsedTimer t;
    t.start();
    int n = 0;
    while (t.elapsed() < seconds * 1000) {
        // Cycles through the collected frames, so the list must be non-empty; main returns earlier
        // when it is empty. After the loop, *decoded holds the size of the last picture.
        const QByteArray& bytes = jpegs.at(n % jpegs.size());
        *decoded = YdMultiOneRender::DecodeForView(bytes.constData(), bytes.size(), view.width(), view.height()).size();
        ++n;
    }
    return n * 1000.0 / double(t.elapsed());
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString worldPath = dir.filePath(QStringLiteral("world.json"));
    if (!dir.isValid() || !WriteWorld(worldPath)) {
        std::printf("The camera world could not be written.\n");
        return 1;
    }
    // Set before the plugin is loaded and the devices are created. The temporary directory and its
    // file last until main returns.
    qputenv("YDSIM_CONFIG", worldPath.toLocal8Bit());
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? atof(argv[1]) : 10.0;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // Prints -1 when the affinity can't be read; under "taskset -c 0,1" it prints 2.
    const int cores = sched_getaffinity(0, sizeof(cpus), &cpus) == 0 ? CPU_COUNT(&cpus) : -1;

    YdControlManager::Instance()->LoadPlugin();
    std::vector<IYdDeviceControl*> cameras;
    for (int i = 1; i <= kCameras; ++i) {
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(i);
        IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
        char user[16] = "Admin";
        char password[17] = "admin123";
        if (camera == nullptr || !camera->Login(user, password, false)) {
            std::printf("Simulated camera %d could not be logged in.\n", i);
            return 1;
        }
        std::shared_ptr<YdSimCamera> sim = YdSimWorld::Instance().CameraByIndex(i);
        {
            // Taken under the camera's mutex, because frame production runs on other threads of
            // the process.
            std::lock_guard<std::mutex> lock(sim->mutex);
            sim->imageWidth = 1280;
            sim->imageHeight = 1024;
        }
        YdSimWorld::Instance().SetFrameRate(Serial(i), 30);
        // Reduced frames, as the grid cells receive them.
        camera->SetReduceImage(true);
        cameras.push_back(camera);
    }

    // The frames of camera 1 as the cells receive them (reduced), for the decode baseline.
    FrameCollector collect;
    cameras[0]->RegisterResultCallback(&FrameCollector::OnResult, &collect);
    cameras[0]->StartRun(true);
    // Waits at most 1000 x 10 ms, about 10 s, for kFrames frames. It may end with fewer frames,
    // and ending with none is handled below.
    for (int i = 0; i < 1000; ++i) {
        {
            std::lock_guard<std::mutex> lock(collect.mutex);
            if (collect.jpegs.size() >= FrameCollector::kFrames)
                break;
        }
        QThread::msleep(10);
    }
    cameras[0]->StopRunMode();
    // Unregistered after the run stops, so the callback no longer reaches the local collector.
    cameras[0]->RegisterResultCallback(nullptr, nullptr);
    QList<QByteArray> jpegs;
    {
        std::lock_guard<std::mutex> lock(collect.mutex);
        jpegs = collect.jpegs;
    }
    if (jpegs.isEmpty()) {
        std::printf("No frame from the simulated cameras.\n");
        return 1;
    }

    // Called before the grid is constructed.
    YdUtilInteface::SetWindowDivision(9);
    YdMultiRenderWidget grid;
    grid.resize(1920, 1080);
    grid.show();
    QMap<YdMultiRenderWidget::CeilIndex, int> layout;
    for (int i = 0; i < kCameras; ++i)
        layout.insert(YdMultiRenderWidget::CeilIndex(i / 3, i % 3), i + 1);
    grid.SetCellCameraMap(layout);
    std::vector<PaintCounter> counters(kCameras);
    for (int i = 0; i < kCameras; ++i) {
        auto* cell = static_cast<YdMultiOneRender*>(grid.FindRender(i + 1));
        PaintCounter* counter = &counters[size_t(i)];
        QObject::connect(cell, &YdMultiOneRender::SigImageUpdated, cell,
                         [counter](QImage image) { counter->pending = !image.isNull(); });
        // The filter goes on the cell's drawing widget, the one whose paints show the frames.
        cell->GetRenderView()->GetRenderWidget()->installEventFilter(counter);
    }
    // Lets the shown grid lay out, so the size read next is the real cell view size.
    RunFor(0.5);
    const QSize viewSize = static_cast<YdMultiOneRender*>(grid.FindRender(1))->GetRenderView()->GetRenderWidget()->size();

    QSize cellDecodeSize;
    // The decode baseline runs before the cells start, so it doesn't compete with their decoding.
    const double cellRate = DecodeRate(jpegs, viewSize, 2.0, &cellDecodeSize);

    for (int i = 0; i < kCameras; ++i)
        static_cast<YdMultiOneRender*>(grid.FindRender(i + 1))->StartRunOpt(false, false);
    // Warm-up: paints from the first second are discarded by zeroing the counters.
    RunFor(1.0);
    for (PaintCounter& c : counters)
        c.painted = 0;
    std::vector<qint64> before(kCameras);
    for (int i = 0; i < kCameras; ++i) {
        DEVICE_RUNTIME_INFO info;
        cameras[size_t(i)]->GetRuntimeInfo(&info);
        // nTotalNum is the camera's running frame count. The delivered rate is the difference over
        // the elapsed time, so 300 frames in 10 s gives 30 fps.
        before[size_t(i)] = info.nTotalNum;
    }
    const CpuTicks cpuBefore = ReadCpu();
    QElapsedTimer t;
    t.start();
    RunFor(seconds);
    const double elapsed = t.elapsed() / 1000.0;
    const CpuTicks cpuAfter = ReadCpu();
    std::vector<double> painted;
    double delivered = 0;
    int replaced = 0;
    for (int i = 0; i < kCameras; ++i) {
        painted.push_back(counters[size_t(i)].painted / elapsed);
        DEVICE_RUNTIME_INFO info;
        cameras[size_t(i)]->GetRuntimeInfo(&info);
        delivered += (info.nTotalNum - before[size_t(i)]) / elapsed;
        // Replaced frames are summed over the whole run, not only the measured slice.
        replaced += static_cast<YdMultiOneRender*>(grid.FindRender(i + 1))->ReplacedFrames();
    }
    for (int i = 0; i < kCameras; ++i)
        static_cast<YdMultiOneRender*>(grid.FindRender(i + 1))->StartRunOpt(false, false);
    // Sorted so that front is the lowest, back the highest, and painted[size / 2] the median; with
    // nine cells that is index 4, the fifth value.
    std::sort(painted.begin(), painted.end());

    std::printf("cores: %d\n", cores);
    std::printf("cell view %dx%d, the cameras' reduced frames decoded at %dx%d\n", viewSize.width(), viewSize.height(),
                cellDecodeSize.width(), cellDecodeSize.height());
    std::printf("decode of the same frames on one thread: %.1f fps (%.1f fps per cell for nine cells)\n", cellRate,
                cellRate / kCameras);
    std::printf("cameras delivered: %.1f fps per camera (mean)\n", delivered / kCameras);
    std::printf("frames painted per cell: lowest %.1f fps, median %.1f fps, highest %.1f fps (target 25)\n",
                painted.front(), painted[painted.size() / 2], painted.back());
    std::printf("frames replaced before the screen took them: %d\n", replaced);
    // At least 1 tick, so the shares below never divide by zero.
    const long long allTicks = qMax(1LL, cpuAfter.all - cpuBefore.all);
    // Cores in use equals ticks / ticks per second / elapsed time. For example, 1500 ticks at 100
    // per second over 10 s gives 1.5 cores. The share outside the GUI thread is whatever the GUI
    // thread's ticks leave.
    std::printf("CPU while running: %.2f cores in all, GUI thread %.0f %%, the other threads (simulated cameras' frame "
                "production, cells' decoding) %.0f %%\n",
                double(allTicks) / double(sysconf(_SC_CLK_TCK)) / elapsed,
                100.0 * double(cpuAfter.gui - cpuBefore.gui) / double(allTicks),
                100.0 * double(allTicks - (cpuAfter.gui - cpuBefore.gui)) / double(allTicks));

    // The grid lets go of its renders before the cameras are stopped, logged out and removed.
    grid.DetachAllRenders();
    for (int i = 0; i < kCameras; ++i) {
        cameras[size_t(i)]->SetReduceImage(false);
        cameras[size_t(i)]->StopRun();
        cameras[size_t(i)]->Logout();
        YdControlManager::Instance()->RemoveDevice(i + 1);
    }
    return 0;
}
