// Feature access (scopes, ranges, read-only, enumerations) and the module operations.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>
#include <memory>

#include "FormatOutputTypes.h"
#include "SimFixture.h"
#include "YdSimWorld.h"

// Feature and module tests against the simulated world; every slot opens a camera by fixture
// index, checks results together with the fixture's last error code, and closes every connection
// it opened before returning.
class TstFeatures : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and before every data row, so modules created,
    // values written and the scheme-modified flag never carry over from one row to the next.
    void init() { SimFixture::ResetWorld(); }
    void writes_data();
    void writes();
    void scopeFollowsCurrentModule();
    void enumEntriesAndAvailability();
    void stringLimitsAndRecords();
    void modulesCreateDelete_data();
    void modulesCreateDelete();
    void moduleInfoAndOrder();
    void movesKeepConditions_data();
    void movesKeepConditions();
    void reversedRangeRefused_data();
    void reversedRangeRefused();
    void floatRangeRefused();
    void parameterJsonAndBindings();
    void deleteForgetsReaders_data();
    void deleteForgetsReaders();
    void customName();
    void noStorageModel();
};

// Each row names the setter kind, the feature, the value and the error code expected afterwards,
// where 0 means the write succeeds. The debouncer pair shows that a value inside the range can
// still be refused: 20 is taken but 15 is not.
void TstFeatures::writes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("feature");
    QTest::addColumn<double>("value");
    QTest::addColumn<quint32>("code");
    QTest::newRow("int ok") << "int" << "LineBackTime" << 250.0 << 0u;
    QTest::newRow("int above max") << "int" << "LineBackTime" << 1001.0 << 0x90006006u;
    QTest::newRow("int off the grid") << "int" << "Line0DebouncerTime" << 15.0 << 0x90006006u;
    QTest::newRow("int on the grid") << "int" << "Line0DebouncerTime" << 20.0 << 0u;
    QTest::newRow("read-only") << "int" << "OtDeviceCpuUsage" << 5.0 << 0x9000600Eu;
    QTest::newRow("unknown") << "int" << "NoSuchThing" << 1.0 << 0x90006005u;
    QTest::newRow("wrong type") << "int" << "LogType" << 1.0 << 0x90006004u;
    QTest::newRow("scheme int") << "int" << "OtScheduledTransTime" << 20.0 << 0u;
    QTest::newRow("scheme int below") << "int" << "OtScheduledTransTime" << 0.0 << 0x90006006u;
    QTest::newRow("enum ok") << "enum" << "Line1TriggerActivation" << 2.0 << 0u;
    QTest::newRow("enum not an entry") << "enum" << "Line1TriggerActivation" << 9.0 << 0x90006006u;
    QTest::newRow("enum unavailable entry") << "enum" << "Line2Mode" << 0.0 << 0x90006006u;
    QTest::newRow("bool") << "bool" << "OtScheduledTransEnable" << 1.0 << 0u;
    QTest::newRow("command") << "cmd" << "CommandTriConfirm" << 0.0 << 0u;
    QTest::newRow("command of a non-command") << "cmd" << "LineBackTime" << 0.0 << 0x90006004u;
}

// Any kind other than int, enum or bool runs ExecuteCommand, so the value column is ignored for
// "cmd" rows.
void TstFeatures::writes()
{
    QFETCH(QString, kind);
    QFETCH(QString, feature);
    QFETCH(double, value);
    QFETCH(quint32, code);
    IYdDeviceControl* c = SimFixture::Open(1);
    // The Latin-1 bytes are kept in a named array so that constData stays valid for both the write
    // and the read-back.
    const QByteArray f = feature.toLatin1();
    bool ok = false;
    if (kind == "int")
        ok = c->SetIntValue(f.constData(), qint64(value));
    else if (kind == "enum")
        ok = c->SetEnumValue(f.constData(), quint32(value));
    else if (kind == "bool")
        ok = c->SetBoolValue(f.constData(), value != 0);
    else
        ok = c->ExecuteCommand(f.constData());
    // The return value must be true exactly when the expected code is 0, and a successful call
    // must also leave the fixture's code at 0.
    QCOMPARE(ok, code == 0);
    QCOMPARE(SimFixture::Code(c), code);
    // A successful int or enum write is read back, so for example LineBackTime must then hold 250.
    if (ok && kind == "int") {
        IntValueInfo v;
        QVERIFY(c->GetIntValue(f.constData(), &v));
        QCOMPARE(v.nCurValue, qint64(value));
    }
    if (ok && kind == "enum") {
        EnumValueInfo v;
        QVERIFY(c->GetEnumValue(f.constData(), &v));
        QCOMPARE(v.nCurValue, quint32(value));
    }
    SimFixture::Close(c);
}

