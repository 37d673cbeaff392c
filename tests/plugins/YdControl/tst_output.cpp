// Output configuration, result logic, communication protocols, the tool-tree extensions and the
// local saving of inspected frames of the simulated cameras.

#include <QtCore/QDirIterator>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <atomic>
#include <mutex>

#include "RunProbe.h"
#include "SimFixture.h"
#include "YdSaveImageReportInterface.h"
#include "YdSimCamera.h"
#include "YdSimWorld.h"
#include "ops/YdSimCameraStore.h"

#ifdef YDTEST_HAS_SYSPORT
#include "OwnFile.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Every leaf of a parameter JSON as "<id> <name>.<path>" with its type.
void Leaves(const QJsonArray& params, const QString& prefix, QMap<QString, QString>* out)
{
    // Walks one level of parameters. Each entry's key is the caller's prefix, a dot and its
    // PubName, so nested names build up as in "10 blob.Result.Count".
    for (const QJsonValue& v : params) {
        const QJsonObject o = v.toObject();
        const QString key = prefix + QLatin1Char('.') + o.value("PubName").toString();
        // An entry with a SubObject is a group and adds only its children; an empty SubObject adds
        // nothing. Every other entry is a leaf, stored with its PubNameType.
        if (o.contains("SubObject"))
            Leaves(o.value("SubObject").toArray(), key, out);
        else
            out->insert(key, o.value("PubNameType").toString());
    }
}

// Flattens a whole output-parameter document. Each element of "data" is one module, whose leaves
// get the prefix "<ModuleID> <ModuleName>", for example "10 blob".
QMap<QString, QString> Leaves(const QJsonObject& json)
{
    // A QMap keeps one type per key, so a repeated path keeps only the last type inserted.
    QMap<QString, QString> out;
    for (const QJsonValue& m : json.value("data").toArray()) {
        const QJsonObject o = m.toObject();
        // Starts the recursion at the module's SubObject, with the module's id and name as the
        // prefix.
        Leaves(o.value("SubObject").toArray(), QStringLiteral("%1 %2").arg(o.value("ModuleID").toInt()).arg(o.value("ModuleName").toString()),
               &out);
    }
    return out;
}

// Collects what OnImage is given. The mutex matters because the callback runs on a thread other
// than the test's, which localSaving checks.
struct Saved
{
    std::mutex m;
    // Paths, sizes and flags are appended together, so the same index refers to the same picture
    // in all three lists.
    QStringList paths;
    QList<QSize> sizes;
    QList<int> flags;
    // The thread of the latest callback call; it is compared with the test thread afterwards.
    Qt::HANDLE thread = nullptr;
};
// The image callback takes no user pointer, so it reaches its collector through this global.
// localSaving points it at a local before registering and sets it back to null at the end.
Saved* g_saved = nullptr;

// The image callback for local saving. It records the path, the image size and the flag, then
// writes the picture itself. localSaving checks that the file exists afterwards.
void OnImage(const QString* path, QImage* image, const SOLUTION_RESULT* result, int flag)
{
    // Holds the lock across all the appends, so a reader never sees one list longer than the
    // others.
    std::lock_guard<std::mutex> l(g_saved->m);
    g_saved->paths.append(*path);
    g_saved->sizes.append(image->size());
    g_saved->flags.append(flag);
    g_saved->thread = QThread::currentThreadId();
    Q_UNUSED(result);
    image->save(*path, "JPG");   // the client's painter draws and writes
}

// What the camera had taken of a frame when its result callback began.
struct SeenAtDelivery
{
    // Guards the two lists, because the result callback writes them from the delivery thread.
    std::mutex m;
    QList<qint64> queued;    // pictures queued for local saving
    QList<int> stored;       // images in the camera's acquired-image store
};

// A result callback that records, while the frame is being delivered, how many pictures of camera
// index 1 are queued and how many images camera SIM0000001's store holds.
void OnFrameReadSaving(const FrameInfo*, const SOLUTION_RESULT*, const void*, void* user)
{
    // The user pointer is the SeenAtDelivery passed at registration. It must stay alive until the
    // callback is unregistered.
    auto* seen = static_cast<SeenAtDelivery*>(user);
    qint64 written = 0, queued = 0;
    // Only the queued count is kept; the written count is read and dropped.
    SimFixture::Plugin()->GetSaveImageProgress(1, &written, &queued);
    // Reads the store straight from the simulated camera, without going through the control
    // interface.
    const int stored = YdSimWorld::Instance().CameraBySerial(QStringLiteral("SIM0000001"))->Ext<YdSimCameraStore>()->ImageCount();
    std::lock_guard<std::mutex> l(seen->m);
    seen->queued.append(queued);
    seen->stored.append(stored);
}

}

// Tests of output configuration, result logic, protocols, tool-tree operations and local picture
// saving, each on a freshly reset simulated world.
class TstOutput : public QObject
{
    Q_OBJECT

private slots:
    // Resets the simulated world before each test function and before each data row, so schemes,
    // stores and module edits do not leak between tests.
    void init() { SimFixture::ResetWorld(); }

