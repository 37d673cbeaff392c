/*
 * Checks the process-wide store that keeps, per camera index, the last frame passed to Keep with
 * its result and mask record, and the rule under which Latest hands it back. Each row keeps the
 * same JPEG frame, number 41, with scheme "Bottle_Cap", totals 7 and 2 and one mask for module 10,
 * may then call Forget, and overwrites every source buffer. Latest is then asked with a runtime
 * record, a control object and the camera's image size. When a frame comes back, its bytes, result
 * and mask are compared with the values kept before the buffers were overwritten.
 */
#include <QtTest>

#include <QBuffer>
#include <QImage>

#include <cstring>

#include "LastFrameStore.h"

// The camera's last frame kept for the window that takes the camera back: handed out only when
// it is still the camera's last frame for the same control object and scheme, of the camera's
// size or a reduced transfer of it, intact after the callback's buffers are gone.
class tst_LastFrameStore : public QObject
{
    Q_OBJECT

private slots:
    // Refused rows: frame number 42 or total 8, counters reset to 0, another object, Forget
    // called, another scheme, a 48×48 picture, no camera size. Accepted: a half, an eighth, and
    // 32×24 for a 65×49 camera, the odd pixel dropped when halving.
    void keptFrameIsTheCamerasLast_data()
    {
        QTest::addColumn<qint64>("lastFrameNo");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("sameObject");
        QTest::addColumn<QString>("scheme");       // the scheme the camera has now
        QTest::addColumn<QSize>("picture");        // the kept picture's own size
        QTest::addColumn<QSize>("camera");         // the camera's full image size
        QTest::addColumn<bool>("loggedOut");       // the camera logged out since
        QTest::addColumn<bool>("handedOut");
        const QString cap = QStringLiteral("Bottle_Cap");
        const QSize full(64, 48);
        QTest::newRow("the camera's last frame") << qint64(41) << qint64(7) << true << cap << full << full << false << true;
        QTest::newRow("a later frame went to no window") << qint64(42) << qint64(8) << true << cap << full << full << false << false;
        QTest::newRow("counters reset since") << qint64(41) << qint64(0) << true << cap << full << full << false << false;
        QTest::newRow("another login's object") << qint64(41) << qint64(7) << false << cap << full << full << false << false;
        QTest::newRow("logged out since (role switch)") << qint64(41) << qint64(7) << true << cap << full << full << true << false;
        QTest::newRow("another scheme, same counters") << qint64(41) << qint64(7) << true << QStringLiteral("Bottle_Label")
                                                      << full << full << false << false;
        QTest::newRow("reduced to a half (monitor of two)") << qint64(41) << qint64(7) << true << cap << QSize(32, 24) << full << false << true;
        QTest::newRow("reduced to an eighth") << qint64(41) << qint64(7) << true << cap << QSize(8, 6) << full << false << true;
        QTest::newRow("odd size halved") << qint64(41) << qint64(7) << true << cap << QSize(32, 24) << QSize(65, 49) << false << true;
        QTest::newRow("of another size") << qint64(41) << qint64(7) << true << cap << QSize(48, 48) << full << false << false;
        QTest::newRow("camera's size unknown") << qint64(41) << qint64(7) << true << cap << full << QSize() << false << false;
    }
    void keptFrameIsTheCamerasLast()
    {
        QFETCH(qint64, lastFrameNo);
        QFETCH(qint64, total);
        QFETCH(bool, sameObject);
        QFETCH(QString, scheme);
        QFETCH(QSize, picture);
        QFETCH(QSize, camera);
        QFETCH(bool, loggedOut);
        QFETCH(bool, handedOut);
        // only compared, never called
        int objects[2] = {};
        // Two array elements give two distinct addresses to stand for two control objects.
        auto* device = reinterpret_cast<IYdDeviceControl*>(&objects[0]);
        auto* other = reinterpret_cast<IYdDeviceControl*>(&objects[1]);
        const int cameraIndex = 3;

        QImage drawn(picture, QImage::Format_RGB32);
        drawn.fill(Qt::darkCyan);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && drawn.save(&buffer, "JPG"));
        const QByteArray sent = jpeg;
        QByteArray maskJpeg("mask of tool 10");
        // The mask record is a header followed by one entry, zero-filled, whose data pointer
        // points into maskJpeg.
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
        // Frame 41 with total 7 matches the runtime record of the accepted rows.
        frame.nFrameNo = 41;
        SOLUTION_RESULT result;
        result.strSchemeName = QStringLiteral("Bottle_Cap");
        result.nTotalNum = 7;
        result.nNGNum = 2;
        LastFrameStore::Instance().Keep(cameraIndex, device, &frame, &result, record.constData());
        if (loggedOut)
            LastFrameStore::Instance().Forget(cameraIndex);
        // the callback's buffers live only during the call
        jpeg.fill('x');
        maskJpeg.fill('x');
        record.fill('\0');

        DEVICE_RUNTIME_INFO info;
        info.nLastFrameNo = lastFrameNo;
        info.nTotalNum = total;
        // The NG count follows the kept result's 2 unless the total is 0, so each row differs from
        // the kept frame only in the field it names.
        info.nNGNum = total == 0 ? 0 : 2;
        const QByteArray name = scheme.toUtf8();
        // qstrncpy cuts the name to the buffer and always terminates it.
        qstrncpy(info.szSchemeName, name.constData(), sizeof(info.szSchemeName));
        const auto kept = LastFrameStore::Instance().Latest(cameraIndex, sameObject ? device : other, info, camera);
        QCOMPARE(kept != nullptr, handedOut);
        // Another camera index never gets this frame.
        QVERIFY(LastFrameStore::Instance().Latest(cameraIndex + 1, device, info, camera) == nullptr);
        if (kept == nullptr)
            return;
        QCOMPARE(kept->size, picture);
        // sent was copied before jpeg was overwritten, so a match shows the handed-out bytes do
        // not point into the wiped buffer; the mask check below shows the same for the mask
        // record.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(kept->info.pData), kept->info.nDataLen), sent);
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
