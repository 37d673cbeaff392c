// The format table as a person uses it: the cell editors each kind of row gets, typing into them,
// deleting by button and key, and moving rows by dragging one onto another.

#include <QtTest>

#include "BtnWidget.h"
#include "CustomTableModel.h"
#include "CustomTableview.h"
#include "FormatEdit.h"
#include "FormatOutputRules.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "ZRNInterface.h"

// Drives a shown CustomTableview through the widgets placed on its cells. init builds a fresh
// 600×400 view for each test and cleanup destroys it, so every slot starts with an empty table.
// Rows are added with AddItem, passing an isArray flag and a pointer, and Data() reads the stored
// records back with GetOutputData, so checks see what the view holds rather than what an editor
// displays. The editor helpers return null where a row kind has no widget of that type. The
// metatype declaration lets FormatDataItem serve as a QTest data column.
Q_DECLARE_METATYPE(FormatDataItem)

namespace {

FormatDataItem Param(const QString& name, const QString& format)
{
    FormatDataItem item;
    // This gives paths such as "<1 blob.count(%0d)>[0]"; the display texts equal the path, so
    // width rewrites can be compared against it directly.
    item.path = QStringLiteral("<1 blob.%1%2>[0]").arg(name, format);
    item.displayText = item.displayTextEng = item.path;
    item.separator = QStringLiteral(";");
    item.okText = QStringLiteral("OK");
    item.ngText = QStringLiteral("NG");
    return item;
}

FormatDataItem Symbol(const QString& text)
{
    FormatDataItem item;
    // Kind and separator keep their defaults, so a symbol row has an empty separator.
    item.path = item.displayText = item.displayTextEng = text;
    return item;
}

} // namespace

class TestFormatTable : public QObject
{
    Q_OBJECT
    std::unique_ptr<CustomTableview> view;

