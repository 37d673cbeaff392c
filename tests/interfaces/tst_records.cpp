// Layouts of the records shared with the plug-ins, their metatypes and the small helpers.

#include <QtCore/QThread>
#include <thread>
#include <QtTest/QtTest>

#include "FormatOutputTypes.h"
#include "YdControlTypes.h"
#include "YdDeviceControlStub.h"
#include "YdMetaTypes.h"
#include "YdPluginPath.h"
#include "YdResultTypes.h"

class TstRecords : public QObject
{
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void deviceRecordFields_data();
    void deviceRecordFields();
    void deviceRecordTextsAreCutAtCharacters();
    void metatypesRegistered_data();
    void metatypesRegistered();
    void defaultsOfValueRecords();
    void stubFailsPerThread();
    void loadPluginRefusesMissingFile();
};

void TstRecords::sizes_data()
{
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("expected");
    // Each size and offset must match the layout the plug-ins were built with; adding, removing or
    // reordering a field shifts these numbers and breaks the exchange.
    QTest::newRow("QEB_STRUCT_DEVICE_INFO") << int(sizeof(QEB_STRUCT_DEVICE_INFO)) << 2300;
    QTest::newRow("QEB_NETWORK") << int(sizeof(QEB_NETWORK)) << 3276;
    QTest::newRow("IntValueInfo") << int(sizeof(IntValueInfo)) << 32;
    QTest::newRow("FloatValueInfo") << int(sizeof(FloatValueInfo)) << 16;
    QTest::newRow("EnumValueInfo") << int(sizeof(EnumValueInfo)) << 536;
    QTest::newRow("EnumEntryList") << int(sizeof(EnumEntryList)) << 98836;
    QTest::newRow("EnumEntryList values") << int(offsetof(EnumEntryList, nValues)) << 98308;
    QTest::newRow("EnumEntryList availability 2") << int(offsetof(EnumEntryList, szAvailable2)) << 81924;
    QTest::newRow("CAMERA_RUN_STATE") << int(sizeof(CAMERA_RUN_STATE)) << 2;
    QTest::newRow("DEVICE_RUNTIME_INFO") << int(sizeof(DEVICE_RUNTIME_INFO)) << 368;
    QTest::newRow("DEVICE_RUNTIME_INFO status") << int(offsetof(DEVICE_RUNTIME_INFO, nStatus)) << 88;
    QTest::newRow("FrameInfo") << int(sizeof(FrameInfo)) << 64;
    QTest::newRow("FrameInfo pixel type") << int(offsetof(FrameInfo, nPixelType)) << 20;
    QTest::newRow("mask entry") << int(sizeof(YdMaskEntry)) << 152;
    QTest::newRow("SOLUTION_RESULT") << int(sizeof(SOLUTION_RESULT)) << 40;
    QTest::newRow("SOLUTION_RESULT modules") << int(offsetof(SOLUTION_RESULT, vecModuleResults)) << 32;
    QTest::newRow("MODULE_RESULT") << int(sizeof(MODULE_RESULT)) << 232;
    QTest::newRow("MODULE_RESULT items") << int(offsetof(MODULE_RESULT, vecItems)) << 224;
    QTest::newRow("MODULE_STATISTICS") << int(sizeof(MODULE_STATISTICS)) << 168;
    QTest::newRow("RESULT_ITEM") << int(sizeof(RESULT_ITEM)) << 72;
    QTest::newRow("RESULT_ITEM_PARAM") << int(sizeof(RESULT_ITEM_PARAM)) << 120;
    QTest::newRow("RESULT_PARAM_DATA") << int(sizeof(RESULT_PARAM_DATA)) << 48;
    QTest::newRow("RESULT_PARAM_VALUE") << int(sizeof(RESULT_PARAM_VALUE)) << 40;
    QTest::newRow("MODULE_INFO") << int(sizeof(MODULE_INFO)) << 56;
    QTest::newRow("COMM_MODULE_TYPE_INFO") << int(sizeof(COMM_MODULE_TYPE_INFO)) << 80;
    QTest::newRow("FormatDataItem") << int(sizeof(FormatDataItem)) << 56;
    QTest::newRow("FormatArrayItem") << int(sizeof(FormatArrayItem)) << 16;
    QTest::newRow("FormatOutputData") << int(sizeof(FormatOutputData)) << 16;
    QTest::newRow("IMAGE_SEARCH_PARAMS") << int(sizeof(IMAGE_SEARCH_PARAMS)) << 40;
    QTest::newRow("LOG_SEARCH_PARAMS") << int(sizeof(LOG_SEARCH_PARAMS)) << 32;
    QTest::newRow("FORCE_IP_PARAMS") << int(sizeof(FORCE_IP_PARAMS)) << 28;
}