void TstFeatures::scopeFollowsCurrentModule()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    IntValueInfo v;
    // module features need their module selected
    QVERIFY(!c->GetIntValue("BlobNumberLimitLow", &v));
    QCOMPARE(SimFixture::Code(c), 0x90006005u);
    QCOMPARE(c->GetCurrentModule(), -1);
    QVERIFY(c->SetCurrentModule(10));
    QCOMPARE(c->GetCurrentModule(), 10);
    // Once module 10 is selected its features resolve, with the count limits ranging from 0 to
    // 1000.
    QVERIFY(c->GetIntValue("BlobNumberLimitLow", &v));
    QCOMPARE(v.nMin, 0);
    QCOMPARE(v.nMax, 1000);
    QVERIFY(c->SetIntValue("BlobNumberLimitHigh", 40));
    // scheme and device features stay reachable whatever the module
    QVERIFY(c->GetIntValue("OtScheduledTransTime", &v));
    QVERIFY(c->GetIntValue("LineTotalNum", &v));
    QCOMPARE(v.nCurValue, 3);
    // An unknown id is refused with the not-found code and the selection stays at 10. Passing -1
    // is refused as well, so it cannot be used to clear the selection.
    QVERIFY(!c->SetCurrentModule(99));
    QCOMPARE(SimFixture::Code(c), 0x9000600Bu);
    QCOMPARE(c->GetCurrentModule(), 10);
    QVERIFY(!c->SetCurrentModule(-1));
    // the module's value is its own, reachable by qualified name too
    IYdDeviceControl* other = SimFixture::Open(1, "Technician");
    QVERIFY(other->GetIntValue("M10.BlobNumberLimitHigh", &v));
    QCOMPARE(v.nCurValue, 40);
    FloatValueInfo fv;
    // Module 14 has a float limit with maximum 255, so 300 is refused with the range code and
    // 180.5 is accepted.
    QVERIFY(other->SetCurrentModule(14));
    QVERIFY(other->GetFloatValue("IntensitymeasureMeasureLimitHigh", &fv));
    QCOMPARE(fv.fMax, 255.0f);
    QVERIFY(!other->SetFloatValue("IntensitymeasureMeasureLimitHigh", 300.0f));
    QCOMPARE(SimFixture::Code(other), 0x90006006u);
    QVERIFY(other->SetFloatValue("IntensitymeasureMeasureLimitHigh", 180.5f));
    // The write made through "other" marks the scheme modified as seen through c as well.
    QVERIFY(c->IsSchemeModified());
    SimFixture::Close(c);
    SimFixture::Close(other);
}

