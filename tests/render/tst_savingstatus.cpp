#include <QtTest>

#include "../core/fixtures/FixtureAccess.h"
#include "CSaveImageInfoDlg.h"
#include "YdControlManager.h"

// Saving Status with a device-control plug-in built to the plug-in interface alone (no report of
// the pictures it could not write): it shows the progress as ever, says the pictures not saved
// are not known, in the client's language, and ends with the saving.
class tst_SavingStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(Fixture::LoadIntoManager());
        QVERIFY(YdControlManager::Instance()->GetSaveImageReport() == nullptr);
    }
    void cleanup() { Fixture::Reset(); }

    void notSavedNotKnown_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<int>("writtenAtEnd");
        QTest::addColumn<QString>("saving");
        QTest::addColumn<QString>("ended");   // empty: the window closes by itself
        QTest::newRow("every picture written") << false << 3 << "Saving Images 1/3 not saved: not known" << QString();
        QTest::newRow("queue left at the end")
            << false << 2 << "Saving Images 1/3 not saved: not known" << "Not All Images Saved 2/3 not saved: not known";
        QTest::newRow("queue left at the end, Chinese")
            << true << 2 << QString::fromUtf8("正在保存图片 1/3 未保存：未知")
            << QString::fromUtf8("部分图片未保存 2/3 未保存：未知");
    }
    void notSavedNotKnown()
    {
        QFETCH(bool, chinese);
        QFETCH(int, writtenAtEnd);
        QFETCH(QString, saving);
        QFETCH(QString, ended);
        QTranslator translator;
        if (chinese) {
            QVERIFY(translator.load(QCoreApplication::applicationDirPath() + "/translation/Client_zh_CN.qm"));
            QCoreApplication::installTranslator(&translator);
        }
        const auto untranslate = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        Fixture::SetValue(0, QStringLiteral("saving"), 1);
        Fixture::SetValue(1, QStringLiteral("written"), 1);
        Fixture::SetValue(1, QStringLiteral("queued"), 3);
        CSaveImageInfoDlg dialog(1);
        dialog.show();
        QCOMPARE(dialog.StatusText(), saving);
        QCOMPARE(dialog.FailedCount(), qint64(-1));
        QVERIFY(dialog.IsCancelEnabled());

        Fixture::SetValue(1, QStringLiteral("written"), writtenAtEnd);
        Fixture::SetValue(0, QStringLiteral("saving"), -1);
        if (ended.isEmpty()) {
            QTRY_VERIFY2(dialog.IsClosing(), "the window closing after every picture was written");
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(dialog.StatusText() == ended, qPrintable(dialog.StatusText()), 10000);
            QVERIFY(!dialog.IsCancelEnabled());
            QVERIFY(!dialog.IsClosing());
            // a picture for a person to look at, when asked for
            const QString shots = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
            if (!shots.isEmpty())
                dialog.grab().save(shots + QStringLiteral("/savingstatus-%1.png").arg(chinese ? "zh" : "en"));
        }
    }
};

QTEST_MAIN(tst_SavingStatus)
#include "tst_savingstatus.moc"
