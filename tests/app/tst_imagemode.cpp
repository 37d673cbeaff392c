// Image mode in the main window, as a person uses it: the title bar's switch, a click on a
// thumbnail, Run All; each test image ends marked with the camera's result.

#include <QtTest>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <mutex>

#include "QImageListView.h"
#include "QImageManagerWidget.h"
#include "QPrevTitleBar.h"
#include "SchemeRunWidget.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSwitchButton.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdSimWorld.h"
#include "YfRenderWidget.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

namespace {

QStringList RunStates(IYdDeviceControl* camera)
{
    char* text = nullptr;
    quint32 length = 0;
    QStringList states;
    if (camera->GetTestImageListJson(&text, &length))
        for (const QJsonValue& v :
             QJsonDocument::fromJson(QByteArray(text, int(length))).object()["stImageParamList"].toArray())
            states.append(v.toObject()["strImageRunStatus"].toString());
    return states;
}

} // namespace

class tst_ImageMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { YdSimWorld::Instance().Reset(); }
    void cleanup() { SimCameras::LogoutAll(); }

    void runAllMarksEveryThumbnail()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.resize(1366, 768);
        w.show();
        QVERIFY(SimCameras::Login(1, "Admin"));
        w.OnSigLogin(1);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        YfRenderWidget* view = w.CentralWindow()->RenderWidget();
        QImageManagerWidget* strip = view->GetImageManager();
        QImageListView* list = strip->ListView();

        QTest::mouseClick(view->GetTitleBar()->RenderModeSwitch()->cButton(1), Qt::LeftButton);
        QTRY_VERIFY(strip->isVisible());
        const int images = RunStates(camera).size();
        QVERIFY(images > 1);
        QTRY_COMPARE_WITH_TIMEOUT(list->ImageCount(), images, 10000);

        // a click on the second thumbnail makes the camera run it next
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(1, 0)).center());
        int position = 0;
        QTRY_VERIFY_WITH_TIMEOUT(camera->GetTestImgCurrentRunPos(&position) && position == 2, 5000);

        SchemeRunWidget* runPage = w.CentralWindow()->RunPage();
        QTest::mouseClick(runPage->RunAllButton(), Qt::LeftButton);
        QVERIFY(!strip->AddImageButton()->isEnabled());
        // the camera's end message stops the run: the buttons come back
        QTRY_VERIFY_WITH_TIMEOUT(runPage->RunAllButton()->isEnabled(), 20000);
        QTRY_VERIFY(strip->AddImageButton()->isEnabled());
        // every image ran (no empty status) and its thumbnail shows the camera's own status; one
        // that got no mark stays at -1 (no tag)
        const QStringList states = RunStates(camera);
        QVERIFY2(!states.contains(QString()), qPrintable(states.join(',')));
        QVERIFY(states.contains("1"));
        for (int i = 0; i < images; ++i)
            QTRY_COMPARE(list->ImageState(i), states[i].toInt());
    }

    // A screen that takes no picture while Run All goes through the images (a slow paint at its
    // worst), at a frame rate the decoders cannot keep up with: the pictures are coalesced, the
    // results are not: every image gets its mark with the camera's own status.
    void heldBackScreenStillMarksEveryThumbnail()
    {
        const QString serial = QStringLiteral("SIM0000001");
        YdSimWorld::Instance().SeedStores(serial, 0, 15, 0);
        YdSimWorld::Instance().SetFrameRate(serial, 200);
        VextraClient w;
        QVERIFY(w.Init());
        w.resize(1366, 768);
        w.show();
        QVERIFY(SimCameras::Login(1, "Admin"));
        w.OnSigLogin(1);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        YfRenderWidget* view = w.CentralWindow()->RenderWidget();
        QImageManagerWidget* strip = view->GetImageManager();
        QImageListView* list = strip->ListView();
        QTest::mouseClick(view->GetTitleBar()->RenderModeSwitch()->cButton(1), Qt::LeftButton);
        QTRY_VERIFY(strip->isVisible());
        const int images = RunStates(camera).size();
        QVERIFY(images >= 20);
        QVERIFY(!RunStates(camera).contains(QStringLiteral("1")));
        QTRY_COMPARE_WITH_TIMEOUT(list->ImageCount(), images, 10000);
        for (int i = 0; i < images; ++i)
            QCOMPARE(list->ImageState(i), -1);

        SchemeRunWidget* runPage = w.CentralWindow()->RunPage();
        // The results the run page received, each once, in the camera's order.
        std::mutex mutex;
        QVector<QPair<int, int>> received;
        connect(runPage, &SchemeRunWidget::SigTestImageResult, runPage, [&](int position, int result) {
            std::lock_guard<std::mutex> lock(mutex);
            received.append(qMakePair(position, result));
        }, Qt::DirectConnection);
        QTest::mouseClick(runPage->RunAllButton(), Qt::LeftButton);
        // The GUI thread handles nothing until the camera has run every image.
        QElapsedTimer held;
        held.start();
        while (RunStates(camera).contains(QString()) && held.elapsed() < 60000)
            QThread::msleep(20);
        const QStringList states = RunStates(camera);
        QVERIFY2(!states.contains(QString()), qPrintable(states.join(',')));
        QVERIFY(states.count(QStringLiteral("1")) >= 2);
        // The last result may still be on its way.
        QVector<QPair<int, int>> results;
        while (held.elapsed() < 60000) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                results = received;
            }
            if (results.size() >= images)
                break;
            QThread::msleep(20);
        }
        runPage->WaitForDecodedFrames();
        QCOMPARE(results.size(), images);
        for (int i = 0; i < images; ++i) {
            QCOMPARE(results[i].first, i + 1);
            QCOMPARE(results[i].second, states[i].toInt());
        }
        // Most pictures never reached the screen.
        const int gone = runPage->ReplacedFrames() + runPage->StaleFrames() + runPage->FramesWithoutPicture();
        QVERIFY2(gone >= images - 2,
                 qPrintable(QStringLiteral("replaced %1, stale %2, without picture %3 of %4")
                                .arg(runPage->ReplacedFrames()).arg(runPage->StaleFrames())
                                .arg(runPage->FramesWithoutPicture()).arg(images)));

        QTRY_VERIFY_WITH_TIMEOUT(runPage->RunAllButton()->isEnabled(), 20000);
        for (int i = 0; i < images; ++i)
            QTRY_COMPARE(list->ImageState(i), states[i].toInt());
    }

    // The Camera/Image Mode switch is rebuilt with each language; its buttons keep room for
    // their names (English after Chinese was cut to "mera Mo").
    void modeSwitchFitsItsNamesInEachLanguage()
    {
        std::unique_ptr<VextraClient> opened(MainWindowSim::OpenLoggedIn(1, "Admin", QRect(0, 0, 1366, 768)));
        QVERIFY(opened != nullptr);
        VextraClient& w = *opened;
        TVNCustomSwitchButton* modes = w.CentralWindow()->RenderWidget()->GetTitleBar()->RenderModeSwitch();
        // The client's style sheet sets the switch's font and padding (its resources are not in this test).
        w.setStyleSheet(QStringLiteral("TVNCustomSwitchButton QPushButton { font-size: 18px; padding: 0 14px; }"));
        for (bool chinese : {true, false, true, false}) {
            QVERIFY(MainWindowSim::SwitchLanguage(&w, chinese));
            for (int i = 0; i < 2; ++i) {
                TVNCustomPushButton* button = modes->cButton(i);
                QVERIFY(button != nullptr);
                QTRY_VERIFY2(button->isVisible() && button->width() >= button->sizeHint().width(),
                             qPrintable(QStringLiteral("%1: %2 px of %3").arg(button->text()).arg(button->width())
                                            .arg(button->sizeHint().width())));
            }
        }
    }

    // Add Image with a JPEG cut to half its bytes beside a whole one: the cut picture is refused
    // and named with its reason (its decoder would fill the missing half with grey), the whole
    // one is imported.
    void cutPictureIsNamedAndNotImported()
    {
        std::unique_ptr<VextraClient> opened(MainWindowSim::OpenLoggedIn(1, "Admin", QRect(0, 0, 1366, 768)));
        QVERIFY(opened != nullptr);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        YfRenderWidget* view = opened->CentralWindow()->RenderWidget();
        QImageManagerWidget* strip = view->GetImageManager();
        QTest::mouseClick(view->GetTitleBar()->RenderModeSwitch()->cButton(1), Qt::LeftButton);
        QTRY_VERIFY(strip->isVisible());
        const int before = RunStates(camera).size();
        QTRY_COMPARE_WITH_TIMEOUT(strip->ListView()->ImageCount(), before, 10000);

        QImage picture(1280, 960, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "JPG"));
        QTemporaryDir dir;
        const QString half = dir.filePath(QStringLiteral("half.jpg"));
        const QString whole = dir.filePath(QStringLiteral("whole.jpg"));
        for (const auto& f : {qMakePair(half, jpeg.left(jpeg.size() / 2)), qMakePair(whole, jpeg)}) {
            QFile file(f.first);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(f.second), qint64(f.second.size()));
        }
        TVNCustomTest::PushFileAnswers({half, whole});
        QTest::mouseClick(strip->AddImageButton(), Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(TVNCustomTest::Messages().size(), 1, 20000);
        QCOMPARE(TVNCustomTest::Messages().first().text,
                 QStringLiteral("1 picture(s) could not be imported and were skipped:\n"
                                "half.jpg: The picture is incomplete: the file ends before the picture does."));
        QTRY_COMPARE_WITH_TIMEOUT(strip->ListView()->ImageCount(), before + 1, 10000);
        QCOMPARE(strip->ListView()->GetImageName(before), QStringLiteral("whole.jpg"));
        QCOMPARE(RunStates(camera).size(), before + 1);
    }
};

QTEST_MAIN(tst_ImageMode)
#include "tst_imagemode.moc"