void TstFeatures::enumEntriesAndAvailability()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    // One heap-held list is reused for three enumerations; each call overwrites nCount and the
    // arrays.
    auto list = std::make_unique<EnumEntryList>();
    QVERIFY(c->GetEnumEntries("Line2Mode", list.get()));
    QCOMPARE(list->nCount, 3u);
    QCOMPARE(QByteArray(list->szSymbolic[1]), QByteArray("EncoderInput"));
    QCOMPARE(QByteArray(list->szDisplayName[1]), QByteArray("Encoder Input"));
    // Entry 0 names the int feature that decides its availability, and that feature reads 0 next.
    // This fits the writes row where setting Line2Mode to 0 is refused.
    QCOMPARE(QByteArray(list->szAvailable1[0]), QByteArray("Line2ModeInputAvailable"));
    QCOMPARE(list->szAvailable2[0][0], '\0');
    IntValueInfo avail;
    QVERIFY(c->GetIntValue("Line2ModeInputAvailable", &avail));
    QCOMPARE(avail.nCurValue, 0);
    QVERIFY(c->GetEnumEntries("LogType", list.get()));
    QCOMPARE(list->nCount, 4u);
    QCOMPARE(QByteArray(list->szSymbolic[3]), QByteArray("All"));
    QVERIFY(c->GetEnumEntries("LogPageNumber", list.get()));
    // The last value of LogPageNumber is read at index nCount - 1 and must be 100.
    QCOMPARE(list->nValues[list->nCount - 1], 100u);
    EnumValueInfo ev;
    QVERIFY(c->GetEnumValue("SaveImagePageNumber", &ev));
    QCOMPARE(ev.nSupportedNum, 4u);
    QCOMPARE(ev.nSupportValue[3], 10000000u);
    // the name map knows every symbolic name with 4 texts
    QMap<QString, QStringList> names;
    // The map is keyed by symbolic names of both enum entries and module types, for example "blob"
    // and "RisingEdge". Each key carries four texts, and the first text of "RisingEdge" is its
    // display name.
    QVERIFY(c->GetModuleNameMap(&names));
    for (const QString& key : {"blob", "RisingEdge", "EncoderInput", "tcpserver", "Count", "CustomLogic"}) {
        QVERIFY2(names.contains(key), qPrintable(key));
        QCOMPARE(names.value(key).size(), 4);
    }
    QCOMPARE(names.value("RisingEdge").at(0), QStringLiteral("Rising Edge"));
    // a mode change moves the IO switching sources
    QVERIFY(c->SetEnumValue("Line1Mode", 2));
    char* text = nullptr;
    quint32 len = 0;
    // The switch line list comes back as a pointer and a byte length and is compared as raw JSON
    // bytes.
    QVERIFY(c->GetSwitchLineList(&text, &len));
    QCOMPARE(QByteArray(text, int(len)), QByteArray(R"(["**0","**1"])"));
    SimFixture::Close(c);
}

void TstFeatures::stringLimitsAndRecords()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    QString s;
    int max = 0;
    QVERIFY(c->GetStringValue("DeviceFirmwareVersion", &s, &max));
    QCOMPARE(s, QStringLiteral("V1.2.0 build240501"));
    QVERIFY(!c->SetStringValue("DeviceFirmwareVersion", "x"));
    QCOMPARE(SimFixture::Code(c), 0x9000600Eu);
    // byte-limited: 31 UTF-8 bytes
    QVERIFY(c->SetStringValue("SolutionSwitchString", QString(31, QLatin1Char('a'))));
    QVERIFY(!c->SetStringValue("SolutionSwitchString", QString::fromUtf8("\xc3\xa4").repeated(16)));
    QCOMPARE(SimFixture::Code(c), 0x90006006u);
    QVERIFY(c->SetCurrentModule(13));
    QVERIFY(c->GetStringValue("IfmoduleIfJudgeCompareString", &s, &max));
    // The compare string in module 13 reports a maximum of 63.
    QCOMPARE(max, 63);
    // A year-2200 time is refused while 2030 is accepted. The command then applies the time, and
    // the prefix check up to "12:0" leaves room for seconds that pass before the read.
    QVERIFY(!c->SetStringValueRaw("OtDeviceSettingTime", "2200-01-01 00:00:00"));
    QVERIFY(c->SetStringValueRaw("OtDeviceSettingTime", "2030-06-01 12:00:00"));
    QVERIFY(c->ExecuteCommand("OtDeviceSettingTimeCommand"));
    QVERIFY(c->GetStringValue("OtDeviceTime", &s));
    QVERIFY(s.startsWith("2030-06-01 12:0"));
    // NTP without a server fails as an asynchronous operation
    QVERIFY(c->SetEnumValue("OtDeviceCalibrationType", 2));
    QVERIFY(c->ExecuteCommand("OtDeviceSettingTimeCommand"));
    int failed = 0;
    QVERIFY(SimFixture::WaitAsync(c, &failed));
    QCOMPARE(failed, 1);
    IntValueInfo code;
    QVERIFY(c->GetIntValue("OtProjErrorCode", &code));
    QCOMPARE(quint32(code.nCurValue), 0xA000A004u);
    // A null output pointer is refused with the same code as the "wrong type" row in writes.
    QVERIFY(!c->GetIntValue("LineBackTime", nullptr));
    QCOMPARE(SimFixture::Code(c), 0x90006004u);
    SimFixture::Close(c);
}

// The "second" rows expect refusal because the scheme already holds that module type, and an
// unknown type gets the wrong-type code.
void TstFeatures::modulesCreateDelete_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<quint32>("code");
    QTest::newRow("tool") << "blob" << 0u;
    QTest::newRow("protocol") << "tcpclient" << 0u;
    QTest::newRow("second logic") << "logic" << 0x9000600Au;
    QTest::newRow("second iomodule") << "iomodule" << 0x9000600Au;
    QTest::newRow("unknown type") << "teleport" << 0x90006004u;
}

