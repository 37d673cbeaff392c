#include <QtTest>

#include <QStackedWidget>

#include "OutputMainWidget.h"
#include "CStepPushButton.h"
#include "SchemeEditWidget.h"
#include "YdEditStepWidget.h"
#include "SchemeRunWidget.h"
#include "TVNCustomCheckBox.h"
#include "ToolBasicItem.h"
#include "ToolItemListWidget.h"
#include "YdCentralWindow.h"
#include "YdUtilInteface.h"
#include "YdWriteTicket.h"

#include "helpers/ClientTestMain.h"
#include "helpers/ProgressAnswer.h"
#include "helpers/SchemeEditing.h"
#include "helpers/SwitchChecks.h"

using namespace SchemeEditing;

namespace {
// The writes the client held back, as the gate told them: the call and why.
QStringList& HeldBack()
{
    static QStringList held;
    return held;
}
void NoteHeldBack(const QString& key, const YdWriteTicket&, const QString& why) { HeldBack().append(key + QLatin1String(": ") + why); }
} // namespace

// Leaving the editing of the current scheme with Exit Edit: at once, after saving, or without
// saving, which puts the camera and the pages back on the saved scheme.
class tst_SchemeExitEdit : public Fixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
        YdWriteTicket::SetRefusalListener(&NoteHeldBack);
    }
    void init()
    {
        HeldBack().clear();
        Open();
    }
    void cleanup() { Close(); }

    // Exit Edit: unmodified leaves at once; modified asks which way: leave without saving,
    // save and leave (only after the save), or stay. A failed save stays too.
    void exitEdit_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("not modified") << false << -1 << false << true;
        QTest::newRow("modified, leave") << true << 1 << false << true;
        QTest::newRow("modified, save") << true << 2 << false << true;
        QTest::newRow("modified, save refused") << true << 2 << true << false;
        QTest::newRow("modified, cancel") << true << 0 << false << false;
    }
    void exitEdit()
    {
        QFETCH(bool, modified);
        QFETCH(int, button);
        QFETCH(bool, saveFails);
        QFETCH(bool, leaves);
        m_camera->SetSchemeModified(modified);
        if (button >= 0)
            TVNCustomTest::PushExecAnswer([button](TVNCustomMainWindow* window) {
                emit window->cSigButtonClick(button);
                return -1;
            });
        if (button == 2 && saveFails)
            YdSimWorld::Instance().FailNext(QStringLiteral("SIM0000001"), QStringLiteral("SaveScheme"), 0x90006001, QStringLiteral("Disk full."));
        if (button == 2 || button == 1)
            ProgressAnswer::Push();   // the save (refused too: under its window), or loading the saved scheme again
        QTest::mouseClick(Button("ExitEdit"), Qt::LeftButton);
        YdCentralWindow* central = m_window->CentralWindow();
        QCOMPARE(central->PageStack()->currentWidget() == static_cast<QWidget*>(central->RunPage()), leaves);
        const QStringList asked = modified ? QStringList{"ConfirmSaveSchemeDlg"} : QStringList();
        QCOMPARE(TVNCustomTest::ExecLog().mid(0, asked.size()), asked);
        if (!saveFails)
            QCOMPARE(CountCalls("SaveScheme"), button == 2 ? 1 : 0);
        QCOMPARE(m_camera->IsSchemeModified(), modified && !leaves);
    }

    // Leaving the editing without saving puts the camera and the pages back on the saved scheme,
    // whatever was changed: the tools' order, a branch's condition, a limit, a tool's name.
    void leaveWithoutSavingRestoresTheSavedScheme_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("order") << "order";
        QTest::newRow("condition") << "condition";
        QTest::newRow("limit") << "limit";
        QTest::newRow("name") << "name";
        QTest::newRow("all of them") << "order condition limit name";
    }
    void leaveWithoutSavingRestoresTheSavedScheme()
    {
        QFETCH(QString, edit);
        // blob 10, patmatch 11, coderecog 12, branch 13 judging blob's count with two tools
        auto scheme = [this] {
            QStringList parts;
            for (const MODULE_INFO& m : m_camera->GetModuleTree()) {
                parts.append(QString::number(m.nModuleID) + QLatin1Char(':') + m.strReserved);
                for (const MODULE_INFO& sub : m.subModules)
                    parts.append(QString::number(sub.nModuleID) + QLatin1Char(':') + sub.strReserved);
            }
            QJsonObject o;
            parts.append(m_camera->GetSubStatusJson(13, "SINGLE_if_sub_status", 1, &o)
                             ? QString::number(o.value("data").toObject().value("PubModuleID").toInt())
                             : QStringLiteral("none"));
            EnumValueInfo judge;
            IntValueInfo low, high;
            parts.append(m_camera->SetCurrentModule(13) && m_camera->GetEnumValue("IfmoduleIfJudgeCondition", &judge)
                             ? QString::number(judge.nCurValue) : QStringLiteral("?"));
            parts.append(m_camera->SetCurrentModule(10) && m_camera->GetIntValue("BlobNumberLimitLow", &low)
                                 && m_camera->GetIntValue("BlobNumberLimitHigh", &high)
                             ? QStringLiteral("%1-%2").arg(low.nCurValue).arg(high.nCurValue) : QStringLiteral("?"));
            return parts.join(QLatin1Char(' '));
        };
        const QString saved = scheme();
        if (edit.contains("order")) {
            QVERIFY(m_camera->SetCurrentModule(11));
            QVERIFY(m_camera->SetIntValue("OtAdjustModuleSeq", 2));
            QVERIFY(m_camera->ExecuteCommand("CommandAdjustModule"));
        }
        if (edit.contains("condition")) {
            QVERIFY(m_camera->SetCurrentModule(13));
            QVERIFY(m_camera->SetEnumValue("IfmoduleIfJudgeCondition", 0));
        }
        if (edit.contains("limit")) {
            QVERIFY(m_camera->SetCurrentModule(10));
            QVERIFY(m_camera->SetIntValue("BlobNumberLimitHigh", 20));
        }
        if (edit.contains("name")) {
            char name[64] = "Cap seal";
            QVERIFY(m_camera->SetModuleCustomName(11, name));
        }
        YdUtilInteface::SetCurrentSchemeModified(true);
        QVERIFY(scheme() != saved);
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* window) {
            emit window->cSigButtonClick(1);   // Exit Edit: leave without saving
            return -1;
        });
        ProgressAnswer::Push();
        QTest::mouseClick(Button("ExitEdit"), Qt::LeftButton);
        YdCentralWindow* central = m_window->CentralWindow();
        QCOMPARE(central->PageStack()->currentWidget(), static_cast<QWidget*>(central->RunPage()));
        QCOMPARE(TVNCustomTest::ExecLog(), (QStringList{"ConfirmSaveSchemeDlg", "YdProgressWidget"}));
        QCOMPARE(scheme(), saved);
        QVERIFY(!m_camera->IsSchemeModified());
        QCOMPARE(CountCalls("SaveScheme"), 0);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        QCOMPARE(HeldBack(), QStringList());
        // The pages follow: the run page's tools in the saved order, the branch's condition.
        QStringList shown;
        if (auto* list = qobject_cast<ToolItemListWidget*>(central->RunPage()->ToolItemList()))
            for (int r = 0; r < list->count(); ++r)
                shown.append(QString::number(list->CardAt(r)->GetToolID()));
        QCOMPARE(shown.join(' '), QStringLiteral("10 11 12 13"));
        QCOMPARE(YdUtilInteface::GetBranchConditionMap()->value(13).strSubStatus.section(' ', 0, 0), QStringLiteral("10"));
    }

    // Leaving unsaved loads the scheme again: what the client writes after that load is for the
    // scheme it loaded itself (the edit mark taken off, the run page set up), never refused as if
    // another load had come meanwhile. A change made in the Output step, of a saved project and of
    // a new one never saved.
    void leavingUnsavedWritesAfterItsOwnLoad_data()
    {
        QTest::addColumn<bool>("untitled");
        QTest::newRow("saved project") << false;
        QTest::newRow("new project") << true;
    }
    void leavingUnsavedWritesAfterItsOwnLoad()
    {
        QFETCH(bool, untitled);
        if (untitled) {
            QTest::mouseClick(Button("ExitEdit"), Qt::LeftButton);
            InSchemeManager(m_window, [](SchemeManagerWidget* manager) {
                ProgressAnswer::Push();
                QTest::mouseClick(manager->CreateButton(), Qt::LeftButton);
            });
            QTRY_COMPARE_WITH_TIMEOUT(m_window->SchemeNameEdit()->GetText(), QString("Untitled"), 10000);
        }
        // Output step: "Enable Scheduled Output" ticked, as a person ticks it
        YdCentralWindow* central = m_window->CentralWindow();
        SchemeEditWidget* wizard = central->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(3), Qt::LeftButton);
        auto* output = qobject_cast<OutputMainWidget*>(wizard->OutputPage());
        QVERIFY(output != nullptr && output->isVisible());
        QAbstractButton* scheduled = output->ScheduledCheck();
        QVERIFY(scheduled != nullptr && !scheduled->isChecked());
        QTest::mouseClick(scheduled, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_camera->IsSchemeModified(), 10000);
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
        HeldBack().clear();

        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* window) {
            emit window->cSigButtonClick(1);   // Exit Edit: leave without saving
            return -1;
        });
        ProgressAnswer::Push();
        QTest::mouseClick(Button("ExitEdit"), Qt::LeftButton);
        QCOMPARE(central->PageStack()->currentWidget(), static_cast<QWidget*>(central->RunPage()));
        const QStringList calls = CallArguments();
        int load = calls.size() - 1;
        while (load >= 0 && !calls.at(load).startsWith(QLatin1String(untitled ? "CreateScheme(" : "SwitchScheme(")))
            --load;
        QVERIFY2(load >= 0, qPrintable(calls.join(' ')));
        QVERIFY2(calls.mid(load).contains(QStringLiteral("SetSchemeModified(false)")), qPrintable(calls.join(' ')));
        // the gate's box is queued after the handling that was refused
        QCoreApplication::processEvents();
        QCOMPARE(HeldBack(), QStringList());
        QCOMPARE(SwitchChecks::Warnings(), QStringList());
        QVERIFY(!m_camera->IsSchemeModified());
    }
};

QXK_CLIENT_TEST_MAIN(tst_SchemeExitEdit)
#include "tst_schemeexitedit.moc"
