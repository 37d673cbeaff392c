// Tool cards, the tool list and branch cards against the simulated cameras: the list follows the
// tool box in the camera's order, drops reorder the camera's modules (a refused move restores the
// camera's order), branch heights and condition texts, a card's texts per judge type, and the
// editor opened from a card.

#include <QtTest>

#include <QDataStream>
#include <QDrag>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTimer>
#include <QMimeData>
#include <QTreeWidget>

#include "ActionData.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMenu.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "ToolBranchItemWidget.h"
#include "ToolBranchRootWidget.h"
#include "ToolCardDrag.h"
#include "ToolDragTree.h"
#include "ToolItemListWidget.h"
#include "ToolItemWidget.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"

using YdToolBox::BaseToolInfo;

Q_DECLARE_METATYPE(MODULE_RESULT)

namespace {

const QString kSerial = QStringLiteral("SIM0000001");

QStringList Types(const QList<BaseToolInfo>& tools)
{
    QStringList t;
    for (const BaseToolInfo& i : tools)
        t.append(i.strToolType);
    return t;
}

QStringList ListTypes(const ToolItemListWidget& list)
{
    QStringList t;
    for (int r = 0; r < list.count(); ++r)
        t.append(list.CardAt(r) != nullptr ? list.CardAt(r)->GetToolType() : QString());
    return t;
}

QStringList BranchTypes(const ToolBranchItemWidget* branch)
{
    QStringList t;
    for (int r = 0; r < branch->SubToolCount(); ++r)
        t.append(branch->SubCard(r)->GetToolType());
    return t;
}

// Ends a drag of data in format on the view at pos. The drag comes from outside the view as far
// as QDropEvent::source() tells (no drag of this process is running).
void Drop(QAbstractItemView* view, const char* format, const QPoint& pos)
{
    QMimeData data;
    data.setData(QLatin1String(format), QByteArray(8, '\0'));
    QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QCoreApplication::sendEvent(view->viewport(), &drop);
}

// A refused move is said once the drop's handling has returned (Qt's drag code returns into the
// cards after it): nothing while it runs, then that many notices.
bool SaidAfterTheDrop(int notices)
{
    if (!TVNCustomTest::Messages().isEmpty())
        return false;
    if (notices == 0) {
        QCoreApplication::processEvents();
        return TVNCustomTest::Messages().isEmpty();
    }
    return QXK_WAIT_FOR(TVNCustomTest::Messages().size() == notices, "the refusal said", 5000)
           && TVNCustomTest::Messages().size() == notices;
}

MODULE_RESULT Result(int id, int status, int ok, int type)
{
    MODULE_RESULT r;
    r.nModuleID = id;
    r.nSingleStatus = status;
    r.nModuleResult = ok;
    r.stStatistics.nStatisticsType = type;
    return r;
}

} // namespace

class TestToolItemList : public QObject
{
    Q_OBJECT
    IYdDeviceControl* camera = nullptr;

    IYdToolBoxInterface* Box() { return YdUtilInteface::GetToolBoxInterface(); }

