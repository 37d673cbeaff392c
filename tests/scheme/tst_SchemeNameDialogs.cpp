/*
 * Drives the copy, naming and save-as scheme name dialogs through Qt Test the way a user would.
 * Each test builds a dialog with make, puts a name into its line edit, and confirms with OK or
 * Return. TVNCustomTest records each prompt's kind, title and text, and init clears that record
 * before every run. okCheck runs one table of names against all three dialogs, each with its own
 * error texts. It then checks either the single error prompt or the accepted name, and for the
 * copy dialog its copy signal.
 */
#include <QtTest>

#include <memory>

#include "SchemeCopyWidget.h"
#include "SchemeNamingWidget.h"
#include "SchemeSaveAsWidget.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"

// The three scheme name dialogs, typed into and confirmed as a person would.
class tst_SchemeNameDialogs : public QObject
{
    Q_OBJECT

private:
    // Any kind other than "copy" or "naming" gives the save-as dialog, and Init is called before
    // the dialog is returned. The copy dialog normally deletes itself when closed (see
    // initialNames), so that is switched off here to leave the unique_ptr as its only owner.
    static std::unique_ptr<SchemeNameDialog> make(const QString& kind)
    {
        std::unique_ptr<SchemeNameDialog> dialog;
        if (kind == QLatin1String("copy")) {
            auto* copy = new SchemeCopyWidget;
            copy->setAttribute(Qt::WA_DeleteOnClose, false);
            // okCheck expects this source name as the first argument of SigCopyScheme.
            copy->SetSourceSchemeName(QStringLiteral("Bottle_Cap"));
            dialog.reset(copy);
        } else if (kind == QLatin1String("naming")) {
            dialog.reset(new SchemeNamingWidget);
        } else {
            dialog.reset(new SchemeSaveAsWidget);
        }
        dialog->Init();
        return dialog;
    }

