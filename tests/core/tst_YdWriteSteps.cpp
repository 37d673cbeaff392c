// The writes of one change: made in order until the first that fails, and one text that says
// which were made, which failed and how (refused with the camera's reason, or no answer), and
// which were not made.

#include <QtTest>

#include "YdDeviceControlStub.h"
#include "YdGatedDeviceControl.h"
#include "YdWriteSteps.h"

namespace {

// A camera whose last error is what the test set.
class LastError : public YdDeviceControlStub
{
public:
    int GetLastErrorCode() override { return code; }
    QString GetLastErrorText() override { return text; }
    int code = 0;
    QString text;
};

} // namespace

class tst_YdWriteSteps : public QObject
{
    Q_OBJECT

private slots:
    void report_data()
    {
        QTest::addColumn<bool>("deletions");
        QTest::addColumn<QString>("outcomes");   // per step: m made, r refused, s no answer
        QTest::addColumn<QString>("made");       // the steps whose write ran, in order
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("unknown");
        QTest::newRow("all made") << false << "mmm" << "ABC" << "" << false;
        QTest::newRow("refused in the middle")
            << false << "mrm" << "AB"
            << "Written to the camera: A.\nThe camera refused B. Busy now.\nNot written: C." << false;
        QTest::newRow("refused first") << false << "rmm" << "A" << "The camera refused A. Busy now.\nNot written: B, C."
                                       << false;
        QTest::newRow("refused last") << false << "mmr" << "ABC"
                                      << "Written to the camera: A, B.\nThe camera refused C. Busy now." << false;
        QTest::newRow("no answer")
            << false << "msm" << "AB"
            << "Written to the camera: A.\nThe camera did not answer the writing of B: whether it was written is not "
               "known.\nNot written: C."
            << true;
        QTest::newRow("deletion refused")
            << true << "mrm" << "AB" << "Deleted on the camera: A.\nThe camera did not delete B. Busy now.\nNot deleted: C."
            << false;
        QTest::newRow("deletion not answered")
            << true << "sm" << "A"
            << "The camera did not answer the deletion of A: whether it was deleted is not known.\nNot deleted: B." << true;
    }
    void report()
    {
        QFETCH(bool, deletions);
        QFETCH(QString, outcomes);
        QFETCH(QString, made);
        QFETCH(QString, said);
        QFETCH(bool, unknown);
        LastError camera;
        YdWriteSteps steps(&camera, deletions ? YdWriteSteps::Deletions : YdWriteSteps::Writes);
        QString ran;
        for (int i = 0; i < outcomes.size(); ++i) {
            const QString name(QChar('A' + i));
            const QChar outcome = outcomes.at(i);
            steps.Run(name, [&] {
                ran += name;
                camera.code = outcome == 's' ? int(YdGatedDeviceControl::kNotAnsweredCode) : int(0x90006009u);
                camera.text = outcome == 's' ? YdGatedDeviceControl::NotAnsweredText() : QStringLiteral("Busy now.");
                return outcome == 'm';
            });
        }
        QCOMPARE(ran, made);
        QCOMPARE(steps.Failed(), !said.isEmpty());
        QCOMPARE(steps.FailureUnknown(), unknown);
        QCOMPARE(steps.Report(), said);
    }

    // A step named by a text of a translation context is said in the user's language and can
    // be asked for by that name.
    void namedSteps()
    {
        LastError camera;
        YdWriteSteps steps(&camera);
        static const char kFirst[] = QT_TRANSLATE_NOOP("RoleManageDlg", "the Technician role");
        static const char kSecond[] = QT_TRANSLATE_NOOP("RoleManageDlg", "the Maintainer role");
        QVERIFY(steps.Run("RoleManageDlg", kFirst, [] { return true; }));
        QVERIFY(!steps.Run("RoleManageDlg", kSecond, [] { return false; }));
        QVERIFY(steps.FailedAt(kSecond));
        QVERIFY(!steps.FailedAt(kFirst));
        QCOMPARE(steps.Made(), QStringList{QStringLiteral("the Technician role")});
        QCOMPARE(steps.MadeText(), QStringLiteral("Written to the camera: the Technician role."));
        QCOMPARE(steps.NotMade(), QStringList{QStringLiteral("the Maintainer role")});
    }
};

QTEST_GUILESS_MAIN(tst_YdWriteSteps)
#include "tst_YdWriteSteps.moc"
