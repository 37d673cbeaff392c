/*
 * Tests LocalLoginInfo, the singleton that keeps each camera's last role and enciphered passwords
 * in memory and in a file in the program-data folder. Each test starts with no file, writes or
 * damages the file or its key by hand, then recreates the singleton with Fresh so LoadLoginInfo
 * reads what is on disk. Results are checked through the public getters and the file's raw bytes,
 * using the layout helpers here. The client's log store and SysPort::OwnFile's notes are checked
 * too. LocalFileWriter's failure switch and OwnFile's seam make rare failures happen on demand.
 */
#include "ClientDataLock.h"
#include "Crc32Update.h"
#include "FolderLock.h"
#include "LocalFileWriter.h"
#include "LocalLoginInfo.h"
#include "OwnFile.h"
#include "QEB_Crypto.h"
#include "QebLog.h"
#include "SaveFile.h"
#include "ZRNInterface.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Remembered logins: the byte layout of LocalLoginInfo.bin, its checksum, damaged files,
// passwords per role, and saves that never leave a broken file behind.
class tst_LocalLoginInfo : public QObject
{
    Q_OBJECT

private:
    // Zero-pads or cuts the text to the record's 64-byte key field.
    static QByteArray Key64(const QByteArray& text)
    {
        QByteArray key(64, '\0');
        std::memcpy(key.data(), text.constData(), size_t(qMin(text.size(), 64)));
        return key;
    }

    // A missing file reads as empty.
    static QByteArray ReadFile()
    {
        QFile file(LocalLoginInfo::FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Plants exact bytes, bypassing LocalLoginInfo.
    static void WriteFile(const QByteArray& bytes)
    {
        QFile file(LocalLoginInfo::FilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    // Reads 4 bytes in host byte order, the way Header writes them.
    static quint32 U32(const QByteArray& bytes, int offset)
    {
        quint32 value;
        std::memcpy(&value, bytes.constData() + offset, 4);
        return value;
    }

    // Builds the 12-byte header the load checks: magic, checksum of the record bytes and their
    // length. An empty body gets checksum 0, matching the header an empty save writes.
    static QByteArray Header(const QByteArray& records)
    {
        QByteArray header(12, '\0');
        const quint32 magic = LOGIN_INFO_MAGIC;
        // Crc32Update starts from 0xFFFFFFFF with no final inversion, the convention checksum()
        // pins down.
        const quint32 crc = records.isEmpty() ? 0u
                                              : Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(records.constData()),
                                                            records.size());
        const quint32 length = quint32(records.size());
        std::memcpy(header.data(), &magic, 4);
        std::memcpy(header.data() + 4, &crc, 4);
        std::memcpy(header.data() + 8, &length, 4);
        return header;
    }

    // A 368-byte record with only the key and the last role set: no digits, no cipher slots.
    static QByteArray Record(const QByteArray& key, int role)
    {
        LOGIN_INFO_RECORD record;
        std::memset(&record, 0, sizeof(record));
        std::memcpy(record.szDeviceKey, key.constData(), size_t(qMin(key.size(), 64)));
        record.nLastLoginRole = role;
        return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof(record)));
    }

    // Deciphers a slot directly with the crypto layer under the per-camera key the file implies:
    // MD5 of the first 9 key bytes and the record's 7 digits.
    static QByteArray DecipherSlot(const LOGIN_INFO_RECORD& record, int role)
    {
        QByteArray seed(record.szDeviceKey, 9);
        seed.append(record.szRandom, 7);
        const QByteArray cameraKey = QCryptographicHash::hash(seed, QCryptographicHash::Md5);
        QEB_CRYPTO_HANDLE handle = QEB_Crypto_CreateHandle();
        QEB_Crypto_SetEngine(handle, 1);
        QEB_CRYPTO_CIPHER_PARAM param{};
        param.nAlgorithm = 1;
        param.nMode = 1;
        param.nEncrypt = 0;
        // The 16-byte digest serves as both the cipher key and the IV.
        std::memcpy(param.key, cameraKey.constData(), 16);
        std::memcpy(param.iv, cameraKey.constData(), 16);
        // Deciphered output is capped at 16 bytes, which is why callers read passwords into
        // 17-byte buffers with room for the terminating zero.
        unsigned char plain[16];
        unsigned int length = 0;
        // Role r uses slot r-1 with its stored length; a failed decipher returns a marker no test
        // password equals.
        const int ret = QEB_Crypto_Cipher(handle, &param, record.szTicket[role - 1], unsigned(record.nTicketLen[role - 1]),
                                          plain, sizeof(plain), &length);
        QEB_Crypto_DestroyHandle(handle);
        return ret == 0 ? QByteArray(reinterpret_cast<const char*>(plain), int(length)) : QByteArray("<failed>");
    }

    // Lines of the client's log (level 0 = every level) written since the given time.
    static QStringList LogLines(const QDateTime& since, int level = 5)
    {
        // Pending lines are flushed into the store first; QTest::qFail is called directly because
        // QFAIL's bare return cannot leave a function that returns a list.
        if (QEB_LOG_Flush(10000) != 0)
            QTest::qFail("the log store did not take the lines logged", __FILE__, __LINE__);
        // The timestamps have one-second resolution, so the window widens by a second on each side
        // to catch lines from the first and last seconds.
        const QByteArray begin = since.addSecs(-1).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
        const QByteArray end = QDateTime::currentDateTime().addSecs(1).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
        QEB_LOG_QUERY query{begin.constData(), end.constData(), "QX-Kavrin", level, 0, -1};
        QEB_LOG_RESULT result{};
        QStringList lines;
        // A failed query or empty result gives no lines, so counts come out as zero instead of
        // failing here.
        if (QEB_LOG_DataBaseFind(&query, &result) != 0 || !result.szJson)
            return lines;
        const QJsonArray rows = QJsonDocument::fromJson(result.szJson).object().value("Results").toArray();
        for (const QJsonValue& row : rows)
            lines << row.toObject().value("MSG").toString();
        return lines;
    }

    // How often the text ended a line of the level (errors unless told) since the test started.
    int Logged(const QString& text, int level = 5) const
    {
        // Only lines ending in the text count, so a message that merely contains it elsewhere does
        // not.
        int count = 0;
        for (const QString& line : LogLines(m_started, level))
            count += line.endsWith(text) ? 1 : 0;
        return count;
    }

    // Set when the test object is built, so queries cover every line written since the run began.
    QDateTime m_started = QDateTime::currentDateTime();

    // Files kept aside as damaged ("<name>.damaged-<time>") in the program-data folder.
    static QStringList KeptAside(const QString& name)
    {
        // Sorted by name so the list is stable.
        return QDir(ZRNInterface::programDataPath()).entryList({name + ".damaged-*"}, QDir::Files, QDir::Name);
    }
    static QByteArray ReadPath(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Destroys the singleton and makes a new one, so the next load reads from disk with nothing
    // kept in memory.
    LocalLoginInfo* Fresh()
    {
        LocalLoginInfo::DestroyInstance();
        return LocalLoginInfo::GetInstance();
    }

private slots:
    void init()
    {
        // Each test starts with no singleton, no login file and no kept-aside copies, so copy
        // counts start at zero; the key file is left in place.
        LocalLoginInfo::DestroyInstance();
        QFile::remove(LocalLoginInfo::FilePath());
        for (const QString& name : KeptAside("LocalLoginInfo.bin") + KeptAside("LocalLoginInfo.key"))
            QFile::remove(QDir(ZRNInterface::programDataPath()).filePath(name));
    }

    void cleanup()
    {
        // Disarms a write failure a test left pending and drops the singleton.
        LocalFileWriter::FailNextWriteAt(LocalFileWriter::FailNone);
        LocalLoginInfo::DestroyInstance();
    }

    void checksum_data()
    {
        QTest::addColumn<QByteArray>("data");
        // The standard CRC-32 check value of "123456789" appears inverted because no final
        // inversion is applied; no bytes leave the starting value unchanged.
        QTest::addColumn<quint32>("crc");
        QTest::newRow("abc") << QByteArray("abc") << 0xCADBBE3Du;
        QTest::newRow("check string") << QByteArray("123456789") << quint32(~0xCBF43926u);
        QTest::newRow("nothing") << QByteArray() << 0xFFFFFFFFu;
    }

    void checksum()
    {
        QFETCH(QByteArray, data);
        QFETCH(quint32, crc);
        QCOMPARE(Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(data.constData()), data.size()), crc);
        // Feeding the bytes in two steps gives the same value.
        const int half = data.size() / 2;
        const uint32_t first = Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(data.constData()), half);
        QCOMPARE(Crc32Update(first, reinterpret_cast<const uint8_t*>(data.constData()) + half, data.size() - half), crc);
    }

