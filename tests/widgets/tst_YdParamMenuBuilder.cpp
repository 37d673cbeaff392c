/*
 * Checks YdParamMenuBuilder against module JSON of the form {"data":[modules]}. Each case parses
 * text into a QJsonObject and builds it into a TVNCustomMenu. It then compares a depth-first
 * flattening of the result with the expected lines. The flattening reads each leaf action's
 * ACTION_DATA, so the Chinese, English and key paths and the type are all checked, not only the
 * visible text. The table drives BuildModuleParamMenu through the name map, language, formatting
 * and all-elements switches and through malformed input. The other slots cover appending with
 * AddModuleMenus, clearing on rebuild, a null target menu and the layout of the key path.
 */
#include "YdParamMenuBuilder.h"

#include "TVNCustomMenu.h"

#include <QJsonDocument>
#include <QMenu>
#include <QtTest>

// Module-parameter menus built from a camera's JSON: titles, nesting and the data of each action.
class tst_YdParamMenuBuilder : public QObject
{
    Q_OBJECT

private:
    // Keys are raw JSON names; in the name-map rows entry 0 is the English name and entry 1 the
    // Chinese one.
    typedef QMap<QString, QStringList> NameMap;

    // Any parse error aborts the whole run through qFatal rather than failing one row, so a typo
    // in a literal can never pass as an empty object.
    static QJsonObject Json(const char* text)
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
        if (error.error != QJsonParseError::NoError)
            qFatal("bad test JSON: %s", qPrintable(error.errorString()));
        return doc.object();
    }

    // One line per entry, depth first: "menu <title>" / "act <text> | ch | en | key | type", indented.
    static void Flatten(const QMenu* menu, int depth, QStringList* lines)
    {
        // Two spaces per level, so depth 2 gives four spaces, matching the indentation of the
        // expected lines.
        const QString indent(depth * 2, QLatin1Char(' '));
        for (QAction* action : menu->actions()) {
            // An action owning a submenu is written as a menu line and recursed into before the
            // next sibling, so output follows menu order depth first; the submenu action's own
            // data is not read.
            if (QMenu* sub = action->menu()) {
                lines->append(indent + QStringLiteral("menu ") + sub->title());
                Flatten(sub, depth + 1, lines);
                continue;
            }
            // value<ACTION_DATA>() yields a default-constructed value for an action without such
            // data, and that action still adds a line. So the expected lists also prove that no
            // foreign action, such as the stale entry, remains.
            const ACTION_DATA data = action->data().value<ACTION_DATA>();
            lines->append(indent + QStringLiteral("act %1 | %2 | %3 | %4 | %5")
                                       .arg(action->text(), data.strChPath, data.strEnPath, data.strKeyPath, data.strType));
        }
    }

    // Convenience entry point that starts the recursion at depth 0.
    static QStringList Flatten(const QMenu* menu)
    {
        QStringList lines;
        Flatten(menu, 0, &lines);
        return lines;
    }

