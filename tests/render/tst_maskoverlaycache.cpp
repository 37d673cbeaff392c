#include <QtTest>

#include <QBuffer>
#include <QPainter>
#include <cstring>

#include "DrawMaskEraserImageWidget.h"
#include "MaskOverlayCache.h"
#include "SimCamera.h"

// The mask overlay over the simulated camera's real masks and over hand-made mask pictures of
// exact grey values.
namespace {

QByteArray Jpeg(const QImage& gray)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    gray.save(&buffer, "JPG", 100);
    return bytes;
}

// 16 x 16: the left half grey `left`, the right half grey `right` (whole 8 x 8 blocks keep
// their value exactly).
QImage Halves(int left, int right, int size = 16)
{
    QImage img(size, size, QImage::Format_Grayscale8);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.scanLine(y)[x] = uchar(x < size / 2 ? left : right);
    return img;
}

// A mask record as the result callback hands it: selector first, then the masks.
struct Record
{
    QByteArray bytes;
    QList<QByteArray> pictures;
    qint32 selector = 1;

    Record(const QList<QPair<int, QImage>>& masks)
    {
        for (const auto& m : masks)
            pictures.append(Jpeg(m.second));
        bytes.resize(int(sizeof(YdMaskHeader) + sizeof(YdMaskEntry) * size_t(masks.size() + 1)));
        bytes.fill(0);
        auto* header = reinterpret_cast<YdMaskHeader*>(bytes.data());
        header->nCount = quint32(masks.size() + 1);
        auto* entries = reinterpret_cast<YdMaskEntry*>(bytes.data() + sizeof(YdMaskHeader));
        entries[0].pData = &selector;
        entries[0].nKind = 3;
        entries[0].nLength = 4;
        for (int i = 0; i < masks.size(); ++i) {
            entries[i + 1].pData = pictures[i].constData();
            entries[i + 1].nKind = 1;
            entries[i + 1].nLength = quint32(pictures[i].size());
            entries[i + 1].nModuleId = masks[i].first;
        }
    }
    const void* data() const { return bytes.constData(); }
};

} // namespace

class tst_MaskOverlayCache : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    int m_tool = -1;

