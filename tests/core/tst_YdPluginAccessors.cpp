/*
 * Exercises the static helpers of YdUtilInteface: finding and loading plug-in libraries by
 * interface id, installing and removing translators, turning subscription JSON into text and
 * building rich-text spans. Fixture libraries and translations are copied into temporary folders,
 * and an environment variable or the current directory is pointed at them before each call. Error
 * reporting is checked through the QEB_LOG store: errorLines() flushes it and counts error entries
 * before and after a call. Slots run in declaration order, which matters because a found WKT
 * plug-in stays cached for the rest of the process.
 */
#include <QtTest>

#include <QJsonDocument>
#include <QTemporaryDir>

#include "QebLog.h"
#include "WKTPluginInterface.h"
#include "YdUtilInteface.h"
#include "fixtures/FixtureAccess.h"

namespace {

QString libraryFile(const QString& baseName)
{
    // Builds the file name of a fixture library, e.g. "CoreFixtureWkt" becomes
    // "libCoreFixtureWkt.so" under the fixture plug-in path.
    return Fixture::PluginPath(QStringLiteral("lib") + baseName + QStringLiteral(".so"));
}

QString fixtureTranslation()
{
    // Resolved from the test binary's folder, not the current directory, so it still works after
    // translators() changes the current directory.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/core_fixture_zh.qm");
}

QString hello()
{
    // Returns "Hello" unchanged unless an installed translator has a "CoreFixture" entry, which
    // makes it a probe for LoadTranslators and RemoveTranslators.
    return QCoreApplication::translate("CoreFixture", "Hello");
}

} // namespace

class tst_YdPluginAccessors : public QObject
{
    Q_OBJECT

    QString m_lastErrorJson;

    // Error lines of the client's module in the log store (the test has its own data folder).
    int errorLines()
    {
        // Entries may still be buffered, so the store is flushed before it is queried; -1 is
        // returned when either the flush or the query fails.
        if (QEB_LOG_Flush(5000) != QEB_LOG_OK)
            return -1;
        // The time window is wide enough that timestamps do not limit the count; only the module
        // name and error level select entries.
        QEB_LOG_QUERY query{"2000-01-01 00:00:00", "2100-01-01 00:00:00", "QX-Kavrin", QEB_LOG_LEVEL_ERROR, 0, -1};
        QEB_LOG_RESULT result{0, 0, nullptr};
        if (QEB_LOG_DataBaseFind(&query, &result) != QEB_LOG_OK)
            return -1;
        // Kept so parseSubscriptionData can look for the expected message in the text of the found
        // entries.
        m_lastErrorJson = QString::fromUtf8(result.szJson);
        return result.nTotalCount;
    }

private slots:
    void wktPathWithoutVariable()
    {
        qunsetenv("WKTAppPlugin");
        QCOMPARE(YdUtilInteface::GetWKTPluginPath(), QDir::toNativeSeparators(QStringLiteral("/linux64/WKTPlugin")));
        // This slot runs before wktRetriedUntilFound; once that test has found the plug-in, the
        // interface is cached and this call would no longer return nullptr.
        QVERIFY(YdUtilInteface::GetWKTPluginInterface() == nullptr);
    }