void TstRecords::sizes()
{
    QFETCH(int, actual);
    QFETCH(int, expected);
    QCOMPARE(actual, expected);
}

// Each accessor writes at its documented offset, little-endian, and nowhere else.
void TstRecords::deviceRecordFields_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("which");
    // offsets[i] pairs with case i in deviceRecordFields, twelve offsets for cases 0..11, and each
    // row is named "@offset".
    const int offsets[] = {0, 4, 8, 108, 208, 212, 220, 224, 228, 232, 332, 812};
    for (int i = 0; i < int(sizeof offsets / sizeof offsets[0]); ++i)
        QTest::newRow(qPrintable(QStringLiteral("@%1").arg(offsets[i]))) << offsets[i] << i;
}

void TstRecords::deviceRecordFields()
{
    QFETCH(int, offset);
    QFETCH(int, which);
    // The count of four non-zero bytes below depends on a new record having every raw byte zero.
    QEB_STRUCT_DEVICE_INFO r;
    // The four bytes of this value differ and none is zero, so little-endian storage puts 0x44 at
    // the offset and 0x11 three bytes later, and exactly four bytes become non-zero.
    const quint32 v = 0x11223344u;
    switch (which) {
    case 0: r.setIndex(qint32(v)); break;
    case 1: r.setState(qint32(v)); break;
    case 2: r.setDeviceType(v); break;
    case 3: r.setModelClass(qint32(v)); break;
    case 4: r.setMacHigh(v); break;
    case 5: r.setMacLow(v); break;
    case 6: r.setIpConfigBits(qint32(v)); break;
    case 7: r.setIp(v); break;
    case 8: r.setMask(v); break;
    case 9: r.setGateway(v); break;
    case 10: r.setNicIp(v); break;
    case 11: r.setNicMask(v); break;
    }
    QCOMPARE(int(r.raw[offset]), 0x44);
    QCOMPARE(int(r.raw[offset + 3]), 0x11);
    int nonZero = 0;
    // The whole raw buffer is scanned, so a write that also touches a neighbouring field raises
    // the count above four.
    for (unsigned char b : r.raw)
        nonZero += b != 0;
    QCOMPARE(nonZero, 4);
}

void TstRecords::deviceRecordTextsAreCutAtCharacters()
{
    QEB_STRUCT_DEVICE_INFO r;
    r.setSerial(QStringLiteral("SIM0000001"));
    // The serial lies at byte 140 and is read up to its terminating zero, so the zero after it is
    // also checked.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.raw + 140)), QByteArray("SIM0000001"));
    QCOMPARE(r.serial(), QStringLiteral("SIM0000001"));

    // 16-byte field: at most 15 bytes, never half a character; the next field stays zero.
    r.setUserName(QString::fromUtf8("\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95"));
    QCOMPARE(r.userName().toUtf8().size(), 15);
    // The field runs from byte 316 to 331, so its sixteenth byte, 331, must stay the terminator.
    QCOMPARE(int(r.raw[316 + 15]), 0);
    r.setUserName(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    // Only the first 15 of the 26 letters are kept.
    QCOMPARE(r.userName(), QStringLiteral("abcdefghijklmno"));
    // Byte 332 starts the next field (the NIC address in deviceRecordFields), which an overlong
    // name must not reach.
    QCOMPARE(int(r.raw[332]), 0);

    r.setNicName(QStringLiteral("eth0"));
    // The NIC name lies at byte 673 and is read up to its terminating zero.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.raw + 673)), QByteArray("eth0"));
}

void TstRecords::metatypesRegistered_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("device") << QByteArray("QEB_STRUCT_DEVICE_INFO");
    QTest::newRow("network") << QByteArray("QEB_NETWORK");
    QTest::newRow("runtime") << QByteArray("DEVICE_RUNTIME_INFO");
    QTest::newRow("result") << QByteArray("SOLUTION_RESULT");
}

