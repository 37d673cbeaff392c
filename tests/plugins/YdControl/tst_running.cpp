// Runs and results of the simulated cameras: frames, results per judge type, limits, branches,
// scheme logic, masks, counters, run states, test-image runs and the newest-wins delivery.

#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <atomic>
#include <mutex>
#include <thread>

#include "RunProbe.h"
#include "SimFixture.h"
#include "YdSimCamera.h"
#include "ops/YdSimFrameRenderer.h"
#include "ops/YdSimResultBuilder.h"
#include "ops/YdSimRunState.h"
#include "YdSimSession.h"
#include "YdSimControl.h"
#include "YdSimWorld.h"

namespace {

const char* const kCam1 = "SIM0000001";

const MODULE_RESULT* ModuleOf(const SOLUTION_RESULT& r, int id)
{
    for (const MODULE_RESULT& m : r.vecModuleResults)
        if (m.nModuleID == id)
            return &m;
    return nullptr;
}

// Takes the frame it is handed as the base image, from inside the callback.
struct BaseFromFrame
{
    IYdDeviceControl* control = nullptr;
    std::mutex m;
    QList<quint32> codes;    // 0 = taken
};

void OnFrameTakeAsBase(const FrameInfo*, const SOLUTION_RESULT*, const void*, void* user)
{
    auto* b = static_cast<BaseFromFrame*>(user);
    const quint32 code = b->control->SetBaseImageFromCurrent() ? 0u : quint32(b->control->GetLastErrorCode());
    std::lock_guard<std::mutex> l(b->m);
    b->codes.append(code);
}

// Mean grey level of a delivered picture (every 16th pixel; read pixel by pixel, as a whole-image
// conversion would run on Qt's thread pool).
double MeanGrey(const QByteArray& jpeg)
{
    const QImage img = QImage::fromData(jpeg, "JPG");
    qint64 sum = 0, n = 0;
    for (int y = 0; y < img.height(); y += 16)
        for (int x = 0; x < img.width(); x += 16, ++n)
            sum += qGray(img.pixel(x, y));
    return n > 0 ? double(sum) / double(n) : 0;
}

}

class TstRunning : public QObject
{
    Q_OBJECT

private slots:
    void init() { SimFixture::ResetWorld(); }

    void continuousRunDeliversFramesAndCounts()
    {
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        YdSimWorld::Instance().SetFrameRate(kCam1, 40);
        probe.Attach(g.c);
        QVERIFY(g.c->StartRun(true));
        QVERIFY(g.c->IsRunning());
        DEVICE_RUNTIME_INFO info;
        QVERIFY(g.c->GetRuntimeInfo(&info));
        QCOMPARE(info.nStatus, 1);
        QVERIFY(probe.WaitFrames(6));
        g.c->StopRunMode();
        QVERIFY(!g.c->IsRunning());
        CAMERA_RUN_STATE state;
        state.bRunning = true;
        QVERIFY(g.c->GetRunStatus(&state));
        QVERIFY(!state.bRunning);
        QVERIFY(!state.bImageMode);

        const QVector<RunFrame> frames = probe.Frames();
        qint64 lastNo = 0;
        for (const RunFrame& f : frames) {
            QCOMPARE(f.info.nPixelType, PIXEL_TYPE_JPEG);
            QCOMPARE(f.info.nWidth, 1280);
            QCOMPARE(f.info.nHeight, 960);
            QVERIFY(f.info.nFrameNo > lastNo);
            lastNo = f.info.nFrameNo;
            QCOMPARE(f.jpeg.size(), f.info.nDataLen);
            QCOMPARE(f.result.strSchemeName, QStringLiteral("Bottle_Cap"));
            QCOMPARE(f.result.nXDivisor, 1280);
            QCOMPARE(f.result.nYDivisor, 960);
            QVERIFY(f.result.nTotalCost >= 5 && f.result.nTotalCost <= 40);
            QCOMPARE(f.result.vecModuleResults.first().nModuleID, 0);
            QCOMPARE(f.result.vecModuleResults.first().nModuleResult, f.result.nResult == 0 ? 1 : 0);
        }
        // a busy machine may skip the picture of a frame still waiting for the callback, never the last one's
        QList<QByteArray> pictures;
        for (const RunFrame& f : frames)
            if (!f.jpeg.isEmpty())
                pictures.append(f.jpeg);
        QVERIFY(pictures.size() >= 2);
        QVERIFY(!frames.last().jpeg.isEmpty());
        const QImage picture = QImage::fromData(pictures.first(), "JPG");
        QCOMPARE(picture.size(), QSize(1280, 960));
        // moving objects: two frames differ
        QVERIFY(pictures.first() != pictures.last());

        QTRY_VERIFY(g.c->GetRuntimeInfo(&info) && info.nStatus == 0);
        QVERIFY(info.nTotalNum >= frames.size());
        QCOMPARE(QString::fromUtf8(info.szSchemeName), QStringLiteral("Bottle_Cap"));
        QVERIFY(info.nCurResult == 0 || info.nCurResult == 1);
        SOLUTION_RESULT last;
        QVERIFY(g.c->GetLastSolutionResult(&last));
        QCOMPARE(qint64(last.nTotalNum), info.nTotalNum);
        QCOMPARE(qint64(last.nNGNum), info.nNGNum);
        QCOMPARE(g.c->GetDataExportHeader(), QStringLiteral("Bottle_Cap"));
        // the cumulative distribution of the blob counts every inspected frame
        const MODULE_RESULT* blob = ModuleOf(last, 10);
        QVERIFY(blob);
        QCOMPARE(blob->stStatistics.nStatisticsType, 2);
        const STATISTICS_NUMBER& n = blob->stStatistics.stNumber;
        QCOMPARE(n.vecValues.size(), n.vecCounts.size());
        QVERIFY(n.vecValues.size() <= 64);
        qint64 sum = 0;
        for (int i = 0; i < n.vecCounts.size(); ++i) {
            sum += n.vecCounts.at(i);
            if (i > 0)
                QVERIFY(n.vecValues.at(i) > n.vecValues.at(i - 1));
        }
        QCOMPARE(sum, info.nTotalNum);

        QVERIFY(g.c->ResetRunCounters());
        QVERIFY(g.c->GetRuntimeInfo(&info));
        QCOMPARE(info.nTotalNum, 0);
        QCOMPARE(info.nCurResult, -1);
    }

