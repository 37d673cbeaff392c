#include "YdFileAccessThread.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

// The file-transfer worker: fitting a picture to the camera's image size, and every transfer type
// against the simulated camera.
class tst_YdFileAccessThread : public QObject
{
    Q_OBJECT

private:
    static QByteArray Encode(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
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
    void fitTable_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QSize>("camera");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("magic");      // start of the encoded result
        QTest::addColumn<QRect>("pictureArea");     // where the picture lies on the canvas; the rest is black

        const QByteArray red100x50 = Encode(Solid(100, 50, Qt::red), "PNG");
        QTest::newRow("smaller: top-left on black") << red100x50 << "png" << QSize(640, 480)
                                                     << int(YdFileAccessThread::FitConverted) << QByteArray("\x89PNG")
                                                     << QRect(0, 0, 100, 50);
        QTest::newRow("wider: scaled, lower part black") << Encode(Solid(1280, 480, Qt::red), "PNG") << "png"
                                                          << QSize(640, 480) << int(YdFileAccessThread::FitConverted)
                                                          << QByteArray("\x89PNG") << QRect(0, 0, 640, 240);
        QTest::newRow("higher: scaled, right part black") << Encode(Solid(480, 960, Qt::red), "PNG") << "png"
                                                           << QSize(640, 480) << int(YdFileAccessThread::FitConverted)
                                                           << QByteArray("\x89PNG") << QRect(0, 0, 240, 480);
        QTest::newRow("suffix in capitals") << red100x50 << "PNG" << QSize(640, 480)
                                            << int(YdFileAccessThread::FitConverted) << QByteArray("\x89PNG")
                                            << QRect(0, 0, 100, 50);
        QTest::newRow("bmp") << red100x50 << "Bmp" << QSize(320, 240) << int(YdFileAccessThread::FitConverted)
                             << QByteArray("BM") << QRect(0, 0, 100, 50);
        QTest::newRow("jpg") << red100x50 << "jpg" << QSize(320, 240) << int(YdFileAccessThread::FitConverted)
                             << QByteArray("\xFF\xD8") << QRect(0, 0, 100, 50);
        QTest::newRow("exact size kept") << Encode(Solid(640, 480, Qt::red), "BMP") << "png" << QSize(640, 480)
                                         << int(YdFileAccessThread::FitKeep) << QByteArray() << QRect();
        QTest::newRow("exact size, other suffix kept") << Encode(Solid(64, 48, Qt::red), "PNG") << "gif" << QSize(64, 48)
                                                       << int(YdFileAccessThread::FitKeep) << QByteArray() << QRect();
        QTest::newRow("unknown camera size kept") << QByteArray("not a picture") << "png" << QSize(0, 480)
                                                  << int(YdFileAccessThread::FitKeep) << QByteArray() << QRect();
        QTest::newRow("undecodable") << QByteArray("not a picture") << "png" << QSize(640, 480)
                                     << int(YdFileAccessThread::FitFailed) << QByteArray() << QRect();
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
        if (result == YdFileAccessThread::FitFailed && suffix.compare("png", Qt::CaseInsensitive) != 0)
            QVERIFY2(!error.isEmpty(), "an unsupported format is explained");
        if (result != YdFileAccessThread::FitConverted) {
            QVERIFY(fitted.isEmpty());
            return;
        }
        QVERIFY(fitted.startsWith(magic));
        const QImage canvas = QImage::fromData(fitted);
        QCOMPARE(canvas.size(), camera);
        const bool lossy = magic.startsWith("\xFF\xD8");
        auto isRed = [&](QPoint p) { QColor c = canvas.pixelColor(p); return c.red() > (lossy ? 200 : 254) && c.green() < (lossy ? 60 : 1); };
        auto isBlack = [&](QPoint p) { QColor c = canvas.pixelColor(p); return c.red() < (lossy ? 40 : 1) && c.green() < (lossy ? 40 : 1) && c.blue() < (lossy ? 40 : 1); };
        QVERIFY(isRed(pictureArea.topLeft() + QPoint(2, 2)));
        QVERIFY(isRed(pictureArea.bottomRight() - QPoint(2, 2)));
        QVERIFY(isRed(pictureArea.center()));
        if (pictureArea.right() + 3 < camera.width())
            QVERIFY(isBlack(QPoint(pictureArea.right() + 3, pictureArea.top() + 2)));
        if (pictureArea.bottom() + 3 < camera.height())
            QVERIFY(isBlack(QPoint(pictureArea.left() + 2, pictureArea.bottom() + 3)));
        QVERIFY(isBlack(QPoint(camera.width() - 1, camera.height() - 1)));
    }

    void indexedPictureOnGreyCanvas()
    {
        QImage indexed(40, 30, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        indexed.fill(0);
        const QByteArray png = Encode(indexed, "PNG");
        QCOMPARE(QImage::fromData(png).format(), QImage::Format_Indexed8);

        QByteArray fitted;
        QString error;
        QCOMPARE(YdFileAccessThread::FitImageToSize("png", png, 80, 60, &fitted, &error), YdFileAccessThread::FitConverted);
        const QImage canvas = QImage::fromData(fitted);
        QCOMPARE(canvas.format(), QImage::Format_Grayscale8);
        QCOMPARE(canvas.size(), QSize(80, 60));
        QCOMPARE(qGray(canvas.pixel(5, 5)), 255);
        QCOMPARE(qGray(canvas.pixel(70, 50)), 0);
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
        YdFileAccessThread worker(4242);
        QSignalSpy started(&worker, &YdFileAccessThread::SigFileAccessThreadStart);
        QSignalSpy ended(&worker, &YdFileAccessThread::SigFileAccessThreadEnd);
        worker.SetOperation(type, "/nonexistent/file", "Name");
        worker.GetExportSchemeSize();
        QCOMPARE(worker.GetExportSize(), 0u);
        worker.start();
        QVERIFY(ended.wait(5000));
        QCOMPARE(ended.at(0).at(0).toInt(), type);
        QCOMPARE(ended.at(0).at(1).toBool(), false);
        QCOMPARE(ended.at(0).at(2).toString(), QString());
        QCOMPARE(started.count(), 0);
    }

    void typesWithoutWorkEndSilently_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("nothing set") << 0;
        QTest::newRow("test image upload") << 3;
        QTest::newRow("test image reading") << 4;
        QTest::newRow("unknown") << 99;
    }

    void typesWithoutWorkEndSilently()
    {
        QFETCH(int, type);
        YdFileAccessThread worker(-1);
        QSignalSpy ended(&worker, &YdFileAccessThread::SigFileAccessThreadEnd);
        if (type != 0)
            worker.SetOperation(type, "/tmp/x", "x");
        worker.start();
        QVERIFY(worker.wait(5000));
        QCoreApplication::processEvents();
        QCOMPARE(ended.count(), 0);
    }

    void monochromePictureIsFitted()
    {
        QImage mono(16, 16, QImage::Format_Mono);
        mono.fill(1);
        QByteArray fitted;
        QString error;
        QCOMPARE(YdFileAccessThread::FitImageToSize("bmp", Encode(mono, "BMP"), 32, 32, &fitted, &error),
                 YdFileAccessThread::FitConverted);
        QCOMPARE(QImage::fromData(fitted).size(), QSize(32, 32));
    }
};

QTEST_MAIN(tst_YdFileAccessThread)
#include "tst_YdFileAccessThread.moc"
