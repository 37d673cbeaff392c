/*
 * Runs SchemeListRefreshThread against simulated camera 1. A Refresh object records every signal
 * the worker sends back to the GUI thread, and those signals are compared with the camera's
 * schemes. A first refresh creates each scheme. Later refreshes on the same worker report
 * deletions, creations and updates against the previous run, and a list that cannot be read clears
 * it. Other cases cover the loading window, switch settings read from the camera, replies
 * corrupted through YdSimWorld, the cap on base-image size, and where the diagnostic dump file is
 * written.
 */
#include <QtTest>

#include "IYdDeviceControl.h"
#include "SchemeListRefreshThread.h"
#include "SchemeSimFixture.h"
#include "TVNCustomLoading.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomTest.h"
#include "YdSimSwitching.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"

using SchemeSimFixture::Name59;

// The scheme list refresh against the simulated camera 1 (schemes Bottle_Cap, Count_Parts,
// Label_Check with base images; Bottle_Cap loaded).
class tst_SchemeListRefreshThread : public QObject
{
    Q_OBJECT

private:
    // The signals of one refresh, in the order the GUI thread received them.
    struct Refresh : QObject
    {
        QStringList events;               // "create:<name>", "update:<name>", "del:<name>", "clear", ...
        QMap<QString, SCHEME_INFO> infos; // last record per name
        // This is the name carried by the end signal. It is the loaded scheme after a good read
        // and empty when the list could not be read.
        QString endName;
        // refresh() polls this flag to know that the end signal has arrived.
        bool ended = false;
        // The worker emits from its own thread and this object lives in the test's thread. Each
        // slot therefore runs there once the test processes events, and events keeps the order of
        // arrival.
        explicit Refresh(SchemeListRefreshThread* worker)
        {
            // Builds one slot per signal kind. Kind is always a string literal, so the captured
            // pointer stays valid for the object's life.
            auto record = [this](const char* kind) {
                return [this, kind](const QVariant& v) {
                    const SCHEME_INFO info = v.value<SCHEME_INFO>();
                    infos.insert(info.strSchemeName, info);
                    events << QStringLiteral("%1:%2").arg(QLatin1String(kind), info.strSchemeName);
                };
            };
            connect(worker, &SchemeListRefreshThread::SigCreateScheme, this, record("create"));
            connect(worker, &SchemeListRefreshThread::SigUpdateScheme, this, record("update"));
            connect(worker, &SchemeListRefreshThread::SigDelScheme, this,
                    [this](const QString& n) { events << "del:" + n; });
            connect(worker, &SchemeListRefreshThread::SigClearSchemeList, this, [this] { events << "clear"; });
            connect(worker, &SchemeListRefreshThread::SigClearAllScheme, this, [this] { events << "clearAll"; });
            connect(worker, &SchemeListRefreshThread::SigSchemeListRefreshThreadEnd, this,
                    [this](const QString& n) {
                        endName = n;
                        ended = true;
                    });
        }
    };

    // Starts the worker and waits up to 15 s for the end signal; qWaitFor processes events
    // meanwhile so the queued signals are delivered. Then it waits for the thread itself to
    // finish. If the end never comes, the && skips the second wait. The last processEvents
    // delivers anything still queued.
    static bool refresh(SchemeListRefreshThread& worker, Refresh* out)
    {
        worker.start(QThread::InheritPriority);
        const bool ok = QTest::qWaitFor([&] { return out->ended; }, 15000) && worker.wait(15000);
        QCoreApplication::processEvents();
        return ok;
    }


