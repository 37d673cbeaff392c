// Parameter value classes and their stored JSON form: ROI shapes of every type bit survive a
// round trip, malformed texts change nothing, shapes are checked before they count.

#include <QtTest/QtTest>

#include "AreaFocusParamValue.h"
#include "HistDataParamValue.h"
#include "ImageROIParamValue.h"
#include "ParamNode.h"
#include "ParamValueCodec.h"
#include "ROIParamValue.h"
#include "RegImgGallMangParamValue.h"
#include "TemplateTrainParamValue.h"

using namespace YdParseUIXml;

namespace {

// A valid entry of that bit with distinct values in every member.
ROITypeData* Sample(int bit, int number)
{
    // Create picks the subclass from the bit, which is what makes each static_cast below match the
    // object; the caller owns the returned entry until appendEntry takes it.
    ROITypeData* e = ROITypeData::Create(bit);
    // The caller's number tells entries of the same bit apart after a round trip, where
    // roiRoundTrip expects entry i to come back with number i.
    e->number = number;
    e->flag = 1;
    switch (bit) {
    case ROITypeData::Point: {
        auto* d = static_cast<ROIPointTypeData*>(e);
        d->x = 0.25f, d->y = 0.75f;
        break;
    }
    case ROITypeData::Box: {
        auto* d = static_cast<ROIBoxTypeData*>(e);
        d->cx = 0.5f, d->cy = 0.4f, d->w = 0.2f, d->h = 0.1f, d->angle = 30, d->rotatable = 1, d->locked = 1;
        break;
    }
    case ROITypeData::Rect: {
        auto* d = static_cast<ROIRectTypeData*>(e);
        d->x = 0.1f, d->y = 0.2f, d->w = 0.3f, d->h = 0.4f;
        break;
    }
    case ROITypeData::Circle: {
        auto* d = static_cast<ROICircleTypeData*>(e);
        // Centre 0.5 and radius 0.125 give the circle an extent of 0.375..0.625 on both axes,
        // which boundsCoverEveryShape expects.
        d->cx = 0.5f, d->cy = 0.5f, d->r = 0.125f;
        break;
    }
    case ROITypeData::Annular: {
        auto* d = static_cast<ROIAnnularTypeData*>(e);
        // The inner radius stays below the outer one; shapesAreChecked shows an annulus with them
        // the other way round counts as invalid.
        d->cx = 0.5f, d->cy = 0.5f, d->rIn = 0.1f, d->rOut = 0.3f, d->start = 45, d->span = 90;
        break;
    }
    case ROITypeData::Polygon:
        // Three points, because shapesAreChecked shows a polygon of two points counts as invalid.
        static_cast<ROIPolygonTypeData*>(e)->points = {QPointF(0.1, 0.1), QPointF(0.9, 0.2), QPointF(0.5, 0.8)};
        break;
    case ROITypeData::Vector: {
        auto* d = static_cast<ROIVectorTypeData*>(e);
        // The two ends differ, because a line of no length counts as invalid.
        d->x1 = 0.1f, d->y1 = 0.2f, d->x2 = 0.7f, d->y2 = 0.6f;
        break;
    }
    case ROITypeData::LineSearch: {
        auto* d = static_cast<ROILineSearchTypeData*>(e);
        d->x1 = 0.2f, d->y1 = 0.5f, d->x2 = 0.8f, d->y2 = 0.5f, d->bcx = 0.5f, d->bcy = 0.5f, d->bw = 0.6f, d->bh = 0.2f, d->bangle = 10;
        break;
    }
    case ROITypeData::PointSearch: {
        auto* d = static_cast<ROIPointSearchTypeData*>(e);
        d->px = 0.5f, d->py = 0.5f, d->bcx = 0.5f, d->bcy = 0.5f, d->bw = 0.4f, d->bh = 0.4f, d->bangle = 5;
        d->acx = 0.5f, d->acy = 0.5f, d->arIn = 0.05f, d->arOut = 0.2f, d->astart = 0, d->aspan = 180;
        break;
    }
    }
    return e;
}

}

// QtTest runs each private slot as one test; a slot named X_data adds the rows, and X runs once
// for each row and fetches its columns.
class TestParamValues : public QObject
{
    Q_OBJECT
private slots:
    void roiRoundTrip_data();
    void roiRoundTrip();
    void createRefusesUnknownBits();
    void shapesAreChecked_data();
    void shapesAreChecked();
    void maskFiltersEntries();
    void malformedTextsChangeNothing_data();
    void malformedTextsChangeNothing();
    void otherValuesRoundTrip();
    void boundsCoverEveryShape();
    void nodeKinds();
};

void TestParamValues::roiRoundTrip_data()
{
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("count");
    // Doubling from 1 while at most 256 gives nine rows: 1, 2, 4, ..., 256. LineSearch gets two
    // entries, so several entries of one bit must also come back in order.
    for (int bit = 1; bit <= 256; bit <<= 1)
        QTest::addRow("bit %d", bit) << bit << (bit == ROITypeData::LineSearch ? 2 : 1);
}