void TstFeatures::modulesCreateDelete()
{
    QFETCH(QString, type);
    QFETCH(quint32, code);
    IYdDeviceControl* c = SimFixture::Open(1);
    // The flag is cleared first so that IsSchemeModified afterwards proves the creation itself set
    // it.
    QVERIFY(c->SetSchemeModified(false));
    const MODULE_INFO m = c->CreateModule(type, 0);
    // A failed creation returns a negative id.
    QCOMPARE(m.nModuleID >= 0, code == 0);
    QCOMPARE(SimFixture::Code(c), code);
    if (code == 0) {
        QVERIFY(c->ModuleExists(m));
        QVERIFY(c->IsSchemeModified());
        QCOMPARE(m.strModuleName, type);
        // Protocol modules get ids from 200 up and tools from 16 up.
        QVERIFY(m.nModuleID >= (type == "tcpclient" ? 200 : 16));
        QVERIFY(c->DeleteModule(m.nModuleID));
        QVERIFY(!c->ModuleExists(m));
        // Deleting the same id a second time fails with the not-found code that
        // SetCurrentModule(99) also gives.
        QVERIFY(!c->DeleteModule(m.nModuleID));
        QCOMPARE(SimFixture::Code(c), 0x9000600Bu);
        // ids are not reused
        QVERIFY(c->CreateModule(type, 0).nModuleID > m.nModuleID);
    }
    // Id 4 is the iomodule (see moduleInfoAndOrder). It is refused with a readable reason in every
    // row, including the rows where creation failed.
    QVERIFY(!c->DeleteModule(4));
    QCOMPARE(c->GetLastErrorText(), QStringLiteral("System modules cannot be deleted."));
    SimFixture::Close(c);
}

void TstFeatures::moduleInfoAndOrder()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    // Branch 13 is an ifmodule with attribute 0 whose two sub-modules name it as their parent,
    // while tool 10 and module 1 have attribute 1.
    const MODULE_INFO branch = c->GetModuleInfo(13);
    QCOMPARE(branch.strModuleName, QStringLiteral("ifmodule"));
    QCOMPARE(branch.nAttribute, 0);
    QCOMPARE(branch.subModules.size(), 2);
    QCOMPARE(branch.subModules.at(0).nParentID, 13);
    QCOMPARE(c->GetModuleInfo(10).nAttribute, 1);
    QCOMPARE(c->GetModuleInfo(1).nAttribute, 1);
    // Unknown ids and absent names come back as a MODULE_INFO with id -1 instead of failing.
    QCOMPARE(c->GetModuleInfo(999).nModuleID, -1);
    QCOMPARE(c->GetModuleIdByName("iomodule").nModuleID, 4);
    QCOMPARE(c->GetModuleIdByName("tcpserver").nModuleID, -1);
    // ModuleExists checks the name as well as the id, so a real id with the wrong name fails, and
    // so does a default-constructed MODULE_INFO.
    MODULE_INFO wrong = c->GetModuleInfo(10);
    wrong.strModuleName = "patmatch";
    QVERIFY(!c->ModuleExists(wrong));
    QVERIFY(!c->ModuleExists(MODULE_INFO()));
    SimFixture::Close(c);
}

void TstFeatures::movesKeepConditions_data()
{
    // Bottle_Cap: blob 10, patmatch 11, coderecog 12, branch 13 (judging blob 10's count, with
    // two tools of its own)
    QTest::addColumn<int>("tool");
    // delta is the signed number of steps written to OtAdjustModuleSeq before the move command
    // runs.
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("order");     // top-level tools afterwards
    QTest::addColumn<QString>("refusal");   // empty: the move is made
    // This single refusal text serves every row that would place blob 10 after branch 13 or place
    // the branch ahead of blob 10.
    const QString blobAfter = QStringLiteral("The condition of Branch 13 reads Blob 10, which would then not run before it.");
    // Moving 10 by 1 swaps it with 11 and still keeps it ahead of 13. Moving 11 by 100 clamps it
    // to the end, which is allowed because the branch does not read 11.
    QTest::newRow("reader stays after its source") << 10 << 1 << "11 10 12 13" << QString();
    QTest::newRow("other tool behind the branch") << 11 << 100 << "10 12 13 11" << QString();
    QTest::newRow("source below the branch") << 10 << 3 << "10 11 12 13" << blobAfter;
    // A delta of 100 is clamped to the end, which would put 10 behind 13, so the move is refused
    // and the order is unchanged.
    QTest::newRow("source clamped at the end") << 10 << 100 << "10 11 12 13" << blobAfter;
    QTest::newRow("branch above its source") << 13 << -3 << "10 11 12 13" << blobAfter;
    // Moving 13 by -2 lands it directly after 10, giving "10 13 11 12", which keeps the condition
    // valid.
    QTest::newRow("branch just after its source") << 13 << -2 << "10 13 11 12" << QString();
}

