// Format-output records and the table model without a window: value formats and width rewriting,
// the global separator, row moves and gap closing, and the model's cells.

#include <QtTest>

#include "CustomTableModel.h"
#include "FormatOutputRules.h"
#include "ZRNInterface.h"

// Checks the rules in FormatOutputRules and the cells of CustomTableModel through Qt Test's
// data-driven slots: each `_data` slot fills a table of named columns, and the slot with the same
// name fetches them row by row. Row and Array build records whose display texts come from the
// path, so a change made to the path can be checked in all three texts. Layout turns a
// FormatOutputData into one string per position, so moves, gap closing and model edits compare as
// short lists. initTestCase switches the language to English before any slot runs, so the model's
// hints and headers match English strings.
Q_DECLARE_METATYPE(FormatOutputData)

namespace {

// Both display texts are the path with a "cn " or "en " prefix, so a test can see whether
// RewriteWidth changes the path and both texts together; kind 0 and the ";" separator are the
// defaults most rows need.
FormatDataItem Row(const QString& path, quint8 kind = 0, const QString& separator = QStringLiteral(";"))
{
    FormatDataItem item;
    item.kind = kind;
    item.path = path;
    item.displayText = QStringLiteral("cn ") + path;
    item.displayTextEng = QStringLiteral("en ") + path;
    item.separator = separator;
    return item;
}

// Elements get keys 0, 1, 2… in list order and keep Row's ";" separator, which differs from the
// array's own "," default, so the element separator can be told apart from the row separator.
FormatArrayItem Array(const QStringList& paths, const QString& separator = QStringLiteral(","))
{
    FormatArrayItem array;
    int key = 0;
    for (const QString& p : paths)
        array.elements.insert(key++, Row(p));
    array.separator = separator;
    return array;
}

// "d:<path>" for a single row, "a:<first element>" for an array row, in key order; "?" for a hole.
QStringList Layout(const FormatOutputData& data)
{
    QStringList out;
    // Only positions 0 to n-1 are listed, so a key at or past n never shows. For example, data
    // keys {0,2} and array key {3} give n = 3 and the list "d:0", "?", "d:2", with key 3 left out.
    const int n = data.dataItems.size() + data.arrayItems.size();
    for (int p = 0; p < n; ++p) {
        if (data.dataItems.contains(p))
            out << QStringLiteral("d:") + data.dataItems.value(p).path;
        else if (data.arrayItems.contains(p))
            out << QStringLiteral("a:") + data.arrayItems.value(p).elements.first().path;
        else
            out << QStringLiteral("?");
    }
    return out;
}

} // namespace

class TestFormatOutputRules : public QObject
{
    Q_OBJECT
private slots:
    // Set once for the whole run; modelCells compares the model's hint, tooltip and header texts
    // against English strings.
    void initTestCase() { ZRNInterface::setLanguage(QStringLiteral("ENG")); }

    // Columns: the path, the text typed into the width field, whether RewriteWidth reports a
    // change, the path afterwards, and what WidthOf returns for the result.
    void widthRewrite_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("rewritten");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("width");