    void judgeTypesLimitsAndMasks()
    {
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        // a narrow OK range for the blob count and the intensity measure
        QVERIFY(g.c->SetCurrentModule(10));
        QVERIFY(g.c->SetIntValue("BlobNumberLimitHigh", 7));
        QVERIFY(g.c->SetIntValue("BlobNumberLimitLow", 5));
        QVERIFY(g.c->SetCurrentModule(14));
        QVERIFY(g.c->SetFloatValue("IntensitymeasureMeasureLimitLow", 100));
        const QVector<RunFrame> frames = RunOnceN(g.c, probe, 30);
        QCOMPARE(frames.size(), 30);
        int blobNg = 0;
        for (const RunFrame& f : frames) {
            // one entry per module after the whole-scheme entry
            QCOMPARE(f.result.vecModuleResults.size(), 12);
            const QMap<int, int> expectedType{{10, 2}, {11, 3}, {12, 3}, {13, 0}, {14, 4}, {15, 1}};
            for (auto it = expectedType.constBegin(); it != expectedType.constEnd(); ++it) {
                const MODULE_RESULT* m = ModuleOf(f.result, it.key());
                QVERIFY(m);
                if (m->nSingleStatus == 1)
                    QCOMPARE(m->stStatistics.nStatisticsType, it.value());
            }
            const MODULE_RESULT* blob = ModuleOf(f.result, 10);
            const STATISTICS_NUMBER& n = blob->stStatistics.stNumber;
            QCOMPARE(n.nLimitLow, 5);
            QCOMPARE(n.nLimitHigh, 7);
            QCOMPARE(blob->nModuleResult == 1, qint64(n.nNumber) >= 5 && qint64(n.nNumber) <= 7);
            blobNg += blob->nModuleResult == 0 ? 1 : 0;
            QVERIFY(!blob->vecItems.isEmpty());
            QCOMPARE(blob->vecItems.first().nShapeType, 4);
            const MODULE_RESULT* measure = ModuleOf(f.result, 14);
            if (measure->nSingleStatus == 1) {
                QCOMPARE(measure->stStatistics.stMeasure.fLimitLow, 100.0f);
                const float v = measure->stStatistics.stMeasure.fValue;
                QCOMPARE(measure->nModuleResult == 1, v >= 100.0f && v <= 200.0f);
            }
            const MODULE_RESULT* pat = ModuleOf(f.result, 11);
            QCOMPARE(pat->stStatistics.stSimilarity.strValueType, QStringLiteral("int"));
            QCOMPARE(pat->stStatistics.stSimilarity.nLimitLow, 60);
            // the blob's mask: selector first, then one grey picture of the frame's size
            QCOMPARE(f.masks.size(), 2);
            QCOMPARE(f.masks.at(0).nKind, qint64(3));
            QCOMPARE(f.maskData.at(0).size(), 4);
            QCOMPARE(*reinterpret_cast<const qint32*>(f.maskData.at(0).constData()), 1);
            QCOMPARE(f.masks.at(1).nKind, qint64(1));
            QCOMPARE(f.masks.at(1).nModuleId, 10);
            QCOMPARE(QImage::fromData(f.maskData.at(1), "JPG").size(), QSize(1280, 960));
        }
        // about one frame in ten is NG; with a narrow range some are NG, not all
        QVERIFY(blobNg > 0);
        QVERIFY(blobNg < 30);
        // small counts get a bin each: every count seen is a bin of its own, so the spread of
        // the counts shows around the OK range instead of one bar
        const STATISTICS_NUMBER& bins = ModuleOf(frames.last().result, 10)->stStatistics.stNumber;
        QSet<qint64> seen;
        for (const RunFrame& f : frames)
            seen.insert(qint64(ModuleOf(f.result, 10)->stStatistics.stNumber.nNumber));
        QVERIFY(QSet<qint64>(bins.vecValues.cbegin(), bins.vecValues.cend()).contains(seen));
        QVERIFY(seen.size() > 1);
    }

