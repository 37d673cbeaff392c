/*
 * Tests the file-transfer worker: the static picture fitting (FitImageToSize) and header size
 * check (PictureSizeCheck) without any camera, and every transfer type run on the worker's thread
 * against simulated camera 1. initTestCase shortens transfer times, loads the plug-in, creates
 * camera 1, logs in as Admin and makes it current; init skips camera tests when that failed or the
 * library is absent. Run drives one transfer as a window does: SetOperation, optionally
 * GetExportSchemeSize, start, poll GetFileAccessProgress every 20 ms for up to ten seconds, and
 * collect the start and end signals through a Recorder into an Outcome. WaitForCameraOperation
 * lets an import finish installing so the next test finds the camera idle.
 */
#include "YdFileAccessThread.h"

#include "LargePng.h"
#include "PictureSizeCheck.h"

#include "IYdDeviceControl.h"
#include "OwnFile.h"
#include "YdControlManager.h"
#include "YdControlTypes.h"
#include "YdUtilInteface.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>
#include <sys/stat.h>

// The file-transfer worker: fitting a picture to the camera's image size, and every transfer type
// against the simulated camera.
class tst_YdFileAccessThread : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests write and is removed with the test object.
    QTemporaryDir m_dir;
    // Stays null without the simulated plug-in; init uses that to skip camera tests.
    IYdDeviceControl* m_camera = nullptr;     // simulated camera 1, logged in as Admin

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // A failed check here returns from this helper only and marks the test failed.
    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        // An unopenable file gives empty bytes, so startsWith checks fail rather than crash.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Bytes of the last transfer on the camera, as the camera counted them.
    qint64 LastTransferTotal() const
    {
        qint64 total = 0;
        qint64 current = 0;
        m_camera->GetFileAccessProgress(&total, &current);
        // Finished means current reached total; otherwise -1 so an equality check fails. Example:
        // total 120 and current 120 give 120, current 60 gives -1.
        return total == current ? total : -1;
    }

    // Takes the worker's signals the way a window does: queued onto the GUI thread, in order.
    struct Recorder : QObject
    {
        struct End
        {
            int type;
            bool result;
            QString error;
            // Size of starts at the moment the end arrived, which tells whether a start came
            // before or after the end.
            int startsBefore;   // start signals delivered before this end
        };
        QVector<int> starts;
        QVector<End> ends;

        explicit Recorder(YdFileAccessThread* worker)
        {
            // The recorder lives on the GUI thread and the worker emits from its own thread, so
            // these connections queue and deliver in emission order while an event loop runs.
            connect(worker, &YdFileAccessThread::SigFileAccessThreadStart, this, [this](int type) { starts << type; });
            connect(worker, &YdFileAccessThread::SigFileAccessThreadEnd, this,
                    [this](int type, bool result, QString error) { ends << End{type, result, error, starts.size()}; });
        }
    };

    struct Outcome
    {
        bool ended = false;
        int type = 0;
        bool result = false;
        QString error;
        int starts = 0;
        // Compared with starts to show no start signal arrived after the end.
        int startsAtEnd = -1;       // start signals already emitted when the end signal came
        int startType = 0;
        // Largest total seen while a transfer was still under way (current below total).
        qint64 polledTotal = 0;     // progress seen by the GUI thread while the worker ran
        qint64 finalTotal = 0;      // the finished transfer's total, as the progress reports it
    };

    // Runs one transfer the way a window does: set, start, poll the progress, wait for the end.
    Outcome Run(YdFileAccessThread& worker, int type, const QString& path, const QString& name, bool readSize = false)
    {
        Outcome outcome;
        // Operation set before start, since calls made while the thread runs are ignored.
        worker.SetOperation(type, path, name);
        // Without this the export size stays 0, as exportWithoutReadingTheSize relies on.
        if (readSize)
            worker.GetExportSchemeSize();
        // Connected before start so no signal is missed.
        Recorder recorder(&worker);
        worker.start();
        QElapsedTimer timer;
        timer.start();
        // qWait runs the event loop, which is what delivers the queued signals into the recorder.
        while (recorder.ends.isEmpty() && timer.elapsed() < 10000) {
            qint64 total = 0;
            qint64 current = 0;
            // Only an unfinished transfer counts here; the finished total is read after the loop.
            if (m_camera->GetFileAccessProgress(&total, &current) && current < total)
                outcome.polledTotal = qMax(outcome.polledTotal, total);
            QTest::qWait(20);
        }
        // A transfer that never ended returns with ended still false.
        if (recorder.ends.isEmpty())
            return outcome;
        qint64 doneCurrent = -1;
        // Reset to -1 when the progress does not read as finished.
        if (m_camera->GetFileAccessProgress(&outcome.finalTotal, &doneCurrent) && doneCurrent != outcome.finalTotal)
            outcome.finalTotal = -1;
        const Recorder::End& end = recorder.ends.first();
        outcome.ended = true;
        outcome.type = end.type;
        outcome.result = end.result;
        outcome.error = end.error;
        outcome.startsAtEnd = end.startsBefore;
        // One more event pass so a start signal queued after the end would still be counted.
        QTest::qWait(1);
        outcome.starts = recorder.starts.size();
        for (int type : recorder.starts)
            outcome.startType = type;
        return outcome;
    }

    // Waits until the camera has finished installing an imported scheme.
    void WaitForCameraOperation()
    {
        // The lambda is called in place on each retry; done when the camera reports no operation,
        // reaches 100, or reports a failure.
        QTRY_VERIFY_WITH_TIMEOUT(([this] {
            int type = 0;
            int failed = 0;
            qint64 progress = 0;
            return !m_camera->GetAsyncProgress(&type, &failed, &progress) || progress >= 100 || failed != 0;
        }()), 10000);
    }

    static QByteArray Encode(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Quality 100 keeps lossy formats close to the solid colour the checks expect.
        image.save(&buffer, format, 100);
        return bytes;
    }

    static QImage Solid(int width, int height, QColor color, QImage::Format format = QImage::Format_RGB32)
    {
        QImage image(width, height, format);
        image.fill(color);
        return image;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Transfers of the simulated camera take at least 300 ms; a tenth keeps them measurable.
        qputenv("YDSIM_TIME_SCALE", "0.1");
        // The simulated plug-in library must sit next to the test binary.
        if (!QFile::exists(QCoreApplication::applicationDirPath() + "/libYdControl.so"))
            return;     // a configuration without the simulated cameras: only the camera-free tests run
        YdControlManager* manager = YdControlManager::Instance();
        QVERIFY2(manager->GetPlugin(), "the simulated device-control plug-in loads");
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(1);
        m_camera = manager->CreateDevice(&record);
        QVERIFY(m_camera);
        // The user name goes in a 16-character buffer, the size the login worker uses too.
        char user[16] = "Admin";
        QVERIFY2(m_camera->Login(user, "admin123", false), qPrintable(m_camera->GetLastErrorText()));
        // Camera 1 current, so a worker for -1 and the picture fitting both reach it.
        YdUtilInteface::SetCurrentCameraIndex(1);
    }

    void init()
    {
        const QByteArray test = QTest::currentTestFunction();
        // Tests are classed as camera-free only by these name prefixes; a renamed or new
        // camera-free test needs a matching prefix or it is skipped.
        const bool cameraFree = test.startsWith("fitTable") || test.startsWith("indexed") || test.startsWith("monochrome")
                                || test.startsWith("withoutCamera") || test.startsWith("typesWithout");
        if (!m_camera && !cameraFree)
            QSKIP("the simulated device-control plug-in is not built in this configuration");
    }

    void cleanupTestCase()
    {
        YdUtilInteface::SetCurrentCameraIndex(-1);
        // Current camera cleared first so nothing resolves to camera 1 while it is removed.
        YdControlManager::Instance()->RemoveDevice(1);
    }

    void schemeExportAndImport()
    {
        YdFileAccessThread worker(1);
        const QString file = Path("Bottle_Cap.otsln");
        // readSize true: the camera is asked for the package size before the export.
        Outcome out = Run(worker, YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SCHEME, file, "Bottle_Cap", true);
        QVERIFY(out.ended);
        QVERIFY2(out.result, qPrintable(out.error));
        QCOMPARE(out.type, int(YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SCHEME));
        QCOMPARE(out.error, QString());
        // A scheme export emits no start signal, only the end.
        QCOMPARE(out.starts, 0);
        QVERIFY(worker.GetExportSize() > 0);
        // A loaded machine may finish the transfer between two polls: then the finished total counts.
        QVERIFY(out.polledTotal > 0 || out.finalTotal > 0);
        // The simulated camera's scheme packages start with this line.
        QVERIFY(ReadBytes(file).startsWith("YDSIMSLN1\n"));

        // Imports the package just exported; an import needs no name.
        out = Run(worker, YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SCHEME, file, QString());
        QVERIFY(out.ended);
        QVERIFY2(out.result, qPrintable(out.error));
        QCOMPARE(out.type, int(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SCHEME));
        // Bytes counted by the camera equal the file's size.
        QCOMPARE(LastTransferTotal(), qint64(ReadBytes(file).size()));
        // The camera installs the imported scheme after the transfer ends; waited for so the next
        // test starts idle.
        WaitForCameraOperation();
    }

    void exportWithoutReadingTheSize()
    {
        // The export is asked with size 0 then; the camera still writes the package.
        YdFileAccessThread worker(1);
        const Outcome out = Run(worker, YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SCHEME, Path("nosize.otsln"), "Label_Check");
        QVERIFY(out.ended);
        // The size was never read, so it stays 0.
        QCOMPARE(worker.GetExportSize(), 0u);
        QVERIFY2(out.result, qPrintable(out.error));
        QVERIFY(ReadBytes(Path("nosize.otsln")).startsWith("YDSIMSLN1\n"));
    }

    void settingsExportAndImport()
    {
        // -1 resolves to camera 1 because initTestCase made it current.
        YdFileAccessThread worker(-1);     // the current camera
        const QString file = Path("settings.tar.gz");
        Outcome out = Run(worker, YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SETTINGS, file, QString());
        QVERIFY(out.ended);
        QVERIFY2(out.result, qPrintable(out.error));
        QVERIFY(ReadBytes(file).startsWith("YDSIMSET1\n"));

        out = Run(worker, YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SETTINGS, file, QString());
        QVERIFY(out.ended);
        QVERIFY2(out.result, qPrintable(out.error));
        QCOMPARE(out.type, int(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SETTINGS));
        WaitForCameraOperation();
    }

    // A file picked for an export in a folder others may write (not sticky) is held to the rule
    // for folders the user chose: another user's link in its place is refused, with the rule's
    // words, and the file it names gets nothing. Whose the link is comes through the rule's seam.
    void exportThroughAnotherUsersLinkRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("a project") << int(YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SCHEME) << "Bottle_Cap";
        QTest::newRow("the camera's settings") << int(YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SETTINGS) << QString();
    }
    void exportThroughAnotherUsersLinkRefused()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QTemporaryDir shared;
        QTemporaryDir theirs;
        QVERIFY(shared.isValid() && theirs.isValid());
        // World-writable and without the sticky bit, the folder falls under the rule for folders
        // others may write.
        QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
        const QString link = shared.filePath("export.pkg");
        // The link points into another temporary folder at a file that does not exist yet.
        QVERIFY(QFile::link(theirs.filePath("export.pkg"), link));
        // Only the link is reported as owned by user 4242; every other path keeps its real owner.
        SysPort::OwnFile::SetOwnerSeam([link](const QString& path, unsigned owner) { return path == link ? 4242u : owner; });
        // Restores the real owner lookup even when a check returns early.
        const auto restore = qScopeGuard([] { SysPort::OwnFile::SetOwnerSeam({}); });
        YdFileAccessThread worker(1);
        const Outcome out = Run(worker, type, link, name, true);
        QVERIFY(out.ended);
        QCOMPARE(out.result, false);
        QVERIFY2(out.error.contains(QString("The link %1 is another user's, which is not followed").arg(link)), qPrintable(out.error));
        // Nothing was created through the link.
        QCOMPARE(QDir(theirs.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // The link itself was not replaced by a file.
        QVERIFY(QFileInfo(link).isSymLink());
        // A refused export may still have started something on the camera, so it is allowed to
        // settle.
        WaitForCameraOperation();
    }

    void refusedTransfersCarryTheCameraText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("import of a non-project file") << int(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SCHEME)
                                                     << "garbage.otsln" << QString();
        QTest::newRow("export of an unknown scheme") << int(YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SCHEME)
                                                    << "unknown.otsln" << "No_Such_Scheme";
        QTest::newRow("import of a non-settings file") << int(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SETTINGS)
                                                      << "garbage.tar.gz" << QString();
    }

    void refusedTransfersCarryTheCameraText()
    {
        QFETCH(int, type);
        QFETCH(QString, file);
        QFETCH(QString, name);
        // Both decoys are written for every row so each row finds its file.
        WriteBytes(Path("garbage.otsln"), "not a package");
        WriteBytes(Path("garbage.tar.gz"), "not a package");
        YdFileAccessThread worker(1);
        const Outcome out = Run(worker, type, Path(file), name, true);
        QVERIFY(out.ended);
        QCOMPARE(out.type, type);
        QCOMPARE(out.result, false);
        // Whatever the camera refused, the end signal carries a non-empty text.
        QVERIFY2(!out.error.isEmpty(), "the camera's last error text reaches the window");
        WaitForCameraOperation();
    }

    void baseImageFromPC_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("errorText");
        // 0 in rows that fail, where nothing is sent.
        QTest::addColumn<int>("sentBytes");      // -1: the fitted picture, -2: the file's own bytes

        const QImage exact = Solid(1280, 960, Qt::green);
        // BMP bytes under a .png name at exactly 1280 x 960, the size these rows assume for camera
        // 1, are sent unchanged.
        QTest::newRow("camera size: own bytes") << Encode(exact, "BMP") << "exact.png" << true << false << -2;
        QTest::newRow("smaller: fitted") << Encode(Solid(100, 50, Qt::red), "PNG") << "small.PNG" << true << false << -1;
        QTest::newRow("larger: fitted") << Encode(Solid(2560, 960, Qt::red), "JPG") << "wide.jpg" << true << false << -1;
        // The user learns why: no picture, or one far above the camera's size (never decoded).
        QTest::newRow("undecodable") << QByteArray("not a picture") << "bad.png" << false << true << 0;
        // 30000 x 30000 is 900 million pixels, refused from the header alone.
        QTest::newRow("30000 x 30000 pixels") << LargePng(30000, 30000) << "huge.png" << false << true << 0;
        QTest::newRow("no encoder for the suffix") << Encode(Solid(100, 50, Qt::red), "PNG") << "small.gif" << false
                                                   << true << 0;
        // 125 copies of é, two bytes each in UTF-8, plus the suffix.
        QTest::newRow("name too long for the camera") << Encode(exact, "PNG") << QString(125, QChar(0x00E9)) + ".png"
                                                      << false << true << 0;
    }

    void baseImageFromPC()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(bool, result);
        QFETCH(bool, errorText);
        QFETCH(int, sentBytes);

        const QString file = Path("picture.bin");
        // The file is always picture.bin; the name column, not the file, supplies the suffix the
        // fitting uses.
        WriteBytes(file, bytes);
        YdFileAccessThread worker(1);
        const Outcome out = Run(worker, YdFileAccessThread::YD_FILE_ACCESS_IMPORT_BASE_IMAGE, file, name);
        QVERIFY(out.ended);
        QCOMPARE(out.type, int(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_BASE_IMAGE));
        QCOMPARE(out.result, result);
        QCOMPARE(!out.error.isEmpty(), errorText);
        // The start signal comes only once the picture is ready to go, before the end.
        QCOMPARE(out.starts, result ? 1 : 0);
        // Equal counts mean every start arrived before the end.
        QCOMPARE(out.startsAtEnd, out.starts);
        if (result)
            QCOMPARE(out.startType, int(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_BASE_IMAGE));
        if (!result)
            return;

        QByteArray expected = bytes;
        if (sentBytes == -1) {
            const int dot = name.lastIndexOf('.');
            // The same fitting is run again on 1280 x 960 to learn how many bytes the worker sent.
            QCOMPARE(YdFileAccessThread::FitImageToSize(name.mid(dot + 1), bytes, 1280, 960, &expected, nullptr),
                     YdFileAccessThread::FitConverted);
        }
        // The camera's byte count must match the fitted bytes, or the file's own bytes for a kept
        // picture.
        QCOMPARE(LastTransferTotal(), qint64(expected.size()));
    }

    void unreadableFileIsNotSent()
    {
        YdFileAccessThread worker(1);
        const Outcome out = Run(worker, YdFileAccessThread::YD_FILE_ACCESS_IMPORT_BASE_IMAGE, Path("missing.png"), "missing.png");
        QVERIFY(out.ended);
        QCOMPARE(out.result, false);
        // A missing file fails with an empty error text.
        QCOMPARE(out.error, QString());
        QCOMPARE(out.starts, 0);
    }

    void fittingAsksTheCurrentCamera()
    {
        // The picture is fitted to the current camera's size; without a current camera nothing is sent.
        const QString file = Path("small.png");
        WriteBytes(file, Encode(Solid(100, 50, Qt::red), "PNG"));
        // No current camera, so no size to fit to.
        YdUtilInteface::SetCurrentCameraIndex(-1);
        YdFileAccessThread worker(1);
        const Outcome out = Run(worker, YdFileAccessThread::YD_FILE_ACCESS_IMPORT_BASE_IMAGE, file, "small.png");
        // Restored before any check so a failed check cannot leave camera 1 without a current
        // camera for later tests.
        YdUtilInteface::SetCurrentCameraIndex(1);
        QVERIFY(out.ended);
        QCOMPARE(out.result, false);
        QCOMPARE(out.starts, 0);
    }

    void settingsCannotChangeWhileRunning()
    {
        // A large file keeps the transfer running for a good while (about a third of a second).
        const QString file = Path("large.otsln");
        // 64 MiB keeps the transfer running long enough for the calls below to land while it runs.
        WriteBytes(file, QByteArray(64 * 1024 * 1024, 'x'));
        YdFileAccessThread worker(1);
        Recorder recorder(&worker);
        worker.SetOperation(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SCHEME, file, QString());
        worker.start();
        // Checked at once, before the large transfer can end.
        QVERIFY(worker.isRunning());
        worker.SetOperation(YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SETTINGS, Path("other"), "other");
        worker.GetExportSchemeSize();
        // The operation type, path, name and export size set before start are unchanged by the
        // calls made while running.
        QCOMPARE(worker.GetOperationType(), int(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SCHEME));
        QCOMPARE(worker.GetPath(), file);
        QCOMPARE(worker.GetName(), QString());
        QCOMPARE(worker.GetExportSize(), 0u);
        // Exactly one end, for the import that was started.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.ends.size(), 1, 10000);
        QCOMPARE(recorder.ends.at(0).type, int(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SCHEME));
        // Frees the 64 MiB before later tests.
        QFile::remove(file);
    }

    void destroyingWaitsForTheTransfer()
    {
        const QString file = Path("destroyed.tar.gz");
        auto worker = std::make_unique<YdFileAccessThread>(1);
        worker->SetOperation(YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SETTINGS, file, QString());
        worker->start();
        // Destroying the worker while it runs; the file and counters below are checked only after
        // the destructor returned.
        worker.reset();
        // The transfer ran to its end before the destructor returned.
        QVERIFY(ReadBytes(file).startsWith("YDSIMSET1\n"));
        QVERIFY(LastTransferTotal() > 0);
    }

    void fitTable_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QSize>("camera");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("magic");      // start of the encoded result
        QTest::addColumn<QRect>("pictureArea");     // where the picture lies on the canvas; the rest is black

        const QByteArray red100x50 = Encode(Solid(100, 50, Qt::red), "PNG");
        // Smaller than the camera: kept at its size in the top-left corner, the rest black.
        QTest::newRow("smaller: top-left on black") << red100x50 << "png" << QSize(640, 480)
                                                     << int(YdFileAccessThread::FitConverted) << QByteArray("\x89PNG")
                                                     << QRect(0, 0, 100, 50);
        // 1280 x 480 into 640 x 480 scales by one half to 640 x 240, leaving the lower half black.
        QTest::newRow("wider: scaled, lower part black") << Encode(Solid(1280, 480, Qt::red), "PNG") << "png"
                                                          << QSize(640, 480) << int(YdFileAccessThread::FitConverted)
                                                          << QByteArray("\x89PNG") << QRect(0, 0, 640, 240);
        // 480 x 960 scales by one half to 240 x 480, leaving the right part black.
        QTest::newRow("higher: scaled, right part black") << Encode(Solid(480, 960, Qt::red), "PNG") << "png"
                                                           << QSize(640, 480) << int(YdFileAccessThread::FitConverted)
                                                           << QByteArray("\x89PNG") << QRect(0, 0, 240, 480);
        // Suffix case does not matter.
        QTest::newRow("suffix in capitals") << red100x50 << "PNG" << QSize(640, 480)
                                            << int(YdFileAccessThread::FitConverted) << QByteArray("\x89PNG")
                                            << QRect(0, 0, 100, 50);
        QTest::newRow("bmp") << red100x50 << "Bmp" << QSize(320, 240) << int(YdFileAccessThread::FitConverted)
                             << QByteArray("BM") << QRect(0, 0, 100, 50);
        QTest::newRow("jpg") << red100x50 << "jpg" << QSize(320, 240) << int(YdFileAccessThread::FitConverted)
                             << QByteArray("\xFF\xD8") << QRect(0, 0, 100, 50);
        // Exact size is kept as is, even though the bytes are BMP under a png suffix, and nothing
        // is encoded.
        QTest::newRow("exact size kept") << Encode(Solid(640, 480, Qt::red), "BMP") << "png" << QSize(640, 480)
                                         << int(YdFileAccessThread::FitKeep) << QByteArray() << QRect();
        QTest::newRow("exact size, other suffix kept") << Encode(Solid(64, 48, Qt::red), "PNG") << "gif" << QSize(64, 48)
                                                       << int(YdFileAccessThread::FitKeep) << QByteArray() << QRect();
        // Width 0 means the camera size is unknown; the bytes are kept without being decoded.
        QTest::newRow("unknown camera size kept") << QByteArray("not a picture") << "png" << QSize(0, 480)
                                                  << int(YdFileAccessThread::FitKeep) << QByteArray() << QRect();
        // 12000 x 12000 is 144 million pixels, refused.
        QTest::newRow("far above the camera's size") << LargePng(12000, 12000) << "png" << QSize(640, 480)
                                                     << int(YdFileAccessThread::FitFailed) << QByteArray() << QRect();
        // Still refused when the camera size is unknown.
        QTest::newRow("far above any size, camera size unknown") << LargePng(12000, 12000) << "png" << QSize(0, 480)
                                                                 << int(YdFileAccessThread::FitFailed) << QByteArray() << QRect();
        QTest::newRow("undecodable") << QByteArray("not a picture") << "png" << QSize(640, 480)
                                     << int(YdFileAccessThread::FitFailed) << QByteArray() << QRect();
        // A suffix with no encoder fails even for a decodable picture.
        QTest::newRow("no encoder for the suffix") << red100x50 << "gif" << QSize(640, 480)
                                                   << int(YdFileAccessThread::FitFailed) << QByteArray() << QRect();
        QTest::newRow("no suffix") << red100x50 << "picture" << QSize(640, 480)
                                   << int(YdFileAccessThread::FitFailed) << QByteArray() << QRect();
    }

    void fitTable()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QString, suffix);
        QFETCH(QSize, camera);
        QFETCH(int, result);
        QFETCH(QByteArray, magic);
        QFETCH(QRect, pictureArea);

        QByteArray fitted;
        QString error;
        QCOMPARE(int(YdFileAccessThread::FitImageToSize(suffix, picture, camera.width(), camera.height(), &fitted, &error)),
                 result);
        // Only failures with a suffix other than png are required to carry text.
        if (result == YdFileAccessThread::FitFailed && suffix.compare("png", Qt::CaseInsensitive) != 0)
            QVERIFY2(!error.isEmpty(), "an unsupported format is explained");
        if (result != YdFileAccessThread::FitConverted) {
            // Any outcome but conversion leaves the output empty.
            QVERIFY(fitted.isEmpty());
            return;
        }
        QVERIFY(fitted.startsWith(magic));
        const QImage canvas = QImage::fromData(fitted);
        QCOMPARE(canvas.size(), camera);
        // JPEG changes colours slightly, so the colour tests are looser for it: red above 200 and
        // green below 60 instead of exact values.
        const bool lossy = magic.startsWith("\xFF\xD8");
        auto isRed = [&](QPoint p) { QColor c = canvas.pixelColor(p); return c.red() > (lossy ? 200 : 254) && c.green() < (lossy ? 60 : 1); };
        auto isBlack = [&](QPoint p) { QColor c = canvas.pixelColor(p); return c.red() < (lossy ? 40 : 1) && c.green() < (lossy ? 40 : 1) && c.blue() < (lossy ? 40 : 1); };
        // Probes sit two pixels inside the corners, away from edges softened by scaling or JPEG
        // blocks.
        QVERIFY(isRed(pictureArea.topLeft() + QPoint(2, 2)));
        QVERIFY(isRed(pictureArea.bottomRight() - QPoint(2, 2)));
        QVERIFY(isRed(pictureArea.center()));
        // The black probes three pixels past the picture are tested only where they lie on the
        // canvas.
        if (pictureArea.right() + 3 < camera.width())
            QVERIFY(isBlack(QPoint(pictureArea.right() + 3, pictureArea.top() + 2)));
        if (pictureArea.bottom() + 3 < camera.height())
            QVERIFY(isBlack(QPoint(pictureArea.left() + 2, pictureArea.bottom() + 3)));
        // No picture area in the table reaches the canvas's bottom-right pixel, so it is black in
        // every row.
        QVERIFY(isBlack(QPoint(camera.width() - 1, camera.height() - 1)));
    }

    // The size is read from the header, before any pixel is decoded.
    void pictureSizeCheck_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("camera");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("error");
        const int fits = PictureSizeCheck::Fits, large = PictureSizeCheck::TooLarge, bad = PictureSizeCheck::Unreadable;
        // 4096 x 4096 is 16,777,216 pixels and fits with no camera size; 4097 x 4096 is 16,781,312
        // and is refused.
        QTest::newRow("floor, camera unknown") << LargePng(4096, 4096, false) << QSize() << fits << QString();
        QTest::newRow("above the floor, camera unknown")
            << LargePng(4097, 4096, false) << QSize() << large
            << "The picture has 4097 x 4096 pixels. Pictures of more than 16 million pixels are not imported.";
        // The same 16,777,216 pixels fit even for a 640 x 480 camera, far beyond four times its
        // 307,200.
        QTest::newRow("floor, small camera") << LargePng(4096, 4096, false) << QSize(640, 480) << fits << QString();
        // 10240 x 7680 is exactly four times 5120 x 3840 and fits; one more row of pixels does
        // not.
        QTest::newRow("four times a large camera") << LargePng(10240, 7680, false) << QSize(5120, 3840) << fits << QString();
        QTest::newRow("above four times a large camera") << LargePng(10240, 7681, false) << QSize(5120, 3840) << large
                                                         << "The picture has 10240 x 7681 pixels, far more than the "
                                                            "camera's 5120 x 3840. Pictures that large are not imported.";
        // 1000000 x 20 is 20 million pixels, above both 16,777,216 and four times the camera's
        // 1,228,800.
        QTest::newRow("long and thin") << LargePng(1000000, 20, false) << QSize(1280, 960) << large
                                       << "The picture has 1000000 x 20 pixels, far more than the camera's 1280 x 960. "
                                          "Pictures that large are not imported.";
        QTest::newRow("bmp header") << Encode(Solid(64, 48, Qt::red), "BMP") << QSize(1280, 960) << fits << QString();
        // Empty bytes and unknown headers get the same text.
        QTest::newRow("empty") << QByteArray() << QSize(1280, 960) << bad
                               << "The picture is damaged or in an unknown format.";
        QTest::newRow("not a picture") << QByteArray("GIF? no") << QSize(1280, 960) << bad
                                       << "The picture is damaged or in an unknown format.";
    }
    void pictureSizeCheck()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, camera);
        QFETCH(int, verdict);
        QFETCH(QString, error);
        QString text;
        QCOMPARE(int(PictureSizeCheck::Check(bytes, camera.width(), camera.height(), nullptr, &text)), verdict);
        QCOMPARE(text, error);
    }

    void indexedPictureOnGreyCanvas()
    {
        QImage indexed(40, 30, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        indexed.fill(0);
        // Index 0 is white, so the picture is all white.
        const QByteArray png = Encode(indexed, "PNG");
        // Confirms the PNG round trip really gives an indexed picture, or the test would prove
        // nothing.
        QCOMPARE(QImage::fromData(png).format(), QImage::Format_Indexed8);

        QByteArray fitted;
        QString error;
        QCOMPARE(YdFileAccessThread::FitImageToSize("png", png, 80, 60, &fitted, &error), YdFileAccessThread::FitConverted);
        const QImage canvas = QImage::fromData(fitted);
        // An indexed picture becomes a greyscale canvas.
        QCOMPARE(canvas.format(), QImage::Format_Grayscale8);
        QCOMPARE(canvas.size(), QSize(80, 60));
        // Inside the 40 x 30 picture: white.
        QCOMPARE(qGray(canvas.pixel(5, 5)), 255);
        // Outside it, on the canvas: black.
        QCOMPARE(qGray(canvas.pixel(70, 50)), 0);

        // Scaled down first: the canvas still takes its format from the original picture.
        QCOMPARE(YdFileAccessThread::FitImageToSize("png", png, 20, 20, &fitted, &error), YdFileAccessThread::FitConverted);
        QCOMPARE(QImage::fromData(fitted).format(), QImage::Format_Grayscale8);
    }

    void withoutCameraEveryTypeFailsQuietly_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("import scheme") << int(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SCHEME);
        QTest::newRow("export scheme") << int(YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SCHEME);
        QTest::newRow("base image") << int(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_BASE_IMAGE);
        QTest::newRow("import settings") << int(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_SETTINGS);
        QTest::newRow("export settings") << int(YdFileAccessThread::YD_FILE_ACCESS_EXPORT_SETTINGS);
    }

    void withoutCameraEveryTypeFailsQuietly()
    {
        QFETCH(int, type);
        // No object exists for camera 4242.
        YdFileAccessThread worker(4242);
        Recorder recorder(&worker);
        worker.SetOperation(type, "/nonexistent/file", "Name");
        worker.GetExportSchemeSize();
        // Asking for the size without a camera leaves it 0.
        QCOMPARE(worker.GetExportSize(), 0u);
        worker.start();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.ends.size(), 1, 5000);
        QCOMPARE(recorder.ends.at(0).type, type);
        QCOMPARE(recorder.ends.at(0).result, false);
        QCOMPARE(recorder.ends.at(0).error, QString());
        // Failing without a camera gives no text and no start signal.
        QCOMPARE(recorder.starts.size(), 0);
    }

    void typesWithoutWorkEndSilently_data()
    {
        QTest::addColumn<int>("type");
        // Type 0 is left as constructed; SetOperation is not called.
        QTest::newRow("nothing set") << 0;
        QTest::newRow("test image upload") << 3;
        QTest::newRow("test image reading") << 4;
        QTest::newRow("unknown") << 99;
    }

    void typesWithoutWorkEndSilently()
    {
        QFETCH(int, type);
        YdFileAccessThread worker(-1);
        Recorder recorder(&worker);
        if (type != 0)
            worker.SetOperation(type, "/tmp/x", "x");
        worker.start();
        // The thread must finish on its own.
        QVERIFY(worker.wait(5000));
        // Delivers any end signal already queued, so the count below is final.
        QCoreApplication::processEvents();
        QCOMPARE(recorder.ends.size(), 0);
    }

    void monochromePictureIsFitted()
    {
        QImage mono(16, 16, QImage::Format_Mono);
        // Every pixel is set to 1.
        mono.fill(1);
        QByteArray fitted;
        QString error;
        QCOMPARE(YdFileAccessThread::FitImageToSize("bmp", Encode(mono, "BMP"), 32, 32, &fitted, &error),
                 YdFileAccessThread::FitConverted);
        // A one-bit picture is fitted onto the full 32 x 32 canvas.
        QCOMPARE(QImage::fromData(fitted).size(), QSize(32, 32));
    }
};

QTEST_MAIN(tst_YdFileAccessThread)
#include "tst_YdFileAccessThread.moc"
