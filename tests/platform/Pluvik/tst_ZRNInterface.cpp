// Common tools: text buffers, IPv4/mask/MAC texts, language, data folders, file dialog hook.
#include "Registry.h"
#include "SysPortTest.h"
#include "ZRNInterface.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

using namespace ZRNInterface;

// init gives each test a fresh temporary data folder and leaves the SysPort test hook off, so no
// test sees another's files or queued answers.
class tst_ZRNInterface : public QObject
{
    Q_OBJECT
private:
    // The temporary directory is replaced in every init, and QTemporaryDir deletes the old
    // directory when it is destroyed.
    QScopedPointer<QTemporaryDir> m_dir;

private slots:
    // QXK_DATA_DIR points the library's data folders into the new temporary directory.
    // identityAndFolders checks that the user and program folders land beneath it.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        qputenv("QXK_DATA_DIR", m_dir->path().toUtf8());
        SysPort::Test::Reset();
        SysPort::Test::Enable(false);
    }

    void identityAndFolders()
    {
        QCOMPARE(appName(), QString("QX-Kavrin"));
        QCOMPARE(softwareVersion(), QString("V7.2.4"));
        QVERIFY(curExeVersion().startsWith("V7.2.4."));
        // Both paths follow QXK_DATA_DIR set in init, and asking for them leaves both folders in
        // place on disk.
        QCOMPARE(userDataPath(), m_dir->filePath("user"));
        QCOMPARE(programDataPath(), m_dir->filePath("program"));
        QVERIFY(QFileInfo(userDataPath()).isDir());
        QVERIFY(QFileInfo(programDataPath()).isDir());
    }

    void localEightBitIsUtf8()
    {
        // The test runs under LC_ALL=C; the library switched the local codec at start.
        QCOMPARE(QTextCodec::codecForLocale()->mibEnum(), 106);
        // Round-tripping non-ASCII text through fromLocal8Bit shows that the local codec decodes
        // UTF-8 even under the C locale.
        const QByteArray bytes = QString::fromUtf8("héllo 相机").toUtf8();
        QCOMPARE(QString::fromLocal8Bit(bytes), QString::fromUtf8("héllo 相机"));
        // uchar2QStringLocale takes no length. It relies on the NUL that QByteArray::constData
        // always has after the last byte.
        QCOMPARE(uchar2QStringLocale(reinterpret_cast<const uchar*>(bytes.constData())),
                 QString::fromUtf8("héllo 相机"));
    }

    // size counts the terminating NUL, so a 59-byte buffer holds at most 58 text bytes. written is
    // the number of text bytes stored, and kept is the text read back.
    void string2Char_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("kept");
        const QString a58(58, 'a'), a59(59, 'a');
        // In UTF-8, a CJK character takes 3 bytes. 19 of them take 57 bytes and fit in 58, while
        // 20 would need 60, so one is dropped whole.
        const QString cjk19 = QString::fromUtf8("相").repeated(19), cjk20 = QString::fromUtf8("相").repeated(20);
        // Each é takes 2 bytes, so 29 fill 58 bytes and the 30th does not fit.
        const QString e30 = QString::fromUtf8("é").repeated(30);
        // 'a' plus a 4-byte character is 5 bytes. With the NUL it needs size 6, and at size 5 only
        // the 'a' is kept.
        const QString smile = QString::fromUtf8("a\xF0\x9F\x98\x80");
        QTest::newRow("58 bytes fit in 59") << a58 << 59 << QByteArray("UTF-8") << 58 << a58;
        QTest::newRow("59 bytes cut to 58") << a59 << 59 << QByteArray("UTF-8") << 58 << a58;
        QTest::newRow("19 CJK fit in 59") << cjk19 << 59 << QByteArray("UTF-8") << 57 << cjk19;
        QTest::newRow("20 CJK keep 19") << cjk20 << 59 << QByteArray("UTF-8") << 57 << cjk19;
        QTest::newRow("two-byte chars never split") << e30 << 59 << QByteArray("UTF-8") << 58
                                                   << QString::fromUtf8("é").repeated(29);
        QTest::newRow("four-byte char dropped whole") << smile << 5 << QByteArray("UTF-8") << 1 << QString("a");
        QTest::newRow("four-byte char fits") << smile << 6 << QByteArray("UTF-8") << 5 << smile;
        // Size 1 leaves room for the NUL alone, so nothing is written and the result is empty.
        QTest::newRow("size 1 holds only the NUL") << QString("abc") << 1 << QByteArray("UTF-8") << 0 << QString();
        QTest::newRow("empty text") << QString() << 8 << QByteArray("UTF-8") << 0 << QString();
        // In GBK, each of these characters takes 2 bytes. Size 4 leaves 3 text bytes, room for one
        // character.
        QTest::newRow("GBK whole characters") << QString::fromUtf8("中文") << 4 << QByteArray("GBK") << 2
                                              << QString::fromUtf8("中");
        // An unknown codec name behaves as UTF-8, so é is stored as 2 bytes.
        QTest::newRow("unknown codec is UTF-8") << QString::fromUtf8("é") << 8 << QByteArray("NO-SUCH") << 2
                                                << QString::fromUtf8("é");
    }

    void string2Char()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(QByteArray, codec);
        QFETCH(int, written);
        QFETCH(QString, kept);
        // Four 0xAA guard bytes past size reveal any write beyond the buffer.
        QByteArray buf(size + 4, '\xAA'); // guard bytes behind the buffer
        QCOMPARE(ZRNInterface::string2Char(text, buf.data(), size, codec.constData()), written);
        // Every byte from written up to size - 1 must be zero, covering the NUL and any padding
        // after it.
        for (int i = written; i < size; ++i)
            QCOMPARE(int(buf[i]), 0);
        QCOMPARE(buf.mid(size), QByteArray(4, '\xAA'));
        QCOMPARE(char2QString(buf.constData(), size, codec.constData()), kept);
        // fitsInBuffer is true exactly when the text came back uncut.
        QCOMPARE(fitsInBuffer(text, size, codec.constData()), kept == text);

        // The uchar buffer starts with a different fill (0x55), so equality with buf shows
        // string2Uchar also writes every padding byte.
        QByteArray ubuf(size, '\x55');
        QCOMPARE(string2Uchar(text, reinterpret_cast<uchar*>(ubuf.data()), size, codec.constData()), written);
        QCOMPARE(ubuf, buf.left(size));
    }

    // A null buffer or size 0 makes string2Char return -1. At size 0, fitsInBuffer says no even
    // for empty text.
    void string2CharRefusesNoBuffer()
    {
        char buf[4];
        QCOMPARE(ZRNInterface::string2Char("abc", nullptr, 4, "UTF-8"), -1);
        QCOMPARE(ZRNInterface::string2Char("abc", buf, 0, "UTF-8"), -1);
        QVERIFY(!fitsInBuffer("", 0));
    }

    // Reading stops at the first NUL or after len bytes, whichever comes first. len -1 reads up to
    // the NUL, and len 0 gives an empty string.
    void bytesToText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("len");
        QTest::addColumn<QString>("text");
        QTest::newRow("stops at NUL") << QByteArray("abc\0def", 7) << 7 << QString("abc");
        QTest::newRow("len shorter than text") << QByteArray("abcdef") << 3 << QString("abc");
        QTest::newRow("no NUL within len") << QByteArray("abcd") << 4 << QString("abcd");
        QTest::newRow("len -1 up to NUL") << QByteArray("abc\0def", 7) << -1 << QString("abc");
        QTest::newRow("UTF-8") << QByteArray("h\xC3\xA9") << -1 << QString::fromUtf8("hé");
        QTest::newRow("len 0") << QByteArray("abc") << 0 << QString();
    }

    void bytesToText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, len);
        QFETCH(QString, text);
        QCOMPARE(uchar2QString(reinterpret_cast<const uchar*>(bytes.constData()), len, "UTF-8"), text);
        QCOMPARE(char2QString(bytes.constData(), len), text);
        // A null pointer gives an empty string, whatever len is.
        QCOMPARE(char2QString(nullptr, len), QString());
    }

    // max limits UTF-8 bytes with no room kept for a NUL, so 31 ASCII characters survive at max
    // 31. Eleven CJK characters need 33 bytes and ten need 30, so ten are kept. In "héllo", h plus
    // é needs 3 bytes, so max 2 keeps only "h".
    void cutString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("result");
        QTest::newRow("short") << "abc" << 31 << "abc";
        QTest::newRow("exact") << QString(31, 'x') << 31 << QString(31, 'x');
        QTest::newRow("ASCII cut") << QString(40, 'x') << 31 << QString(31, 'x');
        QTest::newRow("CJK cut at character") << QString::fromUtf8("相").repeated(11) << 31
                                              << QString::fromUtf8("相").repeated(10);
        QTest::newRow("mixed") << QString::fromUtf8("héllo") << 2 << "h";
        QTest::newRow("zero") << "abc" << 0 << "";
    }

    void cutString()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QString, result);
        QCOMPARE(ZRNInterface::cutString(text, max, "UTF-8"), result);
    }

    // The rows accept four dot-separated fields of one to three ASCII digits, each at most 255.
    // Leading zeros are allowed. A first octet of 0, or of 224 and above, is refused. Any extra
    // character, including whitespace, a line feed, a sign or a non-ASCII digit, makes the text
    // invalid.
    void checkIp_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("ok");
        QTest::newRow("camera") << "192.168.1.10" << true;
        QTest::newRow("loopback") << "127.0.0.5" << true;
        QTest::newRow("highest unicast") << "223.255.255.254" << true;
        QTest::newRow("leading zeros") << "010.001.002.003" << true;
        QTest::newRow("first octet 0") << "0.1.2.3" << false;
        QTest::newRow("multicast") << "224.0.0.1" << false;
        QTest::newRow("broadcast") << "255.255.255.255" << false;
        QTest::newRow("octet 256") << "192.168.1.256" << false;
        QTest::newRow("four digits") << "192.168.1.0010" << false;
        QTest::newRow("three fields") << "192.168.1" << false;
        QTest::newRow("five fields") << "1.2.3.4.5" << false;
        QTest::newRow("trailing dot") << "1.2.3.4." << false;
        QTest::newRow("space") << "1.2.3.4 " << false;
        QTest::newRow("trailing line feed") << "192.168.1.10\n" << false;
        QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("192.168.1.\xd9\xa1") << false;
        QTest::newRow("sign") << "1.2.3.+4" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters") << "a.b.c.d" << false;
    }

    void checkIp()
    {
        QFETCH(QString, ip);
        QFETCH(bool, ok);
        QCOMPARE(CheckIpAble(ip), ok);
    }

    void checkMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("ok");
        QTest::newRow("/24") << "255.255.255.0" << true;
        QTest::newRow("/17") << "255.255.128.0" << true;
        QTest::newRow("/30") << "255.255.255.252" << true;
        QTest::newRow("all zero") << "0.0.0.0" << true;
        QTest::newRow("all ones") << "255.255.255.255" << true;
        QTest::newRow("hole") << "255.0.255.0" << false;
        QTest::newRow("not contiguous in octet") << "255.255.253.0" << false;
        QTest::newRow("inverted") << "0.0.0.255" << false;
        QTest::newRow("not a quad") << "255.255.255" << false;
        QTest::newRow("octet 256") << "256.0.0.0" << false;
        QTest::newRow("trailing line feed") << "255.255.255.0\n" << false;
    }

    void checkMask()
    {
        QFETCH(QString, mask);
        QFETCH(bool, ok);
        QCOMPARE(CheckSubnetMask(mask), ok);
    }

    // The first octet is the most significant byte. For example, 0xC0A8010A splits into C0, A8, 01
    // and 0A, which gives 192.168.1.10.
    void ipConversions_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("camera") << quint32(0xC0A8010A) << "192.168.1.10";
        QTest::newRow("loopback") << quint32(0x7F000001) << "127.0.0.1";
        QTest::newRow("zero") << quint32(0) << "0.0.0.0";
        QTest::newRow("all ones") << quint32(0xFFFFFFFF) << "255.255.255.255";
    }

    void ipConversions()
    {
        QFETCH(quint32, value);
        QFETCH(QString, text);
        QCOMPARE(numIP2StrIP(value), text);
        QCOMPARE(strIP2IntIP(text), value);
        // A trailing line feed makes strIP2IntIP return 0, as it does for the bad texts in
        // ipFromBadText.
        QCOMPARE(strIP2IntIP(text + "\n"), quint32(0));
    }

    void ipFromBadText()
    {
        for (const char* bad : {"", "1.2.3", "1.2.3.256", "x.1.2.3", "1.2.3.4;"})
            QCOMPARE(strIP2IntIP(bad), quint32(0));
    }

    // Only the low 16 bits of high become the first two bytes, and low gives the last four. Bytes
    // are written in uppercase hex and joined by colons.
    void macAddress_data()
    {
        QTest::addColumn<quint32>("high");
        QTest::addColumn<quint32>("low");
        QTest::addColumn<QString>("mac");
        QTest::newRow("typical") << quint32(0x0011) << quint32(0x22334455) << "00:11:22:33:44:55";
        QTest::newRow("upper bits of high ignored") << quint32(0xFFFFA1B2) << quint32(0xC3D4E5F6)
                                                    << "A1:B2:C3:D4:E5:F6";
        QTest::newRow("zero") << quint32(0) << quint32(0) << "00:00:00:00:00:00";
    }

    void macAddress()
    {
        QFETCH(quint32, high);
        QFETCH(quint32, low);
        QFETCH(QString, mac);
        QCOMPARE(int2StringMacAddress(high, low), mac);
    }

    // language(true) rereads the registry value, while language() returns the cached code.
    // "Chinese" maps to CH. Any other or missing value maps to ENG.
    void languageFollowsTheRegistry()
    {
        // Missing value: English.
        QCOMPARE(language(true), QString("ENG"));
        SysPort::Registry::SetValue(SysPort::kUninstallKey, "Language", "Chinese");
        // The registry changed but no refresh was asked for, so the cached ENG is still returned.
        QCOMPARE(language(), QString("ENG")); // cached until refreshed
        QCOMPARE(language(true), QString("CH"));
        SysPort::Registry::SetValue(SysPort::kUninstallKey, "Language", "Klingon");
        QCOMPARE(language(true), QString("ENG"));

        // setLanguage updates both the cache and the registry, storing the full word rather than
        // the code.
        QVERIFY(setLanguage("CH"));
        QCOMPARE(language(), QString("CH"));
        QCOMPARE(SysPort::Registry::Value(SysPort::kUninstallKey, "Language").toString(), QString("Chinese"));
        QCOMPARE(language(true), QString("CH")); // survives a fresh read

        // Only the exact codes are accepted: "fr" is unknown and lowercase "ch" is refused. A
        // refusal leaves the cached CH unchanged.
        QVERIFY(!setLanguage("fr"));
        QVERIFY(!setLanguage("ch"));
        QCOMPARE(language(), QString("CH"));
        QVERIFY(setLanguage("ENG"));
        QCOMPARE(SysPort::Registry::Value(SysPort::kUninstallKey, "Language").toString(), QString("English"));
        QCOMPARE(language(true), QString("ENG"));
    }

    // With the test hook on, getOpenFileName returns queued answers in turn. An empty queue gives
    // an empty string, the same result as a cancelled dialog.
    void openFileDialogAnswersFromTheQueue()
    {
        SysPort::Test::Enable();
        SysPort::Test::PushFileAnswer("/tmp/scheme.sch");
        QCOMPARE(getOpenFileName(nullptr, "Open", "/tmp", "*.sch"), QString("/tmp/scheme.sch"));
        QCOMPARE(getOpenFileName(nullptr, "Open", "/tmp", "*.sch"), QString()); // cancelled
        // The hook is switched off again, although init also does this before every test.
        SysPort::Test::Enable(false);
    }
};

// QTEST_MAIN runs every private slot. The moc include supplies the meta-object code for this
// class, which is defined in a .cpp file.
QTEST_MAIN(tst_ZRNInterface)
#include "tst_ZRNInterface.moc"
