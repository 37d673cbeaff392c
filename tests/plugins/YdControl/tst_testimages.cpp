// Test images of the simulated cameras: list JSON, pages and filters, upload, fetch, move,
// delete, clear and the run position.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

#include "RunProbe.h"
#include "SimFixture.h"
#include "YdSimWorld.h"
#include "ops/YdSimFrameRenderer.h"

namespace {

// Parse: unlike the helper in tst_stores, it checks the parse error and returns an empty object
// for damaged text. A corrupted reply still parses, though, because it is valid JSON.
QJsonObject Parse(const char* text, quint32 length)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text, int(length)), &err);
    return err.error == QJsonParseError::NoError ? doc.object() : QJsonObject();
}

// Names: collects strImageName in list order. Order matters, since several checks compare the
// whole list.
QStringList Names(const QJsonObject& list)
{
    QStringList out;
    for (const QJsonValue& v : list.value("stImageParamList").toArray())
        out.append(v.toObject().value("strImageName").toString());
    return out;
}

// WholeList: fetches the unpaged test-image list. A failed call gives an empty object, which never
// equals the empty-list reply {"TotleNum":"0","stImageParamList":[]}.
QJsonObject WholeList(IYdDeviceControl* c)
{
    char* text = nullptr;
    quint32 len = 0;
    if (!c->GetTestImageListJson(&text, &len))
        return QJsonObject();
    return Parse(text, len);
}

// Png: encodes a 64×48 red picture as PNG in memory, giving valid image bytes to upload that are
// not among the camera's samples.
QByteArray Png()
{
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

}

class TstTestImages : public QObject
{
    Q_OBJECT

private slots:
    void init() { SimFixture::ResetWorld(); }
    // Removes the data folder variable that keptWithADataFolder sets, so the following tests start
    // from a fresh world again.
    void cleanup() { qunsetenv("YDSIM_DATA"); }

    void listJsonShape()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        char* text = nullptr;
        quint32 len = 0;
        QVERIFY(g.c->GetTestImageListJson(&text, &len));
        QCOMPARE(int(qstrlen(text)), int(len));   // NUL-terminated, length without the NUL
        const QJsonObject o = Parse(text, len);
        QCOMPARE(o.keys(), (QStringList{"TotleNum", "stImageParamList"}));
        QVERIFY(o.value("TotleNum").isString());
        // Camera 1 starts with five test images, sample_01 to sample_05.
        QCOMPARE(o.value("TotleNum").toString(), QStringLiteral("5"));
        const QJsonArray list = o.value("stImageParamList").toArray();
        QCOMPARE(list.size(), 5);
        const QRegularExpression date(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
        for (int i = 0; i < list.size(); ++i) {
            const QJsonObject e = list.at(i).toObject();
            // Every field is a string, including the index and the type. The run status is empty
            // because nothing has run yet.
            QCOMPARE(e.keys(), (QStringList{"strImageDate", "strImageIndex", "strImageName", "strImageRunStatus", "strImageType"}));
            for (const QString& k : e.keys())
                QVERIFY2(e.value(k).isString(), qPrintable(k));
            QCOMPARE(e.value("strImageIndex").toString(), QString::number(i + 1));
            QVERIFY(date.match(e.value("strImageDate").toString()).hasMatch());
            QCOMPARE(e.value("strImageRunStatus").toString(), QString());
        }
        QCOMPARE(list.at(0).toObject().value("strImageType").toString(), QStringLiteral("1"));
        QCOMPARE(list.at(4).toObject().value("strImageType").toString(), QStringLiteral("3"));

        // a damaged reply for the client's tests
        YdSimWorld::Instance().CorruptNextReply("SIM0000001", "GetTestImageListJson");
        QVERIFY(g.c->GetTestImageListJson(&text, &len));
        // The corrupted reply still returns true and parses, but TotleNum arrives as a number
        // instead of a string.
        QVERIFY(Parse(text, len).value("TotleNum").isDouble());
    }