    void noFileThenEmptySave()
    {
        // A first start has no file: noted as information, never an error line.
        const QString noFile = "<LocalLoginInfo::LoadLoginInfo>,No remembered logins yet. " + LocalLoginInfo::FilePath();
        // Error lines at the default level before the load, to show the missing file adds none.
        const int errorsBefore = LogLines(m_started).size();
        // Counts lines at every level that contain the information text with the file's path.
        const auto noted = [&] { return LogLines(m_started, 0).filter(noFile).size(); };
        const int notedBefore = noted();
        LocalLoginInfo* info = LocalLoginInfo::GetInstance();
        QVERIFY(!info->LoadLoginInfo());
        QVERIFY(info->Records().isEmpty());
        QCOMPARE(noted(), notedBefore + 1);
        QCOMPARE(LogLines(m_started).size(), errorsBefore);

        QVERIFY(info->SaveLoginInfo());
        const QByteArray bytes = ReadFile();
        // An empty store writes only the header: the 4 magic bytes, then a zero checksum and a
        // zero length.
        QCOMPARE(bytes, QByteArray("wqzt") + QByteArray(8, '\0'));
        QCOMPARE(QFile::permissions(LocalLoginInfo::FilePath()),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

        // The 12-byte file of an empty store loads as empty.
        QVERIFY(Fresh()->LoadLoginInfo());
        QVERIFY(LocalLoginInfo::GetInstance()->Records().isEmpty());
    }

    void fileLayout()
    {
        LocalLoginInfo* info = LocalLoginInfo::GetInstance();
        const QByteArray key = Key64("SN00012345");
        QVERIFY(info->SetLoginPassword(key.constData(), "Abc12345", 2));
        QVERIFY(info->SaveLoginInfo());

        const QByteArray bytes = ReadFile();
        // One camera gives the 12-byte header plus one 368-byte record.
        QCOMPARE(bytes.size(), 12 + 368);
        QCOMPARE(bytes.left(4), QByteArray("wqzt"));
        // The magic read back as a host-order integer.
        QCOMPARE(U32(bytes, 0), 0x747A7177u);
        const QByteArray record = bytes.mid(12);
        QCOMPARE(U32(bytes, 4), Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(record.constData()), 368));
        QCOMPARE(U32(bytes, 8), 368u);

        // Record layout: 64 key bytes, 7 digits at 64..70, 9 zero bytes, the last role as 4 bytes
        // at 80, four 64-byte cipher slots from 84 (one per role), four 4-byte slot lengths from
        // 340, then 12 zero bytes up to 368.
        QCOMPARE(record.left(64), key);
        for (int i = 64; i < 71; ++i)
            QVERIFY2(record.at(i) >= '0' && record.at(i) <= '9', "seven random digits");
        QCOMPARE(record.mid(71, 9), QByteArray(9, '\0'));
        QCOMPARE(U32(record, 80), 2u);
        // Role 2's length is the second of the four at 340; its slot starts at 84+64 = 148 and
        // stays zero past the cipher text.
        const quint32 cipherLength = U32(record, 344);
        QVERIFY(cipherLength > 0 && cipherLength <= 64);
        QCOMPARE(record.mid(84 + 64 + int(cipherLength), 64 - int(cipherLength)), QByteArray(64 - int(cipherLength), '\0'));
        QCOMPARE(record.mid(84, 64), QByteArray(64, '\0'));        // role 1 untouched
        QCOMPARE(record.mid(212, 128), QByteArray(128, '\0'));     // roles 3 and 4 untouched
        // The lengths of roles 1, 3 and 4 stay zero.
        QCOMPARE(U32(record, 340), 0u);
        QCOMPARE(U32(record, 348), 0u);
        QCOMPARE(U32(record, 352), 0u);
        QCOMPARE(record.mid(356, 12), QByteArray(12, '\0'));
        // The password is not in the file in the clear.
        QVERIFY(!bytes.contains("Abc12345"));

        // The slot deciphers under the digest of the first 9 key bytes and the 7 digits.
        LOGIN_INFO_RECORD parsed;
        std::memcpy(&parsed, record.constData(), 368);
        QCOMPARE(DecipherSlot(parsed, 2), QByteArray("Abc12345"));
    }

