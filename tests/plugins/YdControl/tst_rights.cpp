// What each role may do on a simulated camera: the camera refuses, with its reason, what the
// session's role may not do, whatever the client lets through, and lets every role do the rest.

#include <functional>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "SimFixture.h"

namespace {

// Error code a refused operation must leave behind; an allowed operation may fail, but never with
// this code.
constexpr quint32 kAccessDenied = 0x90006007u;

using Operation = std::function<bool(IYdDeviceControl*, const QString& folder)>;

// Looks up the id of the scheme's module of the given type, so the tool operations below need no
// fixed module number.
int ModuleOfType(IYdDeviceControl* c, const char* type) { return c->FindModuleByType(type); }

// Keys must match the operation names in the data rows: value() on a missing key gives an empty
// std::function, and calling that throws std::bad_function_call.
QMap<QString, Operation> Operations()
{
    // Built anew on each call; the folder argument is used only by the export, the others ignore
    // it.
    return {
        {"delete scheme", [](IYdDeviceControl* c, const QString&) { return c->DeleteScheme(SimFixture::Name59("Count_Parts").constData()); }},
        {"copy scheme", [](IYdDeviceControl* c, const QString&) {
             return c->CopyScheme(SimFixture::Name59("Count_Parts").constData(), SimFixture::Name59("Count_Copy").constData());
         }},
        {"create scheme", [](IYdDeviceControl* c, const QString&) { return c->CreateScheme(); }},
        {"export scheme", [](IYdDeviceControl* c, const QString& folder) {
             // Writes into the test's temporary folder, which is deleted when the QTemporaryDir
             // goes out of scope.
             return c->ExportSchemeFile(SimFixture::Name59("Count_Parts").constData(), folder + "/Count_Parts.otsln", 0);
         }},
        {"save scheme as", [](IYdDeviceControl* c, const QString&) { return c->SaveSchemeAs(SimFixture::Name59("Saved_As").constData()); }},
        {"rename scheme", [](IYdDeviceControl* c, const QString&) {
             // Renames whatever scheme is current, so the row does not depend on which scheme is
             // loaded.
             return c->RenameScheme(SimFixture::Name59(c->GetCurrentSchemeName()).constData(), SimFixture::Name59("Renamed").constData());
         }},
        {"user ID", [](IYdDeviceControl* c, const QString&) { return c->SetUserId("Line_7"); }},
        {"NTP port", [](IYdDeviceControl* c, const QString&) { return c->SetIntValue("OtDeviceNTPPort", 124); }},
        {"reboot", [](IYdDeviceControl* c, const QString&) { return c->Reboot(); }},
        {"IO line", [](IYdDeviceControl* c, const QString&) { return c->SetEnumValue("Line0TriggerActivation", 1); }},
        {"add protocol", [](IYdDeviceControl* c, const QString&) { return c->CreateModule("tcpserver", 0).nModuleID >= 0; }},
        {"exposure", [](IYdDeviceControl* c, const QString&) { return c->SetIntValue("M0.ExposureTime", 5000); }},
        {"base image", [](IYdDeviceControl* c, const QString&) { return c->SetBaseImageFromCurrent(); }},
        {"delete tool", [](IYdDeviceControl* c, const QString&) { return c->DeleteModule(ModuleOfType(c, "blob")); }},
        {"tool range", [](IYdDeviceControl* c, const QString&) {
             // The parameter name carries the blob module's id, e.g. id 10 gives
             // "M10.BlobNumberLimitHigh".
             return c->SetIntValue(QStringLiteral("M%1.BlobNumberLimitHigh").arg(ModuleOfType(c, "blob")).toLatin1().constData(), 9);
         }},
        {"NG output", [](IYdDeviceControl* c, const QString&) { return c->SetNGOutputConfig(true, "NG!"); }},
        {"switch scheme", [](IYdDeviceControl* c, const QString&) { return c->SwitchScheme(SimFixture::Name59("Count_Parts").constData()); }},
        {"run", [](IYdDeviceControl* c, const QString&) { return c->StartRun(true); }},
        {"save scheme", [](IYdDeviceControl* c, const QString&) {
             // Only its address is needed by SaveScheme; the value written back is not checked.
             int reserved = 0;
             return c->SaveScheme(SimFixture::Name59(c->GetCurrentSchemeName()).constData(), &reserved);
         }},
        {"auto-switch", [](IYdDeviceControl* c, const QString&) {
             // The && stops at the first refusal, so the switch configuration is not attempted
             // when setting the mode fails.
             return c->SetEnumValue("SolutionSwitchMode", 1) && c->SetSolutionSwitchConfig(SimFixture::Name59("Count_Parts").constData());
         }},
    };
}

// Role management as the administrator sets it: the maintainer on, the technician's rights.
bool SetRoles(const QString& technicianRights)
{
    // A separate Admin session on camera 1 applies the roles; it is closed before the role under
    // test opens its own session.
    IYdDeviceControl* admin = SimFixture::Open(1, "Admin");
    // The values are set first and take effect with the command; any failed step ends the chain
    // and SetRoles reports false.
    const bool ok = admin != nullptr && admin->SetBoolValue("OtDeviceMaintainEnable", true)
                    && admin->SetStringValue("OtDeviceTechnicianAuthority", technicianRights)
                    && admin->ExecuteCommand("CommandSetRoleManagement");
    SimFixture::Close(admin);
    return ok;
}

// Returns the rights from 1 to 8 that are not listed, e.g. "1,4,8" gives "2,3,5,6,7"; for "" the
// split yields one empty entry, so all eight come back.
QString AllBut(const QString& rights)
{
    QStringList rest;
    const QStringList held = rights.split(',');
    for (int n = 1; n <= 8; ++n)
        if (!held.contains(QString::number(n)))
            rest << QString::number(n);
    return rest.join(',');
}

}

