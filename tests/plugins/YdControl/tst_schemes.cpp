// Schemes and asynchronous operations, automatic switching configuration.

#include <future>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>

#include "RunProbe.h"
#include "SimFixture.h"
#include "YdSimClock.h"
#include "YdSimWorld.h"

namespace {
// Qt Test suite that drives a device control against a simulated camera world and checks how
// schemes are listed, changed and switched. It covers the asynchronous operations (switch, create,
// copy, rename, save, save as), injected failures, refusals while an operation is running, and the
// switch configuration by IO lines or received strings. The helpers in the anonymous namespace
// turn the raw length-plus-pointer replies of the control into JSON objects or sorted string
// lists. Each test opens a control through SimFixture, and init resets the world before every
// test, so stalls, injected failures and renamed schemes never carry into the next test. An
// asynchronous operation is started by one call and then polled to its end with
// SimFixture::WaitAsync, while YdSimWorld::StallAsync holds its progress in place.
QJsonObject SchemeList(IYdDeviceControl* c)
{
    char* text = nullptr;
    quint32 len = 0;
    if (!c->GetSchemeList(&text, &len))
        return QJsonObject();
    // The reply is exactly len bytes. A failed call gives an empty object, and so does text that
    // is not a JSON object, because the null document's object() is empty.
    return QJsonDocument::fromJson(QByteArray(text, int(len))).object();
}

QStringList SchemeNames(IYdDeviceControl* c)
{
    QStringList names;
    for (const QJsonValue& v : SchemeList(c).value("data").toArray())
        names.append(v.toObject().value("Name").toString());
    // Sorted so that comparisons with the expected lists do not depend on the order of the reply.
    names.sort();
    return names;
}

// "pattern=scheme" pairs of a switch configuration list ("data" or "inactivelist").
QStringList Pairs(const QJsonObject& cfg, const char* key)
{
    QStringList out;
    for (const QJsonValue& v : cfg.value(QLatin1String(key)).toArray())
        out.append(v.toObject().value("SwitchLineCfg").toString() + "=" + v.toObject().value("Name").toString());
    return out;
}

QByteArray SwitchLines(IYdDeviceControl* c, const char* scheme)
{
    char* text = nullptr;
    quint32 len = 0;
    // The line list is reported for the scheme named in DstOperateSolutionName, so that name is
    // set first. If setting it fails, the short-circuit skips the list call and the result is
    // empty.
    if (!c->SetStringValueRaw("DstOperateSolutionName", scheme) || !c->GetSwitchLineList(&text, &len))
        return QByteArray();
    return QByteArray(text, int(len));
}

qint64 OtProjErrorCode(IYdDeviceControl* c)
{
    IntValueInfo v;
    // Gives -1 when the value cannot be read, so a read failure is not mistaken for the code 0 of
    // a clean operation.
    return c->GetIntValue("OtProjErrorCode", &v) ? v.nCurValue : -1;
}
}

class TstSchemes : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs init before every test function and before every data row of asyncOperations.
    void init() { SimFixture::ResetWorld(); }
    void listAndReplyBuffers();
    void asyncOperations_data();
    void asyncOperations();
    void asyncFailureInjected();
    void busyWhileRunningAndRefusals();
    void saveUntitledAndModifiedFlag();
    void switchFailureLeavesUsableScheme();
    void switchConfiguration();
    void patternKeptWhileItsLinesAreNotInputs();
    void corruptReplyHook();
    void automaticSwitchNeverInterleaves();
};

