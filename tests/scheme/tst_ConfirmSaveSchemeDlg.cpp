/*
 * Drives ConfirmSaveSchemeDlg in four ways: by the button labels and prompt each mode shows, by
 * its drawn frame, by the exec result each button gives, and by its listener registration on
 * YdListenManager. Exec is answered by callbacks queued with PushExecAnswer, which click a button
 * or broadcast a message. For the save button, the result hangs on what reaches the bus from the
 * SigSaveScheme receiver. A saved message accepts, while a switching message or no message
 * rejects. The same two messages decide the result with no click at all when they arrive while the
 * dialog is shown.
 */
#include <QtTest>

#include "ConfirmSaveSchemeDlg.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdListenManager.h"

// The confirm-save dialog answered as a person would, with the bus reporting the save.
class tst_ConfirmSaveSchemeDlg : public QObject
{
    Q_OBJECT

private slots:
    // The test hooks are enabled once for the whole run, since every case below builds dialogs
    // whose exec and messages go through them.
    void initTestCase() { TVNCustomTest::Enable(true); }
    // Reset before each case so that nothing queued or recorded by one case's dialog is seen by
    // the next.
    void init() { TVNCustomTest::Reset(); }

    // Modes 0 to 3 are switch, exit, copy and export. Exit reuses the switch prompt with its own
    // buttons. The values 7 and -1 both fall back to the switch labels and prompt.
    void texts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("prompt");
        const QString exiting = "Exiting from the current project. Make sure the project is saved.";
        const QStringList switching{"Cancel", "Switch Project", "Save and Switch"};
        QTest::newRow("switch") << 0 << switching << exiting;
        QTest::newRow("exit: same prompt, other buttons")
            << 1 << QStringList{"Cancel", "Exit Edit", "Save and Exit"} << exiting;
        QTest::newRow("copy") << 2 << QStringList{"Cancel", "Copy Project", "Save and Copy"}
                              << "Copying the current project. Make sure the project is saved.";
        QTest::newRow("export") << 3 << QStringList{"Cancel", "Export Project", "Save and Export"}
                                << "Exporting the current project. Make sure the project is saved.";
        QTest::newRow("unknown acts as switch") << 7 << switching << exiting;
        QTest::newRow("negative acts as switch") << -1 << switching << exiting;
    }
    // The labels are read in cCustomButtons order: Cancel, then leave, then save-and-leave. The
    // answers test clicks buttons by these same indexes 0, 1 and 2.
    void texts()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, buttons);
        QFETCH(QString, prompt);
        ConfirmSaveSchemeDlg dialog(mode);
        QStringList shown;
        for (TVNCustomPushButton* b : dialog.cCustomButtons())
            shown << b->text();
        QCOMPARE(shown, buttons);
        QCOMPARE(dialog.PromptText(), prompt);
    }

    // Framed like the other prompts, so it stands out over the white project list it opens on.
    void framed()
    {
        // The grab is compared at the left and right edge of the middle row against a point an
        // eighth of the way across. At 540 px wide that point is x = 67. A pixel that differs on
        // both edges means a border is painted around the face.
        ConfirmSaveSchemeDlg dialog(ConfirmSaveSchemeDlg::CONFIRM_SAVE_SWITCH);
        dialog.resize(540, 200);
        const QImage face = dialog.grab().toImage();
        const QPoint middle(face.width() / 2, face.height() / 2);
        QVERIFY(face.pixel(0, middle.y()) != face.pixel(middle.x() / 4, middle.y()));
        QVERIFY(face.pixel(face.width() - 1, middle.y()) != face.pixel(middle.x() / 4, middle.y()));
    }

    // What the receiver of the save request does decides the answer of the save button.
    void answers_data()
    {
        // Button is an index into cCustomButtons: 0 Cancel, 1 leave without saving, 2 save. Only
        // the save button asks for a save, so saveRequests is 1 only in its rows.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("busReply"); // message the save receiver broadcasts, 0 none
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("saveRequests");
        QTest::newRow("cancel") << 0 << 0 << 0 << 0;
        QTest::newRow("leave without saving") << 1 << 0 << 1 << 0;
        // Exec gives 1 after a save only when YD_MSG_SCHEME_SAVED comes back. A switching message
        // or silence leaves the dialog with 0.
        QTest::newRow("save, saved") << 2 << int(YD_MSG_SCHEME_SAVED) << 1 << 1;
        QTest::newRow("save, camera switching") << 2 << int(YD_MSG_SCHEME_SWITCHING) << 0 << 1;
        QTest::newRow("save, nothing reported") << 2 << 0 << 0 << 1;
    }
    void answers()
    {
        QFETCH(int, button);
        QFETCH(int, busReply);
        QFETCH(int, result);
        QFETCH(int, saveRequests);
        ConfirmSaveSchemeDlg dialog(0);
        // This false is what SigSaveScheme must carry, as checked at the end of the case.
        dialog.SetUpdateSchemeList(false);
        QList<bool> flags;
        bool visibleAtSave = true;
        // The slot broadcasts the reply from inside the signal, as a receiver answering at once
        // would. It also records whether the dialog was still visible when it asked for the save.
        connect(&dialog, &ConfirmSaveSchemeDlg::SigSaveScheme, this, [&](bool update) {
            flags << update;
            visibleAtSave = dialog.isVisible();
            if (busReply != 0)
                YdListenManager::Instance()->Broadcast(busReply);
        });
        TVNCustomTest::PushExecAnswer([button](TVNCustomMainWindow* w) {
            QTest::mouseClick(w->cCustomButtons().at(button), Qt::LeftButton);
            return -1;
        });
        QCOMPARE(dialog.exec(), result);
        QCOMPARE(flags.size(), saveRequests);
        if (saveRequests > 0) {
            QCOMPARE(flags.first(), false);
            // The dialog must already be hidden when it emits SigSaveScheme.
            QVERIFY(!visibleAtSave);
        }
    }

    void busWhileShown_data()
    {
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("result");
        QTest::newRow("saved accepts") << int(YD_MSG_SCHEME_SAVED) << 1;
        QTest::newRow("switching rejects") << int(YD_MSG_SCHEME_SWITCHING) << 0;
    }
    void busWhileShown()
    {
        QFETCH(int, message);
        QFETCH(int, result);
        // Mode 3 is used with no button clicked. The first broadcast has no effect on the result,
        // and the second alone decides whether exec returns 1 or 0.
        ConfirmSaveSchemeDlg dialog(3);
        TVNCustomTest::PushExecAnswer([message](TVNCustomMainWindow*) {
            YdListenManager::Instance()->Broadcast(int(YD_MSG_VIEW_STATE_CHANGED)); // ignored
            YdListenManager::Instance()->Broadcast(message);
            return -1;
        });
        QCOMPARE(dialog.exec(), result);
    }

    // A live dialog is listed at level 1. Once it is destroyed, every level is empty, which also
    // needs no other listener in this test process.
    void leavesTheBus()
    {
        {
            ConfirmSaveSchemeDlg dialog(0);
            // Inside the block the dialog exists, so it must be registered at level 1.
            QVERIFY(YdListenManager::Instance()->Listeners(1).contains(&dialog));
        }
        // The loop runs over every level up to LevelCount, so a registration left at any level
        // fails the case.
        for (int level = 0; level < YdListenManager::LevelCount; ++level)
            QVERIFY(YdListenManager::Instance()->Listeners(level).isEmpty());
    }
};

QTEST_MAIN(tst_ConfirmSaveSchemeDlg)
#include "tst_ConfirmSaveSchemeDlg.moc"
