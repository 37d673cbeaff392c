// The tool box against the simulated cameras: the tool list of the loaded scheme, the picker,
// create / copy / delete on the camera, and one non-modal editor whose page events reach the
// image view as actions.

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtGui/QScreen>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "IYdParseUIXmlInterface.h"
#include "IYdToolBoxInterface.h"
#include "ParamNode.h"
#include "PluginLanguage.h"
#include "TVNCustomTitleBar.h"
#include "SimFixture.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomTest.h"
#include "YdSimWorld.h"
#include "YdToolBoxRules.h"

using YdToolBox::BaseToolInfo;

namespace {

// Loads the plugin once, on the first call, and keeps it in a function-local static, so every test
// slot drives the same tool box instance and any state it holds must be undone in cleanup. If the
// load or the cast fails, the pointer stays null for the whole run, which initTestCase checks
// before anything else uses it.
IYdToolBoxInterface* Box()
{
    static IYdToolBoxInterface* b =
        qobject_cast<IYdToolBoxInterface*>(Yd::LoadPlugin(QStringLiteral("YdToolBox"), IYdToolBoxInterface_iid));
    return b;
}

// Keeps every action the tool box reports, in arrival order, as pairs of action number and
// parameter node. Numbers drops the nodes so a test can compare a whole sequence such as {1, 5, 6,
// 1} in one step.
struct Actions
{
    QList<QPair<unsigned, YdParseUIXml::ParamNode*>> list;
    QList<unsigned> Numbers() const
    {
        QList<unsigned> n;
        for (const auto& a : list)
            n.append(a.first);
        return n;
    }
};
// Global because the callback is a plain function pointer; init clears it, so each test sees only
// the actions raised during that test.
Actions g_actions;
// Ignores its user-data argument and only appends. The node pointer is stored as given, so later
// checks compare node identity (the same ROI node reported twice), not node contents.
void OnAction(unsigned action, YdParseUIXml::ParamNode* node, void*) { g_actions.list.append(qMakePair(action, node)); }

// Reads only the top level; a branch's tools sit in lstChildren and must be listed separately.
QStringList Types(const QList<BaseToolInfo>& tools)
{
    QStringList t;
    for (const BaseToolInfo& i : tools)
        t.append(i.strToolType);
    return t;
}

// Returns the first tool of that type, so after a copy it finds the original; returns -1 when no
// top-level tool has the type, since children are not searched.
int IdOf(const QList<BaseToolInfo>& tools, const QString& type)
{
    for (const BaseToolInfo& i : tools)
        if (i.strToolType == type)
            return i.nToolID;
    return -1;
}

// The tool list of another camera, read through the box, which is given back to `c` by the caller.
QList<BaseToolInfo> SecondList(IYdDeviceControl* camera)
{
    // Retargets the shared box as a side effect; the returned list is a copy, so it stays valid
    // after the device is switched back.
    Box()->SetDevice(camera);
    return Box()->GetToolList(1);
}

// Records the Close events a widget receives.
class CloseSpy : public QObject
{
public:
    int closes = 0;
    // Returning false lets the Close event reach the widget as usual; the filter only counts.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Close)
            ++closes;
        return false;
    }
};

// Picker responder: chooses a type, after noting what was offered.
TVNCustomTest::ExecResponder Choose(const QString& type, QStringList* offered)
{
    // Answers only the picker window: any other window, or one without the type list, gets 0 and
    // is left untouched. Every offered type id from the items' UserRole data is appended to
    // offered in list order, the row whose id equals type is made current, and OK is clicked even
    // when no row matched. offered must outlive the responder.
    return [type, offered](TVNCustomMainWindow* w) {
        auto* list = w->findChild<QListWidget*>("lstToolTypes");
        if (w->objectName() != QLatin1String("YdToolPicker") || list == nullptr)
            return 0;
        for (int i = 0; i < list->count(); ++i) {
            offered->append(list->item(i)->data(Qt::UserRole).toString());
            if (offered->last() == type)
                list->setCurrentRow(i);
        }
        w->cOnOKClicked();
        return 1;
    };
}

}