    // indexWidget returns null for a cell that has no widget.
    QWidget* Editor(int row, int column) const { return view->indexWidget(view->model()->index(row, column)); }
    // qobject_cast returns null if the cell's widget is not a TVNCustomLineEdit; the text lambda
    // in editorsPerRowKind turns that into "-".
    TVNCustomLineEdit* LineEditor(int row, int column) const { return qobject_cast<TVNCustomLineEdit*>(Editor(row, column)); }
    BtnWidget* Buttons(int row) const { return qobject_cast<BtnWidget*>(Editor(row, CustomTableModel::ColumnEdit)); }
    FormatOutputData Data() const
    {
        FormatOutputData d;
        view->GetOutputData(d);
        return d;
    }
    QPoint RowCentre(int row) const
    {
        // A point 10 px into column 0 and halfway down the row, in viewport coordinates as the
        // mouse events on the viewport need.
        return QPoint(view->columnViewportPosition(0) + 10, view->rowViewportPosition(row) + view->rowHeight(row) / 2);
    }

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
    }
    void init()
    {
        view.reset(new CustomTableview);
        view->resize(600, 400);
        view->show();
        // Waiting for exposure makes sure the rows are laid out before the mouse presses in
        // dragMovesRows rely on their positions.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup() { view.reset(); }

    // "-" means the column has no line edit. A width shows the number read from the format
    // ("%1.3f" gives "1.3"), and editButton tells whether the row's edit button is shown.
    void editorsPerRowKind_data()
    {
        QTest::addColumn<FormatDataItem>("item");
        QTest::addColumn<bool>("isArray");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("editButton");
        FormatDataItem custom;
        custom.kind = 1;
        QTest::newRow("custom text") << custom << false << "" << "-" << "-" << false;
        QTest::newRow("int") << Param(QStringLiteral("count"), QStringLiteral("(%0d)")) << false << "-" << "0" << ";" << false;
        QTest::newRow("float") << Param(QStringLiteral("area"), QStringLiteral("(%1.3f)")) << false << "-" << "1.3" << ";" << false;
        QTest::newRow("string") << Param(QStringLiteral("code"), QStringLiteral("(%s)")) << false << "-" << "-" << ";" << false;
        QTest::newRow("line break") << Symbol(FormatOutputRules::LineBreakCrLf()) << false << "-" << "-" << "-" << false;
        // The parameter name alone decides this case; its format is the same as the "string" row,
        // yet the edit button is shown here.
        QTest::newRow("status") << Param(QStringLiteral("SINGLE_param_status_string"), QStringLiteral("(%s)")) << false
                                << "-" << "-" << ";" << true;
        QTest::newRow("array") << FormatDataItem() << true << "-" << "-" << "-" << true;
    }
    void editorsPerRowKind()
    {
        QFETCH(FormatDataItem, item);
        QFETCH(bool, isArray);
        if (isArray) {
            FormatArrayItem array;
            array.elements.insert(0, Param(QStringLiteral("count"), QStringLiteral("(%0d)")));
            // The array row gets one integer element, yet it shows no line edits.
            view->AddItem(true, &array);
        } else {
            view->AddItem(false, &item);
        }
        auto text = [this](int column) {
            TVNCustomLineEdit* edit = LineEditor(0, column);
            return edit != nullptr ? edit->text() : QStringLiteral("-");
        };
        QFETCH(QString, data);
        QCOMPARE(text(CustomTableModel::ColumnData), data);
        QFETCH(QString, width);
        QCOMPARE(text(CustomTableModel::ColumnLength), width);
        QFETCH(QString, separator);
        QCOMPARE(text(CustomTableModel::ColumnSeparator), separator);
        QVERIFY(Buttons(0) != nullptr);
        QFETCH(bool, editButton);
        // isHidden reads the button's own hidden flag, so it is correct whatever the state of the
        // parent widgets.
        QCOMPARE(!Buttons(0)->EditButton()->isHidden(), editButton);
    }

    void typingChangesTheRow()
    {
        FormatDataItem custom;
        custom.kind = 1;
        view->AddItem(false, &custom);
        FormatDataItem count = Param(QStringLiteral("count"), QStringLiteral("(%0d)"));
        view->AddItem(false, &count);

        // Typing into a custom row sets its path and English text, keeps kind 1 and leaves the
        // separator empty.
        QTest::keyClicks(LineEditor(0, CustomTableModel::ColumnData), QStringLiteral("Hi#1"));
        FormatDataItem typed = Data().dataItems.value(0);
        QCOMPARE(int(typed.kind), 1);
        QCOMPARE(typed.path, QStringLiteral("Hi#1"));
        QCOMPARE(typed.displayTextEng, QStringLiteral("Hi#1"));
        QCOMPARE(typed.separator, QString());

        // Created before typing, so every currentTextChanged signal from the separator edits is
        // counted.
        QSignalSpy separatorTyped(view.get(), &CustomTableview::currentTextChanged);
        TVNCustomLineEdit* separator = LineEditor(1, CustomTableModel::ColumnSeparator);
        // The separator starts as ";", so it is cleared first to end up as exactly "<>".
        separator->clear();
        QTest::keyClicks(separator, QStringLiteral("<>"));
        QCOMPARE(Data().dataItems.value(1).separator, QStringLiteral("<>"));
        QVERIFY(separatorTyped.count() > 0);

        // the width field: 5 rewrites all three texts, 11 is refused, leaving restores the stored width
        TVNCustomLineEdit* width = LineEditor(1, CustomTableModel::ColumnLength);
        QVERIFY(qobject_cast<FormatEdit*>(width) != nullptr);
        // Selecting the stored "0" first makes the typed "5" replace it.
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("5"));
        QCOMPARE(Data().dataItems.value(1).path, QStringLiteral("<1 blob.count(%5d)>[0]"));
        QCOMPARE(Data().dataItems.value(1).displayText, QStringLiteral("<1 blob.count(%5d)>[0]"));
        // A 1 after the 5 would make 11, which is above the 0–10 range, so the validator refuses
        // it and the field keeps "5".
        QTest::keyClicks(width, QStringLiteral("1"));
        QCOMPARE(width->text(), QStringLiteral("5"));
        // An empty width is not written, so the path keeps "%5d".
        width->clear();
        QCOMPARE(Data().dataItems.value(1).path, QStringLiteral("<1 blob.count(%5d)>[0]"));
        // sigFocusOut makes the empty field show the stored width again.
        emit static_cast<FormatEdit*>(width)->sigFocusOut();
        QCOMPARE(width->text(), QStringLiteral("5"));
    }

    void validatorsRefuseLongTexts()
    {
        FormatDataItem custom;
        custom.kind = 1;
        view->AddItem(false, &custom);
        FormatDataItem count = Param(QStringLiteral("count"), QStringLiteral("(%0d)"));
        view->AddItem(false, &count);
        TVNCustomLineEdit* text = LineEditor(0, CustomTableModel::ColumnData);
        // 70 characters are typed; the custom text editor keeps only 63, and a separator keeps
        // only 16.
        QTest::keyClicks(text, QString(70, QLatin1Char('x')));
        QCOMPARE(text->text().size(), 63);
        TVNCustomLineEdit* separator = LineEditor(1, CustomTableModel::ColumnSeparator);
        separator->clear();
        QTest::keyClicks(separator, QString(20, QLatin1Char('-')));
        QCOMPARE(separator->text().size(), 16);
    }

    void deleteRenumbersAndReopensEditors()
    {
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            FormatDataItem item = Param(name, QStringLiteral("(%0d)"));
            view->AddItem(false, &item);
        }
        QSignalSpy prompt(view.get(), &CustomTableview::sigUpdatePrompt);
        // Deleting row 1 removes b, sends one prompt update and moves c up to position 1.
        QTest::mouseClick(Buttons(1)->DeleteButton(), Qt::LeftButton);
        QCOMPARE(prompt.count(), 1);
        QCOMPARE(view->model()->rowCount(), 2);
        // Column 0 counts from 1, so the row at index 1 shows 2 after the renumbering.
        QCOMPARE(view->model()->data(view->model()->index(1, 0)).toInt(), 2);
        QCOMPARE(Data().dataItems.value(1).path, QStringLiteral("<1 blob.c(%0d)>[0]"));
        // the editors of the moved row now write to its new position
        TVNCustomLineEdit* separator = LineEditor(1, CustomTableModel::ColumnSeparator);
        QVERIFY(separator != nullptr);
        // The separator still holds ";", and the typed "!" is added after it.
        QTest::keyClicks(separator, QStringLiteral("!"));
        QCOMPARE(Data().dataItems.value(1).separator, QStringLiteral(";!"));

        // the Delete key removes the current row
        view->setCurrentIndex(view->model()->index(0, 0));
        // Row 0 (a) is current, so the Delete key removes it and c moves up to key 0.
        QTest::keyClick(view.get(), Qt::Key_Delete);
        QCOMPARE(Data().dataItems.keys(), QList<int>{0});
        QCOMPARE(Data().dataItems.value(0).path, QStringLiteral("<1 blob.c(%0d)>[0]"));
    }

    void dragMovesRows_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        // These are the same moves as MoveRow: A dropped onto row 2 takes position 2, and B and C
        // move up.
        QTest::newRow("row 0 onto row 2") << 0 << 2 << QStringList{"B", "C", "A"};
        QTest::newRow("row 2 onto row 0") << 2 << 0 << QStringList{"C", "A", "B"};
        QTest::newRow("onto itself") << 1 << 1 << QStringList{"A", "B", "C"};
        // A drop below the last row moves nothing and sends no prompt.
        QTest::newRow("below the last") << 0 << -1 << QStringList{"A", "B", "C"};
    }
    void dragMovesRows()
    {
        FormatDataItem a = Param(QStringLiteral("A"), QString());
        FormatArrayItem b;
        b.elements.insert(0, Param(QStringLiteral("B"), QString()));
        FormatDataItem c = Param(QStringLiteral("C"), QString());
        view->AddItem(false, &a);
        view->AddItem(true, &b);
        view->AddItem(false, &c);
        QSignalSpy prompt(view.get(), &CustomTableview::sigUpdatePrompt);
        QFETCH(int, from);
        QFETCH(int, to);
        // For -1 the drop point is 5 px above the bottom of the 400 px view, below all three rows.
        const QPoint drop = to >= 0 ? RowCentre(to) : QPoint(20, view->viewport()->height() - 5);
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(from));
        // A press at one row and a release at another is enough to move the row; no mouse moves
        // are sent in between.
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, drop);

        const FormatOutputData d = Data();
        QStringList got;
        for (int p = 0; p < 3; ++p)
            got << (d.dataItems.contains(p) ? d.dataItems[p].path : d.arrayItems[p].elements[0].path).mid(8, 1);
        QFETCH(QStringList, order);
        QCOMPARE(got, order);
        // Only a real move to another row sends a prompt update.
        QCOMPARE(prompt.count(), from != to && to >= 0 ? 1 : 0);
        // The last row still has its button widget, so the editors are rebuilt for the rows after
        // the move.
        QCOMPARE(Buttons(view->model()->rowCount() - 1) != nullptr, true);
    }
};

QTEST_MAIN(TestFormatTable)
#include "tst_FormatTable.moc"
