#include <QtTest>

#include <QBuffer>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "FrameDecodeStage.h"
#include "PLXDrawnPicture.h"

// The run page's decoding stage: frames decode side by side yet reach the screen in order, a drop
// or the stage's end stops deliveries at once, and a bad frame still brings its result.
namespace {

QByteArray Encoded(int value, const char* format = "JPG", QSize size = QSize(64, 48))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(value, value, value));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

struct Delivered
{
    std::mutex mutex;
    std::vector<int> totals;  // nTotalNum of the delivered frames, in order
    std::vector<bool> withImage;
    std::vector<QByteArray> undecodable;
    std::vector<ResultFrame> frames;

    FrameDecodeStage::Ready Ready()
    {
        return [this](const ResultFrame& frame) {
            std::lock_guard<std::mutex> lock(mutex);
            totals.push_back(frame.result.value<SOLUTION_RESULT>().nTotalNum);
            withImage.push_back(!frame.image.isNull());
            frames.push_back(frame);
        };
    }
    FrameDecodeStage::Undecodable Bad()
    {
        return [this](const QByteArray& data, const ResultFrame&) {
            std::lock_guard<std::mutex> lock(mutex);
            undecodable.push_back(data);
        };
    }
};

void Submit(FrameDecodeStage& stage, const QByteArray& data, int total, quint32 pixelType = PIXEL_TYPE_JPEG)
{
    FrameInfo frame;
    frame.pData = reinterpret_cast<const unsigned char*>(data.constData());
    frame.nDataLen = data.size();
    frame.nPixelType = pixelType;
    SOLUTION_RESULT result;
    result.nTotalNum = total;
    stage.Submit(0, data.isNull() ? nullptr : &frame, &result, nullptr);
}

} // namespace

class tst_FrameDecodeStage : public QObject
{
    Q_OBJECT

private slots:
    // Many frames from the callback thread: every delivery is newer than the one before, the last
    // frame always arrives, and the stale ones are counted instead.
    void newestLastAndNothingLost()
    {
        Delivered got;
        FrameDecodeStage stage(got.Ready(), got.Bad(), 3);
        const QByteArray jpeg = Encoded(90);
        const int frames = 200;
        std::thread camera([&] {
            for (int i = 1; i <= frames; ++i)
                Submit(stage, jpeg, i);
        });
        camera.join();
        stage.WaitIdle();
        const int stale = stage.Stale();  // not under the test's lock, which deliveries take
        std::lock_guard<std::mutex> lock(got.mutex);
        QVERIFY(!got.totals.empty());
        for (size_t i = 1; i < got.totals.size(); ++i)
            QVERIFY2(got.totals[i] > got.totals[i - 1], qPrintable(QString::number(got.totals[i])));
        QCOMPARE(got.totals.back(), frames);
        QCOMPARE(int(got.totals.size()) + stale, frames);
        QVERIFY(std::all_of(got.withImage.begin(), got.withImage.end(), [](bool b) { return b; }));
    }