void TstRecords::metatypesRegistered()
{
    QFETCH(QByteArray, name);
    // Registered by the library when the application object came up, without an explicit call.
    const int id = QMetaType::type(name.constData());
    QVERIFY2(id != QMetaType::UnknownType, name.constData());
    QVERIFY(QMetaType::isRegistered(id));
}

void TstRecords::defaultsOfValueRecords()
{
    const MODULE_INFO m;
    // Module identifiers start at -1 instead of 0.
    QCOMPARE(m.nModuleID, -1);
    QCOMPARE(m.nParentID, -1);
    QCOMPARE(m.nAttribute, 0);

    const SOLUTION_RESULT s;
    QVERIFY(s.strSchemeName.isEmpty());
    // The divisors start at 1 instead of 0.
    QCOMPARE(s.nXDivisor, 1);
    QCOMPARE(s.nYDivisor, 1);

    SOLUTION_RESULT r;
    r.strSchemeName = QStringLiteral("Bottle_Cap");
    MODULE_RESULT mr;
    mr.nModuleID = 12;
    r.vecModuleResults.append(mr);
    // A value can only be wrapped in a QVariant under its registered name when its metatype is
    // declared, so the type name is checked first.
    const QVariant v = QVariant::fromValue(r);
    QCOMPARE(v.typeName(), "SOLUTION_RESULT");
    // The nested module list comes back out of the QVariant together with its module.
    QCOMPARE(v.value<SOLUTION_RESULT>().vecModuleResults.at(0).nModuleID, 12);

    const DEVICE_RUNTIME_INFO rt;
    QCOMPARE(rt.nCurResult, -1);
}

void TstRecords::stubFailsPerThread()
{
    // The stub is made for index 3 and reports that index.
    YdDeviceControlStub stub(3);
    QCOMPARE(stub.GetDeviceIndex(), 3);
    QVERIFY(!stub.Login("Admin", "x", false));
    // The failed login leaves this error code for the calling thread.
    QCOMPARE(quint32(stub.GetLastErrorCode()), 0x90006008u);
    QVERIFY(!stub.GetLastErrorText().isEmpty());
    // A failed module lookup still returns a record, with the default module identifier -1.
    QCOMPARE(stub.GetModuleInfo(4).nModuleID, -1);

    int otherCode = -1;
    std::thread t([&] { otherCode = stub.GetLastErrorCode(); });
    t.join();
    // Another thread still sees 0, so the last error is kept per thread and one thread's failure
    // never shows up in another.
    QCOMPARE(otherCode, 0);
}

void TstRecords::loadPluginRefusesMissingFile()
{
    // Plug-in files are looked for under the application's own folder.
    QVERIFY(Yd::PluginFilePath(QStringLiteral("YdControl")).startsWith(QCoreApplication::applicationDirPath()));
    // A file that does not exist gives null, with an interface identifier and without one.
    QVERIFY(Yd::LoadPlugin(QStringLiteral("NoSuchPlugin"), "org.torvane.otzrn.YdControlPluginInterface") == nullptr);
    QVERIFY(Yd::LoadPlugin(QStringLiteral("NoSuchPlugin"), nullptr) == nullptr);
}

QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
