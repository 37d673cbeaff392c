// Scheme and settings packages, transfers with progress seen from another thread, base images,
// and persistence of the world between runs.

#include <future>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <atomic>

#include "SimFixture.h"
#include "YdSimCatalog.h"
#include "YdSimClock.h"
#include "YdSimWorld.h"

class TstTransfers : public QObject
{
    Q_OBJECT
private slots:
    void init() { SimFixture::ResetWorld(); }
    void exportImportSchemeWithProgress();
    void importRefusesForeignAndDamagedFiles();
    void settingsPackageRoundTrip();
    void failedImportEndsFailedHoweverLateItIsRead();
    void baseImages();
    void persistenceAcrossRestart();
    void damagedSavedDataIsKeptAside_data();
    void damagedSavedDataIsKeptAside();
    void secondClientOnTheDataWritesNothing();
    void cleanup() { qunsetenv("YDSIM_DATA"); }
};

void TstTransfers::exportImportSchemeWithProgress()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    QTemporaryDir dir;
    const QString path = dir.filePath("cap.otsln");
    const quint32 size = c->GetExportSchemeSize(SimFixture::Name59("Bottle_Cap").constData());
    QVERIFY(size > 100);
    QCOMPARE(c->GetExportSchemeSize(SimFixture::Name59("").constData()), 0u);
    QCOMPARE(SimFixture::Code(c), 0u);
    QCOMPARE(c->GetExportSchemeSize(SimFixture::Name59("Nope").constData()), 0u);
    QCOMPARE(SimFixture::Code(c), 0x9000600Bu);

    qint64 total = -1, current = -1;
    QVERIFY(c->GetFileAccessProgress(&total, &current));
    QCOMPARE(total, 0);
    // a transfer of about 150 ms, so that the poller sees it grow
    YdSimClock::SetTimeScale(0.5);
    // The transfer blocks its worker while the GUI thread polls the same object. On a loaded
    // machine one of the two may get no turn during a transfer: the export goes again until the
    // poller has seen one under way and growing.
    QList<qint64> seen;
    int tries = 0;
    for (; tries < 20 && seen.size() < 2; ++tries) {
        seen.clear();
        auto job = std::async(std::launch::async, [&] { return c->ExportSchemeFile(SimFixture::Name59("Bottle_Cap").constData(), path, size); });
        while (job.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            QVERIFY(c->GetFileAccessProgress(&total, &current));
            // from the first value under way on (the last try's end may still show at first)
            if (total > 0 && (current < total || !seen.isEmpty()) && (seen.isEmpty() || seen.last() != current))
                seen.append(current);
            QThread::msleep(1);
        }
        QVERIFY(job.get());
    }
    YdSimClock::SetTimeScale(0.05);
    QVERIFY(c->GetFileAccessProgress(&total, &current));
    QCOMPARE(current, total);
    QCOMPARE(total, qint64(size));
    QVERIFY2(seen.size() >= 2, qPrintable(QStringLiteral("progress seen growing during a transfer (%1 tries)").arg(tries)));
    QVERIFY(seen.first() < total);
    QCOMPARE(QFileInfo(path).size(), qint64(size));

    // importing it again installs a copy with a free name
    QVERIFY(c->ImportSchemeFile(path));
    int failed = 0;
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QCOMPARE(failed, 0);
    QVERIFY(c->SwitchScheme(SimFixture::Name59("Bottle_Cap_1").constData()));
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Bottle_Cap_1"));
    QCOMPARE(c->GetModuleInfo(13).subModules.size(), 2);
    SimFixture::Close(c);
}

