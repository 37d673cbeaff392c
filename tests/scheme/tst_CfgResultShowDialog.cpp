// Result display settings: the "Select All" box follows the rows, OK sends only the rows that
// changed to the tool box, a refused change keeps the dialog open, and the shown flags stay
// with their scheme and tool on the simulated camera.

#include <QScrollBar>
#include <QtTest>

#include "CfgResultShowDialog.h"
#include "CfgSelectItemWidget.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "SchemeRunWidget.h"
#include "SchemeSimFixture.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdUtilInteface.h"

namespace {

// Makes one item per flag, with tool IDs counting up from 10 and text "Tool <id>". For example,
// {true, false} gives checked "Tool 10" and unchecked "Tool 11". These IDs are the keys
// GetChangedSelection is compared with below.
QList<RESULT_DISPLAY_ITEM> Items(const QList<bool>& checked)
{
    QList<RESULT_DISPLAY_ITEM> items;
    for (int i = 0; i < checked.size(); ++i) {
        RESULT_DISPLAY_ITEM item;
        item.bChecked = checked.at(i);
        item.nToolID = 10 + i;
        item.strText = QStringLiteral("Tool %1").arg(10 + i);
        items << item;
    }
    return items;
}

// Reads each row's checked state back through the dialog's own row widgets, in list order, so the
// comparisons test what the dialog holds rather than the input list.
QList<bool> Rows(const CfgResultShowDialog& dialog)
{
    QList<bool> rows;
    for (int i = 0; i < dialog.List()->count(); ++i)
        rows << dialog.Row(i)->GetItem().bChecked;
    return rows;
}

// Flattens the tool tree depth-first into tool ID → nResultShown. walk is a std::function so the
// lambda can call itself for lstChildren. QMap keeps IDs in ascending order, so firstKey() is the
// smallest ID.
QMap<int, int> ShownFlags(IYdToolBoxInterface* box)
{
    QMap<int, int> flags;
    std::function<void(const QList<YdToolBox::BaseToolInfo>&)> walk = [&](const QList<YdToolBox::BaseToolInfo>& tools) {
        for (const YdToolBox::BaseToolInfo& t : tools) {
            flags.insert(t.nToolID, t.nResultShown);
            walk(t.lstChildren);
        }
    };
    walk(box->GetToolList(1));
    return flags;
}

} // namespace

// Each case binds a fresh simulated camera to the shared tool box in init and unbinds it in
// cleanup. Result-display flags set in one case therefore do not carry over to the next.
class tst_CfgResultShowDialog : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;

    IYdToolBoxInterface* Box() { return YdUtilInteface::GetToolBoxInterface(); }

