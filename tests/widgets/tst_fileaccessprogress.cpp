#include <QtTest/QtTest>

#include "TVNCustomTest.h"
#include "YdFileAccessProgressBar.h"
#include "YdFileAccessProgressWidget.h"
#include "YdProgressEasyWidget.h"

// The file-transfer progress dialog and the shared object that shows it over a window.
class TestFileAccessProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    void init() { TVNCustomTest::Reset(); }
    void cleanup() { YdProgressEasyWidget::HideProgress(); }

    void freshDialogShowsZero_data()
    {
        QTest::addColumn<bool>("importing");
        QTest::addColumn<QString>("amount");
        QTest::newRow("import") << true << "0/0 imported.";
        QTest::newRow("export") << false << "0/0 exported.";
    }
    void freshDialogShowsZero()
    {
        QFETCH(bool, importing);
        QFETCH(QString, amount);
        YdFileAccessProgressWidget dialog(importing);
        QCOMPARE(dialog.PercentText(), QString("0%"));
        QCOMPARE(dialog.AmountText(), amount);
        QCOMPARE(dialog.size(), QSize(350, 125));
        QCOMPARE(dialog.ProgressBar()->height(), 25);
    }

    void percentAndAmount_data()
    {
        QTest::addColumn<bool>("importing");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("amount");
        QTest::newRow("999 of 1000 truncates") << true << qint64(1000) << qint64(999) << "99%" << "999/1000 imported.";
        QTest::newRow("all") << false << qint64(1000) << qint64(1000) << "100%" << "1000/1000 exported.";
        QTest::newRow("one third") << true << qint64(3) << qint64(1) << "33%" << "1/3 imported.";
        // Sizes beyond int range stay exact in the texts.
        QTest::newRow("6 GiB") << false << qint64(6442450944) << qint64(3221225472) << "50%"
                               << "3221225472/6442450944 exported.";
    }
    void percentAndAmount()
    {
        QFETCH(bool, importing);
        QFETCH(qint64, total);
        QFETCH(qint64, done);
        QFETCH(QString, percent);
        QFETCH(QString, amount);
        YdFileAccessProgressWidget dialog(importing);
        dialog.SetTotalSize(total);
        QCOMPARE(dialog.AmountText(), QString(importing ? "0/%1 imported." : "0/%1 exported.").arg(total));
        dialog.SetCurrentSize(done);
        QCOMPARE(dialog.PercentText(), percent);
        QCOMPARE(dialog.AmountText(), amount);
        QCOMPARE(dialog.ProgressBar()->Current(), done);
    }

    void currentBeforeTotalChangesNothing()
    {
        YdFileAccessProgressWidget dialog(true);
        dialog.SetCurrentSize(500);
        QCOMPARE(dialog.PercentText(), QString("0%"));
        QCOMPARE(dialog.AmountText(), QString("0/0 imported."));
        QCOMPARE(dialog.ProgressBar()->Current(), qint64(0));
    }

    void sameTotalDoesNotRewriteAmount()
    {
        YdFileAccessProgressWidget dialog(true);
        dialog.SetTotalSize(1000);
        dialog.SetCurrentSize(400);
        dialog.SetTotalSize(1000);
        QCOMPARE(dialog.AmountText(), QString("400/1000 imported."));
        dialog.SetTotalSize(2000);
        QCOMPARE(dialog.AmountText(), QString("0/2000 imported."));
    }

    void barPaintsTheDoneShare()
    {
        YdFileAccessProgressWidget dialog(true);
        dialog.show();
        YdFileAccessProgressBar* bar = dialog.ProgressBar();
        bar->setFixedWidth(200);
        dialog.SetTotalSize(1000);
        dialog.SetCurrentSize(250);
        const QImage image = bar->grab().toImage();
        const QColor fill("#447FE2");
        QCOMPARE(image.pixelColor(10, 12), fill);
        QCOMPARE(image.pixelColor(45, 12), fill);
        QVERIFY(image.pixelColor(60, 12) != fill);
        QCOMPARE(YdFileAccessProgressBar::FilledWidth(250, 1000, 200), 50);
        QCOMPARE(YdFileAccessProgressBar::FilledWidth(5, 0, 200), 0);
    }

    void hiddenBarStartsEmpty()
    {
        YdFileAccessProgressWidget dialog(false);
        dialog.show();
        dialog.SetTotalSize(100);
        dialog.SetCurrentSize(80);
        dialog.hide();
        QCOMPARE(dialog.ProgressBar()->Total(), qint64(0));
        QCOMPARE(dialog.ProgressBar()->Current(), qint64(0));
        // The labels keep the last transfer's figures until the next reading.
        QCOMPARE(dialog.PercentText(), QString("80%"));
    }

    void easyWidgetReusesDialogPerParent()
    {
        QWidget first;
        QWidget second;
        YdProgressEasyWidget::ShowProgress(&first, nullptr);
        QPointer<YdFileAccessProgressWidget> dialog = YdProgressEasyWidget::Instance()->Dialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->parentWidget(), &first);
        QVERIFY(dialog->IsImporting());
        QVERIFY(YdProgressEasyWidget::Instance()->IsPolling());

        YdProgressEasyWidget::HideProgress();
        QVERIFY(!dialog->isVisible());
        QVERIFY(!YdProgressEasyWidget::Instance()->IsPolling());

        YdProgressEasyWidget::ShowProgress(&first, nullptr);
        QCOMPARE(YdProgressEasyWidget::Instance()->Dialog(), dialog.data());
        QVERIFY(dialog->isVisible());

        YdProgressEasyWidget::ShowProgress(&second, nullptr);
        QVERIFY(YdProgressEasyWidget::Instance()->Dialog() != dialog.data());
        QCOMPARE(YdProgressEasyWidget::Instance()->Dialog()->parentWidget(), &second);
    }

    void easyWidgetSurvivesItsParent()
    {
        QWidget* parent = new QWidget;
        YdProgressEasyWidget::ShowProgress(parent, nullptr);
        QPointer<YdFileAccessProgressWidget> dialog = YdProgressEasyWidget::Instance()->Dialog();
        delete parent;
        QVERIFY(!dialog);
        QVERIFY(!YdProgressEasyWidget::Instance()->Dialog());
        YdProgressEasyWidget::HideProgress();

        QWidget another;
        YdProgressEasyWidget::ShowProgress(&another, nullptr);
        QVERIFY(YdProgressEasyWidget::Instance()->Dialog());
        QCOMPARE(YdProgressEasyWidget::Instance()->Dialog()->parentWidget(), &another);
    }
};

QTEST_MAIN(TestFileAccessProgress)
#include "tst_fileaccessprogress.moc"