// Each row sets the technician's rights, opens a session in one role and runs one operation; then
// it checks the outcome and, on refusal, the error code and text.
class TstRights : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so roles and schemes never carry over
    // from an earlier row.
    void init() { SimFixture::ResetWorld(); }

    // Per operation: the technician's rights that allow it ("" none needed) and whether a
    // maintainer and an operator may do it.
    void refusedWithoutTheRight_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("allowed");
        // rights is the list of alternatives granting the operation ("" when open to all), and the
        // two flags give the maintainer's and operator's outcomes.
        struct Row { const char* operation; const char* rights; bool maintainer; bool operatorToo; };
        const Row rows[] = {
            {"delete scheme", "3", false, false},   {"copy scheme", "3", false, false},
            {"create scheme", "3", false, false},   {"export scheme", "3", false, false},
            {"save scheme as", "5,6,7,8", false, false}, {"rename scheme", "5,6,7,8", false, false},
            {"user ID", "1", false, false},         {"NTP port", "1", false, false},
            {"reboot", "1", false, false},          {"IO line", "1,4,8", false, false},
            {"add protocol", "2", false, false},    {"exposure", "5", false, false},
            {"base image", "6", false, false},      {"delete tool", "7", false, false},
            {"tool range", "7", true, false},       {"NG output", "8", false, false},
            {"switch scheme", "", true, true},      {"run", "", true, true},
            {"save scheme", "", true, true},        {"auto-switch", "", true, true},
        };
        // Five rows per operation: Admin, technician with one granting right, technician with all
        // others, maintainer, operator.
        for (const Row& r : rows) {
            const QString rights = QString::fromLatin1(r.rights);
            const bool open = rights.isEmpty();
            QTest::addRow("%s: Admin", r.operation) << r.operation << "Admin" << "" << true;
            QTest::addRow("%s: Technician with its right", r.operation)
                << r.operation << "Technician" << (open ? QString() : rights.section(',', 0, 0)) << true;
            QTest::addRow("%s: Technician with every other right", r.operation)
                << r.operation << "Technician" << AllBut(rights) << open;
            QTest::addRow("%s: Maintain", r.operation) << r.operation << "Maintain" << "" << r.maintainer;
            QTest::addRow("%s: Operator", r.operation) << r.operation << "Operator" << "" << r.operatorToo;
        }
    }
    void refusedWithoutTheRight()
    {
        QFETCH(QString, operation);
        QFETCH(QString, role);
        QFETCH(QString, rights);
        QFETCH(bool, allowed);
        // The Admin, Maintain and Operator rows pass empty rights; only the technician's set
        // matters to them.
        QVERIFY(SetRoles(rights));
        IYdDeviceControl* c = SimFixture::Open(1, role);
        QVERIFY(c != nullptr);
        QTemporaryDir folder;
        const bool done = Operations().value(operation)(c, folder.path());
        // Code and text are read before Close, since the session is gone afterwards.
        const quint32 code = SimFixture::Code(c);
        const QString reason = c->GetLastErrorText();
        SimFixture::Close(c);
        if (allowed) {
            // It may fail for its own reasons (no frame yet for a base image), never for the role.
            QVERIFY2(done || code != kAccessDenied, qPrintable(reason));
        } else {
            QVERIFY(!done);
            QCOMPARE(code, kAccessDenied);
            // The refusal text names the role of the session, e.g. "The Technician role may not do
            // this."
            QCOMPARE(reason, QStringLiteral("The %1 role may not do this.").arg(role));
        }
    }

    // A refused delete leaves the scheme on the camera.
    void refusedDeleteKeepsTheScheme()
    {
        // These rights leave out 3, which the rows require for deleting a scheme.
        QVERIFY(SetRoles("1,4,5,6,7"));
        IYdDeviceControl* c = SimFixture::Open(1, "Technician");
        QVERIFY(!c->DeleteScheme(SimFixture::Name59("Count_Parts").constData()));
        char* list = nullptr;
        quint32 length = 0;
        QVERIFY(c->GetSchemeList(&list, &length));
        // The list comes as text; the quoted name must still appear in it after the refused
        // delete.
        QVERIFY(QByteArray(list, int(length)).contains("\"Count_Parts\""));
        SimFixture::Close(c);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstRights)
#include "tst_rights.moc"
