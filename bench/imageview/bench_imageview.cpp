// Frames per second of the image view: UpdateImage of a simulated camera's frame with its real
// result (shapes built and set on the result layer, costs shown) and one synchronous repaint;
// against the bare render widget given the same frames without a result. The ratio is the
// per-frame price of the result rendering.
//
//   QT_QPA_PLATFORM=offscreen bench_imageview [seconds per measurement, default 2]

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <cstdio>

#include "BenchCamera.h"
#include "IYdDeviceControl.h"
#include "PLXRenderWidget.h"
#include "ResultFrame.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"

namespace {

// Holds the first frame the result callback delivers. The callback writes `done` while main polls
// it between sleeps, which is why it is atomic.
struct Grab
{
    std::atomic<bool> done{false};
    ResultFrame frame;
    static void OnResult(const FrameInfo* f, const SOLUTION_RESULT* r, const void* mask, void* user)
    {
        auto* g = static_cast<Grab*>(user);
        // Only the first delivery is copied. Later calls return at once, so `frame` is not
        // rewritten while main uses it.
        if (g->done)
            return;
        g->frame.FromCallback(1, f, r, mask);
        // `done` is set only after `FromCallback` returns, so main never sees `done` true before
        // `frame` is filled.
        g->done = true;
    }
};

// Runs `step` for the given wall time and returns steps per second, e.g. 240 steps in 2000 ms give
// 120 fps. The counter lets callers alternate the two frames with `i & 1`.
template <class Step>
double Fps(double seconds, Step step)
{
    QElapsedTimer t;
    t.start();
    int n = 0;
    while (t.elapsed() < seconds * 1000) {
        step(n++);
        // Events are pumped after every step, so any deferred work the step queues is counted in
        // that step's price.
        QCoreApplication::processEvents();
    }
    // Divides by the time actually elapsed, which runs past `seconds` by up to one step.
    return n * 1000.0 / double(t.elapsed());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? atof(argv[1]) : 2.0;
    IYdDeviceControl* camera = LoginBenchCamera(1);
    if (camera == nullptr)
        return 1;
    Grab grab;
    camera->RegisterResultCallback(&Grab::OnResult, &grab);
    camera->RunOnce();
    // Waits for the single run's frame, at most 1000 × 10 ms = 10 s.
    for (int i = 0; i < 1000 && !grab.done; ++i)
        QThread::msleep(10);
    // Unregistered before any measurement, so no callback runs during the timed loops.
    camera->RegisterResultCallback(nullptr, nullptr);
    if (!grab.done) {
        std::printf("No frame from the simulated camera.\n");
        return 1;
    }
    // Two frames of the same size so that each step shows a new picture.
    const QImage frames[2] = {grab.frame.image, grab.frame.image.mirrored(true, false)};

    YfRenderWidget view(0);
    view.resize(1280, 900);
    view.show();
    PLXRenderWidget bare;
    // Sized to the view's inner render widget, so the bare widget and the view paint the same
    // area.
    bare.resize(view.GetRenderWidget()->size());
    bare.show();
    // Lets the show and resize events run before timing starts.
    QCoreApplication::processEvents();

    const double base = Fps(seconds, [&](int i) {
        bare.SetQImage(frames[i & 1]);
        bare.repaint();
    });
    const double withResult = Fps(seconds, [&](int i) {
        view.UpdateImage(frames[i & 1], grab.frame.mask, grab.frame.result);
        view.GetRenderWidget()->repaint();
    });
    // The mask is converted once, outside the timed loop. The gap between this figure and
    // `withResult` is what the mask's format costs per frame.
    const QImage premultiplied = grab.frame.mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double maskReady = Fps(seconds, [&](int i) {
        view.UpdateImage(frames[i & 1], premultiplied, grab.frame.result);
        view.GetRenderWidget()->repaint();
    });
    const double withoutMask = Fps(seconds, [&](int i) {
        view.UpdateImage(frames[i & 1], QImage(), grab.frame.result);
        view.GetRenderWidget()->repaint();
    });
    // A default-constructed result, wrapped in the `QVariant` that `UpdateImage` takes.
    const QVariant empty = QVariant::fromValue(SOLUTION_RESULT());
    const double noShapes = Fps(seconds, [&](int i) {
        view.UpdateImage(frames[i & 1], QImage(), empty);
        view.GetRenderWidget()->repaint();
    });
    const SOLUTION_RESULT result = grab.frame.result.value<SOLUTION_RESULT>();
    // Counts the result items across all modules, for the printed summary line.
    int items = 0;
    for (const MODULE_RESULT& m : result.vecModuleResults)
        items += m.vecItems.size();
    std::printf("frame %dx%d, %d modules, %d result items\n", frames[0].width(), frames[0].height(),
                result.vecModuleResults.size(), items);
    std::printf("bare render widget: %.1f fps\n", base);
    std::printf("image view, result and mask: %.1f fps (ratio %.2f)\n", withResult, withResult / base);
    std::printf("image view, result and a mask already premultiplied: %.1f fps (ratio %.2f)\n", maskReady,
                maskReady / base);
    std::printf("image view, result without mask: %.1f fps (ratio %.2f)\n", withoutMask, withoutMask / base);
    std::printf("image view, empty result: %.1f fps (ratio %.2f)\n", noShapes, noShapes / base);
    camera->Logout();
    YdControlManager::Instance()->RemoveDevice(1);
    return 0;
}