    void branchRunsOnlyWhenItsConditionHolds_data()
    {
        QTest::addColumn<int>("condition");
        QTest::newRow("branch on OK") << 1;
        QTest::newRow("branch on NG") << 0;
    }
    void branchRunsOnlyWhenItsConditionHolds()
    {
        QFETCH(int, condition);
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        QVERIFY(g.c->SetCurrentModule(13));
        QVERIFY(g.c->SetEnumValue("IfmoduleIfJudgeCondition", quint32(condition)));
        const QVector<RunFrame> frames = RunOnceN(g.c, probe, 40);
        QCOMPARE(frames.size(), 40);
        int ran = 0;
        for (const RunFrame& f : frames) {
            const bool blobOk = ModuleOf(f.result, 10)->nModuleResult == 1;
            const bool holds = blobOk == (condition == 1);
            for (int child : {14, 15})
                QCOMPARE(ModuleOf(f.result, child)->nSingleStatus, holds ? 1 : 2);
            ran += holds ? 1 : 0;
        }
        QVERIFY(ran > 0);
    }

    void schemeResultFollowsTheLogic_data()
    {
        QTest::addColumn<int>("logic");
        QTest::addColumn<int>("customType");
        QTest::newRow("all tools OK") << 1 << 0;
        QTest::newRow("last tool OK") << 2 << 0;
        QTest::newRow("custom: all NG of the blob") << 3 << 3;
        QTest::newRow("custom: any one OK") << 3 << 2;
        QTest::newRow("always OK") << 4 << 0;
    }
    void schemeResultFollowsTheLogic()
    {
        QFETCH(int, logic);
        QFETCH(int, customType);
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        QVERIFY(g.c->SetLogicParam("logic", "LogicType", logic));
        if (customType != 0) {
            int type = customType;
            QVector<QStringList> items{{QStringLiteral("x"), QStringLiteral("Blob Count"), QStringLiteral("10 blob.Count")}};
            QVERIFY(g.c->SetCustomLogicConfig(3, &type, &items));
        }
        const QVector<RunFrame> frames = RunOnceN(g.c, probe, 30);
        QCOMPARE(frames.size(), 30);
        for (const RunFrame& f : frames) {
            QVector<bool> tools;
            for (const MODULE_RESULT& m : f.result.vecModuleResults)
                if (m.nModuleID >= 10 && m.nModuleID != 13 && m.nSingleStatus == 1)
                    tools.append(m.nModuleResult == 1);
            const bool blobOk = ModuleOf(f.result, 10)->nModuleResult == 1;
            bool expected = true;
            switch (logic) {
            case 1: expected = !tools.contains(false); break;
            case 2: expected = tools.last(); break;
            case 3: expected = customType == 3 ? !blobOk : blobOk; break;
            default: expected = true; break;
            }
            QCOMPARE(f.result.nResult, expected ? 0 : 1);
        }
    }

    void anotherSchemeRestartsTheCounters()
    {
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        QCOMPARE(RunOnceN(g.c, probe, 3).size(), 3);
        const QByteArray name = SimFixture::Name59(QStringLiteral("Label_Check"));
        QVERIFY(g.c->SwitchScheme(name.constData()));
        int failed = -1;
        QVERIFY(SimFixture::WaitAsync(g.c, &failed));
        QCOMPARE(failed, 0);
        DEVICE_RUNTIME_INFO info;
        QVERIFY(g.c->GetRuntimeInfo(&info));
        QCOMPARE(info.nTotalNum, 0);
        QCOMPARE(info.nCurResult, -1);
        QCOMPARE(QString::fromUtf8(info.szSchemeName), QStringLiteral("Label_Check"));
        SOLUTION_RESULT last;
        QVERIFY(g.c->GetLastSolutionResult(&last));
        QVERIFY(last.strSchemeName.isEmpty());
        QCOMPARE(last.nXDivisor, 1);

        const QVector<RunFrame> frames = RunOnceN(g.c, probe, 5);
        QCOMPARE(frames.size(), 5);
        const SOLUTION_RESULT& r = frames.last().result;
        QCOMPARE(r.strSchemeName, QStringLiteral("Label_Check"));
        QCOMPARE(r.nTotalNum, 5);
        // a single-limit similarity tool of value type "FLOAT": limit 60..100
        const MODULE_RESULT* ocr = ModuleOf(r, 10);
        QCOMPARE(ocr->stStatistics.nStatisticsType, 3);
        QCOMPARE(ocr->stStatistics.stSimilarity.strValueType, QStringLiteral("FLOAT"));
        QCOMPARE(ocr->stStatistics.stSimilarity.nLimitLow, 60);
        QCOMPARE(ocr->stStatistics.stSimilarity.nLimitHigh, 100);
        QCOMPARE(ocr->vecItems.first().nShapeType, 1);
        // colour count judges by its compare type's limits
        QCOMPARE(ModuleOf(r, 11)->stStatistics.nStatisticsType, 2);
        QCOMPARE(frames.last().masks.size(), 2);
        QCOMPARE(frames.last().masks.at(1).nModuleId, 11);
    }

