// The editing wizard's rules without a window: steps a role may open, the way Previous and Next
// lead, and the branch conditions after a tool is deleted.

#include <QtTest>

#include "SchemeEditRules.h"

// Checks SchemeEditRules as plain functions. Each data table feeds, row by row, the slot with the
// same name minus the _data suffix. Every input is built in place, so no camera or widget takes
// part.
class TestSchemeEditRules : public QObject
{
    Q_OBJECT

private slots:
    void findAllowedStep_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("step");
        // Rights are digits, and the rows treat right 5+i as guarding step i. So "7" alone reaches
        // only step 2, and "58" jumps from step 0 straight to step 3. A from of -1 searches from
        // before step 0. A result of -1 means no allowed step lies in that direction, including
        // going forward from step 3 or back from step 0.
        QTest::newRow("all, first") << "5678" << -1 << true << 0;
        QTest::newRow("tools only, first") << "7" << -1 << true << 2;
        QTest::newRow("tools only, after tools") << "7" << 2 << true << -1;
        QTest::newRow("tools only, before tools") << "7" << 2 << false << -1;
        QTest::newRow("skips a gap forward") << "58" << 0 << true << 3;
        QTest::newRow("skips a gap backward") << "58" << 3 << false << 0;
        QTest::newRow("none") << "" << -1 << true << -1;
        QTest::newRow("past the end") << "5678" << 3 << true << -1;
        QTest::newRow("before the start") << "5678" << 0 << false << -1;
    }
    void findAllowedStep()
    {
        QFETCH(QString, rights);
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, step);
        // A right counts as present when its decimal form appears in the rights string, so the
        // empty string grants nothing and gives -1.
        const auto allowed = [&](int right) { return rights.contains(QString::number(right)); };
        QCOMPARE(SchemeEditRules::FindAllowedStep(from, forward, allowed), step);
    }

    void stepAllowedByRole_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("allowed");
        // Role 1 passes whatever the granted flag says, role 2 follows the flag, and roles 3 and 4
        // are refused even when granted. Role 0 is expected to act like role 1.
        QTest::newRow("admin") << 1 << false << true;
        QTest::newRow("technician with the right") << 2 << true << true;
        QTest::newRow("technician without") << 2 << false << false;
        QTest::newRow("maintain") << 3 << true << false;
        QTest::newRow("operator") << 4 << true << false;
        QTest::newRow("unknown role reads as admin") << 0 << false << true;
    }
    void stepAllowedByRole()
    {
        QFETCH(int, role);
        QFETCH(bool, granted);
        QFETCH(bool, allowed);
        QCOMPARE(SchemeEditRules::IsStepAllowed(role, granted), allowed);
    }

    // Previous needs a permitted step before, Next one after; Done on the last step always works.
    void navigation_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("permissions"); // camera, base image, tools, output
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // On step 1 with "1100", Previous is on because of the camera step before it, and Next is
        // off because nothing after it is permitted. A step outside 0..3, such as 7, disables
        // both.
        QTest::newRow("camera, all") << 0 << "1111" << false << true;
        QTest::newRow("camera, nothing after") << 0 << "1000" << false << false;
        QTest::newRow("camera, output only after") << 0 << "1001" << false << true;
        QTest::newRow("base, camera before") << 1 << "1100" << true << false;
        QTest::newRow("base, tools after") << 1 << "0110" << false << true;
        QTest::newRow("tools, base before, no output") << 2 << "0110" << true << false;
        QTest::newRow("tools only") << 2 << "0010" << false << false;
        QTest::newRow("output, nothing before") << 3 << "0001" << false << true;
        QTest::newRow("output, tools before") << 3 << "0011" << true << true;
        QTest::newRow("no step") << 7 << "1111" << false << false;
    }
    void navigation()
    {
        QFETCH(int, step);
        QFETCH(QString, permissions);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        // Character i of the permissions string becomes p[i], so each row holds one character per
        // step.
        bool p[SchemeEditRules::StepCount];
        for (int i = 0; i < SchemeEditRules::StepCount; ++i)
            p[i] = permissions.at(i) == QLatin1Char('1');
        // Both outputs start at the opposite of the expected value, so a NavEnabled that leaves
        // either one unwritten fails the comparison.
        bool prev = !previous;
        bool nxt = !next;
        SchemeEditRules::NavEnabled(step, p, &prev, &nxt);
        QCOMPARE(prev, previous);
        QCOMPARE(nxt, next);
    }

    void forgetDeletedTool_data()
    {
        QTest::addColumn<QString>("subStatus");
        QTest::addColumn<QString>("after");
        // An entry is expected to be cleared only when its text starts with the deleted id as a
        // whole token, that is "7" followed by a blank or the end. Ids that merely contain 7, a 7
        // later in the text, or a leading blank keep the entry.
        QTest::newRow("refers to 7") << "7 Blob.Result.Count" << "";
        QTest::newRow("7 alone") << "7" << "";
        QTest::newRow("17 stays") << "17 Blob.Result.Count" << "17 Blob.Result.Count";
        QTest::newRow("7x stays") << "7x Blob.Count" << "7x Blob.Count";
        QTest::newRow("7 later in the text stays") << "12 Match.7 Count" << "12 Match.7 Count";
        QTest::newRow("leading blank stays") << " 7 Blob.Count" << " 7 Blob.Count";
        QTest::newRow("empty stays") << "" << "";
    }
    void forgetDeletedTool()
    {
        QFETCH(QString, subStatus);
        QFETCH(QString, after);
        BranchConditionMap map;
        // The deleted tool's own entry must leave the map. Fields other than strSubStatus, such as
        // strCompareString, must survive.
        map[7].strSubStatus = QStringLiteral("11 Other.Value");
        map[20].strSubStatus = subStatus;
        map[20].strCompareString = QStringLiteral("kept");
        SchemeEditRules::ForgetDeletedTool(&map, 7);
        QVERIFY(!map.contains(7));
        QCOMPARE(map[20].strSubStatus, after);
        QCOMPARE(map[20].strCompareString, QStringLiteral("kept"));
    }


    // Blocks "10 11 [13: 14 15] 12" (a branch 13 with two tools) with conditions of branch 13 and
    // of branch 16 read from the table, after the block at from moved to to.
    void brokenCondition_data()
    {
        QTest::addColumn<QString>("reads13");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("branch"); // -1: every condition holds
        QTest::addColumn<int>("source");
        QTest::newRow("unmoved") << "10 Blob.Count" << 0 << 0 << -1 << -1;
        // Moving index 0 to index 2 gives 11 13 10 12 16. Branch 13 now reads tool 10, which runs
        // after it, so 13 is reported with source 10.
        QTest::newRow("source below its branch") << "10 Blob.Count" << 0 << 2 << 13 << 10;
        QTest::newRow("source to the end") << "11 Match.Score" << 1 << 4 << 13 << 11;
        QTest::newRow("branch above its source") << "11 Match.Score" << 2 << 1 << 13 << 11;
        QTest::newRow("branch stays after its source") << "10 Blob.Count" << 2 << 1 << -1 << -1;
        // A branch whose condition reads one of its own children is reported broken even without
        // any move.
        QTest::newRow("own tool") << "14 Blob.Count" << 0 << 0 << 13 << 14;
        // Moving index 2 to index 4 gives 10 11 12 16 13, so branch 16 now runs before tool 15
        // inside branch 13.
        QTest::newRow("other branch's tool moved after") << "" << 2 << 4 << 16 << 15;
        // Id 200 is not a block in the order, so such a condition is expected never to count as
        // broken.
        QTest::newRow("protocol string") << "200 tcpserver.ReceivedString" << 2 << 0 << -1 << -1;
        QTest::newRow("no condition") << "" << 0 << 3 << -1 << -1;
    }
    void brokenCondition()
    {
        QFETCH(QString, reads13);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, branch);
        QFETCH(int, source);
        SchemeEditRules::ToolBlock b13;
        b13.id = 13;
        b13.children = {14, 15};
        // Run order is 10, 11, 13 with children 14 and 15, then 12 and 16. A condition holds when
        // the tool it reads runs before its branch. Children run at their branch's place, so 16
        // reading 15 holds while 13 stays ahead of 16.
        QList<SchemeEditRules::ToolBlock> order{{10, {}}, {11, {}}, b13, {12, {}}, {16, {}}};
        BranchConditionMap map;
        map[13].strSubStatus = reads13;
        // branch 16 reads a tool inside branch 13, which runs before it until branch 13 moves after
        map[16].strSubStatus = QStringLiteral("15 Edge.Exist");
        const SchemeEditRules::ConditionRead broken
            = SchemeEditRules::BrokenCondition(SchemeEditRules::Moved(order, from, to), map);
        QCOMPARE(broken.branch, branch);
        QCOMPARE(broken.source, source);
    }

    void conditionsReadingADeletedTool()
    {
        SchemeEditRules::ToolBlock b13;
        b13.id = 13;
        b13.children = {14, 15};
        const QList<SchemeEditRules::ToolBlock> order{{10, {}}, b13, {16, {}}};
        BranchConditionMap map;
        map[13].strSubStatus = QStringLiteral("10 Blob.Count");
        map[16].strSubStatus = QStringLiteral("15 Edge.Exist");
        // Deleting tool 10 finds only branch 13's condition, which is the one that reads it.
        QCOMPARE(SchemeEditRules::ConditionsReading(order, map, 10).size(), 1);
        QCOMPARE(SchemeEditRules::ConditionsReading(order, map, 10).first().branch, 13);
        // a branch goes with its tools: 16 reads one of them; 13's own condition goes with it
        const QList<SchemeEditRules::ConditionRead> reads = SchemeEditRules::ConditionsReading(order, map, 13);
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads.first().branch, 16);
        QCOMPARE(reads.first().source, 15);
        QVERIFY(SchemeEditRules::ConditionsReading(order, map, 16).isEmpty());
    }
};

// A GUI-less main suffices because the rules are checked without any widget.
QTEST_GUILESS_MAIN(TestSchemeEditRules)
#include "tst_SchemeEditRules.moc"