void TstSchemes::listAndReplyBuffers()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    const QJsonObject list = SchemeList(c);
    QCOMPARE(list.value("status").toString(), QStringLiteral("Success"));
    QCOMPARE(SchemeNames(c), (QStringList{"Bottle_Cap", "Count_Parts", "Label_Check"}));
    for (const QJsonValue& v : list.value("data").toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value("Name") == "Bottle_Cap") {
            QCOMPARE(o.value("SwitchDiFlag").toString(), QStringLiteral("True"));
            QCOMPARE(o.value("SwitchLineCfg").toString(), QStringLiteral("*01"));
            QVERIFY(o.value("BaseImageName").toString().startsWith("BaseImg_"));
        }
        if (o.value("Name") == "Label_Check") {
            QCOMPARE(o.value("SwitchCommFlag").toString(), QStringLiteral("True"));
            QCOMPARE(o.value("SwitchString").toString(), QStringLiteral("LBL"));
        }
    }
    // the buffer belongs to (object, thread, operation): another thread's call does not move it
    char* mine = nullptr;
    quint32 len = 0;
    QVERIFY(c->GetSchemeList(&mine, &len));
    const QByteArray copy(mine, int(len));
    // The reply buffer also carries a NUL just past its length.
    QCOMPARE(int(mine[len]), 0);
    // The future is waited on explicitly, so both calls on the other thread finish before the
    // buffer is compared again.
    std::async(std::launch::async, [c] {
        char* t = nullptr;
        quint32 l = 0;
        c->GetSchemeList(&t, &l);
        c->GetSchemeList(&t, &l);
    }).wait();
    QCOMPARE(QByteArray(mine, int(len)), copy);
    SimFixture::Close(c);
}

void TstSchemes::asyncOperations_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("names");
    const QStringList builtIn{"Bottle_Cap", "Count_Parts", "Label_Check"};
    // The type column is the operation type that GetAsyncProgress reports when the operation ends.
    // The current column is the scheme loaded afterwards, and the names column is the sorted list
    // of schemes afterwards. For example, renaming the loaded Bottle_Cap makes Cap_V2 current and
    // removes Bottle_Cap from the list.
    QTest::newRow("switch") << "switch" << 1 << "Label_Check" << builtIn;
    QTest::newRow("create") << "create" << 4 << "Untitled" << (builtIn + QStringList{"Untitled"});
    QTest::newRow("copy") << "copy" << 7 << "Bottle_Cap" << QStringList{"Bottle_Cap", "Bottle_Copy", "Count_Parts", "Label_Check"};
    QTest::newRow("rename loaded") << "rename" << 8 << "Cap_V2" << QStringList{"Cap_V2", "Count_Parts", "Label_Check"};
    QTest::newRow("save as") << "saveas" << 3 << "Cap_V3" << QStringList{"Bottle_Cap", "Cap_V3", "Count_Parts", "Label_Check"};
    QTest::newRow("save") << "save" << 2 << "Bottle_Cap" << builtIn;
}

