// Digests, the ECB block cipher against the published vector, and the GCM password cipher
// under the per-user secret.
#include "QEB_Crypto.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <thread>
#include <vector>
#include <sys/stat.h>

namespace {
// Runs one QEB_Crypto_Cipher call. Up to 32 key bytes go into key, and the first 16 also serve as
// the IV. The output buffer is prefilled with 0x5A and outLen with 12345, so only what the call
// writes shows up. On success, only outLen bytes are returned. On failure, the whole buffer comes
// back so callers can check that it was left untouched.
QByteArray run(QEB_CRYPTO_HANDLE h, int alg, int mode, bool enc, const QByteArray& key, const QByteArray& in,
               int outCap, int* rc)
{
    QEB_CRYPTO_CIPHER_PARAM p;
    // Zeroing first means a 16-byte key leaves key[16..31] zero rather than stack garbage.
    std::memset(&p, 0, sizeof p);
    p.nAlgorithm = alg;
    p.nMode = mode;
    p.nEncrypt = enc ? 1 : 0;
    std::memcpy(p.key, key.constData(), qMin(32, key.size()));
    std::memcpy(p.iv, key.constData(), qMin(16, key.size()));
    QByteArray out(outCap, '\x5A');
    unsigned int outLen = 12345;
    *rc = QEB_Crypto_Cipher(h, &p, reinterpret_cast<const unsigned char*>(in.constData()), in.size(),
                            reinterpret_cast<unsigned char*>(out.data()), outCap, &outLen);
    return *rc == 0 ? out.left(int(outLen)) : out;
}

// Returns the permission bits from stat, including setuid, setgid and sticky, or -1 if the path
// cannot be read.
int mode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A 16-byte key shared by the GCM tests. A different 16-byte key stands in for another camera's
// key.
const QByteArray kCameraKey = QByteArray::fromHex("00112233445566778899aabbccddeeff");
} // namespace

// init gives every test a fresh data folder and handle, and cleanup destroys the handle, so the
// key file under program/ starts absent.
class tst_Crypto : public QObject
{
    Q_OBJECT
private:
    QScopedPointer<QTemporaryDir> m_dir;
    QEB_CRYPTO_HANDLE m_h = nullptr;

