// Images and logs kept on the simulated cameras: acquired-image pages, fetch and delete, frames
// stored while the scheme saves images, camera-log pages over 100,000 records, filters and export.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>

#include "RunProbe.h"
#include "SimFixture.h"
#include "YdSimCamera.h"
#include "YdSimWorld.h"
#include "ops/YdSimCameraStore.h"

namespace {

// Parse: builds the byte array from the pointer and the explicit length, so the reply needs no
// terminator. Text that is not a JSON object comes back as an empty object.
QJsonObject Parse(const char* text, quint32 length)
{
    return QJsonDocument::fromJson(QByteArray(text, int(length))).object();
}

// ImagePage: a failed GetImageListJson gives an empty object. A check on TotleNum then sees an
// empty string rather than a count, so the failure still shows.
QJsonObject ImagePage(IYdDeviceControl* c, const IMAGE_SEARCH_PARAMS& q)
{
    char* text = nullptr;
    quint32 len = 0;
    return c->GetImageListJson(&q, &text, &len) ? Parse(text, len) : QJsonObject();
}

// LogPage: type 3 is the unfiltered query, since logFiltersAndLimit checks that the totals for
// types 0, 1 and 2 add up to it. On failure it returns {"failed": true}, so a test can tell a
// refused query apart from an empty page such as {"TotleNum":"0","stLogParamList":[]}.
QJsonObject LogPage(IYdDeviceControl* c, int page, int size, int type = 3, const QDateTime& from = QDateTime(),
                    const QDateTime& to = QDateTime())
{
    LOG_SEARCH_PARAMS q;
    q.nPageNo = page;
    q.nPageSize = size;
    q.nLogType = type;
    q.dtStart = from;
    q.dtEnd = to;
    char* text = nullptr;
    quint32 len = 0;
    return c->GetDeviceLogJson(&q, &text, &len) ? Parse(text, len) : QJsonObject{{"failed", true}};
}

// StoreOf: finds the simulated camera by its serial and returns its YdSimCameraStore extension.
// Tests use it to read and change the store directly, without going through the device control.
std::shared_ptr<YdSimCameraStore> StoreOf(const char* serial)
{
    return YdSimWorld::Instance().CameraBySerial(QString::fromLatin1(serial))->Ext<YdSimCameraStore>();
}

}