void TstFeatures::movesKeepConditions()
{
    QFETCH(int, tool);
    QFETCH(int, delta);
    QFETCH(QString, order);
    QFETCH(QString, refusal);
    IYdDeviceControl* c = SimFixture::Open(1);
    QVERIFY(c->SetCurrentModule(tool));
    QVERIFY(c->SetIntValue("OtAdjustModuleSeq", delta));
    // The command returns false exactly when a refusal is expected, and the reason is then the
    // last error text.
    QCOMPARE(c->ExecuteCommand("CommandAdjustModule"), refusal.isEmpty());
    if (!refusal.isEmpty())
        QCOMPARE(c->GetLastErrorText(), refusal);
    QStringList ids;
    // Only ids 10 to 199 are collected, which skips system modules and protocols. Tools 14 and 15
    // inside the branch do not appear, so only the top-level order is compared.
    for (const MODULE_INFO& m : c->GetModuleTree())
        if (m.nModuleID >= 10 && m.nModuleID < 200)
            ids.append(QString::number(m.nModuleID));
    QCOMPARE(ids.join(' '), order);
    // the condition is whole whatever was asked
    QJsonObject o;
    // Whether or not the move was made, the branch condition still reads module 10 and the branch
    // still holds its two tools.
    QVERIFY(c->GetSubStatusJson(13, "SINGLE_if_sub_status", 1, &o));
    QCOMPARE(o.value("data").toObject().value("PubModuleID").toInt(), 10);
    QCOMPARE(c->GetModuleInfo(13).subModules.size(), 2);
    SimFixture::Close(c);
}

void TstFeatures::reversedRangeRefused_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("first");     // feature written first
    QTest::addColumn<double>("firstValue");
    QTest::addColumn<QString>("second");
    QTest::addColumn<double>("secondValue");
    QTest::addColumn<bool>("secondOk");
    // blob 10: count 1..10; patmatch 11: similarity 60..100
    QTest::newRow("lower above upper") << 10 << "BlobNumberLimitLow" << 11.0 << "" << 0.0 << false;
    QTest::newRow("upper below lower") << 10 << "BlobNumberLimitHigh" << 0.0 << "" << 0.0 << false;
    QTest::newRow("equal ends") << 10 << "BlobNumberLimitLow" << 10.0 << "" << 0.0 << true;
    // High is set to 999 first, so low 1000 would then reverse the range and is refused. After
    // high is raised to 1000, low 1000 is equal and accepted.
    QTest::newRow("upper first, then lower") << 10 << "BlobNumberLimitHigh" << 999.0 << "BlobNumberLimitLow" << 1000.0 << false;
    QTest::newRow("upper raised, then lower") << 10 << "BlobNumberLimitHigh" << 1000.0 << "BlobNumberLimitLow" << 1000.0 << true;
    QTest::newRow("similarity") << 11 << "PatmatchSimilarityLimitHigh" << 50.0 << "" << 0.0 << false;
}