void TestParamValues::roiRoundTrip()
{
    QFETCH(int, bit);
    QFETCH(int, count);
    ROIParamValue in;
    // Every bit is allowed, so appendEntry accepts each sample.
    in.roiTypeMask = ROITypeData::kAllBits;
    for (int i = 0; i < count; ++i)
        QVERIFY(in.appendEntry(Sample(bit, i)));
    // A member outside the entries, compared after decoding.
    in.points = {QPointF(10, 20)};
    in.pointX = 3;
    const QString text = ParamValueCodec::Encode(&in);

    ROIParamValue out;
    // The reading value allows only the row's bit, the only bit the text holds.
    out.roiTypeMask = bit;
    QVERIFY(ParamValueCodec::Decode(text, &out));
    QCOMPARE(out.entryCount(), count);
    // Entries are grouped by type bit, so one bit in gives exactly one key out.
    QCOMPARE(out.entries.keys(), QList<int>{bit});
    for (int i = 0; i < count; ++i) {
        QCOMPARE(out.entries.value(bit).at(i)->typeBit(), bit);
        QCOMPARE(out.entries.value(bit).at(i)->number, i);
        QVERIFY(out.entries.value(bit).at(i)->isValid());
    }
    QCOMPARE(out.points, in.points);
    // Encoding the decoded value gives the same text, so the decoder keeps everything the encoder
    // wrote.
    QCOMPARE(ParamValueCodec::Encode(&out), text);
}

void TestParamValues::createRefusesUnknownBits()
{
    // 0 has no bit, 3 has two, 512 lies past the highest bit the round trip uses (256), and -1 has
    // all bits set.
    for (int bit : {0, 3, 512, -1})
        QVERIFY(ROITypeData::Create(bit) == nullptr);
}

void TestParamValues::shapesAreChecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Entries are keyed by the type bit written as a string; each key holds a list of shapes.
    QTest::newRow("rect") << R"({"e":{"4":[{"x":0.1,"y":0.1,"w":0.2,"h":0.2}]}})" << true;
    QTest::newRow("rect without area") << R"({"e":{"4":[{"x":0.1,"y":0.1,"w":0,"h":0.2}]}})" << false;
    QTest::newRow("rect outside") << R"({"e":{"4":[{"x":1.5,"y":0.1,"w":0.2,"h":0.2}]}})" << false;
    QTest::newRow("annulus inner beyond outer") << R"({"e":{"16":[{"cx":0.5,"cy":0.5,"ri":0.4,"ro":0.2,"sp":360}]}})" << false;
    QTest::newRow("polygon of two points") << R"({"e":{"32":[{"p":[[0,0],[1,1]]}]}})" << false;
    QTest::newRow("line of no length") << R"({"e":{"64":[{"x1":0.5,"y1":0.5,"x2":0.5,"y2":0.5}]}})" << false;
}

void TestParamValues::shapesAreChecked()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    ROIParamValue v;
    // Decoding succeeds and keeps the entry even when its shape is invalid, so parsing and shape
    // checks are separate.
    QVERIFY(ParamValueCodec::Decode(text, &v));
    QCOMPARE(v.entryCount(), 1);
    QCOMPARE(v.entries.first().first()->isValid(), valid);
    // An invalid shape that is the only entry leaves the bounding rectangle null.
    QCOMPARE(!ParamValueCodec::Bounds(v).isNull(), valid);
}

void TestParamValues::maskFiltersEntries()
{
    ROIParamValue v;
    v.roiTypeMask = ROITypeData::Rect | ROITypeData::Circle;
    QVERIFY(!v.appendEntry(Sample(ROITypeData::Polygon, 0)));   // deleted, not leaked (ASan)
    QVERIFY(v.appendEntry(Sample(ROITypeData::Circle, 0)));
    // The decode drops the circle appended just above and keeps only bits in the mask, so of the
    // rect and polygon in the text only the rect remains.
    QVERIFY(ParamValueCodec::Decode(R"({"e":{"4":[{"x":0,"y":0,"w":1,"h":1}],"32":[{"p":[[0,0],[1,0],[1,1]]}]}})", &v));
    QCOMPARE(v.entries.keys(), QList<int>{ROITypeData::Rect});
}

void TestParamValues::malformedTextsChangeNothing_data()
{
    QTest::addColumn<QString>("text");
    // Three kinds of failure: text cut off mid-object, a top-level array, and an entries member
    // that is not an object.
    QTest::newRow("not JSON") << "{\"e\":";
    QTest::newRow("array") << "[1,2]";
    QTest::newRow("entries not an object") << R"({"e":[1]})";
}