// c is camera 1, opened fresh by init and closed by cleanup, so each slot starts on the
// simulator's default scheme.
class TstToolBox : public QObject
{
    Q_OBJECT
    IYdDeviceControl* c = nullptr;

private slots:
    // The test harness is enabled before the box is used, and the action callback is registered
    // once for all slots, with no user data.
    void initTestCase()
    {
        TVNCustomTest::Enable();
        QVERIFY(Box() != nullptr);
        Box()->RegisterActionCallback(&OnAction, nullptr);
    }
    // The harness and the simulated world are reset before the camera is opened, so the scheme,
    // queued answers and logs left by earlier tests do not carry over.
    void init()
    {
        TVNCustomTest::Reset();
        SimFixture::ResetWorld();
        c = SimFixture::Open(1);
        QVERIFY(c);
        Box()->SetDevice(c);
        g_actions.list.clear();
    }
    // The box is reset first so any open editor closes while the camera is still attached;
    // deferred deletes are flushed so those widgets are gone before the device is detached and the
    // camera closed.
    void cleanup()
    {
        Box()->Reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Box()->SetDevice(nullptr);
        SimFixture::Close(c);
    }

    // The default scheme has four top-level tools with the branch last, and two tools inside the
    // branch whose nParentID is the branch's id; top-level tools carry -1.
    void toolListFollowsTheScheme()
    {
        const QList<BaseToolInfo> tools = Box()->GetToolList(1);
        QCOMPARE(Types(tools), (QStringList{"blob", "patmatch", "coderecog", "ifmodule"}));
        const BaseToolInfo branch = tools.last();
        QCOMPARE(Types(branch.lstChildren), (QStringList{"intensitymeasure", "edgeexist"}));
        for (const BaseToolInfo& child : branch.lstChildren)
            QCOMPARE(child.nParentID, branch.nToolID);
        QCOMPARE(tools.first().nParentID, -1);
        QCOMPARE(tools.first().strNameEN, QStringLiteral("Blob"));
        // In this scheme the list's argument changes neither the tools nor their order.
        QCOMPARE(Types(Box()->GetToolList(0)), Types(tools));

        // result-shown flags are kept per tool; unknown ids are ignored
        QCOMPARE(tools.first().nResultShown, 1);
        // A map naming an unknown id still succeeds; only the known tool's flag changes, and its
        // neighbour keeps 1.
        QVERIFY(Box()->SetResultDisplay({{tools.first().nToolID, false}, {999, false}}));
        QCOMPARE(Box()->GetToolList(1).first().nResultShown, 0);
        QCOMPARE(Box()->GetToolList(1).at(1).nResultShown, 1);

        // With no device the list is empty and SetResultDisplay fails; the device is then restored
        // for the rest of the slot.
        Box()->SetDevice(nullptr);
        QVERIFY(Box()->GetToolList(1).isEmpty());
        QVERIFY(!Box()->SetResultDisplay({{10, true}}));
        Box()->SetDevice(c);
    }

    void createUnderABranchOffersNoBranch()
    {
        // The picker offered every supported type except the branch type, one entry each, and the
        // new tool is appended as the last child of the branch.
        const int branch = IdOf(Box()->GetToolList(1), "ifmodule");
        QStringList offered;
        TVNCustomTest::PushExecAnswer(Choose("blob", &offered));
        const BaseToolInfo created = Box()->CreateTool(1, nullptr, branch);
        QVERIFY(created.valid());
        QVERIFY(!offered.contains("ifmodule"));
        QCOMPARE(offered.size(), c->GetSupportedToolModules().size() - 1);
        QCOMPARE(created.nParentID, branch);
        QCOMPARE(Types(Box()->GetToolList(1).last().lstChildren), (QStringList{"intensitymeasure", "edgeexist", "blob"}));

        // a tool is no parent, and nothing is picked then
        const int exec = TVNCustomTest::ExecLog().size();
        QVERIFY(!Box()->CreateTool(1, nullptr, IdOf(Box()->GetToolList(1), "blob")).valid());
        QCOMPARE(TVNCustomTest::ExecLog().size(), exec);

        // at the top level a branch may be picked
        offered.clear();
        TVNCustomTest::PushExecAnswer(Choose("ifmodule", &offered));
        // Parent 0 stands for the top level, where the branch type is offered and the new tool
        // goes to the end of the list.
        const BaseToolInfo top = Box()->CreateTool(1, nullptr, 0);
        QCOMPARE(top.strToolType, QStringLiteral("ifmodule"));
        QCOMPARE(Types(Box()->GetToolList(1)).last(), QStringLiteral("ifmodule"));
    }

    void createInsertsAfterTheOpenEditorsTool()
    {
        const QList<BaseToolInfo> tools = Box()->GetToolList(1);
        // With the blob editor open, CreateTool(0, ...) puts the new tool directly after blob
        // rather than at the end of the list.
        QVERIFY(Box()->OpenToolEditor(quint16(IdOf(tools, "blob")), false, false, nullptr));
        QStringList offered;
        TVNCustomTest::PushExecAnswer(Choose("edgeexist", &offered));
        QVERIFY(Box()->CreateTool(0, nullptr, 0).valid());
        QCOMPARE(Types(Box()->GetToolList(1)), (QStringList{"blob", "edgeexist", "patmatch", "coderecog", "ifmodule"}));
    }