    // Workers that cannot deliver (a screen held back) do not hold the camera's callback: each
    // submit returns at once, one picture waits and the newer takes its place, and once the
    // workers are free the newest arrives.
    void busyWorkersNeverHoldTheCallback()
    {
        Delivered got;
        std::mutex gate;
        std::unique_lock<std::mutex> closed(gate);
        std::atomic<int> held{0};
        FrameDecodeStage stage([&](const ResultFrame& frame) {
            ++held;
            std::lock_guard<std::mutex> wait(gate);
            got.Ready()(frame);
        }, got.Bad(), 2);
        const QByteArray jpeg = Encoded(90);
        const int frames = 50;
        auto camera = std::async(std::launch::async, [&] {
            // the rest only once a delivery is held by the screen
            Submit(stage, jpeg, 1);
            for (int waited = 0; held.load() == 0 && waited < 10000; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (int i = 2; i <= frames; ++i)
                Submit(stage, jpeg, i);
        });
        const bool returned = camera.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        closed.unlock();
        QVERIFY2(returned, "Submit waited for a busy worker");
        stage.WaitIdle();
        const int stale = stage.Stale();
        std::lock_guard<std::mutex> lock(got.mutex);
        QVERIFY2(got.totals.size() <= 3, qPrintable(QString::number(got.totals.size())));
        QCOMPARE(got.totals.back(), frames);
        QVERIFY(std::is_sorted(got.totals.begin(), got.totals.end()));
        QCOMPARE(int(got.totals.size()) + stale, frames);
    }

    // Paced, the stage decodes for the screen: a single worker decodes the next frame while the
    // screen shows the last one, then nothing more until the screen has shown one of the two;
    // the newest picture waits and is the one decoded next (none of those it replaced).
    void pacedDecodesOnlyWhatTheScreenTakes()
    {
        Delivered got;
        FrameDecodeStage stage(got.Ready(), got.Bad(), 1);
        stage.SetPaced(true);
        // a screen that is not slow however long this test waits
        stage.SetSlowScreenAfter(3600 * 1000);
        const QByteArray jpeg = Encoded(90);
        auto delivered = [&] {
            std::lock_guard<std::mutex> lock(got.mutex);
            return got.totals;
        };
        Submit(stage, jpeg, 1);
        QTRY_COMPARE(delivered(), std::vector<int>{1});
        Submit(stage, jpeg, 2);
        QTRY_COMPARE(delivered(), (std::vector<int>{1, 2}));
        const int frames = 30;
        for (int i = 3; i <= frames; ++i)
            Submit(stage, jpeg, i);
        QTest::qWait(50);
        QCOMPARE(delivered(), (std::vector<int>{1, 2}));
        // the screen showed frame 1; frame 2 is still on its way to it
        stage.Taken(1);
        QTRY_COMPARE(delivered(), (std::vector<int>{1, 2, frames}));
        QCOMPARE(stage.Stale(), frames - 3);
        // a caller that waits for the stage gets the waiting picture decoded, taken or not
        Submit(stage, jpeg, frames + 1);
        stage.WaitIdle();
        QCOMPARE(delivered().back(), frames + 1);
    }

    // A screen that takes much longer than a decode does not get old frames: once the frames
    // delivered have waited for it longer than two decodes take, a newer one is decoded, and it
    // is what the screen takes next.
    void aSlowScreenGetsNewFrames()
    {
        Delivered got;
        FrameDecodeStage stage(got.Ready(), got.Bad(), 1);
        stage.SetPaced(true);
        const QByteArray jpeg = Encoded(90);
        auto delivered = [&] {
            std::lock_guard<std::mutex> lock(got.mutex);
            return got.totals;
        };
        stage.SetSlowScreenAfter(200);
        Submit(stage, jpeg, 1);
        QTRY_COMPARE(delivered(), std::vector<int>{1});
        Submit(stage, jpeg, 2);
        QTRY_COMPARE(delivered(), (std::vector<int>{1, 2}));
        QElapsedTimer since;
        since.start();
        // the screen is still on frame 1: not slow yet
        Submit(stage, jpeg, 3);
        QTest::qWait(20);
        if (since.elapsed() < 150)
            QCOMPARE(delivered(), (std::vector<int>{1, 2}));
        // far longer than two decodes of this small picture and than the time allowed
        QTest::qWait(250);
        Submit(stage, jpeg, 4);
        QTRY_COMPARE(delivered(), (std::vector<int>{1, 2, 4}));
        QCOMPARE(stage.Stale(), 1);
    }

    // What each kind of frame brings: a picture, the result alone, and the bytes kept for diagnosis.
    void kindsOfFrames_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<quint32>("pixelType");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("kept");
        QTest::newRow("JPEG") << Encoded(200) << quint32(PIXEL_TYPE_JPEG) << true << false;
        QTest::newRow("another type, read by Qt") << Encoded(200, "PNG") << quint32(0) << true << false;
        QTest::newRow("damaged JPEG") << QByteArray("\xff\xd8\xff garbage", 12) << quint32(PIXEL_TYPE_JPEG) << false << true;
        QTest::newRow("no frame") << QByteArray() << quint32(PIXEL_TYPE_JPEG) << false << false;
    }
    void kindsOfFrames()
    {
        QFETCH(QByteArray, data);
        QFETCH(quint32, pixelType);
        QFETCH(bool, image);
        QFETCH(bool, kept);
        Delivered got;
        FrameDecodeStage stage(got.Ready(), got.Bad());
        Submit(stage, data, 7, pixelType);
        stage.WaitIdle();
        std::lock_guard<std::mutex> lock(got.mutex);
        QCOMPARE(got.totals, std::vector<int>{7});
        QCOMPARE(bool(got.withImage.front()), image);
        QCOMPARE(got.undecodable.size(), size_t(kept ? 1 : 0));
        if (kept)
            QCOMPARE(got.undecodable.front(), data);
    }

