// The SDK object factory: the camera object answers its version; other types give nothing.
#include "QebInterface.h"

#include <QtTest>

class tst_QebInterface : public QObject
{
    Q_OBJECT
private slots:
    void cameraObjectAnswersItsVersion()
    {
        // The pointer starts as a non-null sentinel, so the check below proves that the call wrote
        // a real object into it.
        IQebObject* obj = reinterpret_cast<IQebObject*>(0x1);
        QCOMPARE(QebCreateInstance(2, &obj), 0);
        QVERIFY(obj);
        auto* cam = dynamic_cast<CCamInterface*>(obj); // as the About dialog does
        QVERIFY(cam);
        QCOMPARE(QByteArray(cam->GetVersion(0)), QByteArray("1.0.0"));
        // Index 1 gives no version text; a null or empty return both compare equal to an empty
        // QByteArray.
        QCOMPARE(QByteArray(cam->GetVersion(1)), QByteArray());
        QCOMPARE(QebReleaseInstance(obj), 0);
    }

    // The neighbours of the accepted type 2, zero and a negative value must all be refused.
    void otherTypesGiveNull_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("1") << 1;
        QTest::newRow("0") << 0;
        QTest::newRow("3") << 3;
        QTest::newRow("negative") << -2;
    }

    void otherTypesGiveNull()
    {
        QFETCH(int, type);
        // A refused type must also reset the non-null sentinel to null.
        IQebObject* obj = reinterpret_cast<IQebObject*>(0x1);
        QCOMPARE(QebCreateInstance(type, &obj), int(QEB_IF_E_PARAM));
        QVERIFY(!obj);
    }

    void badArguments()
    {
        QCOMPARE(QebCreateInstance(2, nullptr), int(QEB_IF_E_PARAM));
        QCOMPARE(QebReleaseInstance(nullptr), int(QEB_IF_E_PARAM));
    }
};

QTEST_GUILESS_MAIN(tst_QebInterface)
#include "tst_QebInterface.moc"
