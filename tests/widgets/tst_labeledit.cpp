/*
 * Tests YdLabelEdit, a label showing a scheme name that gives way to an inline editor when clicked
 * or when SetEditVisible(true) is called. Its width follows the text up to 250 px, with the label
 * elided beyond that, while GetText and the tooltip keep the full string. The slots drive the
 * editing paths (click, Return, the field's OK button, Escape) and check cSigEditVisible, the
 * editor's input filter and the style values passed on to label and editor. Each slot builds and
 * shows its own widget after TVNCustomTest is reset.
 */
#include <QtTest/QtTest>

#include "TVNCustomLabel.h"
#include "support/TypeText.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdLabelEdit.h"
#include "YdLineEditWithButton.h"

// The scheme-name label that turns into an inline editor.
class TestLabelEdit : public QObject
{
    Q_OBJECT

    static void ClickLabel(YdLabelEdit& edit)
    {
        // Clicks the label while it is shown, otherwise the widget itself; the cast gives both
        // branches the type QWidget*.
        QTest::mouseClick(edit.Label()->isVisible() ? static_cast<QWidget*>(edit.Label()) : &edit, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    void init() { TVNCustomTest::Reset(); }

    void widthFollowsTheTextUpTo250_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << "Bottle_Cap";
        // 96 characters long, the row meant to exceed the cap.
        QTest::newRow("long") << QString("Label_Check_").repeated(8);
        // Empty text leads to a width of 0.
        QTest::newRow("empty") << "";
    }
    void widthFollowsTheTextUpTo250()
    {
        QFETCH(QString, text);
        YdLabelEdit edit;
        edit.show();
        edit.SetText(text);
        // measured in the label's own font (22 px), which draws it
        const int needed = int(std::ceil(QFontMetricsF(edit.Label()->font()).horizontalAdvance(text)));
        // The advance rounded up and capped at 250; the widget, label and editor all share this
        // width.
        const int expected = qMin(needed, 250);
        QCOMPARE(edit.width(), expected);
        QCOMPARE(edit.Label()->width(), expected);
        QCOMPARE(edit.Editor()->width(), expected);
        QCOMPARE(edit.GetText(), text);
        QCOMPARE(edit.Label()->toolTip(), text);
        const QString shown = edit.Label()->text();
        // The shown text is the right-elided form at exactly that width, while GetText and the
        // tooltip keep the full string.
        QCOMPARE(shown, edit.Label()->fontMetrics().elidedText(text, Qt::ElideRight, expected));
        QCOMPARE(shown == text, needed <= 250);   // elided only when it does not fit
    }

    void labelWidthReElides()
    {
        YdLabelEdit edit;
        edit.show();
        edit.SetText("Count_Parts_Of_The_Second_Line");
        // An explicit label width replaces the text-derived width for all three and re-elides the
        // text to 60 px.
        edit.SetLabelWidth(60);
        QCOMPARE(edit.width(), 60);
        QCOMPARE(edit.Label()->width(), 60);
        QCOMPARE(edit.Editor()->width(), 60);
        QVERIFY(edit.Label()->text() != edit.GetText());
        // U+2026 is the ellipsis that ElideRight appends.
        QVERIFY(edit.Label()->text().endsWith(QChar(0x2026)));
        QCOMPARE(edit.GetText(), QString("Count_Parts_Of_The_Second_Line"));
    }

    void clickTogglesEditingAndTypingRenames()
    {
        YdLabelEdit edit;
        edit.show();
        edit.SetText("Bottle_Cap");
        // The spy is made after SetText, so only editing toggles are counted.
        QSignalSpy spy(&edit, &YdLabelEdit::cSigEditVisible);

        ClickLabel(edit);
        QVERIFY(edit.IsEditing());
        QVERIFY(edit.Editor()->isVisible());
        QVERIFY(!edit.Label()->isVisible());
        QCOMPARE(edit.Editor()->text(), QString("Bottle_Cap"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).toBool(), true);

        edit.Editor()->setFocus();
        edit.Editor()->selectAll();
        QTest::keyClicks(edit.Editor(), "Caps_2");
        // Return closes the editor and takes the typed text as the new name.
        QTest::keyClick(edit.Editor(), Qt::Key_Return);
        QVERIFY(!edit.IsEditing());
        QVERIFY(edit.Label()->isVisible());
        QVERIFY(!edit.Editor()->isVisible());
        QCOMPARE(edit.GetText(), QString("Caps_2"));
        QVERIFY(spy.count() >= 1);
        QCOMPARE(spy.last().at(0).toBool(), false);
    }

    void emptyTextEndsLikeOk_data()
    {
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("Return") << true;
        QTest::newRow("OK") << false;
    }

    // Return and the field's OK end the editing alike, with nothing typed too: the page that owns
    // the field says why an empty name is not taken.
    void emptyTextEndsLikeOk()
    {
        QFETCH(bool, byReturn);
        YdLabelEdit edit;
        edit.show();
        edit.SetText("Bottle_Cap");
        // Opening through SetEditVisible emits nothing, so this spy counts only the closing.
        edit.SetEditVisible(true);
        QSignalSpy spy(&edit, &YdLabelEdit::cSigEditVisible);
        edit.Editor()->setFocus();
        edit.Editor()->clear();
        if (byReturn)
            QTest::keyClick(edit.Editor(), Qt::Key_Return);
        else
            QTest::mouseClick(edit.Editor()->RightButton(), Qt::LeftButton);
        QVERIFY(!edit.IsEditing());
        // The empty text is taken as is: GetText and the label both become empty.
        QCOMPARE(edit.GetText(), QString());
        QCOMPARE(edit.Label()->text(), QString());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
    }

    void escapeKeepsTheOldName()
    {
        YdLabelEdit edit;
        edit.show();
        edit.SetText("Bottle_Cap");
        edit.SetEditVisible(true);
        QSignalSpy spy(&edit, &YdLabelEdit::cSigEditVisible);
        edit.Editor()->setFocus();
        edit.Editor()->clear();
        QTest::keyClicks(edit.Editor(), "Ab");
        // Escape closes, discards "Ab" and still emits exactly once.
        QTest::keyClick(edit.Editor(), Qt::Key_Escape);
        QVERIFY(!edit.IsEditing());
        QCOMPARE(edit.GetText(), QString("Bottle_Cap"));
        QCOMPARE(spy.count(), 1);
    }

    void validatorRefuses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters and signs") << "Ab_.!@#^-=+,9" << "Ab_.!@#^-=+,9";
        // Space and percent characters are dropped; the rest of the text is kept in order.
        QTest::newRow("space refused") << "ab cd" << "abcd";
        QTest::newRow("percent refused") << "50%off" << "50off";
        QTest::newRow("ideographs") << QString::fromUtf8("\xe6\x96\xb9\xe6\xa1\x88_1") << QString::fromUtf8("\xe6\x96\xb9\xe6\xa1\x88_1");
        // 58 characters are kept and the 59th is refused.
        QTest::newRow("59th character") << QString(59, 'a') << QString(58, 'a');
    }
    void validatorRefuses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        YdLabelEdit edit;
        edit.show();
        edit.SetEditVisible(true);
        edit.Editor()->clear();
        edit.Editor()->setFocus();
        // Typed rather than set, so the editor's input filter applies to each character.
        TypeText(edit.Editor(), typed);
        QCOMPARE(edit.Editor()->text(), kept);
    }

    void setEditVisibleRefillsWithoutSignal()
    {
        YdLabelEdit edit;
        edit.show();
        edit.SetText("Label_Check");
        QSignalSpy spy(&edit, &YdLabelEdit::cSigEditVisible);
        edit.SetEditVisible(true);
        edit.Editor()->setText("scratch");
        // A second SetEditVisible(true) refills the editor from the current text, dropping
        // "scratch".
        edit.SetEditVisible(true);
        QCOMPARE(edit.Editor()->text(), QString("Label_Check"));
        // Closing through SetEditVisible(false) keeps the old text, and none of these calls emits
        // the signal.
        edit.SetEditVisible(false);
        QVERIFY(edit.Label()->isVisible());
        QCOMPARE(edit.GetText(), QString("Label_Check"));
        QCOMPARE(spy.count(), 0);
    }

    void editedTextIsKeptWhenShownElided()
    {
        YdLabelEdit edit;
        edit.show();
        edit.SetText("Short");
        edit.SetEditVisible(true);
        edit.Editor()->setText(QString("Very_Long_Name_").repeated(3));
        // FinishEditing takes the editor's text even though the label will elide it; GetText and
        // the tooltip hold all 45 characters.
        edit.FinishEditing();
        QCOMPARE(edit.GetText(), QString("Very_Long_Name_").repeated(3));
        QCOMPARE(edit.Label()->toolTip(), edit.GetText());
    }
    void styleValuesReachLabelAndEditor()
    {
        YdLabelEdit edit;
        edit.show();
        edit.cSetFontColor("#FF0000");
        edit.cSetFontSize(30);
        edit.cSetBackgroundColor("#102030");
        edit.SetText("Bottle_Cap");
        QCOMPARE(edit.Label()->cGetAttributeValue("FontColor"), QString("#FF0000"));
        // The font colour also reaches the widget palette's WindowText.
        QCOMPARE(edit.palette().color(QPalette::WindowText), QColor("#FF0000"));
        // Size 30 reaches both label and editor as "30px".
        QCOMPARE(edit.Label()->cGetAttributeValue("FontSize"), QString("30px"));
        QCOMPARE(edit.Editor()->cGetAttributeValue("FontSize"), QString("30px"));
        QCOMPARE(edit.palette().color(QPalette::Window), QColor("#102030"));
        // autoFillBackground makes the Window colour paint the widget.
        QVERIFY(edit.autoFillBackground());
        // Only the normal state is passed on.
        edit.cSetFontSize(12, 1);
        QCOMPARE(edit.Label()->cGetAttributeValue("FontSize"), QString("30px"));
    }
};

// Creates the application the widgets need and runs every slot.
QTEST_MAIN(TestLabelEdit)
#include "tst_labeledit.moc"