    // Drawn smaller, a frame comes at the drawn size standing for its full size; the last one is
    // decoded again at full size on request (marked as the same frame again) or when the zoom
    // goes past it, and not once a newer frame came.
    void madeForTheZoomThenFullSize()
    {
        Delivered got;
        FrameDecodeStage stage(got.Ready(), got.Bad());
        const QByteArray jpeg = Encoded(120, "JPG", QSize(640, 480));
        auto last = [&got] {
            std::lock_guard<std::mutex> lock(got.mutex);
            return got.frames.empty() ? ResultFrame() : got.frames.back();
        };
        auto count = [&got] {
            std::lock_guard<std::mutex> lock(got.mutex);
            return int(got.frames.size());
        };
        stage.SetDrawnScale(0.4);
        Submit(stage, jpeg, 1);
        stage.WaitIdle();
        QCOMPARE(count(), 1);
        ResultFrame f = last();
        QCOMPARE(f.image.size(), QSize(256, 192));
        QCOMPARE(PLXDrawnPicture::FullSize(f.image), QSize(640, 480));
        QVERIFY(!f.again);
        QVERIFY(qAbs(qGray(f.image.pixel(100, 100)) - 120) <= 2);

        stage.RefineLast();
        stage.WaitIdle();
        QCOMPARE(count(), 2);
        f = last();
        QCOMPARE(f.image.size(), QSize(640, 480));
        QCOMPARE(PLXDrawnPicture::FullSize(f.image), QSize(640, 480));
        QVERIFY(f.again);
        QCOMPARE(f.result.value<SOLUTION_RESULT>().nTotalNum, 1);
        // once is enough
        stage.RefineLast();
        stage.WaitIdle();
        QCOMPARE(count(), 2);

        // a zoom past the frame's decodes it again; a smaller one does not
        Submit(stage, jpeg, 2);
        stage.WaitIdle();
        QCOMPARE(count(), 3);
        stage.SetDrawnScale(0.3);
        stage.WaitIdle();
        QCOMPARE(count(), 3);
        stage.SetDrawnScale(0.8);
        stage.WaitIdle();
        QCOMPARE(count(), 4);
        QVERIFY(last().again);
        QCOMPARE(last().image.size(), QSize(640, 480));

        // a newer frame makes the old one's full-size picture pointless
        Submit(stage, jpeg, 3);
        stage.WaitIdle();
        QCOMPARE(last().image.size(), QSize(512, 384));
        Submit(stage, QByteArray(), 4);  // a result without a picture comes after it
        stage.WaitIdle();
        const int before = count();
        stage.RefineLast();
        stage.WaitIdle();
        QCOMPARE(count(), before);

        // at full size (and for other pictures than JPEG) nothing is kept
        stage.SetDrawnScale(1.0);
        Submit(stage, jpeg, 5);
        stage.WaitIdle();
        QCOMPARE(last().image.size(), QSize(640, 480));
        QVERIFY(!last().again);
        stage.RefineLast();
        stage.WaitIdle();
        QCOMPARE(count(), before + 1);
    }

    // After Drop (a stop, a cleared view) and once the stage goes away, nothing submitted before
    // reaches the screen, however far its decode got.
    void dropAndEndStopDeliveries()
    {
        const QByteArray jpeg = Encoded(30);
        for (int round = 0; round < 20; ++round) {
            std::atomic<bool> closed{false};
            std::atomic<int> late{0};
            {
                FrameDecodeStage stage([&](const ResultFrame&) {
                    if (closed)
                        ++late;
                });
                Submit(stage, jpeg, 1);
                Submit(stage, jpeg, 2);
                if (round % 2 == 0) {
                    stage.Drop();
                    closed = true;
                    stage.WaitIdle();
                    // a frame after the drop is delivered again
                    closed = false;
                    Submit(stage, jpeg, 3);
                    stage.WaitIdle();
                    closed = true;
                }
                // else the stage ends with frames still decoding; until its end it may deliver them
            }
            closed = true;
            QCOMPARE(late.load(), 0);
        }
    }
};

QTEST_MAIN(tst_FrameDecodeStage)
#include "tst_framedecodestage.moc"
