// The roles' rights in the main window against a simulated camera: the project cards offer
// Delete only to a role that may delete, whatever changed last, and an action that slips past
// the cards is refused by the camera, which says why.

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>
#include <functional>

#include "IYdDeviceControl.h"
#include "RoleManageDlg.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListRefreshThread.h"
#include "SchemeListWidget.h"
#include "SchemeManagerWidget.h"
#include "SysPortTest.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdControlManager.h"
#include "YdLoginOptWidget.h"
#include "YdUtilInteface.h"
#include "helpers/ClientTestMain.h"
#include "helpers/MainWindowSim.h"
#include "helpers/ProgressAnswer.h"
#include "helpers/SimCameras.h"
#include "TestWait.h"

namespace {

const QStringList kSchemes{"Bottle_Cap", "Count_Parts", "Label_Check"};

QStringList CameraSchemes(IYdDeviceControl* camera)
{
    char* list = nullptr;
    quint32 length = 0;
    if (!camera->GetSchemeList(&list, &length))
        return {};
    QStringList names;
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(list, int(length))).object().value("data").toArray())
        names << v.toObject().value("Name").toString();
    return names;
}

}

class tst_RoleRights : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;

    IYdDeviceControl* Camera() const { return YdControlManager::Instance()->GetDevice(1); }

    // Logged in as the administrator, who turns the maintainer on and gives the technician
    // `rights`; then logged in again under `role`.
    void OpenAs(const QString& role, const QString& rights)
    {
        const QRect screen(0, 0, 1366, 768);
        SysPort::Test::SetScreen(screen, screen);
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", screen);
        QVERIFY(m_window != nullptr);
        QVERIFY(Camera()->SetBoolValue("OtDeviceMaintainEnable", true));
        QVERIFY(Camera()->SetStringValue("OtDeviceTechnicianAuthority", rights));
        QVERIFY(Camera()->ExecuteCommand("CommandSetRoleManagement"));
        if (role != QLatin1String("Admin")) {
            SimCameras::LogoutAll();
            QVERIFY(SimCameras::Login(1, role));
            m_window->OnSigLogin(1);
        }
        QCOMPARE(Camera()->GetLoginRoleName(), role);
        TVNCustomTest::ClearMessages();
    }

    // Presses Project in the title bar and runs `inside` once the cards are there.
    bool InManager(const std::function<void(SchemeManagerWidget*)>& inside)
    {
        bool ran = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* manager = qobject_cast<SchemeManagerWidget*>(w);
            if (manager == nullptr) {
                QTest::qFail("Project did not open the scheme manager", __FILE__, __LINE__);
                return 0;
            }
            if (!Listed(manager))
                return 0;
            inside(manager);
            ran = true;
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnProject), Qt::LeftButton);
        return ran;
    }
    static bool Listed(SchemeManagerWidget* manager)
    {
        return QXK_WAIT_FOR(manager->GetSchemeNameList() == kSchemes && !manager->RefreshThread()->IsBusy(),
                            "the scheme manager to list " + kSchemes.join(','), 15000);
    }
    static TVNCustomPushButton* Delete(SchemeManagerWidget* manager, const QString& scheme)
    {
        SchemeExhibitWidget* card = manager->SchemeList()->GetSchemeCard(scheme);
        return card != nullptr ? card->findChild<TVNCustomPushButton*>(QStringLiteral("delete")) : nullptr;
    }
    // Delete is offered on every card but the current one exactly when the role may delete.
    static QString DeleteOffers(SchemeManagerWidget* manager)
    {
        QStringList offered;
        for (const QString& scheme : kSchemes)
            if (Delete(manager, scheme) != nullptr && Delete(manager, scheme)->isEnabled())
                offered << scheme;
        return offered.join(',');
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        TVNCustomTest::UseFixedFont();
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
    }
    void cleanup()
    {
        if (m_window != nullptr)
            MainWindowSim::SwitchLanguage(m_window, false);
        delete m_window;
        m_window = nullptr;
        // An operator's login opened the monitor, whose mode outlives the window.
        YdUtilInteface::SetMultiCameraMode(0);
        SimCameras::LogoutAll();
        SysPort::Test::SetScreen(QRect(), QRect());
    }

    void deleteFollowsRoleAndCurrentScheme_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("mayDelete");
        QTest::newRow("Admin") << "Admin" << "1,3,4,5,6,7" << true;
        QTest::newRow("Technician with Create Project") << "Technician" << "1,3,4,5,6,7" << true;
        QTest::newRow("Technician without Create Project") << "Technician" << "1,2,4,5,6,7,8" << false;
        QTest::newRow("Maintainer") << "Maintain" << "1,3,4,5,6,7" << false;
    }
    void deleteFollowsRoleAndCurrentScheme()
    {
        QFETCH(QString, role);
        QFETCH(QString, rights);
        QFETCH(bool, mayDelete);
        OpenAs(role, rights);
        const QString current = Camera()->GetCurrentSchemeName();
        QStringList others = kSchemes;
        others.removeAll(current);
        const QString expected = mayDelete ? others.join(',') : QString();

        QString afterOpen, afterRefresh, afterLanguage;
        const bool ran = InManager([&](SchemeManagerWidget* manager) {
            afterOpen = DeleteOffers(manager);
            QTest::mouseClick(manager->findChild<TVNCustomPushButton*>(QStringLiteral("RefreshSchemes")), Qt::LeftButton);
            QVERIFY(Listed(manager));
            afterRefresh = DeleteOffers(manager);
            QVERIFY(MainWindowSim::SwitchLanguage(m_window, true));
            afterLanguage = DeleteOffers(manager);
            QVERIFY(MainWindowSim::SwitchLanguage(m_window, false));

            // Pressed as a person would where it is offered; otherwise as a control that slipped
            // past the gating would: the camera decides.
            SchemeExhibitWidget* card = manager->SchemeList()->GetSchemeCard(others.first());
            TVNCustomTest::PushMessageAnswer(1);
            if (mayDelete)
                QTest::mouseClick(Delete(manager, others.first()), Qt::LeftButton);
            else
                card->OnBtnDeleteClicked();
            // The camera deletes on a worker: its card goes, or the refusal is said, at its end.
            QXK_WAIT_FOR(mayDelete ? manager->SchemeList()->GetSchemeCard(others.first()) == nullptr
                                   : TVNCustomTest::Messages().size() == 2,
                         "the delete's end", 20000);
        });
        QVERIFY(ran);
        QCOMPARE(afterOpen, expected);
        QCOMPARE(afterRefresh, expected);
        QCOMPARE(afterLanguage, expected);

        QCOMPARE(CameraSchemes(Camera()).contains(others.first()), !mayDelete);
        const QList<TVNCustomTest::MessageRecord> said = TVNCustomTest::Messages();
        QCOMPARE(said.size(), mayDelete ? 1 : 2);
        QCOMPARE(said.first().text, QStringLiteral("Delete the project?"));
        if (!mayDelete) {
            QCOMPARE(said.last().text, QStringLiteral("Deleting project failed."));
            QCOMPARE(said.last().detail, QStringLiteral("The %1 role may not do this.").arg(role));
        }
    }

    // After a switch and after the role changes on the same camera, the loaded scheme's card
    // still offers no Delete, and the others offer it by the new role.
    void deleteAfterSchemeAndRoleSwitch()
    {
        OpenAs("Admin", "1,3,4,5,6,7");
        QVERIFY(InManager([](SchemeManagerWidget* manager) {
            // the confirm-save dialog goes on without saving; the progress closes at the end
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
                QTest::mouseClick(w->cCustomButtons().at(1), Qt::LeftButton);
                return -1;
            });
            ProgressAnswer::Push();
            SchemeExhibitWidget* card = manager->SchemeList()->GetSchemeCard(QStringLiteral("Count_Parts"));
            QTest::mouseClick(card->findChild<TVNCustomPushButton*>(QStringLiteral("switch")), Qt::LeftButton);
        }));
        QCOMPARE(Camera()->GetCurrentSchemeName(), QStringLiteral("Count_Parts"));
        QString asAdmin;
        QVERIFY(InManager([&](SchemeManagerWidget* manager) { asAdmin = DeleteOffers(manager); }));
        QCOMPARE(asAdmin, QStringLiteral("Bottle_Cap,Label_Check"));

        SimCameras::LogoutAll();
        QVERIFY(SimCameras::Login(1, "Maintain"));
        m_window->OnSigLogin(1);
        QString asMaintainer;
        QVERIFY(InManager([&](SchemeManagerWidget* manager) { asMaintainer = DeleteOffers(manager); }));
        QCOMPARE(asMaintainer, QString());
    }

    // One name for each role in each language: Role Management and the title bar's role button
    // call a role what the login window (and so the switch-role dialog) calls it.
    void roleNamedAlike_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("chinese");
        for (bool chinese : {false, true}) {
            const char* language = chinese ? "Chinese" : "English";
            QTest::addRow("Technician, %s", language) << "Technician" << 2 << chinese;
            QTest::addRow("Maintainer, %s", language) << "Maintain" << 3 << chinese;
            QTest::addRow("Operator, %s", language) << "Operator" << 4 << chinese;
        }
    }
    void roleNamedAlike()
    {
        QFETCH(QString, role);
        QFETCH(int, number);
        QFETCH(bool, chinese);
        OpenAs(role, "1,3,4,5,6,7");
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, chinese));
        const QString name = YdLoginOptWidget::GetRoleText(number);
        QVERIFY(!name.isEmpty());
        if (chinese)
            QVERIFY2(name.at(0).unicode() > 0x7f, "the Chinese texts are loaded");
        // The language change reaches the windows as a posted event; the main window hidden
        // behind the monitor (an operator's login opens it) takes it too.
        QTRY_COMPARE(m_window->RoleMenuButton()->toolTip(), name);
        RoleManageDlg dialog(m_window);
        QVERIFY2(dialog.RoleLabel(number)->text().startsWith(name), qPrintable(dialog.RoleLabel(number)->text()));
        QVERIFY2(dialog.PasswordLabel(number)->text().startsWith(name), qPrintable(dialog.PasswordLabel(number)->text()));
    }
};

QXK_CLIENT_TEST_MAIN(tst_RoleRights)
#include "tst_rolerights.moc"