void TstFeatures::reversedRangeRefused()
{
    QFETCH(int, tool);
    QFETCH(QString, first);
    QFETCH(double, firstValue);
    QFETCH(QString, second);
    QFETCH(double, secondValue);
    QFETCH(bool, secondOk);
    IYdDeviceControl* c = SimFixture::Open(1);
    QVERIFY(c->SetCurrentModule(tool));
    // This keeps the name up to and including "Limit". For "BlobNumberLimitLow", "Limit" starts at
    // index 10, and 10 + 5 = 15 yields "BlobNumberLimit".
    const QString stem = first.left(first.lastIndexOf(QStringLiteral("Limit")) + 5);
    // The lambda reads both ends as "low-high", or as "unread" if either read fails, so a lost
    // feature also shows up as a mismatch.
    auto ends = [&] {
        IntValueInfo low, high;
        return c->GetIntValue((stem + "Low").toLatin1().constData(), &low)
                       && c->GetIntValue((stem + "High").toLatin1().constData(), &high)
                   ? QString("%1-%2").arg(low.nCurValue).arg(high.nCurValue)
                   : QString("unread");
    };
    const QString before = ends();
    // a single write that would reverse the range is refused with its reason, the range kept
    const bool firstOk = c->SetIntValue(first.toLatin1().constData(), qint64(firstValue));
    if (second.isEmpty()) {
        QCOMPARE(firstOk, secondOk);
        if (!firstOk) {
            QCOMPARE(SimFixture::Code(c), 0x90006006u);
            // QVERIFY2 prints the actual error text when the expected phrase is missing.
            QVERIFY2(c->GetLastErrorText().contains("may not lie above the upper limit"), qPrintable(c->GetLastErrorText()));
            QCOMPARE(ends(), before);
        }
        SimFixture::Close(c);
        return;
    }
    QVERIFY(firstOk);
    const QString middle = ends();
    QCOMPARE(c->SetIntValue(second.toLatin1().constData(), qint64(secondValue)), secondOk);
    if (!secondOk)
        QCOMPARE(ends(), middle);
    else
        QCOMPARE(ends(), QString("%1-%2").arg(qint64(secondValue)).arg(qint64(firstValue)));
    SimFixture::Close(c);
}

void TstFeatures::floatRangeRefused()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    const int angle = c->CreateModule("anglemeasure", 0).nModuleID;   // OK range 30..60
    QVERIFY(angle >= 0);
    QVERIFY(c->SetCurrentModule(angle));
    // With the range at 30..60, low 61 and high 29.5 would each cross the other end and are
    // refused, while low 60 equals the upper end and is accepted.
    QVERIFY(!c->SetFloatValue("AnglemeasureMeasureLimitLow", 61.0f));
    QVERIFY(!c->SetFloatValue("AnglemeasureMeasureLimitHigh", 29.5f));
    QVERIFY(c->SetFloatValue("AnglemeasureMeasureLimitLow", 60.0f));
    FloatValueInfo low;
    QVERIFY(c->GetFloatValue("AnglemeasureMeasureLimitLow", &low));
    QCOMPARE(low.fCurValue, 60.0f);
    SimFixture::Close(c);
}

void TstFeatures::parameterJsonAndBindings()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    QJsonObject o;
    // the branch (13) may reference the tools before it
    QVERIFY(c->GetModuleParamJson("int", 1, 13, &o));
    QStringList ids;
    for (const QJsonValue& v : o.value("data").toArray())
        ids.append(QString::number(v.toObject().value("ModuleID").toInt()));
    QCOMPARE(ids, (QStringList{"10", "11"}));
    const QJsonArray blob = o.value("data").toArray().at(0).toObject().value("SubObject").toArray();
    QCOMPARE(blob.size(), 2);   // Count and the Result group with its int leaf
    QCOMPARE(blob.at(1).toObject().value("SubObject").toArray().size(), 1);
    // output modules see every tool; "status" lists only the status strings
    QVERIFY(c->GetModuleParamJson("status", 1, 2, &o));
    // Output module 2 gets five entries for "status" and none for "COMMUNICATION". An unknown
    // module 77 is refused with the not-found code.
    QCOMPARE(o.value("data").toArray().size(), 5);
    QVERIFY(c->GetModuleParamJson("COMMUNICATION", 1, 2, &o));
    QCOMPARE(o.value("data").toArray().size(), 0);
    QVERIFY(!c->GetModuleParamJson("int", 1, 77, &o));
    QCOMPARE(SimFixture::Code(c), 0x9000600Bu);

    // Binding index 1 of the branch exists and reads Count, while index 2 has no binding and
    // reports "No binding.".
    QVERIFY(c->GetSubStatusJson(13, "SINGLE_if_sub_status", 1, &o));
    QCOMPARE(o.value("status").toString(), QStringLiteral("Success"));
    QCOMPARE(o.value("data").toObject().value("PubParamName").toString(), QStringLiteral("Count"));
    QVERIFY(!c->GetSubStatusJson(13, "SINGLE_if_sub_status", 2, &o));
    QCOMPARE(c->GetLastErrorText(), QStringLiteral("No binding."));

    // Rebinding to an existing path of module 11 works and an unknown path gets the not-found
    // code. Binding tool 10 to 12 is refused with the range code because 12 runs after 10.
    QVERIFY(c->SetSubParam(1, 13, "SINGLE_if_sub_status", 11, "Result.Angle"));
    QVERIFY(!c->SetSubParam(1, 13, "SINGLE_if_sub_status", 11, "Result.Nothing"));
    QCOMPARE(SimFixture::Code(c), 0x9000600Bu);
    QVERIFY(!c->SetSubParam(1, 10, "SINGLE_if_sub_status", 12, "Content"));   // runs after
    QCOMPARE(SimFixture::Code(c), 0x90006006u);
    QVERIFY(c->SetSubParam(1, 2, "SINGLE_format_sub_status", 15, "Exist"));
    // deleting the source clears the binding and its text
    QVERIFY(c->DeleteModule(11));
    QVERIFY(!c->GetSubStatusJson(13, "SINGLE_if_sub_status", 1, &o));
    QVERIFY(c->SetCurrentModule(13));
    QString text;
    QVERIFY(c->GetStringValue("SINGLE_if_sub_status", &text));
    QCOMPARE(text, QStringLiteral("null"));
    QString desc;
    // The edit description is JSON text, and for the ifmodule it carries ModuleID 13.
    QVERIFY(c->GetModuleEditInfo(&desc, "ifmodule"));
    QCOMPARE(QJsonDocument::fromJson(desc.toUtf8()).object().value("ModuleID").toInt(), 13);
    SimFixture::Close(c);
}

