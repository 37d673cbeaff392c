// The editing wizard in the main window against a simulated camera: Edit opens it on the
// camera's scheme, a tool added in the tools step is on the camera, and Done saves the scheme
// and returns to the run page.

#include <QtTest>

#include <QListWidget>
#include <QStackedWidget>

#include "CStepPushButton.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "SchemeEditWidget.h"
#include "SchemeRunWidget.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "ToolApplicateWidget.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdEditStepWidget.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

class tst_EditWizard : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;
    IYdDeviceControl* m_camera = nullptr;

    QStringList CameraTools() const
    {
        QStringList t;
        for (const YdToolBox::BaseToolInfo& tool : YdUtilInteface::GetToolBoxInterface()->GetToolList(1))
            t.append(tool.strToolType);
        return t;
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
    }
    void init()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin");
        QVERIFY(m_window != nullptr);
        m_camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(m_camera != nullptr);
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
    }

    void addToolAndFinish()
    {
        m_window->TurnToSchemeEditWidget(false);
        YdCentralWindow* central = m_window->CentralWindow();
        SchemeEditWidget* wizard = central->EditPage();
        QCOMPARE(central->PageStack()->currentWidget(), static_cast<QWidget*>(wizard));
        QVERIFY(wizard->IsCameraStep());
        ToolItemListWidget* list = wizard->ToolsPage()->List();
        QCOMPARE(list->count(), CameraTools().size());

        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        QCOMPARE(wizard->CurrentStep(), 2);
        const QStringList before = CameraTools();
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            auto* types = w->findChild<QListWidget*>(QStringLiteral("lstToolTypes"));
            if (types == nullptr)
                return 0;
            for (int i = 0; i < types->count(); ++i)
                if (types->item(i)->data(Qt::UserRole).toString() == QLatin1String("blob"))
                    types->setCurrentRow(i);
            w->cOnOKClicked();
            return 1;
        });
        QTest::mouseClick(wizard->ToolsPage()->AddButton(), Qt::LeftButton);
        QCOMPARE(CameraTools(), before + QStringList{QStringLiteral("blob")});
        QCOMPARE(list->count(), before.size() + 1);
        QVERIFY(m_camera->IsSchemeModified());

        QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
        QCOMPARE(wizard->CurrentStep(), 3);
        // Done: saved under the progress dialog, then the run page.
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            (void)QTest::qWaitFor([w] { return !w->isVisible(); }, 20000);
            return 0;
        });
        QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
        QCOMPARE(central->PageStack()->currentWidget(), static_cast<QWidget*>(central->RunPage()));
        QVERIFY(!m_camera->IsSchemeModified());
        QCOMPARE(CameraTools(), before + QStringList{QStringLiteral("blob")});
    }
};

QTEST_MAIN(tst_EditWizard)
#include "tst_editwizard.moc"
