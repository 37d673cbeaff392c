// A fixed text and the reason given after it read as sentences.

#include <QtTest/QtTest>

#include "FailureText.h"

class TstFailureText : public QObject
{
    Q_OBJECT
private slots:
    void joined_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no full stop, none") << "Run All Test Images Failed" << "busy" << "Run All Test Images Failed. busy.";
        QTest::newRow("full stops") << "Start Failed." << "The camera is busy. " << "Start Failed. The camera is busy.";
        QTest::newRow("exclamation") << "Set IO failed!" << "refused" << "Set IO failed! refused.";
        QTest::newRow("ideographic full stop") << QString::fromUtf8("启动失败。") << "busy" << QString::fromUtf8("启动失败。 busy.");
        QTest::newRow("no reason") << "Run All Test Images Failed" << "  " << "Run All Test Images Failed";
    }
    void joined()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QFETCH(QString, expected);
        QCOMPARE(FailureText::Joined(text, reason), expected);
    }
};

QTEST_GUILESS_MAIN(TstFailureText)
#include "tst_FailureText.moc"
