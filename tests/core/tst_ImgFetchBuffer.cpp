// The image buffer of the image workers against a camera that reports sizes of its own choosing.

#include <QtTest>

#include <cstring>

#include "ImgFetchBuffer.h"
#include "YdDeviceControlStub.h"

namespace {

// Answers each fetch with the next scripted size and copies as many bytes as fit.
class SizeCamera : public YdDeviceControlStub
{
public:
    QList<quint32> sizes;
    QList<quint32> capacities;
    QList<QByteArray> names;

    bool GetDeviceTestImg(const char* name, void* buffer, quint32 capacity, quint32* size) override
    {
        names.append(QByteArray(name, int(qstrnlen(name, 129))));
        capacities.append(capacity);
        *size = sizes.isEmpty() ? 0 : sizes.takeFirst();
        if (buffer != nullptr && *size <= capacity)
            std::memset(buffer, 'x', *size);
        return true;
    }
};

} // namespace

class tst_ImgFetchBuffer : public QObject
{
    Q_OBJECT

private slots:
    void growth_data()
    {
        QTest::addColumn<QList<quint32>>("reported");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<quint32>>("offered");
        QTest::newRow("fits at once") << QList<quint32>{800} << true << QList<quint32>{1024};
        QTest::newRow("grows to exactly the size") << QList<quint32>{5000, 5000} << true << QList<quint32>{1024, 5000};
        // the camera answers the retry with more than it was given room for: nothing is read past the end
        QTest::newRow("retry longer than the new buffer") << QList<quint32>{5000, 9000} << false
                                                          << QList<quint32>{1024, 5000};
        QTest::newRow("beyond the cap, no allocation") << QList<quint32>{ImgFetchBuffer::kMaxImageBytes + 1} << false
                                                       << QList<quint32>{1024};
    }
    void growth()
    {
        QFETCH(QList<quint32>, reported);
        QFETCH(bool, ok);
        QFETCH(QList<quint32>, offered);
        SizeCamera camera;
        camera.sizes = reported;
        ImgFetchBuffer buffer;
        QString error;
        QCOMPARE(buffer.Fetch(&camera, true, QStringLiteral("a.png"), &error), ok);
        QCOMPARE(camera.capacities, offered);
        if (ok)
            QVERIFY(buffer.Length() <= buffer.Capacity());
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sent");
        QTest::newRow("128 bytes") << QString(128, 'n') << true;
        QTest::newRow("129 bytes") << QString(129, 'n') << false;
        QTest::newRow("43 three-byte characters") << QString(43, QChar(0x56FE)) << false;
        QTest::newRow("empty") << QString() << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, sent);
        SizeCamera camera;
        camera.sizes = {10};
        ImgFetchBuffer buffer;
        QString error;
        QCOMPARE(buffer.Fetch(&camera, true, name, &error), sent);
        QCOMPARE(camera.names.size(), sent ? 1 : 0);
        // the camera reads the whole name, and the byte after it is the end
        if (sent)
            QCOMPARE(camera.names.first(), name.toUtf8());
    }
};

QTEST_MAIN(tst_ImgFetchBuffer)
#include "tst_ImgFetchBuffer.moc"
