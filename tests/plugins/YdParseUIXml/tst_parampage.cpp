// Parameter pages generated from the simulated cameras' descriptions, used as a person would:
// rows show the camera's values, edits reach the camera and raise their events, region values
// round-trip, and a released page is ignored by every member.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "ClosedObjectCalls.h"
#include "IYdParseUIXmlInterface.h"
#include "ParamNode.h"
#include "PluginLanguage.h"
#include "ParamValueCodec.h"
#include "ROIParamValue.h"
#include "SimFixture.h"
#include "YdParamDescriptionParser.h"
#include "TVNCustomTest.h"
#include "YdSimWorld.h"

using YdParseUIXml::ParamNode;

namespace {

// Owner of a page's change callback; records (reason, node).
class Recorder : public QObject
{
public:
    // One (reason, node) pair per callback, in the order the page raised them. Tests compare the
    // reasons as a list and take the node of the first pair to inspect or apply it.
    QList<QPair<int, ParamNode*>> events;
    // Static, so its address can be given to RegisterChangeCallback. The owner is the pointer
    // passed at registration, here &rec or another Recorder; it goes through QObject* before the
    // cast to Recorder*.
    static void Record(int reason, void* node, void* owner)
    {
        static_cast<Recorder*>(static_cast<QObject*>(owner))->events.append(qMakePair(reason, static_cast<ParamNode*>(node)));
    }
    // Drops the nodes so a whole sequence compares in one step, e.g. {1, 13} after an ROI value is
    // applied.
    QList<int> Reasons() const
    {
        QList<int> r;
        for (const auto& e : events)
            r.append(e.first);
        return r;
    }
};

// Loads the plugin on the first call only; the static keeps that interface for every later test.
// It stays null if loading or the cast fails, which initTestCase checks before any test runs.
IYdParseUIXmlInterface* Pages()
{
    static IYdParseUIXmlInterface* p =
        qobject_cast<IYdParseUIXmlInterface*>(Yd::LoadPlugin(QStringLiteral("YdParseUIXml"), IYdParseUIXmlInterface_iid));
    return p;
}

// Reads the feature named by the description entry's "Feature" with the getter its "Type" selects.
// Any type not named here, including "string", is read as a string. A failed read gives an invalid
// QVariant rather than a default value.
QVariant CameraValue(IYdDeviceControl* c, const QJsonObject& p)
{
    const QByteArray f = p.value("Feature").toString().toUtf8();
    const QString type = p.value("Type").toString();
    if (type == QLatin1String("int")) {
        IntValueInfo v;
        return c->GetIntValue(f.constData(), &v) ? QVariant(v.nCurValue) : QVariant();
    }
    if (type == QLatin1String("float")) {
        FloatValueInfo v;
        return c->GetFloatValue(f.constData(), &v) ? QVariant(double(v.fCurValue)) : QVariant();
    }
    if (type == QLatin1String("bool")) {
        bool v = false;
        return c->GetBoolValue(f.constData(), &v) ? QVariant(v) : QVariant();
    }
    if (type == QLatin1String("enum")) {
        EnumValueInfo v;
        return c->GetEnumValue(f.constData(), &v) ? QVariant(v.nCurValue) : QVariant();
    }
    QString v;
    return c->GetStringValue(f.constData(), &v) ? QVariant(v) : QVariant();
}

// A page of the first module of that type on the camera, with a recorder.
struct PageGuard
{
    // Camera object opened by the constructor and closed by the destructor; null if opening
    // failed.
    IYdDeviceControl* c = nullptr;
    // Null when opening, the scheme switch or CreateParamUI failed, so tests check it before use.
    // Tests that release or lose the page themselves set it to null first.
    QWidget* page = nullptr;
    // Stays -1 if the constructor returns before the module lookup.
    int moduleId = -1;
    Recorder rec;
    // Steps run in order: open the camera, optionally switch scheme and wait, find the module,
    // then build, hook and show the page. Any failure returns early and leaves page null.
    PageGuard(int camera, const char* type, bool editorLook = true, const QString& scheme = QString())
    {
        c = SimFixture::Open(camera);
        if (c == nullptr)
            return;
        int failed = 0;
        // The switch is asynchronous. WaitAsync must report the operation finished with no failure
        // before the module is looked up, so the lookup sees the switched-to scheme, as camera 2
        // needs for "Label_Check".
        if (!scheme.isEmpty() && (!c->SwitchScheme(SimFixture::Name59(scheme).constData()) || !SimFixture::WaitAsync(c, &failed) || failed != 0))
            return;
        moduleId = c->FindModuleByType(type);
        // A null parent makes the page a top-level window, hence the resize and show that follow.
        page = Pages()->CreateParamUI(c, moduleId, editorLook, nullptr);
        if (page != nullptr) {
            // Registered before anything is shown or clicked, so every event the page raises lands
            // in rec. A fresh page is expected to leave rec empty.
            Pages()->RegisterChangeCallback(page, &Recorder::Record, &rec);
            // Shown so that isVisible checks on the status and result labels can pass.
            page->resize(640, 900);
            page->show();
        }
    }
    // Releases the page before closing the camera it was made from. Both may be null when
    // construction stopped early or a test took the page away.
    ~PageGuard()
    {
        Pages()->ReleaseParamUI(page);
        SimFixture::Close(c);
    }
    // Camera features carry the module id, e.g. moduleId 5 and "BlobRoi" give "M5.BlobRoi", the
    // same shape as "M10.a" in the description tests.
    QString Feature(const QString& name) const { return QStringLiteral("M%1.%2").arg(moduleId).arg(name); }
    template <typename T>
    T* In(const QString& row, const QString& child) const
    {
        QWidget* r = page->findChild<QWidget*>(QStringLiteral("row_") + row);
        return r != nullptr ? r->findChild<T*>(child) : nullptr;
    }
};

// The getter's result is ignored: a feature that cannot be read comes back as an empty string.
QString CameraText(IYdDeviceControl* c, const QString& feature)
{
    QString v;
    c->GetStringValue(feature.toUtf8().constData(), &v);
    return v;
}

}