    // In the reset world LogicType is 1 with 4 supported entries. Setting it marks the scheme
    // modified and shows up through both the logic accessor and the scheme feature.
    void logicParam()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        EnumValueInfo v;
        QVERIFY(g.c->GetLogicParam("logic", "LogicType", &v));
        QCOMPARE(v.nCurValue, 1u);
        QCOMPARE(v.nSupportedNum, 4u);
        QVERIFY(!g.c->IsSchemeModified());
        QVERIFY(g.c->SetLogicParam("logic", "LogicType", 4));
        QVERIFY(g.c->IsSchemeModified());
        QVERIFY(g.c->GetLogicParam("logic", "LogicType", &v));
        QCOMPARE(v.nCurValue, 4u);
        // the same value as the scheme feature
        QVERIFY(g.c->GetEnumValue("LogicType", &v, true));
        QCOMPARE(v.nCurValue, 4u);
        // Setting 5 is refused while 4 was accepted; the refusal sets 0x90006006.
        QVERIFY(!g.c->SetLogicParam("logic", "LogicType", 5));
        QCOMPARE(SimFixture::Code(g.c), 0x90006006u);
        // An unknown key in a known module gives 0x9000600B, the same code a missing module gives
        // in missingOutputModule.
        QVERIFY(!g.c->GetLogicParam("logic", "Other", &v));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Bu);
    }

    void moduleBoolParams_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("initial");
        // The initial value of each module's enable switch in the reset scheme of camera 1.
        QTest::newRow("save image") << "saveimage" << "saveimage_enable" << false;
        QTest::newRow("format") << "format" << "FormatEnable" << false;
        QTest::newRow("io") << "iomodule" << "iomodule_enable" << true;
    }
    void moduleBoolParams()
    {
        QFETCH(QString, module);
        QFETCH(QString, key);
        QFETCH(bool, initial);
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // v starts as the opposite of the expected value, so the comparison proves the getter
        // wrote it.
        bool v = !initial;
        QVERIFY(g.c->GetModuleBoolParam(module, key, &v));
        QCOMPARE(v, initial);
        // The setter takes a pointer to the value. Flipping the switch must mark the scheme
        // modified.
        bool flip = !initial;
        QVERIFY(g.c->SetModuleBoolParam(module, key, &flip));
        QVERIFY(g.c->GetModuleBoolParam(module, key, &v));
        QCOMPARE(v, !initial);
        QVERIFY(g.c->IsSchemeModified());
        // An unknown key in an existing module must fail with 0x9000600B.
        QVERIFY(!g.c->GetModuleBoolParam(module, "nope", &v));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Bu);
    }

    void missingOutputModule()
    {
        // Removes "saveimage" from the Bottle_Cap scheme of SIM0000001 before the control is
        // opened, so the getter and IsModuleFinished find no such module.
        QVERIFY(YdSimWorld::Instance().DropModule("SIM0000001", "Bottle_Cap", "saveimage"));
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        bool v = false;
        QVERIFY(!g.c->GetModuleBoolParam("saveimage", "saveimage_enable", &v));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Bu);
        QVERIFY(!g.c->IsModuleFinished("saveimage", &v));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Bu);
    }

    void ngOutputPrompt_data()
    {
        QTest::addColumn<bool>("enable");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // The rows mark the accepted text: at most 15 characters (15 passes, 16 fails), the signs
        // in the second row, no blank, no non-ASCII character and no line break.
        QTest::newRow("plain") << true << "NG_01" << true;
        QTest::newRow("all allowed signs") << true << "a.!@#^-=+,_9" << true;
        QTest::newRow("fifteen") << true << "ABCDEFGHIJKLMNO" << true;
        QTest::newRow("sixteen") << true << "ABCDEFGHIJKLMNOP" << false;
        QTest::newRow("blank") << true << "NG 1" << false;
        // Empty text is refused while the prompt is enabled but accepted when it is disabled, as
        // the next row shows.
        QTest::newRow("empty while on") << true << "" << false;
        QTest::newRow("empty while off") << false << "" << true;
        QTest::newRow("not ascii") << true << QString::fromUtf8("\xc3\xa9") << false;
        QTest::newRow("line break at the end") << true << "NG_01\n" << false;
    }
    void ngOutputPrompt()
    {
        QFETCH(bool, enable);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        QCOMPARE(g.c->SetNGOutputConfig(enable, text), accepted);
        // An accepted row leaves code 0. A refused row must leave 0x90006006.
        QCOMPARE(SimFixture::Code(g.c), accepted ? 0u : 0x90006006u);
        bool e = false;
        QString t;
        QVERIFY(g.c->GetNGOutputConfig(&e, &t));
        if (accepted) {
            QCOMPARE(e, enable);
            QCOMPARE(t, text);
        } else {
            // A refused set leaves the stored text as the reset world has it: an empty, null
            // QString.
            QCOMPARE(t, QString());
        }
    }

    void formatTable()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // Starts as true, so the check below proves the call reported the module as not finished.
        bool finished = true;
        QVERIFY(g.c->IsModuleFinished("format", &finished));
        QVERIFY(!finished);
        FormatOutputData d;
        FormatDataItem a;
        // An entry with kind 0 names an output path "<id> <module>.<param>" and shows a display
        // text and separator.
        a.kind = 0;
        a.path = QStringLiteral("10 blob.Count");
        a.displayText = QStringLiteral("Blob.Count");
        a.separator = QStringLiteral(",");
        FormatDataItem b;
        b.kind = 1;
        b.path = QStringLiteral("START");
        FormatArrayItem arr;
        arr.separator = QStringLiteral(";");
        // The array holds a copy of `a` at element 0. Array elements are indexed separately from
        // the table's positions.
        arr.elements.insert(0, a);
        // Data and array items share one position sequence. Here b is at 0, arr at 1 and a at 2,
        // which fills 0 to 2 with no gap.
        d.dataItems.insert(0, b);
        d.dataItems.insert(2, a);
        d.arrayItems.insert(1, arr);
        QVERIFY(g.c->SetOutputEditConfig(&d));
        FormatOutputData back;
        QVERIFY(g.c->GetOutputEditConfig(&back));
        // Only the data-item positions come back as keys; position 1 is held by the array item.
        QCOMPARE(back.dataItems.keys(), (QList<int>{0, 2}));
        QCOMPARE(back.dataItems.value(0).kind, quint8(1));
        QCOMPARE(back.dataItems.value(2).path, a.path);
        QCOMPARE(back.arrayItems.value(1).separator, QStringLiteral(";"));
        QCOMPARE(back.arrayItems.value(1).elements.value(0).displayText, a.displayText);
        QVERIFY(g.c->IsModuleFinished("format", &finished));
        // A stored format table makes the format module count as finished.
        QVERIFY(finished);

        FormatOutputData gap;
        gap.dataItems.insert(0, a);
        // Positions 0 and 2 with nothing at 1 leave a gap, which is refused with 0x90006004.
        gap.dataItems.insert(2, b);
        QVERIFY(!g.c->SetOutputEditConfig(&gap));
        QCOMPARE(SimFixture::Code(g.c), 0x90006004u);
        FormatOutputData twice;
        twice.dataItems.insert(0, a);
        // Position 0 used by both a data item and an array item is refused.
        twice.arrayItems.insert(0, arr);
        QVERIFY(!g.c->SetOutputEditConfig(&twice));
        QVERIFY(g.c->GetOutputEditConfig(&back));
        // The stored table still holds its three entries, two data items and one array, so neither
        // refused set changed it.
        QCOMPARE(back.dataItems.size() + back.arrayItems.size(), 3);   // unchanged
    }

    void customLogic()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // Sets LogicType to 3. Until a custom configuration is stored, IsModuleFinished reports
        // "logic" as not finished.
        QVERIFY(g.c->SetLogicParam("logic", "LogicType", 3));
        bool finished = true;
        QVERIFY(g.c->IsModuleFinished("logic", &finished));
        QVERIFY(!finished);
        int type = 4;
        // Each item is three strings, the last being the "<id> <module>.<param>" path. The first
        // two items are identical, so duplicates are accepted and round-trip unchanged.
        QVector<QStringList> items{{"cn", "Blob.Count", "10 blob.Count"}, {"cn", "Blob.Count", "10 blob.Count"},
                                   {"cn", "Blob.Result.Count", "10 blob.Result.Count"}};
        QVERIFY(g.c->SetCustomLogicConfig(3, &type, &items));
        int typeBack = 0;
        QVector<QStringList> back;
        QVERIFY(g.c->GetCustomLogicConfig(3, &typeBack, &back));
        QCOMPARE(typeBack, 4);
        QCOMPARE(back, items);
        QVERIFY(g.c->IsModuleFinished("logic", &finished));
        QVERIFY(finished);

        // Result.Area of blob is refused with 0x9000600B; its name says it is a float parameter.
        QVector<QStringList> floatParam{{"cn", "Area", "10 blob.Result.Area"}};
        QVERIFY(!g.c->SetCustomLogicConfig(3, &type, &floatParam));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Bu);
        // The path "11 blob.Count" names module 11, while module 11 is patmatch in
        // outputParamJson's rows; this item is refused too.
        QVector<QStringList> wrongType{{"cn", "x", "11 blob.Count"}};
        QVERIFY(!g.c->SetCustomLogicConfig(3, &type, &wrongType));
        // 33 items are refused with 0x90006006, while the 3 items above were accepted.
        QVector<QStringList> many(33, QStringList{"cn", "x", "10 blob.Count"});
        QVERIFY(!g.c->SetCustomLogicConfig(3, &type, &many));
        QCOMPARE(SimFixture::Code(g.c), 0x90006006u);
        int badType = 5;
        // A type of 5 is refused, where 4 was accepted.
        QVERIFY(!g.c->SetCustomLogicConfig(3, &badType, &items));
        // Asking for the custom configuration with 10 as the first argument fails with 0x9000600B.
        QVERIFY(!g.c->GetCustomLogicConfig(10, &typeBack, &back));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Bu);
    }

    void outputParamJson_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<QString>("filter");
        // Keys that must be among the flattened leaves, in "<id> <module>.<path>" form.
        QTest::addColumn<QStringList>("some");
        // When not empty, every leaf must have this type; the FILTER_NULL row leaves it empty
        // because its leaves have mixed types.
        QTest::addColumn<QString>("onlyType");
        QTest::newRow("int") << 1 << "int" << QStringList{"10 blob.Count", "10 blob.Result.Count", "11 patmatch.Score"} << "int";
        QTest::newRow("status") << 1 << "status" << QStringList{"10 blob.SINGLE_param_status_string", "15 edgeexist.SINGLE_param_status_string"}
                                << "string";
        QTest::newRow("everything") << 1 << "FILTER_NULL" << QStringList{"10 blob.Result.Area", "12 coderecog.Content"} << "";
        // Camera 2 is used for COMMUNICATION, because module 200, a tcpserver, exists only in that
        // camera's scheme.
        QTest::newRow("communication") << 2 << "COMMUNICATION" << QStringList{"200 tcpserver.ReceivedString"} << "string";
    }
    void outputParamJson()
    {
        QFETCH(int, camera);
        QFETCH(QString, filter);
        QFETCH(QStringList, some);
        QFETCH(QString, onlyType);
        ControlGuard g(SimFixture::Open(camera));
        QVERIFY(g.c);
        QJsonObject json;
        QVERIFY(g.c->GetOutputParamJson(filter, 1, QStringLiteral("format"), &json));
        // Flattens the reply with Leaves, so the checks below work on full paths and their types.
        const QMap<QString, QString> leaves = Leaves(json);
        for (const QString& k : some)
            QVERIFY2(leaves.contains(k), qPrintable(k));
        if (!onlyType.isEmpty())
            for (const QString& t : leaves)
                QCOMPARE(t, onlyType);
        if (filter == QLatin1String("status"))
            QCOMPARE(leaves.size(), 5);   // every tool but the branch
        if (filter == QLatin1String("COMMUNICATION"))
            QCOMPARE(leaves.size(), 1);
    }

    void protocols()
    {
        ControlGuard g(SimFixture::Open(2));
        QVERIFY(g.c);
        // strInfo[0] holds the internal type name and strInfo[1] the name shown to users, as the
        // checks on the first entry show.
        const QList<COMM_MODULE_TYPE_INFO> types = g.c->GetSupportedCommModules();
        QStringList names;
        for (const COMM_MODULE_TYPE_INFO& t : types)
            names.append(t.strInfo[0]);
        QCOMPARE(names, (QStringList{"tcpserver", "tcpclient", "udp", "serialport", "modbus"}));
        QCOMPARE(types.first().strInfo[1], QStringLiteral("TCP Server"));
        QList<MODULE_INFO> list = g.c->GetCommModuleList();
        // Camera 2's scheme holds exactly one protocol module, a tcpserver with id 200.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().nModuleID, 200);
        QCOMPARE(list.first().strModuleName, QStringLiteral("tcpserver"));
        bool on = true;
        QVERIFY(g.c->GetCommProtocolEnable(200, "tcpserver_enable", &on));
        QVERIFY(!on);
        QVERIFY(g.c->SetCommProtocolEnable(200, "tcpserver_enable", true));
        QVERIFY(g.c->GetCommProtocolEnable(200, "tcpserver_enable", &on));
        QVERIFY(on);
        QVERIFY(g.c->IsSchemeModified());
        // No module 201 exists, so the call fails with 0x9000600B.
        QVERIFY(!g.c->GetCommProtocolEnable(201, "tcpserver_enable", &on));
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Bu);
        // The key of another protocol type is refused for the tcpserver module.
        QVERIFY(!g.c->SetCommProtocolEnable(200, "udp_enable", true));
        QVERIFY(!g.c->GetCommProtocolEnable(10, "imagecount_enable", &on));   // a tool is no protocol
        // a second protocol of another type comes after the first in the list
        const MODULE_INFO udp = g.c->CreateModule(QStringLiteral("udp"), 0);
        QVERIFY(g.c->ModuleExists(udp));
        list = g.c->GetCommModuleList();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.last().strModuleName, QStringLiteral("udp"));
    }

    void toolTreeExtensions()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // The top level of the tree lists system modules 0 to 5, then tools 10 to 13. Module 13 is
        // the branch, and its two children sit in its subModules, not at the top level.
        const QList<MODULE_INFO> tree = g.c->GetModuleTree();
        QList<int> ids;
        for (const MODULE_INFO& m : tree)
            ids.append(m.nModuleID);
        QCOMPARE(ids, (QList<int>{0, 1, 2, 3, 4, 5, 10, 11, 12, 13}));
        QCOMPARE(tree.last().subModules.size(), 2);
        QCOMPARE(tree.last().subModules.first().nParentID, 13);

        const QList<COMM_MODULE_TYPE_INFO> tools = g.c->GetSupportedToolModules();
        // Twelve tool types are offered, each with non-empty name fields 0, 1 and 3.
        QCOMPARE(tools.size(), 12);
        for (const COMM_MODULE_TYPE_INFO& t : tools)
            QVERIFY(!t.strInfo[0].isEmpty() && !t.strInfo[1].isEmpty() && !t.strInfo[3].isEmpty());

        // Creates a blob inside branch 13. The new child becomes 13's first child and gets 13 as
        // its parent.
        const MODULE_INFO child = g.c->CreateModuleIn(QStringLiteral("blob"), 13, 1);
        QVERIFY(g.c->ModuleExists(child));
        QCOMPARE(child.nParentID, 13);
        QCOMPARE(g.c->GetModuleTree().last().subModules.first().nModuleID, child.nModuleID);
        // A protocol type cannot be created as a tool, so the returned info does not name an
        // existing module.
        QVERIFY(!g.c->ModuleExists(g.c->CreateModuleIn(QStringLiteral("tcpserver"), 0, 0)));

        QVERIFY(g.c->SetCurrentModule(10));
        // Gives blob 10 a value that is not the reset value, so the copy can be seen to carry it.
        QVERIFY(g.c->SetIntValue("BlobNumberLimitHigh", 42));
        const MODULE_INFO copy = g.c->CopyModule(10);
        QVERIFY(g.c->ModuleExists(copy));
        QVERIFY(g.c->SetCurrentModule(copy.nModuleID));
        IntValueInfo v;
        QVERIFY(g.c->GetIntValue("BlobNumberLimitHigh", &v, true));
        QCOMPARE(v.nCurValue, 42);
        // The top level runs 0 to 5 at indices 0 to 5 and module 10 at index 6, so a copy placed
        // right after module 10 is at index 7.
        QCOMPARE(g.c->GetModuleTree().at(7).nModuleID, copy.nModuleID);   // right after the original
        QVERIFY(!g.c->ModuleExists(g.c->CopyModule(3)));                   // system modules stay single
        // Copying an unknown id returns module id -1 and sets 0x9000600B.
        QCOMPARE(g.c->CopyModule(99).nModuleID, -1);
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Bu);

        QJsonObject desc;
        QVERIFY(g.c->GetModuleParamDesc(10, &desc));
        QCOMPARE(desc.value("ModuleID").toInt(), 10);
        // An unknown module id gives no description.
        QVERIFY(!g.c->GetModuleParamDesc(99, &desc));
    }

    // The page parameters of "iomodule" and "saveimage": what the output page's rows show, what
    // makes its chips "Finished", and their effect on results and on the acquired-image store.
    void outputModulePageParameters()
    {
        // The probe collects the frames delivered to the control it is attached to.
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        bool finished = true;
        // In the reset scheme the io module is not finished; setting an output condition finishes
        // it.
        QVERIFY(g.c->IsModuleFinished("iomodule", &finished));
        QVERIFY(!finished);
        QVERIFY(g.c->SetCurrentModule(4));
        // Both IomoduleOutputLine and IomoduleOutputCondition list three entries. One list object
        // is reused for both queries and freed afterwards.
        EnumEntryList* entries = new EnumEntryList;
        QVERIFY(g.c->GetEnumEntries("IomoduleOutputLine", entries));
        QCOMPARE(entries->nCount, 3u);
        QVERIFY(g.c->GetEnumEntries("IomoduleOutputCondition", entries));
        QCOMPARE(entries->nCount, 3u);
        delete entries;
        QMap<QString, QStringList> names;
        QVERIFY(g.c->GetModuleNameMap(&names));
        // The name map translates entry names, so "Always" must map to itself in its first
        // language column.
        QCOMPARE(names.value("Always").value(0), QStringLiteral("Always"));
        QVERIFY(g.c->SetEnumValue("IomoduleOutputCondition", 2));   // always
        QVERIFY(g.c->IsModuleFinished("iomodule", &finished));
        QVERIFY(finished);

        QVERIFY(g.c->SetCurrentModule(5));
        bool on = true;
        // Enabling saving, choosing a condition and choosing a format together make the saveimage
        // module finished.
        QVERIFY(g.c->SetModuleBoolParam("saveimage", "saveimage_enable", &on));
        QVERIFY(g.c->SetEnumValue("SaveimageCondition", 2));        // NG pictures only
        QVERIFY(g.c->SetEnumValue("SaveimageFormat", 3));           // PNG
        QVERIFY(g.c->IsModuleFinished("saveimage", &finished));
        QVERIFY(finished);
        auto store = YdSimWorld::Instance().CameraBySerial("SIM0000001")->Ext<YdSimCameraStore>();
        // Earlier images in the store are counted out, so only the pictures of this run are
        // compared.
        const int before = store->ImageCount();
        QVERIFY(g.c->StartRun(true));
        // Every frame is saved as PNG: slow under a sanitizer on a loaded machine.
        QVERIFY2(probe.WaitFrames(30, 120000), qPrintable(QStringLiteral("30 frames, %1 came").arg(probe.FrameCount())));
        g.c->StopRun();
        int ng = 0;
        for (const RunFrame& f : probe.Frames()) {
            // A frame whose nResult is 0 is taken as OK. The io module with condition "always"
            // must give 1 on every frame, and the save module 1 exactly on NG frames.
            const bool ok = f.result.nResult == 0;
            ng += ok ? 0 : 1;
            for (const MODULE_RESULT& m : f.result.vecModuleResults) {
                if (m.nModuleID == 4)
                    QCOMPARE(m.nModuleResult, 1);
                if (m.nModuleID == 5)
                    QCOMPARE(m.nModuleResult, ok ? 0 : 1);
            }
        }
        // At least one NG frame must occur, or the save condition would never have been exercised.
        QVERIFY(ng > 0);
        // every stored picture is an NG one, kept as PNG
        IMAGE_SEARCH_PARAMS q;
        // Lists only names containing ".png", so the count below covers the PNG pictures.
        q.strKeyword = QStringLiteral(".png");
        char* text = nullptr;
        quint32 len = 0;
        QVERIFY(g.c->GetImageListJson(&q, &text, &len));
        // The list arrives as text with an explicit length; the length is used because the text
        // need not end in a NUL.
        const QJsonObject list = QJsonDocument::fromJson(QByteArray(text, int(len))).object();
        const int stored = store->ImageCount() - before;
        QVERIFY(stored >= ng && stored > 0);   // frames produced after the last delivered one may add more
        // TotleNum is sent as a string of digits, so it is read as text and then converted to int.
        QCOMPARE(list.value("TotleNum").toString().toInt(), stored);
        for (const QJsonValue& v : list.value("stImageParamList").toArray()) {
            // Each listed picture carries run status "1" and image type "3", the same number as
            // the SaveimageFormat value set above.
            QCOMPARE(v.toObject().value("strImageRunStatus").toString(), QStringLiteral("1"));
            QCOMPARE(v.toObject().value("strImageType").toString(), QStringLiteral("3"));
        }
        const QByteArray name = list.value("stImageParamList").toArray().at(0).toObject().value("strImageName").toString().toUtf8();
        quint32 size = 0;
        // The first call passes a null buffer and only reports the size; the second reads exactly
        // that many bytes.
        QVERIFY(g.c->GetDeviceImg(name.constData(), nullptr, 0, &size));
        QByteArray bytes(int(size), '\0');
        QVERIFY(g.c->GetDeviceImg(name.constData(), bytes.data(), size, &size));
        QVERIFY(bytes.startsWith("\x89PNG"));
        // The stored picture decodes to the simulated camera's 1280 by 960 frame.
        QCOMPARE(QImage::fromData(bytes).size(), QSize(1280, 960));

        // the line follows the result: an OK condition drives it for OK frames only
        QVERIFY(g.c->SetCurrentModule(4));
        // With condition 1 the line is driven only on OK frames: the io module gives 1 on an OK
        // frame and 0 on an NG one.
        QVERIFY(g.c->SetEnumValue("IomoduleOutputCondition", 1));
        // RunOnceN runs ten single frames and returns them, so every frame is checked, not only
        // the last.
        for (const RunFrame& f : RunOnceN(g.c, probe, 10))
            for (const MODULE_RESULT& m : f.result.vecModuleResults)
                if (m.nModuleID == 4)
                    QCOMPARE(m.nModuleResult, f.result.nResult == 0 ? 1 : 0);
    }

    // A branch is copied with its children, placed after the original's last child, and the
    // binding of its condition comes along.
    void copyBranchWithChildren()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // Binds branch 13's SINGLE_if_sub_status to the status string of module 10, so the copy
        // has a binding to carry.
        QVERIFY(g.c->SetSubParam(1, 13, "SINGLE_if_sub_status", 10, "SINGLE_param_status_string"));
        QVERIFY(g.c->SetCurrentModule(13));
        QVERIFY(g.c->SetStringValueRaw("SINGLE_if_sub_status", "10 blob.SINGLE_param_status_string"));
        const MODULE_INFO copy = g.c->CopyModule(13);
        QVERIFY(g.c->ModuleExists(copy));
        const QList<MODULE_INFO> tree = g.c->GetModuleTree();
        // Branch 13 is the last top-level module and the copy goes after its last child, so the
        // copy ends the top level.
        QCOMPARE(tree.last().nModuleID, copy.nModuleID);
        const QList<MODULE_INFO> children = tree.last().subModules;
        QCOMPARE(children.size(), 2);
        QStringList types;
        for (const MODULE_INFO& c : children) {
            QCOMPARE(c.nParentID, copy.nModuleID);
            // The copy's children are new modules, not the original children 14 and 15.
            QVERIFY(c.nModuleID != 14 && c.nModuleID != 15);
            types.append(c.strModuleName);
        }
        QCOMPARE(types, (QStringList{"intensitymeasure", "edgeexist"}));
        // The original branch, now second to last, still has its own two children.
        QCOMPARE(tree.at(tree.size() - 2).subModules.size(), 2);   // the original keeps its own
        QJsonObject bound;
        QVERIFY(g.c->GetSubStatusJson(copy.nModuleID, "SINGLE_if_sub_status", 1, &bound));
        // The copied condition stays bound to module 10, not to a copy of it.
        QCOMPARE(bound.value("data").toObject().value("PubModuleID").toInt(), 10);
    }

    void localSaving()
    {
        Saved saved;
        // Set before the callback is registered, because OnImage dereferences it on the saving
        // thread.
        g_saved = &saved;
        QTemporaryDir dir;
        YdControlPluginInterface* plugin = SimFixture::Plugin();
        // No user pointer is given; OnImage reaches its collector through g_saved.
        plugin->RegisterImageCallback(&OnImage, nullptr);
        plugin->SetSaveImagePath(dir.path());
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        // A second camera is opened alongside, to show that only one device may save at a time.
        ControlGuard other(SimFixture::Open(2));
        QVERIFY(g.c && other.c);
        probe.Attach(g.c);
        qint64 written = 0, queued = 0;
        // Before CheckSavePath no saving exists for device 1, so the progress call fails.
        QVERIFY(!plugin->GetSaveImageProgress(1, &written, &queued));
        // Creates the camera's folder under the save path and makes device 1 the saving device.
        QVERIFY(g.c->CheckSavePath());
        QVERIFY(QFileInfo(dir.filePath("SIM0000001")).isDir());
        QCOMPARE(plugin->GetSavingDeviceIndex(), 1);
        // While device 1 saves, the second camera's CheckSavePath is refused with 0x90006009.
        QVERIFY(!other.c->CheckSavePath());
        QCOMPARE(SimFixture::Code(other.c), 0x90006009u);
        // Runs one frame at a time and waits for each, so exactly three pictures are queued.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(g.c->RunOnce());
            QVERIFY(probe.WaitFrames(i + 1));
        }
        // Releases device 1 at once; QTRY_VERIFY then waits until all three queued pictures are
        // written and saving has ended.
        plugin->StopSaveImage(1, true);
        QCOMPARE(plugin->GetSavingDeviceIndex(), -1);
        QTRY_VERIFY(plugin->GetSaveImageProgress(1, &written, &queued) && written == 3 && queued == 3);
        QTRY_VERIFY(!plugin->IsSavingImage(1));
        {
            std::lock_guard<std::mutex> l(saved.m);
            QCOMPARE(saved.paths.size(), 3);
            // The callback ran on a thread other than the test's own.
            QVERIFY(saved.thread != QThread::currentThreadId());
            // The path is the camera serial, an eight-digit day folder, then a file named by nine
            // digits, a number and OK or NG, ending in .jpg.
            const QRegularExpression name(QStringLiteral("/SIM0000001/\\d{8}/\\d{9}_\\d+_(OK|NG)\\.jpg$"));
            for (int i = 0; i < 3; ++i) {
                QVERIFY2(name.match(saved.paths.at(i)).hasMatch(), qPrintable(saved.paths.at(i)));
                QVERIFY(QFileInfo::exists(saved.paths.at(i)));
                QCOMPARE(saved.sizes.at(i), QSize(1280, 960));
                // Every picture reached the callback with flag 1.
                QCOMPARE(saved.flags.at(i), 1);
            }
        }
        // another camera may save now; without a callback the frames are written as they are
        plugin->RegisterImageCallback(nullptr, nullptr);
        RunProbe otherProbe;
        ControlGuard second(SimFixture::Open(2));
        otherProbe.Attach(second.c);
        // Device 1 no longer saves, so the second camera may start.
        QVERIFY(second.c->CheckSavePath());
        QVERIFY(second.c->RunOnce());
        QVERIFY(otherProbe.WaitFrames(1));
        QTRY_VERIFY(plugin->GetSaveImageProgress(2, &written, &queued) && written == 1);
        // Index -1 stops every device. Progress for -1 adds up both devices: 3 + 1 = 4 written and
        // queued.
        plugin->StopSaveImage(-1, false);
        QVERIFY(plugin->GetSaveImageProgress(-1, &written, &queued));
        QCOMPARE(written, 4);
        QCOMPARE(queued, 4);
        int files = 0;
        // With no callback the simulated frame itself is written, so one .jpg lands under
        // SIM0000002.
        for (QDirIterator it(dir.filePath("SIM0000002"), {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
            ++files;
        QCOMPARE(files, 1);

        // a folder that cannot be made
        plugin->SetSaveImagePath(QStringLiteral("/proc/none/here"));
        QVERIFY(!g.c->CheckSavePath());
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Cu);
        // Clears the global before `saved` goes out of scope, so it never points at a dead local.
        g_saved = nullptr;
    }

#ifdef YDTEST_HAS_SYSPORT
    // Every picture that cannot be written is counted apart from the written ones, and its cause
    // is said once for the saving, not once a frame; nothing lands where it was refused. Another
    // user is the owner seam's, so the refusal is checked whoever runs the test.
    void unsavedPicturesCountedAndSaidOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // The expected reason is the error text of the refused write for that case.
        QTest::newRow("the day's folder a named pipe") << "pipe" << "Not a directory";
        QTest::newRow("the day's folder read-only") << "read-only" << "Permission denied";
        QTest::newRow("another user's link for the day's folder in a shared folder")
            << "their link" << "A link of another user in a folder others may write, which is not followed";
        QTest::newRow("a write that fails (a file too large)") << "file size" << "File too large";
        // In a chosen folder others may write (not sticky), another user moves the camera's folder
        // away and puts his own in its place.
        QTest::newRow("another user's link for the camera's folder, the chosen folder open")
            << "their camera link" << "The link %camera is another user's, which is not followed";
        QTest::newRow("another user's folder for the camera's folder, the chosen folder open")
            << "their camera folder" << "The folder %camera is another user's";
    }
    void unsavedPicturesCountedAndSaidOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // The effective user root writes into a read-only folder anyway, so that row is skipped.
        if (kind == "read-only" && ::geteuid() == 0)
            QSKIP("root writes in a read-only folder");
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QVERIFY(dir.isValid() && elsewhere.isValid());
        // Registers the null callback on the simulated world's saving directly, so the frames
        // themselves are written.
        YdSimWorld::Instance().Saving().RegisterImageCallback(nullptr, nullptr);
        YdControlPluginInterface* plugin = SimFixture::Plugin();
        plugin->SetSaveImagePath(dir.path());
        const QString camera = dir.filePath("SIM0000001");
        // The path of today's picture folder inside the camera folder, yyyyMMdd as in the file
        // names.
        const QString link = camera + "/" + QDate::currentDate().toString("yyyyMMdd");
        // The one path the owner seam reports as another user's: the camera folder for the "their
        // camera" rows, the day folder for "their link", and none otherwise.
        const QString theirs = kind.startsWith("their camera") ? camera : kind == "their link" ? link : QString();
        reason.replace("%camera", camera);
        SysPort::OwnFile::SetOwnerSeam(
            [theirs](const QString& path, unsigned owner) { return path == theirs ? 4242u : owner; });
        // Clears the seam and lifts the file-size limit when the test returns, including an early
        // return from a failed check.
        const auto restore = qScopeGuard([] {
            SysPort::OwnFile::SetOwnerSeam({});
            struct rlimit unlimited {RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
        });
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        // Saving starts before the folders are tampered with, so the start check passes and the
        // failure only shows when pictures are written.
        QVERIFY(g.c->CheckSavePath());
        const QString day = link;
        if (kind == "pipe") {
            // A named pipe sits where the day folder should be.
            QCOMPARE(::mkfifo(QFile::encodeName(day).constData(), 0600), 0);
        } else if (kind == "read-only") {
            QVERIFY(QDir().mkpath(day));
            // The owner may read and enter the day folder but not write in it.
            QVERIFY(QFile::setPermissions(day, QFile::ReadOwner | QFile::ExeOwner));
        } else if (kind == "their link") {
            // The camera folder becomes a shared folder (sticky, writable by all) holding a link
            // to `elsewhere` in place of the day folder.
            QCOMPARE(::chmod(QFile::encodeName(camera).constData(), 01777), 0);
            QVERIFY(QFile::link(elsewhere.path(), day));
        } else if (kind.startsWith("their camera")) {
            // The chosen folder becomes writable by all without the sticky bit. The camera folder
            // is then replaced by a link or by a plain folder that the seam reports as another
            // user's.
            QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
            QVERIFY(QDir(camera).removeRecursively());
            if (kind == "their camera link")
                QVERIFY(QFile::link(elsewhere.path(), camera));
            else
                QVERIFY(QDir().mkpath(camera));
        } else {
            // A write past the limit would otherwise raise SIGXFSZ and end the process. Ignored,
            // the write fails with EFBIG, "File too large". With a 64-byte limit no picture fits.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit small {64, RLIM_INFINITY};
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        // Drains the notes left so far, so only this saving's notes are counted.
        SysPort::OwnFile::TakeNotes();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(g.c->RunOnce());
            QVERIFY(probe.WaitFrames(i + 1));
        }
        plugin->StopSaveImage(1, true);
        qint64 written = -1, queued = -1, failed = -1;
        // Waits up to 20 seconds until all three pictures are either written or counted as failed.
        QTRY_VERIFY_WITH_TIMEOUT(plugin->GetSaveImageProgress(1, &written, &queued) && qobject_cast<YdSaveImageReportInterface*>(SimFixture::Root())->GetSaveImageFailures(1, &failed)
                                     && written + failed == 3,
                                 20000);
        QCOMPARE(written, 0);
        QCOMPARE(failed, 3);
        // All three were queued even though none could be written.
        QCOMPARE(queued, 3);
        QTRY_VERIFY(!plugin->IsSavingImage(1));
        QStringList said;
        for (const SysPort::OwnFile::Note& note : SysPort::OwnFile::TakeNotes()) {
            if (note.subject == SysPort::OwnFile::Pictures)
                said << note.path + ": " + note.reason;
        }
        // Exactly one note for the pictures, naming the day folder and the cause, although three
        // pictures failed.
        QCOMPARE(said, QStringList{day + ": " + reason});
        // The folder a link pointed at stays empty, so no link was followed.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QStringList pictures;
        // Also matches hidden names, so a leftover temporary file would show up here.
        for (QDirIterator it(dir.path(), {"*.jpg", ".*"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            pictures << it.next();
        QCOMPARE(pictures, QStringList());
        // Gives back write permission so QTemporaryDir can remove the folder.
        if (kind == "read-only")
            QFile::setPermissions(day, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A frame is written into the day's folder as it was checked: another user who swaps his own
    // folder with the camera's folder in a chosen folder others may write, just after the look,
    // gets nothing; the picture is in the user's folder, wherever that now is, and counts as
    // saved. Whose his folder is comes through the rule's seam.
    void frameLandsInTheFolderChecked()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        YdSimWorld::Instance().Saving().RegisterImageCallback(nullptr, nullptr);
        YdControlPluginInterface* plugin = SimFixture::Plugin();
        plugin->SetSaveImagePath(dir.path());
        const QString mine = dir.filePath("SIM0000001");
        const QString theirs = dir.filePath("theirs");
        // The day folder's name with its leading slash, appended to both camera folders.
        const QString day = "/" + QDate::currentDate().toString("yyyyMMdd");
        QVERIFY(QDir().mkpath(mine + day) && QDir().mkpath(theirs + day));
        // The chosen folder, the other user's folder and its day folder are made writable by all,
        // as a folder another user could change.
        for (const QString& open : {dir.path(), theirs, theirs + day})
            QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0777), 0);
        // Everything under `theirs` is reported as uid 4242.
        SysPort::OwnFile::SetOwnerSeam([theirs](const QString& path, unsigned owner) {
            return path.startsWith(theirs) ? 4242u : owner;
        });
        const auto unseam = qScopeGuard([] {
            SysPort::OwnFile::SetOwnerSeam({});
            SysPort::OwnFile::SetLookedSeam({});
        });
        // O_PATH descriptors pin both day folders themselves, so their contents can be listed
        // after a rename has moved them.
        const int myDay = ::open(QFile::encodeName(mine + day).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int theirDay = ::open(QFile::encodeName(theirs + day).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(myDay >= 0 && theirDay >= 0);
        const auto closeThem = qScopeGuard([myDay, theirDay] {
            ::close(myDay);
            ::close(theirDay);
        });
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        QVERIFY(g.c->CheckSavePath());
        // The first look at a picture of the day's folder swaps the folders.
        std::atomic<bool> armed{true};
        const QString pictures = mine + day + "/";
        // The looked seam is called with each path the saving checks. On the first .jpg in the day
        // folder, renameat2 with RENAME_EXCHANGE swaps the two camera folders in one atomic step.
        SysPort::OwnFile::SetLookedSeam([&](const QString& looked) {
            if (looked.startsWith(pictures) && looked.endsWith(".jpg") && armed.exchange(false))
                ::renameat2(AT_FDCWD, QFile::encodeName(mine).constData(), AT_FDCWD, QFile::encodeName(theirs).constData(),
                            RENAME_EXCHANGE);
        });
        QVERIFY(g.c->RunOnce());
        QVERIFY(probe.WaitFrames(1));
        plugin->StopSaveImage(1, true);
        qint64 written = -1, queued = -1, failed = -1;
        QTRY_VERIFY_WITH_TIMEOUT(plugin->GetSaveImageProgress(1, &written, &queued)
                                     && qobject_cast<YdSaveImageReportInterface*>(SimFixture::Root())->GetSaveImageFailures(1, &failed)
                                     && written + failed == 1,
                                 20000);
        // armed is false only if the swap actually ran.
        QVERIFY2(!armed, "the folders were not swapped after the look");
        QCOMPARE(written, 1);
        QCOMPARE(failed, 0);
        // Lists a folder through its descriptor under /proc/self/fd, wherever the folder now sits.
        const auto inside = [](int folder) {
            return QDir(QStringLiteral("/proc/self/fd/%1").arg(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        // The other user's day folder received nothing, and the user's own day folder holds the
        // single picture.
        QCOMPARE(inside(theirDay), QStringList());
        QCOMPARE(inside(myDay).size(), 1);
        QVERIFY(inside(myDay).first().endsWith(".jpg"));
    }

    // A save folder whose camera folder is another user's link is refused when saving starts,
    // with the reason, in a shared folder and in one others may write alike; the folder the link
    // names gets nothing.
    void saveFolderThroughAnotherUsersLinkRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");
        // Mode 01777 is a shared folder (sticky); 0777 lets others write without the sticky bit.
        // The reason text differs between them.
        QTest::newRow("a shared folder") << 01777 << "A link of another user in a folder others may write, which is not followed";
        QTest::newRow("a folder others may write") << 0777 << "The link %link is another user's, which is not followed";
    }
    void saveFolderThroughAnotherUsersLinkRefused()
    {
        QFETCH(int, mode);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QVERIFY(dir.isValid() && elsewhere.isValid());
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(mode)), 0);
        const QString link = dir.filePath("SIM0000001");
        reason.replace("%link", link);
        // The camera's folder under the save path is a link to `elsewhere`, reported by the seam
        // as another user's.
        QVERIFY(QFile::link(elsewhere.path(), link));
        SysPort::OwnFile::SetOwnerSeam(
            [link](const QString& path, unsigned owner) { return path == link ? 4242u : owner; });
        const auto restore = qScopeGuard([] { SysPort::OwnFile::SetOwnerSeam({}); });
        SimFixture::Plugin()->SetSaveImagePath(dir.path());
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // Refused at start with 0x9000600C, and the error text is the row's reason.
        QVERIFY(!g.c->CheckSavePath());
        QCOMPARE(SimFixture::Code(g.c), 0x9000600Cu);
        QCOMPARE(g.c->GetLastErrorText(), reason);
        // No device holds saving after the refusal.
        QCOMPARE(SimFixture::Plugin()->GetSavingDeviceIndex(), -1);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // A chosen folder that others can change is the user's choice: pictures are saved there, and
    // that others can move or replace them is said once, when saving there first starts.
    void chosenFolderOthersCanChangeSaidOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // The reason of the single PicturesExposed note expected; the sticky row expects no note.
        QTest::newRow("others may write it") << "open" << "Others may write the folder %chosen";
        QTest::newRow("another user's folder") << "theirs" << "The folder %chosen is another user's";
        QTest::newRow("others may write its parent") << "open parent" << "Others may write the folder %parent";
        QTest::newRow("a shared folder of the user's") << "sticky" << "";
    }
    void chosenFolderOthersCanChangeSaidOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString chosen = dir.filePath("pics");
        QVERIFY(QDir().mkpath(chosen));
        reason.replace("%chosen", chosen).replace("%parent", dir.path());
        // The "open parent" row changes the permissions of the chosen folder's parent, and every
        // other row those of the chosen folder itself.
        const QString at = kind == "open parent" ? dir.path() : chosen;
        // 01777 for sticky, 0755 for "theirs", where the seam names another owner, and 0777 for
        // the open cases.
        QCOMPARE(::chmod(QFile::encodeName(at).constData(), kind == "sticky" ? 01777 : kind == "theirs" ? 0755 : 0777), 0);
        SysPort::OwnFile::SetOwnerSeam([chosen, kind](const QString& path, unsigned owner) {
            return kind == "theirs" && path == chosen ? 4242u : owner;
        });
        const auto restore = qScopeGuard([] { SysPort::OwnFile::SetOwnerSeam({}); });
        YdControlPluginInterface* plugin = SimFixture::Plugin();
        plugin->RegisterImageCallback(nullptr, nullptr);
        plugin->SetSaveImagePath(chosen);
        // Drains earlier notes so only the two saving starts below are counted.
        SysPort::OwnFile::TakeNotes();
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        probe.Attach(g.c);
        // Saving is started and stopped twice, one picture each time, to show the note comes only
        // on the first start.
        for (int start = 0; start < 2; ++start) {
            QVERIFY(g.c->CheckSavePath());
            QVERIFY(g.c->RunOnce());
            QVERIFY(probe.WaitFrames(start + 1));
            plugin->StopSaveImage(1, true);
            qint64 written = -1, queued = -1;
            // The progress counts restart with each saving, since every round waits for exactly
            // one written and one queued.
            QTRY_VERIFY_WITH_TIMEOUT(plugin->GetSaveImageProgress(1, &written, &queued) && written == 1 && queued == 1, 20000);
            QTRY_VERIFY(!plugin->IsSavingImage(1));
        }
        QStringList said;
        for (const SysPort::OwnFile::Note& note : SysPort::OwnFile::TakeNotes())
            said << QString::number(note.subject) + " " + note.path + ": " + note.reason;
        // Each note is written as its subject number, path and reason, so the subject is checked
        // as well.
        QCOMPARE(said, reason.isEmpty() ? QStringList()
                                        : QStringList{QString::number(SysPort::OwnFile::PicturesExposed) + " " + chosen + ": " + reason});
        int files = 0;
        for (QDirIterator it(chosen + "/SIM0000001", {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
            ++files;
        // Both pictures, one per start, are saved in the chosen folder despite the note.
        QCOMPARE(files, 2);
    }
#endif

    // A frame the client receives is already queued for saving and kept on the camera: a client
    // that stops saving or lists the images as soon as it sees a frame finds that frame there.
    void deliveredFramesAreAlreadySavedAndStored()
    {
        QTemporaryDir dir;
        YdControlPluginInterface* plugin = SimFixture::Plugin();
        plugin->RegisterImageCallback(nullptr, nullptr);
        plugin->SetSaveImagePath(dir.path());
        SeenAtDelivery seen;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        bool on = true;
        // Enables the scheme's save module so frames are also put in the camera's store.
        QVERIFY(g.c->SetModuleBoolParam("saveimage", "saveimage_enable", &on));
        QVERIFY(g.c->CheckSavePath());
        // The callback records the queue and store at the moment each frame is delivered.
        g.c->RegisterResultCallback(&OnFrameReadSaving, &seen);
        for (int i = 0; i < 8; ++i) {
            QVERIFY(g.c->RunOnce());
            // Waits until this frame's delivery is recorded before running the next, so entry i
            // belongs to frame i.
            QTRY_VERIFY([&] {
                std::lock_guard<std::mutex> l(seen.m);
                return seen.queued.size() == i + 1;
            }());
        }
        // Unregisters before `seen` goes out of scope, so no late delivery writes into it.
        g.c->RegisterResultCallback(nullptr, nullptr);
        plugin->StopSaveImage(1, false);
        std::lock_guard<std::mutex> l(seen.m);
        for (int i = 0; i < seen.queued.size(); ++i) {
            // At the i-th delivery exactly i + 1 pictures are already queued; the frame being
            // delivered counts.
            QCOMPARE(seen.queued.at(i), qint64(i + 1));
            // The store starts with 30 images in the reset world, so at the i-th delivery it
            // already holds 30 + i + 1.
            QCOMPARE(seen.stored.at(i), 30 + i + 1);
        }
    }
};

// Generates main(); it creates a QCoreApplication and runs every private slot of TstOutput.
QTEST_GUILESS_MAIN(TstOutput)
#include "tst_output.moc"
