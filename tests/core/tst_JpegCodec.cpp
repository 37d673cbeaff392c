/*
 * Encodes synthetic pictures with JpegCodec::Encode and checks each decoding path against a
 * reference. The paths are a whole decode, a reduced-scale decode chosen from a fit size, a decode
 * sampled straight into a caller's image, and a greyscale decode that keeps only the region above
 * a threshold. References are Qt's own JPEG reader, a whole decode of the same bytes, or a
 * nearest-pixel mapping computed here, compared pixel by pixel. Cut, foreign and noisy byte
 * strings check that the failing paths return false and leave the output image null.
 */
#include <QtTest>
#include <QBuffer>
#include <QImageWriter>

#include "JpegCodec.h"

// The frame path's JPEG codec: what it decodes must match the standard decoder, and damaged
// data must come back as a failure instead of ending the process.
class tst_JpegCodec : public QObject
{
    Q_OBJECT

    static QImage Scene(int w, int h)
    {
        // Red rises with x, green with y and blue wraps every 256 steps along the diagonal, so a
        // misplaced or rescaled pixel changes colour; for x below w, x*255/w stays within 0..254.
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x + y) % 256));
        return img;
    }

    // Returns the largest single-channel difference between the two pictures; it walks a's size,
    // so b must be at least as large.
    static int MaxDifference(const QImage& a, const QImage& b)
    {
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                worst = qMax(worst, qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
            }
        return worst;
    }

