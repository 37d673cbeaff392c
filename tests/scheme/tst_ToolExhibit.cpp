// The run page's tool cards against the simulated cameras: texts per judge type, the statistics
// and histogram, OK ranges written to the camera (and put back when it refuses), branch cards in
// their flow layout, and the list that hands every frame's results to the cards.

#include <QtTest>

#include <QAction>
#include <QScrollBar>
#include <QTranslator>

#include "ActionData.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "QFlowLayout.h"
#include "QHistogramGraphic.h"
#include "SchemeRunWidget.h"
#include "SchemeSimFixture.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTrapezoidLabel.h"
#include "ToolExhibitBranchWidget.h"
#include "ToolExhibitWidget.h"
#include "ToolListWidget.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdSimWorld.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"

using YdToolBox::BaseToolInfo;

// Registering MODULE_RESULT as a metatype lets it serve as a QTest data column and be read back
// with QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(MODULE_RESULT)

namespace {

// The type string doubles as both names, so a card built from this tool labels itself "<type>
// <id>", as cardTexts expects.
BaseToolInfo Tool(int id, const QString& type)
{
    BaseToolInfo t;
    t.nToolID = id;
    t.strToolType = type;
    t.strNameEN = type;
    t.strNameCN = type;
    return t;
}

// Base of every made-up result. Status goes to nSingleStatus, and the tests treat 2 as "not run in
// that frame". Ok is the module's verdict. Type is the statistics kind, which the helpers below
// set as 1 exist, 2 number, 3 similarity and 4 measure.
MODULE_RESULT Result(int id, int type, int status = 1, int ok = 1)
{
    MODULE_RESULT r;
    r.nModuleID = id;
    r.nSingleStatus = status;
    r.nModuleResult = ok;
    r.stStatistics.nStatisticsType = type;
    return r;
}

// A count result with OK limits and a histogram series. The values and counts vectors are
// parallel, so the defaults give bins 3→1, 4→2, 5→1, and the card's Bins().value(4) then reads 2.
MODULE_RESULT Number(int id, quint64 count, qint64 low, qint64 high, QVector<qint64> values = {3, 4, 5},
                     QVector<qint64> counts = {1, 2, 1})
{
    MODULE_RESULT r = Result(id, 2);
    r.stStatistics.stNumber.nNumber = count;
    r.stStatistics.stNumber.nLimitLow = low;
    r.stStatistics.stNumber.nLimitHigh = high;
    r.stStatistics.stNumber.vecValues = values;
    r.stStatistics.stNumber.vecCounts = counts;
    return r;
}

// valueType decides which field the card shows. With "int" it shows nValue (87 → "87%"), and with
// "FLOAT" it shows fValue (87.5 → "87.50%"). The series is fixed at 50, 60 and 70, seen once each.
MODULE_RESULT Similarity(int id, const QString& valueType, int value, float fvalue, int low, int high)
{
    MODULE_RESULT r = Result(id, 3);
    r.stStatistics.stSimilarity.strValueType = valueType;
    r.stStatistics.stSimilarity.nValue = value;
    r.stStatistics.stSimilarity.fValue = fvalue;
    r.stStatistics.stSimilarity.nLimitLow = low;
    r.stStatistics.stSimilarity.nLimitHigh = high;
    r.stStatistics.stSimilarity.vecValues = {50, 60, 70};
    r.stStatistics.stSimilarity.vecCounts = {1, 1, 1};
    return r;
}

// The default series tops out at 14, which measureLimitTolerance expects as DisplayMax when a
// later series is not taken.
MODULE_RESULT Measure(int id, float value, float low, float high)
{
    MODULE_RESULT r = Result(id, 4);
    r.stStatistics.stMeasure.fValue = value;
    r.stStatistics.stMeasure.fLimitLow = low;
    r.stStatistics.stMeasure.fLimitHigh = high;
    r.stStatistics.stMeasure.vecValues = {2, 8, 14};
    r.stStatistics.stMeasure.vecCounts = {1, 3, 1};
    return r;
}

// The counters are fixed at 7 OK and 2 NG for the counter label check. A non-empty rule text
// replaces the "Exist = OK" / "Not Exist = OK" wording on the range label.
MODULE_RESULT Exist(int id, int status, int ok, int notExistOk, const QString& ruleEN)
{
    MODULE_RESULT r = Result(id, 1, status, ok);
    r.stStatistics.stExist.nNotExistOK = notExistOk;
    r.stStatistics.stExist.nOKNum = 7;
    r.stStatistics.stExist.nNGNum = 2;
    r.stStatistics.stExist.strJudgeEN = ruleEN;
    r.stStatistics.stExist.strJudgeCN = ruleEN; // whichever language the client's settings name
    return r;
}

// What the user's drag of the OK range hands the card when they let go.
void Drag(ToolExhibitWidget* card, int low, int high)
{
    // The three steps come in the order a press, move and release would send them. The card treats
    // SigValidRangeChanging as the start of an edit and SigValidRangeChanged as the moment to
    // write the new bounds.
    emit card->Histogram()->SigValidRangeChanging();
    card->Histogram()->SetValidRange(low, high);
    emit card->Histogram()->SigValidRangeChanged(low, high);
}

// Reads the bounds the histogram currently marks, so tests can compare them with what the card or
// camera was left holding.
QPair<int, int> Marked(ToolExhibitWidget* card)
{
    int low = 0, high = 0;
    card->Histogram()->GetValidRange(&low, &high);
    return {low, high};
}

// Filters the simulated camera's call log down to int and float setter calls, formatted "Operation
// arguments". Module switches and reads drop out, and callers clear the log first so only the
// drag's writes remain.
QStringList LimitWrites(const QString& serial)
{
    QStringList writes;
    for (const YdSimWorld::CallRecord& c : YdSimWorld::Instance().CallLog(serial))
        if (c.operation == QLatin1String("SetIntValue") || c.operation == QLatin1String("SetFloatValue"))
            writes << c.operation + QLatin1Char(' ') + c.arguments;
    return writes;
}

// Only top-level rows are searched, so sub-cards inside a branch are never returned. A row that
// fails the cast, such as the branch card, is passed over. Returns null when no row matches.
ToolExhibitWidget* CardOfType(ToolListWidget* list, const QString& type)
{
    for (int row = 0; row < list->count(); ++row)
        if (auto* card = qobject_cast<ToolExhibitWidget*>(list->CardAt(row)))
            if (card->GetToolType() == type)
                return card;
    return nullptr;
}

// The run page's statistics view: the cards of the scheme's tools.
ToolListWidget* ShowCards(SchemeRunWidget* page)
{
    page->UpdateToolList(true);
    QTest::mouseClick(page->PlotButton(), Qt::LeftButton);
    return page->ToolList();
}

// Answers the first branch row, or null when the list has none, for example after the branch's
// parameter read failed.
ToolExhibitBranchWidget* BranchOf(ToolListWidget* list)
{
    for (int row = 0; row < list->count(); ++row)
        if (auto* branch = qobject_cast<ToolExhibitBranchWidget*>(list->CardAt(row)))
            return branch;
    return nullptr;
}

} // namespace