class TstStores : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so seeded stores, caps, deletions and
    // injected failures never carry over into the next case.
    void init() { SimFixture::ResetWorld(); }

    void acquiredImagesNewestFirstWithPages()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        IMAGE_SEARCH_PARAMS q;
        q.nPageSize = 20;
        QJsonObject o = ImagePage(g.c, q);
        // Camera 1 starts with 30 acquired images. With 20 per page, page 1 holds 20, page 2 holds
        // 10 and page 3 is empty. TotleNum is a string and always reports the full 30.
        QCOMPARE(o.value("TotleNum").toString(), QStringLiteral("30"));
        QJsonArray list = o.value("stImageParamList").toArray();
        QCOMPARE(list.size(), 20);
        const QString newest = list.at(0).toObject().value("strImageDate").toString();
        // Dates are compared as strings, which gives time order only because the date text is
        // fixed-width with the year first.
        QVERIFY(newest > list.at(19).toObject().value("strImageDate").toString());
        for (const QJsonValue& v : list) {
            const QJsonObject e = v.toObject();
            // Every entry carries exactly five fields, and its run status is always one of the two
            // result strings.
            QCOMPARE(e.keys().size(), 5);
            QVERIFY(e.value("strImageRunStatus").toString() == "0" || e.value("strImageRunStatus").toString() == "1");
        }
        q.nPageNo = 2;
        QCOMPARE(ImagePage(g.c, q).value("stImageParamList").toArray().size(), 10);
        q.nPageNo = 3;
        o = ImagePage(g.c, q);
        QCOMPARE(o.value("TotleNum").toString(), QStringLiteral("30"));
        QVERIFY(o.value("stImageParamList").toArray().isEmpty());
        // The reset query keeps only the result-type filter. The NG count (type 2) plus the type 1
        // count must equal all 30, so each image falls under exactly one of the two.
        q = IMAGE_SEARCH_PARAMS();
        q.nResultType = 2;
        const int ng = ImagePage(g.c, q).value("TotleNum").toString().toInt();
        q.nResultType = 1;
        QCOMPARE(ImagePage(g.c, q).value("TotleNum").toString().toInt() + ng, 30);
        QVERIFY(ng > 0);

        // Fetching takes two calls: a null buffer of capacity 0 only reports the size, and the
        // second call fills a buffer of that size.
        const QByteArray name = list.at(0).toObject().value("strImageName").toString().toUtf8();
        quint32 size = 0;
        QVERIFY(g.c->GetDeviceImg(name.constData(), nullptr, 0, &size));
        QByteArray bytes(int(size), '\0');
        QVERIFY(g.c->GetDeviceImg(name.constData(), bytes.data(), size, &size));
        QCOMPARE(QImage::fromData(bytes, "JPG").size(), QSize(1280, 960));
        QVERIFY(g.c->DeleteDeviceImg(name.constData()));
        // Deleting the same name again fails and leaves 0x9000600B, the same code a missing test
        // image gives in tst_testimages.
        QVERIFY(!g.c->DeleteDeviceImg(name.constData()));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Bu);
        QCOMPARE(ImagePage(g.c, IMAGE_SEARCH_PARAMS()).value("TotleNum").toString(), QStringLiteral("29"));
    }

    void inspectedFramesAreStoredWhileSavingIsOn()
    {
        // The probe is attached before the first run so it counts every frame. WaitFrames takes a
        // running total, so the second wait is for 2, not 1.
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        QVERIFY(g.c->RunOnce());
        QVERIFY(probe.WaitFrames(1));
        // With saving off, a run adds nothing to the store.
        QCOMPARE(StoreOf("SIM0000001")->ImageCount(), 30);
        bool on = true;
        QVERIFY(g.c->SetModuleBoolParam("saveimage", "saveimage_enable", &on));
        QVERIFY(g.c->RunOnce());
        QVERIFY(probe.WaitFrames(2));
        // Polled with QTRY_COMPARE until the count reaches 31 or the timeout passes, rather than
        // read once after the frame arrives.
        QTRY_COMPARE(StoreOf("SIM0000001")->ImageCount(), 31);
        IMAGE_SEARCH_PARAMS q;
        // The stored frame's name includes today's date, so this keyword matches only that one
        // frame and not the 30 seeded images.
        q.strKeyword = QStringLiteral("IMG_SIM0000001_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        QCOMPARE(ImagePage(g.c, q).value("TotleNum").toString(), QStringLiteral("1"));
        q.strKeyword = QStringLiteral("img_SIM0000001_2024");   // the images the camera came with
        QCOMPARE(ImagePage(g.c, q).value("TotleNum").toString(), QStringLiteral("30"));
    }

    void camerasWithoutStorage()
    {
        // Camera 3 has no storage. The image list and the log both fail with the same code,
        // 0x90006008.
        ControlGuard g(SimFixture::Open(3));
        QVERIFY(g.c);
        IMAGE_SEARCH_PARAMS q;
        char* text = nullptr;
        quint32 len = 0;
        QVERIFY(!g.c->GetImageListJson(&q, &text, &len));
        QCOMPARE(SimFixture::Code(g.c), 0x90006008u);
        QVERIFY(LogPage(g.c, 1, 20).value("failed").toBool());
        QCOMPARE(SimFixture::Code(g.c), 0x90006008u);
    }

    // The log is filled to 100,000 records of one type, listed newest first. The first index on
    // page p is 100000 - (p-1)*size. Example: page 5000 of 20 starts at 100000 - 99980 = 20, and
    // page 3334 of 30 starts at 100000 - 99990 = 10, with only 10 records left.
    void logPagesOverManyRecords_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstIndex");
        QTest::newRow("first") << 1 << 20 << 20 << 100000;
        QTest::newRow("last, partly filled") << 5000 << 20 << 20 << 20;
        QTest::newRow("last of 30") << 3334 << 30 << 10 << 10;
        QTest::newRow("past the end") << 5001 << 20 << 0 << 0;
        // A page size above the total puts every record on page 1.
        QTest::newRow("everything") << 1 << 10000000 << 100000 << 100000;
    }
    void logPagesOverManyRecords()
    {
        QFETCH(int, page);
        QFETCH(int, size);
        QFETCH(int, count);
        QFETCH(int, firstIndex);
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        auto store = StoreOf("SIM0000001");
        // The count is checked to be exactly 100,000 after the fill, which the index arithmetic in
        // the data rows depends on.
        store->FillLog(100000);
        QCOMPARE(store->LogCount(), 100000);
        const QJsonObject o = LogPage(g.c, page, size);
        QCOMPARE(o.value("TotleNum").toString(), QStringLiteral("100000"));
        const QJsonArray list = o.value("stLogParamList").toArray();
        QCOMPARE(list.size(), count);
        if (count > 0) {
            const QJsonObject e = list.at(0).toObject();
            // QJsonObject::keys returns keys in sorted order, so this list is alphabetical rather
            // than in the order the reply wrote them. nLogType is sent as a string despite its
            // prefix.
            QCOMPARE(e.keys(), (QStringList{"nLogType", "strLogDate", "strLogIndex", "strLogInfo"}));
            QCOMPARE(e.value("strLogIndex").toString(), QString::number(firstIndex));
            QVERIFY(e.value("nLogType").isString());
        }
    }

    // Image pages over 100,000 images of each kind (the most a camera keeps): counts and bounds.
    void imagePagesOverManyImages_data()
    {
        // acquired picks which list gets 100,000 seeded images. count and first are what the
        // chosen page must hold.
        QTest::addColumn<bool>("acquired");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        // acquired: newest first; the 30 the camera came with went as the oldest past 100,000
        QTest::newRow("acquired first") << true << 1 << 100 << 100 << "img_SIM0000001_seeded_100030.jpg";
        // Acquired names count down from 100030 in steps of 100 per page: page 500 starts at
        // 100030 - 49900 = 50130. Page 1000 runs from 130 down to 31, so the 30 original images
        // are gone.
        QTest::newRow("acquired middle") << true << 500 << 100 << 100 << "img_SIM0000001_seeded_50130.jpg";
        QTest::newRow("acquired last") << true << 1000 << 100 << 100 << "img_SIM0000001_seeded_130.jpg";
        QTest::newRow("acquired past the end") << true << 1001 << 100 << 0 << "";
        // test images: in position order, the five samples first
        QTest::newRow("test first") << false << 1 << 100 << 100 << "sample_01.jpg";
        // Test image names carry their list position padded to six digits: page 500 of 100 starts
        // at position 49,901.
        QTest::newRow("test middle") << false << 500 << 100 << 100 << "seeded_049901.jpg";
        QTest::newRow("test last") << false << 1000 << 100 << 100 << "seeded_099901.jpg";
        QTest::newRow("test past the end") << false << 1001 << 100 << 0 << "";
    }
    void imagePagesOverManyImages()
    {
        QFETCH(bool, acquired);
        QFETCH(int, page);
        QFETCH(int, size);
        QFETCH(int, count);
        QFETCH(QString, first);
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // Only one of the two counts is non-zero, so the other store keeps what the camera started
        // with. The last argument stays 0.
        YdSimWorld::Instance().SeedStores("SIM0000001", acquired ? 100000 : 0, acquired ? 0 : 100000, 0);
        IMAGE_SEARCH_PARAMS q;
        q.nPageNo = page;
        q.nPageSize = size;
        char* text = nullptr;
        quint32 len = 0;
        // Both list calls take the same IMAGE_SEARCH_PARAMS and answer with the same JSON shape.
        // Only the fetch function differs between them.
        QVERIFY(acquired ? g.c->GetImageListJson(&q, &text, &len) : g.c->QueryTestImageListJson(&q, &text, &len));
        const QJsonObject o = Parse(text, len);
        QCOMPARE(o.value("TotleNum").toString(), QStringLiteral("100000"));
        const QJsonArray list = o.value("stImageParamList").toArray();
        QCOMPARE(list.size(), count);
        if (!first.isEmpty())
            QCOMPARE(list.at(0).toObject().value("strImageName").toString(), first);
        // a seeded image can be fetched like any other
        if (count > 0) {
            // The page's last entry is fetched with the size-only form of the call, which shows
            // that every row on the page is backed by image data.
            const QByteArray name = list.last().toObject().value("strImageName").toString().toUtf8();
            quint32 bytes = 0;
            QVERIFY(acquired ? g.c->GetDeviceImg(name.constData(), nullptr, 0, &bytes)
                             : g.c->GetDeviceTestImg(name.constData(), nullptr, 0, &bytes));
            QVERIFY(bytes > 0);
        }
    }

    // The acquired-image cap: the oldest images go when it is lowered or exceeded; it stops at
    // 100,000.
    void acquiredImageCap()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        YdSimWorld& w = YdSimWorld::Instance();
        auto store = StoreOf("SIM0000001");
        // The default cap is 1000. Lowering it to 10 trims the 30 originals to the 10 newest at
        // once.
        QCOMPARE(store->ImageCap(), 1000);
        w.SetAcquiredImageCap("SIM0000001", 10);
        QCOMPARE(store->ImageCount(), 10);
        store->AddImage("SIM0000001", QByteArray("\xFF\xD8\xFF"), true);
        // Adding at the cap pushes out the oldest image, so the count stays at 10 and only 9
        // originals remain.
        QCOMPARE(store->ImageCount(), 10);
        IMAGE_SEARCH_PARAMS q;
        q.strKeyword = QStringLiteral("img_SIM0000001_2024");
        QCOMPARE(ImagePage(g.c, q).value("TotleNum").toString(), QStringLiteral("9"));   // the oldest went
        w.SetAcquiredImageCap("SIM0000001", 1000000);
        // A requested cap of 1,000,000 is clamped to 100,000, and seeding 150,000 stops at that
        // limit.
        QCOMPARE(store->ImageCap(), 100000);
        w.SeedStores("SIM0000001", 150000, 0, 0);
        QCOMPARE(store->ImageCount(), 100000);
    }

    void logFiltersAndLimit()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        int sum = 0;
        // Only the first 100 entries of each type are checked for their type. The totals must
        // still add up to the unfiltered total.
        for (int type = 0; type < 3; ++type) {
            const QJsonObject o = LogPage(g.c, 1, 100, type);
            sum += o.value("TotleNum").toString().toInt();
            for (const QJsonValue& v : o.value("stLogParamList").toArray())
                QCOMPARE(v.toObject().value("nLogType").toString(), QString::number(type));
        }
        QCOMPARE(sum, LogPage(g.c, 1, 100).value("TotleNum").toString().toInt());
        // nothing in a future period: total 0 and an empty list
        const QDateTime future = QDateTime::currentDateTime().addYears(1);
        QCOMPARE(LogPage(g.c, 1, 20, 3, future, future.addDays(1)),
                 (QJsonObject{{"TotleNum", "0"}, {"stLogParamList", QJsonArray()}}));
        // Page number 0 is refused with 0x90006004, the same code bad page values give for
        // test-image queries.
        QVERIFY(LogPage(g.c, 0, 20).value("failed").toBool());
        QCOMPARE(SimFixture::Code(g.c), 0x90006004u);
        // the log keeps the newest 100,000 entries
        auto store = StoreOf("SIM0000001");
        store->FillLog(100000);
        // The newest record comes first, and a Warning has log type 1, so it heads the type 1 page
        // after the fill.
        store->Log(YdSimCameraStore::Warning, QStringLiteral("one more"));
        QCOMPARE(store->LogCount(), 100000);
        QCOMPARE(LogPage(g.c, 1, 20, 1).value("stLogParamList").toArray().at(0).toObject().value("strLogInfo").toString(),
                 QStringLiteral("one more"));
    }

    void logExportAfterPreparation()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        char* data = nullptr;
        quint32 len = 0;
        // Exporting before any preparation fails with 0x9000600F.
        QVERIFY(!g.c->ExportDeviceLog(&data, &len));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Fu);
        // period holds the start and end of the range. Entries at both 08:00 and 08:15 are
        // included.
        const QDateTime period[2] = {QDateTime(QDate(2024, 5, 1), QTime(8, 0, 0)), QDateTime(QDate(2024, 5, 1), QTime(8, 15, 0))};
        QVERIFY(g.c->PrepareDeviceLogExport(period));
        int failed = -1;
        // WaitAsync reports in failed whether the preparation succeeded. GetAsyncProgress then
        // names the finished operation as type 10.
        QVERIFY(SimFixture::WaitAsync(g.c, &failed));
        QCOMPARE(failed, 0);
        int type = 0;
        qint64 progress = 0;
        QVERIFY(g.c->GetAsyncProgress(&type, &failed, &progress));
        QCOMPARE(type, 10);
        QVERIFY(g.c->ExportDeviceLog(&data, &len));
        const QJsonObject o = Parse(data, len);
        QCOMPARE(o.value("Serial").toString(), QStringLiteral("SIM0000001"));
        const QJsonArray logs = o.value("Logs").toArray();
        QCOMPARE(logs.size(), 11);   // one entry every 90 s from 08:00 to 08:15
        for (const QJsonValue& v : logs)
            QVERIFY(v.toObject().value("strLogDate").toString() <= QStringLiteral("2024-05-01 08:15:00"));

        // a packing that fails reports its code through the asynchronous operation
        YdSimWorld::Instance().FailNext("SIM0000001", "PrepareDeviceLogExport", 0xA000A006u, QString(), YdSimFailure::InOperation);
        QVERIFY(g.c->PrepareDeviceLogExport(period));
        QVERIFY(SimFixture::WaitAsync(g.c, &failed));
        QCOMPARE(failed, 1);
        IntValueInfo code;
        QVERIFY(g.c->GetIntValue("OtProjErrorCode", &code, true));
        QCOMPARE(quint32(code.nCurValue), 0xA000A006u);
    }
};

// Qt Test entry point that needs no GUI application. The moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstStores)
#include "tst_stores.moc"