namespace {

// Kind defaults to 0, and both display texts get the same text so that Layout can read either one.
FormatDataItem Row(const QString& text, const QString& path, quint8 kind = 0)
{
    FormatDataItem item;
    item.kind = kind;
    item.path = path;
    item.displayText = item.displayTextEng = text;
    return item;
}

// The rows in key order, "A [B C]": fails on a gap in the keys.
QString Layout(const FormatOutputData& d)
{
    // Keys are walked from 0 to the total item count. If a deletion leaves a gap without
    // renumbering, the missing key prints "?" and an element slot does too.
    QStringList rows;
    for (int key = 0; key < d.dataItems.size() + d.arrayItems.size(); ++key) {
        if (d.dataItems.contains(key)) {
            rows.append(d.dataItems.value(key).displayText);
        } else if (d.arrayItems.contains(key)) {
            QStringList elements;
            const QMap<int, FormatDataItem>& e = d.arrayItems.value(key).elements;
            for (int i = 0; i < e.size(); ++i)
                elements.append(e.contains(i) ? e.value(i).displayText : QStringLiteral("?"));
            rows.append(QLatin1Char('[') + elements.join(' ') + QLatin1Char(']'));
        } else {
            rows.append(QStringLiteral("?"));
        }
    }
    return rows.join(' ');
}

} // namespace

void TstFeatures::deleteForgetsReaders_data()
{
    // Bottle_Cap: blob 10, patmatch 11, coderecog 12, branch 13 holding 14 and edgeexist 15
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("logic");   // modules the custom logic items read
    // Deleting 12 drops B from the first array, so C takes its slot. D was the whole second array,
    // so that array goes and the keys close up. The "text" row refers to 12 only as custom text of
    // kind 1 and stays.
    QTest::newRow("tool in a row and an array") << 12 << "A [C] E text ;" << "10 11 15";
    QTest::newRow("tool in an array and the logic") << 11 << "A [B] [D] E text ;" << "10 15";
    // Deleting branch 13 also deletes its tool 15, so row E and the logic item reading 15 both go.
    QTest::newRow("branch: its tools go too") << 13 << "A [B C] [D] text ;" << "10 11";
}