    // A switch reports 100 % only when the camera's run state belongs to the new scheme: the
    // client reads the counters and the latest result as soon as it sees the end.
    void switchEndsWithCountersOfTheNewScheme()
    {
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        const QStringList schemes{QStringLiteral("Label_Check"), QStringLiteral("Bottle_Cap")};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(RunOnceN(g.c, probe, 1).size(), 1);
            QVERIFY(g.c->SwitchScheme(SimFixture::Name59(schemes.at(i % 2)).constData()));
            int type = 0, failed = 0;
            qint64 progress = 0;
            while (g.c->GetAsyncProgress(&type, &failed, &progress) && progress < 100 && failed == 0) {
            }
            QCOMPARE(progress, qint64(100));
            DEVICE_RUNTIME_INFO info;
            QVERIFY(g.c->GetRuntimeInfo(&info));
            QCOMPARE(info.nTotalNum, 0);
            QCOMPARE(info.nCurResult, -1);
            SOLUTION_RESULT last;
            QVERIFY(g.c->GetLastSolutionResult(&last));
            QVERIFY(last.strSchemeName.isEmpty());
        }
    }

    void reducedFramesKeepCameraCoordinates()
    {
        RunProbe probe, fullProbe;
        ControlGuard g(SimFixture::Open(1));
        ControlGuard full(SimFixture::Open(1));   // a second session of the same camera (monitor)
        QVERIFY(g.c && full.c);
        probe.Attach(g.c);
        fullProbe.Attach(full.c);
        g.c->SetReduceImage(true);
        QVERIFY(g.c->RunOnce());
        QVERIFY(probe.WaitFrames(1));
        QVERIFY(fullProbe.WaitFrames(1));
        QCOMPARE(fullProbe.Frames().first().info.nWidth, 1280);
        QCOMPARE(fullProbe.Frames().first().info.nFrameNo, probe.Frames().first().info.nFrameNo);
        const RunFrame f = probe.Frames().first();
        QCOMPARE(f.info.nWidth, 640);
        QCOMPARE(f.info.nHeight, 480);
        QCOMPARE(QImage::fromData(f.jpeg, "JPG").size(), QSize(640, 480));
        QCOMPARE(f.result.nXDivisor, 1280);
        QCOMPARE(QImage::fromData(f.maskData.at(1), "JPG").size(), QSize(640, 480));
        int w = 0, h = 0;
        QVERIFY(g.c->GetImageSize(&w, &h, true));
        QCOMPARE(QSize(w, h), QSize(1280, 960));
    }

    // With only reduced frames going out, the full picture is still there for the current image.
    void currentImageOfAReducedOnlyObjectIsFullSize()
    {
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        g.c->SetReduceImage(true);
        QVERIFY(g.c->RunOnce());
        QVERIFY(probe.WaitFrames(1));
        QCOMPARE(probe.Frames().first().info.nWidth, 640);
        QVERIFY(g.c->SetBaseImageFromCurrent());
        QByteArray base;
        {
            auto cam = YdSimWorld::Instance().CameraByIndex(1);
            std::lock_guard<std::mutex> lock(cam->mutex);
            base = cam->loaded.baseImage;
        }
        QCOMPARE(QImage::fromData(base, "JPG").size(), QSize(1280, 960));
    }

    void pausedObjectGetsNoFramesWhileTheCameraCounts()
    {
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        YdSimWorld::Instance().SetFrameRate(kCam1, 50);
        probe.Attach(g.c);
        QVERIFY(g.c->StartRun(false));
        DEVICE_RUNTIME_INFO info;
        QVERIFY(g.c->GetRuntimeInfo(&info));
        QCOMPARE(info.nStatus, 3);
        QVERIFY(probe.WaitFrames(2));
        g.c->StopGrabbing();
        const int seen = probe.FrameCount();
        QVERIFY(g.c->GetRuntimeInfo(&info));
        const qint64 before = info.nTotalNum;
        QTRY_VERIFY(g.c->GetRuntimeInfo(&info) && info.nTotalNum >= before + 5);
        // Five frames made since, none handed over: at most the one already on its way when
        // grabbing stopped has come, however slowly the machine delivered it.
        QVERIFY2(probe.FrameCount() <= seen + 1, qPrintable(QStringLiteral("%1 frames after %2").arg(probe.FrameCount()).arg(seen)));
        g.c->StartStream();
        QVERIFY(probe.WaitFrames(seen + 2));
        g.c->StopRunMode();
    }

    void singleModuleRunStopsAfterTheCurrentModule()
    {
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        QVERIFY(g.c->SetCurrentModule(11));
        QVERIFY(g.c->RunSingleModule());
        DEVICE_RUNTIME_INFO info;
        QVERIFY(g.c->GetRuntimeInfo(&info));
        QCOMPARE(info.nStatus, 4);
        QVERIFY(probe.WaitFrames(2));
        g.c->StopRun();
        const RunFrame f = probe.Frames().first();
        QCOMPARE(ModuleOf(f.result, 10)->nSingleStatus, 1);
        QCOMPARE(ModuleOf(f.result, 11)->nSingleStatus, 1);
        for (int id : {12, 13, 14, 15})
            QCOMPARE(ModuleOf(f.result, id)->nSingleStatus, 2);
    }

    // The output editors' Test Run: the output modules stand first in run order but work on the
    // tools' results, so every tool runs, and "logic" and "format" say how the frame went.
    void singleModuleRunOfAnOutputModule_data()
    {
        QTest::addColumn<int>("module");
        QTest::newRow("format") << 2;
        QTest::newRow("logic") << 3;
        QTest::newRow("iomodule") << 4;
        QTest::newRow("saveimage") << 5;
    }

    void singleModuleRunOfAnOutputModule()
    {
        QFETCH(int, module);
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        QVERIFY(g.c->SetCurrentModule(module));
        QVERIFY(g.c->RunSingleModule());
        QVERIFY(probe.WaitFrames(20));
        g.c->StopRun();
        bool sawNg = false;
        for (const RunFrame& f : probe.Frames()) {
            for (int id : {10, 11, 12, 13})
                QCOMPARE(ModuleOf(f.result, id)->nSingleStatus, 1);
            const bool ok = ModuleOf(f.result, 0)->nModuleResult == 1;
            sawNg = sawNg || !ok;
            QCOMPARE(ModuleOf(f.result, 3)->nModuleResult, ok ? 1 : 0);   // logic
            QCOMPARE(ModuleOf(f.result, 2)->nModuleResult, ok ? 1 : 0);   // format: no NG output set
        }
        QVERIFY(sawNg);
    }

    // What the image view draws: every shape kind of the result builders in one result, and the
    // item and parameter names the view treats specially.
    void resultShapeKinds_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Bottle_Cap") << "Bottle_Cap" << QList<int>{1, 2, 3, 4, 5, 6, 8, 9}
                                    << QStringList{"Match Points", "Temp Match Points", "Baseimage Run Rect Without Point",
                                                   "Baseimage Init Rect Without Point", "Baseimage Run Rect", "Baseimage Init Rect",
                                                   "param Hight", "param ContentTips", "param Status"};
        QTest::newRow("Label_Check") << "Label_Check" << QList<int>{1, 2, 3, 4}
                                     << QStringList{"Char Boxes", "Inter Point", "tag BOX_char_detect_box_cx", "tag NULL"};
        QTest::newRow("Count_Parts") << "Count_Parts" << QList<int>{1, 4} << QStringList{"tag BOX_det_box_cx"};
    }
    void resultShapeKinds()
    {
        QFETCH(QString, scheme);
        QFETCH(QList<int>, kinds);
        QFETCH(QStringList, names);
        auto cam = YdSimWorld::Instance().CameraBySerial(kCam1);
        YdSimResultBuilder::Input in;
        {
            std::lock_guard<std::mutex> lock(cam->mutex);
            in.scheme = cam->schemes.value(scheme);
        }
        in.objects = {QRect(100, 100, 160, 120), QRect(500, 300, 160, 120), QRect(900, 600, 160, 120)};
        in.frameNo = 7;
        const YdSimResultBuilder::Output out = YdSimResultBuilder::Build(in);
        QSet<int> seen;
        QSet<QString> seenNames;
        for (const MODULE_RESULT& m : out.result.vecModuleResults) {
            for (const RESULT_ITEM& item : m.vecItems) {
                seen.insert(item.nShapeType);
                seenNames.insert(item.strItemName);
                for (const RESULT_ITEM_PARAM& p : item.vecParams) {
                    seenNames.insert(QStringLiteral("param ") + p.strParamName);
                    seenNames.insert(QStringLiteral("tag ") + p.strParamType);
                    // every shape's coordinates come as one value per shape
                    QCOMPARE(p.stData.nValueNum, p.stData.vecValues.size());
                }
            }
        }
        for (int k : kinds)
            QVERIFY2(seen.contains(k), qPrintable(QStringLiteral("kind %1 missing").arg(k)));
        for (const QString& n : names)
            QVERIFY2(seenNames.contains(n), qPrintable(n));
    }

    // Camera parameters of module 0: exposure and gain set the brightness, the frame rate drives
    // the engine, and in trigger mode a continuous run gives one frame per trigger.
    void cameraParametersChangeFrames()
    {
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        QVERIFY(g.c->SetCurrentModule(0));
        auto grey = [&] { return MeanGrey(RunOnceN(g.c, probe, 1).value(0).jpeg); };
        const double normal = grey();
        QVERIFY(g.c->SetIntValue("ExposureTime", 2000));
        const double dark = grey();
        QVERIFY(g.c->SetFloatValue("Gain", 18));
        QVERIFY(g.c->SetIntValue("ExposureTime", 10000));
        const double bright = grey();
        QVERIFY2(dark + 20 < normal && normal + 20 < bright, qPrintable(QStringLiteral("%1 %2 %3").arg(dark).arg(normal).arg(bright)));

        auto cam = YdSimWorld::Instance().CameraBySerial(kCam1);
        QVERIFY(g.c->SetFloatValue("AcquisitionFrameRate", 25));
        {
            std::lock_guard<std::mutex> lock(cam->mutex);
            QCOMPARE(cam->Ext<YdSimRunState>()->FrameRate(*cam), 25.0);
        }

        QVERIFY(g.c->SetEnumValue("TriggerMode", 1));
        QVERIFY(g.c->ExecuteCommand("TriggerSoftware") == false);   // no run to trigger
        QCOMPARE(SimFixture::Code(g.c), 0x90006008u);
        probe.Clear();
        QVERIFY(g.c->StartRun(true));
        QTest::qWait(150);
        QCOMPARE(probe.FrameCount(), 0);
        // One trigger at a time: frames that reach a busy callback replace each other (newest
        // wins), so three quick triggers may deliver fewer than three frames on a loaded machine.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(g.c->ExecuteCommand("TriggerSoftware"));
            QVERIFY(probe.WaitFrames(i + 1, 20000));
        }
        QTest::qWait(100);
        QCOMPARE(probe.FrameCount(), 3);

        // by the input line: rising edges only
        QVERIFY(g.c->SetEnumValue("TriggerSource", 1));
        QVERIFY(!g.c->ExecuteCommand("TriggerSoftware"));
        YdSimWorld& w = YdSimWorld::Instance();
        w.SetInputLevels(kCam1, 0x1);
        QVERIFY(probe.WaitFrames(4));
        w.SetInputLevels(kCam1, 0x1);
        w.SetInputLevels(kCam1, 0x5);   // LINE2 is no trigger line
        QTest::qWait(100);
        QCOMPARE(probe.FrameCount(), 4);
        w.SetInputLevels(kCam1, 0x0);
        w.SetInputLevels(kCam1, 0x1);
        QVERIFY(probe.WaitFrames(5));

        // back to free run: frames flow again
        QVERIFY(g.c->SetEnumValue("TriggerMode", 0));
        QVERIFY(probe.WaitFrames(8));
        g.c->StopRun();
    }

    // A factory scheme passes on the factory base image it was set up on: every tool that runs
    // is OK and so is the scheme; a limit narrowed past the value fails the tool.
    void factorySchemePassesOnItsBaseImage_data()
    {
        QTest::addColumn<QString>("scheme");
        for (const QString& name : {QStringLiteral("Bottle_Cap"), QStringLiteral("Label_Check"), QStringLiteral("Count_Parts")})
            QTest::newRow(qPrintable(name)) << name;
    }
    void factorySchemePassesOnItsBaseImage()
    {
        QFETCH(QString, scheme);
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        const QByteArray name = SimFixture::Name59(scheme);
        QVERIFY(g.c->SwitchScheme(name.constData()));
        int failed = -1;
        QVERIFY(SimFixture::WaitAsync(g.c, &failed));
        QCOMPARE(failed, 0);
        QVERIFY(g.c->RunBaseImageMode());
        QVERIFY(probe.WaitFrames(1));
        const SOLUTION_RESULT r = probe.Frames().first().result;
        QCOMPARE(r.strSchemeName, scheme);
        int tools = 0;
        for (const MODULE_RESULT& m : r.vecModuleResults) {
            if (m.nModuleID < 10 || m.nSingleStatus != 1 || m.stStatistics.nStatisticsType == 0)
                continue;
            ++tools;
            QVERIFY2(m.nModuleResult == 1, qPrintable(QStringLiteral("%1 %2").arg(m.strModuleName).arg(m.nModuleID)));
        }
        QVERIFY(tools > 0);
        QCOMPARE(r.nResult, 0);
    }

    void baseImageRunAndRefresh()
    {
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        QVERIFY(g.c->RunBaseImageMode());
        QVERIFY(probe.WaitFrames(1));
        const RunFrame f = probe.Frames().first();
        const MODULE_RESULT* base = ModuleOf(f.result, 1);
        QVERIFY(base && !base->vecItems.isEmpty());
        QCOMPARE(base->vecItems.first().strItemName, QStringLiteral("Baseimage Run Rect Without Point"));
        // the run page's refresh starts nothing
        QVERIFY(g.c->RunAllTestImages());
        QThread::msleep(50);
        QCOMPARE(probe.FrameCount(), 1);
        QVERIFY(!g.c->IsRunning());
    }

    // The object's "current image" is the frame it is being handed, also for the very first one.
    void currentImageIsTheFrameBeingDelivered()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        BaseFromFrame b;
        b.control = g.c;
        g.c->RegisterResultCallback(&OnFrameTakeAsBase, &b);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(g.c->RunOnce());
            QTRY_VERIFY([&] {
                std::lock_guard<std::mutex> l(b.m);
                return b.codes.size() == i + 1;
            }());
        }
        g.c->RegisterResultCallback(nullptr, nullptr);
        std::lock_guard<std::mutex> l(b.m);
        QCOMPARE(b.codes, (QList<quint32>{0, 0, 0}));
    }

    void runOverAllTestImagesEndsWithTheMessage()
    {
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        YdSimWorld::Instance().SetFrameRate(kCam1, 20);
        probe.Attach(g.c);
        QVERIFY(!g.c->StartRunAll());
        QCOMPARE(SimFixture::Code(g.c), 0x90006008u);
        QVERIFY(g.c->SetTestImageMode(true));
        CAMERA_RUN_STATE state;
        QVERIFY(g.c->GetRunStatus(&state));
        QVERIFY(state.bImageMode);
        QVERIFY(g.c->StartRunAll());
        DEVICE_RUNTIME_INFO info;
        QVERIFY(g.c->GetRuntimeInfo(&info));
        QCOMPARE(info.nStatus, 2);
        QVERIFY(probe.WaitMessage(QStringLiteral("TestImageEnd_OK")));
        const QVector<RunFrame> frames = probe.Frames();
        // each image's result arrives, in order; a loaded machine may only skip the picture of a
        // frame the callback had no time for, never the last one's
        QCOMPARE(frames.size(), 5);
        for (int i = 0; i < frames.size(); ++i) {
            QCOMPARE(frames.at(i).info.nTestRunPos, i + 1);
            QCOMPARE(frames.at(i).result.vecModuleResults.first().nTestRunPos, i + 1);
        }
        QVERIFY(!frames.last().jpeg.isEmpty());
        // the message comes after the last frame, once
        QCOMPARE(probe.Messages(), QStringList{QStringLiteral("TestImageEnd_OK")});
        QVERIFY(probe.MessageOrder().first() > frames.last().order);
        QTRY_VERIFY(!g.c->IsRunning());
        int pos = 0;
        QVERIFY(g.c->GetTestImgCurrentRunPos(&pos));
        QCOMPARE(pos, 5);
        // every image has its run status now
        char* text = nullptr;
        quint32 len = 0;
        QVERIFY(g.c->GetTestImageListJson(&text, &len));
        const QJsonArray list = QJsonDocument::fromJson(QByteArray(text, int(len))).object().value("stImageParamList").toArray();
        for (const QJsonValue& v : list)
            QVERIFY(v.toObject().value("strImageRunStatus").toString() == "0" || v.toObject().value("strImageRunStatus").toString() == "1");

        // a single run in image mode inspects the image at the run position, then the message
        probe.Clear();
        QVERIFY(g.c->SetTestImgCurrentRunPos(2));
        QVERIFY(g.c->StartRun(true));
        QVERIFY(probe.WaitMessage(QStringLiteral("TestImageEnd_OK")));
        QCOMPARE(probe.FrameCount(), 1);
        QCOMPARE(probe.Frames().first().info.nTestRunPos, 2);

        // stopped runs send no message
        probe.Clear();
        YdSimWorld::Instance().SetFrameRate(kCam1, 5);
        QVERIFY(g.c->StartRunAll());
        QVERIFY(probe.WaitFrames(1));
        g.c->StopRun();
        QThread::msleep(300);
        QVERIFY(probe.Messages().isEmpty());
        QVERIFY(probe.FrameCount() < 5);
    }

    void stopRunFromInsideTheMessageCallback()
    {
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        YdSimWorld::Instance().SetFrameRate(kCam1, 50);
        std::atomic<bool> stopped{false};
        IYdDeviceControl* c = g.c;
        probe.onMessage = [&](const QString&) {
            c->StopRun();
            stopped = true;
        };
        probe.Attach(g.c);
        QVERIFY(g.c->SetTestImageMode(true));
        QVERIFY(g.c->StartRunAll());
        QTRY_VERIFY(stopped.load());
        QVERIFY(!g.c->IsRunning());
    }

    void runErrors()
    {
        ControlGuard g(SimFixture::Open(1, QString()));
        QVERIFY(g.c);
        QVERIFY(!g.c->StartRun(true));
        QCOMPARE(SimFixture::Code(g.c), 0x90006001u);
        QVERIFY(SimFixture::LoginAs(g.c, QStringLiteral("Admin")));
        QVERIFY(g.c->SetTestImageMode(true));
        QVERIFY(g.c->ClearTestImages());
        for (auto start : {&IYdDeviceControl::RunOnce, &IYdDeviceControl::StartRunAll}) {
            QVERIFY(!(g.c->*start)());
            QCOMPARE(SimFixture::Code(g.c), 0x9000600Fu);
            QVERIFY(!g.c->GetLastErrorText().isEmpty());
        }
        QVERIFY(!g.c->IsRunning());
    }

    // Replay mode cycles through one path's pictures compressed once: frame n and frame n + one
    // path carry the same bytes, the picture of the normal run of that step; masks and results
    // come as in a normal run. Without it every frame is drawn anew (its counter differs).
    void replayCyclesThroughPicturesCompressedOnce_data()
    {
        QTest::addColumn<bool>("hook");
        QTest::addColumn<bool>("environment");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<bool>("replays");
        QTest::newRow("default") << false << false << false << false;
        QTest::newRow("hook") << true << false << false << true;
        QTest::newRow("hook, reduced frames") << true << false << true << true;
        QTest::newRow("environment") << false << true << false << true;
    }
    void replayCyclesThroughPicturesCompressedOnce()
    {
        QFETCH(bool, hook);
        QFETCH(bool, environment);
        QFETCH(bool, reduced);
        QFETCH(bool, replays);
        if (environment) {
            qputenv("YDSIM_REPLAY", "1");
            SimFixture::ResetWorld();   // cameras take the environment when they are made
            qunsetenv("YDSIM_REPLAY");
        }
        const int cycle = YdSimFrameRenderer::kPathFrames;
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        YdSimWorld::Instance().SetFrameRate(kCam1, 200);
        if (hook)
            YdSimWorld::Instance().SetReplay(kCam1, true);
        g.c->SetReduceImage(reduced);
        probe.Attach(g.c);
        QVERIFY(g.c->StartRun(true));
        // two frames one path apart (a slow callback may miss some frames)
        auto findPair = [&](RunFrame* a, RunFrame* b) {
            QMap<qint64, RunFrame> byNo;
            for (const RunFrame& f : probe.Frames())
                if (!f.jpeg.isEmpty())   // a frame whose picture the camera skipped brings its result only
                    byNo.insert(f.info.nFrameNo, f);
            for (auto it = byNo.cbegin(); it != byNo.cend(); ++it) {
                if (byNo.contains(it.key() + cycle) && byNo.contains(it.key() + 1)) {
                    *a = it.value();
                    *b = byNo.value(it.key() + cycle);
                    return true;
                }
            }
            return false;
        };
        RunFrame first, later;
        QTRY_VERIFY_WITH_TIMEOUT(findPair(&first, &later), 30000);
        g.c->StopRunMode();

        const int w = reduced ? 640 : 1280, h = reduced ? 480 : 960;
        QCOMPARE(int(first.info.nWidth), w);
        QCOMPARE(QImage::fromData(first.jpeg, "JPG").size(), QSize(w, h));
        QVERIFY(later.info.nFrameNo == first.info.nFrameNo + cycle);
        QCOMPARE(later.jpeg == first.jpeg, replays);
        if (replays) {
            const qint64 step = (first.info.nFrameNo - 1) % cycle + 1;
            QCOMPARE(first.jpeg, YdSimFrameRenderer::Encode(YdSimFrameRenderer::Render(step, w, h)));
        }
        // masks and results as in a normal run: the same objects one path apart
        QVERIFY(!first.maskData.isEmpty());
        QCOMPARE(later.maskData, first.maskData);
        QCOMPARE(later.result.vecModuleResults.size(), first.result.vecModuleResults.size());
        QCOMPARE(later.result.strSchemeName, QStringLiteral("Bottle_Cap"));
    }

    // A callback slower than the frame rate: the pictures do not pile up (the newest waits, the
    // older ones go), the results do not get lost: each one arrives, in order.
    void slowCallbackGetsEveryResultButNoPileOfPictures()
    {
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        YdSimWorld::Instance().SetFrameRate(kCam1, 100);
        probe.sleepMs = 150;
        probe.Attach(g.c);
        QVERIFY(g.c->ResetRunCounters());
        const int liveBefore = YdSimRunState::LiveFrames();
        auto* control = static_cast<YdSimControl*>(g.c);
        QVERIFY(g.c->StartRun(true));
        int maxLive = 0;
        QElapsedTimer t;
        t.start();
        // At least a second, and on until the camera skipped a picture: a starved camera may not
        // outpace the callback at first.
        while (t.elapsed() < 1000 || (control->Session()->dispatcher.DroppedFrames() == 0 && t.elapsed() < 30000)) {
            maxLive = qMax(maxLive, YdSimRunState::LiveFrames() - liveBefore);
            QThread::msleep(3);
        }
        g.c->StopRunMode();
        probe.sleepMs = 0;
        // one picture in the callback and one waiting at most (plus one being posted)
        QVERIFY2(maxLive <= 3, qPrintable(QString::number(maxLive)));
        DEVICE_RUNTIME_INFO info;
        QVERIFY(g.c->GetRuntimeInfo(&info));
        QTRY_VERIFY(control->Session()->dispatcher.WaitIdle(1000));
        QCOMPARE(control->Session()->dispatcher.DroppedResults(), quint64(0));
        const quint64 skipped = control->Session()->dispatcher.DroppedFrames();
        QVERIFY(skipped > 0);
        // the camera counted every frame, and every frame's result was delivered
        const QVector<RunFrame> frames = probe.Frames();
        QCOMPARE(qint64(frames.size()), info.nTotalNum);
        int pictures = 0;
        for (int i = 0; i < frames.size(); ++i) {
            QVERIFY(i == 0 || frames.at(i).info.nFrameNo > frames.at(i - 1).info.nFrameNo);
            QCOMPARE(frames.at(i).result.nTotalNum, i + 1);
            pictures += frames.at(i).jpeg.isEmpty() ? 0 : 1;
        }
        QCOMPARE(quint64(pictures) + skipped, quint64(frames.size()));
        QVERIFY(!frames.last().jpeg.isEmpty());
        QTRY_COMPARE(YdSimRunState::LiveFrames(), liveBefore);
    }

    // A hold of one camera's call (<call>@<serial>) holds that camera's calls only.
    void holdOfOneCamerasCall()
    {
        IYdDeviceControl* first = SimFixture::Open(1);
        IYdDeviceControl* second = SimFixture::Open(2);
        QVERIFY(first != nullptr && second != nullptr);
        QEB_STRUCT_DEVICE_INFO record;
        QVERIFY(second->GetDeviceInfo(&record));
        const QString hold = QStringLiteral("GetRuntimeInfo@") + record.serial();
        YdSimWorld& world = YdSimWorld::Instance();
        world.HoldCalls(hold, true);
        std::atomic<bool> answered{false};
        std::thread held([&] {
            DEVICE_RUNTIME_INFO info;
            second->GetRuntimeInfo(&info);
            answered = true;
        });
        const auto end = qScopeGuard([&] {
            world.HoldCalls(hold, false);
            held.join();
            SimFixture::Close(first);
            SimFixture::Close(second);
        });
        QVERIFY2(QTest::qWaitFor([&] { return world.HeldCallsWaiting(QStringLiteral("GetRuntimeInfo")) == 1; }, 5000),
                 "the second camera's call inside the hold");
        DEVICE_RUNTIME_INFO info;
        QVERIFY(first->GetRuntimeInfo(&info));
        QVERIFY(!answered);
        world.HoldCalls(hold, false);
        QVERIFY2(QTest::qWaitFor([&] { return answered.load(); }, 5000), "the second camera's answer once released");
    }
};

QTEST_GUILESS_MAIN(TstRunning)
#include "tst_running.moc"