void TestParamValues::malformedTextsChangeNothing()
{
    QFETCH(QString, text);
    ROIParamValue v;
    v.roiTypeMask = ROITypeData::kAllBits;
    v.appendEntry(Sample(ROITypeData::Rect, 0));
    // The encoding taken before the failed decode is compared with the one after, so any change to
    // the value would show.
    const QString before = ParamValueCodec::Encode(&v);
    QVERIFY(!ParamValueCodec::Decode(text, &v));
    QCOMPARE(ParamValueCodec::Encode(&v), before);
    QMap<int, int> bins{{1, 2}};
    QVERIFY(!ParamValueCodec::DecodeBins(text, &bins));
    // Valid JSON with a key that is not a number also fails, and it too must leave the bins as
    // they were.
    QVERIFY(!ParamValueCodec::DecodeBins(R"({"x":1})", &bins));
    QCOMPARE(bins, (QMap<int, int>{{1, 2}}));
}

void TestParamValues::otherValuesRoundTrip()
{
    ImageROIParamValue image;
    image.committed[2] = 640, image.committed[3] = 480, image.recordedWidth = 1280, image.recordedHeight = 960;
    ImageROIParamValue image2;
    QVERIFY(ParamValueCodec::Decode(ParamValueCodec::Encode(&image), &image2));
    QCOMPARE(image2.committed[2], 640.0);
    QCOMPARE(image2.recordedHeight, 960);

    AreaFocusParamValue focus;
    focus.focusTaken = 1, focus.focusSize = 64, focus.focusPoint = QPointF(100, 200);
    AreaFocusParamValue focus2;
    QVERIFY(ParamValueCodec::Decode(ParamValueCodec::Encode(&focus), &focus2));
    QCOMPARE(focus2.focusPoint, QPointF(100, 200));
    QCOMPARE(focus2.focusSize, qint64(64));

    HistDataParamValue hist;
    hist.threshold = 128, hist.width = 16;
    HistDataParamValue hist2;
    QVERIFY(ParamValueCodec::Decode(ParamValueCodec::Encode(&hist), &hist2));
    QCOMPARE(hist2.threshold, 128);
    QCOMPARE(hist2.width, qint64(16));
    // Bin numbers come from the object's keys and the counts from their values.
    QVERIFY(ParamValueCodec::DecodeBins(R"({"0":5,"8":7})", &hist2.bins));
    QCOMPARE(hist2.bins, (QMap<int, int>{{0, 5}, {8, 7}}));

    RegImgGallMangParamValue gallery;
    gallery.imageNames = QStringList{"a.jpg", "b.jpg"};
    gallery.className = QStringLiteral("Good");
    gallery.galleryNames = QStringList{"c.jpg"};
    gallery.galleryTags = QStringList{"Good"};
    RegImgGallMangParamValue gallery2;
    QVERIFY(ParamValueCodec::Decode(ParamValueCodec::Encode(&gallery), &gallery2));
    QCOMPARE(gallery2.imageNames, gallery.imageNames);
    QCOMPARE(gallery2.galleryNames, gallery.galleryNames);
    QCOMPARE(gallery2.galleryTags, gallery.galleryTags);
    QCOMPARE(gallery2.className, gallery.className);

    TemplateTrainParamValue tmpl;
    tmpl.result = 1;
    TemplateTrainParamValue tmpl2;
    QVERIFY(ParamValueCodec::Decode(ParamValueCodec::Encode(&tmpl), &tmpl2));
    QCOMPARE(tmpl2.result, quint8(1));
    // the empty text is the empty value
    QVERIFY(ParamValueCodec::Decode(QString(), &tmpl2));
    // tmpl2 held 1 before, so decoding the empty text resets the value rather than leaving it.
    QCOMPARE(tmpl2.result, quint8(0));
}

void TestParamValues::boundsCoverEveryShape()
{
    ROIParamValue v;
    v.roiTypeMask = ROITypeData::kAllBits;
    v.appendEntry(Sample(ROITypeData::Rect, 0));      // 0.1..0.4 x 0.2..0.6
    v.appendEntry(Sample(ROITypeData::Circle, 0));    // 0.375..0.625
    const QRectF b = ParamValueCodec::Bounds(v);
    // The left edge comes from the rect (0.1), but the right and bottom come from the circle
    // (0.625), which reaches past the rect's 0.4 and 0.6.
    QVERIFY(qAbs(b.left() - 0.1) < 1e-6);
    QVERIFY(qAbs(b.right() - 0.625) < 1e-6);
    QVERIFY(qAbs(b.bottom() - 0.625) < 1e-6);
}

void TestParamValues::nodeKinds()
{
    const QStringList kinds{"int", "float", "bool", "enum", "string", "command", "roi", "imageroi", "histogram",
                            "link", "sub_param", "gallery", "template"};
    // The kinds in the list are numbered 1 to 13 in the order they are written.
    for (int i = 0; i < kinds.size(); ++i)
        QCOMPARE(ParamNode::TypeOfKind(kinds.at(i)), i + 1);
    QCOMPARE(ParamNode::TypeOfKind("focus"), 23);
    // An unknown kind gives 0.
    QCOMPARE(ParamNode::TypeOfKind("bogus"), 0);
}

QTEST_GUILESS_MAIN(TestParamValues)
#include "tst_paramvalues.moc"
