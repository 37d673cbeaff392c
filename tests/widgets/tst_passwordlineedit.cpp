/*
 * Checks the password field and its eye button. Typing is filtered per character: ASCII letters,
 * digits and a fixed set of signs are kept, at most 15 characters, with blanks and anything else
 * dropped. A paste holding any refused character is refused whole. The eye button switches between
 * masked and plain text with matching images, and hiding the parent window clears the field and
 * masks it again. The tests also check that focus signals fire once per change and that the
 * context menu, input method and margins stay fixed.
 */
#include <QtTest/QtTest>
#include <QtGui/QClipboard>
#include <QtWidgets/QVBoxLayout>

#include "TVNCustomPushButton.h"
#include "support/TypeText.h"
#include "TVNCustomTest.h"
#include "TVNPasswordLineEdit.h"

// The password field with its eye button.
class TestPasswordLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    void init() { TVNCustomTest::Reset(); }

    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("allowed signs") << "aB3$@!%*#_~?&" << "aB3$@!%*#_~?&";
        QTest::newRow("blank refused") << "abc 123" << "abc123";
        // Sixteen characters are typed and only the first 15 are kept.
        QTest::newRow("16th refused") << "abcdefghij123456" << "abcdefghij12345";
        QTest::newRow("other signs refused") << "a^b(c)d-e" << "abcde";
        // Only the non-ASCII letter is dropped, and the ASCII letters around it stay.
        QTest::newRow("non-ASCII refused") << QString::fromUtf8("p\xc3\xa4ss") << "pss";
    }
    void typing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TVNPasswordLineEdit edit(nullptr, 2);
        edit.show();
        edit.setFocus();
        TypeText(&edit, typed);
        QCOMPARE(edit.text(), kept);
        QCOMPARE(edit.echoMode(), QLineEdit::Password);
    }

    void pasteWithRefusedCharacterIsRefused()
    {
        TVNPasswordLineEdit edit(nullptr, 2);
        edit.show();
        edit.setFocus();
        QTest::keyClicks(&edit, "abc");
        // The blank makes the whole paste fail, so "abc" stays unchanged. When typed, the same
        // blank would only be skipped.
        QGuiApplication::clipboard()->setText("de f");
        edit.paste();
        QCOMPARE(edit.text(), QString("abc"));
        QGuiApplication::clipboard()->setText("def");
        edit.paste();
        QCOMPARE(edit.text(), QString("abcdef"));
    }

    void eyeShowsAndHidingForgets()
    {
        QWidget dialog;
        TVNPasswordLineEdit* edit = new TVNPasswordLineEdit(&dialog, 2);
        dialog.show();
        // With text present the eye button is visible and shows the closed-eye image while the
        // text is masked.
        edit->setText("tech1234");
        QVERIFY(edit->EyeButton()->isVisible());
        QCOMPARE(edit->EyeButton()->cGetAttributeValue("background-image"),
                 QString(":/Client/VextraClient/ic_see_close_gery_normal.png"));

        // One click unmasks the text and switches to the open-eye image set, including its state-3
        // disabled image.
        QTest::mouseClick(edit->EyeButton(), Qt::LeftButton);
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QCOMPARE(edit->EyeButton()->cGetAttributeValue("background-image"),
                 QString(":/Client/VextraClient/ic_see_grey_normal.png"));
        QCOMPARE(edit->EyeButton()->cGetAttributeValue("background-image", 3),
                 QString(":/Client/VextraClient/ic_see_grey_disable.png"));

        // Closing and reopening the dialog: empty and hidden again.
        dialog.hide();
        // Hiding and showing the parent clears the text, masks it again and restores the
        // closed-eye images, checked here through the state-1 image.
        dialog.show();
        QCOMPARE(edit->text(), QString());
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->EyeButton()->cGetAttributeValue("background-image", 1),
                 QString(":/Client/VextraClient/ic_see_close_grey_hover.png"));
        QVERIFY(edit->EyeButton()->isVisible());
    }

    void focusSignalsOncePerChange()
    {
        QWidget dialog;
        QLineEdit* other = new QLineEdit(&dialog);
        TVNPasswordLineEdit* edit = new TVNPasswordLineEdit(&dialog, 2);
        QVBoxLayout* column = new QVBoxLayout(&dialog);
        column->addWidget(other);
        column->addWidget(edit);
        dialog.show();
        // Focus events only reach widgets in an active window, so clicking before this wait could
        // produce no sigFocusIn.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        other->setFocus();
        QSignalSpy in(edit, &TVNPasswordLineEdit::sigFocusIn);
        QSignalSpy out(edit, &TVNPasswordLineEdit::sigFocusOut);
        // The click lands at x 20, inside the text area and clear of the eye button in the right
        // margin.
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(20, edit->height() / 2));
        QTRY_COMPARE(in.count(), 1);
        QCOMPARE(out.count(), 0);
        // Tab moves focus away, giving one sigFocusOut and no second sigFocusIn.
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_COMPARE(out.count(), 1);
        QCOMPARE(in.count(), 1);
    }

    void noContextMenuNoInputMethod()
    {
        TVNPasswordLineEdit edit(nullptr, 2);
        QCOMPARE(edit.contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(!edit.testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(!edit.cSearchButtonEnabled());
        // The margins already hold before the first show and must survive a resize and show: 10 px
        // on the left, with 62 px kept free on the right for the eye.
        QCOMPARE(edit.textMargins(), QMargins(10, 2, 62, 2));
        edit.resize(300, 32);
        edit.show();
        QCOMPARE(edit.textMargins(), QMargins(10, 2, 62, 2));
        // The eye button must sit inside that 62 px right margin.
        QVERIFY(edit.EyeButton()->geometry().left() >= edit.width() - 62);
    }
};

QTEST_MAIN(TestPasswordLineEdit)
#include "tst_passwordlineedit.moc"