private slots:
    void initTestCase()
    {
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("the device-control plug-in is not part of this build");
        m_camera = SimCamera::LoginCurrent(1);
        QVERIFY(m_camera != nullptr);
        YdUtilInteface::SetMultiCameraMode(0);
        for (const MODULE_INFO& m : m_camera->GetModuleTree())
            if (m.nModuleID >= 10 && m_tool < 0)
                m_tool = m.nModuleID;
        QVERIFY(m_tool >= 10);
    }
    void cleanupTestCase() { SimCamera::LogoutAll(); }
    void init()
    {
        YdUtilInteface::SetViewState(1);
        YdUtilInteface::SetCurrentModuleID(m_tool);
    }

    void thresholdAndAlpha()
    {
        QImage out;
        const Record record({{m_tool, Halves(128, 129)}});
        QVERIFY(MaskOverlayCache::Instance()->BuildMask(1, record.data(), &out));
        QCOMPARE(out.size(), QSize(16, 16));
        QCOMPARE(out.pixel(2, 2), 0u);
        QCOMPARE(qAlpha(out.pixel(12, 2)), MaskOverlayCache::kAlpha);
        const QColor lit = out.pixelColor(12, 2);
        QVERIFY(qAbs(lit.red() - 13) <= 1 && qAbs(lit.green() - 225) <= 1 && qAbs(lit.blue() - 13) <= 1);
    }

    void nothingWhileEditingWithoutATool()
    {
        YdUtilInteface::SetCurrentModuleID(-1);
        QImage out(3, 3, QImage::Format_ARGB32);
        const Record record({{m_tool, Halves(255, 255)}});
        QVERIFY(!MaskOverlayCache::Instance()->BuildMask(1, record.data(), &out));
        QCOMPARE(out.size(), QSize(3, 3));
        const Record empty({});
        YdUtilInteface::SetCurrentModuleID(m_tool);
        QVERIFY(!MaskOverlayCache::Instance()->BuildMask(1, empty.data(), &out));
    }

    // The overlay handed out is the caller's: the next frame does not rewrite it.
    void overlaySurvivesTheNextFrame()
    {
        QImage first, second;
        const Record a({{m_tool, Halves(255, 0)}});
        const Record b({{m_tool, Halves(0, 255)}});
        QVERIFY(MaskOverlayCache::Instance()->BuildMask(1, a.data(), &first));
        const QImage kept = first.copy();
        QVERIFY(MaskOverlayCache::Instance()->BuildMask(1, b.data(), &second));
        QCOMPARE(first, kept);
        QVERIFY(first != second);
        // what the first frame lit is gone from the second, which knows its own lit part
        QCOMPARE(second.pixel(2, 2), 0u);
        QCOMPARE(qAlpha(second.pixel(12, 2)), MaskOverlayCache::kAlpha);
        QCOMPARE(first.text(QLatin1String(DrawMaskEraserImageWidget::kCoveredKey)), QStringLiteral("0 0 8 16 16 16"));
        QCOMPARE(second.text(QLatin1String(DrawMaskEraserImageWidget::kCoveredKey)), QStringLiteral("8 0 8 16 16 16"));
        // a frame with nothing lit covers nothing
        QImage dark;
        QVERIFY(MaskOverlayCache::Instance()->BuildMask(1, Record({{m_tool, Halves(0, 0)}}).data(), &dark));
        QCOMPARE(dark.pixel(12, 2), 0u);
        QCOMPARE(dark.text(QLatin1String(DrawMaskEraserImageWidget::kCoveredKey)), QStringLiteral("0 0 0 0 16 16"));
    }

    // The last picture's size wins; the buffer only grows; Remove frees it.
    void sizesAndRemove()
    {
        QImage out;
        const Record record({{m_tool, Halves(255, 255, 96)}, {m_tool, Halves(0, 255, 48)}});
        QVERIFY(MaskOverlayCache::Instance()->BuildMask(2, record.data(), &out) || true);
        // Camera 2 has no control object: nothing is built for it.
        QCOMPARE(MaskOverlayCache::Instance()->BufferLength(2), 0u);
        QVERIFY(MaskOverlayCache::Instance()->BuildMask(1, record.data(), &out));
        QCOMPARE(out.size(), QSize(48, 48));
        QVERIFY(MaskOverlayCache::Instance()->BufferLength(1) >= 96u * 96u * 4u);
        // The buffer is cleared once per frame: the second picture lies over the first one's
        // bytes, read at the second one's width.
        QCOMPARE(qAlpha(out.pixel(2, 2)), MaskOverlayCache::kAlpha);
        QCOMPARE(qAlpha(out.pixel(40, 2)), MaskOverlayCache::kAlpha);
        // The next frame starts clean, also where the larger picture lit pixels.
        QImage dark;
        QVERIFY(MaskOverlayCache::Instance()->BuildMask(1, Record({{m_tool, Halves(0, 0, 96)}}).data(), &dark));
        QImage clear(96, 96, QImage::Format_ARGB32_Premultiplied);
        clear.fill(0);
        QCOMPARE(dark, clear);
        MaskOverlayCache::Instance()->Remove(77);
        MaskOverlayCache::Instance()->Remove(1);
        QCOMPARE(MaskOverlayCache::Instance()->BufferLength(1), 0u);
    }

    // A frame made for its drawn size gets its masks blended into its pixels: at the masks' own
    // size exactly as the overlay drawn over the picture, at another size sampled to it; masks
    // that overlap blend once.
    void blendedIntoTheDrawnPicture_data()
    {
        QTest::addColumn<int>("pictureSize");
        QTest::addColumn<int>("masks");
        QTest::newRow("same size") << 64 << 1;
        QTest::newRow("same size, two overlapping") << 64 << 2;
        QTest::newRow("drawn at 0.625") << 40 << 1;
        QTest::newRow("drawn at 0.625, two overlapping") << 40 << 2;
    }
    void blendedIntoTheDrawnPicture()
    {
        QFETCH(int, pictureSize);
        QFETCH(int, masks);
        QList<QPair<int, QImage>> pictures;
        for (int i = 0; i < masks; ++i)
            pictures.append({m_tool, Halves(0, 255, 64)});
        const Record record(pictures);
        QImage picture(pictureSize, pictureSize, QImage::Format_RGB32);
        for (int y = 0; y < pictureSize; ++y)
            for (int x = 0; x < pictureSize; ++x)
                picture.setPixel(x, y, qRgb(x * 4, y * 4, 200));

        // What the view shows: the overlay drawn over the picture.
        QImage overlay;
        QVERIFY(MaskOverlayCache::Instance()->BuildMask(1, record.data(), &overlay));
        QImage expected = picture.copy();
        {
            QPainter p(&expected);
            p.drawImage(expected.rect(), overlay);
        }
        std::vector<MaskOverlayCache::Mask> selected;
        MaskOverlayCache::Instance()->SelectMasks(1, record.data(), &selected);
        QCOMPARE(int(selected.size()), masks);
        for (MaskOverlayCache::Mask& m : selected)
            MaskOverlayCache::DecodeMask(&m, picture.size());
        QImage blended = picture.copy();
        QVERIFY(MaskOverlayCache::BlendInto(selected, &blended));
        if (pictureSize == 64) {
            QCOMPARE(blended, expected);
        } else {
            // the right half of the picture is lit, the left half untouched
            for (int x = 0; x < pictureSize; ++x) {
                const bool lit = blended.pixel(x, 7) != picture.pixel(x, 7);
                QCOMPARE(lit, x >= pictureSize / 2);
            }
            QCOMPARE(blended.pixel(30, 7), expected.pixel(30, 7));
        }
        // a frame after it starts clean: a dark mask blends nothing
        const Record dark({{m_tool, Halves(0, 0, 64)}});
        MaskOverlayCache::Instance()->SelectMasks(1, dark.data(), &selected);
        for (MaskOverlayCache::Mask& m : selected)
            MaskOverlayCache::DecodeMask(&m, picture.size());
        QImage untouched = picture.copy();
        QVERIFY(MaskOverlayCache::BlendInto(selected, &untouched));
        QCOMPARE(untouched, picture);
    }

    // The camera's own masks on the run page.
    void simulatedCameraMasks()
    {
        YdUtilInteface::SetViewState(0);
        YdUtilInteface::SetCurrentModuleID(-2);
        ResultFrame frame;
        bool gotMask = false;
        for (int i = 0; i < 10 && !gotMask; ++i) {
            QVERIFY(SimCamera::RunOnce(m_camera, &frame));
            gotMask = !frame.mask.isNull();
        }
        if (!gotMask)
            QSKIP("the loaded scheme gave no masks");
        QCOMPARE(frame.mask.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(frame.mask.size(), frame.image.size());
    }
};

QTEST_MAIN(tst_MaskOverlayCache)
#include "tst_maskoverlaycache.moc"
