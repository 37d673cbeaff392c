#include <QtTest>

#include <QScreen>

#include "../core/fixtures/FixtureAccess.h"
#include "CSaveImageInfoDlg.h"
#include "TVNCustomLabel.h"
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

    // While the counts go on changing the window keeps the size of what it shows: it widens by
    // a digit when a count gets one longer, never by itself at every poll, stays on its screen,
    // and shows the count not saved whole.
    void keepsTheSizeOfItsContents_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    void keepsTheSizeOfItsContents()
    {
        QFETCH(bool, chinese);
        QTranslator translator;
        if (chinese) {
            QVERIFY(translator.load(QCoreApplication::applicationDirPath() + "/translation/Client_zh_CN.qm"));
            QCoreApplication::installTranslator(&translator);
        }
        const auto untranslate = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        Fixture::SetValue(0, QStringLiteral("saving"), 1);
        Fixture::SetValue(1, QStringLiteral("written"), 0);
        Fixture::SetValue(1, QStringLiteral("queued"), 10);
        CSaveImageInfoDlg dialog(1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
        const int first = dialog.width();
        const QFontMetrics digits(dialog.font());
        // A poll a picture, each with a count longer than the one before, as the window's timer
        // would bring them: 10 to 99 queued.
        for (int queued = 11; queued < 100; ++queued) {
            Fixture::SetValue(1, QStringLiteral("queued"), queued);
            QVERIFY(QMetaObject::invokeMethod(&dialog, "OnPoll"));
            QCoreApplication::processEvents();
        }
        QVERIFY2(dialog.StatusText().endsWith(QStringLiteral("0/99 ") + (chinese ? QString::fromUtf8("未保存：未知") : "not saved: not known")),
                 qPrintable(dialog.StatusText()));
        QVERIFY2(dialog.width() <= first + 3 * digits.horizontalAdvance(QLatin1Char('0')),
                 qPrintable(QStringLiteral("the window went from %1 to %2 px").arg(first).arg(dialog.width())));
        const QRect desk = dialog.screen()->availableGeometry();
        QVERIFY2(desk.contains(dialog.frameGeometry()), "the window left its screen");
        const QList<TVNCustomLabel*> labels = dialog.findChildren<TVNCustomLabel*>();
        bool found = false;
        for (TVNCustomLabel* label : labels) {
            if (!label->isVisible() || !dialog.StatusText().endsWith(label->text()) || label->text().isEmpty())
                continue;
            found = true;
            const QRect at(label->mapTo(&dialog, QPoint(0, 0)), label->size());
            QVERIFY2(dialog.rect().contains(at), "the count not saved is cut off");
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
        }
        QVERIFY2(found, "no label shows the count not saved");
    }
};

QTEST_MAIN(tst_SavingStatus)
#include "tst_savingstatus.moc"
