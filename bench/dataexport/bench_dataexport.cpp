// Lines per second of the run-data CSV export (latest result read from a simulated camera,
// formatted, written and flushed, files rotated at 5 MiB) against a plain sequential write of the
// same lines, each flushed, to one file on the same machine. The export has to keep up with a
// camera delivering 100 results per second.
//
//   bench_dataexport [lines per measurement, default 40000]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "IYdDeviceControl.h"
#include "QDataExportProcess.h"
#include "YdControlManager.h"
#include "YdResultTypes.h"
#include "YdUtilInteface.h"

namespace {

struct Run
{
    double linesPerSecond = 0;
};

// The export: a file 1 MiB short of full at the start, so the run crosses into the next files.
Run Export(IYdDeviceControl* camera, int lines, const QString& folder)
{
    const QString key = camera->GetDeviceKey();
    QDir().mkpath(QDir(folder).filePath(key));
    for (int n = 0; n < 4; ++n) {
        QFile f(QDir(folder).filePath(QString("%1/%2.csv").arg(key).arg(n)));
        const qint64 size = n < 3 ? QDataExportProcess::FullSize : QDataExportProcess::FullSize - (1 << 20);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(size))
            return Run();
    }
    QDataExportProcess process(key, folder);
    process.SetExportState(2);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < lines; ++i)
        process.onTimeout();
    const qint64 ns = t.nsecsElapsed();
    process.SetExportState(0);
    return Run{double(lines) * 1e9 / double(ns)};
}

// The same lines written one after the other, each flushed.
Run PlainWrite(const QByteArray& line, int lines, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return Run();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < lines; ++i) {
        f.write(line);
        f.flush();
    }
    const qint64 ns = t.nsecsElapsed();
    return Run{double(lines) * 1e9 / double(ns)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? qMax(1000, atoi(argv[1])) : 40000;
    YdControlManager* manager = YdControlManager::Instance();
    if (!manager->GetPlugin()) {
        std::fprintf(stderr, "the device-control plug-in was not found\n");
        return 1;
    }
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(1);
    IYdDeviceControl* camera = manager->CreateDevice(&record);
    char user[16] = "Admin";
    if (!camera || !camera->Login(user, "admin123", false) || !camera->RunOnce()) {
        std::fprintf(stderr, "the simulated camera did not run\n");
        return 1;
    }
    YdUtilInteface::SetCurrentCameraIndex(1);
    SOLUTION_RESULT result;
    QElapsedTimer wait;
    wait.start();
    while ((!camera->GetLastSolutionResult(&result) || result.strSchemeName.isEmpty()) && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (result.strSchemeName.isEmpty()) {
        std::fprintf(stderr, "no result from the simulated camera\n");
        return 1;
    }
    const QByteArray line = QDataExportProcess::DataLine(result);

    QTemporaryDir dir;
    const Run plain = PlainWrite(line, lines, QDir(dir.path()).filePath("plain.csv"));
    const Run exported = Export(camera, lines, QDir(dir.path()).filePath("RunResult"));
    const Run plainAgain = PlainWrite(line, lines, QDir(dir.path()).filePath("plain2.csv"));
    const double baseline = qMax(plain.linesPerSecond, plainAgain.linesPerSecond);

    std::printf("line of %d bytes (%d modules), %d lines per measurement\n", line.size(),
                result.vecModuleResults.size(), lines);
    std::printf("plain write, flushed per line: %10.0f lines/s (%.1f MiB/s)\n", baseline,
                baseline * line.size() / 1048576.0);
    std::printf("CSV export with rotation:      %10.0f lines/s (%.1f MiB/s)\n", exported.linesPerSecond,
                exported.linesPerSecond * line.size() / 1048576.0);
    std::printf("ratio export / plain: %.2f (target >= 0.5)\n", exported.linesPerSecond / baseline);
    std::printf("headroom at 100 results/s: %.0fx\n", exported.linesPerSecond / 100.0);
    camera->Logout();
    manager->RemoveDevice(1);
    return 0;
}