    void recordsWithoutDigitsUseZeroBytes()
    {
        LocalLoginInfo* info = LocalLoginInfo::GetInstance();
        const QByteArray key = Key64("SN-ZERO-DIGITS");
        // Setting the role first creates the record without digits; the password set later keeps
        // those 7 zero bytes, which then take the digits' place in the key seed.
        QVERIFY(info->SetLastLoginRole(key.constData(), 3));
        QVERIFY(info->SetLoginPassword(key.constData(), "pw-3", 3));

        // Records() is keyed by the key text up to its first zero byte.
        const LOGIN_INFO_RECORD record = info->Records().value("SN-ZERO-DIGITS");
        QCOMPARE(QByteArray(record.szRandom, 7), QByteArray(7, '\0'));
        QCOMPARE(record.nLastLoginRole, 3);
        QCOMPARE(DecipherSlot(record, 3), QByteArray("pw-3"));
        char out[17];
        QVERIFY(info->GetLoginPassword(key.constData(), out, 3));
        QCOMPARE(QByteArray(out), QByteArray("pw-3"));
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Two records, 736 body bytes, behind a correct header; each row breaks one rule.
        const QByteArray two = Record("SN-A", 1) + Record("SN-B", 4);
        const QByteArray good = Header(two) + two;

        QByteArray changedByte = good;
        // Offset 12+368+80 is the second record's role field; flipping its low bit leaves the
        // header's checksum wrong.
        changedByte[12 + 368 + 80] = char(changedByte.at(12 + 368 + 80) ^ 0x01);
        QTest::newRow("one changed record byte") << changedByte << "CRC Error";

        QByteArray badMagic = good;
        badMagic[0] = 'W';
        QTest::newRow("magic") << badMagic << "Magic Number Error";
        // Four bytes hold the magic alone, yet the file is still reported as a magic error.
        QTest::newRow("shorter than the header") << QByteArray("wqzt", 4) << "Magic Number Error";
        // Dropping the last byte or adding one makes the file disagree with the header's length of
        // 736.
        QTest::newRow("length too small") << good.left(good.size() - 1) << "LOGIN INFO Total Size Error";
        QTest::newRow("length too large") << good + QByteArray(1, '\0') << "LOGIN INFO Total Size Error";

        // The header's length and checksum cover all 741 bytes, so changing the last one is a
        // checksum error although no whole record holds it.
        const QByteArray odd = two + QByteArray(5, 'x');    // a remainder is covered by the checksum
        QByteArray oddBroken = Header(odd) + odd;
        oddBroken[oddBroken.size() - 1] = 'y';
        QTest::newRow("changed byte in the remainder") << oddBroken << "CRC Error";
    }

    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        LocalLoginInfo* info = LocalLoginInfo::GetInstance();
        // A record held in memory before the load must be gone after the refused load.
        QVERIFY(info->SetLastLoginRole(Key64("SN-OLD").constData(), 2));
        WriteFile(bytes);
        const int before = Logged("<LocalLoginInfo::LoadLoginInfo>," + message);
        QVERIFY(!info->LoadLoginInfo());
        QCOMPARE(Logged("<LocalLoginInfo::LoadLoginInfo>," + message), before + 1);
        QVERIFY(info->Records().isEmpty());
        // With no records, a camera reads as role 1, the default.
        QCOMPARE(info->GetLastLoginRole(Key64("SN-A").constData()), 1);
        // The damaged file stays as it is until a save replaces it, and a copy of it is kept.
        QCOMPARE(ReadFile(), bytes);
        const QStringList kept = KeptAside("LocalLoginInfo.bin");
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadPath(QDir(ZRNInterface::programDataPath()).filePath(kept.first())), bytes);
        // Logged once at level 4 with the copy's path.
        QCOMPARE(Logged(" is kept as " + QDir(ZRNInterface::programDataPath()).filePath(kept.first())
                        + "; the remembered logins start empty.", 4),
                 1);
        // The login panel says it for every camera until it is logged in again.
        QCOMPARE(info->DamagedFileCopy(), QDir(ZRNInterface::programDataPath()).filePath(kept.first()));
        // Reported per camera until that camera gets a new role or password; the later save leaves
        // the copy untouched.
        QCOMPARE(info->LostPassword(Key64("SN-A").constData()), LocalLoginInfo::FileDamaged);
        QVERIFY(info->SetLastLoginRole(Key64("SN-A").constData(), 2));
        QCOMPARE(info->LostPassword(Key64("SN-A").constData()), LocalLoginInfo::NotLost);
        QVERIFY(info->SaveLoginInfo());
        QCOMPARE(ReadPath(QDir(ZRNInterface::programDataPath()).filePath(kept.first())), bytes);
    }

    // A damaged file whose copy cannot be made is replaced at the next save: that is said at the
    // start with why, not only logged.
    void damagedFileNotKeptIsSaid()
    {
        LocalLoginInfo* info = LocalLoginInfo::GetInstance();
        // Four bytes the load refuses, so it tries to keep a copy.
        WriteFile(QByteArray("wqzt", 4));
        // Something in the copy's place as it is made (root may write any folder).
        SysPort::OwnFile::SetLookedSeam([](const QString& at) {
            if (at.contains(".damaged-") && !at.contains(SysPort::SaveFile::Mark()))
                QDir().mkpath(at);
        });
        // Removes the seam and the folders it made, even when a check fails.
        const auto restore = qScopeGuard([] {
            SysPort::OwnFile::SetLookedSeam({});
            for (const QString& name : QDir(ZRNInterface::programDataPath()).entryList({"LocalLoginInfo.bin.damaged-*"}, QDir::Dirs))
                QDir(QDir(ZRNInterface::programDataPath()).filePath(name)).removeRecursively();
        });
        // Drops notes from earlier tests so only this load's notes are counted.
        SysPort::OwnFile::TakeNotes();
        QVERIFY(!info->LoadLoginInfo());
        const QList<SysPort::OwnFile::Note> notes = SysPort::OwnFile::TakeNotes();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().subject, SysPort::OwnFile::NotKeptAside);
        QCOMPARE(notes.first().path, LocalLoginInfo::FilePath());
        // Marked as a write failure, unlike the read refusals in noRegularFileIsRefused.
        QVERIFY(notes.first().write);
        QCOMPARE(notes.first().reason, QString("Is a directory"));
    }

    void acceptedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("roles");

        // SN-A appears twice; the later record's role 4 replaces role 2, and keys come back
        // sorted.
        const QByteArray dup = Record("SN-A", 2) + Record("SN-B", 3) + Record("SN-A", 4);
        QTest::newRow("duplicate keys, the later wins") << Header(dup) + dup << QStringList{"SN-A", "SN-B"}
                                                        << QList<int>{4, 3};
        // 100 bytes after the last whole record are ignored once the checksum over them matches.
        const QByteArray odd = Record("SN-C", 2) + QByteArray(100, 'r');
        QTest::newRow("remainder ignored") << Header(odd) + odd << QStringList{"SN-C"} << QList<int>{2};
        // Below one record nothing is read and the checksum is not looked at.
        QByteArray tiny = Header(QByteArray(10, 'z')) + QByteArray(10, 'z');
        tiny[4] = 0x55;
        QTest::newRow("less than one record") << tiny << QStringList{} << QList<int>{};
        // An empty body with its zero checksum loads with nothing in it.
        QTest::newRow("empty") << Header(QByteArray()) << QStringList{} << QList<int>{};
    }

    void acceptedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, roles);
        WriteFile(bytes);
        LocalLoginInfo* info = LocalLoginInfo::GetInstance();
        QVERIFY(info->LoadLoginInfo());
        QCOMPARE(info->Records().keys(), keys);
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(info->GetLastLoginRole(Key64(keys.at(i).toUtf8()).constData()), roles.at(i));
    }

    void passwordsPerRole_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QByteArray>("password");
        // One row per role 1..4; 16 bytes is the longest password here, and the UTF-8 one is 10
        // bytes.
        QTest::newRow("admin") << 1 << QByteArray("Admin#2024");
        QTest::newRow("technician, 16 bytes") << 2 << QByteArray("0123456789abcdef");
        QTest::newRow("maintain, one byte") << 3 << QByteArray("^");
        QTest::newRow("operator, UTF-8") << 4 << QString::fromUtf8("Pässwörd").toUtf8();
    }

    void passwordsPerRole()
    {
        QFETCH(int, role);
        QFETCH(QByteArray, password);
        const QByteArray key = Key64("SN-ROLES");
        QByteArray buffer = password;
        // Seventeen zero bytes after the password keep it terminated whatever length the setter
        // reads.
        buffer.append(QByteArray(17, '\0'));

        LocalLoginInfo* info = LocalLoginInfo::GetInstance();
        QVERIFY(info->SetLoginPassword(key.constData(), buffer.constData(), role));
        QVERIFY(info->SaveLoginInfo());

        info = Fresh();
        QVERIFY(info->LoadLoginInfo());
        for (int r = 1; r <= 4; ++r)
            QCOMPARE(info->IsEnableAutoLogin(key.constData(), r), r == role);
        QCOMPARE(info->GetLastLoginRole(key.constData()), role);
        char out[17];
        // Prefilled with 'x' so the comparison proves a terminating zero was written.
        std::memset(out, 'x', sizeof(out));
        QVERIFY(info->GetLoginPassword(key.constData(), out, role));
        QCOMPARE(QByteArray(out), password);

        // Clearing forgets the password but not the role used last.
        QVERIFY(info->ClearLoginPassword(key.constData(), role));
        QVERIFY(!info->IsEnableAutoLogin(key.constData(), role));
        QVERIFY(!info->GetLoginPassword(key.constData(), out, role));
        QCOMPARE(info->GetLastLoginRole(key.constData()), role);
        // Copied before the log scan; the cleared role's 64-byte slot must be all zeros.
        const LOGIN_INFO_RECORD record = info->Records().value("SN-ROLES");
        // No log line carries the password.
        for (const QString& line : LogLines(m_started, 0))
            QVERIFY2(!line.contains(QString::fromUtf8(password)), qPrintable(line));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(record.szTicket[role - 1]), 64), QByteArray(64, '\0'));
    }

    void severalRolesAndCameras()
    {
        LocalLoginInfo* info = LocalLoginInfo::GetInstance();
        const QByteArray a = Key64("SN-A");
        const QByteArray b = Key64("SN-B");
        QVERIFY(info->SetLoginPassword(a.constData(), "pw-a1", 1));
        QVERIFY(info->SetLoginPassword(a.constData(), "pw-a2", 2));
        // A key given as text, with a 16-character password, the longest the 17-byte buffers hold.
        QVERIFY(info->SetLoginPasswordFromString("SN-B", QString::fromUtf8("0123456789abcdef"), 4));
        // Overwriting role 2 keeps role 1 and leaves 2 as the last role.
        QVERIFY(info->SetLoginPassword(a.constData(), "pw-a2-new", 2));
        QCOMPARE(info->GetLastLoginRole(a.constData()), 2);

        QVERIFY(info->ClearLoginPassword(a.constData(), 2));
        char out[17];
        QVERIFY(info->IsEnableAutoLogin(a.constData(), 1));
        QVERIFY(info->GetLoginPassword(a.constData(), out, 1));
        QCOMPARE(QByteArray(out), QByteArray("pw-a1"));
        QVERIFY(!info->IsEnableAutoLogin(a.constData(), 2));
        // A 16-byte password given as text is kept whole.
        QVERIFY(info->GetLoginPassword(b.constData(), out, 4));
        QCOMPARE(QByteArray(out), QByteArray("0123456789abcdef"));

        // Records are written in key order.
        QVERIFY(info->SaveLoginInfo());
        const QByteArray bytes = ReadFile();
        QCOMPARE(bytes.size(), 12 + 2 * 368);
        // Each record begins with its key, so the first 4 bytes of each show the order.
        QCOMPARE(bytes.mid(12, 4), QByteArray("SN-A"));
        QCOMPARE(bytes.mid(12 + 368, 4), QByteArray("SN-B"));
    }

    void changedCipherByteIsNotRemembered()
    {
        LocalLoginInfo* info = LocalLoginInfo::GetInstance();
        const QByteArray key = Key64("SN-TAMPER");
        QVERIFY(info->SetLoginPassword(key.constData(), "secret-1", 1));
        QVERIFY(info->SaveLoginInfo());

        // Change one cipher byte and fix the checksum, so only the cipher can notice.
        QByteArray bytes = ReadFile();
        // Offset 12+84+20 is 20 bytes into role 1's slot; bit 0x40 is flipped, and Header
        // recomputes the checksum so the file still loads.
        bytes[12 + 84 + 20] = char(bytes.at(12 + 84 + 20) ^ 0x40);
        const QByteArray records = bytes.mid(12);
        WriteFile(Header(records) + records);

        info = Fresh();
        QVERIFY(info->LoadLoginInfo());
        char out[17];
        std::memset(out, 'x', sizeof(out));
        QVERIFY(!info->GetLoginPassword(key.constData(), out, 1));
        // The failed read still writes a terminating zero at the start of out.
        QCOMPARE(out[0], '\0');
    }

    void unknownCamerasRolesAndNulls()
    {
        LocalLoginInfo* info = LocalLoginInfo::GetInstance();
        const QByteArray key = Key64("SN-X");
        char out[17] = "untouched";

        // An unknown camera and a null key both read as role 1.
        QCOMPARE(info->GetLastLoginRole(key.constData()), 1);
        QCOMPARE(info->GetLastLoginRole(nullptr), 1);
        QVERIFY(!info->IsEnableAutoLogin(key.constData(), 1));
        QVERIFY(!info->IsEnableAutoLogin(nullptr, 1));
        QVERIFY(!info->GetLoginPassword(key.constData(), out, 1));
        QVERIFY(!info->GetLoginPassword(nullptr, out, 1));
        QVERIFY(!info->GetLoginPassword(key.constData(), nullptr, 1));
        // Clearing an unknown camera succeeds while a null key fails; none of these calls adds a
        // record.
        QVERIFY(info->ClearLoginPassword(key.constData(), 1));
        QVERIFY(!info->ClearLoginPassword(nullptr, 1));
        QVERIFY(!info->SetLoginPassword(nullptr, "x", 1));
        QVERIFY(!info->SetLoginPassword(key.constData(), nullptr, 1));
        QVERIFY(!info->SetLastLoginRole(nullptr, 1));
        QVERIFY(info->Records().isEmpty());

        // A role outside 1..4 is remembered as the role used last, without a password.
        QVERIFY(info->SetLoginPassword(key.constData(), "x", 7));
        QCOMPARE(info->GetLastLoginRole(key.constData()), 7);
        QVERIFY(!info->IsEnableAutoLogin(key.constData(), 7));
        QVERIFY(info->GetLoginPassword(key.constData(), out, 7));
        QCOMPARE(QByteArray(out), QByteArray("untouched"));
        // All four lengths stay zero, so no slot was written for role 7.
        const LOGIN_INFO_RECORD record = info->Records().value("SN-X");
        for (int r = 0; r < 4; ++r)
            QCOMPARE(record.nTicketLen[r], 0);
    }

    // A stored length no cipher text can have offers no automatic login.
    void impossibleStoredLengthOffersNoAutoLogin()
    {
        // -1 and the most negative value are below zero; 65 and the largest value exceed the
        // 64-byte slot.
        const QList<qint32> lengths{-1, 65, 0x7FFFFFFF, qint32(0x80000000)};
        QByteArray records;
        for (int i = 0; i < lengths.size(); ++i) {
            // Keys SN-L0..SN-L3, each with only role 1's length set to one of these values.
            QByteArray record = Record(Key64(QByteArray("SN-L") + QByteArray::number(i)), 1);
            LOGIN_INFO_RECORD* r = reinterpret_cast<LOGIN_INFO_RECORD*>(record.data());
            r->nTicketLen[0] = lengths.at(i);
            records += record;
        }
        WriteFile(Header(records) + records);
        LocalLoginInfo* info = Fresh();
        QVERIFY(info->LoadLoginInfo());
        for (int i = 0; i < lengths.size(); ++i) {
            const QByteArray key = Key64(QByteArray("SN-L") + QByteArray::number(i));
            QVERIFY2(!info->IsEnableAutoLogin(key.constData(), 1), qPrintable(QString::number(lengths.at(i))));
        }
    }

    void unreadableSecretMeansNothingRemembered()
    {
        const QString secretPath = ZRNInterface::programDataPath() + "/LocalLoginInfo.key";
        LocalLoginInfo* info = Fresh();
        QVERIFY(info->SetLoginPassword(Key64("SN-S").constData(), "before", 1));   // makes sure the secret exists
        QFile secret(secretPath);
        QVERIFY(secret.open(QIODevice::ReadOnly));
        const QByteArray good = secret.readAll();
        secret.close();

        // Owner read and write so the key file can be overwritten.
        QVERIFY(QFile::setPermissions(secretPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        {
            QFile damaged(secretPath);
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Five bytes instead of 32, which the next instance cannot use.
            damaged.write("short");
        }
        info = Fresh();
        const QByteArray key = Key64("SN-NO-SECRET");
        // The role is still kept, but neither auto login nor the password is available.
        QVERIFY(info->SetLoginPassword(key.constData(), "pw", 2));
        QCOMPARE(info->GetLastLoginRole(key.constData()), 2);
        QVERIFY(!info->IsEnableAutoLogin(key.constData(), 2));
        char out[17];
        QVERIFY(!info->GetLoginPassword(key.constData(), out, 2));

        {
            QFile restored(secretPath);
            QVERIFY(restored.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // With the original key back, passwords are remembered again.
            restored.write(good);
        }
        info = Fresh();
        QVERIFY(info->SetLoginPassword(key.constData(), "pw", 2));
        QVERIFY(info->GetLoginPassword(key.constData(), out, 2));
        QCOMPARE(QByteArray(out), QByteArray("pw"));
    }

    // A key of another size than 32 bytes is refused by the crypto library and never made anew; one
    // of the right size whose bytes changed opens none of the passwords: loading moves either
    // aside, and remembering works again with a new key.
    void damagedKeyIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("logged");
        // arg fills only the lowest-numbered marker, so %1 takes the byte count and %2 stays for
        // the copy's path, filled in later.
        const QString wrongSize(" has %1 bytes instead of 32; it is kept as %2 and a new key is made.");
        QTest::newRow("empty") << QByteArray() << wrongSize.arg(0);
        QTest::newRow("cut short") << QByteArray("short") << wrongSize.arg(5);
        QTest::newRow("one byte more") << QByteArray(33, 'k') << wrongSize.arg(33);
        // Right size, wrong bytes: only the stored password failing to open shows the damage.
        QTest::newRow("32 other bytes") << QByteArray(32, 'k')
                                        << QString(" opens none of the remembered passwords; it is kept as %2 and a new "
                                                   "key is made.");
    }
    void damagedKeyIsReplaced()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, logged);
        const QString secretPath = LocalLoginInfo::SecretFilePath();
        QCOMPARE(secretPath, ZRNInterface::programDataPath() + "/LocalLoginInfo.key");
        LocalLoginInfo* info = Fresh();
        QVERIFY(info->SetLoginPassword(Key64("SN-K").constData(), "before", 1));   // makes sure the key exists
        // A record with a role but no password, so the lost-with-key flag can be told apart from a
        // record with nothing to lose.
        QVERIFY(info->SetLastLoginRole(Key64("SN-ROLE-ONLY").constData(), 2));
        QVERIFY(info->SaveLoginInfo());
        // The first cipher leaves a 32-byte key.
        QCOMPARE(QFileInfo(secretPath).size(), qint64(32));
        {
            QFile damaged(secretPath);
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            damaged.write(content);
        }

        info = Fresh();
        QVERIFY(info->LoadLoginInfo());
        const QStringList kept = KeptAside("LocalLoginInfo.key");
        QCOMPARE(kept.size(), 1);
        const QString keptPath = QDir(ZRNInterface::programDataPath()).filePath(kept.first());
        QCOMPARE(ReadPath(keptPath), content);
        // %2 is replaced by the copy's path and the line must appear once at level 4.
        QCOMPARE(Logged(QString(logged).replace("%2", keptPath), 4), 1);
        // The login panel learns which camera's password went with the key; the roles stay.
        QVERIFY(info->PasswordLostWithKey(Key64("SN-K").constData()));
        QVERIFY(!info->PasswordLostWithKey(Key64("SN-ROLE-ONLY").constData()));
        QCOMPARE(info->GetLastLoginRole(Key64("SN-ROLE-ONLY").constData()), 2);
        QCOMPARE(info->GetLastLoginRole(Key64("SN-K").constData()), 1);
        // What the old key enciphered is lost; a new password is remembered under the new key.
        char out[17];
        QVERIFY(!info->GetLoginPassword(Key64("SN-K").constData(), out, 1));
        QVERIFY(info->SetLoginPassword(Key64("SN-K").constData(), "typed again", 1));
        QVERIFY(!info->PasswordLostWithKey(Key64("SN-K").constData()));
        QVERIFY(info->GetLoginPassword(Key64("SN-K").constData(), out, 1));
        QCOMPARE(QByteArray(out), QByteArray("typed again"));
        const QByteArray key = Key64("SN-K2");
        QVERIFY(info->SetLoginPassword(key.constData(), "again", 3));
        QVERIFY(info->IsEnableAutoLogin(key.constData(), 3));
        QVERIFY(info->GetLoginPassword(key.constData(), out, 3));
        QCOMPARE(QByteArray(out), QByteArray("again"));
        // The new key is again 32 bytes.
        QCOMPARE(QFileInfo(secretPath).size(), qint64(32));

        // A sound key is left alone.
        info = Fresh();
        QVERIFY(info->LoadLoginInfo());
        // Loading with the new key keeps nothing more aside, so the count stays 1.
        QCOMPARE(KeptAside("LocalLoginInfo.key").size(), 1);
    }

    // Remembered logins and their key kept elsewhere through symbolic links (a user's choice) are
    // written at the links' targets, which stay links, also a key not made yet.
    void keptElsewhereThroughLinks_data()
    {
        QTest::addColumn<bool>("keyThere");
        QTest::newRow("key there") << true;
        QTest::newRow("key not made yet") << false;
    }
    void keptElsewhereThroughLinks()
    {
        QFETCH(bool, keyThere);
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        // Both the login file and its key become symbolic links into another temporary folder.
        const QString file = LocalLoginInfo::FilePath(), key = LocalLoginInfo::SecretFilePath();
        const QString fileTarget = elsewhere.filePath("logins.bin"), keyTarget = elsewhere.filePath("logins.key");
        // Removes the links at the end so later tests find real files again.
        const auto restore = qScopeGuard([&] {
            LocalLoginInfo::DestroyInstance();
            QFile::remove(file);
            QFile::remove(key);
        });
        if (keyThere) {
            // A first cipher makes a key, which is moved to the link's target; in the other row
            // the key link dangles until the key is made.
            QVERIFY(Fresh()->SetLoginPassword(Key64("SN-L").constData(), "made", 1));
            QVERIFY(QFile::rename(key, keyTarget));
        }
        QFile::remove(key);
        QFile::remove(file);
        QVERIFY(QFile::link(fileTarget, file));
        QVERIFY(QFile::link(keyTarget, key));
        LocalLoginInfo* info = Fresh();
        // The result is not checked: the file link dangles, so there is nothing to read.
        info->LoadLoginInfo();
        QVERIFY(info->SetLoginPassword(Key64("SN-L").constData(), "kept there", 1));
        QVERIFY(info->SaveLoginInfo());
        // Saving writes through the links: both paths stay links and the targets become regular
        // files, the key 32 bytes long.
        QVERIFY(QFileInfo(file).isSymLink());
        QVERIFY(QFileInfo(key).isSymLink());
        QVERIFY(QFileInfo(fileTarget).isFile());
        QCOMPARE(QFileInfo(keyTarget).size(), qint64(32));

        info = Fresh();
        QVERIFY(info->LoadLoginInfo());
        char out[17];
        QVERIFY(info->GetLoginPassword(Key64("SN-L").constData(), out, 1));
        QCOMPARE(QByteArray(out), QByteArray("kept there"));
        QVERIFY(QFileInfo(file).isSymLink());
    }

    // What is no regular file in the place of the remembered logins or of their key (a named
    // pipe, a device or a folder behind a link, a folder) is refused at once: the load does not
    // wait on it, keeps nothing aside, leaves it as it is, and notes it for the user.
    void noRegularFileIsRefused_data()
    {
        // key picks the key path or the login file, kind what is put there, reason the expected
        // note text.
        QTest::addColumn<bool>("key");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("logins: a named pipe") << false << "pipe" << "Not a regular file but a named pipe";
        QTest::newRow("logins: a link to /dev/zero") << false << "zero" << "Not a regular file but a link to /dev/zero";
        // For a folder the reason is the system's text for EISDIR.
        QTest::newRow("logins: a folder") << false << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
        QTest::newRow("key: a named pipe") << true << "pipe" << "Not a regular file but a named pipe";
        QTest::newRow("key: a link to /dev/zero") << true << "zero" << "Not a regular file but a link to /dev/zero";
    }
    void noRegularFileIsRefused()
    {
        QFETCH(bool, key);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // A saved file and key exist first, so their bytes can be put back afterwards.
        QVERIFY(Fresh()->SetLoginPassword(Key64("SN-P").constData(), "kept", 1));
        QVERIFY(LocalLoginInfo::GetInstance()->SaveLoginInfo());
        const QString path = key ? LocalLoginInfo::SecretFilePath() : LocalLoginInfo::FilePath();
        const QByteArray before = ReadPath(path);
        // Removes what was put in the place and rewrites the saved bytes, even after a failed
        // check.
        const auto restore = qScopeGuard([&] {
            LocalLoginInfo::DestroyInstance();
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(before);
        });
        QVERIFY(QFile::remove(path));
        // A named pipe, whose opening for reading can wait for a writer.
        if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", path));
        else
            QVERIFY(QDir().mkpath(path));
        SysPort::OwnFile::TakeNotes();

        // On a thread of its own, so that a load that waits on the pipe fails the test instead of
        // holding it.
        LocalLoginInfo* info = Fresh();
        // Shared ownership keeps the flag alive for the detached thread even after the test
        // returns; detaching lets a load stuck on the pipe be abandoned.
        const auto loaded = std::make_shared<std::atomic<bool>>(false);
        std::thread([info, loaded] {
            info->LoadLoginInfo();
            *loaded = true;
        }).detach();
        QVERIFY2(QTest::qWaitFor([&] { return loaded->load(); }, 10000),
                 "the load to end without waiting on what is no regular file");
        const QList<SysPort::OwnFile::Note> notes = SysPort::OwnFile::TakeNotes();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().path, path);
        QCOMPARE(notes.first().reason, reason);
        // Refused while reading, so write is false.
        QVERIFY(!notes.first().write);
        QCOMPARE(KeptAside("LocalLoginInfo.bin"), QStringList());
        QCOMPARE(KeptAside("LocalLoginInfo.key"), QStringList());
        QCOMPARE(QFileInfo(path).isSymLink(), kind == "zero");
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // stat follows a link, so a pipe, a character device or a folder must still be there.
        QVERIFY(kind == "pipe" ? S_ISFIFO(st.st_mode) : kind == "zero" ? S_ISCHR(st.st_mode) : S_ISDIR(st.st_mode));
        // Not replaced at the end either.
        info->SaveLoginInfo();
        QCOMPARE(QFileInfo(path).isSymLink(), kind == "zero");
        QVERIFY(!QFileInfo(path).isFile());
    }

    // A key file that is gone is made anew by the crypto library at the first cipher: that new key
    // is sound and stays where it is; only the passwords made with the old one are lost.
    void deletedKeyIsNotSetAside()
    {
        LocalLoginInfo* info = Fresh();
        QVERIFY(info->SetLoginPassword(Key64("SN-K").constData(), "before", 1));
        QVERIFY(info->SaveLoginInfo());
        // The stored cipher text is left without the key that made it.
        QVERIFY(QFile::remove(LocalLoginInfo::SecretFilePath()));

        info = Fresh();
        QVERIFY(info->LoadLoginInfo());
        QCOMPARE(KeptAside("LocalLoginInfo.key"), QStringList());
        // After the load a new 32-byte key is in place and nothing is kept aside.
        QCOMPARE(QFileInfo(LocalLoginInfo::SecretFilePath()).size(), qint64(32));
        // Reported as KeyMissing until a new password replaces it.
        QCOMPARE(info->LostPassword(Key64("SN-K").constData()), LocalLoginInfo::KeyMissing);
        QVERIFY(!info->IsEnableAutoLogin(Key64("SN-K").constData(), 1));
        QVERIFY(info->SetLoginPassword(Key64("SN-K").constData(), "typed again", 1));
        QCOMPARE(info->LostPassword(Key64("SN-K").constData()), LocalLoginInfo::NotLost);
        QVERIFY(info->SaveLoginInfo());

        // The next start opens the password with the new key.
        info = Fresh();
        QVERIFY(info->LoadLoginInfo());
        QCOMPARE(KeptAside("LocalLoginInfo.key"), QStringList());
        char out[17];
        QVERIFY(info->GetLoginPassword(Key64("SN-K").constData(), out, 1));
        QCOMPARE(QByteArray(out), QByteArray("typed again"));
    }

    void randomDigits()
    {
        char digits[32];
        // A null buffer or a count of 0 is refused.
        QVERIFY(!LocalLoginInfo::MakeRandomDigits(nullptr, 7));
        QVERIFY(!LocalLoginInfo::MakeRandomDigits(digits, 0));
        QSet<QByteArray> seen;
        for (int i = 0; i < 20; ++i) {
            // Cleared each round so the check of digits[7] proves the terminator is written.
            std::memset(digits, 0, sizeof(digits));
            QVERIFY(LocalLoginInfo::MakeRandomDigits(digits, 7));
            const QByteArray text(digits, 7);
            for (char c : text)
                QVERIFY(c >= '0' && c <= '9');
            QCOMPARE(digits[7], '\0');
            seen.insert(text);
        }
        // Twenty draws of 7 digits must not all be equal.
        QVERIFY(seen.size() > 1);
    }

    void interruptedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("open") << int(LocalFileWriter::FailOpen);
        QTest::newRow("half written") << int(LocalFileWriter::FailWrite);
        QTest::newRow("flush") << int(LocalFileWriter::FailFlush);
        QTest::newRow("rename") << int(LocalFileWriter::FailCommit);
    }

    void interruptedSaveKeepsTheOldFile()
    {
        QFETCH(int, step);
        LocalLoginInfo* info = LocalLoginInfo::GetInstance();
        QVERIFY(info->SetLoginPassword(Key64("SN-KEEP").constData(), "keep-me", 1));
        QVERIFY(info->SaveLoginInfo());
        const QByteArray before = ReadFile();

        QVERIFY(info->SetLoginPassword(Key64("SN-NEW").constData(), "new-one", 2));
        LocalFileWriter::FailNextWriteAt(step);
        // Counts SigWriteFailed emissions from the failed save.
        QSignalSpy failed(info, &LocalLoginInfo::SigWriteFailed);
        QVERIFY(!info->SaveLoginInfo());
        // Signalled for the window to say, with the reason of a full disk where the disk refused
        // the bytes; handed out once.
        QCOMPARE(failed.size(), 1);
        QString reason;
        QVERIFY(info->TakeWriteFailure(&reason));
        // A failed write or flush is reported with the system's text for ENOSPC; a failed open or
        // rename gives an empty reason.
        QCOMPARE(reason, step == LocalFileWriter::FailWrite || step == LocalFileWriter::FailFlush
                             ? QString::fromLocal8Bit(std::strerror(ENOSPC))
                             : QString());
        QVERIFY(!info->TakeWriteFailure());
        QCOMPARE(ReadFile(), before);
        // Hidden includes dot-named temporary files; only the login file may remain.
        const QStringList stray = QDir(QFileInfo(LocalLoginInfo::FilePath()).absolutePath())
                                      .entryList({"*LocalLoginInfo.bin*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(stray, QStringList{"LocalLoginInfo.bin"});

        info = Fresh();
        QVERIFY(info->LoadLoginInfo());
        QCOMPARE(info->Records().keys(), QStringList{"SN-KEEP"});
        char out[17];
        QVERIFY(info->GetLoginPassword(Key64("SN-KEEP").constData(), out, 1));
        QCOMPARE(QByteArray(out), QByteArray("keep-me"));
    }

    // A save killed before its rename left the remembered logins beside the file, the first key's
    // creation its key, both named with the mark of the client's writes: the next load removes
    // them once nobody has written them for a minute. A copy the user made stays, whatever its name.
    void leftoversOfKilledSavesAreRemoved()
    {
        LocalLoginInfo* info = LocalLoginInfo::GetInstance();
        QVERIFY(info->SetLoginPassword(Key64("SN-KEEP").constData(), "keep-me", 1));
        QVERIFY(info->SaveLoginInfo());
        QDir folder(ZRNInterface::programDataPath());
        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        // Two marked leftovers an hour old must go, the third was written just now and stays, and
        // the last three are user copies that stay whatever their age.
        const QMap<QString, QDateTime> made{{".LocalLoginInfo.bin.qxk-saving-WqErTy", old},
                                            {".LocalLoginInfo.key.qxk-saving-a1B2c3", old},
                                            {".LocalLoginInfo.bin.qxk-saving-NowNow", QDateTime::currentDateTime()},
                                            {"LocalLoginInfo.bin.backup", old},
                                            {"LocalLoginInfo.bin.WqErTy", old},
                                            {"LocalLoginInfo.key.tmp.a1B2c3", old}};
        // Each gets the login file's bytes, and its time is set after the flush so the write
        // cannot move it again.
        for (auto it = made.cbegin(); it != made.cend(); ++it) {
            QFile f(folder.filePath(it.key()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ReadFile());
            QVERIFY(f.flush());
            QVERIFY(f.setFileTime(it.value(), QFileDevice::FileModificationTime));
        }
        const QStringList kept{".LocalLoginInfo.bin.qxk-saving-NowNow", "LocalLoginInfo.bin.backup",
                               "LocalLoginInfo.bin.WqErTy", "LocalLoginInfo.key.tmp.a1B2c3"};
        // Removes the files expected to stay, whatever the test finds.
        const auto tidy = qScopeGuard([&] {
            for (const QString& name : kept)
                folder.remove(name);
        });

        info = Fresh();
        QVERIFY(info->LoadLoginInfo());
        QCOMPARE(info->Records().keys(), QStringList{"SN-KEEP"});
        QStringList expected = kept + QStringList{"LocalLoginInfo.bin", "LocalLoginInfo.key"};
        expected.sort();
        // After the load only the kept files, the login file and its key remain.
        QCOMPARE(folder.entryList({"*LocalLoginInfo.*"}, QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    // Beside another client holding the folder, the load reads and changes nothing: a damaged key
    // stays where it is, a damaged file gets no copy, a leftover stays for the holder.
    void nothingRepairedBesideAnotherClient()
    {
        LocalLoginInfo* info = Fresh();
        QVERIFY(info->SetLoginPassword(Key64("SN-K").constData(), "before", 1));
        QVERIFY(info->SaveLoginInfo());
        // The own instance and lock are released so another holder can take the folder's lock.
        LocalLoginInfo::DestroyInstance();
        ClientDataLock::Release();
        // Another holder takes the program-data folder's lock.
        SysPort::FolderLock other(ZRNInterface::programDataPath());
        QVERIFY(other.Acquire());
        const auto release = qScopeGuard([&] {
            other.Release();
            ClientDataLock::Release();
        });
        QDir folder(ZRNInterface::programDataPath());
        const QString leftover = folder.filePath(".LocalLoginInfo.bin.qxk-saving-WqErTy");
        {
            // An empty leftover an hour old, which a load without the other holder would remove.
            QFile f(leftover);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        const auto tidy = qScopeGuard([&] { QFile::remove(leftover); });
        const QByteArray damagedKey("short");
        {
            QFile key(LocalLoginInfo::SecretFilePath());
            QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
            key.write(damagedKey);
        }
        QByteArray damagedFile = ReadFile();
        // Flipping the first byte breaks the magic, so the load refuses the file.
        damagedFile[0] = char(damagedFile.at(0) ^ 0x55);
        WriteFile(damagedFile);

        info = Fresh();
        QVERIFY(!info->LoadLoginInfo());
        QVERIFY(info->Records().isEmpty());
        QCOMPARE(ReadPath(LocalLoginInfo::SecretFilePath()), damagedKey);
        QCOMPARE(ReadFile(), damagedFile);
        QCOMPARE(KeptAside("LocalLoginInfo.key"), QStringList());
        QCOMPARE(KeptAside("LocalLoginInfo.bin"), QStringList());
        QVERIFY(QFileInfo::exists(leftover));
        // Saving is refused too while the other holder has the folder.
        QVERIFY(!info->SaveLoginInfo());
        QCOMPARE(ReadFile(), damagedFile);
        // Removes the damaged key so later tests make a new one.
        QFile::remove(LocalLoginInfo::SecretFilePath());
    }
};

QTEST_MAIN(tst_LocalLoginInfo)
#include "tst_LocalLoginInfo.moc"