    // A miss is not cached: a plug-in that appears later is found at the next call; a file that
    // declares another interface id is refused without being loaded.
    void wktRetriedUntilFound()
    {
        QTemporaryDir wrongRoot, goodRoot;
        QVERIFY(wrongRoot.isValid() && goodRoot.isValid());
        QVERIFY(QDir(wrongRoot.path()).mkpath(QStringLiteral("linux64")));
        QVERIFY(QDir(goodRoot.path()).mkpath(QStringLiteral("linux64")));

        qputenv("WKTAppPlugin", goodRoot.path().toUtf8());
        // The path is the variable's folder plus "/linux64/WKTPlugin", and the test expects the
        // file copied below as "linux64/libWKTPlugin.so" to be found from it.
        QCOMPARE(YdUtilInteface::GetWKTPluginPath(), goodRoot.path() + QStringLiteral("/linux64/WKTPlugin"));
        QVERIFY(YdUtilInteface::GetWKTPluginInterface() == nullptr); // folder still empty

        QVERIFY(QFile::copy(libraryFile(QStringLiteral("CoreFixtureWrongIid")),
                            wrongRoot.filePath(QStringLiteral("linux64/libWKTPlugin.so"))));
        qputenv("WKTAppPlugin", wrongRoot.path().toUtf8());
        QVERIFY(YdUtilInteface::GetWKTPluginInterface() == nullptr);
        // An empty QXK_WRONG_IID_FIXTURE_LOADED is what the test takes as evidence that the
        // refused file's code never ran.
        QVERIFY(qEnvironmentVariableIsEmpty("QXK_WRONG_IID_FIXTURE_LOADED"));

        QVERIFY(QFile::copy(libraryFile(QStringLiteral("CoreFixtureWkt")),
                            goodRoot.filePath(QStringLiteral("linux64/libWKTPlugin.so"))));
        qputenv("WKTAppPlugin", goodRoot.path().toUtf8());
        WKTPluginInterface* wkt = YdUtilInteface::GetWKTPluginInterface();
        QVERIFY(wkt != nullptr);
        QString model;
        wkt->GetDefault(&model);
        QCOMPARE(model, QStringLiteral("fixture"));
        // Kept from now on, whatever the variable says.
        qunsetenv("WKTAppPlugin");
        // The same pointer comes back with the variable unset, so once found, the interface is not
        // looked up again.
        QCOMPARE(YdUtilInteface::GetWKTPluginInterface(), wkt);
    }

    void loadPluginInstance_data()
    {
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<QByteArray>("iid");
        QTest::addColumn<bool>("found");
        QTest::newRow("right id") << "CoreFixtureControl" << QByteArray("org.torvane.otzrn.YdControlPluginInterface") << true;
        QTest::newRow("other id asked") << "CoreFixtureControl" << QByteArray("org.torvane.otzrn.IYdToolBoxInterface") << false;
        QTest::newRow("file declares another id") << "CoreFixtureWrongIid" << QByteArray("org.torvane.otzrn.YdControlPluginInterface") << false;
        QTest::newRow("missing file") << "NoSuchPlugin" << QByteArray("org.torvane.otzrn.YdControlPluginInterface") << false;
    }
    void loadPluginInstance()
    {
        QFETCH(QString, baseName);
        QFETCH(QByteArray, iid);
        QFETCH(bool, found);
        // A non-null root needs both an existing file and a declared id equal to the one asked
        // for; the table covers a wrong declared id, a wrong asked id and a missing file.
        QObject* root = YdUtilInteface::LoadPluginInstance(Fixture::PluginPath(baseName), iid.constData());
        QCOMPARE(root != nullptr, found);
        QVERIFY(qEnvironmentVariableIsEmpty("QXK_WRONG_IID_FIXTURE_LOADED"));
    }

