// Malformed input at the interface: null pointers, empty or over-long names, damaged JSON and
// out-of-range numbers give false and an error code, never a crash.

#include <QtTest/QtTest>
#include <functional>
#include <vector>

#include "RunProbe.h"
#include "SimFixture.h"
#include "YdSimWorld.h"

namespace {

using Op = std::function<bool(IYdDeviceControl*)>;

// Returns a byte array of exactly `bytes` copies of 'n'. Its constData() is a NUL-terminated name
// of that length, so each over-long row can pick the length it needs.
QByteArray Filled(int bytes) { return QByteArray(bytes, 'n'); }

}

// QTest data columns store their values as QVariant, so both function types must be declared as
// metatypes before `addColumn` and `QFETCH` can carry lambdas through a row.
Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(std::function<void(IYdDeviceControl*, const char*)>)

class TstMalformed : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and again before each data row, so each row starts from a
    // freshly reset simulated world and no scheme or error state carries over from an earlier row.
    void init() { SimFixture::ResetWorld(); }

    void refused_data()
    {
        // Each row holds a call that must return false; the call receives the opened control
        // object.
        QTest::addColumn<Op>("op");
        // The error code the failing call must leave. A value of 0 here does not mean success:
        // `refused` only checks that some non-zero code was set.
        QTest::addColumn<quint32>("code");
        // The one code this table expects by value. It is used for the scheme, test-image and
        // export calls, and for the over-long image and scheme names.
        const quint32 invalid = 0x90006004u;
        // Gives every row the same three-value shape. Wrapping each lambda as `Op` at the call
        // makes it match the column type.
        auto row = [](const char* name, Op op, quint32 code) { QTest::newRow(name) << op << code; };
        // null pointers where the caller must hand memory or a name
        row("Login null user", [](IYdDeviceControl* c) { return c->Login(nullptr, "x", false); }, 0x90006600u);
        // A null feature name with a valid output struct. Code 0 lets any error code pass, because
        // this table does not fix one for these calls.
        row("GetIntValue null name", [](IYdDeviceControl* c) { IntValueInfo v; return c->GetIntValue(nullptr, &v); }, 0);
        row("SetIntValue null name", [](IYdDeviceControl* c) { return c->SetIntValue(nullptr, 1); }, 0);
        row("GetEnumEntries null out", [](IYdDeviceControl* c) { return c->GetEnumEntries("TriggerMode", nullptr); }, 0);
        row("GetStringValue null out", [](IYdDeviceControl* c) { return c->GetStringValue("DeviceUserID", nullptr); }, 0);
        row("SetStringValueRaw null value", [](IYdDeviceControl* c) { return c->SetStringValueRaw("DeviceUserID", nullptr); }, 0);
        row("ExecuteCommand null", [](IYdDeviceControl* c) { return c->ExecuteCommand(nullptr); }, 0);
        row("GetModuleNameMap null", [](IYdDeviceControl* c) { return c->GetModuleNameMap(nullptr); }, 0);
        // FILTER_NULL and 0 are the same filter and index as in a well-formed call, so only the
        // null output is wrong.
        row("GetModuleParamJson null", [](IYdDeviceControl* c) { return c->GetModuleParamJson("FILTER_NULL", 0, 10, nullptr); }, 0);
        row("GetSubStatusJson null", [](IYdDeviceControl* c) { return c->GetSubStatusJson(10, nullptr, 0, nullptr); }, 0);
        row("SetSubParam null", [](IYdDeviceControl* c) { return c->SetSubParam(0, 10, nullptr, 11, nullptr); }, 0);
        row("SetModuleCustomName null", [](IYdDeviceControl* c) { return c->SetModuleCustomName(10, nullptr); }, 0);
        row("GetModuleEditInfo null", [](IYdDeviceControl* c) { return c->GetModuleEditInfo(nullptr, "blob"); }, 0);
        // Both output pointers are null; the call must refuse instead of writing through either
        // one.
        row("GetSchemeList null", [](IYdDeviceControl* c) { return c->GetSchemeList(nullptr, nullptr); }, 0);
        row("CopyScheme null", [](IYdDeviceControl* c) { return c->CopyScheme(nullptr, nullptr); }, invalid);
        row("RenameScheme null", [](IYdDeviceControl* c) { return c->RenameScheme(nullptr, nullptr); }, invalid);
        row("SaveSchemeAs null", [](IYdDeviceControl* c) { return c->SaveSchemeAs(nullptr); }, invalid);
        row("DeleteScheme null", [](IYdDeviceControl* c) { return c->DeleteScheme(nullptr); }, invalid);
        row("SwitchScheme null", [](IYdDeviceControl* c) { return c->SwitchScheme(nullptr); }, invalid);
        row("SetSolutionSwitchConfig null", [](IYdDeviceControl* c) { return c->SetSolutionSwitchConfig(nullptr); }, invalid);
        row("GetSwitchLineList null", [](IYdDeviceControl* c) { return c->GetSwitchLineList(nullptr, nullptr); }, 0);
        row("GetSwitchConfigJson null", [](IYdDeviceControl* c) { return c->GetSwitchConfigJson(nullptr); }, 0);
        row("ExportSchemeFile null", [](IYdDeviceControl* c) { return c->ExportSchemeFile(nullptr, "/nonexistent/x.otsln", 0); }, invalid);
        // The image name is null, but a real one-byte buffer and its size are passed, so only the
        // name is at fault.
        row("SetPCBaseImage null name", [](IYdDeviceControl* c) { return c->SetPCBaseImage(nullptr, reinterpret_cast<const unsigned char*>("x"), 1); }, 0);
        row("SetBaseImageFromAcquired null", [](IYdDeviceControl* c) { return c->SetBaseImageFromAcquired(nullptr); }, 0);
        row("GetBaseImage null name", [](IYdDeviceControl* c) { char b[8]; return c->GetBaseImage(nullptr, b, 8); }, 0);
        // A null buffer paired with a claimed size of 100,000,000. The call must refuse because of
        // the null buffer and must not write up to the claimed size.
        row("GetBaseImage null buffer", [](IYdDeviceControl* c) { return c->GetBaseImage("BaseImg_1.jpg", nullptr, 100000000); }, 0);
        row("GetRunStatus null", [](IYdDeviceControl* c) { return c->GetRunStatus(nullptr); }, 0);
        row("GetRuntimeInfo null", [](IYdDeviceControl* c) { return c->GetRuntimeInfo(nullptr); }, 0);
        row("GetLastSolutionResult null", [](IYdDeviceControl* c) { return c->GetLastSolutionResult(nullptr); }, 0);
        row("GetTestImgCurrentRunPos null", [](IYdDeviceControl* c) { return c->GetTestImgCurrentRunPos(nullptr); }, invalid);
        row("GetTestImageListJson null", [](IYdDeviceControl* c) { return c->GetTestImageListJson(nullptr, nullptr); }, invalid);
        row("QueryTestImageListJson null", [](IYdDeviceControl* c) { return c->QueryTestImageListJson(nullptr, nullptr, nullptr); }, invalid);
        // The image name is valid but the size output is null. The code must be `invalid`.
        row("GetDeviceTestImg null size", [](IYdDeviceControl* c) { return c->GetDeviceTestImg("sample_01.jpg", nullptr, 0, nullptr); }, invalid);
        // The size 5 names bytes that do not exist, since the data pointer is null.
        row("UploadTestImage null", [](IYdDeviceControl* c) { return c->UploadTestImage(nullptr, nullptr, 5); }, invalid);
        row("PrepareTestImage null", [](IYdDeviceControl* c) { return c->PrepareTestImage(nullptr); }, invalid);
        row("DeleteTestImage null", [](IYdDeviceControl* c) { return c->DeleteTestImage(nullptr); }, invalid);
        row("GetImageListJson null", [](IYdDeviceControl* c) { return c->GetImageListJson(nullptr, nullptr, nullptr); }, 0);
        row("GetDeviceImg null", [](IYdDeviceControl* c) { return c->GetDeviceImg(nullptr, nullptr, 0, nullptr); }, 0);
        row("DeleteDeviceImg null", [](IYdDeviceControl* c) { return c->DeleteDeviceImg(nullptr); }, 0);
        row("GetDeviceLogJson null", [](IYdDeviceControl* c) { return c->GetDeviceLogJson(nullptr, nullptr, nullptr); }, 0);
        row("PrepareDeviceLogExport null", [](IYdDeviceControl* c) { return c->PrepareDeviceLogExport(nullptr); }, 0);
        row("ExportDeviceLog null", [](IYdDeviceControl* c) { return c->ExportDeviceLog(nullptr, nullptr); }, 0);
        row("SetUserId null", [](IYdDeviceControl* c) { return c->SetUserId(nullptr); }, 0);
        row("ModifyPassword null", [](IYdDeviceControl* c) { return c->ModifyPassword(nullptr, nullptr); }, 0);
        row("FactoryReset null", [](IYdDeviceControl* c) { return c->FactoryReset(nullptr); }, 0);
        // StartUpgrade and GetUpgradeProgress return a number, not a bool. The lambda turns a
        // result of 0 into true, so `!op` passes only when the call returns something other than
        // 0.
        row("StartUpgrade null", [](IYdDeviceControl* c) { return c->StartUpgrade(nullptr) == 0; }, 0);
        row("GetUpgradeProgress null", [](IYdDeviceControl* c) { return c->GetUpgradeProgress(nullptr) == 0; }, 0);
        row("GetLogicParam null", [](IYdDeviceControl* c) { return c->GetLogicParam("logic", "LogicType", nullptr); }, 0);
        row("GetModuleBoolParam null", [](IYdDeviceControl* c) { return c->GetModuleBoolParam("saveimage", "saveimage_enable", nullptr); }, 0);
        row("SetModuleBoolParam null", [](IYdDeviceControl* c) { return c->SetModuleBoolParam("saveimage", "saveimage_enable", nullptr); }, 0);
        row("IsModuleFinished null", [](IYdDeviceControl* c) { return c->IsModuleFinished("logic", nullptr); }, 0);
        row("GetNGOutputConfig null", [](IYdDeviceControl* c) { return c->GetNGOutputConfig(nullptr, nullptr); }, 0);
        row("GetOutputEditConfig null", [](IYdDeviceControl* c) { return c->GetOutputEditConfig(nullptr); }, 0);
        row("SetOutputEditConfig null", [](IYdDeviceControl* c) { return c->SetOutputEditConfig(nullptr); }, 0);
        row("GetCustomLogicConfig null", [](IYdDeviceControl* c) { return c->GetCustomLogicConfig(13, nullptr, nullptr); }, 0);
        row("SetCustomLogicConfig null", [](IYdDeviceControl* c) { return c->SetCustomLogicConfig(13, nullptr, nullptr); }, 0);
        // An empty string is passed as the third argument; only the null output pointer is meant
        // to make the call fail.
        row("GetOutputParamJson null", [](IYdDeviceControl* c) { return c->GetOutputParamJson("FILTER_NULL", 0, "", nullptr); }, 0);
        row("GetCommProtocolEnable null", [](IYdDeviceControl* c) { return c->GetCommProtocolEnable(200, nullptr, nullptr); }, 0);
        row("SetCommProtocolEnable null", [](IYdDeviceControl* c) { return c->SetCommProtocolEnable(200, nullptr, true); }, 0);
        row("GetModuleParamDesc null", [](IYdDeviceControl* c) { return c->GetModuleParamDesc(10, nullptr); }, 0);
        // over-long names and bad numbers
        row("over-long image name", [](IYdDeviceControl* c) { return c->DeleteTestImage(Filled(2000).constData()); }, invalid);
        // A 300-character user id gets a different code from the over-long scheme name in the next
        // row.
        row("over-long user id", [](IYdDeviceControl* c) { return c->SetUserId(Filled(300).constData()); }, 0x90006006u);
        row("over-long scheme name", [](IYdDeviceControl* c) { return c->SaveSchemeAs(Filled(300).constData()); }, invalid);
        // A 5000-character feature name. Any non-zero code is accepted.
        row("over-long feature name", [](IYdDeviceControl* c) { IntValueInfo v; return c->GetIntValue(Filled(5000).constData(), &v); }, 0);
        // Both indices are negative; the code must be 0x90006006.
        row("negative move", [](IYdDeviceControl* c) { return c->MoveTestImage(-1, -5); }, 0x90006006u);
        // A run position of -3 is refused with the same code as the negative move.
        row("negative run position", [](IYdDeviceControl* c) { return c->SetTestImgCurrentRunPos(-3); }, 0x90006006u);
        // damaged JSON
        row("switch config not JSON", [](IYdDeviceControl* c) { return c->SetSwitchConfig("{\"data\":[{\"Name\":"); }, 0);
    }

    // Each call fails with an error code (the expected one where the contract names it) and the
    // object stays usable.
    void refused()
    {
        // One fetched operation per row, from the table above.
        QFETCH(Op, op);
        QFETCH(quint32, code);
        // Opens simulated camera 1; the guard owns the handle for the length of the row.
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // The call must report failure, whatever its return type, through the lambda's bool.
        QVERIFY(!op(g.c));
        // A non-zero `code` is compared exactly; 0 only requires that the call set some error
        // code.
        if (code != 0)
            QCOMPARE(SimFixture::Code(g.c), code);
        else
            QVERIFY(SimFixture::Code(g.c) != 0);
        // After the failure a plain query must still answer. "Bottle_Cap" is the current scheme of
        // camera 1 in the reset world.
        QCOMPARE(g.c->GetCurrentSchemeName(), QStringLiteral("Bottle_Cap"));
        // A successful call leaves code 0, so the failed call's code does not stick to later
        // calls.
        QCOMPARE(SimFixture::Code(g.c), 0u);
    }

    // An empty name shows in the error text as "" instead of leaving a gap.
    void emptyNamesInErrorTexts_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<QString>("text");
        // Each lambda is wrapped in `Op` explicitly, because streaming a bare lambda into a row
        // would not match the column's type.
        QTest::newRow("feature") << Op([](IYdDeviceControl* c) { IntValueInfo v; return c->GetIntValue("", &v); })
                                 << QStringLiteral("Unknown feature \"\".");
        // Binds module 13's SINGLE_if_sub_status to module 10 with an empty source name, so the
        // empty name must appear in the "not found" text.
        QTest::newRow("binding source") << Op([](IYdDeviceControl* c) { return c->SetSubParam(1, 13, "SINGLE_if_sub_status", 10, ""); })
                                        << QStringLiteral("Parameter \"\" not found.");
        // The module name "logic" is valid and the parameter name is empty.
        QTest::newRow("logic parameter") << Op([](IYdDeviceControl* c) { EnumValueInfo v; return c->GetLogicParam("logic", "", &v); })
                                         << QStringLiteral("logic \"\" not found.");
    }
    void emptyNamesInErrorTexts()
    {
        QFETCH(Op, op);
        QFETCH(QString, text);
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        QVERIFY(!op(g.c));
        // The whole text is compared, so the quotes around the empty name must be there.
        QCOMPARE(g.c->GetLastErrorText(), text);
    }

    // A name buffer filled to its last byte without a terminating zero: neither the call log nor
    // the operation reads further than the buffer (what follows it here is the caller's memory).
    void fullNameBuffersAreReadToTheirSizeOnly_data()
    {
        using NameOp = std::function<void(IYdDeviceControl*, const char*)>;
        // The length of the name buffer handed to the call. Each row's value is the most the call
        // may read for that name.
        QTest::addColumn<int>("size");
        // The name of the record in the simulated camera's call log that this call leaves.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<NameOp>("op");
        // 16 for a user name, 59 for scheme names and 128 for a base-image name: each row's buffer
        // is filled to exactly that length.
        QTest::newRow("user name") << 16 << "Login" << NameOp([](IYdDeviceControl* c, const char* n) { c->Login(n, "x", false); });
        QTest::newRow("switch") << 59 << "SwitchScheme" << NameOp([](IYdDeviceControl* c, const char* n) { c->SwitchScheme(n); });
        // The same unterminated buffer is used as both source and target name, so both arguments
        // must stop at the buffer size.
        QTest::newRow("copy") << 59 << "CopyScheme" << NameOp([](IYdDeviceControl* c, const char* n) { c->CopyScheme(n, n); });
        QTest::newRow("rename") << 59 << "RenameScheme" << NameOp([](IYdDeviceControl* c, const char* n) { c->RenameScheme(n, n); });
        QTest::newRow("export size") << 59 << "GetExportSchemeSize" << NameOp([](IYdDeviceControl* c, const char* n) { c->GetExportSchemeSize(n); });
        QTest::newRow("base image size") << 128 << "GetBaseImageSize" << NameOp([](IYdDeviceControl* c, const char* n) { c->GetBaseImageSize(n); });
    }
    void fullNameBuffersAreReadToTheirSizeOnly()
    {
        using NameOp = std::function<void(IYdDeviceControl*, const char*)>;
        QFETCH(int, size);
        QFETCH(QString, operation);
        QFETCH(NameOp, op);
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // `size` bytes of 'a' followed by seven 'Z' bytes and QByteArray's own terminator. There
        // is no NUL inside the first `size` bytes, so a reader that ignores the size runs on into
        // the Zs.
        QByteArray memory(size, 'a');
        memory += "ZZZZZZZ";
        // Clears the log first, so find_if can only match the record this call leaves.
        YdSimWorld::Instance().ClearCallLog("SIM0000001");
        op(g.c, memory.constData());
        const auto calls = YdSimWorld::Instance().CallLog("SIM0000001");
        // Finds the first logged call whose operation name matches this row.
        auto it = std::find_if(calls.cbegin(), calls.cend(), [&](const YdSimWorld::CallRecord& r) { return r.operation == operation; });
        QVERIFY(it != calls.cend());
        // The logged argument must hold all `size` 'a' characters, so the name was not cut short
        // by a byte either.
        QVERIFY2(it->arguments.contains(QString(size, QLatin1Char('a'))), qPrintable(it->arguments));
        // No 'Z' in the logged argument: nothing past the buffer was read into it.
        QVERIFY2(!it->arguments.contains(QLatin1Char('Z')), qPrintable(it->arguments));
        // Exactly the buffer on the heap: a sanitizer build catches any read past it.
        std::vector<char> exact(size_t(size), 'a');
        // Runs the same call again, this time on the exactly sized heap buffer.
        op(g.c, exact.data());
    }

    // A size past INT_MAX is refused before anything is read or transferred (it would turn
    // negative and make the copy run up to the first NUL of the caller's bytes).
    void hugeSizesAreRefusedBeforeAnyTransfer_data()
    {
        QTest::addColumn<Op>("op");
        // Only four bytes exist. Each stated size below is far larger, so reading even part of
        // that size would run past this array.
        static const char bytes[4] = {'\xFF', '\xD8', '\xFF', '\xE0'};
        // 0x80000001 is INT_MAX + 2 (2,147,483,649). As a 32-bit int it is -2,147,483,647.
        QTest::newRow("test image") << Op([](IYdDeviceControl* c) { return c->UploadTestImage("huge.jpg", bytes, 0x80000001u); });
        QTest::newRow("base image") << Op([](IYdDeviceControl* c) {
            // 0xFFFFFFFF read as a 32-bit int is -1, the other way a size can turn negative.
            return c->SetPCBaseImage("huge.jpg", reinterpret_cast<const unsigned char*>(bytes), 0xFFFFFFFFu);
        });
    }
    void hugeSizesAreRefusedBeforeAnyTransfer()
    {
        QFETCH(Op, op);
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        QVERIFY(!op(g.c));
        // The same code as `invalid` in the refused table.
        QCOMPARE(SimFixture::Code(g.c), 0x90006004u);
        // Both values start at -1, so a call that does not write them cannot pass the check on
        // `total`.
        qint64 total = -1, current = -1;
        QVERIFY(g.c->GetFileAccessProgress(&total, &current));
        // A total of 0 shows that no transfer was started for the refused size.
        QCOMPARE(total, qint64(0));
    }
};

// Generates main(); it creates a QCoreApplication, not a GUI application, and runs every private
// slot of TstMalformed.
QTEST_GUILESS_MAIN(TstMalformed)
#include "tst_malformed.moc"
