#include <QtTest>

#include <QFocusEvent>

#include "helpers/ClientTestMain.h"
#include "helpers/ProgressAnswer.h"
#include "helpers/SchemeEditing.h"

using namespace SchemeEditing;

// Renaming the current scheme in the edit page's title bar: the name field, its ends and the
// names the camera refuses.
class tst_SchemeRename : public Fixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { Open(); }
    void cleanup() { Close(); }

    // The pencil gives the name field the keyboard with the name selected: what is typed
    // replaces it and OK renames the scheme on the camera. OK on the name as it was, or on an
    // emptied field, says so.
    // The field ends the same with OK and with Return, whatever it holds; left otherwise (the
    // keyboard taken elsewhere, as when the window is minimized) it ends without a word.
    void renameFieldTakesTheKeyboard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("end");   // "OK", "Return" or "leave"
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        QTest::newRow("typed, OK") << "Cap_Line_3" << "OK" << "Cap_Line_3" << QString();
        QTest::newRow("typed, Return") << "Cap_Line_3" << "Return" << "Cap_Line_3" << QString();
        QTest::newRow("nothing typed, OK") << "" << "OK" << "Bottle_Cap" << "The project name is unchanged.";
        QTest::newRow("nothing typed, Return") << "" << "Return" << "Bottle_Cap" << "The project name is unchanged.";
        QTest::newRow("nothing typed, left") << "" << "leave" << "Bottle_Cap" << QString();
        QTest::newRow("emptied, OK") << "<Backspace>" << "OK" << "Bottle_Cap" << "Project name can't be empty";
        QTest::newRow("emptied, Return") << "<Backspace>" << "Return" << "Bottle_Cap" << "Project name can't be empty";
        QTest::newRow("emptied, left") << "<Backspace>" << "leave" << "Bottle_Cap" << QString();
    }
    void renameFieldTakesTheKeyboard()
    {
        QFETCH(QString, typed);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        m_window->TurnToSchemeEditWidget(false);
        QTest::mouseClick(Button("RenameScheme"), Qt::LeftButton);
        YdLineEditWithButton* editor = m_window->SchemeNameEdit()->Editor();
        QVERIFY(editor->isVisible());
        QCOMPARE(m_window->focusWidget(), static_cast<QWidget*>(editor));
        QCOMPARE(editor->selectedText(), QStringLiteral("Bottle_Cap"));
        if (typed == QLatin1String("<Backspace>"))
            QTest::keyClick(m_window->focusWidget(), Qt::Key_Backspace);
        else if (!typed.isEmpty())
            QTest::keyClicks(m_window->focusWidget(), typed);
        if (expected != QLatin1String("Bottle_Cap"))
            ProgressAnswer::Push();
        if (end == QLatin1String("OK"))
            QTest::mouseClick(editor->RightButton(), Qt::LeftButton);
        else if (end == QLatin1String("Return"))
            QTest::keyClick(editor, Qt::Key_Return);
        else {
            // the window losing the keyboard, as when it is minimized
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(editor, &out);
        }
        QCOMPARE(CountCalls("RenameScheme"), expected != QLatin1String("Bottle_Cap") ? 1 : 0);
        QCOMPARE(TVNCustomTest::Messages().isEmpty() ? QString() : TVNCustomTest::Messages().first().text, message);
        QCOMPARE(m_camera->GetCurrentSchemeName(), expected);
        QCOMPARE(m_window->SchemeNameEdit()->GetText(), expected);
        QVERIFY(!editor->isVisible());
        QVERIFY(!Button("RenameScheme")->isHidden());
    }

    void rename_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("message");
        // the editor takes 58 characters: ideographs (3 bytes each) make a name too long in bytes
        const QString fits = QString(19, QChar(0x76D6)) + QLatin1Char('n');
        QTest::newRow("new name") << "Cap_Line_2" << true << QString();
        QTest::newRow("58 bytes") << fits << true << QString();
        QTest::newRow("59 bytes") << fits + "n" << false << "Project name size is larger than 58";
        QTest::newRow("same name") << "Bottle_Cap" << false << "The project name is unchanged.";
        QTest::newRow("Untitled") << "Untitled" << false << "Project name can't be named as Untitled";
    }
    void rename()
    {
        QFETCH(QString, name);
        QFETCH(bool, sent);
        QFETCH(QString, message);
        if (sent)
            ProgressAnswer::Push();
        TypeNewName(name);
        QCOMPARE(CountCalls("RenameScheme"), sent ? 1 : 0);
        QCOMPARE(TVNCustomTest::Messages().isEmpty() ? QString() : TVNCustomTest::Messages().first().text, message);
        const QString expected = sent ? name : QStringLiteral("Bottle_Cap");
        QCOMPARE(m_window->CurrentSchemeName(), expected);
        QCOMPARE(m_window->SchemeNameEdit()->GetText(), expected);
        QCOMPARE(m_camera->GetCurrentSchemeName(), expected);
        QVERIFY(!Button("RenameScheme")->isHidden());
    }
};

QXK_CLIENT_TEST_MAIN(tst_SchemeRename)
#include "tst_schemerename.moc"