    void translators()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("translation")));
        // Exact names only: a file that would match by suffix guessing is not taken.
        QVERIFY(QFile::copy(fixtureTranslation(), dir.filePath(QStringLiteral("translation/Client.qm"))));
        const QString previous = QDir::currentPath();
        // LoadTranslators is expected to look in "translation" under the current directory, so the
        // test switches to the temporary folder and restores the previous one at the end.
        QVERIFY(QDir::setCurrent(dir.path()));

        YdUtilInteface::LoadTranslators(); // eight files missing, none matching exactly
        QCOMPARE(hello(), QStringLiteral("Hello"));

        QVERIFY(QFile::copy(fixtureTranslation(), dir.filePath(QStringLiteral("translation/Client_zh_CN.qm"))));
        YdUtilInteface::LoadTranslators();
        // Only the exactly named Client_zh_CN.qm is picked up, and the fixture translation then
        // applies.
        QCOMPARE(hello(), QString::fromUtf8("你好"));
        YdUtilInteface::LoadTranslators(); // installed again
        QCOMPARE(hello(), QString::fromUtf8("你好"));
        YdUtilInteface::RemoveTranslators();
        // One removal undoes two loads, so loading again does not leave a second installed copy
        // behind.
        QCOMPARE(hello(), QStringLiteral("Hello"));
        YdUtilInteface::RemoveTranslators(); // nothing installed: harmless

        QVERIFY(QDir::setCurrent(previous));
    }

    void parseSubscriptionData_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged"); // error line expected, empty for none
        QTest::newRow("complete")
            << QByteArray(R"({"status":"Success","data":{"PubModuleID":3,"PubModuleName":"Blob","PubParamName":"Area"}})")
            << "3 Blob.Area" << "";
        QTest::newRow("negative id")
            << QByteArray(R"({"status":"Success","data":{"PubModuleID":-1,"PubModuleName":"Scheme","PubParamName":"Result"}})")
            << "-1 Scheme.Result" << "";
        // Checks run in order: an empty object first, then a status that must be exactly the
        // string "Success", then data that must be an object.
        QTest::newRow("empty object") << QByteArray("{}") << "" << "Subscription data is empty.";
        QTest::newRow("status as a number") << QByteArray(R"({"status":1,"data":{"PubModuleID":3}})") << "" << "Subscription data status is not success.";
        QTest::newRow("status in lower case") << QByteArray(R"({"status":"success","data":{"PubModuleID":3}})") << "" << "Subscription data status is not success.";
        QTest::newRow("status missing") << QByteArray(R"({"data":{"PubModuleID":3}})") << "" << "Subscription data status is not success.";
        QTest::newRow("data not an object") << QByteArray(R"({"status":"Success","data":[3]})") << "" << "Parsing subscription data failed.";
        QTest::newRow("data missing") << QByteArray(R"({"status":"Success"})") << "" << "Parsing subscription data failed.";
        QTest::newRow("id missing, names kept")
            << QByteArray(R"({"status":"Success","data":{"PubModuleName":"Blob","PubParamName":"Area"}})") << "0 Blob.Area" << "";
        // A textual or fractional id reads as 0 and missing names as empty, giving "0 ." with no
        // error logged.
        QTest::newRow("id as text") << QByteArray(R"({"status":"Success","data":{"PubModuleID":"3"}})") << "0 ." << "";
        QTest::newRow("id not whole") << QByteArray(R"({"status":"Success","data":{"PubModuleID":3.5}})") << "0 ." << "";
        QTest::newRow("names with percent signs")
            << QByteArray(R"({"status":"Success","data":{"PubModuleID":12,"PubModuleName":"%3","PubParamName":"%1"}})")
            << "12 %3.%1" << "";
    }
    void parseSubscriptionData()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QFETCH(QString, logged);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        const int before = errorLines();
        QCOMPARE(YdUtilInteface::ParseSubscriptionData(object), text);
        // Exactly one new error line is expected for each rejected input, and none otherwise.
        QCOMPARE(errorLines(), logged.isEmpty() ? before : before + 1);
        if (!logged.isEmpty())
            QVERIFY2(m_lastErrorJson.contains(logged), qPrintable(m_lastErrorJson));
    }

    void richTextSpan()
    {
        // The font size is written in px and the font family is fixed, whatever colour is passed.
        QCOMPARE(YdUtilInteface::MakeRichTextSpan(QStringLiteral("OK rate"), QStringLiteral("#666666"), 14),
                 QStringLiteral("<span style=\" color:#666666; font-size:14px;font-family:Microsoft YaHei\">OK rate</span>"));
        // Placeholders inside the text stay as they are.
        QCOMPARE(YdUtilInteface::MakeRichTextSpan(QStringLiteral("100%4"), QStringLiteral("red"), 9),
                 QStringLiteral("<span style=\" color:red; font-size:9px;font-family:Microsoft YaHei\">100%4</span>"));
    }
};

QTEST_GUILESS_MAIN(tst_YdPluginAccessors)
#include "tst_YdPluginAccessors.moc"