    // U+4E2D takes three bytes in UTF-8, so 19 of them make 57 bytes and 20 make 60, on either
    // side of the 58 limit.
    static QString cjk(int count) { return QString(count, QChar(0x4E2D)); }

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable(true);
        TVNCustomTest::UseFixedFont();
    }
    // init runs before every test function and every data row, so Messages() holds only the
    // current row's prompts.
    void init() { TVNCustomTest::Reset(); }

    void okCheck_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // empty: accepted

        // Only exact matches conflict: the "bottle_cap_copy" row is accepted.
        const QStringList taken{"Bottle_Cap", "Untitled", "Bottle_Cap_Copy"};
        struct Kind
        {
            const char* id;
            const char* empty;
            const char* tooLong;
            const char* conflict;
        };
        // Each dialog words its empty, too-long and conflict errors differently, so each row takes
        // its texts from here. The untitled text is shared by all three.
        const Kind kinds[] = {
            {"copy", "Project name can not be empty.", "Project name exceeded 58 characters.",
             "Project name already exist."},
            {"naming", "Project name can't be empty", "Project name size is larger than 58", "Project name conflicted."},
            {"saveas", "Project name is required.", "Project name exceeded 58 characters.",
             "Project name already exists."},
        };
        const QString untitled = QStringLiteral("Project name can't be named as Untitled");
        for (const Kind& k : kinds) {
            const QString id = QString::fromLatin1(k.id);
            // The dialog id prefixes every row name, for example "saveas: empty", so rows from the
            // three loops stay distinct.
            auto row = [&](const char* what) -> QTestData& { return QTest::newRow(qPrintable(id + ": " + what)); };
            row("empty") << id << taken << "" << k.empty;
            row("58 ASCII") << id << taken << QString(58, 'a') << "";
            row("19 CJK = 57 bytes") << id << taken << cjk(19) << "";
            row("20 CJK = 60 bytes") << id << taken << cjk(20) << k.tooLong;
            row("conflict") << id << taken << "Bottle_Cap_Copy" << k.conflict;
            row("conflicts differ by case only") << id << taken << "bottle_cap_copy" << "";
            // With an empty list, "Untitled" is still refused by the untitled rule alone.
            row("untitled, not in the list") << id << QStringList() << "Untitled" << untitled;
            // The copy dialog checks the list first.
            row("untitled in the list") << id << taken << "Untitled"
                                        << (id == QLatin1String("copy") ? QString::fromLatin1(k.conflict) : untitled);
            row("lower-case untitled") << id << taken << "untitled" << "";
            row("plain") << id << taken << "Line_2.v1!@#^-=+," << "";
        }
    }
    void okCheck()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, refused);
        QFETCH(QString, name);
        QFETCH(QString, message);
        std::unique_ptr<SchemeNameDialog> dialog = make(kind);
        dialog->SetSchemeNameList(refused);
        // A plain setText: the length tests must see what a paste could bring past the filter.
        dialog->GetNameEdit()->setText(name);
        const bool isCopy = kind == QLatin1String("copy");
        std::unique_ptr<QSignalSpy> copied;
        if (isCopy)
            copied.reset(new QSignalSpy(static_cast<SchemeCopyWidget*>(dialog.get()), &SchemeCopyWidget::SigCopyScheme));
        dialog->show();
        QTest::mouseClick(dialog->cOKButton(), Qt::LeftButton);

        // An empty message means the row expects acceptance. The dialog is then hidden, and the
        // copy signal's first emission carries the source name and the new name.
        if (message.isEmpty()) {
            QCOMPARE(TVNCustomTest::Messages().size(), 0);
            QVERIFY(!dialog->isVisible());
            QCOMPARE(dialog->GetSchemeName(), name);
            if (isCopy)
                QCOMPARE(copied->value(0), QVariantList({"Bottle_Cap", name}));
        } else {
            // A refusal gives exactly one error prompt, titled "Prompt". The dialog stays open
            // with the text unchanged, and no copy is signalled.
            QCOMPARE(TVNCustomTest::Messages().size(), 1);
            QCOMPARE(TVNCustomTest::Messages().at(0).kind, QStringLiteral("error"));
            QCOMPARE(TVNCustomTest::Messages().at(0).title, QStringLiteral("Prompt"));
            QCOMPARE(TVNCustomTest::Messages().at(0).text, message);
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->GetNameEdit()->text(), name);
            if (isCopy)
                QCOMPARE(copied->size(), 0);
        }
    }

    // Return runs the same check, once.
    void returnKeyChecksOnce()
    {
        std::unique_ptr<SchemeNameDialog> dialog = make("saveas");
        dialog->show();
        dialog->GetNameEdit()->setFocus();
        QTest::keyClick(dialog->GetNameEdit(), Qt::Key_Return);
        // A count of two here would mean Return triggered the check twice.
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().at(0).text, QStringLiteral("Project name is required."));
    }

    void typingIsFiltered_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("space and slash dropped") << "a b/c" << "abc";
        QTest::newRow("dots and signs kept") << "..x_y-1" << "..x_y-1";
        QTest::newRow("other symbols dropped") << "a\\b:c*d?e" << "abcde";
        QTest::newRow("CJK kept") << QString(QChar(0x4E2D)) + QChar(0x6587) << QString(QChar(0x4E2D)) + QChar(0x6587);
        QTest::newRow("outside the CJK block dropped") << QString("a") + QChar(0x3042) << "a";
        // Typed input stops at 58 characters, while okCheck's setText bypasses this limit.
        QTest::newRow("58 characters at most") << QString(60, 'z') << QString(58, 'z');
    }
    void typingIsFiltered()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        std::unique_ptr<SchemeNameDialog> dialog = make("naming");
        dialog->show();
        // One key press per character, carrying its text (also for characters without a key code).
        for (const QChar c : typed) {
            // For ASCII the key code is the upper-case character, so 'a' gives 0x41. Other
            // characters get code 0, so only the event text carries them.
            QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? QChar(c).toUpper().unicode() : 0, Qt::NoModifier,
                            QString(c));
            QApplication::sendEvent(dialog->GetNameEdit(), &press);
        }
        QCOMPARE(dialog->GetNameEdit()->text(), shown);
    }

    void initialNames()
    {
        SchemeCopyWidget* copy = new SchemeCopyWidget;
        // The QPointer becomes null when the widget is deleted, so the test can see the
        // self-deletion without touching freed memory.
        QPointer<SchemeCopyWidget> guard(copy);
        copy->SetSourceSchemeName(QStringLiteral("Count_Parts"));
        QCOMPARE(copy->GetSchemeName(), QStringLiteral("Count_Parts_Copy"));
        QCOMPARE(copy->objectName(), QStringLiteral("SchemeCopyWidget"));
        copy->show();
        QTest::mouseClick(copy->cCancelButton(), Qt::LeftButton);
        // Deletion on close is deferred to the event loop, so the test polls instead of checking
        // at once.
        QTRY_VERIFY(guard.isNull()); // deletes itself when closed

        SchemeNamingWidget naming;
        // A name set before Init is kept through Init.
        naming.SetSchemeName(QStringLiteral("Set_before_Init"));
        QVERIFY(naming.Init());
        QCOMPARE(naming.GetSchemeName(), QStringLiteral("Set_before_Init"));
        SchemeSaveAsWidget saveAs;
        // Before Init, GetSchemeName gives an empty string.
        QCOMPARE(saveAs.GetSchemeName(), QString()); // no line edit before Init
    }
};

QTEST_MAIN(tst_SchemeNameDialogs)
#include "tst_SchemeNameDialogs.moc"
