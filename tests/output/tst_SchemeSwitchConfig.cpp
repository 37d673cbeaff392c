/*
 * Checks SchemeSwitchConfig in both directions. ParseRows turns a camera reply into one row per
 * pattern entry, where the reply carries a "solutionlist" of scheme names and a "data" array of
 * pattern entries. BuildJson writes rows back into the same reply shape. The anonymous helpers
 * build reply objects and expected rows, and the data-driven cases list the rejected replies and
 * the expected written arrays.
 */
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SchemeSwitchConfig.h"

namespace {
QJsonObject Reply(const QJsonValue& solutions, const QJsonValue& data)
{
    // Every reply carries the same status and desc, so only the two arrays vary between cases.
    return QJsonObject{{"status", "Success"}, {"desc", "x"}, {"solutionlist", solutions}, {"data", data}};
}
QJsonObject Entry(const QString& name, const QString& pattern)
{
    return QJsonObject{{"Name", name}, {"SwitchLineCfg", pattern}};
}
QJsonArray Names(const QStringList& names)
{
    QJsonArray a;
    for (const QString& n : names)
        a.append(QJsonObject{{"Name", n}});
    return a;
}
SCHEME_SWITCH_CONTROL_INFO Row(const QString& pattern, const QString& name, const QStringList& schemes)
{
    SCHEME_SWITCH_CONTROL_INFO r;
    r.SwitchLineCfg = pattern;
    r.Name = name;
    for (const QString& s : schemes)
        r.SolutionList.insert(r.SolutionList.size(), s);
    return r;
}
}

// The camera's switch-configuration JSON turned into table rows and the rows written back.
class tst_SchemeSwitchConfig : public QObject
{
    Q_OBJECT

private slots:
    void usableReply()
    {
        const QJsonObject reply = Reply(Names({"A", "B"}),
                                        QJsonArray{Entry("A", "*01"), 7, Entry(QString(), "*10")});
        QList<SCHEME_SWITCH_CONTROL_INFO> rows;
        QVERIFY(SchemeSwitchConfig::ParseRows(reply, &rows));
        // Of the three data items, the number 7 yields no row, while the entry with an empty name
        // still does; each kept row receives the whole scheme map.
        QCOMPARE(rows.size(), 2);   // the non-object is skipped
        QCOMPARE(rows.at(0).SwitchLineCfg, QString("*01"));
        QCOMPARE(rows.at(0).Name, QString("A"));
        QVERIFY(rows.at(1).Name.isEmpty());
        const QMap<int, QString> names{{0, "A"}, {1, "B"}};
        QCOMPARE(rows.at(0).SolutionList, names);
        QCOMPARE(rows.at(1).SolutionList, names);
    }

    // Any unusable part leaves the rows as they were, including rows of earlier entries.
    void unusableReply_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::newRow("empty") << QJsonObject();
        QTest::newRow("scheme list not an array") << Reply("A", QJsonArray{Entry("A", "*01")});
        QTest::newRow("data not an array") << Reply(Names({"A"}), QJsonObject());
        QTest::newRow("empty scheme name") << Reply(Names({"A", ""}), QJsonArray{Entry("A", "*01")});
        // The first entry alone would parse, so this case shows the whole reply is rejected, not
        // just the bad entry.
        QTest::newRow("empty pattern late") << Reply(Names({"A"}), QJsonArray{Entry("A", "*01"), Entry("", "")});
    }
    void unusableReply()
    {
        QFETCH(QJsonObject, reply);
        // A pre-filled row shows that a failing parse leaves the list untouched rather than
        // cleared or half-filled.
        QList<SCHEME_SWITCH_CONTROL_INFO> rows{Row("*11", "kept", {"kept"})};
        QVERIFY(!SchemeSwitchConfig::ParseRows(reply, &rows));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().Name, QString("kept"));
    }

    void writtenJson_data()
    {
        QTest::addColumn<QList<SCHEME_SWITCH_CONTROL_INFO>>("rows");
        QTest::addColumn<QString>("data");        // compact "data" array, empty = nothing sent
        QTest::addColumn<QString>("solutions");
        const QStringList ab{"A", "B"};
        // The "--" row and the empty-name row both come out with Name "", while the scheme list is
        // written as one object per name.
        QTest::newRow("placeholder sent as no name")
            << QList<SCHEME_SWITCH_CONTROL_INFO>{Row("*01", "B", ab), Row("*10", "--", ab), Row("*11", "", ab)}
            << R"([{"Name":"B","SwitchLineCfg":"*01"},{"Name":"","SwitchLineCfg":"*10"},{"Name":"","SwitchLineCfg":"*11"}])"
            << R"([{"Name":"A"},{"Name":"B"}])";
        QTest::newRow("no rows") << QList<SCHEME_SWITCH_CONTROL_INFO>() << QString() << QString();
        // A row with no schemes gives no output, the same as an empty row list.
        QTest::newRow("no schemes known") << QList<SCHEME_SWITCH_CONTROL_INFO>{Row("*01", "A", {})} << QString()
                                          << QString();
    }
    void writtenJson()
    {
        QFETCH(QList<SCHEME_SWITCH_CONTROL_INFO>, rows);
        QFETCH(QString, data);
        QFETCH(QString, solutions);
        const QString json = SchemeSwitchConfig::BuildJson(rows);
        if (data.isEmpty()) {
            QVERIFY(json.isEmpty());
            return;
        }
        const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
        QCOMPARE(o.value("status").toString(), QString("Success"));
        QCOMPARE(o.value("desc").toString(), QString("get solution di list success"));
        // Both sides pass through QJsonObject, which orders keys by name, so the compact text is
        // compared regardless of the key order BuildJson used.
        QCOMPARE(QString::fromUtf8(QJsonDocument(o.value("data").toArray()).toJson(QJsonDocument::Compact)), data);
        QCOMPARE(QString::fromUtf8(QJsonDocument(o.value("solutionlist").toArray()).toJson(QJsonDocument::Compact)),
                 solutions);
    }
};

// QTEST_GUILESS_MAIN runs without a GUI application object; the moc include is needed because the
// Q_OBJECT test class is declared in this .cpp.
QTEST_GUILESS_MAIN(tst_SchemeSwitchConfig)
#include "tst_SchemeSwitchConfig.moc"