private slots:
    // Quality 90 colour must report three components, decode to RGB32 at 64x48 and stay within 2
    // levels per channel of Qt's reader, which leaves room for rounding differences between the
    // two decoders.
    void colourRoundTripMatchesTheStandardDecoder()
    {
        const QByteArray jpeg = JpegCodec::Encode(Scene(64, 48), 90);
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        QCOMPARE(JpegCodec::Components(reinterpret_cast<const uchar*>(jpeg.constData()), jpeg.size()), 3);
        QImage ours, standard;
        QVERIFY(JpegCodec::Decode(reinterpret_cast<const uchar*>(jpeg.constData()), jpeg.size(), &ours));
        QVERIFY(standard.loadFromData(jpeg, "JPG"));
        QCOMPARE(ours.format(), QImage::Format_RGB32);
        QCOMPARE(ours.size(), QSize(64, 48));
        QVERIFY(MaxDifference(ours, standard.convertToFormat(QImage::Format_RGB32)) <= 2);
    }

    // A one-component stream decodes to Grayscale8 rather than RGB32; the flat 200 survives
    // quality 100 exactly, so any pixel, here column 7 of row 5, can be checked.
    void greyPictures()
    {
        QImage grey(32, 16, QImage::Format_Grayscale8);
        grey.fill(200);
        const QByteArray jpeg = JpegCodec::Encode(grey, 100);
        const auto* data = reinterpret_cast<const uchar*>(jpeg.constData());
        QCOMPARE(JpegCodec::Components(data, jpeg.size()), 1);
        QImage out;
        QVERIFY(JpegCodec::Decode(data, jpeg.size(), &out));
        QCOMPARE(out.format(), QImage::Format_Grayscale8);
        QCOMPARE(int(out.constScanLine(5)[7]), 200);
        // the grey reading of a colour picture is its luminance
        const QByteArray colour = JpegCodec::Encode(Scene(16, 16));
        QVERIFY(JpegCodec::DecodeGray(reinterpret_cast<const uchar*>(colour.constData()), colour.size(), &out));
        QCOMPARE(out.format(), QImage::Format_Grayscale8);
        QCOMPARE(out.size(), QSize(16, 16));
    }

    // The fit asks for the smallest reduced decode that still covers it on both sides. From
    // 640x480, 300x200 needs 320x240 because a quarter (160x120) is too small. 100x400 needs the
    // full picture because half gives only 240 rows. 10x10 stops at 80x60, an eighth. An empty or
    // larger fit gives the full size.
    void scaledDecodeStillCoversTheTarget_data()
    {
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("none") << QSize() << QSize(640, 480);
        QTest::newRow("larger than the picture") << QSize(1000, 1000) << QSize(640, 480);
        QTest::newRow("half") << QSize(320, 240) << QSize(320, 240);
        QTest::newRow("a bit below half") << QSize(300, 200) << QSize(320, 240);
        QTest::newRow("one side decides") << QSize(100, 400) << QSize(640, 480);
        QTest::newRow("at most an eighth") << QSize(10, 10) << QSize(80, 60);
    }
    void scaledDecodeStillCoversTheTarget()
    {
        QFETCH(QSize, fit);
        QFETCH(QSize, expected);
        const QByteArray jpeg = JpegCodec::Encode(Scene(640, 480));
        QImage out;
        QVERIFY(JpegCodec::Decode(reinterpret_cast<const uchar*>(jpeg.constData()), jpeg.size(), &out, fit));
        QCOMPARE(out.size(), expected);
    }

    // Decoded straight to the drawn size: every pixel is the nearest pixel of the picture the
    // decoder makes at the scale chosen (full, or 1/2 .. 1/8 where that still covers the size),
    // colour or grey; the last rows and columns are sampled too.
    void sampledDecodeIsTheNearestPixel_data()
    {
        // The reference scale is what Decode picks for the same fit: 518x389 and 639x479 still
        // decode at full size, 250x190 at half (a quarter would be 160x120).
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<bool>("gray");
        QTest::newRow("fit at 0.81") << QSize(518, 389) << false;
        QTest::newRow("exactly half") << QSize(320, 240) << false;
        QTest::newRow("below half") << QSize(250, 190) << false;
        QTest::newRow("below an eighth") << QSize(70, 50) << false;
        QTest::newRow("one pixel short") << QSize(639, 479) << false;
        QTest::newRow("grey at 0.6") << QSize(384, 288) << true;
        QTest::newRow("grey below half") << QSize(300, 220) << true;
    }
    void sampledDecodeIsTheNearestPixel()
    {
        QFETCH(QSize, drawn);
        QFETCH(bool, gray);
        const QImage scene = Scene(640, 480);
        // The grey rows encode a Grayscale8 copy, so the one-component path is covered too.
        const QByteArray jpeg = JpegCodec::Encode(gray ? scene.convertToFormat(QImage::Format_Grayscale8) : scene);
        const uchar* data = reinterpret_cast<const uchar*>(jpeg.constData());
        QCOMPARE(JpegCodec::Size(data, jpeg.size()), QSize(640, 480));
        QImage decoded;
        // A decode with the same fit gives the reference the sampled decode must draw from.
        QVERIFY(JpegCodec::Decode(data, jpeg.size(), &decoded, drawn));
        const QImage source = decoded.convertToFormat(QImage::Format_RGB32);
        QImage out(drawn, QImage::Format_RGB32);
        // DecodeSampled takes its target size and format from out itself; the magenta fill is what
        // any pixel it leaves unwritten would show.
        out.fill(Qt::magenta);
        QVERIFY(JpegCodec::DecodeSampled(data, jpeg.size(), &out));
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                // Maps the centre of destination pixel x into the reference and rounds down. For
                // 640 columns drawn into 518, x=0 gives 640/1036 = 0 and x=517 gives 1035*640/1036
                // = 639, the last column.
                const int sx = (2 * x + 1) * source.width() / (2 * drawn.width());
                const int sy = (2 * y + 1) * source.height() / (2 * drawn.height());
                if (out.pixel(x, y) != source.pixel(sx, sy))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        // larger than the picture, or not 32-bit: refused, nothing written
        QImage large(641, 480, QImage::Format_RGB32);
        QVERIFY(!JpegCodec::DecodeSampled(data, jpeg.size(), &large));
        QImage grey(drawn, QImage::Format_Grayscale8);
        QVERIFY(!JpegCodec::DecodeSampled(data, jpeg.size(), &grey));
    }

    // Masks decoded only where they may be lit: the pixels decoded are those a whole decode
    // gives, and every pixel left out is at most 128 in a whole decode.
    void decodeAboveLeavesOutOnlyDarkBlocks_data()
    {
        // Each row holds the encoded bytes, an optional fit for a reduced decode, and how much of
        // the picture the thresholded decode should return.
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<QString>("part");  // "none", "some" or "all" of the picture decoded
        auto grey = [](int level) {
            QImage img(200, 150, QImage::Format_Grayscale8);
            img.fill(level);
            return img;
        };
        // A block of 255 at columns 37..86, rows 21..60, on black.
        QImage rect = grey(0);
        for (int y = 21; y < 61; ++y)
            for (int x = 37; x < 87; ++x)
                rect.scanLine(y)[x] = 255;
        QImage pixel = grey(0);
        // One lit pixel at column 101, row 77.
        pixel.scanLine(77)[101] = 255;
        // A band in rows 40..89 rising from 100 to 159 across the width; 100 + x*60/200 first
        // exceeds 128 at x = 97 (97*60/200 = 29), so only the right part of the band is above the
        // threshold.
        QImage ramp = grey(0);
        for (int y = 40; y < 90; ++y)
            for (int x = 0; x < 200; ++x)
                ramp.scanLine(y)[x] = uchar(100 + x * 60 / 200);
        QByteArray progressive;
        {
            // Qt's own writer makes a progressive stream of the block picture, which the row
            // expects to come back decoded whole.
            QBuffer buffer(&progressive);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpg");
            writer.setProgressiveScanWrite(true);
            QVERIFY(writer.write(rect));
        }
        QTest::newRow("lit rectangle") << JpegCodec::Encode(rect, 75) << QSize() << "some";
        QTest::newRow("one lit pixel") << JpegCodec::Encode(pixel, 90) << QSize() << "some";
        QTest::newRow("ramp across 128") << JpegCodec::Encode(ramp, 80) << QSize() << "some";
        QTest::newRow("rectangle at half size") << JpegCodec::Encode(rect, 75) << QSize(100, 75) << "some";
        // Flat 0 and 100 are under the threshold and give nothing; flat 128, flat 129 and the
        // colour scene must come back whole.
        QTest::newRow("all dark") << JpegCodec::Encode(grey(0), 75) << QSize() << "none";
        QTest::newRow("all 100") << JpegCodec::Encode(grey(100), 75) << QSize() << "none";
        QTest::newRow("all 128") << JpegCodec::Encode(grey(128), 75) << QSize() << "all";
        QTest::newRow("all 129") << JpegCodec::Encode(grey(129), 75) << QSize() << "all";
        QTest::newRow("colour: whole") << JpegCodec::Encode(Scene(200, 150)) << QSize() << "all";
        QTest::newRow("progressive: whole") << progressive << QSize() << "all";
    }
    void decodeAboveLeavesOutOnlyDarkBlocks()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(QSize, fit);
        QFETCH(QString, part);
        const auto* data = reinterpret_cast<const uchar*>(jpeg.constData());
        QImage whole;
        // The whole greyscale decode at the same fit is the reference for both the returned box
        // and the pixels left out.
        QVERIFY(JpegCodec::DecodeGray(data, jpeg.size(), &whole, fit));
        QImage box;
        // Starts at -1,-1 so an unset origin cannot pass for the top-left corner.
        QPoint origin(-1, -1);
        QSize size;
        // With threshold 128 the call returns the decoded box, its place in the full picture and
        // the full picture's size.
        QVERIFY(JpegCodec::DecodeGrayAbove(data, jpeg.size(), 128, &box, &origin, &size, fit));
        QCOMPARE(size, whole.size());
        // A null box means nothing was decoded; otherwise the box sits at origin inside the whole
        // picture.
        const QRect decoded = box.isNull() ? QRect() : QRect(origin, box.size());
        QVERIFY(decoded.isEmpty() || whole.rect().contains(decoded));
        if (part == QLatin1String("none"))
            QVERIFY(decoded.isEmpty());
        else if (part == QLatin1String("all"))
            QCOMPARE(decoded, whole.rect());
        else
            QVERIFY(!decoded.isEmpty() && decoded != whole.rect());
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const int value = whole.constScanLine(y)[x];
                // Inside the box each pixel must equal the whole decode; outside it no pixel may
                // exceed 128.
                if (decoded.contains(x, y)) {
                    if (box.constScanLine(y - origin.y())[x - origin.x()] != value)
                        QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
                } else if (value > 128) {
                    QFAIL(qPrintable(QStringLiteral("lit pixel %1,%2 left out").arg(x).arg(y)));
                }
            }
        // damaged bytes: a failure, not a picture
        const QByteArray cut = jpeg.left(20);
        QVERIFY(!JpegCodec::DecodeGrayAbove(reinterpret_cast<const uchar*>(cut.constData()), cut.size(), 128, &box,
                                            &origin, &size));
        // A failed call must also leave the box null.
        QVERIFY(box.isNull());
    }

    void damagedDataFails_data()
    {
        const QByteArray good = JpegCodec::Encode(Scene(64, 64));
        QTest::addColumn<QByteArray>("bytes");
        // An empty buffer, bytes with no JPEG start, a stream cut after 20 bytes, and a start
        // marker followed by 256 bytes of 0x55.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a JPEG") << QByteArray("BM this is a bitmap header");
        QTest::newRow("header only") << good.left(20);
        QTest::newRow("start marker and noise") << (QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(256, '\x55'));
    }
    void damagedDataFails()
    {
        QFETCH(QByteArray, bytes);
        // A non-null 4x4 image goes in, so the null check afterwards shows Decode clears its
        // output on failure.
        QImage out(4, 4, QImage::Format_RGB32);
        QVERIFY(!JpegCodec::Decode(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), &out));
        QVERIFY(out.isNull());
    }

    // A truncated stream decodes what it has (libjpeg fills the rest), like the standard decoder.
    void truncatedPictureStillDecodes()
    {
        const QByteArray good = JpegCodec::Encode(Scene(64, 64));
        // Two thirds of the bytes keep the header, so the full 64x64 size still comes back.
        const QByteArray cut = good.left(good.size() * 2 / 3);
        QImage out;
        QVERIFY(JpegCodec::Decode(reinterpret_cast<const uchar*>(cut.constData()), cut.size(), &out));
        QCOMPARE(out.size(), QSize(64, 64));
    }
};

QTEST_GUILESS_MAIN(tst_JpegCodec)
#include "tst_JpegCodec.moc"
