/*
 * Checks the login panel's round button and its icon line edit. The data-driven face test calls
 * the static FaceFor directly with the offered, hovered and enabled flags and compares the text
 * and image it writes back. The other slots build real widgets, show them, and read back style
 * attributes, margins, visibility and the right-button click signal. Enable and UseFixedFont run
 * once before all slots, and Reset runs before each slot and each data row, so every case starts
 * from the same state.
 */
#include <QtTest/QtTest>

#include "TVNCustomLabel.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomLoginButton.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"

// The round login button and the line edit with icons of the login panel.
class TestLoginWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once, before the first test function, so every widget below is created after these
        // two calls.
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    // QtTest calls init before every test function and before every data row, so state one row
    // leaves behind never reaches the next row.
    void init() { TVNCustomTest::Reset(); }

    void loginButtonFace_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("image");
        // Only an offered button with the mouse away shows the arrow and no text. Hovering it
        // swaps the arrow for the "Log In" text.
        const QString arrow = TVNCustomLoginButton::kArrowImage;
        QTest::newRow("log in, away") << true << false << true << "" << arrow;
        QTest::newRow("log in, under mouse") << true << true << true << "Log In" << "";
        QTest::newRow("log out, away") << false << false << true << "Log Out" << "";
        QTest::newRow("log out, under mouse") << false << true << true << "Log Out" << "";
        // A disabled button never shows text. Disabled log in keeps the arrow, and disabled log
        // out shows neither text nor image, even under the mouse.
        QTest::newRow("disabled log in") << true << false << false << "" << arrow;
        QTest::newRow("disabled log out") << false << true << false << "" << "";
    }
    void loginButtonFace()
    {
        QFETCH(bool, offered);
        QFETCH(bool, hovered);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        QFETCH(QString, image);
        QString gotText;
        QString gotImage;
        // Both out strings start empty, so a row that expects "" also fails if FaceFor writes
        // anything into them.
        TVNCustomLoginButton::FaceFor(offered, hovered, enabled, &gotText, &gotImage);
        QCOMPARE(gotText, text);
        QCOMPARE(gotImage, image);
    }

    void loginButtonPaintsFromItsUserData()
    {
        TVNCustomLoginButton button;
        button.resize(80, 80);
        // User data true corresponds to the offered (log in) face. grab() makes the widget paint,
        // and the attribute checks that follow expect the face to be set by that point.
        button.cSetUserData(true);
        button.show();
        button.grab();
        QCOMPARE(button.cGetAttributeValue("background-image"), QString(TVNCustomLoginButton::kArrowImage));
        // The second argument reads the attribute kept for state 3, which must hold the disabled
        // image rather than the arrow.
        QCOMPARE(button.cGetAttributeValue("background-image", 3), QString(TVNCustomLoginButton::kDisabledImage));
        button.cSetUserData(false);
        button.grab();
        // With user data false and no hover, the log out face is text only, so the image attribute
        // reads back as an empty string.
        QCOMPARE(button.cGetAttributeValue("background-image"), QString());
        QString text;
        QString image;
        button.CurrentFace(&text, &image);
        QCOMPARE(text, QString("Log Out"));
    }

    void textStaysClearOfTheIcons()
    {
        TVNCustomLineEditWithIcon edit;
        edit.resize(300, 40);
        edit.show();
        const QMargins margins = edit.textMargins();
        // At 300x40 the text keeps 62 px clear at each end and 9 px above and below.
        QCOMPARE(margins, QMargins(62, 9, 62, 9));
        QVERIFY(edit.contextMenuPolicy() == Qt::NoContextMenu);
        // Icon and button lie inside the margins at their ends.
        QVERIFY(edit.GetLeftIcon()->geometry().right() < margins.left());
        // The right button only appears after SetRightBtnVisible. The hide/show cycle checks that
        // the setting is applied when the edit is shown again.
        edit.SetRightBtnVisible(true);
        edit.hide();
        edit.show();
        QVERIFY(edit.GetRightBtn()->isVisible());
        QVERIFY(edit.GetRightBtn()->geometry().left() >= edit.width() - margins.right());
        QVERIFY(edit.GetRightBtn()->cursor().shape() == Qt::ArrowCursor);
    }

    void unwantedRightButtonStaysHidden()
    {
        TVNCustomLineEditWithIcon edit;
        edit.show();
        QVERIFY(!edit.GetRightBtn()->isVisible());
        // Showing the button directly bypasses SetRightBtnVisible. The edit's next show must hide
        // it again, because the flag was never set.
        edit.GetRightBtn()->show();   // a caller shows it directly
        edit.hide();
        edit.show();
        QVERIFY(!edit.GetRightBtn()->isVisible());
    }

    void rightButtonClickIsSignalled()
    {
        TVNCustomLineEditWithIcon edit;
        edit.SetRightBtnVisible(true);
        // Images are set for states 0 and 2. Only the state-2 image is read back below.
        edit.SetRightBtnImage(":/a.png", 0);
        edit.SetRightBtnImage(":/b.png", 2);
        edit.SetLeftIcon(":/left.png");
        edit.show();
        QSignalSpy spy(&edit, &TVNCustomLineEditWithIcon::cSigRightBtnClicked);
        // One click must produce exactly one cSigRightBtnClicked.
        QTest::mouseClick(edit.GetRightBtn(), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(edit.GetRightBtn()->cGetAttributeValue("background-image", 2), QString(":/b.png"));
        QCOMPARE(edit.GetLeftIcon()->cGetAttributeValue("background-image"), QString(":/left.png"));
    }
};

QTEST_MAIN(TestLoginWidgets)
#include "tst_loginwidgets.moc"