// Drives generated parameter pages through key and mouse input and checks them against the
// simulated cameras, the change callback and the plugin's handle checks.
class TstParamPage : public QObject
{
    Q_OBJECT
private slots:
    // Every test goes through Pages(), so a plugin that cannot be loaded stops the run here.
    void initTestCase()
    {
        TVNCustomTest::Enable();
        QVERIFY(Pages() != nullptr);
    }
    // Runs before each test and data row, so an edit in one test never reaches the next.
    // refusedWriteShowsTheCameraText relies on BlobNumberLimitHigh being 10 again after an earlier
    // test set it to 25.
    void init()
    {
        TVNCustomTest::Reset();
        SimFixture::ResetWorld();
    }

    // One row per module type and camera. Camera 2's types are only present after the switch to
    // "Label_Check" made in the test body.
    void everyRowShowsTheCameraValue_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<QString>("type");
        for (const char* t : {"image", "baseimage", "blob", "patmatch", "coderecog", "ifmodule", "intensitymeasure", "edgeexist"})
            QTest::addRow("camera 1 %s", t) << 1 << t;
        for (const char* t : {"dlocr", "colorcount", "anglemeasure"})
            QTest::addRow("camera 2 %s", t) << 2 << t;   // after a switch to "Label_Check"
        for (const char* t : {"imagecount", "olclassify", "idemodule", "tcpserver"})
            QTest::addRow("camera 3 %s", t) << 3 << t;
    }

    // Each non-hidden description entry must have a row. Its shown value is compared by type:
    // floats at float precision, plain, link and sub_param rows as text. Region kinds must be
    // non-empty and read the same by row name as by feature. Command rows count as visible but
    // have no value to compare.
    void everyRowShowsTheCameraValue()
    {
        QFETCH(int, camera);
        QFETCH(QString, type);
        PageGuard g(camera, type.toUtf8().constData(), true, camera == 2 ? QStringLiteral("Label_Check") : QString());
        QVERIFY(g.page);
        QJsonObject desc;
        QVERIFY(g.c->GetModuleParamDesc(g.moduleId, &desc));
        int visible = 0;
        for (const QJsonValue& v : desc.value("Params").toArray()) {
            const QJsonObject p = v.toObject();
            if (p.value("Hidden").toBool())
                continue;
            ++visible;
            const QString name = p.value("Name").toString();
            QVERIFY2(g.page->findChild<QWidget*>(QStringLiteral("row_") + name), qPrintable(name));
            const QString kind = p.value("Kind").toString();
            const QVariant shown = Pages()->GetValue(g.page, p.value("Feature").toString());
            // The shown value is fetched before this check but not compared for commands.
            if (p.value("Type").toString() == QLatin1String("command"))
                continue;
            if (p.value("Type").toString() == QLatin1String("float")) {
                // Both sides are taken through toFloat, so the double read from the camera matches
                // the page's value at float precision.
                QCOMPARE(shown.toFloat(), CameraValue(g.c, p).toFloat());
            } else if (kind.isEmpty() || kind == QLatin1String("link") || kind == QLatin1String("sub_param")) {
                QCOMPARE(shown.toString(), CameraValue(g.c, p).toString());
            } else {
                // region values: what the row holds is the camera's text read back
                QVERIFY2(!shown.toString().isEmpty(), qPrintable(name));
                // GetValue accepts the row name as well as the feature name and must give the same
                // value.
                QCOMPARE(Pages()->GetValue(g.page, name), shown);
            }
        }
        // The anchored expression counts every widget whose objectName starts with "row_": exactly
        // one row per visible parameter, and none for hidden ones.
        QCOMPARE(g.page->findChildren<QWidget*>(QRegularExpression("^row_")).size(), visible);
        // Building and showing a page raises no change event.
        QVERIFY(g.rec.events.isEmpty());
    }

    void editsReachTheCameraAndRaiseEvent1()
    {
        PageGuard g(1, "blob");
        QVERIFY(g.page);
        // Ctrl+A selects the current value so the typed "25" replaces it instead of adding to it;
        // Return commits the edit.
        auto* spin = g.In<QAbstractSpinBox>("BlobNumberLimitHigh", "edit");
        QVERIFY(spin);
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, "25");
        QVERIFY(g.rec.events.isEmpty());   // nothing is written while typing
        QTest::keyClick(spin, Qt::Key_Return);
        IntValueInfo v;
        QVERIFY(g.c->GetIntValue(g.Feature("BlobNumberLimitHigh").toUtf8().constData(), &v));
        QCOMPARE(v.nCurValue, qint64(25));
        // One committed edit raises exactly one event, with reason 1. Its node names the full
        // camera feature, not the row name.
        QCOMPARE(g.rec.Reasons(), QList<int>{1});
        QCOMPARE(g.rec.events.first().second->featureName, g.Feature("BlobNumberLimitHigh"));
        // A committed edit also marks the scheme modified.
        QVERIFY(g.c->IsSchemeModified());

        // A second guard opens camera 1 again while g still holds its own object and page.
        PageGuard b(1, "ifmodule");
        auto* edit = b.In<QLineEdit>("IfmoduleExternAlgoRunImgName", "edit");
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, "LOT-7");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(CameraText(b.c, b.Feature("IfmoduleExternAlgoRunImgName")), QStringLiteral("LOT-7"));
        QCOMPARE(b.rec.Reasons(), QList<int>{1});
    }

    // FailNext makes the next SetIntValue on SIM0000001 fail with that code and text. The page
    // must raise no event, show the text in lblStatus and put the camera's value back in the row:
    // 10, the value after the reset in init.
    void refusedWriteShowsTheCameraText()
    {
        PageGuard g(1, "blob");
        QVERIFY(g.page);
        YdSimWorld::Instance().FailNext(QStringLiteral("SIM0000001"), QStringLiteral("SetIntValue"), 0x90006006u,
                                        QStringLiteral("Value refused by test."));
        auto* spin = g.In<QAbstractSpinBox>("BlobNumberLimitHigh", "edit");
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, "30");
        QTest::keyClick(spin, Qt::Key_Return);
        QVERIFY(g.rec.events.isEmpty());
        auto* status = g.page->findChild<QLabel*>("lblStatus");
        QVERIFY(status && status->isVisible());
        QVERIFY2(status->text().contains("Value refused by test."), qPrintable(status->text()));
        QCOMPARE(Pages()->GetValue(g.page, "BlobNumberLimitHigh").toLongLong(), qint64(10));   // the camera's value again
    }

    // The two ends of an OK range, edited one after the other in either order: an end that would
    // put the lower above the upper is refused on the page with the reason (nothing reaches the
    // camera) and the row shows the camera's value again.
    void reversedRangeRefused_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("second");      // empty: one edit only
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<QString>("status");      // empty: every edit taken
        // Arguments are lower then upper. For example, typing 1000 into the lower end while the
        // upper is 10 gives "(1000) ... (10)", the first row.
        const QString reason = QStringLiteral("The lower limit (%1) may not lie above the upper limit (%2).");
        // blob: count 1..10; intensitymeasure (inside the branch): 50..200
        QTest::newRow("lower above upper") << "blob" << "BlobNumberLimitLow" << "1000" << "" << "" << reason.arg(1000).arg(10);
        // Upper 0 against the lower end's value of 1 is refused with (1) and (0).
        QTest::newRow("upper below lower") << "blob" << "BlobNumberLimitHigh" << "0" << "" << "" << reason.arg(1).arg(0);
        // The upper end goes to 1000 first, so a lower end of 1000 is then equal to it and
        // accepted; an empty status means both edits were taken.
        QTest::newRow("upper raised, then lower") << "blob" << "BlobNumberLimitHigh" << "1000" << "BlobNumberLimitLow"
                                                  << "1000" << QString();
        // Lower 8 lies inside 1..10 and is taken; the upper end 7 is then below it and refused
        // with (8) and (7).
        QTest::newRow("lower raised, then upper under it") << "blob" << "BlobNumberLimitLow" << "8" << "BlobNumberLimitHigh"
                                                           << "7" << reason.arg(8).arg(7);
        QTest::newRow("measure lower above upper") << "intensitymeasure" << "IntensitymeasureMeasureLimitLow" << "250"
                                                   << "" << "" << reason.arg(250).arg(200);
    }
    // Edits go into the rows by select-all, typing and Return, as a person would. Only the last
    // row edited is checked, against the status column; a non-empty status means that edit was
    // refused.
    void reversedRangeRefused()
    {
        QFETCH(QString, type);
        QFETCH(QString, first);
        QFETCH(QString, firstText);
        QFETCH(QString, second);
        QFETCH(QString, secondText);
        QFETCH(QString, status);
        PageGuard g(1, type.toLatin1().constData());
        QVERIFY(g.page);
        auto type_ = [&g](const QString& row, const QString& text) {
            auto* spin = g.In<QAbstractSpinBox>(row, "edit");
            QVERIFY(spin);
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, text);
            QTest::keyClick(spin, Qt::Key_Return);
        };
        // The row whose outcome is checked: the second one when a second edit is given, otherwise
        // the first.
        const QString last = second.isEmpty() ? first : second;
        const QString lastText = second.isEmpty() ? firstText : secondText;
        // Read before any edit, so a refused single edit can be compared with what the row held
        // before.
        const QVariant before = Pages()->GetValue(g.page, last);
        type_(first, firstText);
        if (!second.isEmpty()) {
            // With two edits the first must have been taken before the second is typed; the log is
            // cleared after it so only the second edit's calls are examined.
            QCOMPARE(Pages()->GetValue(g.page, first).toDouble(), firstText.toDouble());
            YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
            type_(second, secondText);
        } else {
            YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
        }
        auto* shown = g.page->findChild<QLabel*>("lblStatus");
        QVERIFY(shown);
        // Every edit taken: the status label stays hidden and the row shows the typed number.
        if (status.isEmpty()) {
            QVERIFY(!shown->isVisible());
            QCOMPARE(Pages()->GetValue(g.page, last).toDouble(), lastText.toDouble());
            return;
        }
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->text(), status);
        const QVariant kept = second.isEmpty() ? before : Pages()->GetValue(g.page, last);
        QCOMPARE(Pages()->GetValue(g.page, last).toDouble(), kept.toDouble());
        // A refused edit must not leave the typed number in the row.
        QVERIFY(Pages()->GetValue(g.page, last).toDouble() != lastText.toDouble());
        // No logged call may start with "Set": the refusal happened on the page and nothing was
        // written to the camera.
        for (const auto& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000001")))
            QVERIFY2(!call.operation.startsWith(QLatin1String("Set")), qPrintable(call.operation + " " + call.arguments));
    }

    // A command the camera carries out raises event 2 and the template row shows its new state;
    // one it refuses (no picture to train from) raises nothing and the page gives the reason.
    void commandRowRaisesEvent2_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("trained") << true;
        QTest::newRow("refused") << false;
    }
    // With a picture, one RunOnce result must reach this camera object before the train button is
    // clicked. Without one, the click raises no event and the page shows why. The template summary
    // follows the outcome either way.
    void commandRowRaisesEvent2()
    {
        QFETCH(bool, picture);
        PageGuard g(1, "patmatch");
        auto* button = g.In<QPushButton>("PatmatchTrainCommand", "edit");
        QVERIFY(button);
        if (picture) {
            // one frame delivered to the page's camera object: the picture on screen
            static QAtomicInt frames;
            frames = 0;
            g.c->RegisterResultCallback([](const FrameInfo*, const SOLUTION_RESULT*, const void*, void*) { ++frames; }, nullptr);
            QVERIFY(g.c->RunOnce());
            // Polls for up to 10 s while the event loop runs, until the frame has arrived.
            QTRY_VERIFY_WITH_TIMEOUT(frames.loadAcquire() > 0, 10000);
            // Unregistered before the click so the callback is not left on the camera object.
            g.c->RegisterResultCallback(nullptr, nullptr);
        }
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(g.rec.Reasons(), picture ? QList<int>{2} : QList<int>());
        auto* status = g.page->findChild<QLabel*>("lblStatus");
        QVERIFY(status != nullptr);
        // Compared relative to the page, so the check depends only on whether the page hides or
        // shows the label.
        QCOMPARE(status->isVisibleTo(g.page), !picture);
        if (!picture)
            QCOMPARE(status->text(), QStringLiteral("No image on screen to train the template from."));
        auto* summary = g.In<QLabel>("PatmatchTemplate", "summary");
        QVERIFY(summary != nullptr);
        QCOMPARE(summary->text(), picture ? QStringLiteral("Trained") : QStringLiteral("Not trained"));
    }

    // Reason code expected from each button. An empty row means the button belongs to the page
    // itself and is found anywhere on it by objectName, as on the baseimage page.
    void buttonsRaiseTheirEvents_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("reason");
        QTest::newRow("draw ROI") << 1 << "blob" << "BlobRoi" << "btnDraw" << 10;
        QTest::newRow("show ROI") << 1 << "blob" << "BlobRoi" << "btnShow" << 11;
        QTest::newRow("adjust ROI") << 1 << "blob" << "BlobRoi" << "btnAdjust" << 15;
        QTest::newRow("edit image ROI") << 1 << "image" << "ImageRoi" << "btnDraw" << 10;
        QTest::newRow("take focus area") << 1 << "image" << "FocusArea" << "btnDraw" << 10;
        QTest::newRow("show histogram") << 1 << "intensitymeasure" << "IntensitymeasureHist" << "btnShowHist" << 14;
        QTest::newRow("close histogram") << 1 << "intensitymeasure" << "IntensitymeasureHist" << "btnCloseHist" << 16;
        QTest::newRow("link") << 1 << "coderecog" << "CodeRecogMatchString" << "btnLink" << 17;
        QTest::newRow("bound parameter") << 1 << "format" << "SINGLE_format_sub_status" << "btnLink" << 17;
        QTest::newRow("gallery from acquired") << 3 << "idemodule" << "IdemoduleGallery" << "btnFromAcquired" << 18;
        QTest::newRow("gallery from test images") << 3 << "idemodule" << "IdemoduleGallery" << "btnFromTest" << 19;
        QTest::newRow("exception image") << 3 << "idemodule" << "IdemoduleGallery" << "btnException" << 20;
        QTest::newRow("template train") << 1 << "patmatch" << "PatmatchTemplate" << "btnTrain" << 21;
        QTest::newRow("add to class") << 3 << "olclassify" << "OlclassifyGallery" << "btnAddClass" << 23;
        QTest::newRow("set current image") << 1 << "baseimage" << "" << "btnSetCurrent" << 3;
        QTest::newRow("import from camera") << 1 << "baseimage" << "" << "btnFromCamera" << 4;
        QTest::newRow("import from PC") << 1 << "baseimage" << "" << "btnFromPC" << 5;
        QTest::newRow("run on base image") << 1 << "baseimage" << "" << "btnRunBase" << 6;
    }

    // A click raises exactly one event with the button's reason. Page-level buttons pass a node
    // carrying the module id and the module type as kind, with an empty feature. Row buttons pass
    // the node of their row's feature.
    void buttonsRaiseTheirEvents()
    {
        QFETCH(int, camera);
        QFETCH(QString, type);
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(int, reason);
        PageGuard g(camera, type.toUtf8().constData());
        QVERIFY(g.page);
        auto* b = row.isEmpty() ? g.page->findChild<QPushButton*>(button) : g.In<QPushButton>(row, button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(g.rec.Reasons(), QList<int>{reason});
        ParamNode* node = g.rec.events.first().second;
        // the page's own buttons name the module they act on: a receiver ignores a null node
        if (row.isEmpty()) {
            QVERIFY(node != nullptr);
            QCOMPARE(node->moduleId, g.moduleId);
            QCOMPARE(node->kind, type);
            QVERIFY(node->featureName.isEmpty());
        } else
            QCOMPARE(node->featureName, g.Feature(row));
    }

    // The host asked for pictures, or asked its question, closes the page meanwhile (its camera
    // went away while its dialog or box was open, and its object with it): the row that asked
    // touches nothing of the freed page afterwards (the sanitizer build sees a use after free)
    // and asks nothing of the closed object (any build).
    void pageFreedWhileItsRowAsks_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        QTest::newRow("From Acquired") << 3 << "idemodule" << "IdemoduleGallery" << "btnFromAcquired";
        QTest::newRow("Exception Image") << 3 << "idemodule" << "IdemoduleGallery" << "btnException";
        QTest::newRow("Add to Class") << 3 << "olclassify" << "OlclassifyGallery" << "btnAddClass";
        QTest::newRow("Train") << 1 << "patmatch" << "PatmatchTemplate" << "btnTrain";
    }
    // The click's callback deletes the page and closes the camera while the page is still handling
    // that click. The page must not touch itself or ask the closed object anything once the
    // callback returns.
    void pageFreedWhileItsRowAsks()
    {
        QFETCH(int, camera);
        QFETCH(QString, module);
        QFETCH(QString, row);
        QFETCH(QString, button);
        // Derives from QObject so the owner pointer can go through QObject* in Close, as in
        // Recorder::Record.
        struct Closer : QObject
        {
            QWidget* page = nullptr;
            IYdDeviceControl* camera = nullptr;
            QString serial;
            static void Close(int, void*, void* owner)
            {
                auto* self = static_cast<Closer*>(static_cast<QObject*>(owner));
                delete self->page;
                self->page = nullptr;
                SimFixture::Close(self->camera);
                ClosedObjectCalls::Mark(self->serial);
            }
        } closer;
        IYdDeviceControl* c = SimFixture::Open(camera);
        QVERIFY(c);
        closer.camera = c;
        // The camera number is appended to the prefix, e.g. 3 gives "SIM0000003", the serial used
        // for camera 1 elsewhere as "SIM0000001".
        closer.serial = QStringLiteral("SIM000000%1").arg(camera);
        const int id = c->FindModuleByType(module.toUtf8().constData());
        // A negative id means the camera has no module of that type; the type name is printed on
        // failure.
        QVERIFY2(id >= 0, qPrintable(module));
        closer.page = Pages()->CreateParamUI(c, id, true, nullptr);
        QVERIFY(closer.page);
        Pages()->RegisterChangeCallback(closer.page, &Closer::Close, &closer);
        closer.page->show();
        QWidget* r = closer.page->findChild<QWidget*>(QStringLiteral("row_") + row);
        auto* b = r != nullptr ? r->findChild<QPushButton*>(button) : nullptr;
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        // Already null when mouseClick returns, so the callback ran synchronously inside the
        // click.
        QVERIFY2(closer.page == nullptr, "the host closed the page");
        // The test expects an empty list for this serial.
        QCOMPARE(ClosedObjectCalls::Of(closer.serial), QStringList());
    }

    // editorLook false: the ROI row is still there, but its action buttons such as btnDraw are
    // not.
    void settingsLookHasNoActionButtons()
    {
        PageGuard g(1, "blob", false);
        QVERIFY(g.page);
        QVERIFY(g.page->findChild<QWidget*>("row_BlobRoi"));
        QVERIFY(!g.page->findChild<QPushButton*>("btnDraw"));
    }

    // btnShow hands over the ROI row's node. Its value is edited in place, applied through
    // ApplyParamValue, read back from the camera's text and cleared again with btnClear.
    void roiRoundTripsThroughItsValue()
    {
        PageGuard g(1, "blob");
        QTest::mouseClick(g.In<QPushButton>("BlobRoi", "btnShow"), Qt::LeftButton);
        QCOMPARE(g.rec.events.size(), 1);
        ParamNode* node = g.rec.events.first().second;
        QCOMPARE(node->nodeType, int(ParamNode::Roi));
        auto* roi = dynamic_cast<YdParseUIXml::ROIParamValue*>(node->value);
        QVERIFY(roi);
        // Allowed shapes as a bit mask: 2|4|8|32 is 46. Shape codes 8 and 32 yield the circle and
        // polygon data cast below.
        QCOMPARE(roi->roiTypeMask, 2 | 4 | 8 | 32);
        QCOMPARE(roi->maxShapeCount, 4);
        QCOMPARE(roi->entryCount(), 1);

        roi->clearEntries();
        // 3 is not a single shape code, so no shape data is created for it.
        QVERIFY(Pages()->CreateROITypeData(3) == nullptr);
        auto* circle = static_cast<YdParseUIXml::ROICircleTypeData*>(Pages()->CreateROITypeData(8));
        circle->cx = 0.3f, circle->cy = 0.4f, circle->r = 0.1f;
        auto* polygon = static_cast<YdParseUIXml::ROIPolygonTypeData*>(Pages()->CreateROITypeData(32));
        polygon->points = {QPointF(0.1, 0.1), QPointF(0.2, 0.1), QPointF(0.2, 0.3)};
        polygon->number = 1;
        QVERIFY(roi->appendEntry(circle));
        QVERIFY(roi->appendEntry(polygon));
        roi->drawFlag = 1;
        g.rec.events.clear();
        // Applying writes the value to the camera and raises reason 1, then reason 13.
        QVERIFY(Pages()->ApplyParamValue(g.page, node));
        QCOMPARE(g.rec.Reasons(), (QList<int>{1, 13}));

        YdParseUIXml::ROIParamValue stored;
        // The camera keeps the region as text. Decoding it gives entries keyed by shape code, so
        // the circle is under 8 and the polygon under 32.
        QVERIFY(YdParseUIXml::ParamValueCodec::Decode(CameraText(g.c, g.Feature("BlobRoi")), &stored));
        QCOMPARE(stored.entries.keys(), (QList<int>{8, 32}));
        const auto* c2 = static_cast<YdParseUIXml::ROICircleTypeData*>(stored.entries.value(8).first());
        QCOMPARE(c2->r, 0.1f);
        QCOMPARE(stored.entries.value(32).first()->number, 1);
        // The row's summary also follows the applied value.
        QVERIFY(g.In<QLabel>("BlobRoi", "summary")->text().contains("Polygon"));

        // another page of the same module sees it once asked to update
        PageGuard other(1, "blob");
        QCOMPARE(Pages()->GetValue(other.page, "BlobRoi"), Pages()->GetValue(g.page, "BlobRoi"));

        // Clearing raises reason 12 as its last event and leaves the camera's stored region with
        // no entries.
        QTest::mouseClick(g.In<QPushButton>("BlobRoi", "btnClear"), Qt::LeftButton);
        QCOMPARE(g.rec.Reasons().last(), 12);
        QVERIFY(YdParseUIXml::ParamValueCodec::Decode(CameraText(g.c, g.Feature("BlobRoi")), &stored));
        QCOMPARE(stored.entryCount(), 0);
    }

    // A handle released once is refused by every member afterwards, even with a node it produced.
    // Applying, updating, reading, result data and a new registration change nothing on the camera
    // and raise nothing. Releasing the same handle again must also be accepted.
    void releasedOrUnknownHandlesAreIgnored()
    {
        PageGuard g(1, "blob");
        QTest::mouseClick(g.In<QPushButton>("BlobRoi", "btnShow"), Qt::LeftButton);
        ParamNode* node = g.rec.events.first().second;
        const QString before = CameraText(g.c, g.Feature("BlobRoi"));
        QWidget* page = g.page;
        Pages()->ReleaseParamUI(page);
        g.rec.events.clear();
        // the handle and its node are gone; no member may touch them
        QVERIFY(!Pages()->ApplyParamValue(page, node));
        QVERIFY(!Pages()->UpdateParamUI(page, node));
        QVERIFY(!Pages()->GetValue(page, "BlobRoi").isValid());
        Pages()->SetResultData(page, QVector<RESULT_ITEM>(2));
        Pages()->RegisterChangeCallback(page, &Recorder::Record, &g.rec);
        Pages()->ReleaseParamUI(page);
        // Nulled so the guard's destructor does not release the same handle a third time.
        g.page = nullptr;
        QCOMPARE(CameraText(g.c, g.Feature("BlobRoi")), before);
        QVERIFY(g.rec.events.isEmpty());

        // A widget never made by CreateParamUI is refused the same way.
        QWidget stranger;
        QVERIFY(!Pages()->ApplyParamValue(&stranger, nullptr));
        QVERIFY(!Pages()->GetValue(&stranger, "BlobRoi").isValid());

        // a page deleted with the window it was put in is no handle either
        PageGuard h(1, "blob");
        // The window becomes the page's parent, so destroying the window deletes the page through
        // Qt's ownership. The plugin is never told, yet GetValue on the stale pointer must return
        // an invalid value.
        auto window = std::make_unique<QWidget>();
        h.page->setParent(window.get());
        QWidget* gone = h.page;
        window.reset();
        h.page = nullptr;
        QVERIFY(!Pages()->GetValue(gone, "BlobNumberLimitHigh").isValid());
    }

    // A node may only be applied to the page that produced it: page b refuses a's node and raises
    // nothing.
    void nodeOfAnotherPageIsRefused()
    {
        PageGuard a(1, "blob");
        PageGuard b(1, "blob");
        QTest::mouseClick(a.In<QPushButton>("BlobRoi", "btnShow"), Qt::LeftButton);
        QVERIFY(!Pages()->ApplyParamValue(b.page, a.rec.events.first().second));
        QVERIFY(b.rec.events.isEmpty());
    }

    // The third row's list has six entries, including a non-object 7 and an ROI whose mask has no
    // known shape bit; only two nodes are expected from it.
    void malformedDescriptions_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("nodes");
        QTest::newRow("no parameter list") << R"({"ModuleID":10})" << false << 0;
        QTest::newRow("list of the wrong type") << R"({"ModuleID":10,"Params":"x"})" << false << 0;
        QTest::newRow("unknown kind, hidden, no feature skipped")
            << R"({"ModuleID":10,"Params":[{"Name":"a","Feature":"M10.a","Type":"int"},{"Name":"b","Feature":"M10.b","Type":"blob"},
                  {"Name":"c","Feature":"M10.c","Type":"int","Hidden":true},{"Name":"d","Type":"int"},7,
                  {"Name":"e","Feature":"M10.e","Type":"string","Kind":"roi","RoiMask":4096}]})" << true << 2;
    }

    // Parse's result must match "accepted", and error must be empty exactly when it is. The caller
    // owns the returned nodes and deletes each one after counting it.
    void malformedDescriptions()
    {
        QFETCH(QString, json);
        QFETCH(bool, accepted);
        QFETCH(int, nodes);
        QList<YdParamDescriptionParser::Group> groups;
        QString error;
        QCOMPARE(YdParamDescriptionParser::Parse(QJsonDocument::fromJson(json.toUtf8()).object(), &groups, &error), accepted);
        QCOMPARE(error.isEmpty(), accepted);
        int count = 0;
        for (const auto& g : groups) {
            count += g.nodes.size();
            for (ParamNode* n : g.nodes) {
                if (auto* roi = dynamic_cast<YdParseUIXml::ROIParamValue*>(n->value))
                    QCOMPARE(roi->roiTypeMask, 0);   // bits beyond the known shapes are dropped
                delete n;
            }
        }
        QCOMPARE(count, nodes);
    }

    // Registering gone replaces g.rec's registration. Once gone is destroyed, the link click
    // reaches no recorder: g.rec stays empty and the destroyed owner is not called.
    void callbackOwnerAndLinkNames()
    {
        PageGuard g(1, "format");
        {
            Recorder gone;
            Pages()->RegisterChangeCallback(g.page, &Recorder::Record, &gone);
        }
        // the owner went: its registration with it
        QTest::mouseClick(g.In<QPushButton>("SINGLE_format_sub_status", "btnLink"), Qt::LeftButton);
        QVERIFY(g.rec.events.isEmpty());

        // link rows name the module by the host's name map
        const int blob = g.c->FindModuleByType("blob");
        // Binds the format row to the blob module's Result.Count before its raw text is set.
        QVERIFY(g.c->SetSubParam(1, g.moduleId, "SINGLE_format_sub_status", blob, "Result.Count"));
        // Raw link text is the module id and type name, e.g. id 4 gives "4 blob.Result.Count".
        const QByteArray key = QStringLiteral("%1 blob.Result.Count").arg(blob).toUtf8();
        QVERIFY(g.c->SetStringValueRaw(g.Feature("SINGLE_format_sub_status").toUtf8().constData(), key.constData()));
        QMap<QString, QStringList> names;
        QVERIFY(g.c->GetModuleNameMap(&names));
        QMap<QString, QStringList> renamed = names;
        // The first entry of the list for "blob" is the name the page shows in place of the type,
        // so id 4 reads "4 Spots.Result.Count".
        renamed.insert("blob", QStringList{"Spots", "Spots", "", ""});
        Pages()->SetModuleNameMap(renamed);
        // A new page is made after SetModuleNameMap, so it reads the changed map.
        QWidget* page = Pages()->CreateParamUI(g.c, g.moduleId, true, nullptr);
        const QString shown = page->findChild<QWidget*>("row_SINGLE_format_sub_status")->findChild<QLineEdit*>("edit")->text();
        Pages()->ReleaseParamUI(page);
        // The original map is put back before the comparison, so a failing QCOMPARE does not leave
        // the renamed map in place for later tests.
        Pages()->SetModuleNameMap(names);
        QCOMPARE(shown, QStringLiteral("%1 Spots.Result.Count").arg(blob));
    }

    // The page speaks the client's language, not the system's, and follows a switch at once:
    // group headers, parameter labels, enumeration entries and buttons.
    void pageFollowsTheClientsLanguage()
    {
        // The page is compared with fixed English texts, so the client's language is set to
        // English first.
        PluginLanguage language;
        language.English();
        PageGuard g(1, "image");
        QVERIFY(g.page != nullptr);
        auto labelOf = [&](const char* row) {
            QWidget* r = g.page->findChild<QWidget*>(QStringLiteral("row_") + QLatin1String(row));
            QLabel* l = r != nullptr ? r->findChild<QLabel*>() : nullptr;
            return l != nullptr ? l->text() : QString();
        };
        auto header = [&] { return g.page->findChild<QLabel*>(QStringLiteral("group_Basic"))->text(); };
        QCOMPARE(labelOf("ExposureTime"), QStringLiteral("Exposure Time"));
        QCOMPARE(header(), QStringLiteral("Basic"));
        QPushButton* draw = g.page->findChild<QPushButton*>(QStringLiteral("btnDraw"));
        QVERIFY(draw != nullptr);
        const QString drawEnglish = draw->text();

        QVERIFY(language.Chinese({"ydparseuixml_zh"}));
        // Polled until the label changes. A page that already exists must follow the switch
        // without being rebuilt.
        QTRY_COMPARE(labelOf("ExposureTime"), QString::fromUtf8("曝光时间"));
        QCOMPARE(header(), QString::fromUtf8("基本"));
        QVERIFY(draw->text() != drawEnglish);
        // a page made while the client is in Chinese starts in Chinese
        PageGuard later(1, "image");
        // A page created after the switch starts in Chinese.
        QCOMPARE(later.page->findChild<QLabel*>(QStringLiteral("group_Basic"))->text(), QString::fromUtf8("基本"));

        language.English();
        QTRY_COMPARE(labelOf("ExposureTime"), QStringLiteral("Exposure Time"));
        // Switching back restores the button's exact English text, not just a different one.
        QCOMPARE(draw->text(), drawEnglish);
    }

    void resultDataAndMissingDescriptions()
    {
        PageGuard g(1, "blob");
        // Three result items are reported on the page's lblResults label as "3 result items".
        Pages()->SetResultData(g.page, QVector<RESULT_ITEM>(3));
        auto* label = g.page->findChild<QLabel*>("lblResults");
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("3 result items"));
        // A null camera object, or a module id the camera does not have such as 999, gives no
        // page.
        QVERIFY(Pages()->CreateParamUI(nullptr, 0, true, nullptr) == nullptr);
        QVERIFY(Pages()->CreateParamUI(g.c, 999, true, nullptr) == nullptr);
    }
};

QTEST_MAIN(TstParamPage)
#include "tst_parampage.moc"
