#include <QtTest>

#include <cstring>

#include "LastFrameStore.h"

// The camera's last frame kept for the window that takes the camera back: handed out only when
// it is still the camera's last frame for the same control object, intact after the callback's
// buffers are gone.
class tst_LastFrameStore : public QObject
{
    Q_OBJECT

private slots:
    void keptFrameIsTheCamerasLast_data()
    {
        QTest::addColumn<qint64>("lastFrameNo");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("sameObject");
        QTest::addColumn<bool>("handedOut");
        QTest::newRow("the camera's last frame") << qint64(41) << qint64(7) << true << true;
        QTest::newRow("a later frame went to no window") << qint64(42) << qint64(8) << true << false;
        QTest::newRow("counters reset since") << qint64(41) << qint64(0) << true << false;
        QTest::newRow("another login's object") << qint64(41) << qint64(7) << false << false;
    }
    void keptFrameIsTheCamerasLast()
    {
        QFETCH(qint64, lastFrameNo);
        QFETCH(qint64, total);
        QFETCH(bool, sameObject);
        QFETCH(bool, handedOut);
        // only compared, never called
        int objects[2] = {};
        auto* device = reinterpret_cast<IYdDeviceControl*>(&objects[0]);
        auto* other = reinterpret_cast<IYdDeviceControl*>(&objects[1]);
        const int camera = 3;

        QByteArray jpeg("\xFF\xD8 frame 41 \xFF\xD9");
        QByteArray maskJpeg("mask of tool 10");
        QByteArray record(int(sizeof(YdMaskHeader) + sizeof(YdMaskEntry)), '\0');
        auto* header = reinterpret_cast<YdMaskHeader*>(record.data());
        header->nCount = 1;
        auto* entry = reinterpret_cast<YdMaskEntry*>(record.data() + sizeof(YdMaskHeader));
        entry->pData = maskJpeg.constData();
        entry->nLength = quint32(maskJpeg.size());
        entry->nModuleId = 10;
        FrameInfo frame;
        frame.pData = reinterpret_cast<const unsigned char*>(jpeg.constData());
        frame.nDataLen = jpeg.size();
        frame.nPixelType = PIXEL_TYPE_JPEG;
        frame.nFrameNo = 41;
        SOLUTION_RESULT result;
        result.strSchemeName = QStringLiteral("Bottle_Cap");
        result.nTotalNum = 7;
        result.nNGNum = 2;
        LastFrameStore::Instance().Keep(camera, device, &frame, &result, record.constData());
        // the callback's buffers live only during the call
        jpeg.fill('x');
        maskJpeg.fill('x');
        record.fill('\0');

        DEVICE_RUNTIME_INFO info;
        info.nLastFrameNo = lastFrameNo;
        info.nTotalNum = total;
        info.nNGNum = total == 0 ? 0 : 2;
        const auto kept = LastFrameStore::Instance().Latest(camera, sameObject ? device : other, info);
        QCOMPARE(kept != nullptr, handedOut);
        QVERIFY(LastFrameStore::Instance().Latest(camera + 1, device, info) == nullptr);
        if (kept == nullptr)
            return;
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(kept->info.pData), kept->info.nDataLen),
                 QByteArray("\xFF\xD8 frame 41 \xFF\xD9"));
        QCOMPARE(kept->result.nTotalNum, 7);
        const auto* masks = static_cast<const YdMaskHeader*>(kept->Masks());
        QVERIFY(masks != nullptr);
        QCOMPARE(masks->nCount, 1u);
        const YdMaskEntry& mask = masks->entries()[0];
        QCOMPARE(mask.nModuleId, 10);
        QCOMPARE(QByteArray(static_cast<const char*>(mask.pData), int(mask.nLength)), QByteArray("mask of tool 10"));
    }
};

QTEST_MAIN(tst_LastFrameStore)
#include "tst_lastframestore.moc"
