// Image mode in the main window, as a person uses it: the title bar's switch, a click on a
// thumbnail, Run All; each test image ends marked with the camera's result.

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "QImageListView.h"
#include "QImageManagerWidget.h"
#include "QPrevTitleBar.h"
#include "SchemeRunWidget.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSwitchButton.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YfRenderWidget.h"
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
        const QStringList states = RunStates(camera);
        QVERIFY(states.contains("1"));
        for (int i = 0; i < images; ++i)
            QTRY_COMPARE(list->ImageState(i), states[i].toInt());
    }
};

QTEST_MAIN(tst_ImageMode)
#include "tst_imagemode.moc"