private slots:
    // After the JSON, the columns follow the builder's argument order: name map on or off,
    // English, formatted, all elements, then the expected return value and flattened lines.
    void buildTable_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("useNames");
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("formatted");
        QTest::addColumn<bool>("allElements");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("lines");

        // Module 3 mixes direct parameters of each type with a Result group nested two levels
        // deep, so the formatted rows can show which entries the all-elements switch reaches.
        const QByteArray blob = R"({"data":[{"ModuleID":3,"ModuleName":"Blob","SubObject":[
            {"PubName":"Count","PubNameType":"int"},
            {"PubName":"Area","PubNameType":"float"},
            {"PubName":"Result","SubObject":[{"PubName":"Count","PubNameType":"int"},
                                             {"PubName":"Deep","SubObject":[{"PubName":"Img","PubNameType":"image"}]}]},
            {"PubName":"Flag","PubNameType":"bool"},
            {"PubName":"Text","PubNameType":"string"}]}]})";

        // Unformatted paths are "<ModuleID> <ModuleName>" followed by the dot-joined PubNames.
        // Without a name map all three paths are the same string, for example 3
        // Blob.Result.Deep.Img.
        QTest::newRow("plain paths, raw names") << blob << false << true << false << false << true
            << QStringList{
                   "menu 3 Blob",
                   "  act Count | 3 Blob.Count | 3 Blob.Count | 3 Blob.Count | int",
                   "  act Area | 3 Blob.Area | 3 Blob.Area | 3 Blob.Area | float",
                   "  menu Result",
                   "    act Count | 3 Blob.Result.Count | 3 Blob.Result.Count | 3 Blob.Result.Count | int",
                   "    menu Deep",
                   "      act Img | 3 Blob.Result.Deep.Img | 3 Blob.Result.Deep.Img | 3 Blob.Result.Deep.Img | image",
                   "  act Flag | 3 Blob.Flag | 3 Blob.Flag | 3 Blob.Flag | bool",
                   "  act Text | 3 Blob.Text | 3 Blob.Text | 3 Blob.Text | string"};

        // Formatting wraps each path as <path(spec)>[0], with the spec chosen by type: int gives
        // %0d, float %1.3f, string and image %s, and bool gets none.
        QTest::newRow("formatted, one element") << blob << false << true << true << false << true
            << QStringList{
                   "menu 3 Blob",
                   "  act Count | <3 Blob.Count(%0d)>[0] | <3 Blob.Count(%0d)>[0] | <3 Blob.Count(%0d)>[0] | int",
                   "  act Area | <3 Blob.Area(%1.3f)>[0] | <3 Blob.Area(%1.3f)>[0] | <3 Blob.Area(%1.3f)>[0] | float",
                   "  menu Result",
                   "    act Count | <3 Blob.Result.Count(%0d)>[0] | <3 Blob.Result.Count(%0d)>[0] | <3 Blob.Result.Count(%0d)>[0] | int",
                   "    menu Deep",
                   "      act Img | <3 Blob.Result.Deep.Img(%s)>[0] | <3 Blob.Result.Deep.Img(%s)>[0] | <3 Blob.Result.Deep.Img(%s)>[0] | image",
                   "  act Flag | <3 Blob.Flag>[0] | <3 Blob.Flag>[0] | <3 Blob.Flag>[0] | bool",
                   "  act Text | <3 Blob.Text(%s)>[0] | <3 Blob.Text(%s)>[0] | <3 Blob.Text(%s)>[0] | string"};

        // The whole-array form reaches only the module's direct parameters.
        QTest::newRow("formatted, all elements") << blob << false << true << true << true << true
            << QStringList{
                   "menu 3 Blob",
                   "  act Count | <3 Blob.Count(%0d)>[*] | <3 Blob.Count(%0d)>[*] | <3 Blob.Count(%0d)>[*] | int",
                   "  act Area | <3 Blob.Area(%1.3f)>[*] | <3 Blob.Area(%1.3f)>[*] | <3 Blob.Area(%1.3f)>[*] | float",
                   "  menu Result",
                   "    act Count | <3 Blob.Result.Count(%0d)>[0] | <3 Blob.Result.Count(%0d)>[0] | <3 Blob.Result.Count(%0d)>[0] | int",
                   "    menu Deep",
                   "      act Img | <3 Blob.Result.Deep.Img(%s)>[0] | <3 Blob.Result.Deep.Img(%s)>[0] | <3 Blob.Result.Deep.Img(%s)>[0] | image",
                   "  act Flag | <3 Blob.Flag>[*] | <3 Blob.Flag>[*] | <3 Blob.Flag>[*] | bool",
                   "  act Text | <3 Blob.Text(%s)>[*] | <3 Blob.Text(%s)>[*] | <3 Blob.Text(%s)>[*] | string"};

        // Radius appears both directly and inside Group, so the rows show the map applied at every
        // depth, while Group, absent from the map, stays raw.
        const QByteArray named = R"({"data":[{"ModuleID":7,"ModuleName":"Circle","SubObject":[
            {"PubName":"Radius","PubNameType":"float"},
            {"PubName":"Short","PubNameType":"int"},
            {"PubName":"Group","SubObject":[{"PubName":"Radius","PubNameType":"float"}]}]}]})";
        // Circle and Radius have four entries; Short has three and is ignored; Group has none.
        QTest::newRow("name map, english") << named << true << true << false << false << true
            << QStringList{
                   "menu 7 Circle Finder",
                   "  act Radius R | 7 圆查找.半径 | 7 Circle Finder.Radius R | 7 Circle.Radius | float",
                   "  act Short | 7 圆查找.Short | 7 Circle Finder.Short | 7 Circle.Short | int",
                   "  menu Group",
                   "    act Radius R | 7 圆查找.Group.半径 | 7 Circle Finder.Group.Radius R | 7 Circle.Group.Radius | float"};
        // Only the shown text changes with the language; all three paths match the English row.
        QTest::newRow("name map, chinese") << named << true << false << false << false << true
            << QStringList{
                   "menu 7 圆查找",
                   "  act 半径 | 7 圆查找.半径 | 7 Circle Finder.Radius R | 7 Circle.Radius | float",
                   "  act Short | 7 圆查找.Short | 7 Circle Finder.Short | 7 Circle.Short | int",
                   "  menu Group",
                   "    act 半径 | 7 圆查找.Group.半径 | 7 Circle Finder.Group.Radius R | 7 Circle.Group.Radius | float"};

        // A module without SubObject, with an empty one, or with a non-array one still gets an
        // empty submenu. A missing ModuleID reads as 0 and a missing name as empty, giving "0
        // NoId" and "0 " with its trailing space.
        QTest::newRow("modules without parameters") << QByteArray(R"({"data":[{"ModuleID":1,"ModuleName":"A"},
            {"ModuleID":2,"ModuleName":"B","SubObject":[]}, {"ModuleName":"NoId","SubObject":"x"}, {}]})")
            << false << true << false << false << true
            << QStringList{"menu 1 A", "menu 2 B", "menu 0 NoId", "menu 0 "};

        // A group whose SubObject is an empty array becomes an empty submenu, not a leaf action,
        // and the sibling V after it is still built.
        QTest::newRow("empty group is a submenu") << QByteArray(R"({"data":[{"ModuleID":4,"ModuleName":"M",
            "SubObject":[{"PubName":"G","SubObject":[]},{"PubName":"V","PubNameType":"int"}]}]})")
            << false << true << false << false << true
            << QStringList{"menu 4 M", "  menu G", "  act V | 4 M.V | 4 M.V | 4 M.V | int"};

        // Numbers, strings, null, arrays and booleans are skipped in both the data array and a
        // SubObject array, without failing the build.
        QTest::newRow("non-objects skipped") << QByteArray(R"({"data":[5,"x",null,{"ModuleID":9,"ModuleName":"Z",
            "SubObject":[1,[2],{"PubName":"P","PubNameType":"int"},true]}]})")
            << false << true << false << false << true
            << QStringList{"menu 9 Z", "  act P | 9 Z.P | 9 Z.P | 9 Z.P | int"};

        // A non-empty data array holding no objects still returns true but leaves the menu empty.
        QTest::newRow("only non-objects") << QByteArray(R"({"data":[1,2]})") << false << true << false << false
                                          << true << QStringList{};
        // Missing data, non-array data and an empty array all return false. The empty expected
        // list shows that the stale entry is cleared even then.
        QTest::newRow("no data") << QByteArray(R"({"modules":[]})") << false << true << false << false << false
                                 << QStringList{};
        QTest::newRow("data not an array") << QByteArray(R"({"data":{"ModuleID":1}})") << false << true << false
                                           << false << false << QStringList{};
        QTest::newRow("empty data") << QByteArray(R"({"data":[]})") << false << true << false << false << false
                                    << QStringList{};
    }

    void buildTable()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, useNames);
        QFETCH(bool, english);
        QFETCH(bool, formatted);
        QFETCH(bool, allElements);
        QFETCH(bool, result);
        QFETCH(QStringList, lines);

        // Built fresh for each row and passed only when useNames is set, so every other row runs
        // with a null map.
        NameMap names;
        names.insert("Circle", {"Circle Finder", QString::fromUtf8("圆查找"), "x", "y"});
        names.insert("Radius", {"Radius R", QString::fromUtf8("半径"), "x", "y"});
        names.insert("Short", {"Short EN", "Short CN", "x"});

        TVNCustomMenu menu;
        // A leftover action placed before the build. No expected list contains it, so each row
        // checks that BuildModuleParamMenu clears the menu first, whatever it returns.
        menu.addAction("stale entry");
        // The argument is the style selector that each created submenu receives, as
        // appendKeepsEntriesBuildClearsThem checks.
        YdParamMenuBuilder builder("OT_Menu_GrayWhite");
        QCOMPARE(builder.BuildModuleParamMenu(Json(json.constData()), &menu, useNames ? &names : nullptr, english,
                                              formatted, allElements),
                 result);
        QCOMPARE(Flatten(&menu), lines);
    }

    void appendKeepsEntriesBuildClearsThem()
    {
        TVNCustomMenu menu;
        YdParamMenuBuilder builder("OT_Menu_DarkBlack");
        const QJsonObject ints = Json(R"({"data":[{"ModuleID":3,"ModuleName":"Blob","SubObject":[{"PubName":"Count","PubNameType":"int"}]}]})");
        const QJsonObject comm = Json(R"({"data":[{"ModuleID":200,"ModuleName":"tcp","SubObject":[{"PubName":"Data","PubNameType":"string"}]}]})");

        QVERIFY(builder.BuildModuleParamMenu(ints, &menu, nullptr, true, false, false));
        // Appending after a build puts the tcp module after Blob instead of replacing it.
        QVERIFY(builder.AddModuleMenus(comm, &menu, nullptr, true, false, false));
        QCOMPARE(Flatten(&menu), (QStringList{"menu 3 Blob", "  act Count | 3 Blob.Count | 3 Blob.Count | 3 Blob.Count | int",
                                              "menu 200 tcp", "  act Data | 200 tcp.Data | 200 tcp.Data | 200 tcp.Data | string"}));

        // Every submenu is a kit menu with the builder's style and the menu of its level as parent.
        for (QAction* action : menu.actions()) {
            // qobject_cast gives null for a plain QMenu, so the check fails unless the builder
            // created a TVNCustomMenu.
            auto* sub = qobject_cast<TVNCustomMenu*>(action->menu());
            QVERIFY(sub);
            QCOMPARE(sub->cStyleSelector(), QString("OT_Menu_DarkBlack"));
            QCOMPARE(sub->parent(), &menu);
        }

        // A build replaces both earlier modules, leaving only tcp.
        QVERIFY(builder.BuildModuleParamMenu(comm, &menu, nullptr, true, false, false));
        QCOMPARE(Flatten(&menu), (QStringList{"menu 200 tcp", "  act Data | 200 tcp.Data | 200 tcp.Data | 200 tcp.Data | string"}));
        // A rebuild leaves no submenus of earlier builds behind.
        for (int i = 0; i < 3; ++i)
            QVERIFY(builder.BuildModuleParamMenu(comm, &menu, nullptr, true, false, false));
        // Counts only direct QMenu children of the top menu. Exactly one after four more builds
        // shows that the submenus of replaced entries are deleted, not just detached from the
        // action list.
        QCOMPARE(menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

        // A failing append leaves the menu as it was.
        QVERIFY(!builder.AddModuleMenus(Json(R"({"data":[]})"), &menu, nullptr, true, false, false));
        // Still only the tcp action after the failed append.
        QCOMPARE(menu.actions().size(), 1);
    }

    void nullMenuChangesNothing()
    {
        YdParamMenuBuilder builder("OT_Menu_GrayWhite");
        const QJsonObject json = Json(R"({"data":[{"ModuleID":1,"ModuleName":"A"}]})");
        // With a null menu both calls return false, even for JSON that builds elsewhere.
        QVERIFY(!builder.BuildModuleParamMenu(json, nullptr, nullptr, true, false, false));
        QVERIFY(!builder.AddModuleMenus(json, nullptr, nullptr, true, false, false));
    }

    void keyPathSplitsIntoModuleAndParameter()
    {
        TVNCustomMenu menu;
        YdParamMenuBuilder builder("OT_Menu_GrayWhite");
        // english is false and no map is passed, and the key path is raw either way. It is the ID,
        // a space, the module name (which here contains a space itself), a dot, then the parameter
        // path.
        QVERIFY(builder.BuildModuleParamMenu(
            Json(R"({"data":[{"ModuleID":12,"ModuleName":"Two Words","SubObject":[{"PubName":"G","SubObject":[{"PubName":"V","PubNameType":"int"}]}]}]})"),
            &menu, nullptr, false, false, false));
        // Top menu, then module submenu, then group G's submenu, whose first action is V.
        QMenu* group = menu.actions().at(0)->menu()->actions().at(0)->menu();
        const QString key = group->actions().at(0)->data().value<ACTION_DATA>().strKeyPath;
        // For "12 Two Words.G.V" the text before the first space is 12, and the text after the
        // first dot is G.V, so the space inside the module name affects neither split.
        QCOMPARE(key.left(key.indexOf(' ')).toInt(), 12);
        QCOMPARE(key.mid(key.indexOf('.') + 1), QString("G.V"));
    }
};

// The menus are widgets and need the application object that QTEST_MAIN creates before running the
// slots.
QTEST_MAIN(tst_YdParamMenuBuilder)
#include "tst_YdParamMenuBuilder.moc"
