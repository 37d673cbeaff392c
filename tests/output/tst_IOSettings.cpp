#include <QtTest>
#include <functional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include "ChosenRowShade.h"
#include "HeldCall.h"
#include "IOSettings.h"
#include "TVNCustomLabel.h"
#include "IYdDeviceControl.h"
#include "OutputSimCalls.h"
#include "SchemeOutParamWidget.h"
#include "SchemeSimFixture.h"
#include "SchemeSwitchTableView.h"
#include "SysPortTest.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSliderSpinBox.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"

using namespace OutputSimCalls;

namespace {
QStringList ComboTexts(TVNCustomComboBox* combo)
{
    QStringList out;
    for (int i = 0; combo != nullptr && i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

qint64 SyncTimeOnCamera(IYdDeviceControl* camera)
{
    IntValueInfo v;
    return camera->GetIntValue("LineBackTime", &v, true) ? v.nCurValue : -1;
}

// Pattern -> assigned scheme, as the camera reports it now.
QMap<QString, QString> CameraAssignments(IYdDeviceControl* camera)
{
    QJsonObject reply;
    QMap<QString, QString> out;
    if (camera->GetSwitchConfigJson(&reply))
        for (const QJsonValue& v : reply.value("data").toArray())
            out.insert(v.toObject().value("SwitchLineCfg").toString(), v.toObject().value("Name").toString());
    return out;
}

int RowOf(SchemeSwitchTableView* table, const QString& pattern)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0) != nullptr && table->item(r, 0)->text() == pattern)
            return r;
    return -1;
}

// The dialog's calls to the camera (a read, a write, and those asked for meanwhile) have ended.
bool WorkEnded(IOSettings* d)
{
    return QXK_WAIT_FOR(d->CameraWork() == nullptr && d->WaitingCameraWork() == 0, "the end of the dialog's camera calls",
                        10000);
}

// Enable clicked, its write run to its end.
bool ClickEnable(IOSettings* d)
{
    QTest::mouseClick(d->EnableButton(), Qt::LeftButton);
    return WorkEnded(d);
}

void Choose(SchemeSwitchTableView* table, const QString& pattern, const QString& text)
{
    TVNCustomComboBox* combo = table->RowCombo(RowOf(table, pattern));
    QVERIFY(combo != nullptr);
    const int at = combo->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    combo->setCurrentIndex(at);
}
}

// The IO settings dialog against a simulated camera: its pages, the IO sync time, the scheme
// switch table written as JSON, and what happens to the IO plug-in's page it hosts.
class tst_IOSettings : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    QPointer<IOSettings> m_dialog;
    QPointer<QWidget> m_pluginPage;

    IOSettings* Open(bool withPluginPage = true)
    {
        if (withPluginPage && m_pluginPage.isNull()) {
            m_pluginPage = new QWidget;
            m_pluginPage->setObjectName(QStringLiteral("pluginPage"));
        }
        m_dialog = new IOSettings(withPluginPage ? m_pluginPage.data() : nullptr);
        // what the camera holds comes once the dialog's reads have ended
        WorkEnded(m_dialog);
        return m_dialog;
    }

