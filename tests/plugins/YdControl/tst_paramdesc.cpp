// Parameter descriptions of the simulated cameras: every node kind somewhere in the built-in
// schemes, read-only parameters marked, bindings under qualified and plain names, and ROI values
// kept per module that steer where a tool finds its object.

#include <algorithm>

#include <QtCore/QJsonArray>
#include <QtTest/QtTest>

#include "RunProbe.h"
#include "SimFixture.h"
#include "YdSimCatalog.h"
#include "ops/YdSimParamDescription.h"

namespace {

// Tests check the parameter descriptions the simulator builds for modules, and what the device
// control does with values set through those parameters. The helpers read description JSON. A
// parameter's kind is taken from "Kind", or from "Type" when "Kind" is absent. A parameter is
// found by its "Name" in "Params", a feature is read as text through the control, and a numeric
// value is pulled from a result item. Some tests call YdSimParamDescription::Describe on bare
// modules with no device. Others open a camera through SimFixture, hold it in a ControlGuard, and
// check bindings, clearing after deletion, a saved and reloaded scheme, and per-module ROI through
// the control.
QString KindOf(const QJsonObject& p) { return p.contains("Kind") ? p.value("Kind").toString() : p.value("Type").toString(); }

// Linear search, so the first parameter with a matching name wins. When none matches, an empty
// object comes back, and the callers' value() lookups then give defaults (false, 0, empty) instead
// of failing.
QJsonObject ParamOf(const QJsonObject& desc, const QString& name)
{
    for (const QJsonValue& v : desc.value("Params").toArray())
        if (v.toObject().value("Name").toString() == name)
            return v.toObject();
    return QJsonObject();
}

// A failed read returns a marker string, so a comparison fails showing a readable value instead of
// an empty one.
QString Text(IYdDeviceControl* c, const QString& feature)
{
    QString v;
    return c->GetStringValue(feature.toUtf8().constData(), &v) ? v : QStringLiteral("<unreadable>");
}

// Gives the first value of the named parameter. It gives -1 when the name is absent or has no
// values, which lies outside any pixel rectangle the ROI test checks, so a missing centre fails
// there.
float ParamValue(const RESULT_ITEM& item, const QString& name)
{
    for (const RESULT_ITEM_PARAM& p : item.vecParams)
        if (p.strParamName == name && !p.stData.vecValues.isEmpty())
            return p.stData.vecValues.first().fValue;
    return -1;
}

}