void TstSchemes::asyncOperations()
{
    QFETCH(QString, op);
    QFETCH(int, type);
    QFETCH(QString, current);
    QFETCH(QStringList, names);
    IYdDeviceControl* c = SimFixture::Open(1);
    // The scheme is marked modified first, so the check at the end that the operation cleared the
    // flag proves something.
    QVERIFY(c->SetSchemeModified(true));
    // Held at its start, then a little way in, then let go: the poller on another thread (as the
    // client's async worker) sees 0, a value in between and 100, however late it is scheduled.
    YdSimClock::SetTimeScale(1.0);
    YdSimWorld::Instance().StallAsync("SIM0000001", true);
    bool started = false;
    int reserved = -1;
    if (op == "switch")
        started = c->SwitchScheme(SimFixture::Name59("Label_Check").constData());
    else if (op == "create")
        started = c->CreateScheme();
    else if (op == "copy")
        started = c->CopyScheme(SimFixture::Name59("Bottle_Cap").constData(), SimFixture::Name59("Bottle_Copy").constData());
    else if (op == "rename")
        started = c->RenameScheme(SimFixture::Name59("Bottle_Cap").constData(), SimFixture::Name59("Cap_V2").constData());
    else if (op == "saveas")
        started = c->SaveSchemeAs(SimFixture::Name59("Cap_V3").constData());
    else
        started = c->SaveScheme(SimFixture::Name59("Bottle_Cap").constData(), &reserved);
    QVERIFY2(started, qPrintable(c->GetLastErrorText()));
    int failed = -1;
    QList<qint64> seen;
    auto poll = [&](int timeoutMs) {
        // WaitAsync runs on a separate thread and get blocks until it returns. A timeout of 0
        // looks once, so the poll reports the stalled operation as not finished. The variables
        // failed and seen gather results across all three polls.
        return std::async(std::launch::async, [&] { return SimFixture::WaitAsync(c, &failed, &seen, timeoutMs); }).get();
    };
    QVERIFY(!poll(0));
    YdSimWorld::Instance().StallAsync("SIM0000001", false);
    qint64 progress = 0;
    QElapsedTimer held;
    held.start();
    // Spins until progress leaves 0, for at most 10 s, then stalls again. Progress therefore stays
    // frozen strictly between 0 and 100 for the next poll.
    while (progress == 0 && held.elapsed() < 10000)
        c->GetAsyncProgress(nullptr, nullptr, &progress);
    YdSimWorld::Instance().StallAsync("SIM0000001", true);
    QVERIFY2(progress > 0 && progress < 100, qPrintable(QString::number(progress)));
    QVERIFY(!poll(0));
    YdSimWorld::Instance().StallAsync("SIM0000001", false);
    QVERIFY(poll(10000));
    QCOMPARE(failed, 0);
    // Three polls give at least 0, one value in between, and 100. The sort check shows progress
    // never goes back.
    QVERIFY(seen.size() >= 3);
    QCOMPARE(seen.first(), 0);
    QVERIFY2(seen.at(1) > 0 && seen.at(1) < 100, qPrintable(QString::number(seen.at(1))));
    QCOMPARE(seen.last(), 100);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    int t = 0;
    c->GetAsyncProgress(&t, nullptr, nullptr);
    QCOMPARE(t, type);
    QCOMPARE(OtProjErrorCode(c), 0);
    QCOMPARE(c->GetCurrentSchemeName(), current);
    QCOMPARE(SchemeNames(c), names);
    if (op == "save")
        QCOMPARE(reserved, 0);
    // Copy and rename are not required to clear the modified flag set at the start.
    if (op != "copy" && op != "rename")
        QVERIFY(!c->IsSchemeModified());
    SimFixture::Close(c);
}

void TstSchemes::asyncFailureInjected()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    // InOperation makes the copy fail part way through. The wait then reports failed = 1, progress
    // stays below 100, the code shows up in OtProjErrorCode, and no scheme named Copy is left.
    YdSimWorld::Instance().FailNext("SIM0000001", "CopyScheme", 0xA000A003u, QString(), YdSimFailure::InOperation);
    QVERIFY(c->CopyScheme(SimFixture::Name59("Bottle_Cap").constData(), SimFixture::Name59("Copy").constData()));
    int failed = 0;
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QCOMPARE(failed, 1);
    qint64 progress = 0;
    c->GetAsyncProgress(nullptr, nullptr, &progress);
    QVERIFY(progress < 100);
    QCOMPARE(OtProjErrorCode(c), qint64(0xA000A003u));
    QCOMPARE(c->GetErrorCodeText(0xA000A003u), QStringLiteral("Not enough storage on the camera."));
    // A code with no known text gives an empty string.
    QCOMPARE(c->GetErrorCodeText(0x12345u), QString());
    QVERIFY(!SchemeNames(c).contains("Copy"));

    // at 100 % with a non-zero code (the client's double-end case)
    YdSimWorld::Instance().FailNext("SIM0000001", "SaveScheme", 0xA000A003u, QString(), YdSimFailure::AtEnd);
    int reserved = 0;
    QVERIFY(c->SaveScheme(SimFixture::Name59("Bottle_Cap").constData(), &reserved));
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    // An AtEnd failure still finishes with failed = 0, yet the error code is set.
    QCOMPARE(failed, 0);
    QCOMPARE(OtProjErrorCode(c), qint64(0xA000A003u));

    // synchronous injection names the operation and its text
    YdSimWorld::Instance().FailNext("SIM0000001", "DeleteScheme", 0x90006010u, "Injected failure.");
    QVERIFY(!c->DeleteScheme(SimFixture::Name59("Label_Check").constData()));
    QCOMPARE(SimFixture::Code(c), 0x90006010u);
    QCOMPARE(c->GetLastErrorText(), QStringLiteral("Injected failure."));
    c->GetErrorCodeText(0xA000A001u);   // a look-up keeps the last error
    QCOMPARE(SimFixture::Code(c), 0x90006010u);
    // FailNext affects only one call, so the same delete now succeeds.
    QVERIFY(c->DeleteScheme(SimFixture::Name59("Label_Check").constData()));
    SimFixture::Close(c);
}