// Each test gets a fresh simulated camera in init, and cleanup tears down the list, callbacks,
// tool box and logins in a fixed order. The next test therefore sees no cards, results or branch
// conditions from the previous one.
class tst_ToolExhibit : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    // Serial of simulated camera 1. It keys the simulated world's call log and the failures
    // injected with FailNext.
    QString m_serial;

    // The shared tool box the cards consult for the device and the current tool.
    IYdToolBoxInterface* Box() { return YdUtilInteface::GetToolBoxInterface(); }

    // A tool of that type on the current camera's scheme (made when the scheme has none).
    int ModuleOfType(const QString& type)
    {
        // Declared as std::function because the lambda calls itself, and a lambda cannot name
        // itself otherwise. The search is depth-first and answers the first module whose name
        // equals the type, or -1.
        std::function<int(const QList<MODULE_INFO>&)> find = [&](const QList<MODULE_INFO>& tree) {
            for (const MODULE_INFO& m : tree) {
                if (m.strModuleName == type)
                    return m.nModuleID;
                // Children are searched before the next sibling, so a tool nested under a branch
                // is still found.
                const int sub = find(m.subModules);
                if (sub >= 0)
                    return sub;
            }
            return -1;
        };
        const int id = find(m_camera->GetModuleTree());
        // When no module matches, one is created at the top level (parent -1) and its new id is
        // returned.
        return id >= 0 ? id : m_camera->CreateModuleIn(type, -1, 0).nModuleID;
    }

    // Builds a standalone 466-wide list filled from the tool box. It answers null when the window
    // never gets exposed, which callers check before using it.
    std::unique_ptr<ToolListWidget> FilledList()
    {
        auto list = std::make_unique<ToolListWidget>();
        list->resize(466, 900);
        list->UpdateToolList();
        list->show();
        if (!QTest::qWaitForWindowExposed(list.get()))
            return nullptr;
        return list;
    }

    // Keeps the list alive for the whole test so the card and branch pointers taken from it stay
    // valid. cleanup resets it before the tool box is reset.
    std::unique_ptr<ToolListWidget> m_list;

    // Fills m_list from the tool box and answers its branch card (null when there is none).
    ToolExhibitBranchWidget* ListedBranch()
    {
        m_list = FilledList();
        return m_list ? BranchOf(m_list.get()) : nullptr;
    }