    IYdDeviceControl* m_camera = nullptr;

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable(true);
        if (!SchemeSimFixture::HasPlugin())
            QSKIP("the device-control plug-in is not part of this build");
    }
    // Each case gets a fresh camera, so schemes copied, deleted or logged out in one case are not
    // seen by the next.
    void init()
    {
        m_camera = SchemeSimFixture::FreshCamera();
        QVERIFY(m_camera != nullptr);
    }
    void cleanupTestCase() { SchemeSimFixture::LogoutAll(); }

    // After a first run the events must be exactly one create per camera scheme, in the camera's
    // order and with nothing else. The end name must be the loaded scheme, and every record must
    // carry its base image and creation date.
    void firstRefreshCreatesEveryScheme()
    {
        SchemeListRefreshThread worker(-1);
        Refresh r(&worker);
        QVERIFY(refresh(worker, &r));
        const QStringList camera = SchemeSimFixture::CameraSchemes(1);
        QStringList expected;
        for (const QString& name : camera)
            expected << "create:" + name;
        QCOMPARE(r.events, expected);
        QCOMPARE(r.endName, QStringLiteral("Bottle_Cap"));
        for (const SCHEME_INFO& info : r.infos) {
            QVERIFY2(info.bHasBaseImage, qPrintable(info.strSchemeName));
            QVERIFY(!info.imgBaseImage.isNull());
            QVERIFY(!info.strCreateDateTime.isEmpty());
        }
        // The loading dialog was shown for the refresh and taken down after it.
        const QList<TVNCustomTest::LoadingEvent> loading = TVNCustomTest::LoadingEvents();
        // The loading records must open with the refresh's window shown with its text and close
        // with a hide.
        QVERIFY(loading.size() >= 2);
        QCOMPARE(loading.first().shown, true);
        QCOMPARE(loading.first().text, QStringLiteral("Refreshing project list..."));
        QCOMPARE(loading.last().shown, false);
    }

    // A refresh shows a loading window of its own as it is asked for, whatever other work shows
    // (a login's); one asked for again while it runs goes on under the same window, and the
    // other work's end takes it down in no case. Its worker may run long after on a loaded
    // machine: no loading window comes then that was not there at the ask.
    void loadingWindowDecidedWhenAskedFor_data()
    {
        QTest::addColumn<bool>("otherLoading");
        QTest::addColumn<bool>("again");
        const QStringList own = {QStringLiteral("shown Refreshing project list..."), QStringLiteral("hidden")};
        QTest::newRow("no other loading window") << false << false;
        QTest::newRow("another one up, gone before the worker runs") << true << false;
        QTest::newRow("asked again while it runs: one window for both runs") << false << true;
        QTest::newRow("asked again while another one is up") << true << true;
    }
    // A window of another kind may be up first. The events are then cleared so only the refresh's
    // own are counted. Refresh() is asked once or twice, and its window must exist right after the
    // ask and stay when the other one is hidden.
    void loadingWindowDecidedWhenAskedFor()
    {
        QFETCH(bool, otherLoading);
        QFETCH(bool, again);
        SchemeListRefreshThread worker(-1);
        Refresh r(&worker);
        TVNCustomLoading other;
        if (otherLoading)
            other.Show(QStringLiteral("Switching Role..."));
        TVNCustomTest::ClearLoadingEvents();
        worker.Refresh();
        if (again)
            worker.Refresh();
        // Before the worker's first word reaches this thread.
        QVERIFY(TVNCustomLoadingDialog::Saying(QStringLiteral("Refreshing project list...")) != nullptr);
        other.Hide();
        QVERIFY2(TVNCustomLoadingDialog::Saying(QStringLiteral("Refreshing project list...")) != nullptr,
                 "the other work's end leaves the refresh's window");
        // Waiting for !IsBusy as well as the end signal matters when Refresh() was asked twice,
        // since the first run's end may come before the second run finishes.
        QVERIFY(QTest::qWaitFor([&] { return r.ended && !worker.IsBusy(); }, 15000) && worker.wait(15000));
        QCoreApplication::processEvents();
        QStringList seen;
        int id = -1;
        // id follows the window that showed the refresh text, and only that window's events are
        // collected. Exactly one show and one hide then means both runs shared one window.
        for (const TVNCustomTest::LoadingEvent& event : TVNCustomTest::LoadingEvents()) {
            if (event.shown && event.text == QLatin1String("Refreshing project list..."))
                id = event.id;
            if (event.id == id)
                seen << (event.shown ? QStringLiteral("shown ") + event.text : QStringLiteral("hidden"));
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("shown Refreshing project list..."), QStringLiteral("hidden")}));
        QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
    }

    // Added and removed schemes between two refreshes; the rest are updates.
    void laterRefreshReportsTheDifference()
    {
        // The first run sets the baseline that the second is compared with, so both must use the
        // same worker.
        SchemeListRefreshThread worker(-1);
        Refresh first(&worker);
        QVERIFY(refresh(worker, &first));

        // A copy with a new base image, and two schemes gone in one go.
        QVERIFY(m_camera->CopyScheme(Name59("Bottle_Cap").constData(), Name59("..").constData()));
        QVERIFY(SchemeSimFixture::WaitOperation(m_camera));
        QVERIFY(m_camera->DeleteScheme(Name59("Label_Check").constData()));
        QVERIFY(m_camera->DeleteScheme(Name59("Count_Parts").constData()));

        // Against the baseline there must be exactly four events. The two deleted schemes give
        // del, the kept one gives update, and the copy gives create. The copy's record must also
        // carry a base image.
        Refresh second(&worker);
        QVERIFY(refresh(worker, &second));
        QVERIFY(second.events.contains("del:Label_Check"));
        QVERIFY(second.events.contains("del:Count_Parts"));
        QVERIFY(second.events.contains("update:Bottle_Cap"));
        QVERIFY(second.events.contains("create:.."));
        QCOMPARE(second.events.size(), 4);
        QVERIFY(second.infos.value("..").bHasBaseImage);
        QVERIFY(!second.infos.value("..").imgBaseImage.isNull());

        // Nothing changed: only updates.
        Refresh third(&worker);
        // With no change since the second run, each of the two schemes left gives only an update.
        QVERIFY(refresh(worker, &third));
        QCOMPARE(third.events, QStringList({"update:" + SchemeSimFixture::CameraSchemes(1).at(0),
                                            "update:" + SchemeSimFixture::CameraSchemes(1).at(1)}));
    }

    void switchSettingsAreRead()
    {
        // An IO trigger assigned on the camera is carried by the record.
        QString pattern;
        {
            // The pattern is read from the simulated camera while its mutex is held. The block
            // ends the lock before SetSwitchConfig and the refresh reach the same camera.
            auto camera = YdSimWorld::Instance().CameraByIndex(1);
            std::lock_guard<std::mutex> lock(camera->mutex);
            pattern = YdSimSwitching::Patterns(*camera).value(1);
        }
        QVERIFY(!pattern.isEmpty());
        // The switch config gives the pattern to Label_Check alone. Its record must then show the
        // DI flag with that line config, while Bottle_Cap's record shows no DI flag.
        QVERIFY(m_camera->SetSwitchConfig(
            QStringLiteral(R"({"data":[{"Name":"Label_Check","SwitchLineCfg":"%1"}]})").arg(pattern)));
        SchemeListRefreshThread worker(-1);
        Refresh r(&worker);
        QVERIFY(refresh(worker, &r));
        const SCHEME_SWITCH_PARAMS io = r.infos.value("Label_Check").stSwitchParams;
        QVERIFY(io.bSwitchDiFlag);
        QCOMPARE(io.strSwitchLineCfg, pattern);
        QVERIFY(!r.infos.value("Bottle_Cap").stSwitchParams.bSwitchDiFlag);
    }

    void unreadableList()
    {
        SchemeListRefreshThread worker(-1);
        Refresh first(&worker);
        QVERIFY(refresh(worker, &first));

        // After logout the list cannot be read. The second run must emit only "clear" and end with
        // an empty name.
        m_camera->Logout();
        Refresh failed(&worker);
        QVERIFY(refresh(worker, &failed));
        QCOMPARE(failed.events, QStringList{"clear"});
        QCOMPARE(failed.endName, QString());
    }

    void malformedList()
    {
        // A corrupted scheme-list reply, unlike a logout, gives no events at all, not even
        // "clear". The end signal still names the loaded scheme.
        YdSimWorld::Instance().CorruptNextReply(SchemeSimFixture::Serial(1), "GetSchemeList");
        SchemeListRefreshThread worker(-1);
        Refresh r(&worker);
        QVERIFY(refresh(worker, &r));
        QCOMPARE(r.events, QStringList());
        QCOMPARE(r.endName, QStringLiteral("Bottle_Cap"));
    }

    // A base-image size no picture has is refused before anything is allocated or fetched; the
    // scheme still comes, without a picture, and the next one is read as usual.
    void absurdBaseImageSizeIsRefused()
    {
        const QString serial = SchemeSimFixture::Serial(1);
        // The call log is cleared first so that only this refresh's camera calls are counted
        // below.
        YdSimWorld::Instance().ClearCallLog(serial);
        // Only the next size reply is corrupted, so only the first scheme read loses its picture.
        // Every scheme still arrives as a record.
        YdSimWorld::Instance().CorruptNextReply(serial, "GetBaseImageSize");
        SchemeListRefreshThread worker(-1);
        Refresh r(&worker);
        QVERIFY(refresh(worker, &r));
        const QStringList names = SchemeSimFixture::CameraSchemes(1);
        QCOMPARE(r.infos.size(), names.size());
        const SCHEME_INFO first = r.infos.value(names.first());
        QVERIFY(first.imgBaseImage.isNull());
        for (int i = 1; i < names.size(); ++i)
            QVERIFY2(!r.infos.value(names.at(i)).imgBaseImage.isNull(), qPrintable(names.at(i)));
        int fetched = 0;
        for (const auto& call : YdSimWorld::Instance().CallLog(serial))
            if (call.operation == QLatin1String("GetBaseImage")) {
                ++fetched;
                // The last comma-separated argument of each GetBaseImage call is the size asked
                // for, and it must never exceed kMaxBaseImageBytes.
                QVERIFY2(call.arguments.section(QLatin1Char(','), -1).toUInt() <= SchemeListRefreshThread::kMaxBaseImageBytes,
                         qPrintable(call.arguments));
            }
        // The refused scheme was never fetched, so the fetch count is one less than the number of
        // schemes.
        QCOMPARE(fetched, names.size() - 1);
    }

    void noCamera()
    {
        // With every camera logged out before the worker starts, the run must emit only "clear"
        // and end with an empty name.
        SchemeSimFixture::LogoutAll();
        SchemeListRefreshThread worker(-1);
        Refresh r(&worker);
        QVERIFY(refresh(worker, &r));
        QCOMPARE(r.events, QStringList{"clear"});
        QCOMPARE(r.endName, QString());
    }

    // Camera-supplied names never lead the diagnostic copy out of the user-data folder.
    void dumpStaysInTheUserDataFolder_data()
    {
        // The rows give scheme and image names with parent folders, absolute paths, dot names, and
        // separators or control characters, plus one plain pair. Every row must give a file
        // directly inside the user-data folder whose name starts with "Project_".
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("image");
        QTest::newRow("parent folders") << "../../x" << "../y.jpg";
        QTest::newRow("absolute") << "/tmp/evil" << "/etc/passwd";
        QTest::newRow("dot names") << ".." << ".";
        QTest::newRow("backslash and controls") << "a\\b\n" << "c:d*e?\"<>|\t";
        QTest::newRow("plain") << "Bottle_Cap" << "BaseImg_1.jpg";
    }
    void dumpStaysInTheUserDataFolder()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, image);
        const QString folder = ZRNInterface::userDataPath();
        const QString path = SchemeListRefreshThread::DumpFilePath(scheme, image);
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder).absolutePath());
        QVERIFY(QFileInfo(path).fileName().startsWith("Project_"));

        SchemeListRefreshThread worker(-1);
        const QByteArray bytes("not an image");
        // DumpImgData must write exactly the given bytes at the path DumpFilePath reports. The
        // file is removed afterwards so the zero-size check below can see that nothing was
        // created.
        QVERIFY(worker.DumpImgData(scheme, image, bytes.constData(), quint32(bytes.size())));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), bytes);
        written.remove();
        // Nothing to write: no file at all.
        QVERIFY(!worker.DumpImgData(scheme, image, bytes.constData(), 0));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(tst_SchemeListRefreshThread)
#include "tst_SchemeListRefreshThread.moc"
