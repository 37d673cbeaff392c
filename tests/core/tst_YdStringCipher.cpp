/*
 * Checks EncryptString and DecryptString against fixed cipher texts, then round trips, lenient
 * decoding, a damaged input and calls from several threads. Output holds 32 hex digits for each
 * 16-byte block of the UTF-8 text. Decryption trims surrounding spaces and stops at a zero byte.
 * On input it reads hex in either case, skips other characters and decodes only whole blocks.
 */
#include <QtTest>

#include <thread>

#include "YdUtilInteface.h"

// Role passwords travel to the camera as AES-256-ECB under the shared key, space padded, in
// lower-case hex. The expected cipher texts were made independently with a command-line AES.
class tst_YdStringCipher : public QObject
{
    Q_OBJECT

private slots:
    void encrypt_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("cipher");
        // Block counts: 8 bytes fill one block, 16 bytes still fill only one, and 17 bytes need
        // two. The 16- and 17-byte rows share their first 32 digits, since ECB enciphers each
        // block on its own.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("short, padded with spaces") << "admin123" << "01e1e588f1c13945e16543953e33251a";
        QTest::newRow("16 bytes, no extra block") << "abcdefghijklmnop" << "7ff4ae688892bd61130b028bf4b62c6f";
        QTest::newRow("17 bytes, two blocks")
            << "abcdefghijklmnopq" << "7ff4ae688892bd61130b028bf4b62c6f58f8fd63befe2dd5536bd4c85d09a408";
    }
    void encrypt()
    {
        QFETCH(QString, plain);
        QFETCH(QString, cipher);
        QCOMPARE(YdUtilInteface::EncryptString(plain), cipher);
        QCOMPARE(YdUtilInteface::DecryptString(cipher), plain);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("hexLength");
        // Lengths follow the UTF-8 bytes. "  pass word  " is 13 bytes and the zero-byte text is 5,
        // so each fills one block. The non-ASCII text is 17 bytes (6 + 1 + 2 + 3 + 2 + 3), which
        // needs two blocks.
        QTest::newRow("spaces around are trimmed") << "  pass word  " << "pass word" << 32;
        QTest::newRow("non-ASCII") << QString::fromUtf8("密码Pässwörd!") << QString::fromUtf8("密码Pässwörd!") << 64;
        QTest::newRow("text ends at a zero byte") << QString::fromUtf8("ab\0cd", 5) << "ab" << 32;
        QTest::newRow("only spaces") << "    " << "" << 32;
        QTest::newRow("32 bytes") << QString(32, QLatin1Char('x')) << QString(32, QLatin1Char('x')) << 64;
    }
    void roundTrip()
    {
        QFETCH(QString, plain);
        QFETCH(QString, expected);
        QFETCH(int, hexLength);
        const QString cipher = YdUtilInteface::EncryptString(plain);
        QCOMPARE(cipher.size(), hexLength);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]*$")).match(cipher).hasMatch());
        QCOMPARE(YdUtilInteface::DecryptString(cipher), expected);
    }

    void decryptTolerantInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString cipher = QStringLiteral("7ff4ae688892bd61130b028bf4b62c6f58f8fd63befe2dd5536bd4c85d09a408");
        QTest::newRow("upper case") << cipher.toUpper() << "abcdefghijklmnopq";
        QTest::newRow("non-hex characters skipped")
            << QStringLiteral("7ff4ae68 8892bd61-130b028b:f4b62c6f\n58f8fd63befe2dd5536bd4c85d09a408")
            << "abcdefghijklmnopq";
        // Eight extra digits make only 4 bytes, less than a block, so only the first block is
        // decoded. Digits are paired from the start, so an odd leftover digit changes nothing.
        QTest::newRow("trailing partial block dropped") << cipher.left(32) + "58f8fd63" << "abcdefghijklmnop";
        QTest::newRow("odd digit count decodes from the start") << cipher.left(32) + "58f" << "abcdefghijklmnop";
        QTest::newRow("less than a block") << "7ff4ae68" << "";
        QTest::newRow("no hex at all") << "zzzz" << "";
        QTest::newRow("empty") << "" << "";
    }
    void decryptTolerantInput()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(YdUtilInteface::DecryptString(input), expected);
    }

    // A damaged text gives unreadable text, never a failure or a crash.
    void damagedInput()
    {
        QString cipher = YdUtilInteface::EncryptString(QStringLiteral("Operator#1"));
        // One hex digit in the first block is swapped; the test asks only that the result differs,
        // not what it is.
        cipher[3] = cipher[3] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        QVERIFY(YdUtilInteface::DecryptString(cipher) != QLatin1String("Operator#1"));
    }

    // The login worker and the GUI thread may encipher at the same time.
    void concurrentCalls()
    {
        // Each thread round-trips its own text 200 times, so any crossing between threads would
        // leave another thread's text or garbage in its slot.
        QVector<QString> results(8);
        std::vector<std::thread> threads;
        for (int i = 0; i < results.size(); ++i) {
            threads.emplace_back([&results, i] {
                QString last;
                for (int n = 0; n < 200; ++n)
                    last = YdUtilInteface::DecryptString(YdUtilInteface::EncryptString(QStringLiteral("pw%1").arg(i)));
                results[i] = last;
            });
        }
        for (std::thread& t : threads)
            t.join();
        for (int i = 0; i < results.size(); ++i)
            QCOMPARE(results[i], QStringLiteral("pw%1").arg(i));
    }
};

QTEST_GUILESS_MAIN(tst_YdStringCipher)
#include "tst_YdStringCipher.moc"