    void cancelledPickerChangesNothing()
    {
        const QStringList before = Types(Box()->GetToolList(1));
        // Returning 0 without clicking OK leaves the picker unaccepted, so CreateTool returns an
        // invalid info and the list is unchanged.
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow*) { return 0; });
        QVERIFY(!Box()->CreateTool(1, nullptr, 0).valid());
        QCOMPARE(Types(Box()->GetToolList(1)), before);
    }

    // The camera is lost (or another one taken) while the picker is up: OK creates nothing, on
    // no camera.
    void cameraChangedWhilePicking_data()
    {
        // 0 means the device is cleared while the picker is up; 2 means a second simulated camera
        // is opened and switched to.
        QTest::addColumn<int>("other");
        QTest::newRow("the camera gone") << 0;
        QTest::newRow("another camera taken") << 2;
    }
    void cameraChangedWhilePicking()
    {
        QFETCH(int, other);
        IYdDeviceControl* second = other > 0 ? SimFixture::Open(other) : nullptr;
        QVERIFY(other == 0 || second != nullptr);
        const QStringList before = Types(Box()->GetToolList(1));
        // SecondList moves the box onto the second camera, so the next line puts it back on c
        // before the picker is opened.
        const QStringList secondBefore = second != nullptr ? Types(SecondList(second)) : QStringList();
        Box()->SetDevice(c);
        QStringList offered;
        const TVNCustomTest::ExecResponder choose = Choose("edgeexist", &offered);
        // The responder switches the device before choosing, so OK arrives when the box no longer
        // points at the camera the picker was opened for.
        TVNCustomTest::PushExecAnswer([choose, second](TVNCustomMainWindow* w) {
            Box()->SetDevice(second);
            return choose(w);
        });
        QVERIFY(!Box()->CreateTool(0, nullptr, 0).valid());
        QVERIFY(offered.contains("edgeexist"));
        // Back on c, its list must match the earlier snapshot; for the second camera its own list
        // is compared as well.
        Box()->SetDevice(c);
        QCOMPARE(Types(Box()->GetToolList(1)), before);
        if (second != nullptr) {
            // The box is put back on c before the second camera is closed, so it never keeps a
            // closed device.
            const QStringList secondAfter = Types(SecondList(second));
            Box()->SetDevice(c);
            SimFixture::Close(second);
            QCOMPARE(secondAfter, secondBefore);
        }
    }

    void copyAndDeleteChangeTheCamerasTree()
    {
        const int blob = IdOf(Box()->GetToolList(1), "blob");
        // The copy gets a new id and is placed right after its original, as the expected order
        // blob, blob, patmatch shows.
        const BaseToolInfo copy = Box()->CopyTool(quint16(blob));
        QVERIFY(copy.valid());
        QVERIFY(copy.nToolID != blob);
        QCOMPARE(Types(Box()->GetToolList(1)), (QStringList{"blob", "blob", "patmatch", "coderecog", "ifmodule"}));
        QCOMPARE(c->GetModuleInfo(copy.nToolID).strModuleName, QStringLiteral("blob"));

        QVERIFY(Box()->DeleteTool(copy.nToolID, false));
        // GetModuleInfo reports nModuleID -1 for a module the camera no longer has.
        QCOMPARE(c->GetModuleInfo(copy.nToolID).nModuleID, -1);
        const BaseToolInfo branch = Box()->GetToolList(1).last();
        // With true, deleting the branch also removes each of its tools from the camera, checked
        // child by child below.
        QVERIFY(Box()->DeleteTool(branch.nToolID, true));
        QCOMPARE(Types(Box()->GetToolList(1)), (QStringList{"blob", "patmatch", "coderecog"}));
        for (const BaseToolInfo& child : branch.lstChildren)
            QCOMPARE(c->GetModuleInfo(child.nToolID).nModuleID, -1);

        // Id 0 is refused, and copying an unknown id returns an invalid info.
        QVERIFY(!Box()->DeleteTool(0, false));    // the camera module is no tool
        QVERIFY(!Box()->CopyTool(999).valid());
    }

    // A branch one of whose tools the camera does not delete is not deleted either: the camera
    // holds no half-deleted branch behind a "done", and the call says it failed.
    void branchWithAToolKeptStays()
    {
        const BaseToolInfo branch = Box()->GetToolList(1).last();
        QCOMPARE(branch.strToolType, QStringLiteral("ifmodule"));
        QVERIFY(!branch.lstChildren.isEmpty());
        // The simulated world makes the next DeleteModule call on that camera fail with the given
        // code and text.
        YdSimWorld::Instance().FailNext(QStringLiteral("SIM0000001"), QStringLiteral("DeleteModule"), 0x90006010u,
                                        QStringLiteral("Injected failure."));
        // The call reports failure, and afterwards the branch and each of its tools still answer
        // with their own unchanged ids.
        QVERIFY(!Box()->DeleteTool(branch.nToolID, true));
        QCOMPARE(c->GetModuleInfo(branch.nToolID).nModuleID, branch.nToolID);
        for (const BaseToolInfo& child : branch.lstChildren)
            QCOMPARE(c->GetModuleInfo(child.nToolID).nModuleID, child.nToolID);
    }

    void secondEditorClosesTheFirst()
    {
        const QList<BaseToolInfo> tools = Box()->GetToolList(1);
        // The first editor is visible, a current parameter handle exists, and opening it reported
        // action 1 only, carrying the node of the blob's ROI row.
        QPointer<QWidget> first = Box()->OpenToolEditor(quint16(IdOf(tools, "blob")), false, true, nullptr);
        QVERIFY(first);
        QCOMPARE(first->objectName(), QStringLiteral("YdToolEditor"));
        QVERIFY(first->isVisible());
        QVERIFY(Box()->GetCurrentParamHandle());
        CloseSpy spy;
        first->installEventFilter(&spy);
        QCOMPARE(g_actions.Numbers(), QList<unsigned>{1});   // the tool's ROI is shown
        YdParseUIXml::ParamNode* roi = g_actions.list.first().second;
        QCOMPARE(roi->featureName, QStringLiteral("M%1.BlobRoi").arg(IdOf(tools, "blob")));

        // Opening a second editor delivers exactly one Close event to the first one. The recorded
        // sequence becomes 1, 5, 6, 1, and the second entry carries the same node as the first,
        // the old tool's ROI.
        QWidget* second = Box()->OpenToolEditor(quint16(IdOf(tools, "patmatch")), false, false, nullptr);
        QVERIFY(second);
        QCOMPARE(spy.closes, 1);
        QCOMPARE(g_actions.Numbers(), (QList<unsigned>{1, 5, 6, 1}));
        QCOMPARE(g_actions.list.at(1).second, roi);
        QCOMPARE(Box()->GetCurrentTool(), IdOf(tools, "patmatch"));
        // The first editor is deleted through deleteLater, so the guarded pointer becomes null
        // only after deferred deletes are processed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());

        // An unknown id returns null and leaves the patmatch editor as the current one.
        QVERIFY(Box()->OpenToolEditor(999, false, false, nullptr) == nullptr);
        QCOMPARE(Box()->GetCurrentTool(), IdOf(tools, "patmatch"));   // an unknown id leaves the editor open
    }

    // Where an editor goes: beside the view, never over the region to draw on while there is room.
    void editorPositionBesideTheView_data()
    {
        // Worked cases on a 1366 x 768 screen. Left room: view left 496 minus width 450 gives x
        // 46, y level with the view's top 90. Right only: x 700, the view's right edge. No room:
        // view 400..1200 leaves 400 on the left and 166 on the right, so x 0; view 100..900 leaves
        // 466 on the right, so x 1366 - 500 = 866. Tall: 400 + 700 overruns, so y 768 - 700 = 68.
        // Too wide: x 0.
        QTest::addColumn<QRect>("view");
        QTest::addColumn<QSize>("editor");
        QTest::addColumn<QPoint>("expected");
        // on a 1366 x 768 screen
        QTest::newRow("room on the left") << QRect(496, 90, 870, 660) << QSize(450, 500) << QPoint(46, 90);
        QTest::newRow("room only on the right") << QRect(0, 90, 700, 600) << QSize(450, 500) << QPoint(700, 90);
        QTest::newRow("no room: wider side, left") << QRect(400, 50, 800, 600) << QSize(500, 500) << QPoint(0, 50);
        QTest::newRow("no room: wider side, right") << QRect(100, 50, 800, 600) << QSize(500, 500) << QPoint(866, 50);
        QTest::newRow("tall editor kept on screen") << QRect(496, 400, 870, 300) << QSize(450, 700) << QPoint(46, 68);
        QTest::newRow("editor wider than the screen") << QRect(496, 90, 870, 660) << QSize(1500, 500) << QPoint(0, 90);
    }
    void editorPositionBesideTheView()
    {
        QFETCH(QRect, view);
        QFETCH(QSize, editor);
        QFETCH(QPoint, expected);
        QCOMPARE(YdToolBoxRules::EditorPosition(QRect(0, 0, 1366, 768), view, editor), expected);
    }

    // An editor opened while the image view is on screen does not cover it.
    void editorOpensBesideTheImageView()
    {
        // Uses the real primary screen's free area and puts a plain widget on its right half, from
        // 40 below the top to 40 above the bottom.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget view;
        view.setGeometry(screen.left() + screen.width() / 2, screen.top() + 40, screen.width() / 2, screen.height() - 80);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The view is given as the callback's user data only while the editor opens; the
        // registration is then reset to null for later slots.
        Box()->RegisterActionCallback(&OnAction, &view);
        const QList<BaseToolInfo> tools = Box()->GetToolList(1);
        QPointer<QWidget> editor = Box()->OpenToolEditor(quint16(IdOf(tools, "blob")), false, false, nullptr);
        Box()->RegisterActionCallback(&OnAction, nullptr);
        QVERIFY(editor);
        const QRect viewRect(view.mapToGlobal(QPoint(0, 0)), view.size());
        const QRect editorRect = editor->frameGeometry();
        // When the editor's frame fits left of the view it must not overlap the view; otherwise it
        // must start at the screen's left edge.
        if (editorRect.width() <= viewRect.left() - screen.left())
            QVERIFY2(!editorRect.intersects(viewRect), qPrintable(QString("editor %1,%2 %3x%4").arg(editorRect.x())
                    .arg(editorRect.y()).arg(editorRect.width()).arg(editorRect.height())));
        else
            QCOMPARE(editorRect.left(), screen.left());
        QVERIFY(screen.contains(editorRect.topLeft()));
        // its working size, not shrunk to one row behind a scroll bar; below the view's top
        QCOMPARE(editor->height(), qMin(640, screen.bottom() + 1 - viewRect.top()));
        QCOMPARE(editorRect.top(), viewRect.top());
    }

    // Beside the view, and from the view's top down: the window's own controls above it stay free.
    void editorSizeBesideTheView_data()
    {
        // Worked cases. Narrowed: 496 free on the left is at least 380, so width 496. Enough room:
        // 700 free, so the preferred 600. Too little: 300 is under 380, so the preferred 600 is
        // kept. Short screen: 600 - 90 = 510 high. Low view: 600 - 400 = 200 is under 300, so the
        // full screen height 600.
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("view");
        QTest::addColumn<QSize>("expected");
        // 600 x 640 preferred, 380 x 300 at least
        const QRect usual(0, 0, 1366, 768), shortOne(0, 0, 1280, 600);
        QTest::newRow("narrowed to the room on the left") << usual << QRect(496, 90, 870, 660) << QSize(496, 640);
        QTest::newRow("room enough") << usual << QRect(700, 90, 666, 660) << QSize(600, 640);
        QTest::newRow("too little room: kept") << usual << QRect(300, 90, 900, 660) << QSize(600, 640);
        QTest::newRow("short view") << usual << QRect(496, 90, 870, 500) << QSize(496, 640);
        QTest::newRow("short screen: from the view's top down") << shortOne << QRect(496, 90, 784, 500) << QSize(496, 510);
        QTest::newRow("view low on a short screen: the screen's height") << shortOne << QRect(496, 400, 784, 200)
                                                                         << QSize(496, 600);
    }
    void editorSizeBesideTheView()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, view);
        QFETCH(QSize, expected);
        const QSize size = YdToolBoxRules::EditorSize(screen, view, QSize(600, 640), 380, 300);
        QCOMPARE(size, expected);
        // where it then goes: level with the view wherever it fits below its top
        const QPoint at = YdToolBoxRules::EditorPosition(screen, view, size);
        // With at least the minimum height of 300 below the view's top, the editor starts level
        // with it; in every case it lies fully inside the screen.
        if (screen.bottom() + 1 - view.top() >= 300)
            QCOMPARE(at.y(), view.top());
        QVERIFY(screen.contains(QRect(at, size)));
    }

    void editorPageEventsBecomeActions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<unsigned>("action");
        QTest::addColumn<bool>("rerun"); // then the base image runs again (action 22)
        // Each row pairs an editor row and a button with the action number expected; of these
        // rows, only clear is also followed by action 22.
        QTest::newRow("draw") << "blob" << "BlobRoi" << "btnDraw" << 4u << false;
        QTest::newRow("show") << "blob" << "BlobRoi" << "btnShow" << 1u << false;
        QTest::newRow("adjust") << "blob" << "BlobRoi" << "btnAdjust" << 2u << false;
        QTest::newRow("clear") << "blob" << "BlobRoi" << "btnClear" << 5u << true;
        QTest::newRow("histogram shown") << "intensitymeasure" << "IntensitymeasureHist" << "btnShowHist" << 9u << false;
        QTest::newRow("histogram closed") << "intensitymeasure" << "IntensitymeasureHist" << "btnCloseHist" << 10u << false;
        QTest::newRow("template") << "patmatch" << "PatmatchTemplate" << "btnTrain" << 21u << false;
    }

    void editorPageEventsBecomeActions()
    {
        QFETCH(QString, type);
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(unsigned, action);
        QFETCH(bool, rerun);
        // The tool is found by type in the camera's scheme, which also covers intensitymeasure, a
        // tool inside the branch.
        const MODULE_INFO m = c->GetModuleIdByName(type);
        QWidget* editor = Box()->OpenToolEditor(quint16(m.nModuleID), false, false, nullptr);
        QVERIFY(editor);
        // Cleared after opening so the actions raised by the open itself, such as the ROI being
        // shown, are not counted.
        g_actions.list.clear();
        // Rows are named row_ plus the feature name, and the button is looked up inside that row.
        auto* b = editor->findChild<QWidget*>(QStringLiteral("row_") + row)->findChild<QPushButton*>(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(g_actions.Numbers(), rerun ? (QList<unsigned>{action, 22}) : QList<unsigned>{action});
        // The node sent with the action is the row's feature qualified by the tool id, e.g.
        // M3.BlobRoi for a tool with id 3.
        QCOMPARE(g_actions.list.first().second->featureName, QStringLiteral("M%1.%2").arg(m.nModuleID).arg(row));
    }

    // A link row's "Select..." in a tool editor opens the menu of what the tool may read (tools
    // that run before it, values of the row's type); the chosen value is bound on the camera and
    // shown in the row, and the base image runs again. With nothing to offer it says why. The
    // button once did nothing at all.
    void linkRowOffersWhatRunsBefore_data()
    {
        QTest::addColumn<QString>("place");    // where the code reading is
        QTest::addColumn<QString>("offered");  // "" = nothing to offer; else the source's type
        QTest::addColumn<QString>("path");
        QTest::newRow("top level") << "top" << "patmatch" << "SINGLE_param_status_string";
        QTest::newRow("in a branch, after character reading") << "branch" << "dlocr" << "Text";
        QTest::newRow("first of all tools") << "first" << "" << "";
    }
    void linkRowOffersWhatRunsBefore()
    {
        QFETCH(QString, place);
        QFETCH(QString, offered);
        QFETCH(QString, path);
        // Top level uses the scheme's own code reading tool; the branch case creates a character
        // reading tool and then a code reading tool inside the branch; the first case creates one
        // at the top level.
        int id = c->FindModuleByType("coderecog");
        if (place == QLatin1String("branch")) {
            const int branch = c->FindModuleByType("ifmodule");
            QVERIFY(c->CreateModuleIn(QStringLiteral("dlocr"), branch, 0).nModuleID > 0);
            id = c->CreateModuleIn(QStringLiteral("coderecog"), branch, 0).nModuleID;
        } else if (place == QLatin1String("first")) {
            id = c->CreateModuleIn(QStringLiteral("coderecog"), -1, 1).nModuleID;
        }
        QVERIFY(id > 0);
        // The modified flag is cleared so that the checks below show whether the link itself wrote
        // to the camera.
        QVERIFY(c->SetSchemeModified(false));
        QWidget* editor = Box()->OpenToolEditor(quint16(id), false, false, nullptr);
        QVERIFY(editor != nullptr);
        g_actions.list.clear();
        QWidget* row = editor->findChild<QWidget*>(QStringLiteral("row_CodeRecogMatchString"));
        QVERIFY(row != nullptr);
        // The source id is -1 when nothing is offered. The key has the form id, space, type.path,
        // so a patmatch tool with id 12 would give "12 patmatch.SINGLE_param_status_string".
        const int source = offered.isEmpty() ? -1 : c->FindModuleByType(offered.toUtf8().constData());
        const QString key = QStringLiteral("%1 %2.%3").arg(source).arg(offered, path);
        // A menu answer is queued only when a source exists; with nothing offered, no menu is
        // expected.
        if (!offered.isEmpty())
            TVNCustomTest::PushMenuAnswer(key);
        QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("btnLink")), Qt::LeftButton);
        QString text;
        // The linked value is read back from the camera whatever the case, before the two outcomes
        // are checked.
        QVERIFY(c->GetStringValue(QStringLiteral("M%1.CodeRecogMatchString").arg(id).toUtf8().constData(), &text));
        QJsonObject status;
        if (offered.isEmpty()) {
            QCOMPARE(TVNCustomTest::Messages().size(), 1);
            QCOMPARE(TVNCustomTest::Messages().first().text,
                     QStringLiteral("Nothing can be linked to Match Text: no tool that runs before Code Reading %1 gives a "
                                    "text.").arg(id));
            // a notice: OK alone, not an OK and a Cancel that do the same
            QCOMPARE(TVNCustomTest::Messages().first().buttons, 1);
            // Without a source the value stays "null", the scheme stays unmodified and no action
            // is sent.
            QCOMPARE(text, QStringLiteral("null"));
            QVERIFY(!c->IsSchemeModified());
            QVERIFY(g_actions.list.isEmpty());
            return;
        }
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        // the menu offered only tools before it: nothing after, nothing of another type
        auto* menu = editor->findChild<QMenu*>(QStringLiteral("menuLink"));
        QVERIFY(menu != nullptr);
        QStringList keys;
        // Only menu actions that carry data are entries; the rest, such as headings, are skipped.
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->data().isValid())
                keys << a->data().toString();
        QVERIFY2(keys.contains(key), qPrintable(keys.join(',')));
        for (const QString& k : keys) {
            // No entry may come from the tool itself or end in .Score or .Count, and each source
            // id must belong to a module of id 10 or more.
            QVERIFY2(k.section(' ', 0, 0).toInt() != id && !k.endsWith(".Score") && !k.endsWith(".Count"), qPrintable(k));
            QVERIFY2(c->GetModuleInfo(k.section(' ', 0, 0).toInt()).nModuleID >= 10, qPrintable(k));
        }
        // The sub-status of the feature, read with index 1, records the source as PubModuleID.
        QVERIFY(c->GetSubStatusJson(id, "CodeRecogMatchString", 1, &status));
        QCOMPARE(status.value("data").toObject().value("PubModuleID").toInt(), source);
        QCOMPARE(text, key);
        QVERIFY(c->IsSchemeModified());
        auto* edit = row->findChild<QLineEdit*>(QStringLiteral("edit"));
        QVERIFY(edit != nullptr);
        // The row's line edit shows the bound value, which begins with the source id and a space.
        QVERIFY2(edit->text().startsWith(QString::number(source) + ' '), qPrintable(edit->text()));
        QCOMPARE(g_actions.Numbers(), QList<unsigned>{22});
    }

    // A value edited on the page is written by the page itself; the view hears of an OK range
    // changed (action 14: the tool list changed), so the tool's card shows the new range, and of
    // every write (action 22: the base image runs again), so the tool's result follows it.
    void valueEditsTellTheViewOfRangesAndWrites_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("feature");
        QTest::addColumn<QString>("actions");
        QTest::newRow("count range") << "blob" << "BlobNumberLimitLow" << "14,22";
        QTest::newRow("measure range") << "intensitymeasure" << "IntensitymeasureMeasureLimitHigh" << "14,22";
        QTest::newRow("similarity range") << "patmatch" << "PatmatchSimilarityLimitLow" << "14,22";
        QTest::newRow("compare type") << "colorcount" << "ColorcountCompareType" << "22";
    }
    void valueEditsTellTheViewOfRangesAndWrites()
    {
        QFETCH(QString, type);
        QFETCH(QString, feature);
        QFETCH(QString, actions);
        // colorcount is not in the default scheme, so when it is missing it is created at the top
        // level first.
        int id = c->FindModuleByType(type.toUtf8().constData());
        if (id < 0)
            id = c->CreateModule(type, 0).nModuleID;
        QVERIFY(id > 0);
        Box()->SetDevice(c);
        QWidget* editor = Box()->OpenToolEditor(quint16(id), false, false, nullptr);
        QVERIFY(editor != nullptr);
        g_actions.list.clear();
        QWidget* row = editor->findChild<QWidget*>(QStringLiteral("row_") + feature);
        QVERIFY(row != nullptr);
        const QString qualified = QStringLiteral("M%1.%2").arg(id).arg(feature);
        QString before, after;
        // Tries the feature as an int, then a float, then an enum, and stops at the first read
        // that succeeds. If none succeeds, out stays empty.
        auto read = [&](QString* out) {
            IntValueInfo i;
            FloatValueInfo f;
            EnumValueInfo e;
            const QByteArray name = qualified.toUtf8();
            if (c->GetIntValue(name.constData(), &i))
                *out = QString::number(i.nCurValue);
            else if (c->GetFloatValue(name.constData(), &f))
                *out = QString::number(double(f.fCurValue));
            else if (c->GetEnumValue(name.constData(), &e))
                *out = QString::number(e.nCurValue);
        };
        read(&before);
        // A spin box is stepped once with the Up key after taking focus. A combo box is switched
        // between its first two entries, and activated is emitted by hand because setCurrentIndex
        // alone does not emit it.
        if (auto* spin = row->findChild<QAbstractSpinBox*>(QStringLiteral("edit"))) {
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_Up);
        } else {
            auto* combo = row->findChild<QComboBox*>(QStringLiteral("edit"));
            QVERIFY(combo != nullptr && combo->count() > 1);
            const int other = combo->currentIndex() == 0 ? 1 : 0;
            combo->setCurrentIndex(other);
            emit combo->activated(other);
        }
        read(&after);
        QVERIFY2(before != after, qPrintable(before));
        QStringList seen;
        for (unsigned a : g_actions.Numbers())
            seen << QString::number(a);
        // The recorded numbers are joined with commas so the whole sequence is compared with the
        // row's expected string.
        QCOMPARE(seen.join(QLatin1Char(',')), actions);
    }

    // The picker and the editor's title speak the client's language (the kit's), not the
    // system's; an open editor's title follows a switch.
    void pickerAndEditorInTheClientsLanguage()
    {
        // Switches the client's language to Chinese with the given translation names; the call
        // must report success.
        PluginLanguage language;
        QVERIFY(language.Chinese({"ydtoolbox_zh"}));
        QString firstOffered;
        // The responder notes the first entry's display text and returns 0 without clicking OK, so
        // no tool is created.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* list = w->findChild<QListWidget*>("lstToolTypes");
            if (list != nullptr && list->count() > 0)
                firstOffered = list->item(0)->text();
            return 0;
        });
        QVERIFY(Box()->CreateTool(1, nullptr, 0).nToolID < 0);
        QString chinese;
        // Confirms that the simulator supplies a Chinese name in strInfo[2] for at least one
        // supported type, before the picker's text is checked for a CJK Unified Ideographs
        // character.
        for (const COMM_MODULE_TYPE_INFO& t : c->GetSupportedToolModules())
            if (chinese.isEmpty() && !t.strInfo[2].isEmpty())
                chinese = t.strInfo[2];
        QVERIFY(!chinese.isEmpty());
        QVERIFY2(firstOffered.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))), qPrintable(firstOffered));

        const int blob = c->FindModuleByType("blob");
        BaseToolInfo info;
        // The tool's names come from the box's own list, so the title is compared with exactly the
        // text the box holds.
        for (const BaseToolInfo& t : Box()->GetToolList(1))
            if (t.nToolID == blob)
                info = t;
        auto* editor = qobject_cast<TVNCustomMainWindow*>(Box()->OpenToolEditor(quint16(blob), false, false, nullptr));
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->cTitleBar()->cTitleText(), info.strNameCN);
        language.English();
        // QTRY_COMPARE keeps processing events until the title matches or the timeout expires, so
        // the title may follow the switch later rather than at once.
        QTRY_COMPARE(editor->cTitleBar()->cTitleText(), info.strNameEN);
    }

    void closedEditorsHandleIsIgnored()
    {
        // The ROI node is taken from the action the open raised, to be applied again later through
        // the handle.
        QVERIFY(Box()->OpenToolEditor(quint16(c->FindModuleByType("blob")), true, false, nullptr));
        QWidget* handle = Box()->GetCurrentParamHandle();
        QVERIFY(handle);
        YdParseUIXml::ParamNode* roi = g_actions.list.first().second;
        // Close drops the current tool and the handle; once deferred deletes have run, applying a
        // value through the stale handle must fail.
        Box()->Close();
        QCOMPARE(Box()->GetCurrentTool(), -1);
        QVERIFY(Box()->GetCurrentParamHandle() == nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* pages = qobject_cast<IYdParseUIXmlInterface*>(Yd::LoadPlugin(QStringLiteral("YdParseUIXml"), IYdParseUIXmlInterface_iid));
        QVERIFY(!pages->ApplyParamValue(handle, roi));
    }

    // A reset closes the editor without sending any action (no ROI hidden, no run ended, no number
    // outside the image view's table): the host sees the window close.
    void resetClosesWithoutActions()
    {
        // After a reset no tool is current, and the editor is hidden or already gone; once
        // deferred deletes run, it is destroyed and no action has been recorded.
        QPointer<QWidget> editor = Box()->OpenToolEditor(quint16(c->FindModuleByType("blob")), false, false, nullptr);
        QVERIFY(!editor.isNull());
        g_actions.list.clear();
        Box()->Reset();
        QCOMPARE(Box()->GetCurrentTool(), -1);
        QVERIFY(editor.isNull() || !editor->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor.isNull());
        QCOMPARE(g_actions.Numbers(), QList<unsigned>{});
    }
};

// Creates the application object and runs every private slot in declaration order, with init and
// cleanup around each one.
QTEST_MAIN(TstToolBox)
#include "tst_toolbox.moc"