        QTest::newRow("int 0 -> 5") << "<1 blob.count(%0d)>[0]" << "5" << true << "<1 blob.count(%5d)>[0]" << "5";
        QTest::newRow("int 10") << "<1 blob.count(%0d)>[0]" << "10" << true << "<1 blob.count(%10d)>[0]" << "10";
        // An empty width changes nothing, and WidthOf still reads the stored 3 from "%3d".
        QTest::newRow("int cleared") << "<1 blob.count(%3d)>[0]" << "" << false << "<1 blob.count(%3d)>[0]" << "3";
        QTest::newRow("real") << "<2 m.score(%1.3f)>[*]" << "4.2" << true << "<2 m.score(%4.2f)>[*]" << "4.2";
        // "4." is an unfinished real width, so the stored "1.3" stays.
        QTest::newRow("real unfinished") << "<2 m.score(%1.3f)>[*]" << "4." << false << "<2 m.score(%1.3f)>[*]" << "1.3";
        QTest::newRow("string has no width") << "<3 c.text(%s)>[0]" << "5" << false << "<3 c.text(%s)>[0]" << "";
        // A width of 12 is outside the format's range, so the path is not treated as formatted:
        // nothing is rewritten and WidthOf is empty.
        QTest::newRow("width 12 is no format") << "<1 blob.count(%12d)>[0]" << "5" << false << "<1 blob.count(%12d)>[0]" << "";
        // The rewrite replaces every "%0d" in the text, not only the first one.
        QTest::newRow("every match") << "%0d and %0d" << "7" << true << "%7d and %7d" << "7";
    }
    void widthRewrite()
    {
        QFETCH(QString, path);
        QFETCH(QString, typed);
        FormatDataItem item = Row(path);
        QFETCH(bool, rewritten);
        // Each row checks the return value first, then the path, both display texts, and WidthOf
        // on the changed item.
        QCOMPARE(FormatOutputRules::RewriteWidth(&item, typed), rewritten);
        QFETCH(QString, after);
        QCOMPARE(item.path, after);
        QCOMPARE(item.displayText, QStringLiteral("cn ") + after);
        QCOMPARE(item.displayTextEng, QStringLiteral("en ") + after);
        QFETCH(QString, width);
        QCOMPARE(FormatOutputRules::WidthOf(item), width);
    }

    void formats_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("hint");
        // WidthHint gives the allowed-input pattern for each format; text and unformatted paths
        // get an empty hint.
        QTest::newRow("int") << "(%0d)" << int(FormatOutputRules::IntegerFormat) << "[0-10]";
        QTest::newRow("float") << "(%1.3f)" << int(FormatOutputRules::RealFormat) << "[0-10][.][0-10]";
        QTest::newRow("string") << "(%s)" << int(FormatOutputRules::TextFormat) << "";
        QTest::newRow("none") << "<1 blob.flag>" << int(FormatOutputRules::NoFormat) << "";
        // The two-character line-break symbol has no value format.
        QTest::newRow("line break") << "\\r\\n" << int(FormatOutputRules::NoFormat) << "";
    }
    void formats()
    {
        QFETCH(QString, path);
        const FormatOutputRules::ValueFormat f = FormatOutputRules::FormatOf(path);
        QFETCH(int, format);
        QCOMPARE(int(f), format);
        QFETCH(QString, hint);
        QCOMPARE(FormatOutputRules::WidthHint(f), hint);
    }

    void lineBreaks_data()
    {
        QTest::addColumn<quint8>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lineBreak");
        QTest::newRow("cr") << quint8(0) << "\\r" << true;
        QTest::newRow("crlf") << quint8(0) << "\\r\\n" << true;
        // Only the escaped text counts as a line break, not a real carriage-return character; the
        // case must match, and a kind 1 (custom text) row never counts.
        QTest::newRow("control character is not the symbol") << quint8(0) << "\r" << false;
        QTest::newRow("upper case") << quint8(0) << "\\R" << false;
        QTest::newRow("custom text") << quint8(1) << "\\r" << false;
    }
    void lineBreaks()
    {
        QFETCH(QString, text);
        FormatDataItem item;
        QFETCH(quint8, kind);
        item.kind = kind;
        // All three texts are the same, so the result depends only on kind and text.
        item.path = item.displayText = item.displayTextEng = text;
        QFETCH(bool, lineBreak);
        QCOMPARE(FormatOutputRules::IsLineBreakItem(item), lineBreak);
    }

    void globalSeparator()
    {
        FormatOutputData data;
        data.dataItems.insert(0, Row(QStringLiteral("(%0d)")));
        // The custom kind 1 row starts with an empty separator and must keep it.
        data.dataItems.insert(1, Row(QStringLiteral("custom"), 1, QString()));
        FormatDataItem crlf = Row(FormatOutputRules::LineBreakCrLf(), 0, QString());
        // Row would give the line-break item prefixed display texts; here all three texts are set
        // to the bare symbol, as in lineBreaks.
        crlf.displayText = crlf.displayTextEng = crlf.path;
        data.dataItems.insert(2, crlf);
        data.arrayItems.insert(3, Array({QStringLiteral("(%0d)")}, QStringLiteral(";")));
        FormatOutputRules::SetAllSeparators(&data, QStringLiteral("--"));
        QCOMPARE(data.dataItems[0].separator, QStringLiteral("--"));
        QCOMPARE(data.dataItems[1].separator, QString());
        QCOMPARE(data.dataItems[2].separator, QString());
        QCOMPARE(data.arrayItems[3].separator, QStringLiteral("--"));
        // The global separator applies only to the array row, not to its elements.
        QCOMPARE(data.arrayItems[3].elements[0].separator, QStringLiteral(";")); // elements untouched
    }

    void moveRow_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        // rows A (data), B (array), C (data), D (data)
        QTest::newRow("first to last") << 0 << 3 << QStringList{"a:B", "d:C", "d:D", "d:A"};
        // When A is taken out, B, C and D move up one place and A lands at position 2, so D stays
        // last; the array row B stays an array row at its new key.
        QTest::newRow("0 onto 2") << 0 << 2 << QStringList{"a:B", "d:C", "d:A", "d:D"};
        QTest::newRow("last to first") << 3 << 0 << QStringList{"d:D", "d:A", "a:B", "d:C"};
        QTest::newRow("array down") << 1 << 2 << QStringList{"d:A", "d:C", "a:B", "d:D"};
        QTest::newRow("onto itself") << 2 << 2 << QStringList{"d:A", "a:B", "d:C", "d:D"};
        // A target of -1 (dropped below the last row) leaves the order unchanged, just like a move
        // onto the same row.
        QTest::newRow("below the last") << 1 << -1 << QStringList{"d:A", "a:B", "d:C", "d:D"};
    }
    void moveRow()
    {
        FormatOutputData data;
        data.dataItems.insert(0, Row(QStringLiteral("A")));
        data.arrayItems.insert(1, Array({QStringLiteral("B")}));
        data.dataItems.insert(2, Row(QStringLiteral("C")));
        data.dataItems.insert(3, Row(QStringLiteral("D")));
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        // The layout is taken from what MoveRow returns.
        QCOMPARE(Layout(FormatOutputRules::MoveRow(data, from, to)), expected);
    }

    // CompactRows renumbers keys across both maps to 0..n-1 and keeps their order; each path is
    // its old key, so the expected list shows which row ended up where.
    void compactRows_data()
    {
        QTest::addColumn<QList<int>>("dataKeys");
        QTest::addColumn<QList<int>>("arrayKeys");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("dense stays") << QList<int>{0, 2} << QList<int>{1} << QStringList{"d:0", "a:1", "d:2"};
        QTest::newRow("hole at 1") << QList<int>{0, 2} << QList<int>{3} << QStringList{"d:0", "d:2", "a:3"};
        // Keys 1, 2 and 4 become 0, 1 and 2, so Layout finds no hole.
        QTest::newRow("hole at 0") << QList<int>{1, 4} << QList<int>{2} << QStringList{"d:1", "a:2", "d:4"};
        // Array keys 5 and 9 around data key 7 become positions 0, 1 and 2, alternating kinds in
        // key order.
        QTest::newRow("far keys") << QList<int>{7} << QList<int>{5, 9} << QStringList{"a:5", "d:7", "a:9"};
    }
    void compactRows()
    {
        QMap<int, FormatDataItem> dataRows;
        QMap<int, FormatArrayItem> arrayRows;
        QFETCH(QList<int>, dataKeys);
        for (int k : dataKeys)
            dataRows.insert(k, Row(QString::number(k)));
        QFETCH(QList<int>, arrayKeys);
        for (int k : arrayKeys)
            arrayRows.insert(k, Array({QString::number(k)}));
        FormatOutputRules::CompactRows(&dataRows, &arrayRows);
        QFETCH(QStringList, expected);
        // Aggregate initialisation puts the data map first and the array map second.
        QCOMPARE(Layout(FormatOutputData{dataRows, arrayRows}), expected);
    }

    void modelRemoveAndAdd()
    {
        CustomTableModel model;
        FormatDataItem a = Row(QStringLiteral("A")), c = Row(QStringLiteral("C"));
        FormatArrayItem b = Array({QStringLiteral("B")}), d = Array({QStringLiteral("D")});
        model.AddItem(false, &a);
        model.AddItem(true, &b);
        model.AddItem(false, &c);
        model.AddItem(true, &d);
        // AddItem appended A, B, C and D at positions 0 to 3; removing position 1 drops B and
        // closes the gap, so C and D move up.
        model.RemoveItem(1);
        QCOMPARE(Layout(model.OutputData()), (QStringList{"d:A", "d:C", "a:D"}));
        QCOMPARE(model.rowCount(), 3);
        model.RemoveItem(17); // in neither map: nothing removed
        QCOMPARE(model.rowCount(), 3);

        // an added array's element keys become dense, in their order
        FormatArrayItem gaps;
        gaps.elements.insert(0, Row(QStringLiteral("x")));
        gaps.elements.insert(2, Row(QStringLiteral("y")));
        gaps.elements.insert(5, Row(QStringLiteral("z")));
        model.AddItem(true, &gaps);
        // After the removal three rows are left, so the new array is added at position 3.
        const FormatArrayItem stored = model.ArrayItem(3);
        QCOMPARE(stored.elements.keys(), (QList<int>{0, 1, 2}));
        QCOMPARE(stored.elements[2].path, QStringLiteral("z"));
    }

    void modelCells()
    {
        CustomTableModel model;
        FormatOutputData data;
        data.dataItems.insert(0, Row(QStringLiteral("(%0d)")));
        data.dataItems.insert(1, Row(QStringLiteral("(%1.3f)")));
        FormatArrayItem array = Array({QStringLiteral("p"), QStringLiteral("q")}, QStringLiteral("|"));
        data.arrayItems.insert(2, array);
        // position 3 is in neither map: an empty array row
        data.dataItems.insert(4, Row(QStringLiteral("(%s)")));
        // Three data rows and one array row give rowCount 4. Rows 0 to 3 therefore cover positions
        // 0 to 3: the hole at 3 shows as an empty array row, and key 4 lies past the last row.
        model.SetOutputData(data);
        QCOMPARE(model.rowCount(), 4);
        auto cell = [&model](int r, int c, int role = Qt::DisplayRole) { return model.data(model.index(r, c), role); };
        // Column 0 shows the row number counted from 1.
        QCOMPARE(cell(0, 0).toInt(), 1);
        QCOMPARE(cell(0, 1).toString(), QStringLiteral("en (%0d)"));
        // The length column shows "Valid Input : " followed by WidthHint, both as display text and
        // as tooltip.
        QCOMPARE(cell(0, 2).toString(), QStringLiteral("Valid Input : [0-10]"));
        QCOMPARE(cell(1, 2, Qt::ToolTipRole).toString(), QStringLiteral("Valid Input : [0-10][.][0-10]"));
        // An array row shows "Array:" followed by each element's English text and that element's
        // own separator; the array's "|" appears only in column 3.
        QCOMPARE(cell(2, 1).toString(), QStringLiteral("Array:en p;en q;"));
        QCOMPARE(cell(2, 3).toString(), QStringLiteral("|"));
        QCOMPARE(cell(3, 1).toString(), QStringLiteral("Array:"));
        QCOMPARE(cell(3, 2).toString(), QString());
        QCOMPARE(cell(3, 3).toString(), QString());
        // Column 1 has no alignment role; the other columns are centred.
        QVERIFY(!cell(0, 1, Qt::TextAlignmentRole).isValid());
        for (int c : {0, 2, 3, 4})
            QCOMPARE(cell(0, c, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        // Column 1 is not editable through the model.
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Length Regularity"));
    }
};

QTEST_MAIN(TestFormatOutputRules)
#include "tst_FormatOutputRules.moc"