void TstSchemes::busyWhileRunningAndRefusals()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    // A second control on the same camera, used to show that the running operation blocks others
    // and can be watched from there.
    IYdDeviceControl* other = SimFixture::Open(1, "Technician");
    YdSimWorld::Instance().StallAsync("SIM0000001", true);
    QVERIFY(c->SwitchScheme(SimFixture::Name59("Label_Check").constData()));
    // one operation per camera, whoever asks
    QVERIFY(!other->CreateScheme());
    QCOMPARE(SimFixture::Code(other), 0x90006009u);
    int failed = 0;
    qint64 p1 = 0, p2 = 0;
    // The progress of the switch started through c can be read through other.
    other->GetAsyncProgress(nullptr, &failed, &p1);
    QTest::qWait(60);
    other->GetAsyncProgress(nullptr, &failed, &p2);
    QCOMPARE(p1, p2);   // stalled
    QVERIFY(p1 < 100);
    YdSimWorld::Instance().StallAsync("SIM0000001", false);
    QVERIFY(SimFixture::WaitAsync(other, &failed));
    // The finished switch is visible through the second control too.
    QCOMPARE(other->GetCurrentSchemeName(), QStringLiteral("Label_Check"));

    // Each case must be refused with its code. They run after the switch has finished, so none of
    // them is refused for being busy.
    struct Case { const char* what; std::function<bool()> call; quint32 code; };
    const QList<Case> cases{
        {"copy missing", [&] { return c->CopyScheme(SimFixture::Name59("Nope").constData(), SimFixture::Name59("X").constData()); }, 0x9000600Bu},
        {"copy onto existing", [&] { return c->CopyScheme(SimFixture::Name59("Bottle_Cap").constData(), SimFixture::Name59("Count_Parts").constData()); }, 0x9000600Au},
        {"rename onto existing", [&] { return c->RenameScheme(SimFixture::Name59("Bottle_Cap").constData(), SimFixture::Name59("Count_Parts").constData()); }, 0x9000600Au},
        {"save as existing", [&] { return c->SaveSchemeAs(SimFixture::Name59("Bottle_Cap").constData()); }, 0x9000600Au},
        {"delete loaded", [&] { return c->DeleteScheme(SimFixture::Name59("Label_Check").constData()); }, 0x90006004u},
        {"delete missing", [&] { return c->DeleteScheme(SimFixture::Name59("Nope").constData()); }, 0x9000600Bu},
        {"switch missing", [&] { return c->SwitchScheme(SimFixture::Name59("Nope").constData()); }, 0x9000600Bu},
        {"slash in name", [&] { return c->SaveSchemeAs(SimFixture::Name59("a/b").constData()); }, 0x90006004u},
        {"empty name", [&] { return c->SaveSchemeAs(SimFixture::Name59("").constData()); }, 0x90006004u},
        {"59 bytes without NUL", [&] { const QByteArray full(59, 'x'); return c->SaveSchemeAs(full.constData()); }, 0x90006004u},
    };
    for (const Case& k : cases) {
        QVERIFY2(!k.call(), k.what);
        QCOMPARE(SimFixture::Code(c), k.code);
    }
    // Only the text of the last refusal is checked: a bad name gives 0x90006004 with this text.
    QCOMPARE(c->GetLastErrorText(), QStringLiteral("Invalid parameter: scheme name."));
    SimFixture::Close(c);
    SimFixture::Close(other);
}