    // The editing page's list, filled from the tool box and shown at its card width.
    std::unique_ptr<ToolItemListWidget> EditList()
    {
        auto list = std::make_unique<ToolItemListWidget>(false);
        list->resize(400, 700);
        list->UpdateToolList(false);
        list->show();
        if (!QTest::qWaitForWindowExposed(list.get()))
            return nullptr;
        return list;
    }

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        QVERIFY(YdControlManager::Instance()->GetPlugin() != nullptr);
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml")); // the shipped look
        QVERIFY(Box() != nullptr);
    }
    void init()
    {
        TVNCustomTest::Reset();
        YdSimWorld::Instance().Reset();
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(1);
        camera = YdControlManager::Instance()->CreateDevice(&record);
        QVERIFY(camera != nullptr);
        QVERIFY(camera->Login("Admin", "admin123", false));
        YdUtilInteface::SetCurrentCameraIndex(1);
        YdUtilInteface::SetCurrentModuleID(-1);
        Box()->SetDevice(camera);
    }
    void cleanup()
    {
        Box()->Reset();
        Box()->SetDevice(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        camera->Logout();
        YdControlManager::Instance()->RemoveDevice(1);
        YdUtilInteface::SetCurrentCameraIndex(-1);
        YdUtilInteface::GetBranchConditionMap()->clear();
    }

    void cardTexts_data()
    {
        QTest::addColumn<MODULE_RESULT>("result");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("verdict");

        MODULE_RESULT exist = Result(5, 1, 0, 1);
        exist.stStatistics.stExist.nNotExistOK = 1;
        QTest::newRow("exist NG, fixed text") << exist << "NG" << "Not Exist = OK" << 0;
        exist.stStatistics.stExist.strJudgeEN = QStringLiteral("Edge present");
        exist.nModuleResult = 1;
        QTest::newRow("exist OK, own text") << exist << "OK" << "Edge present" << 1;

        MODULE_RESULT number = Result(5, 1, 1, 2);
        number.stStatistics.stNumber.nNumber = 10000;
        number.stStatistics.stNumber.nLimitLow = 1;
        number.stStatistics.stNumber.nLimitHigh = 20;
        QTest::newRow("number capped") << number << "9999" << "OK Range:1-20" << 1;
        number.nSingleStatus = 0;
        QTest::newRow("no value keeps range") << number << "--" << "OK Range:1-20" << 1;

        MODULE_RESULT similar = Result(5, 1, 0, 3);
        similar.stStatistics.stSimilarity.nValue = 1000;
        similar.stStatistics.stSimilarity.nLimitHigh = 100;
        QTest::newRow("similarity capped") << similar << "999...%" << "OK Range:0-100" << 0;
        similar.stStatistics.stSimilarity.strValueType = QStringLiteral("float");
        similar.stStatistics.stSimilarity.nValue = 87;
        similar.stStatistics.stSimilarity.fValue = 12.5f;
        QTest::newRow("similarity 'float' reads the int") << similar << "87%" << "OK Range:0-100" << 0;
        similar.stStatistics.stSimilarity.strValueType = QStringLiteral("FLOAT");
        QTest::newRow("similarity FLOAT") << similar << "12.50%" << "OK Range:0-100" << 0;

        MODULE_RESULT measure = Result(5, 1, 1, 4);
        measure.stStatistics.stMeasure.fValue = 3.14159f;
        measure.stStatistics.stMeasure.fLimitLow = 1.5f;
        measure.stStatistics.stMeasure.fLimitHigh = 4;
        QTest::newRow("measure") << measure << "3.14" << "OK Range:1.50-4.00" << 1;

        MODULE_RESULT skipped = measure;
        skipped.nSingleStatus = 2;
        QTest::newRow("not executed: no value") << skipped << "--" << "" << -1;
    }
    void cardTexts()
    {
        QFETCH(MODULE_RESULT, result);
        QFETCH(QString, value);
        QFETCH(QString, range);
        QFETCH(int, verdict);
        BaseToolInfo tool;
        tool.nToolID = 5;
        tool.strToolType = QStringLiteral("blob");
        ToolItemWidget card(tool, nullptr, 1);
        MODULE_RESULT older = Result(5, 1, 1, 2);
        older.stStatistics.stNumber.nNumber = 7;
        card.SetRunResult(older);
        card.SetRunResult(Result(6, 1, 0, 1)); // another module's result changes nothing
        QCOMPARE(card.GetValueText(), QStringLiteral("7"));
        card.SetRunResult(result);
        QCOMPARE(card.GetValueText(), value);
        QCOMPARE(card.GetRangeText(), range);
        QCOMPARE(card.GetResult(), verdict);
        card.resize(card.GetCardSize());
        QVERIFY(!card.grab().isNull()); // paints every kind of value (also "999...%")
    }

    void listFollowsTheToolBox()
    {
        auto list = EditList();
        QVERIFY(list);
        const QList<BaseToolInfo> tools = Box()->GetToolList(1);
        QCOMPARE(ListTypes(*list), Types(tools));
        auto* branch = qobject_cast<ToolBranchItemWidget*>(list->CardAt(3));
        QVERIFY(branch != nullptr);
        QCOMPARE(branch->GetMode(), 6);
        QCOMPARE(BranchTypes(branch), Types(tools.at(3).lstChildren));
        QCOMPARE(branch->SubCard(0)->GetMode(), 6);

        // Expanded: header row plus one row per sub-tool; collapsed: the header only.
        QCOMPARE(branch->GetCardSize(), QSize(366, 81 + 2 * 88));
        QCOMPARE(branch->height(), 81 + 2 * 88);
        branch->Tree()->collapseItem(branch->RootItem());
        QCOMPARE(branch->height(), 81);
        QCOMPARE(list->item(3)->sizeHint().height(), 81);

        // QXK_SCREENSHOT_DIR=<dir>: pictures of both pages' lists with a few results.
        const QString shots = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            ToolItemListWidget run(true);
            run.resize(470, 700);
            run.UpdateToolList(true);
            run.show();
            QVERIFY(QTest::qWaitForWindowExposed(&run));
            QVector<MODULE_RESULT> results;
            for (int r = 0; r < 3; ++r) {
                MODULE_RESULT m = Result(list->CardAt(r)->GetToolID(), 1, r == 1 ? 0 : 1, r + 2);
                m.stStatistics.stNumber.nNumber = 12;
                m.stStatistics.stNumber.nLimitHigh = 50;
                m.stStatistics.stSimilarity.nValue = 1200;
                m.stStatistics.stSimilarity.nLimitLow = 60;
                m.stStatistics.stSimilarity.nLimitHigh = 100;
                m.stStatistics.stMeasure.fValue = 4.5f;
                m.stStatistics.stMeasure.fLimitHigh = 9;
                results.append(m);
            }
            list->SelectItem(list->item(1), false, false);
            list->UpdateRunResult(results);
            run.UpdateRunResult(results);
            QVERIFY(list->grab().save(shots + QStringLiteral("/toollist-edit.png")));
            QVERIFY(run.grab().save(shots + QStringLiteral("/toollist-run.png")));
        }

        // The selected module survives a rebuild.
        YdUtilInteface::SetCurrentModuleID(tools.at(1).nToolID);
        list->UpdateToolList(false);
        QCOMPARE(list->GetSelectedToolID(), tools.at(1).nToolID);
        QVERIFY(list->CardAt(1)->IsSelected());
    }

    void clickSelectsAndOffersActions()
    {
        auto list = EditList();
        QVERIFY(list);
        QSignalSpy copy(list.get(), &ToolItemListWidget::SigCopyToolBtnEnable);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center() - QPoint(100, 0));
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), list->CardAt(1)->GetToolID());
        QCOMPARE(copy.last().at(0).toBool(), true);
        // A second click deselects and resets the module.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center() - QPoint(100, 0));
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), -1);
        QVERIFY(!list->CardAt(1)->IsSelected());

        // A sub-tool of the branch: Delete but no Copy.
        auto* branch = qobject_cast<ToolBranchItemWidget*>(list->CardAt(3));
        QTreeWidgetItem* sub = branch->RootItem()->child(1);
        QTest::mouseClick(branch->Tree()->viewport(), Qt::LeftButton, {},
                          branch->Tree()->visualItemRect(sub).center() - QPoint(100, 0));
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), branch->SubCard(1)->GetToolID());
        QCOMPARE(copy.last().at(0).toBool(), false);
        QCOMPARE(list->currentRow(), 3);
    }

    void dropReordersTheCamera_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // -1: below the last card
        QTest::addColumn<QStringList>("order");
        QTest::newRow("up to the top") << 2 << 0 << QStringList{"coderecog", "blob", "patmatch", "ifmodule"};
        QTest::newRow("below the last card") << 1 << -1 << QStringList{"blob", "coderecog", "ifmodule", "patmatch"};
        QTest::newRow("onto itself") << 1 << 1 << QStringList{"blob", "patmatch", "coderecog", "ifmodule"};
    }
    void dropReordersTheCamera()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        auto list = EditList();
        QVERIFY(list);
        list->setCurrentRow(from);
        QPoint at = to < 0 ? QPoint(50, list->viewport()->height() - 3) : list->visualItemRect(list->item(to)).center();
        Drop(list.get(), ToolItemListWidget::kDragFormat, at);
        QCOMPARE(ListTypes(*list), order);
        QCOMPARE(Types(Box()->GetToolList(1)), order);
        const int newRow = to < 0 ? list->count() - 1 : to;
        QCOMPARE(list->GetSelectedToolID(), list->CardAt(newRow)->GetToolID());

        // A drop of another format (a branch's sub-tool) is refused.
        list->setCurrentRow(0);
        Drop(list.get(), ToolDragTree::kDragFormat, list->visualItemRect(list->item(2)).center());
        QCOMPARE(ListTypes(*list), order);
    }

    // Each drag of a card is freed once it ends: dragging cards again and again leaves no drag
    // objects under the list.
    // A card dragged from the list as a person drags it (pressed, moved past the drag distance)
    // and let go nowhere: the drag shows the card at 30 % under the pointer where it was pressed
    // and names the card's row; nothing moves on the list or the camera, and the ended drag is
    // freed. A card whose editor is open is not dragged at all.
    void draggedCardShowsAndMovesNothingUnlessDropped_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("editorOpen");
        QTest::newRow("first card") << 0 << false;
        QTest::newRow("second card") << 1 << false;
        QTest::newRow("second card, its editor open") << 1 << true;
    }
    void draggedCardShowsAndMovesNothingUnlessDropped()
    {
        QFETCH(int, row);
        QFETCH(bool, editorOpen);
        auto list = EditList();
        QVERIFY(list);
        const QStringList before = ListTypes(*list);
        ToolBasicItem* card = list->CardAt(row);
        QVERIFY(card != nullptr);
        QWidget* editor = nullptr;
        if (editorOpen) {
            QTest::mouseClick(card, Qt::LeftButton, {}, card->GetEditBtnRect().center());
            QVERIFY(card->IsEditorOpen());
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != list.get() && w->inherits("TVNCustomMainWindow"))
                    editor = w;
            QVERIFY(editor != nullptr);
        }
        const auto closeEditor = qScopeGuard([&] {
            if (editor != nullptr)
                editor->close();
        });
        YdSimWorld::Instance().ClearCallLog(kSerial);
        const QRect cell = list->visualItemRect(list->item(row));
        const QPoint pressed = cell.topLeft() + QPoint(40, 20);

        // What the drag showed, looked at while it runs (a drag of its own loop) or once it
        // returned (a platform whose drag ends at once): the drag object is freed only later.
        bool seen = false;
        QString shown;
        const auto look = [&] {
            QDrag* drag = list->findChild<QDrag*>();
            if (drag == nullptr || seen)
                return;
            seen = true;
            const QByteArray payload = drag->mimeData()->data(QLatin1String(ToolItemListWidget::kDragFormat));
            QDataStream in(payload);
            qint64 address = 0;
            in >> address;
            const QImage picture = drag->pixmap().toImage();
            const int alpha = picture.isNull() ? -1 : qAlpha(picture.pixel(picture.rect().center()));
            shown = QStringLiteral("row %1, hot spot %2,%3, picture %4x%5, alpha %6")
                        .arg(address == qint64(reinterpret_cast<quintptr>(list->item(row))) ? row : -1)
                        .arg(drag->hotSpot().x())
                        .arg(drag->hotSpot().y())
                        .arg(picture.width())
                        .arg(picture.height())
                        .arg(qAbs(alpha - 77) <= 3 ? 77 : alpha);
        };
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, list.get(), [&] {
            if (list->findChild<QDrag*>() == nullptr)
                return;
            look();
            watch.stop();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(list->windowHandle(), &escape);
        });
        watch.start();
        QWidget* viewport = list->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pressed);
        const QPoint moved = pressed + QPoint(0, 3 * QApplication::startDragDistance());
        QCursor::setPos(viewport->mapToGlobal(moved));
        // The view takes the first move for the beginning of a drag, the next one starts it.
        for (const QPoint& at : {pressed + QPoint(0, 1), moved}) {
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
        }
        look();
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pressed);
        watch.stop();

        if (editorOpen) {
            QVERIFY2(!seen, qPrintable(shown));
        } else {
            // The card held where the pointer is as the drag begins.
            QCOMPARE(shown, QStringLiteral("row %1, hot spot %2,%3, picture %4x%5, alpha 77")
                                .arg(row)
                                .arg(moved.x() - cell.left())
                                .arg(moved.y() - cell.top())
                                .arg(card->width())
                                .arg(card->height()));
            QCOMPARE(list->currentRow(), row);
        }
        QTRY_VERIFY2(list->findChildren<QDrag*>().isEmpty(), "the ended drag freed");
        QCOMPARE(ListTypes(*list), before);
        QCOMPARE(Types(Box()->GetToolList(1)), before);
        for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(kSerial))
            QVERIFY2(!call.arguments.contains(QLatin1String("OtAdjustModuleSeq"))
                         && !call.arguments.contains(QLatin1String("CommandAdjustModule")),
                     qPrintable(call.operation + QLatin1Char(' ') + call.arguments));
    }

    void refusedMoveRestoresTheCameraOrder()
    {
        auto list = EditList();
        QVERIFY(list);
        const QStringList before = ListTypes(*list);
        YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("ExecuteCommand"), 0x80000003u,
                                        QStringLiteral("Module order locked."));
        list->setCurrentRow(0);
        Drop(list.get(), ToolItemListWidget::kDragFormat, list->visualItemRect(list->item(2)).center());
        QCOMPARE(Types(Box()->GetToolList(1)), before);
        QCOMPARE(ListTypes(*list), before);
        QVERIFY2(SaidAfterTheDrop(1), "the refusal said once, after the drop");
        const QList<TVNCustomTest::MessageRecord> shown = TVNCustomTest::Messages();
        QVERIFY2(shown.first().text.contains(QStringLiteral("Module order locked.")), qPrintable(shown.first().text));
        // The replaced cards have left the bus.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int cards = 0;
        for (int level = 0; level < YdListenManager::LevelCount; ++level)
            for (IYdListen* l : YdListenManager::Instance()->Listeners(level))
                cards += dynamic_cast<ToolBasicItem*>(l) != nullptr ? 1 : 0;
        QCOMPARE(cards, list->count() + 2); // top-level cards and the branch's two sub-tools
    }

    // The branch judges blob's count: blob may not go below it nor the branch above blob. The
    // client refuses with the names of both (from its own copy of the conditions); without that
    // copy the camera refuses with its reason. Either way nothing moves and the condition stays.
    void moveThatBreaksAConditionIsRefused_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<QString>("said");
        const QString client = QStringLiteral("%1 could not be moved: the condition of Branch 13 reads Blob 10, which "
                                              "must run before the branch.");
        const QString camera = QStringLiteral("%1 could not be moved: The condition of Branch 13 reads Blob 10, which "
                                              "would then not run before it.");
        QTest::newRow("blob below the branch") << 0 << 3 << true << client.arg("Blob 10");
        QTest::newRow("branch to the top") << 3 << 0 << true << client.arg("Branch 13");
        QTest::newRow("camera refuses") << 0 << 3 << false << camera.arg("Blob 10");
    }
    void moveThatBreaksAConditionIsRefused()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, mirrored);
        QFETCH(QString, said);
        if (mirrored)
            (*YdUtilInteface::GetBranchConditionMap())[13].strSubStatus = QStringLiteral("10 blob.Count");
        auto list = EditList();
        QVERIFY(list);
        const QStringList before = ListTypes(*list);
        list->setCurrentRow(from);
        Drop(list.get(), ToolItemListWidget::kDragFormat, list->visualItemRect(list->item(to)).center());
        QCOMPARE(ListTypes(*list), before);
        QCOMPARE(Types(Box()->GetToolList(1)), before);
        QVERIFY2(SaidAfterTheDrop(1), "the refusal said once, after the drop");
        const QList<TVNCustomTest::MessageRecord> shown = TVNCustomTest::Messages();
        QCOMPARE(shown.first().text, said);
        QJsonObject o;
        QVERIFY(camera->GetSubStatusJson(13, "SINGLE_if_sub_status", 1, &o));
        QCOMPARE(o.value("data").toObject().value("PubModuleID").toInt(), 10);
    }

    void resultsReachTheCards()
    {
        auto list = EditList();
        QVERIFY(list);
        const int blob = list->CardAt(0)->GetToolID();
        SOLUTION_RESULT frame;
        MODULE_RESULT r = Result(blob, 1, 1, 2);
        r.stStatistics.stNumber.nNumber = 3;
        frame.vecModuleResults.append(r);
        // No module selected on the editing page: the cards show the frame all the same.
        YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_RESULT, &frame);
        QCOMPARE(list->CardAt(0)->GetValueText(), QStringLiteral("3"));
        list->SelectItem(list->item(0), false, false);
        YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_RESULT, &frame);
        QCOMPARE(list->CardAt(0)->GetValueText(), QStringLiteral("3"));
        // A frame without this module keeps the card's result on the editing page.
        frame.vecModuleResults[0].nModuleID = list->CardAt(1)->GetToolID();
        YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_RESULT, &frame);
        QCOMPARE(list->CardAt(0)->GetValueText(), QStringLiteral("3"));

        // The run page's list resets a card the frame does not mention.
        ToolItemListWidget run(true);
        run.UpdateToolList(true);
        frame.vecModuleResults[0].nModuleID = blob;
        run.UpdateRunResult(frame.vecModuleResults);
        QCOMPARE(run.CardAt(0)->GetValueText(), QStringLiteral("3"));
        frame.vecModuleResults[0].nModuleID = 999;
        run.UpdateRunResult(frame.vecModuleResults);
        QCOMPARE(run.CardAt(0)->GetValueText(), QString());
    }

    void editorFlagClearedHoweverTheEditorCloses_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("closed") << false;
        QTest::newRow("destroyed") << true;
    }
    void editorFlagClearedHoweverTheEditorCloses()
    {
        QFETCH(bool, destroy);
        auto list = EditList();
        QVERIFY(list);
        ToolBasicItem* card = list->CardAt(1);
        QVERIFY(!card->GetEditBtnRect().isEmpty());
        QTest::mousePress(card, Qt::LeftButton, {}, card->GetEditBtnRect().center());
        QCOMPARE(card->GetEditBtnState(), 1);
        QTest::mouseRelease(card, Qt::LeftButton, {}, card->GetEditBtnRect().center());
        QVERIFY(card->IsEditorOpen());
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), card->GetToolID());
        QCOMPARE(Box()->GetCurrentTool(), card->GetToolID());
        QWidget* editor = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != list.get() && w->inherits("TVNCustomMainWindow"))
                editor = w;
        QVERIFY(editor != nullptr);
        // While the editor is open the card ignores clicks.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center() - QPoint(100, 0));
        QVERIFY(card->IsSelected());
        if (destroy)
            delete editor;
        else
            editor->close();
        QVERIFY(!card->IsEditorOpen());
    }

    void operatorCannotEdit()
    {
        camera->Logout();
        QVERIFY(camera->Login("Operator", YdUtilInteface::EncryptString(QStringLiteral("oper1234")).toLatin1().constData(), true));
        auto list = EditList();
        QVERIFY(list);
        ToolBasicItem* card = list->CardAt(0);
        QCOMPARE(card->GetEditBtnState(), 3);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->GetEditBtnRect().center());
        QTest::mouseDClick(card, Qt::LeftButton, {}, card->rect().center());
        QVERIFY(!card->IsEditorOpen());
    }

    void branchConditionText()
    {
        auto list = EditList();
        QVERIFY(list);
        auto* branch = qobject_cast<ToolBranchItemWidget*>(list->CardAt(3));
        ToolBranchRootWidget* header = branch->RootWidget();
        QVERIFY(header != nullptr);
        QCOMPARE(header->GetConditionText(), QStringLiteral("Add a condition for running the branch."));

        // A string condition on a parameter of the menu, with an empty compare string.
        ACTION_DATA leaf;
        for (QAction* a : header->findChild<TVNCustomMenu*>()->findChildren<QAction*>())
            if (a->data().canConvert<ACTION_DATA>() && !a->data().value<ACTION_DATA>().strType.isEmpty()) {
                leaf = a->data().value<ACTION_DATA>();
                break;
            }
        QVERIFY(!leaf.strKeyPath.isEmpty());
        BRANCH_CONDITION_INFO info;
        info.strSubStatus = leaf.strKeyPath;
        info.nJudgeKind = 1;
        (*YdUtilInteface::GetBranchConditionMap())[branch->GetToolID()] = info;
        list->RefreshBranchConditions();
        QCOMPARE(header->GetConditionText(),
                 QStringLiteral("Running the branch when the result of condition %1 is null string").arg(leaf.strEnPath));
        QCOMPARE(header->ConditionLabel()->toolTip(), header->GetConditionText());
    }

    // The cards inside a branch are narrower than a card of the list: each one's edit button lies
    // on the card where the tree shows it, and a press there opens the tool's editor.
    void branchSubCardsKeepTheirEditButton()
    {
        auto list = EditList();
        QVERIFY(list);
        auto* branch = qobject_cast<ToolBranchItemWidget*>(list->CardAt(3));
        QVERIFY(branch != nullptr);
        QVERIFY(branch->SubToolCount() > 0);
        QWidget* viewport = branch->Tree()->viewport();
        for (int r = 0; r < branch->SubToolCount(); ++r) {
            ToolItemWidget* card = branch->SubCard(r);
            QTRY_VERIFY(!card->GetEditBtnRect().isEmpty());
            QVERIFY2(card->rect().contains(card->GetEditBtnRect()),
                     qPrintable(QStringLiteral("card %1 wide, button %2..%3").arg(card->width())
                                    .arg(card->GetEditBtnRect().left()).arg(card->GetEditBtnRect().right())));
            QVERIFY(viewport->rect().contains(QRect(card->mapTo(viewport, QPoint()), card->size())));
        }
        ToolItemWidget* card = branch->SubCard(0);
        const QPoint at = card->mapTo(list.get(), card->GetEditBtnRect().center());
        QWidget* hit = list->childAt(at);
        QCOMPARE(hit, static_cast<QWidget*>(card));
        QTest::mousePress(hit, Qt::LeftButton, {}, hit->mapFrom(list.get(), at));
        QTest::mouseRelease(hit, Qt::LeftButton, {}, hit->mapFrom(list.get(), at));
        QVERIFY(card->IsEditorOpen());
        QCOMPARE(Box()->GetCurrentTool(), card->GetToolID());
        Box()->Close();
    }

    // A click on a branch's title chooses the branch and lights it as a chosen card is lit; a
    // second click unchooses it (Delete goes off) and it is seen so. One of its tools chosen
    // lights that tool, not the branch. A chosen branch once looked like any other.
    void branchCardShowsItsChoice()
    {
        auto list = EditList();
        QVERIFY(list);
        auto* branch = qobject_cast<ToolBranchItemWidget*>(list->CardAt(3));
        QVERIFY(branch);
        list->scrollToItem(list->item(3));
        QSignalSpy deletable(list.get(), &ToolItemListWidget::SigDelToolBtnEnable);
        // the branch's own background, left of its tree
        const auto shade = [branch] { return branch->grab().toImage().pixelColor(4, branch->height() / 2); };
        const QColor plain = shade();
        const auto clickTitle = [branch] {
            ToolDragTree* tree = branch->Tree();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(branch->RootItem()).center());
        };
        clickTitle();
        QCOMPARE(list->GetSelectedToolID(), branch->GetToolID());
        QVERIFY(branch->IsSelected());
        QCOMPARE(deletable.last().first().toBool(), true);
        const QColor lit = shade();
        QVERIFY2(lit != plain, qPrintable(lit.name()));
        clickTitle();
        QVERIFY(!branch->IsSelected());
        QCOMPARE(deletable.last().first().toBool(), false);
        QCOMPARE(shade(), plain);
        clickTitle();
        QVERIFY(branch->IsSelected());
        QCOMPARE(shade(), lit);
        // one of its tools chosen: that card is lit, the branch is not
        QTest::mouseClick(branch->Tree()->viewport(), Qt::LeftButton, {},
                          branch->Tree()->visualItemRect(branch->RootItem()->child(0)).center());
        QVERIFY(branch->HasSelectedSubTool());
        QCOMPARE(shade(), plain);
    }

    void branchTreeMovesOnlyItsOwnSubTools()
    {
        auto list = EditList();
        QVERIFY(list);
        auto* branch = qobject_cast<ToolBranchItemWidget*>(list->CardAt(3));
        ToolDragTree* tree = branch->Tree();
        const QStringList before = BranchTypes(branch);
        tree->setCurrentItem(branch->RootItem()->child(0));
        // A card of the tool list, or a sub-tool dragged from elsewhere, is refused.
        Drop(tree, ToolItemListWidget::kDragFormat, tree->visualItemRect(branch->RootItem()->child(1)).center());
        Drop(tree, ToolDragTree::kDragFormat, tree->visualItemRect(branch->RootItem()->child(1)).center());
        QCOMPARE(BranchTypes(branch), before);
        // Its own sub-tool moves.
        QVERIFY(branch->MoveSubTool(0, 1));
        QCOMPARE(BranchTypes(branch), (QStringList{before.at(1), before.at(0)}));
        // A rebuilt card still selects its row.
        emit branch->SubCard(1)->SigSelectItem();
        QCOMPARE(tree->currentItem(), branch->RootItem()->child(1));
    }

    // Edge Presence dragged above Intensity Measure inside Branch 13: the camera runs the new
    // order and counts the scheme as modified, and a list built afresh (the run page, a return to
    // the scheme) shows it. A move the camera refuses (a tool reading its sibling would run before
    // it, or any failure) leaves both orders as they were and says why.
    void subToolMoveReachesTheCamera_data()
    {
        QTest::addColumn<QString>("failure"); // "" moves; "reads": 15 reads 14; other: the camera fails
        QTest::addColumn<QString>("said");
        QTest::newRow("moved") << QString() << QString();
        QTest::newRow("sibling read") << "reads"
                                      << "Edge Presence 15 could not be moved: Edge Presence 15 reads Intensity Measure 14, "
                                         "which would then not run before it.";
        QTest::newRow("camera fails") << "Module order locked."
                                      << "Edge Presence 15 could not be moved: Module order locked.";
    }
    void subToolMoveReachesTheCamera()
    {
        QFETCH(QString, failure);
        QFETCH(QString, said);
        if (failure == QLatin1String("reads"))
            QVERIFY(camera->SetSubParam(1, 15, "EdgeexistSource", 14, "Mean"));
        else if (!failure.isEmpty())
            YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("ExecuteCommand"), 0x80000003u, failure);
        QVERIFY(camera->SetSchemeModified(false));
        auto list = EditList();
        QVERIFY(list);
        auto* branch = qobject_cast<ToolBranchItemWidget*>(list->CardAt(3));
        QVERIFY(branch);
        const QStringList before{"intensitymeasure", "edgeexist"};
        QCOMPARE(BranchTypes(branch), before);
        const QStringList after = failure.isEmpty() ? QStringList{"edgeexist", "intensitymeasure"} : before;
        QCOMPARE(branch->MoveSubTool(1, 0), failure.isEmpty());
        QCOMPARE(BranchTypes(branch), after);
        QCOMPARE(Types(Box()->GetToolList(1).at(3).lstChildren), after);
        if (failure.isEmpty())
            QVERIFY(camera->IsSchemeModified());
        ToolItemListWidget runPage(true);
        runPage.UpdateToolList(false);
        QCOMPARE(BranchTypes(qobject_cast<ToolBranchItemWidget*>(runPage.CardAt(3))), after);
        // the list rebuilt before the refusal is said: the branch card it came from is gone
        const QPointer<ToolBranchItemWidget> card(branch);
        list->UpdateToolList(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(card.isNull());
        QVERIFY2(SaidAfterTheDrop(said.isEmpty() ? 0 : 1), "the refusal said once, after the drop");
        const QList<TVNCustomTest::MessageRecord> shown = TVNCustomTest::Messages();
        if (!said.isEmpty()) {
            QCOMPARE(shown.first().text, said);
            QCOMPARE(shown.first().buttons, 1);
        }
    }
};

QTEST_MAIN(TestToolItemList)
#include "tst_ToolItemList.moc"
