// Lines per second of the run-data CSV export against a plain sequential write of the same
// lines, each flushed as the export flushes it, on the same machine. The export formats results
// the simulated camera produced, writes and flushes each line and rotates its files at 5 MiB
// (the run starts 1 MiB short of full, so it crosses into the next files and wraps to "0.csv").
// Also given: the full sampling step (the camera's latest result read through the plug-in, then
// written), against the 100 results per second a camera delivers.
//
//   bench_dataexport [lines per measurement, default 40000]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVector>
#include <cstdio>

#include "IYdDeviceControl.h"
#include "QDataExportProcess.h"
#include "YdControlManager.h"
#include "YdResultTypes.h"
#include "YdUtilInteface.h"

namespace {

const int kResults = 20;

// Four files full and the fifth 1 MiB short, for the export of `key` under `folder`.
bool PrepareFolder(const QString& folder, const QString& key)
{
    QDir().mkpath(QDir(folder).filePath(key));
    for (int n = 0; n < QDataExportProcess::FileCount; ++n) {
        QFile f(QDir(folder).filePath(QString("%1/%2.csv").arg(key).arg(n)));
        const qint64 size = n < 4 ? QDataExportProcess::FullSize : QDataExportProcess::FullSize - (1 << 20);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(size))
            return false;
    }
    return true;
}

double Rate(int lines, qint64 ns)
{
    return double(lines) * 1e9 / double(qMax<qint64>(1, ns));
}

// Lines per second of `step` (one line each) on an export started in a prepared folder.
template <typename Step>
double ExportRate(int lines, const QString& folder, const QString& key, Step step)
{
    if (!PrepareFolder(folder, key))
        return 0;
    QDataExportProcess process(key, folder);
    process.SetExportState(2);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < lines; ++i)
        step(process, i);
    const qint64 ns = t.nsecsElapsed();
    process.SetExportState(0);
    return Rate(lines, ns);
}

double PlainRate(const QVector<QByteArray>& bytes, int lines, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < lines; ++i) {
        f.write(bytes.at(i % bytes.size()));
        f.flush();
    }
    return Rate(lines, t.nsecsElapsed());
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
    if (!camera || !camera->Login(user, "admin123", false)) {
        std::fprintf(stderr, "the simulated camera did not log in\n");
        return 1;
    }
    YdUtilInteface::SetCurrentCameraIndex(1);
    const QString key = camera->GetDeviceKey();

    // Results of successive frames of the camera's scheme.
    QVector<SOLUTION_RESULT> results;
    QVector<QByteArray> bytes;
    QElapsedTimer wait;
    wait.start();
    while (results.size() < kResults && wait.elapsed() < 30000) {
        const int total = results.isEmpty() ? -1 : results.last().nTotalNum;
        if (!camera->RunOnce())
            break;
        SOLUTION_RESULT result;
        while ((!camera->GetLastSolutionResult(&result) || result.strSchemeName.isEmpty()
                || result.nTotalNum == total) && wait.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        results.append(result);
        bytes.append(QDataExportProcess::DataLine(result));
    }
    if (results.size() < kResults) {
        std::fprintf(stderr, "the simulated camera gave too few results\n");
        return 1;
    }

    QTemporaryDir dir;
    const double plain1 = PlainRate(bytes, lines, QDir(dir.path()).filePath("plain1.csv"));
    const double exported = ExportRate(lines, QDir(dir.path()).filePath("export"), key,
                                       [&results](QDataExportProcess& p, int i) { p.WriteResult(results.at(i % results.size())); });
    const double plain2 = PlainRate(bytes, lines, QDir(dir.path()).filePath("plain2.csv"));
    const double sampled = ExportRate(lines, QDir(dir.path()).filePath("sampled"), key,
                                      [](QDataExportProcess& p, int) { p.onTimeout(); });
    const double plain = qMax(plain1, plain2);

    std::printf("lines of about %d bytes (%d modules), %d lines per measurement\n", bytes.first().size(),
                results.first().vecModuleResults.size(), lines);
    std::printf("plain write, flushed per line:  %9.0f lines/s\n", plain);
    std::printf("CSV export with rotation:       %9.0f lines/s\n", exported);
    std::printf("ratio export / plain:           %9.2f   (target >= 0.5)\n", exported / plain);
    std::printf("sampling step (read + export):  %9.0f lines/s, %.0fx the 100 results/s of a camera\n",
                sampled, sampled / 100.0);
    camera->Logout();
    manager->RemoveDevice(1);
    return 0;
}