void TstSchemes::saveUntitledAndModifiedFlag()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    // Create is asynchronous as well and must be waited on before the new scheme is current.
    QVERIFY(c->CreateScheme());
    int failed = 0;
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Untitled"));
    QVERIFY(!c->IsSchemeModified());
    // system modules only
    QCOMPARE(c->FindModuleByType("image"), 0);
    QCOMPARE(c->FindModuleByType("blob"), -1);
    // User modules get IDs from 10 upward. Adding one sets the modified flag.
    QVERIFY(c->CreateModule("blob", 0).nModuleID >= 10);
    QVERIFY(c->IsSchemeModified());
    int reserved = 1;
    // Saving the untitled scheme under an existing name is refused with the same code as the name
    // clashes above. The reserved value is left unchecked.
    QVERIFY(!c->SaveScheme(SimFixture::Name59("Bottle_Cap").constData(), &reserved));
    QCOMPARE(SimFixture::Code(c), 0x9000600Au);
    // Saving under a new name turns Untitled into Fresh instead of adding a scheme, as the check
    // that follows shows.
    QVERIFY(c->SaveScheme(SimFixture::Name59("Fresh").constData(), &reserved));
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Fresh"));
    QVERIFY(!SchemeNames(c).contains("Untitled"));
    QVERIFY(!c->IsSchemeModified());
    // switching away discards unsaved edits
    QVERIFY(c->CreateModule("patmatch", 0).nModuleID > 0);
    // Switching to the scheme already loaded reloads its saved state: the saved blob at ID 10
    // comes back and the unsaved patmatch is gone.
    QVERIFY(c->SwitchScheme(SimFixture::Name59("Fresh").constData()));
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QCOMPARE(c->FindModuleByType("patmatch"), -1);
    QCOMPARE(c->FindModuleByType("blob"), 10);
    SimFixture::Close(c);
}

void TstSchemes::switchFailureLeavesUsableScheme()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    int failed = 0;
    // Outcome 1 makes the switch fail while keeping Bottle_Cap loaded. Outcome 2 makes it fail and
    // leaves Untitled loaded, with a different code.
    YdSimWorld::Instance().SetSwitchOutcome("SIM0000001", 1);
    QVERIFY(c->SwitchScheme(SimFixture::Name59("Label_Check").constData()));
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QCOMPARE(failed, 1);
    QCOMPARE(OtProjErrorCode(c), qint64(0xA000A001u));
    QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Bottle_Cap"));
    YdSimWorld::Instance().SetSwitchOutcome("SIM0000001", 2);
    QVERIFY(c->SwitchScheme(SimFixture::Name59("Label_Check").constData()));
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QCOMPARE(failed, 1);
    QCOMPARE(OtProjErrorCode(c), qint64(0xA000A00Fu));
    QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Untitled"));
    // The scheme left after the failure still accepts a module selection.
    QVERIFY(c->SetCurrentModule(4));
    // a later operation clears the code
    QVERIFY(c->SwitchScheme(SimFixture::Name59("Label_Check").constData()));
    // The error code is cleared as soon as the next operation starts, before it ends.
    QCOMPARE(OtProjErrorCode(c), 0);
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QCOMPARE(failed, 0);
    SimFixture::Close(c);
}