void TstTransfers::importRefusesForeignAndDamagedFiles()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    QTemporaryDir dir;
    QFile foreign(dir.filePath("x.otsln"));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("PK\x03\x04 not ours");
    foreign.close();
    QVERIFY(!c->ImportSchemeFile(foreign.fileName()));
    QCOMPARE(SimFixture::Code(c), 0x9000600Cu);
    QVERIFY(!c->ImportSchemeFile(dir.filePath("missing.otsln")));
    QCOMPARE(SimFixture::Code(c), 0x9000600Cu);
    // right magic, damaged body: the installing operation fails
    QFile damaged(dir.filePath("d.otsln"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("YDSIMSLN1\n garbage");
    damaged.close();
    QVERIFY(c->ImportSchemeFile(damaged.fileName()));
    int failed = 0;
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QCOMPARE(failed, 1);
    IntValueInfo code;
    QVERIFY(c->GetIntValue("OtProjErrorCode", &code));
    QCOMPARE(quint32(code.nCurValue), 0xA000A002u);
    // an unwritable target
    QVERIFY(!c->ExportSchemeFile(SimFixture::Name59("Bottle_Cap").constData(), dir.filePath("no/such/dir/a.otsln"), 0));
    QCOMPARE(SimFixture::Code(c), 0x9000600Cu);
    SimFixture::Close(c);
}

void TstTransfers::settingsPackageRoundTrip()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.tar.gz");
    QVERIFY(c->SetIntValue("LineBackTime", 333));
    QVERIFY(c->SetEnumValue("Line0TriggerActivation", 3));
    QVERIFY(c->ExportSettingsFile("", path));
    QVERIFY(c->SetIntValue("LineBackTime", 0));

    IYdDeviceControl* other = SimFixture::Open(2);
    // the installing operation is visible from the start of the call: looked for until it shows,
    // or once more after the call has returned (however late the poller runs)
    std::atomic<bool> sawOperation{false};
    std::atomic<bool> returned{false};
    auto poll = std::async(std::launch::async, [&] {
        for (bool last = false; !sawOperation && !last; QThread::msleep(1)) {
            last = returned.load();
            int type = 0, failed = 0;
            qint64 p = 0;
            other->GetAsyncProgress(&type, &failed, &p);
            sawOperation = type == 12;
        }
    });
    QVERIFY(other->ImportSettingsFile(path));
    returned = true;
    poll.wait();
    QVERIFY(sawOperation);
    IntValueInfo v;
    QVERIFY(other->GetIntValue("LineBackTime", &v));
    QCOMPARE(v.nCurValue, 333);
    int failed = 0;
    QVERIFY(SimFixture::WaitAsync(other, &failed));
    QCOMPARE(failed, 0);

    QFile bad(dir.filePath("bad.tar.gz"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("\x1f\x8b not a package");
    bad.close();
    QVERIFY(!other->ImportSettingsFile(bad.fileName()));
    QCOMPARE(SimFixture::Code(other), 0x9000600Cu);
    QVERIFY(SimFixture::WaitAsync(other, &failed));
    QCOMPARE(failed, 1);
    QVERIFY(other->GetIntValue("OtProjErrorCode", &v));
    QCOMPARE(quint32(v.nCurValue), 0xA000A005u);
    SimFixture::Close(c);
    SimFixture::Close(other);
}

void TstTransfers::failedImportEndsFailedHoweverLateItIsRead()
{
    // The package is found bad only after its operation's own time has run out (a loaded machine,
    // or here a package that takes long to unpack): the operation still ends failed, never done.
    YdSimClock::SetTimeScale(0.001);
    IYdDeviceControl* c = SimFixture::Open(1);
    QTemporaryDir dir;
    QFile bad(dir.filePath("slow.tar.gz"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("YDSIMSET1\n" + qCompress(QByteArray(64 * 1024 * 1024, ' ') + "not json", 1));
    bad.close();
    QVERIFY(!c->ImportSettingsFile(bad.fileName()));
    int failed = 0;
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QCOMPARE(failed, 1);
    IntValueInfo v;
    QVERIFY(c->GetIntValue("OtProjErrorCode", &v));
    QCOMPARE(quint32(v.nCurValue), 0xA000A005u);
    SimFixture::Close(c);
    YdSimClock::SetTimeScale(0.05);
}

void TstTransfers::baseImages()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    int w = 0, h = 0;
    QVERIFY(c->GetImageSize(&w, &h));
    QCOMPARE(QSize(w, h), QSize(1280, 960));
    QVERIFY(!c->SetPCBaseImage("pc.png", reinterpret_cast<const unsigned char*>("nope"), 4));
    QCOMPARE(SimFixture::Code(c), 0x90006004u);
    QVERIFY(!c->SetPCBaseImage("pc.png", nullptr, 0));
    const QByteArray png = YdSimCatalog::MakeJpeg(640, 480, 3);
    QVERIFY(c->SetPCBaseImage("pc.jpg", reinterpret_cast<const unsigned char*>(png.constData()), quint32(png.size())));
    QVERIFY(c->IsSchemeModified());
    char* text = nullptr;
    quint32 len = 0;
    QVERIFY(c->GetSchemeList(&text, &len));
    // the saved list still names the old image until the scheme is saved
    int reserved = 0, failed = 0;
    QVERIFY(c->SaveScheme(SimFixture::Name59("Bottle_Cap").constData(), &reserved));
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QVERIFY(c->GetSchemeList(&text, &len));
    const QByteArray list(text, int(len));
    const int at = list.indexOf("\"BaseImageName\":\"BaseImg_");
    QVERIFY(at > 0);
    const QByteArray name = list.mid(at + 17, list.indexOf('"', at + 17) - at - 17);
    const quint32 size = c->GetBaseImageSize(name.constData());
    QVERIFY(size > 0);
    QByteArray small(int(size) - 1, '\0');
    QVERIFY(!c->GetBaseImage(name.constData(), small.data(), quint32(small.size())));
    QCOMPARE(SimFixture::Code(c), 0x90006006u);
    QByteArray buf(int(size), '\0');
    QVERIFY(c->GetBaseImage(name.constData(), buf.data(), size));
    QImage img;
    QVERIFY(img.loadFromData(buf));
    QCOMPARE(img.size(), QSize(1280, 960));   // scaled to the camera
    QCOMPARE(c->GetBaseImageSize("BaseImg_999.jpg"), 0u);
    QCOMPARE(SimFixture::Code(c), 0x9000600Bu);
    QVERIFY(!c->SetBaseImageFromCurrent());
    QCOMPARE(SimFixture::Code(c), 0x9000600Fu);
    QVERIFY(!c->SetBaseImageFromAcquired("img_nothing.jpg"));
    QCOMPARE(SimFixture::Code(c), 0x9000600Bu);
    SimFixture::Close(c);

    // an image of the camera's acquired store becomes the base image
    IYdDeviceControl* d = SimFixture::Open(2);
    IMAGE_SEARCH_PARAMS q;
    char* images = nullptr;
    quint32 n = 0;
    QVERIFY(d->GetImageListJson(&q, &images, &n));
    const QString first = QJsonDocument::fromJson(QByteArray(images, int(n))).object().value("stImageParamList")
                              .toArray().at(0).toObject().value("strImageName").toString();
    QVERIFY(!first.isEmpty());
    QVERIFY(d->SetPCBaseImage("x.jpg", reinterpret_cast<const unsigned char*>(png.constData()), quint32(png.size())));
    QVERIFY(d->SetSchemeModified(false));
    QVERIFY(d->SetBaseImageFromAcquired(first.toUtf8().constData()));
    QVERIFY(d->IsSchemeModified());
    SimFixture::Close(d);
}

void TstTransfers::persistenceAcrossRestart()
{
    // A second process with the same YDSIM_DATA sees what the first one stored.
    QTemporaryDir data;
    const QString helper = QCoreApplication::applicationFilePath();
    auto run = [&](const QString& step) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("YDSIM_DATA", data.path());
        env.insert("YDSIM_PERSIST_STEP", step);
        p.setProcessEnvironment(env);
        p.start(helper, {"persistStep"});
        p.waitForFinished(60000);
        return p.exitCode() == 0 && p.exitStatus() == QProcess::NormalExit;
    };
    QVERIFY(run("write"));
    QVERIFY(QFile::exists(data.filePath("SIM0000001.json")));
    QCOMPARE(int(QFile::permissions(data.filePath("SIM0000001.json")) & (QFile::ReadOther | QFile::ReadGroup)), 0);
    QVERIFY(run("read"));
}

void TstTransfers::damagedSavedDataIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("cut off") << QByteArray("{\"schemes\":{\"Kept\":{\"name\":\"Ke");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not an object") << QByteArray("[1, 2, 3]");
    QTest::newRow("binary") << QByteArray("\x00\xff\x13garbage", 11);
}

// A camera whose saved data cannot be read starts from the factory state; its first save must not
// overwrite what is left of the user's data: that is kept aside and the fact logged.
void TstTransfers::damagedSavedDataIsKeptAside()
{
    QFETCH(QByteArray, saved);
    QTemporaryDir data;
    {
        QFile f(data.filePath("SIM0000001.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(saved);
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("YDSIM_DATA", data.path());
    env.insert("YDSIM_PERSIST_STEP", "factory");
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {"persistStep"});
    QVERIFY(p.waitForFinished(60000));
    const QString stderrText = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 0);

    const QStringList kept = QDir(data.path()).entryList({"SIM0000001.json.damaged-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QFile copy(data.filePath(kept.first()));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), saved);
    QVERIFY2(stderrText.contains("SIM0000001.json is damaged") && stderrText.contains(kept.first()), qPrintable(stderrText));
    // The camera's save after the change is a sound file of its own.
    QFile fresh(data.filePath("SIM0000001.json"));
    QVERIFY(fresh.open(QIODevice::ReadOnly));
    QVERIFY(QJsonDocument::fromJson(fresh.readAll()).isObject());
}

// Two clients on one YDSIM_DATA: the one started second reads the cameras' data, says that it is
// in use and keeps its own changes in memory, so nothing it does undoes what the first one wrote;
// the first one's changes are still written.
void TstTransfers::secondClientOnTheDataWritesNothing()
{
    QTemporaryDir data;
    qputenv("YDSIM_DATA", data.path().toLocal8Bit());
    YdSimWorld::Instance().Restart();   // this process is the first client on the folder
    QCOMPARE(YdSimWorld::Instance().SavedDataInUse(), QString());
    IYdDeviceControl* c = SimFixture::Open(1);
    QVERIFY(c);
    QVERIFY(c->SetIntValue("LineBackTime", 42));
    const QString saved = data.filePath("SIM0000001.json");
    auto contents = [&saved] {
        QFile f(saved);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    QVERIFY(before.contains("Label_Check") && before.contains("Count_Parts"));

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("YDSIM_DATA", data.path());
    env.insert("YDSIM_PERSIST_STEP", "second");
    second.setProcessEnvironment(env);
    second.start(QCoreApplication::applicationFilePath(), {"persistStep"});
    QVERIFY(second.waitForFinished(60000));
    const QString stderrText = QString::fromLocal8Bit(second.readAllStandardError());
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(stderrText.contains(data.path() + " is in use by another process"), qPrintable(stderrText));
    QCOMPARE(contents(), before);
    QCOMPARE(QDir(data.path()).entryList({"SIM*"}, QDir::Files), QStringList{"SIM0000001.json"});

    QVERIFY(c->DeleteScheme(SimFixture::Name59("Count_Parts").constData()));
    const QByteArray after = contents();
    QVERIFY(!after.contains("Count_Parts") && after.contains("Label_Check"));
    SimFixture::Close(c);
    qunsetenv("YDSIM_DATA");
    SimFixture::ResetWorld();
}

// Child-process side of persistenceAcrossRestart, damagedSavedDataIsKeptAside and
// secondClientOnTheDataWritesNothing.
static int PersistStep()
{
    const QByteArray step = qgetenv("YDSIM_PERSIST_STEP");
    IYdDeviceControl* c = SimFixture::Open(1);
    if (c == nullptr)
        return 2;
    int failed = 0;
    if (step == "factory") {
        IntValueInfo v;
        if (!c->GetIntValue("LineBackTime", &v))
            return 7;
        // A change is saved at once.
        return c->SetIntValue("LineBackTime", v.nCurValue == 42 ? 43 : 42) ? 0 : 8;
    }
    if (step == "second") {
        // The scheme the first client deletes later, and the value it set, as this one sees them.
        IntValueInfo v;
        if (!YdSimWorld::Instance().SavedDataInUse().endsWith(qgetenv("YDSIM_DATA")) || !c->GetIntValue("LineBackTime", &v)
            || v.nCurValue != 42)
            return 9;
        if (!c->DeleteScheme(SimFixture::Name59("Label_Check").constData()) || !c->SetIntValue("LineBackTime", 7)
            || !c->SaveSchemeAs(SimFixture::Name59("Mine").constData()) || !SimFixture::WaitAsync(c, &failed) || failed)
            return 10;
        // Its own changes count while it runs.
        char* text = nullptr;
        quint32 length = 0;
        if (!c->GetSchemeList(&text, &length) || QByteArray(text, int(length)).contains("Label_Check"))
            return 11;
        return 0;
    }
    if (step == "write") {
        if (!c->SaveSchemeAs(SimFixture::Name59("Kept").constData()) || !SimFixture::WaitAsync(c, &failed) || failed)
            return 3;
        if (!c->SetIntValue("LineBackTime", 42))
            return 4;
        return 0;
    }
    IntValueInfo v;
    if (!c->GetIntValue("LineBackTime", &v) || v.nCurValue != 42)
        return 5;
    if (c->GetCurrentSchemeName() != QLatin1String("Kept"))
        return 6;
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "persistStep")
        return PersistStep();
    TstTransfers t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_transfers.moc"