    // The location where the per-user secret file is created and read.
    QString keyFile() const { return m_dir->filePath("program/LocalLoginInfo.key"); }

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        qputenv("QXK_DATA_DIR", m_dir->path().toUtf8());
        m_h = QEB_Crypto_CreateHandle();
        QVERIFY(m_h);
    }

    // Resetting m_h to null means a later cleanup never destroys the same handle twice.
    void cleanup()
    {
        if (m_h)
            QCOMPARE(QEB_Crypto_DestroyHandle(m_h), 0);
        m_h = nullptr;
    }

    // The rows show algorithm 1 producing an MD5 digest and algorithm 2 producing SHA-256, each
    // checked against standard test values.
    void digest_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("MD5 empty") << 1 << QByteArray() << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
        QTest::newRow("MD5 abc") << 1 << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
        QTest::newRow("MD5 message digest") << 1 << QByteArray("message digest")
                                            << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
        QTest::newRow("SHA-256 abc") << 2 << QByteArray("abc")
                                     << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    }

    void digest()
    {
        QFETCH(int, algorithm);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, hex);
        // 32 bytes hold either digest. Only the first hex.size() / 2 bytes are compared, which is
        // 16 for MD5.
        QByteArray out(32, 0);
        // No engine is needed for a digest.
        QCOMPARE(QEB_Crypto_Digest(m_h, algorithm, reinterpret_cast<const uchar*>(input.constData()), input.size(),
                                   reinterpret_cast<uchar*>(out.data()), out.size()),
                 0);
        QCOMPARE(out.left(hex.size() / 2).toHex(), hex);
        QVERIFY(!QFileInfo::exists(keyFile()));
    }

    // An output buffer one byte too small (15 for MD5) or half the size (16 for SHA-256) gives
    // E_BUFFER. Unknown algorithm 9 is unsupported. A null input or a null handle gives E_PARAM.
    void digestErrors()
    {
        uchar out[16];
        const uchar in[3] = {'a', 'b', 'c'};
        QCOMPARE(QEB_Crypto_Digest(m_h, 1, in, 3, out, 15), int(QEB_CRYPTO_E_BUFFER));
        QCOMPARE(QEB_Crypto_Digest(m_h, 2, in, 3, out, 16), int(QEB_CRYPTO_E_BUFFER));
        QCOMPARE(QEB_Crypto_Digest(m_h, 9, in, 3, out, 16), int(QEB_CRYPTO_E_UNSUPPORTED));
        QCOMPARE(QEB_Crypto_Digest(m_h, 1, nullptr, 3, out, 16), int(QEB_CRYPTO_E_PARAM));
        QCOMPARE(QEB_Crypto_Digest(nullptr, 1, in, 3, out, 16), int(QEB_CRYPTO_E_PARAM));
    }

    void ecbPublishedVector()
    {
        // FIPS-197, AES-256 example: key 00..1f.
        QByteArray key;
        for (int i = 0; i < 32; ++i)
            key += char(i);
        const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        int rc = -1;
        // Algorithm 2, mode 2 is the AES-256 block cipher. One 16-byte block in gives one block
        // out.
        const QByteArray cipher = run(m_h, 2, 2, true, key, plain, 16, &rc);
        QCOMPARE(rc, 0);
        QCOMPARE(cipher.toHex(), QByteArray("8ea2b7ca516745bfeafc49904b496089"));
        QCOMPARE(run(m_h, 2, 2, false, key, cipher, 16, &rc), plain);
        QCOMPARE(rc, 0);
        // Blocks are enciphered on their own.
        QCOMPARE(run(m_h, 2, 2, true, key, plain + plain, 32, &rc), cipher + cipher);
        // Empty input succeeds with empty output.
        QCOMPARE(run(m_h, 2, 2, true, key, QByteArray(), 16, &rc), QByteArray());
        QCOMPARE(rc, 0);
        // The block cipher needs no per-user secret.
        QVERIFY(!QFileInfo::exists(keyFile()));

        // 15 bytes is not a whole block, so the call gives E_PARAM. 32 bytes into a 16-byte output
        // gives E_BUFFER. Mode 1 with algorithm 2, and algorithm 3, are both unsupported.
        run(m_h, 2, 2, true, key, plain.left(15), 16, &rc);
        QCOMPARE(rc, int(QEB_CRYPTO_E_PARAM));
        run(m_h, 2, 2, true, key, plain + plain, 16, &rc);
        QCOMPARE(rc, int(QEB_CRYPTO_E_BUFFER));
        run(m_h, 2, 1, true, key, plain, 16, &rc);
        QCOMPARE(rc, int(QEB_CRYPTO_E_UNSUPPORTED));
        run(m_h, 3, 3, true, key, plain, 16, &rc);
        QCOMPARE(rc, int(QEB_CRYPTO_E_UNSUPPORTED));
    }

    // SetEngine(1) writes a 32-byte secret readable by the owner alone, inside a program folder
    // with mode 0700. Engine 2 is refused.
    void engineCreatesAPrivateKeyFile()
    {
        QVERIFY(!QFileInfo::exists(keyFile()));
        QCOMPARE(QEB_Crypto_SetEngine(m_h, 1), 0);
        const QFileInfo fi(keyFile());
        QVERIFY(fi.exists());
        QCOMPARE(fi.size(), qint64(32));
        QCOMPARE(mode(keyFile()), 0600);
        QCOMPARE(mode(m_dir->filePath("program")), 0700);
        QCOMPARE(QEB_Crypto_SetEngine(m_h, 2), int(QEB_CRYPTO_E_UNSUPPORTED));
    }

    void gcmRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("1 byte") << QByteArray("x");
        QTest::newRow("15 bytes") << QByteArray("abcdefghijklmno");
        QTest::newRow("16 bytes") << QByteArray("abcdefghijklmnop");
        QTest::newRow("UTF-8") << QString::fromUtf8("密码é").toUtf8();
    }

    void gcmRoundTrip()
    {
        QFETCH(QByteArray, password);
        QCOMPARE(QEB_Crypto_SetEngine(m_h, 1), 0);
        int rc = -1;
        const QByteArray c1 = run(m_h, 1, 1, true, kCameraKey, password, 64, &rc);
        QCOMPARE(rc, 0);
        // The output is a 12-byte nonce, then ciphertext as long as the password, then a 16-byte
        // tag. A 16-byte password gives 44 bytes, so a 64-byte slot fits passwords of up to 36
        // bytes.
        QCOMPARE(c1.size(), 12 + password.size() + 16); // fits the 64-byte slot
        QVERIFY(password.size() < 8 || !c1.contains(password)); // short ones may occur by chance
        const QByteArray c2 = run(m_h, 1, 1, true, kCameraKey, password, 64, &rc);
        QVERIFY(c1 != c2); // fresh nonce every time
        // A 16-byte output is enough here, since every row's password is at most 16 bytes.
        QCOMPARE(run(m_h, 1, 1, false, kCameraKey, c1, 16, &rc), password);
        QCOMPARE(rc, 0);

        // A second handle reads the same secret from the key file.
        QEB_CRYPTO_HANDLE other = QEB_Crypto_CreateHandle();
        QCOMPARE(QEB_Crypto_SetEngine(other, 1), 0);
        QCOMPARE(run(other, 1, 1, false, kCameraKey, c2, 16, &rc), password);
        QCOMPARE(rc, 0);
        QCOMPARE(QEB_Crypto_DestroyHandle(other), 0);

        // Another camera's key does not open it.
        run(m_h, 1, 1, false, QByteArray(16, '\x01'), c1, 16, &rc);
        QCOMPARE(rc, int(QEB_CRYPTO_E_FAILED));
    }

    void gcmRefusesAFlippedByte_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("nonce") << 0;
        QTest::newRow("nonce end") << 11;
        QTest::newRow("cipher text") << 12;
        QTest::newRow("cipher text end") << 12 + 9;
        QTest::newRow("tag") << 12 + 10;
        QTest::newRow("tag end") << 12 + 10 + 15;
    }

    // "secret-pw!" is 10 bytes, giving 12 + 10 + 16 = 38. The rows flip the first and last byte of
    // the nonce (0, 11), of the ciphertext (12, 21) and of the tag (22, 37).
    void gcmRefusesAFlippedByte()
    {
        QFETCH(int, position);
        int rc = -1;
        QByteArray c = run(m_h, 1, 1, true, kCameraKey, "secret-pw!", 64, &rc);
        QCOMPARE(rc, 0);
        QCOMPARE(c.size(), 38);
        c[position] = char(c[position] ^ 0x01);
        const QByteArray out = run(m_h, 1, 1, false, kCameraKey, c, 16, &rc);
        QCOMPARE(rc, int(QEB_CRYPTO_E_FAILED));
        // A failed check must leave the whole output at its 0x5A fill.
        QCOMPARE(out, QByteArray(16, '\x5A')); // nothing written
    }

    void gcmLimits()
    {
        int rc = -1;
        // Engine loaded on first use when SetEngine was never called.
        const QByteArray c17 = run(m_h, 1, 1, true, kCameraKey, QByteArray(17, 'a'), 64, &rc);
        QCOMPARE(rc, 0);
        // 17 bytes of plaintext do not fit a 16-byte output, so the call gives E_BUFFER before
        // anything is written.
        run(m_h, 1, 1, false, kCameraKey, c17, 16, &rc);
        QCOMPARE(rc, int(QEB_CRYPTO_E_BUFFER));
        // 16 bytes need 12 + 16 + 16 = 44 output bytes, one more than the 43 given.
        run(m_h, 1, 1, true, kCameraKey, QByteArray(16, 'a'), 43, &rc);
        QCOMPARE(rc, int(QEB_CRYPTO_E_BUFFER));
        // 27 bytes is one short of the 28 that a nonce plus a tag need. The call reports E_FAILED
        // rather than E_PARAM.
        run(m_h, 1, 1, false, kCameraKey, c17.left(27), 16, &rc);
        QCOMPARE(rc, int(QEB_CRYPTO_E_FAILED));
        // A blank 64-byte slot is refused rather than read as a password.
        run(m_h, 1, 1, false, kCameraKey, QByteArray(64, '\0'), 64, &rc); // an all-zero slot
        QCOMPARE(rc, int(QEB_CRYPTO_E_FAILED));
    }

    void damagedKeyFile()
    {
        QVERIFY(QDir().mkpath(m_dir->filePath("program")));
        QFile f(keyFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("short");
        f.close();
        // A 5-byte key file makes SetEngine fail. Later GCM calls on this handle report
        // E_UNSUPPORTED, and the file is left as it was.
        QCOMPARE(QEB_Crypto_SetEngine(m_h, 1), int(QEB_CRYPTO_E_FAILED));
        int rc = -1;
        run(m_h, 1, 1, true, kCameraKey, "pw", 64, &rc);
        QCOMPARE(rc, int(QEB_CRYPTO_E_UNSUPPORTED)); // no engine, nothing enciphered
        QCOMPARE(QFileInfo(keyFile()).size(), qint64(5)); // a damaged secret is not replaced
    }

    void badHandles()
    {
        QEB_CRYPTO_HANDLE h = QEB_Crypto_CreateHandle();
        QCOMPARE(QEB_Crypto_DestroyHandle(h), 0);
        // A second destroy, a null handle or a pointer that CreateHandle never returned each give
        // E_PARAM, in SetEngine and Cipher too.
        QCOMPARE(QEB_Crypto_DestroyHandle(h), int(QEB_CRYPTO_E_PARAM));
        QCOMPARE(QEB_Crypto_DestroyHandle(nullptr), int(QEB_CRYPTO_E_PARAM));
        int local = 0;
        QCOMPARE(QEB_Crypto_SetEngine(&local, 1), int(QEB_CRYPTO_E_PARAM));
        int rc = -1;
        run(&local, 2, 2, true, QByteArray(32, 'k'), QByteArray(16, 'p'), 16, &rc);
        QCOMPARE(rc, int(QEB_CRYPTO_E_PARAM));
        QCOMPARE(QEB_Crypto_Cipher(m_h, nullptr, nullptr, 0, nullptr, 0, nullptr), int(QEB_CRYPTO_E_PARAM));
    }

    // Four threads each run 200 GCM and ECB round trips on one shared handle. A thread returns
    // false at its first mismatch or non-zero code.
    void oneHandleFromSeveralThreads()
    {
        QCOMPARE(QEB_Crypto_SetEngine(m_h, 1), 0);
        QEB_CRYPTO_HANDLE h = m_h;
        auto work = [h](int seed) {
            for (int i = 0; i < 200; ++i) {
                const QByteArray pw = QByteArray::number(seed * 1000 + i);
                int rc = -1;
                const QByteArray c = run(h, 1, 1, true, kCameraKey, pw, 64, &rc);
                if (rc != 0 || run(h, 1, 1, false, kCameraKey, c, 16, &rc) != pw || rc != 0)
                    return false;
                // Padding with spaces to 16 gives ECB exactly one block. The numbers reach at most
                // 3199, so they never exceed 16 characters.
                const QByteArray e = run(h, 2, 2, true, QByteArray(32, 'k'), pw.leftJustified(16, ' '), 16, &rc);
                if (rc != 0 || run(h, 2, 2, false, QByteArray(32, 'k'), e, 16, &rc) != pw.leftJustified(16, ' '))
                    return false;
            }
            return true;
        };
        // Plain threads joined at the end, so that thread sanitizer builds see the hand-over of
        // the results (Qt's own waits are invisible to them).
        bool ok[4] = {};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&ok, &work, t] { ok[t] = work(t); });
        for (std::thread& th : threads)
            th.join();
        for (bool b : ok)
            QVERIFY(b);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a core application with no GUI. The moc include supplies
// the meta-object code for this class, which is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_Crypto)
#include "tst_Crypto.moc"
