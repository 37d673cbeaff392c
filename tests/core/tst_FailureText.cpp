// A fixed text and the reason given after it read as sentences.

#include <QtTest/QtTest>

#include "FailureText.h"

#include <cerrno>
#include <cstring>

// Checks FailureText::Joined, which joins a fixed text and a reason as sentences, and
// FailureText::Reason, which shows a reason in the user's language.
class TstFailureText : public QObject
{
    Q_OBJECT
private slots:
    void joined_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("expected");
        // A text with no closing stop gets ". " before the reason, and the reason gets a closing
        // "." of its own.
        QTest::newRow("no full stop, none") << "Run All Test Images Failed" << "busy" << "Run All Test Images Failed. busy.";
        // The reason's trailing space is trimmed, and its full stop counts as its ending, so no
        // second stop is added.
        QTest::newRow("full stops") << "Start Failed." << "The camera is busy. " << "Start Failed. The camera is busy.";
        QTest::newRow("exclamation") << "Set IO failed!" << "refused" << "Set IO failed! refused.";
        QTest::newRow("ideographic full stop") << QString::fromUtf8("启动失败。") << "busy" << QString::fromUtf8("启动失败。 busy.");
        // A reason of only spaces leaves the text alone, with no stop added to it.
        QTest::newRow("no reason") << "Run All Test Images Failed" << "  " << "Run All Test Images Failed";
    }
    void joined()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QFETCH(QString, expected);
        QCOMPARE(FailureText::Joined(text, reason), expected);
    }

    // A reason made in English (the system's words, or the client's own made before the user's
    // language was known) is shown in the user's language; a camera's own words stay as they are.
    void reasonsInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("a link to a device") << "Not a regular file but a link to /dev/null"
                                            << QString::fromUtf8("不是普通文件，而是指向 /dev/null 的链接");
        QTest::newRow("a named pipe") << "Not a regular file but a named pipe" << QString::fromUtf8("不是普通文件，而是命名管道");
        QTest::newRow("another user's link")
            << "A link of another user in a folder others may write, which is not followed"
            << QString::fromUtf8("是其他用户放在他人可写文件夹中的链接，不会跟随");
        // The system's own words for the error code, in its current locale; the Chinese row holds
        // whatever that text maps to.
        QTest::newRow("no permission") << QString::fromLocal8Bit(std::strerror(EACCES)) << QString::fromUtf8("权限不足");
        QTest::newRow("a loop of links") << QString::fromLocal8Bit(std::strerror(ELOOP)) << QString::fromUtf8("符号链接层数过多");
        // The added full stop still maps to the translation, which itself has no stop.
        QTest::newRow("a folder, with a full stop") << QString::fromLocal8Bit(std::strerror(EISDIR)) + "."
                                                    << QString::fromUtf8("是一个文件夹");
        QTest::newRow("a camera's words") << "The camera is busy" << "The camera is busy";
    }
    void reasonsInTheUsersLanguage()
    {
        QFETCH(QString, reason);
        QFETCH(QString, chinese);
        // Taken before any translator is installed, to compare against once it is removed.
        const QString english = FailureText::Reason(reason);
        QTranslator translator;
        QVERIFY2(translator.load(QCoreApplication::applicationDirPath() + "/translation/Client_zh_CN.qm"),
                 "the client's Chinese translations beside the test");
        QCoreApplication::installTranslator(&translator);
        const QString shown = FailureText::Reason(reason);
        // Removed before the comparisons: a failing QCOMPARE returns at once and would leave the
        // local translator installed after it is destroyed.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(shown, chinese);
        // With the translator gone, the English returns, so no translated text lingers.
        QCOMPARE(FailureText::Reason(reason), english);
    }
};

// A core application without GUI is enough for applicationDirPath and installTranslator.
QTEST_GUILESS_MAIN(TstFailureText)
#include "tst_FailureText.moc"