private slots:
    // The test hooks are enabled before any dialog is built, because later cases answer exec and
    // read prompts through TVNCustomTest. Every case is skipped when the plug-in is absent.
    void initTestCase()
    {
        TVNCustomTest::Enable(true);
        if (!SchemeSimFixture::HasPlugin())
            QSKIP("the device-control plug-in is not built");
        QVERIFY(Box() != nullptr);
    }

    void init()
    {
        m_camera = SchemeSimFixture::FreshCamera();
        QVERIFY(m_camera != nullptr);
        Box()->SetDevice(m_camera);
    }

    // The tool box is reset and unbound before the cameras are logged out, so the next init finds
    // an unbound box.
    void cleanup()
    {
        Box()->Reset();
        Box()->SetDevice(nullptr);
        SchemeSimFixture::LogoutAll();
    }

    // "Select All" is checked only when there is at least one row and every row is checked. An
    // empty list leaves it unchecked.
    void selectAllFollowsTheRows_data()
    {
        QTest::addColumn<QList<bool>>("rows");
        QTest::addColumn<bool>("all");
        QTest::newRow("all checked") << QList<bool>{true, true, true} << true;
        QTest::newRow("some checked") << QList<bool>{true, false, true} << false;
        QTest::newRow("none checked") << QList<bool>{false, false} << false;
        QTest::newRow("no rows") << QList<bool>{} << false;
    }

    void selectAllFollowsTheRows()
    {
        QFETCH(QList<bool>, rows);
        CfgResultShowDialog dialog;
        dialog.SetItems(Items(rows));
        QCOMPARE(Rows(dialog), rows);
        QTEST(dialog.SelectAllBox()->isChecked(), "all");
        // Changes are counted against what SetItems loaded, so right after loading there are none.
        QVERIFY(dialog.GetChangedSelection().isEmpty());
        if (!rows.isEmpty())
            QCOMPARE(dialog.Row(0)->TextLabel()->text(), QStringLiteral("Tool 10"));
    }

    // Tool names longer than their row: each is elided before its number, which shows whole
    // beside the scroll bar (if any) and tells two tools of a kind apart; the whole name is its
    // tool tip. A short name reads whole.
    void longNamesKeepTheirNumbers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        // Both long names are far wider than a row. The row with index 1 gets the short name
        // "Blob" instead, as a case that must not be elided.
        const QString english = QStringLiteral("Intensity Measure of the Left Bottle Cap Rim");
        const QString chinese = QStringLiteral("左侧瓶盖边缘的亮度测量工具与面积统计及位置修正");
        // Three rows fit without a scroll bar, while nine need one. This is checked once the
        // dialog is shown.
        QTest::newRow("English, no scroll bar") << english << 3;
        QTest::newRow("English, beside the scroll bar") << english << 9;
        QTest::newRow("Chinese, beside the scroll bar") << chinese << 9;
    }
    void longNamesKeepTheirNumbers()
    {
        QFETCH(QString, name);
        QFETCH(int, rows);
        QList<RESULT_DISPLAY_ITEM> items;
        for (int i = 0; i < rows; ++i) {
            RESULT_DISPLAY_ITEM item;
            // IDs run 7, 10, 13 and so on. Each long name therefore ends in a different number,
            // and only that number tells the rows apart.
            item.nToolID = 7 + 3 * i;
            item.strText = QStringLiteral("%1 %2").arg(i == 1 ? QStringLiteral("Blob") : name).arg(item.nToolID);
            items << item;
        }
        CfgResultShowDialog dialog;
        dialog.SetItems(items);
        dialog.show();
        // The dialog is shown and exposed before any measuring, since label widths and elision
        // only hold after a real layout.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.List()->verticalScrollBar()->isVisible(), rows > 4);
        QWidget* viewport = dialog.List()->viewport();
        QStringList shown;
        for (int i = 0; i < rows; ++i) {
            // Each row is scrolled into view and events are processed so that its label has its
            // laid-out width before it is read.
            dialog.List()->scrollToItem(dialog.List()->item(i));
            QCoreApplication::processEvents();
            TVNCustomLabel* label = dialog.Row(i)->TextLabel();
            const QString text = label->text();
            const QString whole = items.at(i).strText;
            const QString where = QStringLiteral("row %1 \"%2\" in %3 px").arg(i).arg(text).arg(label->width());
            QVERIFY2(text.endsWith(QStringLiteral(" %1").arg(items.at(i).nToolID)), qPrintable(where));
            // The shown text must fit the label's width by its font metrics. It must also end with
            // " <id>", checked just above.
            QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= label->width(), qPrintable(where));
            // The label's rectangle is mapped into the viewport, which excludes the scroll bar.
            // Its right edge must lie inside the visible width.
            const QRect inList(label->mapTo(viewport, QPoint(0, 0)), label->size());
            QVERIFY2(inList.right() < viewport->width(), qPrintable(where));
            if (i == 1) {
                QCOMPARE(text, whole);
                continue;
            }
            // The long names must contain the U+2026 ellipsis and carry the whole name as their
            // tool tip.
            QVERIFY2(text.contains(QChar(0x2026)), qPrintable(where));
            QCOMPARE(label->toolTip(), whole);
            shown << text;
        }
        // removeDuplicates returns how many entries it dropped. 0 means every elided text was
        // distinct.
        QCOMPARE(shown.removeDuplicates(), 0);
    }

    void rowsAndSelectAllDriveEachOther()
    {
        CfgResultShowDialog dialog;
        dialog.SetItems(Items({true, true, true}));
        dialog.show();
        // Unchecking one row unchecks "Select All" and no other row.
        QTest::mouseClick(dialog.Row(1)->CheckBox(), Qt::LeftButton);
        QCOMPARE(Rows(dialog), (QList<bool>{true, false, true}));
        QVERIFY(!dialog.SelectAllBox()->isChecked());
        QTest::mouseClick(dialog.Row(1)->CheckBox(), Qt::LeftButton);
        QVERIFY(dialog.SelectAllBox()->isChecked());
        // "Select All" sets every row.
        QTest::mouseClick(dialog.SelectAllBox(), Qt::LeftButton, {}, QPoint(8, 12));
        QCOMPARE(Rows(dialog), (QList<bool>{false, false, false}));
        QCOMPARE(dialog.GetChangedSelection(), (QMap<int, bool>{{10, false}, {11, false}, {12, false}}));
        QTest::mouseClick(dialog.SelectAllBox(), Qt::LeftButton, {}, QPoint(8, 12));
        QCOMPARE(Rows(dialog), (QList<bool>{true, true, true}));
        // Checking everything again returns to the loaded state. The changed selection is
        // therefore empty, because it is measured against SetItems and not against the previous
        // click.
        QVERIFY(dialog.GetChangedSelection().isEmpty());
    }

    // The run page's eye button: only changed rows reach the tool box, and they stay with the
    // scheme and the tool.
    void runPageSendsOnlyChangedRows()
    {
        SchemeRunWidget page;
        page.show();
        // The loaded scheme must have at least six tools. blob is the smallest tool ID, which is
        // the tool in row 0.
        const QMap<int, int> before = ShownFlags(Box());
        QVERIFY(before.size() >= 6);
        const int blob = before.firstKey();
        int shownRows = 0;
        // The queued callback runs in place of the dialog's exec when the eye button opens it.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dialog = qobject_cast<CfgResultShowDialog*>(w);
            shownRows = dialog->List()->count();
            // "Select All" off and on again changes nothing; then one row off.
            QTest::mouseClick(dialog->SelectAllBox(), Qt::LeftButton, {}, QPoint(8, 12));
            // If row 1 is still checked after the first "Select All" click, the callback ends with
            // 0 and sends nothing. The flag comparison below then fails.
            if (dialog->Row(1)->GetItem().bChecked)
                return 0; // "Select All" did not reach the rows
            QTest::mouseClick(dialog->SelectAllBox(), Qt::LeftButton, {}, QPoint(8, 12));
            QTest::mouseClick(dialog->Row(0)->CheckBox(), Qt::LeftButton);
            QTest::mouseClick(dialog->cOKButton(), Qt::LeftButton);
            return -1;
        });
        QTest::mouseClick(page.ResultDisplayButton(), Qt::LeftButton);
        // Exactly one dialog, of this class, was run by the button.
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList{"CfgResultShowDialog"});
        QCOMPARE(shownRows, before.size()); // sub-tools listed after their branch
        // Only blob's flag may change to 0. Every other tool must keep its value, which shows that
        // unchanged rows were not sent.
        QMap<int, int> expected = before;
        expected[blob] = 0;
        QCOMPARE(ShownFlags(Box()), expected);

        // Another scheme has its own flags; coming back finds the change again.
        QVERIFY(m_camera->SwitchScheme(SchemeSimFixture::Name59("Label_Check").constData()));
        QVERIFY(SchemeSimFixture::WaitOperation(m_camera));
        for (int shown : ShownFlags(Box()))
            QCOMPARE(shown, 1);
        QVERIFY(m_camera->SwitchScheme(SchemeSimFixture::Name59("Bottle_Cap").constData()));
        QVERIFY(SchemeSimFixture::WaitOperation(m_camera));
        QCOMPARE(ShownFlags(Box()), expected);
    }

    void refusedChangeKeepsTheDialogOpen()
    {
        CfgResultShowDialog dialog;
        dialog.SetItems(Items({true, true}));
        int answer = -1;
        bool openAfterRefusal = false;
        QList<bool> rowsAfterRefusal;
        // Inside the exec, row 1 is unchecked and the box is unbound so that applying fails. The
        // first OK must leave the dialog visible with the edit kept. After rebinding, the second
        // OK goes through.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* d = qobject_cast<CfgResultShowDialog*>(w);
            QTest::mouseClick(d->Row(1)->CheckBox(), Qt::LeftButton);
            Box()->SetDevice(nullptr); // the tool box has no camera to apply it to
            d->cOnOKClicked();
            openAfterRefusal = d->isVisible();
            rowsAfterRefusal = Rows(*d);
            Box()->SetDevice(m_camera);
            d->cOnOKClicked();
            return -1;
        });
        answer = dialog.exec();
        QVERIFY(openAfterRefusal);
        QCOMPARE(rowsAfterRefusal, (QList<bool>{true, false}));
        // The failed apply must show exactly one prompt, with the text and title checked below,
        // and exec must return 1 after the accepted OK.
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, QStringLiteral("Configuring result display failed."));
        QCOMPARE(TVNCustomTest::Messages().first().title, QStringLiteral("Prompt"));
        QCOMPARE(answer, 1);
    }

    void cancelAndLogoutSendNothing()
    {
        const QMap<int, int> before = ShownFlags(Box());
        CfgResultShowDialog dialog;
        dialog.SetItems(Items({true}));
        dialog.show();
        QTest::mouseClick(dialog.Row(0)->CheckBox(), Qt::LeftButton);
        // The logout broadcast must close the shown dialog. The row toggled before it must never
        // reach the tool box, so every flag stays as it was.
        YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_LOGGED_OUT);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(ShownFlags(Box()), before);
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(tst_CfgResultShowDialog)
#include "tst_CfgResultShowDialog.moc"