private slots:
    void initTestCase()
    {
        if (!StartPageTest())
            QSKIP("device-control plug-in not built");
    }
    void init()
    {
        m_camera = SchemeSimFixture::FreshCamera();
        QVERIFY(m_camera != nullptr);
    }
    void cleanup()
    {
        delete m_dialog.data();
        delete m_pluginPage.data();
    }
    void cleanupTestCase() { SchemeSimFixture::LogoutAll(); }

    // One section per page; the plug-in's page only on the first, nothing there without it.
    void pages_data()
    {
        QTest::addColumn<bool>("withPluginPage");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("shown");   // page whose section is visible
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("IO allocation") << true << 0 << 0 << true;
        QTest::newRow("project switch") << true << 1 << 1 << true;
        QTest::newRow("project output") << true << 2 << 2 << false;
        QTest::newRow("no such page") << true << 3 << 0 << true;
        QTest::newRow("negative") << true << -1 << 0 << true;
        QTest::newRow("IO allocation without plug-in page") << false << 0 << 0 << true;
        QTest::newRow("project switch without plug-in page") << false << 1 << 1 << true;
    }
    void pages()
    {
        QFETCH(bool, withPluginPage);
        QFETCH(int, page);
        QFETCH(int, shown);
        QFETCH(bool, scrolls);
        IOSettings* d = Open(withPluginPage);
        d->SetCurrentPage(page);
        QCOMPARE(d->CurrentPage(), shown);
        QCOMPARE(d->PageList()->currentRow(), shown);
        if (withPluginPage)
            QCOMPARE(!m_pluginPage->isHidden(), shown == 0);
        QCOMPARE(!d->SwitchSection()->isHidden(), shown == 1);
        QCOMPARE(!d->OutputSection()->isHidden(), shown == 2);
        QCOMPARE(d->ScrollArea()->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff, scrolls);
        QCOMPARE(d->PageItem(1)->text(), QString("Project Switch"));
        QVERIFY(d->OutputPage()->ParamPage() != nullptr);
    }

    void pagesNeedNoScrolling_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "ENG";
        QTest::newRow("Chinese") << "CH";
    }
    // On a desktop that holds the dialog whole (1366 x 768) no page shows a scroll bar: each fits
    // the room beside the page list (Project Output was 690 px wide in 686 of it).
    void pagesNeedNoScrolling()
    {
        QFETCH(QString, language);
        const QRect desk(0, 0, 1366, 768);
        SysPort::Test::SetScreen(desk, desk);
        ZRNInterface::setLanguage(language);
        const auto back = qScopeGuard([] {
            SysPort::Test::SetScreen(QRect(), QRect());
            ZRNInterface::setLanguage(QStringLiteral("ENG"));
        });
        IOSettings* d = Open();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QScrollArea* scroll = d->ScrollArea();
        for (int page : {0, 1, 2}) {
            d->SetCurrentPage(page);
            QCoreApplication::processEvents();
            const QString where = QStringLiteral("page %1: %2x%3 px in %4x%5")
                                      .arg(page)
                                      .arg(scroll->widget()->minimumSizeHint().width())
                                      .arg(scroll->widget()->minimumSizeHint().height())
                                      .arg(scroll->viewport()->width())
                                      .arg(scroll->viewport()->height());
            QVERIFY2(!scroll->horizontalScrollBar()->isVisible(), qPrintable(where));
            QVERIFY2(!scroll->verticalScrollBar()->isVisible(), qPrintable(where));
        }
    }

    // The chosen page stays shaded in the page list while the keyboard is in a field of the page.
    void chosenPageStaysShaded()
    {
        IOSettings* d = Open();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        d->SetCurrentPage(1);
        const QString fault = ChosenRowShade::Fault(d->PageList(), d->SyncTimeControl()->spinBox());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void syncTimeFollowsTheCamera()
    {
        QVERIFY(m_camera->SetIntValue("LineBackTime", 40));
        IOSettings* d = Open();
        TVNCustomSliderSpinBox* control = d->SyncTimeControl();
        QCOMPARE(control->minimum(), 0);
        QCOMPARE(control->maximum(), 1000);
        QCOMPARE(control->value(), 40);
        QCOMPARE(control->toolTip(), QString("Min:0; Max:1000; Step Value:1"));

        // typed into the spin box and confirmed: one write of that value
        Clear(1);
        QSpinBox* spin = control->spinBox();
        spin->selectAll();
        QTest::keyClicks(spin, "250");
        QTest::keyClick(spin, Qt::Key_Return);
        QVERIFY(WorkEnded(d));
        QCOMPARE(Arguments(1, "SetIntValue"), QStringList{"LineBackTime,250"});
        QCOMPARE(SyncTimeOnCamera(m_camera), 250);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // A refused value is reported with the camera's reason and the control shows the camera's again.
    void refusedSyncTimeIsShownAndReread()
    {
        IOSettings* d = Open();
        FailNext(1, "SetIntValue", "line is busy");
        d->SyncTimeControl()->setValue(700);
        emit d->SyncTimeControl()->sigReleaseValueChanged(700);
        QVERIFY(WorkEnded(d));
        QCOMPARE(MessageTexts(), QStringList{"Set IO sync time failed!\nline is busy."});
        QCOMPARE(d->SyncTimeControl()->value(), 0);
        QCOMPARE(SyncTimeOnCamera(m_camera), 0);
    }

    // The camera's four patterns; every combo offers its own scheme, "--" and the unassigned ones.
    void switchTableFromTheCamera()
    {
        IOSettings* d = Open();
        SchemeSwitchTableView* table = d->SwitchTable();
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->height(), 4 * 38 + 34);
        QCOMPARE(d->LoadedRows().size(), 4);
        QCOMPARE(d->EditedRows().size(), 4);
        QCOMPARE(ComboTexts(table->RowCombo(RowOf(table, "*01"))),
                 (QStringList{"Bottle_Cap", "--", "Count_Parts", "Label_Check"}));
        QCOMPARE(table->RowCombo(RowOf(table, "*01"))->currentText(), QString("Bottle_Cap"));
        QCOMPARE(ComboTexts(table->RowCombo(RowOf(table, "*10"))), (QStringList{"--", "Count_Parts", "Label_Check"}));
        QCOMPARE(table->RowCombo(RowOf(table, "*10"))->currentText(), QString("--"));
    }

    void choicesStayExclusive()
    {
        IOSettings* d = Open();
        SchemeSwitchTableView* table = d->SwitchTable();
        Choose(table, "*10", "Label_Check");
        QCOMPARE(ComboTexts(table->RowCombo(RowOf(table, "*10"))), (QStringList{"Label_Check", "--", "Count_Parts"}));
        QCOMPARE(ComboTexts(table->RowCombo(RowOf(table, "*11"))), (QStringList{"--", "Count_Parts"}));
        QCOMPARE(d->EditedRows().at(RowOf(table, "*10")).Name, QString("Label_Check"));

        // giving it up offers it to every row again
        Choose(table, "*10", "--");
        QCOMPARE(ComboTexts(table->RowCombo(RowOf(table, "*11"))), (QStringList{"--", "Count_Parts", "Label_Check"}));
        QVERIFY(d->EditedRows().at(RowOf(table, "*10")).Name.isEmpty());   // the placeholder is no name
    }

    // "Enable" writes the edited table and then re-arms the switching; "--" goes out as no name.
    void enableWritesTheTable()
    {
        IOSettings* d = Open();
        SchemeSwitchTableView* table = d->SwitchTable();
        Choose(table, "*01", "--");
        Choose(table, "*11", "Bottle_Cap");
        Choose(table, "*00", "Count_Parts");
        Clear(1);
        QVERIFY(ClickEnable(d));
        QCOMPARE(Sequence(1, {"SetSwitchConfig", "ExecuteCommand"}), (QStringList{"SetSwitchConfig", "ExecuteCommand"}));
        QCOMPARE(Arguments(1, "ExecuteCommand"), QStringList{"CommandTriConfirm"});
        const QJsonObject sent = QJsonDocument::fromJson(Arguments(1, "SetSwitchConfig").value(0).toUtf8()).object();
        QCOMPARE(sent.value("solutionlist").toArray().size(), 3);
        for (const QJsonValue& v : sent.value("data").toArray())
            QVERIFY(v.toObject().value("Name").toString() != QLatin1String("--"));
        const QMap<QString, QString> expected{{"*00", "Count_Parts"}, {"*01", ""}, {"*10", ""}, {"*11", "Bottle_Cap"}};
        QCOMPARE(CameraAssignments(m_camera), expected);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        // The page says that the settings took effect, without a box to dismiss.
        QVERIFY(!d->EnableResultLabel()->isHidden());
        QCOMPARE(d->EnableResultLabel()->text(), QStringLiteral("Project switch settings are in effect."));
    }

    // A refusal is shown with the camera's reason; a refused table is not re-armed.
    void refusedEnableIsShown_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("table refused") << "SetSwitchConfig" << "Set project switch failed!\nrefused by the test."
                                       << QStringList{"SetSwitchConfig"};
        QTest::newRow("re-arm refused") << "ExecuteCommand" << "Enable project switch failed!\nrefused by the test."
                                        << QStringList{"SetSwitchConfig", "ExecuteCommand"};
    }
    void refusedEnableIsShown()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        QFETCH(QStringList, calls);
        IOSettings* d = Open();
        Clear(1);
        FailNext(1, operation);
        QVERIFY(ClickEnable(d));
        QCOMPARE(MessageTexts(), QStringList{message});
        QCOMPARE(Sequence(1, {"SetSwitchConfig", "ExecuteCommand"}), calls);
        QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
        QVERIFY(d->EnableResultLabel()->text().isEmpty());
    }

    // Enable's writes and the table's read after them run while the GUI thread goes on: the loading
    // window says what it waits for and the dialog stays with the write (its close dropped) until
    // the write ends, and the outcome shows then. A camera logged out meanwhile takes the dialog
    // with it; the write ends under its loading window, and nothing is shown of it.
    void enableWhileTheCameraHoldsTheWrite_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("loggedOut");
        QTest::addColumn<QString>("refusal");   // the held call is refused once released
        QTest::addColumn<QString>("outcome");   // a box's text, or the page's note
        QTest::newRow("table write") << "SetSwitchConfig" << false << QString()
                                     << "Project switch settings are in effect.";
        QTest::newRow("re-arm") << "ExecuteCommand" << false << QString() << "Project switch settings are in effect.";
        QTest::newRow("table read again") << "GetSwitchConfigJson" << false << QString()
                                          << "Project switch settings are in effect.";
        QTest::newRow("re-arm refused at its end") << "ExecuteCommand" << false << "ExecuteCommand"
                                                   << "Enable project switch failed!\nrefused by the test.";
        QTest::newRow("table write, camera logged out") << "SetSwitchConfig" << true << QString() << QString();
        QTest::newRow("re-arm, camera logged out") << "ExecuteCommand" << true << QString() << QString();
    }
    void enableWhileTheCameraHoldsTheWrite()
    {
        QFETCH(QString, call);
        QFETCH(bool, loggedOut);
        QFETCH(QString, refusal);
        QFETCH(QString, outcome);
        QPointer<IOSettings> d = Open();
        d->SetCurrentPage(IOSettings::PageProjectSwitch);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        Choose(d->SwitchTable(), "*10", "Label_Check");
        Clear(1);
        if (!refusal.isEmpty())
            FailNext(1, refusal);
        HeldCall held(call);
        QTest::mouseClick(d->EnableButton(), Qt::LeftButton);
        held.Back();
        QVERIFY2(!held.AnsweredLate(), "Enable came back while the camera held its call");
        QPointer<QThread> worker = d->CameraWork();
        QVERIFY(QXK_WAIT_FOR(held.Waiting() > 0, "the write inside the held " + call, 10000));
        QVERIFY(TVNCustomLoadingDialog::AnyLoading());
        QCOMPARE(TVNCustomLoadingDialog::Latest()->labelText(),
                 QStringLiteral("Enable settings..."));
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        QVERIFY(QXK_WAIT_FOR(fired, "a GUI timer firing while the camera holds the call", 10000));
        QVERIFY2(d->EnableResultLabel()->text().isEmpty(), "nothing said of the outcome before the end");
        if (loggedOut) {
            // As the client's logout of the camera: told, then its object removed.
            YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_LOGGED_OUT, nullptr);
            YdControlManager::Instance()->RemoveDevice(1);
            QVERIFY(QXK_WAIT_FOR(d.isNull(), "the dialog gone with its camera", 10000));
            QVERIFY2(!m_pluginPage.isNull() && m_pluginPage->parentWidget() == nullptr, "the plug-in's page given back");
        } else {
            d->close();
            QTest::keyClick(d, Qt::Key_Escape);
            QCoreApplication::processEvents();
            QVERIFY2(!d.isNull() && d->isVisible(), "the dialog stays while its write runs");
        }
        QVERIFY2(!worker.isNull() && worker->isRunning(), "the write still under way");
        QVERIFY2(TVNCustomLoadingDialog::AnyLoading(), "the loading window stays with the write");
        held.Release();
        QVERIFY(QXK_WAIT_FOR(worker.isNull(), "the write's end, and its thread gone", 10000));
        QVERIFY(QXK_WAIT_FOR(!TVNCustomLoadingDialog::AnyLoading(),
                             "the loading window gone with the write", 10000));
        if (loggedOut) {
            QCoreApplication::processEvents();
            QVERIFY(TVNCustomTest::Messages().isEmpty());
            return;
        }
        QVERIFY(d->CameraWork() == nullptr);
        if (outcome.contains(QLatin1Char('\n'))) {
            QCOMPARE(MessageTexts(), QStringList{outcome});
            QVERIFY(d->EnableResultLabel()->text().isEmpty());
        } else {
            QVERIFY(TVNCustomTest::Messages().isEmpty());
            QCOMPARE(d->EnableResultLabel()->text(), outcome);
            QCOMPARE(CameraAssignments(m_camera).value("*10"), QStringLiteral("Label_Check"));
            QCOMPARE(d->SwitchTable()->RowCombo(RowOf(d->SwitchTable(), "*10"))->currentText(), QString("Label_Check"));
        }
        d->close();
        QVERIFY(QXK_WAIT_FOR(d.isNull(), "the dialog closed after its write", 10000));
    }

    // The dialog's other calls to the camera, held by it: the reads at the opening (and the IO
    // module switched on), the table read again on a visit of "Project Switch", the sync time's
    // write. The GUI thread goes on under the dialog's loading window, which says what it waits
    // for; a write holds the dialog's close. Once the camera answers, the window goes and the
    // dialog shows what the camera holds.
    void callsWhileTheCameraHoldsThem_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("words");
        const QString loading = QStringLiteral("Loading IO settings...");
        QTest::newRow("opening, sync time read") << "open" << "GetIntValue" << loading;
        QTest::newRow("opening, switch table read") << "open" << "GetSwitchConfigJson" << loading;
        QTest::newRow("opening, IO module switched on") << "open" << "SetModuleBoolParam" << loading;
        QTest::newRow("Project Switch visited") << "visit" << "GetSwitchConfigJson" << loading;
        QTest::newRow("sync time written") << "sync" << "SetIntValue" << "Setting IO sync time...";
    }
    void callsWhileTheCameraHoldsThem()
    {
        QFETCH(QString, action);
        QFETCH(QString, call);
        QFETCH(QString, words);
        QVERIFY(m_camera->SetIntValue("LineBackTime", 40));
        if (m_pluginPage.isNull())
            m_pluginPage = new QWidget;
        IOSettings* d = action == QLatin1String("open") ? nullptr : Open();
        HeldCall held(call);
        if (d == nullptr) {
            m_dialog = d = new IOSettings(m_pluginPage);
        } else if (action == QLatin1String("visit")) {
            emit d->PageList()->itemClicked(d->PageItem(IOSettings::PageProjectSwitch));
        } else {
            d->SyncTimeControl()->setValue(250);
            emit d->SyncTimeControl()->sigReleaseValueChanged(250);
        }
        held.Back();
        QVERIFY2(!held.AnsweredLate(), "the dialog came back while the camera held its call");
        QPointer<QThread> worker = d->CameraWork();
        QVERIFY(QXK_WAIT_FOR(held.Waiting() > 0, "the dialog's call inside the held " + call, 10000));
        QVERIFY(TVNCustomLoadingDialog::AnyLoading());
        QCOMPARE(TVNCustomLoadingDialog::Latest()->labelText(), words);
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        QVERIFY(QXK_WAIT_FOR(fired, "a GUI timer firing while the camera holds the call", 10000));
        if (action == QLatin1String("sync")) {
            d->show();
            d->close();
            QCoreApplication::processEvents();
            QVERIFY2(!m_dialog.isNull() && d->isVisible(), "the dialog stays while its write runs");
        }
        QVERIFY2(!worker.isNull() && worker->isRunning(), "the call still under way");
        held.Release();
        QVERIFY(QXK_WAIT_FOR(worker.isNull(), "the call's end, and its thread gone", 10000));
        QVERIFY(QXK_WAIT_FOR(!TVNCustomLoadingDialog::AnyLoading(),
                             "the loading window gone with the call", 10000));
        QCOMPARE(d->SwitchTable()->rowCount(), 4);
        QCOMPARE(d->SyncTimeControl()->value(), action == QLatin1String("sync") ? 250 : 40);
        QCOMPARE(SyncTimeOnCamera(m_camera), action == QLatin1String("sync") ? 250 : 40);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // A user's action asked for while the dialog's call to the camera runs (the camera slow to
    // answer it) is made in its turn, not dropped: Enable clicked while the sync time left just
    // before is written, a sync time left while the switch table is read. Nothing is said.
    void actionsAskedMeanwhileAreMadeInTurn_data()
    {
        QTest::addColumn<QString>("first");    // the call the camera holds
        QTest::addColumn<QString>("held");
        QTest::newRow("Enable while the sync time is written") << "sync" << "SetIntValue";
        QTest::newRow("sync time while the switch table is read") << "visit" << "GetSwitchConfigJson";
    }
    void actionsAskedMeanwhileAreMadeInTurn()
    {
        QFETCH(QString, first);
        QFETCH(QString, held);
        QVERIFY(m_camera->SetIntValue("LineBackTime", 40));
        IOSettings* d = Open();
        d->SetCurrentPage(IOSettings::PageProjectSwitch);
        Choose(d->SwitchTable(), "*10", "Label_Check");
        Clear(1);
        HeldCall hold(held);
        if (first == QLatin1String("sync")) {
            d->SyncTimeControl()->setValue(250);
            emit d->SyncTimeControl()->sigReleaseValueChanged(250);
        } else {
            emit d->PageList()->itemClicked(d->PageItem(IOSettings::PageProjectSwitch));
        }
        QVERIFY(QXK_WAIT_FOR(hold.Waiting() > 0, "the dialog's call inside the held " + held, 10000));
        if (first == QLatin1String("sync")) {
            QTest::mouseClick(d->EnableButton(), Qt::LeftButton);
        } else {
            d->SyncTimeControl()->setValue(250);
            emit d->SyncTimeControl()->sigReleaseValueChanged(250);
        }
        QCOMPARE(d->WaitingCameraWork(), 1);
        hold.Back();
        hold.Release();
        QVERIFY(WorkEnded(d));
        QCOMPARE(SyncTimeOnCamera(m_camera), qint64(250));
        if (first == QLatin1String("sync")) {
            QCOMPARE(Sequence(1, {"SetIntValue", "SetSwitchConfig", "ExecuteCommand"}),
                     (QStringList{"SetIntValue", "SetSwitchConfig", "ExecuteCommand"}));
            QCOMPARE(CameraAssignments(m_camera).value("*10"), QStringLiteral("Label_Check"));
            QCOMPARE(d->EnableResultLabel()->text(), QStringLiteral("Project switch settings are in effect."));
        } else {
            QCOMPARE(Sequence(1, {"GetSwitchConfigJson", "SetIntValue"}), (QStringList{"GetSwitchConfigJson", "SetIntValue"}));
        }
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
    }

    // Every click on "Project Switch" reads the table again; an unusable reply changes nothing.
    void switchPageRereadsTheCamera()
    {
        IOSettings* d = Open();
        Choose(d->SwitchTable(), "*10", "Label_Check");
        Clear(1);
        d->SetCurrentPage(1);
        QVERIFY(Arguments(1, "GetSwitchConfigJson").isEmpty());

        emit d->PageList()->itemClicked(d->PageItem(1));
        QVERIFY(WorkEnded(d));
        QCOMPARE(Arguments(1, "GetSwitchConfigJson").size(), 1);
        QCOMPARE(d->SwitchTable()->RowCombo(RowOf(d->SwitchTable(), "*10"))->currentText(), QString("--"));

        Choose(d->SwitchTable(), "*10", "Label_Check");
        YdSimWorld::Instance().CorruptNextReply(SchemeSimFixture::Serial(1), "GetSwitchConfigJson");
        emit d->PageList()->itemClicked(d->PageItem(1));
        QVERIFY(WorkEnded(d));
        QCOMPARE(Arguments(1, "GetSwitchConfigJson").size(), 2);
        QCOMPARE(d->SwitchTable()->rowCount(), 4);
        QCOMPARE(d->SwitchTable()->RowCombo(RowOf(d->SwitchTable(), "*10"))->currentText(), QString("Label_Check"));
    }

    // The page list follows its current row, by the arrow keys as by a click; each visit of
    // "Project Switch" reads the table once, a click on the page shown reads it again.
    void keysAndClicksVisitPages()
    {
        IOSettings* d = Open();
        d->show();
        QListWidget* list = d->PageList();
        list->setFocus();
        Clear(1);
        const auto click = [list](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        };
        const struct { const char* step; std::function<void()> act; int page; int reads; } steps[] = {
            {"Down", [&] { QTest::keyClick(list, Qt::Key_Down); }, 1, 1},
            {"Down again", [&] { QTest::keyClick(list, Qt::Key_Down); }, 2, 1},
            {"Up", [&] { QTest::keyClick(list, Qt::Key_Up); }, 1, 2},
            {"click on the page shown", [&] { click(1); }, 1, 3},
            {"click on the first page", [&] { click(0); }, 0, 3},
            {"click on Project Switch", [&] { click(1); }, 1, 4},
        };
        for (const auto& step : steps) {
            step.act();
            QVERIFY(WorkEnded(d));
            QVERIFY2(d->CurrentPage() == step.page, step.step);
            QVERIFY2(!d->SwitchSection()->isHidden() == (step.page == 1), step.step);
            QVERIFY2(!d->OutputSection()->isHidden() == (step.page == 2), step.step);
            QVERIFY2(Arguments(1, "GetSwitchConfigJson").size() == step.reads,
                     qPrintable(QString("%1: %2 reads").arg(step.step).arg(Arguments(1, "GetSwitchConfigJson").size())));
        }
    }

    // With nothing read there is no table to write, but the switching is still re-armed.
    void enableWithoutRows()
    {
        YdSimWorld::Instance().CorruptNextReply(SchemeSimFixture::Serial(1), "GetSwitchConfigJson");
        IOSettings* d = Open();
        QCOMPARE(d->SwitchTable()->rowCount(), 0);
        Clear(1);
        QVERIFY(ClickEnable(d));
        QCOMPARE(Sequence(1, {"SetSwitchConfig", "ExecuteCommand"}), QStringList{"ExecuteCommand"});
    }

    void openingSwitchesTheIoModuleOn()
    {
        bool on = false;
        QVERIFY(m_camera->SetModuleBoolParam("iomodule", "iomodule_enable", &on));
        Open();
        QVERIFY(m_camera->GetModuleBoolParam("iomodule", "iomodule_enable", &on));
        QVERIFY(on);
    }

    // Logging the camera out closes the dialog; the plug-in's page is lent back, not deleted.
    void logoutClosesAndGivesThePageBack()
    {
        const int listeners = YdListenManager::Instance()->Listeners(1).size();
        IOSettings* d = Open();
        QCOMPARE(YdListenManager::Instance()->Listeners(1).size(), listeners + 1);
        QWidget* parentBefore = m_pluginPage->parentWidget();
        QVERIFY(parentBefore != nullptr);
        bool shownInside = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            shownInside = m_pluginPage->isVisible();
            YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_LOGGED_OUT, nullptr);
            return w != nullptr ? 1 : 0;
        });
        d->exec();
        QVERIFY(shownInside);
        QVERIFY(m_dialog.isNull());
        QVERIFY(!m_pluginPage.isNull());
        QVERIFY(m_pluginPage->parentWidget() == nullptr);
        QVERIFY(m_pluginPage->isHidden());
        QCOMPARE(YdListenManager::Instance()->Listeners(1).size(), listeners);
    }

    // A dialog closed the ordinary way gives the page back as well.
    void closingGivesThePageBack()
    {
        IOSettings* d = Open();
        d->show();
        d->close();
        QTRY_VERIFY(m_dialog.isNull());
        QVERIFY(!m_pluginPage.isNull());
        QVERIFY(m_pluginPage->parentWidget() == nullptr);
        QVERIFY(m_pluginPage->isHidden());
    }

    // After a scheme switch the output page is rebuilt, the old page handed back first.
    void schemeSwitchRebuildsTheOutputPage()
    {
        IOSettings* d = Open();
        QPointer<QWidget> before = d->OutputPage()->ParamPage();
        QVERIFY(before);
        YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SWITCHED, nullptr);
        QVERIFY(before.isNull());
        QVERIFY(d->OutputPage()->ParamPage() != nullptr);
        QVERIFY(d->OutputPage()->ParamPage() != before.data());
    }
};

QTEST_MAIN(tst_IOSettings)
#include "tst_IOSettings.moc"