void TstSchemes::switchConfiguration()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    QJsonObject cfg;
    QVERIFY(c->GetSwitchConfigJson(&cfg));
    QCOMPARE(cfg.value("status").toString(), QStringLiteral("Success"));
    // Four line rows, with Bottle_Cap owning row 1, and three schemes in solutionlist.
    QCOMPARE(cfg.value("data").toArray().size(), 4);
    QCOMPARE(cfg.value("data").toArray().at(1).toObject().value("Name").toString(), QStringLiteral("Bottle_Cap"));
    QCOMPARE(cfg.value("solutionlist").toArray().size(), 3);

    // the line list of another scheme leaves out Bottle_Cap's pattern
    QVERIFY(c->SetStringValueRaw("DstOperateSolutionName", "Label_Check"));
    char* text = nullptr;
    quint32 len = 0;
    QVERIFY(c->GetSwitchLineList(&text, &len));
    QCOMPARE(QByteArray(text, int(len)), QByteArray(R"(["*00","*10","*11"])"));
    // The entries are filled in by GetEnumEntries. Value 2 at position 0 is the IO mode, which is
    // what the next step commits.
    EnumEntryList* entries = new EnumEntryList;
    QVERIFY(c->GetEnumEntries("SolutionSwitchMode", entries));
    QCOMPARE(entries->nValues[0], 2u);   // IO, comm, off by position
    QCOMPARE(entries->nValues[2], 0u);
    QCOMPARE(QByteArray(entries->szDisplayName[0]), QByteArray("IO Trigger"));
    delete entries;
    // commit IO "*01" to Label_Check: Bottle_Cap loses it
    QVERIFY(c->SetEnumValue("SolutionSwitchMode", 2));
    QVERIFY(c->SetStringValueRaw("SolutionDISwitchSrcCfg", "*01"));
    // Commits the IO mode with pattern *01 to Label_Check. Row 1 moves from Bottle_Cap to
    // Label_Check.
    QVERIFY(c->SetSolutionSwitchConfig(SimFixture::Name59("Label_Check").constData()));
    QVERIFY(c->GetSwitchConfigJson(&cfg));
    QCOMPARE(cfg.value("data").toArray().at(1).toObject().value("Name").toString(), QStringLiteral("Label_Check"));
    // An unknown scheme is refused with the same code as other missing schemes.
    QVERIFY(!c->SetSolutionSwitchConfig(SimFixture::Name59("Nope").constData()));
    QCOMPARE(SimFixture::Code(c), 0x9000600Bu);

    // the write form: unknown names change nothing
    QVERIFY(!c->SetSwitchConfig(R"({"data":[{"Name":"Ghost","SwitchLineCfg":"*11"}]})"));
    QCOMPARE(SimFixture::Code(c), 0x9000600Bu);
    // Text that is not JSON is refused. The code is not checked here.
    QVERIFY(!c->SetSwitchConfig("not json"));
    // The write replaces the whole table. Row *01 is not in it, so Label_Check loses it, and only
    // *11 keeps an owner (Count_Parts).
    QVERIFY(c->SetSwitchConfig(R"({"status":"Success","data":[{"Name":"","SwitchLineCfg":"*00"},{"Name":"Count_Parts","SwitchLineCfg":"*11"}]})"));
    QVERIFY(c->GetSwitchConfigJson(&cfg));
    QStringList owners;
    for (const QJsonValue& v : cfg.value("data").toArray())
        owners.append(v.toObject().value("Name").toString());
    QCOMPARE(owners, (QStringList{"", "", "", "Count_Parts"}));
    SimFixture::Close(c);
}