// Deleting a module drops every result-output row, array element and custom logic item that
// reads it or a tool of a deleted branch; custom text and symbols that merely look alike stay.
void TstFeatures::deleteForgetsReaders()
{
    QFETCH(int, deleted);
    QFETCH(QString, rows);
    QFETCH(QString, logic);
    IYdDeviceControl* c = SimFixture::Open(1);
    FormatOutputData format;
    FormatArrayItem two, one;
    // The separator is checked after the deletion to prove that the surviving array keeps it.
    two.separator = QStringLiteral(",");
    two.elements.insert(0, Row("B", "<12 coderecog.Content%s>[0]"));
    two.elements.insert(1, Row("C", "<11 patmatch.Score%d>[0]"));
    one.elements.insert(0, Row("D", "<12 coderecog.Content%s>[*]"));
    format.dataItems.insert(0, Row("A", "<10 blob.Count%d>[0]"));
    format.arrayItems.insert(1, two);
    format.arrayItems.insert(2, one);
    format.dataItems.insert(3, Row("E", "<15 edgeexist.Exist%d>[0]"));
    // Kind 1 with a path that has no angle brackets marks custom text that only looks like a
    // reference.
    format.dataItems.insert(4, Row("text", "12 coderecog.Content", 1));
    format.dataItems.insert(5, Row(";", ";"));
    QVERIFY(c->SetOutputEditConfig(&format));
    // Each logic item's third field starts with the id of the module it reads, and the read-back
    // keeps only that first token for comparison.
    int type = 1;
    QVector<QStringList> items{{"cn", "Count", "10 blob.Count"}, {"cn", "Score", "11 patmatch.Score"},
                               {"cn", "Exist", "15 edgeexist.Exist"}};
    QVERIFY(c->SetCustomLogicConfig(3, &type, &items));

    QVERIFY(c->DeleteModule(deleted));
    FormatOutputData back;
    QVERIFY(c->GetOutputEditConfig(&back));
    QCOMPARE(Layout(back), rows);
    QCOMPARE(back.arrayItems.first().separator, two.separator);
    QVector<QStringList> backItems;
    QVERIFY(c->GetCustomLogicConfig(3, &type, &backItems));
    QCOMPARE(type, 1);
    QStringList read;
    for (const QStringList& item : backItems)
        read.append(item.value(2).section(' ', 0, 0));
    QCOMPARE(read.join(' '), logic);
    // what is left is whole: the camera takes it back as it is
    QVERIFY(c->SetOutputEditConfig(&back));
    QVERIFY(c->SetCustomLogicConfig(3, &type, &backItems));
    SimFixture::Close(c);
}

void TstFeatures::customName()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    char name[64];
    memset(name, 'x', sizeof name);
    // 21 three-byte characters = 63 bytes, a 22nd would be cut whole
    const QByteArray u = QString::fromUtf8("\xe6\xb5\x8b").repeated(22).toUtf8();
    // Only 64 of the 66 bytes are copied, so the buffer holds no terminator and ends in the middle
    // of a character. The call must therefore cut at a whole character and terminate the buffer in
    // place.
    memcpy(name, u.constData(), 64);
    QVERIFY(c->SetModuleCustomName(12, name));
    QCOMPARE(int(qstrnlen(name, 64)), 63);
    QCOMPARE(name[63], '\0');
    QCOMPARE(c->GetModuleInfo(12).strReserved, QString::fromUtf8("\xe6\xb5\x8b").repeated(21));
    // An unknown module id is refused.
    QVERIFY(!c->SetModuleCustomName(99, name));
    SimFixture::Close(c);
}

void TstFeatures::noStorageModel()
{
    IYdDeviceControl* c = SimFixture::Open(3);
    // Camera 3 is model type 2, which has no saveimage module, and creating one is refused with
    // its own code.
    QCOMPARE(c->GetDeviceModelType(), 2);
    QCOMPARE(c->FindModuleByType("saveimage"), -1);
    QVERIFY(c->CreateModule("saveimage", 0).nModuleID < 0);
    QCOMPARE(SimFixture::Code(c), 0x90006008u);
    // a dropped iomodule can be created again, with its own id
    YdSimWorld::Instance().DropModule("SIM0000003", "Count_Parts", "iomodule");
    QCOMPARE(c->FindModuleByType("iomodule"), -1);
    QCOMPARE(c->CreateModule("iomodule", 0).nModuleID, 4);
    SimFixture::Close(c);
    // Camera 4 is opened with an empty second argument and reports model type 6.
    IYdDeviceControl* d = SimFixture::Open(4, QString());
    QVERIFY(d);
    QCOMPARE(d->GetDeviceModelType(), 6);
    SimFixture::Close(d);
}

// QTEST_GUILESS_MAIN supplies a main that creates a QCoreApplication and runs every slot.
QTEST_GUILESS_MAIN(TstFeatures)
#include "tst_features.moc"