    void pages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("first") << 1 << 2 << QStringList{"sample_01.jpg", "sample_02.jpg"};
        // Page 3 of 2 holds only position 5.
        QTest::newRow("last, partly filled") << 3 << 2 << QStringList{"sample_05.png"};
        QTest::newRow("past the end") << 4 << 2 << QStringList();
        QTest::newRow("all in one page") << 1 << 10000000
                                         << QStringList{"sample_01.jpg", "sample_02.jpg", "sample_03.jpg", "sample_04.jpg", "sample_05.png"};
        // Once every image fits on page 1, page 2 is empty while the total stays 5.
        QTest::newRow("second page of all") << 2 << 10000000 << QStringList();
    }
    void pages()
    {
        QFETCH(int, page);
        QFETCH(int, size);
        QFETCH(QStringList, names);
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        IMAGE_SEARCH_PARAMS q;
        q.nPageNo = page;
        q.nPageSize = size;
        char* text = nullptr;
        quint32 len = 0;
        QVERIFY(g.c->QueryTestImageListJson(&q, &text, &len));
        const QJsonObject o = Parse(text, len);
        QCOMPARE(o.value("TotleNum").toString(), QStringLiteral("5"));   // the true total, also past the end
        QCOMPARE(Names(o), names);
    }

    void filtersAndBadQueries()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        char* text = nullptr;
        quint32 len = 0;
        IMAGE_SEARCH_PARAMS q;
        // The keyword ignores case here: "SAMPLE_0" matches sample_05.png. Combined with type 3,
        // the filters together leave only the PNG.
        q.strKeyword = QStringLiteral("SAMPLE_0");
        q.nImageType = 3;
        QVERIFY(g.c->QueryTestImageListJson(&q, &text, &len));
        QCOMPARE(Names(Parse(text, len)), QStringList{"sample_05.png"});
        q = IMAGE_SEARCH_PARAMS();
        q.nResultType = 1;   // OK: nothing has run yet
        QVERIFY(g.c->QueryTestImageListJson(&q, &text, &len));
        QCOMPARE(Parse(text, len), (QJsonObject{{"TotleNum", "0"}, {"stImageParamList", QJsonArray()}}));
        q = IMAGE_SEARCH_PARAMS();
        q.dtStart = QDateTime(QDate(2024, 5, 1), QTime(9, 1, 0));
        q.dtEnd = QDateTime(QDate(2024, 5, 1), QTime(9, 3, 0));
        QVERIFY(g.c->QueryTestImageListJson(&q, &text, &len));
        // The time range keeps only the images dated within it, here sample_02 to sample_04.
        QCOMPARE(Names(Parse(text, len)), (QStringList{"sample_02.jpg", "sample_03.jpg", "sample_04.jpg"}));
        // A page of 0 or -1 and a size of 0 are all refused with the same code.
        for (auto bad : {QPair<int, int>(0, 20), QPair<int, int>(1, 0), QPair<int, int>(-1, 20)}) {
            q = IMAGE_SEARCH_PARAMS();
            q.nPageNo = bad.first;
            q.nPageSize = bad.second;
            QVERIFY(!g.c->QueryTestImageListJson(&q, &text, &len));
            QCOMPARE(SimFixture::Code(g.c), 0x90006004u);
        }
    }

    void uploadFetchAndErrors()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        const QByteArray png = Png();
        QVERIFY(g.c->UploadTestImage("red.png", png.constData(), quint32(png.size())));
        qint64 total = 0, current = 0;
        // Right after the upload, the progress shows the whole file transferred: current equals
        // total, the PNG size.
        QVERIFY(g.c->GetFileAccessProgress(&total, &current));
        QCOMPARE(total, qint64(png.size()));
        QCOMPARE(current, total);
        // An existing name, bytes that are not a picture and zero length are all refused. Only the
        // duplicate gets the code 0x9000600A.
        QVERIFY(!g.c->UploadTestImage("red.png", png.constData(), quint32(png.size())));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Au);
        QVERIFY(!g.c->UploadTestImage("junk.jpg", "not a picture", 13));
        QCOMPARE(SimFixture::Code(g.c), 0x90006004u);
        QVERIFY(!g.c->UploadTestImage("empty.jpg", png.constData(), 0));
        QCOMPARE(SimFixture::Code(g.c), 0x90006004u);
        const QJsonObject o = WholeList(g.c);
        // The upload is appended at the end, as position 6.
        QCOMPARE(o.value("TotleNum").toString(), QStringLiteral("6"));
        QCOMPARE(Names(o).last(), QStringLiteral("red.png"));

        // a small buffer gets the size only; the caller grows it and asks again
        quint32 size = 0;
        char small[16] = {};
        // The call still returns true with a buffer too small for the file, sets the size and
        // leaves the buffer untouched, as the zero first byte shows.
        QVERIFY(g.c->GetDeviceTestImg("red.png", small, sizeof small, &size));
        QCOMPARE(int(size), png.size());
        QCOMPARE(small[0], '\0');
        QByteArray buf(int(size), '\0');
        QVERIFY(g.c->GetDeviceTestImg("red.png", buf.data(), size, &size));
        QCOMPARE(buf, png);
        QVERIFY(!g.c->GetDeviceTestImg("missing.png", buf.data(), size, &size));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Bu);
    }

    void moveDeleteClearAndRunPosition()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        QVERIFY(g.c->SetTestImgCurrentRunPos(4));   // sample_04
        // Positions count from 1. Moving position 3 to 4 puts sample_03 after sample_04, so the
        // run position moves with sample_04 from 4 to 3.
        QVERIFY(g.c->MoveTestImage(3, 4));
        QCOMPARE(Names(WholeList(g.c)),
                 (QStringList{"sample_01.jpg", "sample_02.jpg", "sample_04.jpg", "sample_03.jpg", "sample_05.png"}));
        int pos = 0;
        QVERIFY(g.c->GetTestImgCurrentRunPos(&pos));
        QCOMPARE(pos, 3);   // the position follows its image
        // Position 0 is refused with 0x90006006, and so is a target of 6 in a list of five.
        QVERIFY(!g.c->MoveTestImage(0, 2));
        QCOMPARE(SimFixture::Code(g.c), 0x90006006u);
        QVERIFY(!g.c->MoveTestImage(1, 6));
        // Deleting the first image shifts every later one up: the run position goes from 3 to 2,
        // and the new first entry is renumbered to index 1.
        QVERIFY(g.c->DeleteTestImage("sample_01.jpg"));
        QVERIFY(g.c->GetTestImgCurrentRunPos(&pos));
        QCOMPARE(pos, 2);
        QCOMPARE(WholeList(g.c).value("stImageParamList").toArray().at(0).toObject().value("strImageIndex").toString(),
                 QStringLiteral("1"));
        QVERIFY(!g.c->DeleteTestImage("sample_01.jpg"));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Bu);
        QVERIFY(g.c->SetTestImgCurrentRunPos(0));   // a click beside the thumbnails means 1
        QVERIFY(g.c->GetTestImgCurrentRunPos(&pos));
        QCOMPARE(pos, 1);
        // With four images left, position 5 is out of range.
        QVERIFY(!g.c->SetTestImgCurrentRunPos(5));
        QCOMPARE(SimFixture::Code(g.c), 0x90006006u);
        QVERIFY(g.c->DeleteTestImage("sample_05.png"));
        QVERIFY(g.c->SetTestImgCurrentRunPos(3));
        // After sample_05 goes, the list is 02, 04, 03, and position 3 is sample_03.
        QVERIFY(g.c->DeleteTestImage("sample_03.jpg"));   // the last one: the position becomes the new last
        QVERIFY(g.c->GetTestImgCurrentRunPos(&pos));
        QCOMPARE(pos, 2);
        QVERIFY(g.c->ClearTestImages());
        QVERIFY(g.c->GetTestImgCurrentRunPos(&pos));
        QCOMPARE(pos, 0);
        QCOMPARE(WholeList(g.c), (QJsonObject{{"TotleNum", "0"}, {"stImageParamList", QJsonArray()}}));
        // An empty list accepts no run position, not even 1.
        QVERIFY(!g.c->SetTestImgCurrentRunPos(1));
    }

    void keptWithADataFolder()
    {
        QTemporaryDir dir;
        qputenv("YDSIM_DATA", dir.path().toLocal8Bit());
        // The world is reset again because init ran before the variable was set. The temporary
        // folder is removed when dir goes out of scope at the end of the test.
        SimFixture::ResetWorld();
        const QByteArray png = Png();
        {
            ControlGuard g(SimFixture::Open(1));
            QVERIFY(g.c);
            QVERIFY(g.c->DeleteTestImage("sample_01.jpg"));
            QVERIFY(g.c->UploadTestImage("red.png", png.constData(), quint32(png.size())));
            QVERIFY(g.c->SetTestImgCurrentRunPos(3));
            // Before the move the list is 02, 03, 04, 05, red. Moving position 1 to 2 gives 03,
            // 02, 04, 05, red, which is the order checked after the restart.
            QVERIFY(g.c->MoveTestImage(1, 2));   // stored again with the new order
        }
        YdSimWorld::Instance().Restart();   // a new start of the simulated cameras over the same folder
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        QCOMPARE(Names(WholeList(g.c)), (QStringList{"sample_03.jpg", "sample_02.jpg", "sample_04.jpg", "sample_05.png", "red.png"}));
        quint32 size = 0;
        QByteArray back(png.size(), '\0');
        QVERIFY(g.c->GetDeviceTestImg("red.png", back.data(), quint32(back.size()), &size));
        QCOMPARE(back, png);
    }

    void acquiredImageBecomesTestImage()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        IMAGE_SEARCH_PARAMS q;
        char* text = nullptr;
        quint32 len = 0;
        QVERIFY(g.c->GetImageListJson(&q, &text, &len));
        const QString name = Names(Parse(text, len)).first();
        const QByteArray n = name.toUtf8();
        // Copies the newest acquired image into the test images under the same name. A second copy
        // then fails as a duplicate with 0x9000600A, and an unknown name fails with 0x9000600B.
        QVERIFY(g.c->PrepareTestImage(n.constData()));
        QVERIFY(!g.c->PrepareTestImage(n.constData()));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Au);
        QVERIFY(!g.c->PrepareTestImage("img_none.jpg"));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Bu);
        quint32 size = 0;
        QVERIFY(g.c->GetDeviceTestImg(n.constData(), nullptr, 0, &size));
        QVERIFY(size > 0);

        // Camera 3 is opened while the camera 1 guard is still held. Without storage it refuses
        // the copy with the same 0x90006008 that its image list gives.
        ControlGuard noStorage(SimFixture::Open(3));
        QVERIFY(noStorage.c);
        QVERIFY(!noStorage.c->PrepareTestImage(n.constData()));
        QCOMPARE(SimFixture::Code(noStorage.c), 0x90006008u);
    }
};

QTEST_GUILESS_MAIN(TstTestImages)
#include "tst_testimages.moc"