// A line taken out of the inputs leaves each scheme its IO pattern: it is reported as inactive,
// survives writes of the table that cannot show it, and is in effect again with the line back.
// A pattern set while a line was no input is in effect once the lines it names are inputs.
void TstSchemes::patternKeptWhileItsLinesAreNotInputs()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    // Mode 2 takes LINE1 out of the inputs. The table shrinks to the rows **0 and **1, and
    // Bottle_Cap's *01 is listed as inactive.
    QVERIFY(c->SetEnumValue("Line1Mode", 2));
    QJsonObject cfg;
    QVERIFY(c->GetSwitchConfigJson(&cfg));
    QCOMPARE(Pairs(cfg, "data"), (QStringList{"**0=", "**1="}));
    QCOMPARE(Pairs(cfg, "inactivelist"), (QStringList{"*01=Bottle_Cap"}));
    // The scheme list still reports Bottle_Cap's pattern while that pattern is inactive.
    for (const QJsonValue& v : SchemeList(c).value("data").toArray())
        if (v.toObject().value("Name").toString() == QLatin1String("Bottle_Cap"))
            QCOMPARE(v.toObject().value("SwitchLineCfg").toString(), QStringLiteral("*01"));

    // the table as the client writes it back: only the patterns of the present inputs
    QVERIFY(c->SetSwitchConfig(R"({"data":[{"Name":"","SwitchLineCfg":"**0"},{"Name":"Label_Check","SwitchLineCfg":"**1"}]})"));
    // Bottle_Cap's own settings dialog still offers its pattern and may keep it
    QCOMPARE(SwitchLines(c, "Bottle_Cap"), QByteArray(R"(["**0","*01"])"));
    QVERIFY(c->SetEnumValue("SolutionSwitchMode", 2));
    QVERIFY(c->SetStringValueRaw("SolutionDISwitchSrcCfg", "*01"));
    // Bottle_Cap may commit its inactive pattern again.
    QVERIFY(c->SetSolutionSwitchConfig(SimFixture::Name59("Bottle_Cap").constData()));
    // another scheme cannot take a pattern of lines that are not inputs
    QVERIFY(c->SetStringValueRaw("DstOperateSolutionName", "Count_Parts"));
    QVERIFY(c->SetEnumValue("SolutionSwitchMode", 2));
    QVERIFY(c->SetStringValueRaw("SolutionDISwitchSrcCfg", "*10"));
    // Count_Parts is refused because *10 names LINE1, which is not an input.
    QVERIFY(!c->SetSolutionSwitchConfig(SimFixture::Name59("Count_Parts").constData()));

    // Label_Check's pattern, set while LINE1 was no input, names LINE0 only: in effect with
    // LINE1 an input too, a row of its own beside the present patterns
    QVERIFY(c->SetEnumValue("Line1Mode", 0));
    QVERIFY(c->GetSwitchConfigJson(&cfg));
    QCOMPARE(Pairs(cfg, "data"), (QStringList{"*00=", "*01=Bottle_Cap", "*10=", "*11=", "**1=Label_Check"}));
    QCOMPARE(Pairs(cfg, "inactivelist"), QStringList());
    // and the camera switches by it; where it overlaps Bottle_Cap's, the pattern naming more lines wins
    YdSimWorld::Instance().SetInputLevels("SIM0000001", 0x3);
    QTRY_COMPARE_WITH_TIMEOUT(c->GetCurrentSchemeName(), QStringLiteral("Label_Check"), 10000);
    YdSimWorld::Instance().SetInputLevels("SIM0000001", 0x1);
    QTRY_COMPARE_WITH_TIMEOUT(c->GetCurrentSchemeName(), QStringLiteral("Bottle_Cap"), 10000);
    // the table written back as shown keeps it; its row emptied drops it
    QVERIFY(c->SetSwitchConfig(R"({"data":[{"Name":"Bottle_Cap","SwitchLineCfg":"*01"},{"Name":"Label_Check","SwitchLineCfg":"**1"}]})"));
    QVERIFY(c->GetSwitchConfigJson(&cfg));
    QCOMPARE(Pairs(cfg, "data"), (QStringList{"*00=", "*01=Bottle_Cap", "*10=", "*11=", "**1=Label_Check"}));
    // Emptying the Name of the **1 row drops Label_Check's pattern entirely, and nothing is left
    // inactive.
    QVERIFY(c->SetSwitchConfig(R"({"data":[{"Name":"Bottle_Cap","SwitchLineCfg":"*01"},{"Name":"","SwitchLineCfg":"**1"}]})"));
    QVERIFY(c->GetSwitchConfigJson(&cfg));
    QCOMPARE(Pairs(cfg, "data"), (QStringList{"*00=", "*01=Bottle_Cap", "*10=", "*11="}));
    QCOMPARE(Pairs(cfg, "inactivelist"), QStringList());
    SimFixture::Close(c);
}