private slots:
    void initTestCase()
    {
        // Turns on TVNCustomTest, whose recorded Messages, queued answers and responders stand in
        // for real dialogs throughout these tests.
        TVNCustomTest::Enable(true);
        if (!SchemeSimFixture::HasPlugin())
            QSKIP("the device-control plug-in is not built");
        // Loading the resource bundle first is what makes the ":/Client/QSS/..." style path on the
        // next line resolve.
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
        QVERIFY(Box() != nullptr);
    }

    void init()
    {
        // A fresh camera for every test, so modules created by ModuleOfType or limits written by
        // an earlier test do not carry over.
        m_camera = SchemeSimFixture::FreshCamera();
        QVERIFY(m_camera != nullptr);
        m_serial = SchemeSimFixture::Serial(1);
        Box()->SetDevice(m_camera);
        YdUtilInteface::SetRunMode(RUN_MODE_STOP);
        // -2 is the "no current module" value. SelectItem(nullptr) restores it in
        // selectionFollowsClicksAndTheEditedTool.
        YdUtilInteface::SetCurrentModuleID(-2);
        // English, because the tests compare the exact English texts.
        TVNCustom::setLanguage(TVNCustom::LanguageEnglish);
    }

    void cleanup()
    {
        // The list and its cards go first, before the camera and tool box they refer to are
        // stopped and reset.
        m_list.reset();
        if (m_camera != nullptr) {
            // Unhooks the result callback before stopping, so no frame arrives for widgets that
            // are already gone.
            m_camera->RegisterResultCallback(nullptr, nullptr);
            m_camera->StopRun();
        }
        Box()->Reset();
        Box()->SetDevice(nullptr);
        // Flushes widgets queued with deleteLater now, so they cannot outlive this test and catch
        // the next test's broadcasts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The branch condition map is global and branchConditionText writes into it, so it is
        // emptied between tests.
        YdUtilInteface::GetBranchConditionMap()->clear();
        SchemeSimFixture::LogoutAll();
    }

    void cardTexts_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<MODULE_RESULT>("result");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("lower"); // 0 nothing, 1 counters, 2 histogram

        // Statistics type 0 and an unknown type 9 both leave the card with no value, no range and
        // no lower panel.
        QTest::newRow("no statistics") << "blob" << Result(12, 0) << "" << "" << 0;
        QTest::newRow("unknown judge type") << "blob" << Result(12, 9) << "" << "" << 0;
        QTest::newRow("exist OK") << "edgeexist" << Exist(12, 1, 1, 0, "") << "OK" << "Exist = OK" << 1;
        // With ok 0 and the not-exist rule set, the value reads NG while the rule reads "Not Exist
        // = OK".
        QTest::newRow("exist NG, not-exist rule") << "edgeexist" << Exist(12, 1, 0, 1, "") << "NG" << "Not Exist = OK" << 1;
        // Status 0 means no value in this frame, so the value shows "--" while the given rule text
        // still fills the range label.
        QTest::newRow("exist without value") << "edgeexist" << Exist(12, 0, 1, 0, "Edge found") << "--" << "Edge found" << 1;
        QTest::newRow("count") << "blob" << Number(12, 42, 3, 10) << "42" << "OK Range:3-10" << 2;
        QTest::newRow("count 9999") << "blob" << Number(12, 9999, 3, 10) << "9999" << "OK Range:3-10" << 2;
        // Counts are capped for display: 10000 shows as 9999, while 9999 itself shows unchanged.
        QTest::newRow("count 10000 capped") << "blob" << Number(12, 10000, 3, 10) << "9999" << "OK Range:3-10" << 2;
        QTest::newRow("similarity int") << "patmatch" << Similarity(12, "int", 87, 0, 60, 100) << "87%" << "OK Range:60-100" << 2;
        // An integer similarity of 1000 is shown as "999...%" rather than in full.
        QTest::newRow("similarity 1000 capped") << "patmatch" << Similarity(12, "int", 1000, 0, 60, 100) << "999...%" << "OK Range:60-100" << 2;
        QTest::newRow("similarity FLOAT") << "dlocr" << Similarity(12, "FLOAT", 0, 87.5f, 60, 100) << "87.50%" << "OK Range:60-100" << 2;
        // Measures show two decimals: 12.345 rounds to "12.35", and the limits read "5.00-12.00".
        QTest::newRow("measure") << "intensitymeasure" << Measure(12, 12.345f, 5, 12) << "12.35" << "OK Range:5.00-12.00" << 2;
        MODULE_RESULT noValue = Number(12, 42, 3, 10);
        // Status 0 on a count result gives "--" but keeps the OK range and the histogram.
        noValue.nSingleStatus = 0;
        QTest::newRow("count without value") << "blob" << noValue << "--" << "OK Range:3-10" << 2;
    }

    void cardTexts()
    {
        QFETCH(QString, type);
        QFETCH(MODULE_RESULT, result);
        // A standalone card with no parent. The result is only taken because the id passed
        // alongside it (12) matches the tool's id.
        ToolExhibitWidget card(Tool(12, type), nullptr, false);
        card.show();
        card.SetRunResult(result, 12);
        QTEST(card.ResultLabel()->text(), "value");
        QTEST(card.RangeLabel()->text(), "range");
        // The tooltip carries the same full text, and the displayed text equals it, so the value
        // is never elided.
        QCOMPARE(card.ResultLabel()->toolTip(), card.ResultLabel()->text());
        QCOMPARE(card.ResultLabel()->cDisplayedText(), card.ResultLabel()->text()); // never cut
        QFETCH(int, lower);
        // The lower column picks exactly one panel: counters for exist results, the histogram for
        // the other known types, and nothing otherwise.
        QCOMPARE(card.PlotPanel()->isVisible(), lower == 1);
        QCOMPARE(card.Histogram()->isVisible(), lower == 2);
        QCOMPARE(card.ResultLabel()->isVisible(), lower != 0);
        if (lower == 1)
            QCOMPARE(qMakePair(card.CounterLabel()->OkNum(), card.CounterLabel()->NgNum()), qMakePair(7, 2));
        QCOMPARE(card.NameLabel()->text(), type + QStringLiteral(" 12"));
    }

    void resultsOfOtherToolsAndResets()
    {
        ToolExhibitWidget card(Tool(12, "blob"), nullptr, false);
        card.show();
        card.SetRunResult(Number(12, 5, 3, 10), 12);
        // Neither a result of module 13 nor a result sent with the frame id 13 reaches card 12.
        // Only 5 and its default bins remain.
        card.SetRunResult(Number(13, 99, 0, 1000), 13);
        card.SetRunResult(Number(12, 99, 0, 1000), 13);
        QCOMPARE(card.ResultText(), QStringLiteral("5"));
        QCOMPARE(card.Bins().value(4), 2);

        // Run status 2 (not run in that frame) clears the statistics but keeps the limits, and
        // says "--"; the next result takes any.
        card.SetRunResult(Result(12, 2, 2), 12);
        QCOMPARE(card.JudgeType(), 0);
        QCOMPARE(card.ResultText(), QStringLiteral("--"));
        QVERIFY(card.ResultLabel()->isVisible());
        QCOMPARE(card.ResultLabel()->text(), QStringLiteral("--"));
        QVERIFY(card.Bins().isEmpty());
        QVERIFY(!card.Histogram()->isVisible());
        QCOMPARE(qMakePair(card.IntLimitLow(), card.IntLimitHigh()), qMakePair(3, 10));
        // New limits 20-30 are taken along with the series. The bins are replaced rather than
        // merged, because the limits changed.
        card.SetRunResult(Number(12, 7, 20, 30, {20, 25}, {4, 4}), 12);
        QCOMPARE(qMakePair(card.IntLimitLow(), card.IntLimitHigh()), qMakePair(20, 30));
        QCOMPARE(Marked(&card), qMakePair(20, 30));
        QCOMPARE(card.Bins(), (QMap<int, int>{{20, 4}, {25, 4}}));
    }

    void limitsChangedElsewhereFreezeTheHistogram()
    {
        ToolExhibitWidget card(Tool(12, "blob"), nullptr, false);
        card.show();
        card.SetRunResult(Number(12, 5, 3, 10, {3, 4}, {1, 1}), 12);
        // The limits moved from 3-10 to 4-10 without the card's drag. The value updates to 6, but
        // the range text, the bins {3:1, 4:1} and the display maximum 4 stay frozen.
        card.SetRunResult(Number(12, 6, 4, 10, {3, 4, 6}, {1, 1, 9}), 12);
        QCOMPARE(card.ResultText(), QStringLiteral("6"));
        QCOMPARE(card.RangeText(), QStringLiteral("OK Range:3-10"));
        QCOMPARE(card.Bins(), (QMap<int, int>{{3, 1}, {4, 1}}));
        QCOMPARE(card.DisplayMax(), 4);
        // Bins only ever grow or are overwritten while the limits hold.
        card.SetRunResult(Number(12, 6, 3, 10, {4, 7}, {5, 1}), 12);
        QCOMPARE(card.Bins(), (QMap<int, int>{{3, 1}, {4, 5}, {7, 1}}));
        // Damaged series leave the histogram as it was, the value still shows.
        card.SetRunResult(Number(12, 8, 3, 10, {4, 7}, {5}), 12);
        QCOMPARE(card.ResultText(), QStringLiteral("8"));
        QCOMPARE(card.Bins(), (QMap<int, int>{{3, 1}, {4, 5}, {7, 1}}));
    }

    void measureLimitTolerance_data()
    {
        QTest::addColumn<float>("high");
        QTest::addColumn<bool>("taken");
        QTest::newRow("within 1e-4") << 10.00004f << true;
        QTest::newRow("beyond 1e-4") << 10.0002f << false;
    }

    // Measure limits are compared with a tolerance. A high limit of 10.00004 counts as the old 10,
    // so the series with 20 is taken. 10.0002 counts as changed, so the histogram stays at the
    // first series' maximum of 14.
    void measureLimitTolerance()
    {
        QFETCH(float, high);
        ToolExhibitWidget card(Tool(12, "intensitymeasure"), nullptr, false);
        card.SetRunResult(Measure(12, 7, 5, 10), 12);
        MODULE_RESULT next = Measure(12, 7, 5, high);
        next.stStatistics.stMeasure.vecValues = {2, 20};
        next.stStatistics.stMeasure.vecCounts = {1, 1};
        card.SetRunResult(next, 12);
        QFETCH(bool, taken);
        QCOMPARE(card.DisplayMax(), taken ? 20 : 14);
    }

    void measureRowWidths_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("rangeShown");
        QTest::newRow("linetool") << "linetool" << true;
        QTest::newRow("anglemeasure") << "anglemeasure" << true;
        QTest::newRow("other measure") << "circlemeasure" << false;
    }

    // Only linetool and anglemeasure give the range label width. For other measure types the value
    // label takes the whole row.
    void measureRowWidths()
    {
        QFETCH(QString, type);
        QFETCH(bool, rangeShown);
        ToolExhibitWidget card(Tool(12, type), nullptr, false);
        card.show();
        card.SetRunResult(Measure(12, 7, 5, 10), 12);
        QCOMPARE(card.RangeLabel()->width() > 0, rangeShown);
        // the row inside the card's margins, less the space between range and value
        const int row = card.width() - 16 - 6;
        if (!rangeShown)
            QCOMPARE(card.ResultLabel()->width(), row);
        // In both cases the two labels together fill the row exactly.
        QCOMPARE(card.RangeLabel()->width() + card.ResultLabel()->width(), row);
        QVERIFY(card.Histogram()->isVisible());
    }

    void languageChangeReappliesTheResult()
    {
        ToolExhibitWidget card(Tool(12, "edgeexist"), nullptr, false);
        // The card keeps the last result of its own tool. The result for 13 below is not stored,
        // so the language change re-renders OK / "Exist = OK".
        card.SetRunResult(Exist(12, 1, 1, 0, ""), 12);
        QCOMPARE(card.RangeText(), QStringLiteral("Exist = OK"));
        card.SetRunResult(Exist(12, 1, 0, 1, ""), 13); // another tool's: ignored
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&card, &change);
        QCOMPARE(card.ResultText(), QStringLiteral("OK"));
        QCOMPARE(card.RangeText(), QStringLiteral("Exist = OK"));
    }

    void settingsButtonFollowsTheRole_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("toolsRight");
        QTest::addColumn<bool>("editable");
        QTest::newRow("administrator") << int(USER_ROLE_ADMIN) << false << true;
        QTest::newRow("technician with the tools right") << int(USER_ROLE_TECHNICIAN) << true << true;
        QTest::newRow("technician without it") << int(USER_ROLE_TECHNICIAN) << false << false;
        QTest::newRow("operator") << int(USER_ROLE_OPERATOR) << false << false;
    }

    // The settings button is enabled only for an administrator, or for a technician who holds the
    // tools right. A click emits SigEditTool only when it is enabled.
    void settingsButtonFollowsTheRole()
    {
        QFETCH(int, role);
        QFETCH(bool, toolsRight);
        QFETCH(bool, editable);
        const int blob = ModuleOfType("blob");
        if (role == USER_ROLE_TECHNICIAN) {
            // The administrator grants or takes the technician's tools right on the camera.
            QVERIFY(m_camera->SetStringValue("OtDeviceTechnicianAuthority", toolsRight ? "3,7" : "3"));
            // The authority string is applied by executing the role-management command after
            // setting it.
            QVERIFY(m_camera->ExecuteCommand("CommandSetRoleManagement"));
        }
        // Other roles log in again, which replaces the camera, so the tool box is pointed at the
        // new one.
        if (role != USER_ROLE_ADMIN) {
            SchemeSimFixture::LogoutAll();
            m_camera = SchemeSimFixture::Login(1, role);
            QVERIFY(m_camera != nullptr);
            Box()->SetDevice(m_camera);
        }
        ToolExhibitWidget card(Tool(blob, "blob"), nullptr, false);
        card.show();
        QCOMPARE(card.IsEditable(), editable);
        QCOMPARE(card.SettingsButton()->isEnabled(), editable);
        QSignalSpy edits(&card, &ToolExhibitBaseWidget::SigEditTool);
        QTest::mouseClick(card.SettingsButton(), Qt::LeftButton);
        QCOMPARE(edits.count(), editable ? 1 : 0);
        if (editable) {
            // Opening the editor makes the tool current in three places: the current module id,
            // the view state and the tool box's current tool.
            QCOMPARE(YdUtilInteface::GetCurrentModuleID(), blob);
            QCOMPARE(YdUtilInteface::GetViewState(), int(VIEW_STATE_TOOL_EDITOR));
            QCOMPARE(Box()->GetCurrentTool(), blob);
            // Closes the editor and puts the view state back, so the next test starts on the run
            // view.
            Box()->Close();
        }
        YdUtilInteface::SetViewState(VIEW_STATE_RUN);
    }

    void editorAsksBeforeStoppingARun_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("continue") << 1;
        QTest::newRow("cancel") << 0;
    }

    // In continuous run mode the settings click first asks (a message of kind "ask"). Answer 1
    // opens the editor with one SigEditTool. Answer 0 leaves no edit and the tool box's current
    // tool at -1.
    void editorAsksBeforeStoppingARun()
    {
        QFETCH(int, answer);
        const int blob = ModuleOfType("blob");
        ToolExhibitWidget card(Tool(blob, "blob"), nullptr, false);
        card.show();
        YdUtilInteface::SetRunMode(RUN_MODE_CONTINUOUS);
        TVNCustomTest::PushMessageAnswer(answer);
        QSignalSpy edits(&card, &ToolExhibitBaseWidget::SigEditTool);
        QTest::mouseClick(card.SettingsButton(), Qt::LeftButton);
        QCOMPARE(TVNCustomTest::Messages().first().kind, QStringLiteral("ask"));
        QCOMPARE(edits.count(), answer);
        QCOMPARE(Box()->GetCurrentTool(), answer == 1 ? blob : -1);
        Box()->Close();
        YdUtilInteface::SetRunMode(RUN_MODE_STOP);
        YdUtilInteface::SetViewState(VIEW_STATE_RUN);
    }

    void renamedCurrentToolShowsItsNewName()
    {
        // Covers both a sub-card inside the branch and the first top-level card.
        ToolExhibitBranchWidget* branch = ListedBranch();
        QVERIFY(branch != nullptr);
        ToolListWidget* list = m_list.get();
        ToolExhibitWidget* sub = branch->SubCards().first();
        ToolExhibitWidget* first = qobject_cast<ToolExhibitWidget*>(list->CardAt(0));
        for (ToolExhibitWidget* card : {sub, first}) {
            char name[64] = "Cap edge";
            // The custom name is set on the camera. The card learns of it only through the
            // tool-list-changed broadcast, and only while its tool is the current module.
            QVERIFY(m_camera->SetModuleCustomName(card->GetToolID(), name));
            YdUtilInteface::SetCurrentModuleID(card->GetToolID());
            YdListenManager::Instance()->Broadcast(YD_MSG_TOOL_LIST_CHANGED);
            QCOMPARE(card->NameLabel()->text(), QStringLiteral("Cap edge %1").arg(card->GetToolID()));
        }
        // Only the current module's card listens for its new name.
        QVERIFY(!branch->SubCards().last()->NameLabel()->text().startsWith(QStringLiteral("Cap edge")));
    }

    // Each tool type writes to its own camera features. Only bounds that changed are written, the
    // lower one before the upper. Single-limit tools write the lower bound only, and refuse a
    // moved upper bound with a message.
    void rangeWritesByToolType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<MODULE_RESULT>("first");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QString>("message");

        QTest::newRow("number: lower only") << "blob" << Number(0, 5, 3, 10) << 4 << 10
                                            << QStringList{"SetIntValue BlobNumberLimitLow,4"} << "";
        QTest::newRow("number: both, lower first") << "imagecount" << Number(0, 5, 3, 10) << 2 << 12
                                                   << QStringList{"SetIntValue ImageCountNumberLimitLow,2",
                                                                  "SetIntValue ImageCountNumberLimitHigh,12"} << "";
        QTest::newRow("colour count, blob compare") << "colorcount" << Number(0, 5, 3, 10) << 4 << 10
                                                    << QStringList{"SetIntValue ColorcountBlobNumberLimitLow,4"} << "";
        QTest::newRow("similarity pair") << "patmatch" << Similarity(0, "int", 80, 0, 60, 100) << 70 << 95
                                         << QStringList{"SetIntValue PatmatchSimilarityLimitLow,70",
                                                        "SetIntValue PatmatchSimilarityLimitHigh,95"} << "";
        QTest::newRow("single limit, FLOAT tool: percent") << "dlocr" << Similarity(0, "FLOAT", 0, 80, 60, 100) << 70 << 100
                                                           << QStringList{"SetIntValue DlocrSimilarityLimit,70"} << "";
        QTest::newRow("single limit, int tool: fraction") << "coderecog" << Similarity(0, "int", 80, 0, 60, 100) << 70 << 100
                                                          << QStringList{"SetFloatValue CodeRecogSimilarityLimit,0.7"} << "";
        QTest::newRow("single limit, upper moved") << "idemodule" << Similarity(0, "FLOAT", 0, 80, 60, 100) << 70 << 90
                                                   << QStringList{} << "Don't change limit high.";
        QTest::newRow("measure floats") << "intensitymeasure" << Measure(0, 100, 50, 200) << 5 << 12
                                        << QStringList{"SetFloatValue IntensitymeasureMeasureLimitLow,5",
                                                       "SetFloatValue IntensitymeasureMeasureLimitHigh,12"} << "";
        // The lower bound 30 equals the current one, so only the upper bound is written.
        QTest::newRow("measure: equal bound not written") << "anglemeasure" << Measure(0, 40, 30, 60) << 30 << 50
                                                          << QStringList{"SetFloatValue AnglemeasureMeasureLimitHigh,50"} << "";
    }

    void rangeWritesByToolType()
    {
        QFETCH(QString, type);
        QFETCH(MODULE_RESULT, first);
        QFETCH(int, low);
        QFETCH(int, high);
        // Results carry the real module id, because the card's writes select that module on the
        // camera before setting features.
        const int id = ModuleOfType(type);
        QVERIFY(id > 0);
        first.nModuleID = id;
        ToolExhibitWidget card(Tool(id, type), nullptr, false);
        card.show();
        card.SetRunResult(first, id);
        // Clears the log after the first result, so LimitWrites sees only what the drag wrote.
        YdSimWorld::Instance().ClearCallLog(m_serial);
        Drag(&card, low, high);
        QTEST(LimitWrites(m_serial), "writes");
        QFETCH(QString, message);
        const QList<TVNCustomTest::MessageRecord> shown = TVNCustomTest::Messages();
        QCOMPARE(shown.isEmpty() ? QString() : shown.last().text, message);
        // After the drag, successful or refused, the card is no longer in range-editing.
        QVERIFY(!card.IsRangeEditing());
        if (message.isEmpty()) {
            QCOMPARE(Marked(&card), qMakePair(low, high));
            QVERIFY(card.RangeLabel()->text().startsWith(QStringLiteral("OK Range:%1").arg(low)));
        } else {
            // The single-limit tool's upper bound stays at 100 on screen.
            QCOMPARE(Marked(&card), qMakePair(60, 100));
        }
    }

    // The card goes (its camera lost, the tool list rebuilt) while "Don't change limit high." is
    // up: nothing of the freed card is touched afterwards (the sanitizer build sees it).
    void cardGoneWhileTheRangeIsRefused()
    {
        const int id = ModuleOfType("idemodule");
        QVERIFY(id > 0);
        // QPointer becomes null when the card is deleted, so the test can check the deletion
        // without touching freed memory.
        QPointer<ToolExhibitWidget> card = new ToolExhibitWidget(Tool(id, "idemodule"), nullptr, false);
        card->show();
        card->SetRunResult(Similarity(id, "FLOAT", 0, 80, 60, 100), id);
        bool said = false;
        // The responder runs while the refusal message is up. It deletes the card, clears the call
        // log so any later write would show, and answers 1.
        TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
            said = true;
            delete card.data();
            YdSimWorld::Instance().ClearCallLog(m_serial);
            return 1;
        });
        Drag(card, 70, 90);
        QVERIFY2(said, "the refusal was said");
        QVERIFY(card.isNull());
        // nothing written to the camera for the card that went
        QCOMPARE(LimitWrites(m_serial), QStringList());
    }

    void colourCountFollowsItsCompareType_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("written");
        QTest::newRow("colour type") << false << "SetIntValue ColorcountColorTypeNumberLimitLow,4";
        QTest::newRow("unreadable compare type") << true << "SetIntValue ColorcountBlobNumberLimitLow,4";
    }

    // With the compare type read as 1, colorcount writes its ColorType feature. When reading the
    // compare type fails, it falls back to the Blob feature.
    void colourCountFollowsItsCompareType()
    {
        QFETCH(bool, readFails);
        const int id = ModuleOfType("colorcount");
        // The module is made current first, so the enum is set on this colorcount tool.
        QVERIFY(m_camera->SetCurrentModule(id));
        QVERIFY(m_camera->SetEnumValue("ColorcountCompareType", 1));
        ToolExhibitWidget card(Tool(id, "colorcount"), nullptr, false);
        card.SetRunResult(Number(id, 5, 3, 10), id);
        YdSimWorld::Instance().ClearCallLog(m_serial);
        if (readFails)
            YdSimWorld::Instance().FailNext(m_serial, "GetEnumValue", 0x80000001, "busy");
        Drag(&card, 4, 10);
        QFETCH(QString, written);
        QCOMPARE(LimitWrites(m_serial), QStringList{written});
    }

    void refusedWritesShowTheCamerasRange_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<int>("shownLow");
        QTest::addColumn<int>("shownHigh");
        // The camera refuses the first write of the change.
        QTest::newRow("upper refused") << 3 << 12 << "BlobNumberLimitHigh" << 3 << 10;
        QTest::newRow("lower refused, upper taken") << 4 << 12 << "BlobNumberLimitLow" << 3 << 12;
    }

    // When the camera refuses, exactly one message names the tool and the camera's reason. The
    // card then shows the bounds the camera holds, and the camera itself is read back to confirm
    // them.
    void refusedWritesShowTheCamerasRange()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        const int id = ModuleOfType("blob");
        QVERIFY(m_camera->SetCurrentModule(id));
        QVERIFY(m_camera->SetIntValue("BlobNumberLimitLow", 3));
        QVERIFY(m_camera->SetIntValue("BlobNumberLimitHigh", 10));
        ToolExhibitWidget card(Tool(id, "blob"), nullptr, false);
        card.show();
        card.SetRunResult(Number(id, 5, 3, 10), id);
        // Only the next SetIntValue is refused; later writes in the same change succeed.
        YdSimWorld::Instance().FailNext(m_serial, "SetIntValue", 0x80000006, "refused");
        Drag(&card, low, high);
        QFETCH(QString, failed);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        // the tool by its name and the camera's reason, not the feature
        QCOMPARE(TVNCustomTest::Messages().first().text,
                 QStringLiteral("The OK range of %1 could not be changed. refused.").arg(card.DisplayName()));
        QVERIFY(!TVNCustomTest::Messages().first().text.contains(failed));
        QFETCH(int, shownLow);
        QFETCH(int, shownHigh);
        QCOMPARE(Marked(&card), qMakePair(shownLow, shownHigh));
        QCOMPARE(card.RangeLabel()->text(), QStringLiteral("OK Range:%1-%2").arg(shownLow).arg(shownHigh));
        IntValueInfo l, h;
        // Selects the module again before reading, since feature reads apply to the current
        // module.
        QVERIFY(m_camera->SetCurrentModule(id));
        QVERIFY(m_camera->GetIntValue("BlobNumberLimitLow", &l) && m_camera->GetIntValue("BlobNumberLimitHigh", &h));
        QCOMPARE(qMakePair(int(l.nCurValue), int(h.nCurValue)), qMakePair(shownLow, shownHigh));
        QVERIFY(!card.IsRangeEditing());
    }

    void noCameraOrNoModuleLeavesTheRange()
    {
        const int id = ModuleOfType("blob");
        ToolExhibitWidget card(Tool(id, "blob"), nullptr, false);
        card.SetRunResult(Number(id, 5, 3, 10), id);
        // A failed module switch aborts the write before any limit is set. The message carries the
        // camera's reason, and the marks go back to 3-10.
        YdSimWorld::Instance().FailNext(m_serial, "SetCurrentModule", 0x80000006, "gone");
        Drag(&card, 4, 9);
        QCOMPARE(TVNCustomTest::Messages().last().text,
                 QStringLiteral("The OK range of %1 could not be changed. gone.").arg(card.DisplayName()));
        QCOMPARE(Marked(&card), qMakePair(3, 10));
        QVERIFY(!card.IsRangeEditing());

        // The card's camera logged out: the card writes to no other camera.
        SchemeSimFixture::LogoutAll();
        m_camera = nullptr;
        // With the card's camera logged out, the drag writes nowhere and the marks still read
        // 3-10.
        Drag(&card, 4, 9);
        QCOMPARE(Marked(&card), qMakePair(3, 10));
        // Results move the range again: the drag is over.
        card.SetRunResult(Number(id, 5, 3, 10, {1, 12}, {1, 1}), id);
        QVERIFY(!card.IsRangeEditing());
    }

    void rangeDraggedOnARunningSchemeReachesTheCamera()
    {
        SchemeRunWidget page;
        page.resize(494, 1000);
        page.show();
        ToolListWidget* list = ShowCards(&page);
        QVERIFY(list->isVisible());
        ToolExhibitWidget* blob = CardOfType(list, "blob");
        QVERIFY(blob != nullptr);
        QTest::mouseClick(page.RunOnceButton(), Qt::LeftButton);
        // Waits up to ten seconds for the first frame to give the blob card number statistics and
        // camera limits.
        QTRY_COMPARE_WITH_TIMEOUT(blob->JudgeType(), 2, 10000);
        const int low = blob->IntLimitLow(), high = blob->IntLimitHigh();

        // A real drag of the lower edge, a few keys to the right.
        QHistogramGraphic* h = blob->Histogram();
        // A fixed display range makes KeyToX map keys to known pixels, so the press lands on the
        // lower edge.
        h->SetDisplayRange(0, 20);
        const QPoint from(int(h->KeyToX(low)), h->height() / 2);
        const QPoint to(int(h->KeyToX(low + 2)), h->height() / 2);
        QTest::mousePress(h, Qt::LeftButton, {}, from);
        QVERIFY(blob->IsRangeEditing());
        // Built by hand so the move carries the held left button in its button state.
        QMouseEvent move(QEvent::MouseMove, to, h->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(h, &move);
        QTest::mouseRelease(h, Qt::LeftButton, {}, to);
        QCOMPARE(blob->IntLimitLow(), low + 2);

        // The camera's next frame reports the new limits; the card keeps following it.
        QTest::mouseClick(page.RunOnceButton(), Qt::LeftButton);
        // The camera's next frame must echo the written lower bound, and the card keeps those
        // limits on its label and marks.
        QTRY_VERIFY_WITH_TIMEOUT(blob->LastResult().stStatistics.stNumber.nLimitLow == low + 2, 10000);
        QCOMPARE(blob->RangeText(), QStringLiteral("OK Range:%1-%2").arg(low + 2).arg(high));
        QCOMPARE(Marked(blob), qMakePair(low + 2, high));
    }

    void runningSchemeResultsReachEveryCard()
    {
        SchemeRunWidget page;
        page.resize(494, 1000);
        page.show();
        ToolListWidget* list = ShowCards(&page);
        // Bottle_Cap: blob, patmatch, coderecog and a branch with two tools.
        QCOMPARE(list->count(), 4);
        ToolExhibitBranchWidget* branch = BranchOf(list);
        QVERIFY(branch != nullptr);
        QCOMPARE(branch->SubCards().size(), 2);
        QCOMPARE(list->item(3)->sizeHint(), QSize(447, 287));
        // Reloading replaces the cards instead of adding to them.
        page.UpdateToolList(false);
        QCOMPARE(list->count(), 4);
        // Six base cards after the reload (four rows and two sub-cards), so the old ones no longer
        // count as children.
        QCOMPARE(list->findChildren<ToolExhibitBaseWidget*>().size(), 4 + 2);
        branch = BranchOf(list);

        QList<SOLUTION_RESULT> frames;
        // A stack listener that copies every scheme-result payload. It is removed before the check
        // of the frames, while it is still in scope.
        struct Probe : IYdListen {
            QList<SOLUTION_RESULT>* out;
            void notify(int id, void* p) override
            {
                if (id == YD_MSG_SCHEME_RESULT && p != nullptr)
                    out->append(*static_cast<SOLUTION_RESULT*>(p));
            }
        } probe;
        probe.out = &frames;
        YdListenManager::Instance()->AddListener(&probe, 2);
        QTest::mouseClick(page.RunOnceButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 10000);
        YdListenManager::Instance()->RemoveListener(&probe);

        // The text pattern each statistics type must produce: OK/NG, a whole number, a whole or
        // two-decimal percent, and a two-decimal measure.
        const QHash<int, QRegularExpression> formats{{1, QRegularExpression("^(OK|NG)$")},
                                                      {2, QRegularExpression("^\\d+$")},
                                                      {3, QRegularExpression("^\\d+(\\.\\d\\d)?%$")},
                                                      {4, QRegularExpression("^\\d+\\.\\d\\d$")}};
        // Sub-cards first, then the plain top-level cards: 2 + 3 = 5.
        QList<ToolExhibitWidget*> cards = branch->SubCards();
        for (int row = 0; row < list->count(); ++row)
            if (auto* card = qobject_cast<ToolExhibitWidget*>(list->CardAt(row)))
                cards << card;
        QCOMPARE(cards.size(), 5);
        for (ToolExhibitWidget* card : cards) {
            MODULE_RESULT sent;
            // Takes the last entry for the card's id. When none matches, sent stays default-built
            // and is treated like status 2.
            for (const MODULE_RESULT& r : frames.last().vecModuleResults)
                if (r.nModuleID == card->GetToolID())
                    sent = r;
            if (sent.nSingleStatus == 2 || sent.nModuleID < 0) {
                // Not run in this frame (the branch's condition did not hold): nothing to show.
                QCOMPARE(card->JudgeType(), 0);
                continue;
            }
            const int type = sent.stStatistics.nStatisticsType;
            QCOMPARE(card->JudgeType(), type);
            QVERIFY2(formats.value(type).match(card->ResultLabel()->text()).hasMatch(),
                     qPrintable(card->GetToolType() + ": " + card->ResultLabel()->text()));
            QCOMPARE(card->Histogram()->isVisible(), type >= 2);
            QCOMPARE(card->PlotPanel()->isVisible(), type == 1);
            if (type == 1)
                QCOMPARE(card->CounterLabel()->OkNum(), sent.stStatistics.stExist.nOKNum);
        }
        // The branch shows its own verdict, or "--".
        QVERIFY(QStringList({"OK", "NG", "--"}).contains(branch->ResultLabel()->text()));

        // The reset of the run page clears every card; the limits stay.
        const int low = CardOfType(list, "blob")->IntLimitLow();
        // The reset clears every card's statistics and hides its value, but the limits the cards
        // learned stay.
        page.OnSigReset(true);
        for (ToolExhibitWidget* card : cards) {
            QCOMPARE(card->JudgeType(), 0);
            QVERIFY(!card->ResultLabel()->isVisible());
        }
        QCOMPARE(CardOfType(list, "blob")->IntLimitLow(), low);
        // While stopped after a reset, frames reach no card.
        SOLUTION_RESULT again = frames.last();
        // After a reset the list ignores frames until SetResultEnabled(true) turns results back
        // on.
        YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_RESULT, &again);
        QCOMPARE(CardOfType(list, "blob")->JudgeType(), 0);
        list->SetResultEnabled(true);
        YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_RESULT, &again);
        QCOMPARE(CardOfType(list, "blob")->JudgeType(), 2);
        // A frame without the tool's result shows "--" and drops its histogram.
        SOLUTION_RESULT without = again;
        without.vecModuleResults.clear();
        YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_RESULT, &without);
        QCOMPARE(CardOfType(list, "blob")->JudgeType(), 0);
        QVERIFY(CardOfType(list, "blob")->Bins().isEmpty());
        // Ends with a broadcast carrying no payload, which every YD_MSG_SCHEME_RESULT listener
        // receives as a null pointer.
        YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_RESULT, nullptr);
    }

    // Cards built again for the loaded scheme (its project list refreshed, as after a login or a
    // copy) go on showing the latest frame's results; a result of another scheme, or of another
    // tool type under a card's id, is not put back on them.
    void rebuiltCardsKeepTheLatestResults_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("same scheme") << QString();
        QTest::newRow("result of another scheme") << QStringLiteral("scheme");
        QTest::newRow("another tool type under the id") << QStringLiteral("type");
    }
    void rebuiltCardsKeepTheLatestResults()
    {
        QFETCH(QString, change);
        SchemeRunWidget page;
        ToolListWidget* list = ShowCards(&page);
        // Records the frames the page re-emits, so the latest one can be altered and sent again.
        QSignalSpy results(&page, &SchemeRunWidget::SigNotifySchemeResult);
        QTest::mouseClick(page.RunOnceButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(CardOfType(list, "blob")->JudgeType(), 2, 10000);
        SOLUTION_RESULT last = results.last().at(0).value<SOLUTION_RESULT>();
        const int blob = CardOfType(list, "blob")->GetToolID();
        if (change == QLatin1String("scheme"))
            last.strSchemeName = QStringLiteral("Label_Check");
        for (MODULE_RESULT& m : last.vecModuleResults)
            if (change == QLatin1String("type") && m.nModuleID == blob)
                m.strModuleName = QStringLiteral("patmatch");
        emit page.SigNotifySchemeResult(QVariant::fromValue(last));
        QCOMPARE(CardOfType(list, "blob")->JudgeType(), 2);

        // Rebuilds the cards. The latest frame is put back on each card only when its scheme and
        // tool type match.
        page.UpdateToolList(false, true);
        ToolExhibitWidget* blobCard = CardOfType(list, "blob");
        ToolExhibitWidget* patmatch = CardOfType(list, "patmatch");
        QCOMPARE(blobCard->JudgeType(), change.isEmpty() ? 2 : 0);
        QCOMPARE(blobCard->ResultText(), change.isEmpty() ? QString::number(blobCard->LastResult().stStatistics.stNumber.nNumber) : QString());
        QCOMPARE(patmatch->JudgeType() != 0, change != QLatin1String("scheme"));
        // A reset leaves nothing to put back.
        page.OnSigReset(true);
        page.UpdateToolList(false, true);
        QCOMPARE(CardOfType(list, "patmatch")->JudgeType(), 0);
    }

    void branchSizeFollowsItsSubTools_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<QSize>("hint");
        // Sub-cards sit two to a row, and each extra row adds 195 to the hint: 287, 482 and 677
        // for one, two and three rows.
        QTest::newRow("two") << 0 << QSize(447, 287);
        QTest::newRow("three") << 1 << QSize(447, 482);
        QTest::newRow("four") << 2 << QSize(447, 482);
        QTest::newRow("five") << 3 << QSize(447, 677);
    }

    void branchSizeFollowsItsSubTools()
    {
        const int branchId = ModuleOfType("ifmodule");
        QFETCH(int, extra);
        for (int i = 0; i < extra; ++i)
            QVERIFY(m_camera->CreateModuleIn(QStringLiteral("blob"), branchId, 0).nModuleID > 0);
        ToolExhibitBranchWidget* branch = ListedBranch();
        QVERIFY(branch != nullptr);
        ToolListWidget* list = m_list.get();
        QVERIFY(branch != nullptr);
        QFETCH(QSize, hint);
        QCOMPARE(branch->GetSizeHint(), hint);
        // The widget is 12 shorter than the list item's hint.
        QCOMPARE(branch->size(), QSize(447, hint.height() - 12));
        QCOMPARE(list->item(list->row(list->item(3)))->sizeHint(), hint);
        // Two sub-cards to a row.
        const QList<ToolExhibitWidget*> subs = branch->SubCards();
        for (int i = 0; i < subs.size(); ++i) {
            QCOMPARE(subs.at(i)->size(), QSize(206, 187));
            // Rows step by 187 + 6 and columns by 206 + 6, so sub-card i sits in row i / 2 and
            // column i % 2.
            QCOMPARE(subs.at(i)->y(), subs.first()->y() + (i / 2) * (187 + 6));
            QCOMPARE(subs.at(i)->x(), subs.first()->x() + (i % 2) * (206 + 6));
        }

        // A changed sub-tool list rebuilds the sub-cards and resizes the row.
        BaseToolInfo changed = branch->ToolInfo();
        changed.lstChildren.append(Tool(99, "blob"));
        branch->UpdateToolInfo(changed);
        QCOMPARE(branch->SubCards().size(), subs.size() + 1);
        QCOMPARE(list->item(3)->sizeHint(), branch->GetSizeHint());
        QCOMPARE(branch->width(), 433);
        // Same ids and types under other names: nothing happens.
        QSignalSpy resized(branch, &ToolExhibitBaseWidget::SigSizeHinChanged);
        changed.lstChildren.last().strCustomName = QStringLiteral("renamed");
        branch->UpdateToolInfo(changed);
        QCOMPARE(resized.count(), 0);
    }

    void flowPlacement_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rows");
        // Margins 8 + 6 on each side: two 206-wide cards just fit a 447-wide card.
        QTest::newRow("447 wide") << 447 << 2;
        // One pixel narrower and the second card wraps, so the three cards take three rows.
        QTest::newRow("446 wide") << 446 << 3;
    }

    void flowPlacement()
    {
        QFETCH(int, width);
        QWidget host;
        auto* outer = new QVBoxLayout(&host);
        outer->setContentsMargins(8, 0, 8, 0);
        auto* flow = new QFlowLayout(-1, 6, 6);
        flow->setContentsMargins(6, 0, 6, 0);
        outer->addLayout(flow);
        QList<QWidget*> items;
        for (int i = 0; i < 3; ++i) {
            auto* w = new QWidget;
            w->setFixedSize(206, 50);
            flow->addWidget(w);
            items << w;
        }
        host.resize(width, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QFETCH(int, rows);
        // Rows step by 50 + 6 = 56.
        QCOMPARE(items.last()->y(), (rows - 1) * 56);
        // On two rows the second card sits at x = 8 + 6 + 206 + 6 = 226. Once wrapped it sits at x
        // = 8 + 6 = 14 on the second row.
        QCOMPARE(items.at(1)->pos(), rows == 2 ? QPoint(226, 0) : QPoint(14, 56));
        // Asked for the width inside the outer margins, the flow answers 2 × 50 + 6 = 106 for two
        // rows and 3 × 50 + 12 = 162 for three.
        QCOMPARE(flow->heightForWidth(width - 16), rows * 50 + (rows - 1) * 6);
        // Indexes past the end and negative indexes give null rather than an item.
        QCOMPARE(flow->itemAt(3), nullptr);
        QCOMPARE(flow->takeAt(-1), nullptr);
    }

    void branchWithoutItsParameterMenuIsLeftOut()
    {
        // The failure hits only the next parameter read, the one during the first fill. The branch
        // row is left out, and a second fill brings it back.
        YdSimWorld::Instance().FailNext(m_serial, "GetModuleParamJson", 0x80000006, "busy");
        auto list = FilledList();
        QVERIFY(list);
        QCOMPARE(list->count(), 3);
        QCOMPARE(BranchOf(list.get()), nullptr);
        list->UpdateToolList();
        QCOMPARE(list->count(), 4);
    }

    void branchConditionText()
    {
        ToolExhibitBranchWidget* branch = ListedBranch();
        QVERIFY(branch != nullptr);
        // Without a condition in the map the label asks for one.
        QCOMPARE(branch->ConditionLabel()->text(), QStringLiteral("Add a condition for running the branch."));
        ACTION_DATA leaf;
        // Looks for the first menu action whose data carries a non-empty type, and uses its key
        // path as the condition.
        for (QAction* a : branch->findChild<TVNCustomMenu*>()->findChildren<QAction*>())
            if (a->data().canConvert<ACTION_DATA>() && !a->data().value<ACTION_DATA>().strType.isEmpty()) {
                leaf = a->data().value<ACTION_DATA>();
                break;
            }
        QVERIFY(!leaf.strKeyPath.isEmpty());
        BRANCH_CONDITION_INFO info;
        info.strSubStatus = leaf.strKeyPath;
        // Judge kind 1 yields the "is null string" wording with the leaf's English path.
        info.nJudgeKind = 1;
        (*YdUtilInteface::GetBranchConditionMap())[branch->GetToolID()] = info;
        branch->UpdateCondition();
        QCOMPARE(branch->ConditionLabel()->text(),
                 QStringLiteral("Running the branch when the result of condition %1 is null string").arg(leaf.strEnPath));
        // An integer condition names the matching entry by its name, not by its display text.
        info.nJudgeKind = 0;
        info.stConditionList.nCount = 2;
        qstrncpy(info.stConditionList.szSymbolic[0], "NotOk", EnumEntryList::kNameSize);
        qstrncpy(info.stConditionList.szDisplayName[0], "Not OK", EnumEntryList::kDisplaySize);
        info.stConditionList.nValues[0] = 0;
        qstrncpy(info.stConditionList.szSymbolic[1], "Ok", EnumEntryList::kNameSize);
        qstrncpy(info.stConditionList.szDisplayName[1], "Result OK", EnumEntryList::kDisplaySize);
        info.stConditionList.nValues[1] = 1;
        info.stCondition.nCurValue = 1;
        (*YdUtilInteface::GetBranchConditionMap())[branch->GetToolID()] = info;
        branch->UpdateCondition();
        QCOMPARE(branch->ConditionLabel()->text(),
                 QStringLiteral("Running the branch when the result of condition %1 is Ok").arg(leaf.strEnPath));
        // An integer condition whose value matches no entry: the default text.
        info.stCondition.nCurValue = 7;
        (*YdUtilInteface::GetBranchConditionMap())[branch->GetToolID()] = info;
        branch->UpdateCondition();
        QCOMPARE(branch->ConditionLabel()->text(), QStringLiteral("Add a condition for running the branch."));
    }

    void branchResultsAndLanguage()
    {
        ToolExhibitBranchWidget* branch = ListedBranch();
        QVERIFY(branch != nullptr);
        ToolExhibitWidget* sub = branch->SubCards().first();
        QSignalSpy updates(branch, &ToolExhibitBaseWidget::SigUpdate);
        // The branch's own result, with verdict 0, shows NG.
        branch->SetRunResult(Result(branch->GetToolID(), 0, 1, 0), branch->GetToolID());
        QCOMPARE(branch->ResultLabel()->text(), QStringLiteral("NG"));
        // A sub-tool's result goes to that sub-card and leaves the branch's NG untouched. Each
        // SetRunResult emits one SigUpdate, two in all, and the other sub-card gets nothing.
        branch->SetRunResult(Measure(sub->GetToolID(), 7, 5, 10), sub->GetToolID());
        QCOMPARE(branch->ResultLabel()->text(), QStringLiteral("NG"));
        QCOMPARE(sub->ResultText(), QStringLiteral("7.00"));
        QCOMPARE(branch->SubCards().last()->JudgeType(), 0);
        QCOMPARE(updates.count(), 2);
        QEvent change(QEvent::LanguageChange);
        // The language change keeps the branch's verdict.
        QCoreApplication::sendEvent(branch, &change);
        QCOMPARE(branch->ResultLabel()->text(), QStringLiteral("NG"));
    }

    void selectionFollowsClicksAndTheEditedTool()
    {
        ToolExhibitBranchWidget* branch = ListedBranch();
        QVERIFY(branch != nullptr);
        ToolListWidget* list = m_list.get();
        ToolExhibitWidget* sub = branch->SubCards().last();
        ToolExhibitWidget* first = qobject_cast<ToolExhibitWidget*>(list->CardAt(0));

        // A click on a sub-card makes it the current module and marks it.
        QTest::mouseClick(sub, Qt::LeftButton, {}, QPoint(100, 150));
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), sub->GetToolID());
        QVERIFY(sub->IsSelected());
        // A later click on the branch outside its sub-cards selects the branch alone.
        QTest::mouseClick(branch, Qt::LeftButton, {}, QPoint(200, 20));
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), branch->GetToolID());
        QVERIFY(!sub->IsSelected());
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(100, 150));
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), first->GetToolID());
        QVERIFY(first->IsSelected());

        // A null item clears the current module and leaves the marks.
        list->SelectItem(nullptr);
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), -2);
        QVERIFY(first->IsSelected());

        // The editor opened from a sub-card marks that sub-card.
        emit sub->SigEditTool(sub->GetToolID());
        QVERIFY(sub->IsSelected());

        // Showing the list again marks the current module's card.
        YdUtilInteface::SetCurrentModuleID(first->GetToolID());
        list->hide();
        list->show();
        QVERIFY(first->IsSelected());
        QVERIFY(!sub->IsSelected());
        QVERIFY(!branch->IsSelected());
    }

    // Saves screenshots only when QXK_SCREENSHOT_DIR is set. It runs continuously for at least
    // twelve images, stops, makes patmatch current and grabs the page top, the scrolled page and
    // the result display dialog.
    void lookWhileRunning()
    {
        const QString shots = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("QXK_SCREENSHOT_DIR not set");
        SchemeRunWidget* page = nullptr;
        std::unique_ptr<QWidget> shown(SchemeSimFixture::RunPageBesideView(&page));
        QWidget& host = *shown;
        host.show();
        ShowCards(page);
        QSignalSpy images(page, &SchemeRunWidget::SigImageUpdated);
        QTest::mouseClick(page->RunButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(images.count() >= 12, 30000);
        QTest::mouseClick(page->RunButton(), Qt::LeftButton);
        // Lets the stop settle for 200 ms before selecting and grabbing.
        QTest::qWait(200);
        YdUtilInteface::SetCurrentModuleID(CardOfType(page->ToolList(), "patmatch")->GetToolID());
        page->ToolList()->SyncSelection();
        const QSize size = host.size();
        // QXK_SCREENSHOT_LANGUAGE=zh_CN: the same in the client's Chinese texts.
        QTranslator chinese;
        // Switches to Chinese only when that language is asked for and the translation file loads.
        if (qEnvironmentVariable("QXK_SCREENSHOT_LANGUAGE") == QLatin1String("zh_CN")
            && chinese.load(QCoreApplication::applicationDirPath() + QStringLiteral("/translation/Client_zh_CN.qm"))) {
            TVNCustom::setLanguage(TVNCustom::LanguageChinese);
            QCoreApplication::installTranslator(&chinese);
            QCoreApplication::processEvents();
        }
        host.grab().save(shots + QStringLiteral("/tool_cards_%1x%2.png").arg(size.width()).arg(size.height()));
        page->ToolList()->verticalScrollBar()->setValue(page->ToolList()->verticalScrollBar()->maximum());
        host.grab().save(shots + QStringLiteral("/tool_cards_scrolled_%1x%2.png").arg(size.width()).arg(size.height()));
        // The result display opens through exec. The answer grabs its window, then returns 0 to
        // close it.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            w->grab().save(shots + QStringLiteral("/result_display.png"));
            return 0;
        });
        QTest::mouseClick(page->ResultDisplayButton(), Qt::LeftButton);
    }
};

// QTEST_MAIN supplies main. Because the test class is declared in this .cpp, its moc output is
// included at the end.
QTEST_MAIN(tst_ToolExhibit)
#include "tst_ToolExhibit.moc"
