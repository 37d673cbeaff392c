// What a window read from its camera, part by part: an unread part is said and wanted again, a
// part once read stays read.

#include <QtTest>

#include "YdReadRecord.h"

namespace {
// The parts of these rows, in a context of their own.
const char* const kParts[] = {QT_TRANSLATE_NOOP("Window", "the prompt"), QT_TRANSLATE_NOOP("Window", "the table"),
                              QT_TRANSLATE_NOOP("Window", "the lines")};
} // namespace

class tst_YdReadRecord : public QObject
{
    Q_OBJECT

private slots:
    void parts_data()
    {
        QTest::addColumn<QString>("reads");      // part index and outcome, in order: "0+1-" ...
        QTest::addColumn<QStringList>("unread");
        QTest::addColumn<bool>("anyRead");
        QTest::addColumn<QString>("wanted");     // indices the next read asks for
        QTest::newRow("nothing asked") << "" << QStringList{} << false << "012";
        QTest::newRow("all read") << "0+1+2+" << QStringList{} << true << "";
        QTest::newRow("one unread") << "0+1-2+" << QStringList{"the table"} << true << "1";
        QTest::newRow("none read") << "0-1-2-" << QStringList{"the prompt", "the table", "the lines"} << false << "012";
        QTest::newRow("read again") << "0-1-0+" << QStringList{"the table"} << true << "12";
        QTest::newRow("once read stays read") << "0+0-" << QStringList{} << true << "12";
    }
    void parts()
    {
        QFETCH(QString, reads);
        QFETCH(QStringList, unread);
        QFETCH(bool, anyRead);
        QFETCH(QString, wanted);
        YdReadRecord record;
        for (int i = 0; i + 1 < reads.size(); i += 2) {
            const bool ok = reads.at(i + 1) == QLatin1Char('+');
            QCOMPARE(record.Take("Window", kParts[reads.at(i).digitValue()], ok), ok);
        }
        QCOMPARE(record.Unread(), unread);
        QCOMPARE(record.AllRead(), unread.isEmpty());
        QCOMPARE(record.AnyRead(), anyRead);
        QString asked;
        for (int p = 0; p < 3; ++p) {
            if (record.Wanted(kParts[p]))
                asked += QString::number(p);
            QCOMPARE(record.IsRead(kParts[p]), !unread.contains(QString::fromLatin1(kParts[p])));
        }
        QCOMPARE(asked, wanted);
        QCOMPARE(record.Notice(),
                 unread.isEmpty() ? QString()
                                  : QStringLiteral("Not read from the camera: %1. Nothing of it is written until it is read.")
                                        .arg(unread.join(QStringLiteral(", "))));
        record.Clear();
        QVERIFY(record.AllRead() && !record.AnyRead() && record.Wanted(kParts[0]));
    }
};

QTEST_GUILESS_MAIN(tst_YdReadRecord)
#include "tst_YdReadRecord.moc"