void TstSchemes::corruptReplyHook()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    // The call still reports success, but its text does not parse as JSON.
    YdSimWorld::Instance().CorruptNextReply("SIM0000001", "GetSchemeList");
    char* text = nullptr;
    quint32 len = 0;
    QVERIFY(c->GetSchemeList(&text, &len));
    QJsonParseError err;
    QJsonDocument::fromJson(QByteArray(text, int(len)), &err);
    QVERIFY(err.error != QJsonParseError::NoError);
    QCOMPARE(SchemeNames(c).size(), 3);   // only the next reply
    SimFixture::Close(c);
}

// A switch by communication or IO lines and a scheme operation never run into each other: a
// trigger during an operation is dropped, an operation during a switch is refused as busy.
void TstSchemes::automaticSwitchNeverInterleaves()
{
    // RunProbe records the messages the control reports, so the test can show which switches took
    // place.
    ControlGuard g(SimFixture::Open(1));
    QVERIFY(g.c);
    RunProbe probe;
    probe.Attach(g.c);
    YdSimWorld& w = YdSimWorld::Instance();
    w.StallAsync("SIM0000001", true);
    int reserved = -1;
    QVERIFY(g.c->SaveScheme(SimFixture::Name59("Bottle_Cap").constData(), &reserved));
    // LBL is Label_Check's switch string. It arrives during the stalled save and must not start a
    // switch.
    w.ReceiveString("SIM0000001", "LBL");
    QTest::qWait(100);
    QCOMPARE(probe.Messages(), QStringList());
    w.StallAsync("SIM0000001", false);
    int failed = 0;
    QVERIFY(SimFixture::WaitAsync(g.c, &failed));
    QCOMPARE(failed, 0);
    // The dropped trigger is not replayed after the save ends.
    QCOMPARE(g.c->GetCurrentSchemeName(), QStringLiteral("Bottle_Cap"));

    // a switch that takes a real second: nothing else starts meanwhile
    YdSimClock::SetTimeScale(1.0);
    w.ReceiveString("SIM0000001", "LBL");
    QVERIFY(!g.c->SwitchScheme(SimFixture::Name59("Count_Parts").constData()));
    QCOMPARE(SimFixture::Code(g.c), 0x90006009u);
    QVERIFY(!g.c->SaveScheme(SimFixture::Name59("Bottle_Cap").constData(), &reserved));
    QCOMPARE(SimFixture::Code(g.c), 0x90006009u);
    QTRY_COMPARE_WITH_TIMEOUT(probe.Messages(), (QStringList{"DISwitch", "DISwitch_OK"}), 10000);
    QCOMPARE(g.c->GetCurrentSchemeName(), QStringLiteral("Label_Check"));
    // With the clock scaled down again, the manual switch starts, because the automatic switch has
    // ended.
    YdSimClock::SetTimeScale(0.05);
    QVERIFY(g.c->SwitchScheme(SimFixture::Name59("Count_Parts").constData()));
    QVERIFY(SimFixture::WaitAsync(g.c, &failed));
    QCOMPARE(g.c->GetCurrentSchemeName(), QStringLiteral("Count_Parts"));
}

// QTEST_GUILESS_MAIN builds main on a QCoreApplication. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstSchemes)
#include "tst_schemes.moc"