class TstParamDesc : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so schemes and modules changed by one
    // test never reach the next.
    void init() { SimFixture::ResetWorld(); }

    void everyKindInTheBuiltInSchemes()
    {
        QSet<QString> kinds;
        for (const QString& name : YdSimCatalog::BuiltInSchemeNames()) {
            const YdSimScheme s = YdSimCatalog::BuiltInScheme(name, 1);
            for (const YdSimModule& m : s.modules) {
                // The description comes from the module alone; no opened device is involved.
                const QJsonObject desc = YdSimParamDescription::Describe(m);
                const QJsonArray params = desc.value("Params").toArray();
                // every feature the module declares is described, under its qualified name
                QCOMPARE(params.size(), YdSimCatalog::ModuleFeatures(m.type).size());
                for (const QJsonValue& v : params) {
                    const QJsonObject p = v.toObject();
                    // For example, module id 12 with name "AnglemeasureRoi" must carry the feature
                    // "M12.AnglemeasureRoi".
                    QCOMPARE(p.value("Feature").toString(), QStringLiteral("M%1.%2").arg(m.id).arg(p.value("Name").toString()));
                    QVERIFY2(!p.value("LabelEN").toString().isEmpty(), qPrintable(p.value("Name").toString()));
                    kinds.insert(KindOf(p));
                }
            }
        }
        const QSet<QString> expected{"int", "float", "bool", "enum", "string", "command", "roi", "imageroi", "focus",
                                     "histogram", "link", "sub_param", "gallery", "template"};
        // QSet::contains with a set is true only when every expected kind was seen across all
        // schemes. The message lists the difference, i.e. the kinds never seen.
        QVERIFY2(kinds.contains(expected), qPrintable(QStringList((expected - kinds).values()).join(',')));
    }

    // Every row a page shows has its label in both languages: a label missing from the table
    // showed English on a Chinese page.
    void everyShownLabelInBothLanguages()
    {
        const auto chinese = [](const QString& s) {
            // Any code unit at or above U+3000 counts as Chinese, so a label copied from English,
            // being all below that, fails.
            return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x3000; });
        };
        QStringList missing;
        for (const YdSimCatalog::ModuleType& t : YdSimCatalog::ModuleTypes()) {
            YdSimModule m;
            m.id = 50;
            m.type = t.type;
            // Each module type is described from a bare module holding only an id and a type.
            for (const QJsonValue& v : YdSimParamDescription::Describe(m).value("Params").toArray()) {
                const QJsonObject p = v.toObject();
                // Hidden parameters are exempt; only rows a page shows need the Chinese label.
                if (!p.value("Hidden").toBool() && !chinese(p.value("LabelCN").toString()))
                    missing << t.type + ':' + p.value("Name").toString();
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void roiParametersCarryTheirDrawingRules()
    {
        YdSimModule angle;
        angle.id = 12;
        angle.type = QStringLiteral("anglemeasure");
        const QJsonObject p = ParamOf(YdSimParamDescription::Describe(angle), QStringLiteral("AnglemeasureRoi"));
        QCOMPARE(p.value("Kind").toString(), QStringLiteral("roi"));
        QCOMPARE(p.value("RoiMask").toInt(), 128);
        QCOMPARE(p.value("MaxSearch").toInt(), 2);
        QCOMPARE(p.value("Paired").toInt(), 1);
    }

    // Each protocol kind describes the settings of its own link, every label in both languages;
    // a peer's address must be a dotted IPv4 address.
    void protocolKindsHaveTheirOwnParameters_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("own");
        QTest::newRow("tcpserver") << "tcpserver" << QStringList{"TcpserverPort"};
        QTest::newRow("tcpclient") << "tcpclient" << QStringList{"TcpclientServerIp", "TcpclientServerPort"};
        QTest::newRow("udp") << "udp" << QStringList{"UdpLocalPort", "UdpRemoteIp", "UdpRemotePort"};
        QTest::newRow("serialport") << "serialport"
                                    << QStringList{"SerialportBaudRate", "SerialportDataBits", "SerialportParity", "SerialportStopBits"};
        QTest::newRow("modbus") << "modbus" << QStringList{"ModbusPort", "ModbusUnitId", "ModbusStartRegister", "ModbusRegisterCount"};
    }
    void protocolKindsHaveTheirOwnParameters()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, own);
        YdSimModule m;
        m.id = 200;
        m.type = type;
        const QJsonObject desc = YdSimParamDescription::Describe(m);
        QStringList names;
        for (const QJsonValue& v : desc.value("Params").toArray()) {
            const QJsonObject p = v.toObject();
            names << p.value("Name").toString();
            // Equal labels mean one language was copied into the other, so each Chinese label must
            // differ from its English one. Enum entries also need an English label.
            QVERIFY2(p.value("LabelCN").toString() != p.value("LabelEN").toString(), qPrintable(p.value("Name").toString()));
            for (const QJsonValue& e : p.value("Entries").toArray())
                QVERIFY(!e.toObject().value("LabelEN").toString().isEmpty());
        }
        // For "tcpserver", cap is "Tcpserver", so the shared names are "tcpserver_enable",
        // "TcpserverOutputData" and "ReceivedString", added to the kind's own names.
        const QString cap = type.left(1).toUpper() + type.mid(1);
        QStringList expected = own + QStringList{type + "_enable", cap + "OutputData", "ReceivedString"};
        // Sorting both lists ignores description order, but a missing, extra or duplicated name
        // still fails the comparison.
        expected.sort();
        names.sort();
        QCOMPARE(names, expected);

        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // The module created on the live device is used by its returned id, not the id 200 given
        // to the bare description above.
        const MODULE_INFO created = g.c->CreateModule(type, 0);
        QVERIFY(g.c->ModuleExists(created));
        for (const QString& name : own) {
            // Only address parameters, named with the "Ip" suffix, are checked for format.
            if (!name.endsWith("Ip"))
                continue;
            const QByteArray feature = QStringLiteral("M%1.%2").arg(created.nModuleID).arg(name).toUtf8();
            // Each is refused: empty, three parts, a part above 255, a leading zero, letters, a
            // trailing space.
            for (const char* bad : {"", "127.0.0", "127.0.0.256", "127.0.0.01", "a.b.c.d", "127.0.0.1 "})
                QVERIFY2(!g.c->SetStringValueRaw(feature.constData(), bad), bad);
            QVERIFY(g.c->SetStringValueRaw(feature.constData(), "127.0.0.9"));
            // An accepted address reads back exactly as written.
            QCOMPARE(Text(g.c, QString::fromUtf8(feature)), QStringLiteral("127.0.0.9"));
        }
    }

    void readOnlyParametersAreMarked()
    {
        ControlGuard g(SimFixture::Open(3));
        QVERIFY(g.c);
        QJsonObject desc;
        // The test relies on module 200 of scheme 3 having both ReceivedString and TcpserverPort.
        QVERIFY(g.c->GetModuleParamDesc(200, &desc));
        QVERIFY(ParamOf(desc, "ReceivedString").value("ReadOnly").toBool());
        // A writable parameter has no ReadOnly key at all, not a false one.
        QVERIFY(!ParamOf(desc, "TcpserverPort").contains("ReadOnly"));
        // The write itself is refused as well, so the mark matches behaviour.
        QVERIFY(!g.c->SetStringValueRaw("M200.ReceivedString", "x"));
    }

    void bindingsAnswerQualifiedAndPlainNames_data()
    {
        QTest::addColumn<QString>("setName");
        QTest::addColumn<QString>("getName");
        // The four rows cover every pairing of plain and qualified names for setting and reading
        // the binding.
        QTest::newRow("plain, plain") << "TcpserverOutputData" << "TcpserverOutputData";
        QTest::newRow("qualified, plain") << "M200.TcpserverOutputData" << "TcpserverOutputData";
        QTest::newRow("plain, qualified") << "TcpserverOutputData" << "M200.TcpserverOutputData";
        QTest::newRow("qualified, qualified") << "M200.TcpserverOutputData" << "M200.TcpserverOutputData";
    }

    void bindingsAnswerQualifiedAndPlainNames()
    {
        QFETCH(QString, setName);
        QFETCH(QString, getName);
        ControlGuard g(SimFixture::Open(3));
        QVERIFY(g.c);
        const int blob = g.c->FindModuleByType("blob");
        QVERIFY(blob >= 10);
        // Binds module 200's output data to the blob's Result.Count.
        QVERIFY(g.c->SetSubParam(1, 200, setName.toUtf8().constData(), blob, "Result.Count"));
        // The text form is "<id> <type>.<path>"; with blob id 14 it reads "14 blob.Result.Count".
        const QByteArray key = QStringLiteral("%1 blob.Result.Count").arg(blob).toUtf8();
        QVERIFY(g.c->SetStringValueRaw("M200.TcpserverOutputData", key.constData()));
        QJsonObject status;
        QVERIFY(g.c->GetSubStatusJson(200, getName.toUtf8().constData(), 1, &status));
        // The status reports the publishing module, which must be the blob just bound.
        QCOMPARE(status.value("data").toObject().value("PubModuleID").toInt(), blob);

        // the source goes: the binding is cleared and the feature itself reads "null"
        QVERIFY(g.c->DeleteModule(blob));
        QVERIFY(!g.c->GetSubStatusJson(200, getName.toUtf8().constData(), 1, &status));
        QCOMPARE(Text(g.c, "M200.TcpserverOutputData"), QStringLiteral("null"));
        // A plain name resolves against the current module, so module 200 is selected before
        // reading the feature unqualified.
        QVERIFY(g.c->SetCurrentModule(200));
        QCOMPARE(Text(g.c, "TcpserverOutputData"), QStringLiteral("null"));
    }

    // Every parameter kind that can read a module lets go of it when the module is deleted, also
    // in the saved scheme: a binding and a reference written as text alone (as the IO settings
    // write the output value) read "null" afterwards. Text alone once outlived the module.
    void everyReferenceLetsGoOfADeletedModule_data()
    {
        QTest::addColumn<QString>("readerType");   // "" = a module of the built-in scheme
        QTest::addColumn<QString>("feature");      // %1 = the reader's id
        QTest::addColumn<QString>("sourceType");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("bound");
        // Rows with bound false write only the text key, so clearing must also work on a reference
        // held as text alone.
        QTest::newRow("branch condition") << "" << "M13.SINGLE_if_sub_status" << "blob" << "Count" << true;
        QTest::newRow("result output condition") << "" << "M2.SINGLE_format_sub_status" << "blob" << "Result.Count" << true;
        QTest::newRow("protocol output data") << "tcpserver" << "M%1.TcpserverOutputData" << "coderecog" << "Content" << true;
        QTest::newRow("IO output value, bound") << "" << "M4.IomoduleOutputValue" << "patmatch" << "Score" << true;
        QTest::newRow("IO output value, text") << "" << "M4.IomoduleOutputValue" << "patmatch" << "Score" << false;
        QTest::newRow("save image name, bound") << "" << "M5.SaveimageNameSource" << "coderecog" << "Content" << true;
        QTest::newRow("save image name, text") << "" << "M5.SaveimageNameSource" << "coderecog" << "Content" << false;
        QTest::newRow("code reading match text, bound") << "" << "M12.CodeRecogMatchString" << "patmatch" << "SINGLE_param_status_string" << true;
        QTest::newRow("code reading match text, text") << "" << "M12.CodeRecogMatchString" << "blob" << "SINGLE_param_status_string" << false;
    }
    void everyReferenceLetsGoOfADeletedModule()
    {
        QFETCH(QString, readerType);
        QFETCH(QString, feature);
        QFETCH(QString, sourceType);
        QFETCH(QString, path);
        QFETCH(bool, bound);
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        const QString scheme = g.c->GetCurrentSchemeName();
        QCOMPARE(scheme, QStringLiteral("Bottle_Cap"));
        if (!readerType.isEmpty())
            feature = feature.arg(g.c->CreateModule(readerType, 0).nModuleID);
        // The reader id lies between 'M' and the first '.': "M13.SINGLE_if_sub_status" gives 13
        // and the name "SINGLE_if_sub_status".
        const int reader = feature.mid(1, feature.indexOf('.') - 1).toInt();
        const QString name = feature.mid(feature.indexOf('.') + 1);
        const QByteArray qualified = feature.toUtf8();
        const int source = g.c->FindModuleByType(sourceType.toUtf8().constData());
        QVERIFY(source >= 10);
        QJsonObject desc;
        QVERIFY(g.c->GetModuleParamDesc(reader, &desc));
        // Guards that each row's feature is of a kind that reads another module.
        QVERIFY(QStringList({"link", "sub_param"}).contains(ParamOf(desc, name).value("Kind").toString()));
        if (bound)
            QVERIFY(g.c->SetSubParam(1, reader, qualified.constData(), source, path.toUtf8().constData()));
        // With a patmatch source of id 15 and path Score, the key reads "15 patmatch.Score".
        const QString key = QStringLiteral("%1 %2.%3").arg(source).arg(sourceType, path);
        QVERIFY(g.c->SetStringValueRaw(qualified.constData(), key.toUtf8().constData()));
        // The text is stored verbatim before deletion, so the later "null" comes from the deletion
        // alone.
        QCOMPARE(Text(g.c, feature), key);

        QVERIFY(g.c->DeleteModule(source));
        QJsonObject status;
        QVERIFY(!g.c->GetSubStatusJson(reader, name.toUtf8().constData(), 1, &status));
        QCOMPARE(Text(g.c, feature), QStringLiteral("null"));
        int reserved = 0, failed = 0;
        // Saving under Name59(scheme) and switching to it reloads the scheme from its saved form.
        // WaitAsync waits for the pending work and counts failures, which must be zero.
        QVERIFY(g.c->SaveScheme(SimFixture::Name59(scheme).constData(), &reserved));
        QVERIFY(SimFixture::WaitAsync(g.c, &failed));
        QCOMPARE(failed, 0);
        QVERIFY(g.c->SwitchScheme(SimFixture::Name59(scheme).constData()));
        QVERIFY(SimFixture::WaitAsync(g.c, &failed));
        QCOMPARE(failed, 0);
        // After reloading, the deleted id gives nModuleID -1, so the module did not come back with
        // the scheme.
        QCOMPARE(g.c->GetModuleInfo(source).nModuleID, -1);
        // Still "null" after reload, so the saved scheme kept no stale reference.
        QCOMPARE(Text(g.c, feature), QStringLiteral("null"));
    }

    void roiIsKeptPerModuleAndSteersResults()
    {
        // Declared before the guard, the probe is destroyed after it, so the control goes away
        // first.
        RunProbe probe;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        const int blob = g.c->FindModuleByType("blob");
        const int patmatch = g.c->FindModuleByType("patmatch");
        // The patmatch ROI is read first, to prove that setting the blob ROI leaves it alone.
        const QString patBefore = Text(g.c, QStringLiteral("M%1.PatmatchRoi").arg(patmatch));
        // lower right corner: 0.7..0.9 of 1280 x 960
        const QString roi = QStringLiteral(R"({"e":{"4":[{"f":0,"n":0,"x":0.7,"y":0.7,"w":0.2,"h":0.2}]},"pts":[],"px":0,"py":0})");
        QVERIFY(g.c->SetStringValue(QStringLiteral("M%1.BlobRoi").arg(blob).toUtf8().constData(), roi));
        QCOMPARE(Text(g.c, QStringLiteral("M%1.BlobRoi").arg(blob)), roi);
        QCOMPARE(Text(g.c, QStringLiteral("M%1.PatmatchRoi").arg(patmatch)), patBefore);

        probe.Attach(g.c);
        // Cleared after attaching, so only the frames of the three runs below are counted.
        probe.Clear();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(g.c->RunOnce());
            // WaitFrames(i + 1) waits until i + 1 frames in total have arrived, so each run is
            // waited for before the next starts.
            QVERIFY(probe.WaitFrames(i + 1));
        }
        // In pixels this is x 896 to 1152 and y 672 to 864: 0.7 × 1280 = 896, plus 0.2 × 1280 =
        // 256, and likewise on 960.
        const QRectF inside(0.7 * 1280, 0.7 * 960, 0.2 * 1280, 0.2 * 960);
        int seen = 0;
        for (const RunFrame& f : probe.Frames())
            for (const MODULE_RESULT& m : f.result.vecModuleResults)
                if (m.nModuleID == blob)
                    for (const RESULT_ITEM& item : m.vecItems)
                        if (item.nShapeType == 4) {
                            ++seen;
                            const QPointF c(ParamValue(item, "CenterX"), ParamValue(item, "CenterY"));
                            QVERIFY2(inside.contains(c), qPrintable(QStringLiteral("%1,%2").arg(c.x()).arg(c.y())));
                        }
        // Three runs must yield at least three such items in total, not necessarily one per run.
        QVERIFY(seen >= 3);
    }
};

// Runs each private slot as a test, calling init before each and expanding the _data rows, with no
// GUI application.
QTEST_GUILESS_MAIN(TstParamDesc)
#include "tst_paramdesc.moc"
