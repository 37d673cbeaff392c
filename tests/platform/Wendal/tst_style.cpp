/*
 * Tests, with Qt Test, a styling kit with several parts. One is a colour database loaded from XML
 * files, which also holds selector rules merged into the application sheet. Others are the string
 * forms of gradients and brushes, and per-widget setters that write stylesheet blocks keyed on
 * each widget's wendalId, one block per state and sub-control. The rest cover state-dependent
 * drawing, language switching, fonts and packaged resources. initTestCase calls
 * TVNCustomTest::Enable and UseFixedFont once, and init calls TVNCustomTest::Reset before each
 * test. Test XML is written into a temporary folder with writeFile and loaded with
 * TVNCustom::addXmlPath. Results are read from styleSheet text, from the palette after polish, or
 * from pixels drawn into a QImage.
 */
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomObject.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomQssHelper.h"
#include "TVNCustomStyleRegistry.h"
#include "TVNCustomTest.h"
#include "TVNCustomWidget.h"

#include <QApplication>
#include <QPainter>
#include <QResource>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

class TstStyle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
        QVERIFY(m_dir.isValid());
    }
    void init() { TVNCustomTest::Reset(); }

    void colorDatabaseLookup_data();
    void colorDatabaseLookup();
    void gradientMapsOntoRect();
    void gradientStringRoundTrip_data();
    void gradientStringRoundTrip();
    void addXmlPathMergesAndOverrides();
    void addXmlPathRefusesBadFiles_data();
    void addXmlPathRefusesBadFiles();
    void setterPerStateReachesStyleSheet_data();
    void setterPerStateReachesStyleSheet();
    void laterValueReplacesEarlier();
    void databaseValueResolvedOrDropped();
    void edgesCornersAndSubControls();
    void styleAppliesToWidget();
    void selectorBecomesProperty();
    void ownStyleSheetKept();
    void resetDropsValues();
    void drawWidgetUsesStateValues();
    void pictureButtonKeepsItsPictureInEveryState_data();
    void pictureButtonKeepsItsPictureInEveryState();
    void drawWidgetTakesAButtonsTextFromItsOption();
    void languageFlag();
    void readFileContentAndPredefinedSheets();
    void fontFamilyAndSubstitution();
    void substituteFamilyPrefersNarrowCjk_data();
    void substituteFamilyPrefersNarrowCjk();
    void binaryPackageInApplicationFolder();
    void userDataKept();

private:
    // Writes content into the temporary folder under name and returns its full path, or an empty
    // string when the file cannot be opened. WriteOnly truncates, so rows of the refusal test can
    // reuse the name bad.xml.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(content);
        return path;
    }
    // QTemporaryDir removes the folder and its files when the test object is destroyed.
    QTemporaryDir m_dir;
};

// The kit's key is found with or without the TVN_DB_COLOR_ prefix; the two missing rows cover both
// forms.
void TstStyle::colorDatabaseLookup_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QColor>("color");
    QTest::newRow("plain key") << "Color_Accent" << true << QColor(0xF7, 0x69, 0x00);
    QTest::newRow("prefixed key") << "TVN_DB_COLOR_Color_Accent" << true << QColor(0xF7, 0x69, 0x00);
    QTest::newRow("missing") << "Color_Does_Not_Exist" << false << QColor();
    QTest::newRow("missing prefixed") << "TVN_DB_COLOR_Color_Nope" << false << QColor();
}

void TstStyle::colorDatabaseLookup()
{
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QColor, color);
    QCOMPARE(TVNCustom::hasDataBaseColor(key), present);
    const QBrush b = TVNCustom::getDataBaseColor(key, QRect(0, 0, 10, 10));
    if (!present) {
        // The caller tells "missing" by the brush style and falls back to its own default.
        QCOMPARE(b.style(), Qt::NoBrush);
        const QColor callerDefault = b.style() == Qt::NoBrush ? QColor("#447FE2") : b.color();
        QCOMPARE(callerDefault, QColor("#447FE2"));
        return;
    }
    // A plain colour comes back as a solid brush of exactly that colour.
    QCOMPARE(b.style(), Qt::SolidPattern);
    QCOMPARE(b.color(), color);
}

void TstStyle::gradientMapsOntoRect()
{
    // Two entries: a left-to-right red-to-blue gradient in box units, and an eight-digit hex
    // colour.
    const QString path = writeFile(QStringLiteral("grad.xml"), R"X(<Wendal version="1">
  <Color key="Color_Test_Grad" value="qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 #FF0000, stop:1 #0000FF)"/>
  <Color key="Color_Test_Alpha" value="#5C447FE2"/>
</Wendal>)X");
    QVERIFY(TVNCustom::addXmlPath(path));
    const QBrush b = TVNCustom::getDataBaseColor(QStringLiteral("Color_Test_Grad"), QRect(10, 20, 100, 40));
    QCOMPARE(b.style(), Qt::LinearGradientPattern);
    const auto* g = static_cast<const QLinearGradient*>(b.gradient());
    // Mapped onto QRect(10, 20, 100, 40): x1:0 gives 10, and x2:1 gives 10 + 100 = 110. Both y
    // values are 0, so both points sit at the top edge, 20.
    QCOMPARE(g->start(), QPointF(10, 20));
    QCOMPARE(g->finalStop(), QPointF(110, 20));
    QCOMPARE(g->stops().first().second, QColor(Qt::red));
    QCOMPARE(g->stops().last().second, QColor(Qt::blue));
    // Empty rect: the gradient keeps box coordinates so it fits whatever is filled.
    const QBrush e = TVNCustom::getDataBaseColor(QStringLiteral("Color_Test_Grad"), QRect());
    QCOMPARE(e.gradient()->coordinateMode(), QGradient::ObjectBoundingMode);
    // "#AARRGGBB" keeps the alpha first.
    const QColor a = TVNCustom::getDataBaseColor(QStringLiteral("Color_Test_Alpha")).color();
    QCOMPARE(a.alpha(), 0x5C);
    // Masking with 0xFFFFFF drops the alpha byte so that only the RGB part is compared.
    QCOMPARE(a.rgb() & 0xFFFFFF, 0x447FE2u);
}

void TstStyle::gradientStringRoundTrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("linear") << 0;
    QTest::newRow("radial") << 1;
}

void TstStyle::gradientStringRoundTrip()
{
    QFETCH(int, kind);
    // Either kind is held in one QGradient, so the same round trip runs for both rows.
    QGradient g;
    if (kind == 0)
        g = QLinearGradient(0, 0, 0, 1);
    else
        g = QRadialGradient(0.5, 0.5, 0.5);
    // Three stops, one with partial alpha and one at 0.25, so the text must keep alpha and
    // fractional positions.
    g.setColorAt(0, QColor(10, 20, 30, 40));
    g.setColorAt(0.25, QColor("#447FE2"));
    g.setColorAt(1, Qt::white);
    const QString text = TVNCustom::gradient2String(g);
    QVERIFY2(text.startsWith(kind == 0 ? "qlineargradient(" : "qradialgradient("), qPrintable(text));
    const QBrush back = TVNCustom::brushFromString(text);
    QVERIFY(back.gradient());
    QCOMPARE(back.gradient()->type(), g.type());
    // Stops must match exactly, positions and colours alike.
    QCOMPARE(back.gradient()->stops(), g.stops());

    // The text is also accepted by the background setter.
    TVNCustomWidget w;
    w.cSetBackgroundColor(text);
    QVERIFY(w.styleSheet().contains(text));
}

void TstStyle::addXmlPathMergesAndOverrides()
{
    // The first file sets Merge_A and, under the prefixed key form, Merge_B. It also adds a
    // selector rule that names Merge_A by its prefixed key.
    const QString first = writeFile(QStringLiteral("a.xml"), R"X(<Wendal version="1">
  <Color key="Color_Merge_A" value="#111111"/>
  <Color key="TVN_DB_COLOR_Color_Merge_B" value="#222222"/>
  <Selector name="OT_Test_Sel"><![CDATA[QPushButton[styleSelector="OT_Test_Sel"]{color:TVN_DB_COLOR_Color_Merge_A;}]]></Selector>
</Wendal>)X");
    const QString second = writeFile(QStringLiteral("b.xml"), R"X(<Wendal version="1">
  <Color key="Color_Merge_A" value="#333333"/>
</Wendal>)X");
    // Loaded in order: the second file's Merge_A replaces the first's, while Merge_B from the
    // first stays.
    QVERIFY(TVNCustom::addXmlPath(first));
    QVERIFY(TVNCustom::addXmlPath(second));
    QCOMPARE(TVNCustom::getDataBaseColor(QStringLiteral("Color_Merge_A")).color(), QColor("#333333"));
    QCOMPARE(TVNCustom::getDataBaseColor(QStringLiteral("Color_Merge_B")).color(), QColor("#222222"));
    QVERIFY(TVNCustom::selectorStyleSheet(QStringLiteral("OT_Test_Sel")).contains("OT_Test_Sel"));
    // Kit defaults survive a merge, and colour names inside rules are resolved.
    QVERIFY(TVNCustom::hasDataBaseColor(QStringLiteral("Color_Accent")));
    const QString app = qApp->styleSheet();
    // The rule appears with the prefixed name replaced by the merged value #333333, and no
    // prefixed name remains anywhere in the application sheet.
    QVERIFY(app.contains(QStringLiteral("QPushButton[styleSelector=\"OT_Test_Sel\"]{color:#333333;}")));
    QVERIFY(!app.contains(QStringLiteral("TVN_DB_COLOR_")));
}

void TstStyle::addXmlPathRefusesBadFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    // Rows cover text that is not XML, an unclosed root, another root element, a Color lacking its
    // key placed after a good one, and an empty file. The good Color_Bad_X entries let the test
    // show that a refused file merges nothing.
    QTest::newRow("not xml") << QByteArray("hello");
    QTest::newRow("unclosed") << QByteArray("<Wendal><Color key=\"Color_Bad_X\" value=\"#010101\"/>");
    QTest::newRow("wrong root") << QByteArray("<Style><Color key=\"Color_Bad_X\" value=\"#010101\"/></Style>");
    QTest::newRow("color without key") << QByteArray("<Wendal><Color key=\"Color_Bad_X\" value=\"#010101\"/><Color value=\"#1\"/></Wendal>");
    QTest::newRow("empty") << QByteArray();
}

void TstStyle::addXmlPathRefusesBadFiles()
{
    QFETCH(QByteArray, content);
    const QString before = qApp->styleSheet();
    QVERIFY(!TVNCustom::addXmlPath(writeFile(QStringLiteral("bad.xml"), content)));
    // A path that does not exist is refused as well.
    QVERIFY(!TVNCustom::addXmlPath(m_dir.filePath(QStringLiteral("missing.xml"))));
    // Nothing of a refused file is merged.
    QVERIFY(!TVNCustom::hasDataBaseColor(QStringLiteral("Color_Bad_X")));
    QCOMPARE(qApp->styleSheet(), before);
}

void TstStyle::setterPerStateReachesStyleSheet_data()
{
    // States 0 to 3 map to no pseudo-state, :hover, :pressed and :disabled in the generated
    // selector.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("pseudo");
    QTest::newRow("normal") << 0 << "";
    QTest::newRow("hover") << 1 << ":hover";
    QTest::newRow("pressed") << 2 << ":pressed";
    QTest::newRow("disabled") << 3 << ":disabled";
}

void TstStyle::setterPerStateReachesStyleSheet()
{
    QFETCH(int, state);
    QFETCH(QString, pseudo);
    TVNCustomPushButton b;
    b.cSetFontColor(QStringLiteral("#123456"), state);
    b.cSetBackgroundColor(QStringLiteral("#5C447FE2"), state);
    b.cSetFontSize(15, state);
    b.cSetBorderRadius(6, 4, state);
    b.cSetAttributeValue(QStringLiteral("Padding"), QStringLiteral("2px 4px"), state);
    // The block for a state starts with the widget's id selector followed by the pseudo-state and
    // an opening brace, e.g. *[wendalId="id"]:hover{ for state 1.
    const QString sel = QStringLiteral("*[wendalId=\"%1\"]%2{").arg(b.cObjectId()).arg(pseudo);
    const QString sheet = b.styleSheet();
    const int at = sheet.indexOf(sel);
    QVERIFY2(at >= 0, qPrintable(sheet));
    // Cuts from the selector up to its closing brace, so only that state's declarations are
    // searched.
    const QString block = sheet.mid(at, sheet.indexOf(QLatin1Char('}'), at) - at);
    QVERIFY(block.contains(QStringLiteral("color:#123456;")));
    QVERIFY(block.contains(QStringLiteral("background:#5C447FE2;")));
    QVERIFY(block.contains(QStringLiteral("font-size:15px;")));
    QVERIFY(block.contains(QStringLiteral("border-radius:6px;")));
    // The attribute name Padding is written as the property padding.
    QVERIFY(block.contains(QStringLiteral("padding:2px 4px;")));
    // Only the given state carries the values.
    QCOMPARE(sheet.count(QStringLiteral("color:#123456;")), 1);
    QCOMPARE(b.cGetAttributeValue(QStringLiteral("FontColor"), state), QStringLiteral("#123456"));
    // (state + 1) % 4 is another of the four states, e.g. 3 gives 0, and that state must hold no
    // FontColor.
    QCOMPARE(b.cGetAttributeValue(QStringLiteral("FontColor"), (state + 1) % 4), QString());
}

void TstStyle::laterValueReplacesEarlier()
{
    // The second normal-state colour replaces the first, while the hover value keeps its own
    // block.
    TVNCustomLabel l;
    l.cSetFontColor(QStringLiteral("#111111"));
    l.cSetFontColor(QStringLiteral("#222222"), 1);
    l.cSetFontColor(QStringLiteral("#333333"));
    QVERIFY(!l.styleSheet().contains(QStringLiteral("#111111")));
    QVERIFY(l.styleSheet().contains(QStringLiteral("color:#333333;")));
    QVERIFY(l.styleSheet().contains(QStringLiteral(":hover{color:#222222;}")));
    // A normal block comes before the state blocks so the states win.
    QVERIFY(l.styleSheet().indexOf(QStringLiteral("#333333")) < l.styleSheet().indexOf(QStringLiteral("#222222")));
}

void TstStyle::databaseValueResolvedOrDropped()
{
    TVNCustomWidget w;
    // Prefixed keys are looked up when the sheet is built: the known key becomes its colour, and
    // the unknown one yields nothing.
    w.cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_Accent"));
    w.cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_Not_There"));
    QVERIFY(w.styleSheet().contains(QStringLiteral("background:#F76900;")));
    // A missing key gives no rule rather than an error or a bogus value.
    QVERIFY(!w.styleSheet().contains(QStringLiteral("color:")));
    // The attribute keeps the raw text as set, even though it produced no rule.
    QCOMPARE(w.cGetAttributeValue(QStringLiteral("FontColor")), QStringLiteral("TVN_DB_COLOR_Color_Not_There"));
}

void TstStyle::edgesCornersAndSubControls()
{
    TVNCustomWidget w;
    // As the assertions read: edge 2 writes border-bottom, edge 0 border-top, corner 1 top-right,
    // and state 1 is hover. Setting a width also adds border-style:solid.
    w.cSetBorderColor(QStringLiteral("#AAAAAA"), 2);
    w.cSetBorderWidth(2, 0);
    w.cSetBorderRadius(3, 1);
    w.cSetBackgroundImage(QStringLiteral(":/Wendal/btn/search.png"), 1);
    // Each sub-control entry gives its own block as ::name appended to the widget selector,
    // whether or not the entry already starts with ::.
    w.cSetFontColor(QStringLiteral("#010203"), 0, {QStringLiteral("item"), QStringLiteral("::drop-down")});
    const QString s = w.styleSheet();
    QVERIFY2(s.contains(QStringLiteral("border-bottom-color:#AAAAAA;")), qPrintable(s));
    QVERIFY(s.contains(QStringLiteral("border-top-width:2px;")));
    QVERIFY(s.contains(QStringLiteral("border-style:solid;")));
    QVERIFY(s.contains(QStringLiteral("border-top-right-radius:3px;")));
    QVERIFY(s.contains(QStringLiteral(":hover{background-image:url(\":/Wendal/btn/search.png\");")));
    const QString base = QStringLiteral("*[wendalId=\"%1\"]").arg(w.cObjectId());
    QVERIFY(s.contains(base + QStringLiteral("::item{color:#010203;}")));
    QVERIFY(s.contains(base + QStringLiteral("::drop-down{color:#010203;}")));
}

void TstStyle::styleAppliesToWidget()
{
    TVNCustomLabel l(QStringLiteral("text"));
    l.cSetFontColor(QStringLiteral("#12AB34"));
    // ensurePolished applies the stylesheet, so the palette shows the rule's colour.
    l.ensurePolished();
    QCOMPARE(l.palette().color(QPalette::WindowText), QColor("#12AB34"));
    // Another kit widget is not touched by this one's rules.
    TVNCustomLabel other(QStringLiteral("other"), &l);
    other.ensurePolished();
    // A child label with its own id keeps a different text colour.
    QVERIFY(other.palette().color(QPalette::WindowText) != QColor("#12AB34"));
}

void TstStyle::selectorBecomesProperty()
{
    TVNCustomPushButton b(QStringLiteral("Run"));
    // The selector is stored as the styleSelector property; the OT_Btn_Orangle_Main rule gives
    // white button text once polished.
    b.cSetStyleSelector(QStringLiteral("OT_Btn_Orangle_Main"));
    QCOMPARE(b.property("styleSelector").toString(), QStringLiteral("OT_Btn_Orangle_Main"));
    b.ensurePolished();
    QCOMPARE(b.palette().color(QPalette::ButtonText), QColor(Qt::white));
    b.cSetStyleSelector(QStringLiteral("OT_Unknown_Selector")); // no rule, no error
    QCOMPARE(b.cStyleSelector(), QStringLiteral("OT_Unknown_Selector"));
    // An integer selector is stored as its decimal text.
    b.cSetStyleSelector(3);
    QCOMPARE(b.property("styleSelector").toString(), QStringLiteral("3"));
    // Each listed predefined name must have a non-empty rule in the loaded defaults.
    for (const char* name : {"OT_Btn_Orangle_Main", "OT_Btn_White_Sub", "OT_Btn_Black_Sub", "OT_Btn_Next_Selector",
                             "OT_Btn_WhiteBakground", "OT_Btn_Gray_Main", "OT_Menu_GrayWhite", "OT_Menu_DarkBlack",
                             "Menu", "OT_MultiClient", "OT_MultiCameraMng"})
        QVERIFY2(!TVNCustom::selectorStyleSheet(QString::fromLatin1(name)).isEmpty(), name);
}

void TstStyle::ownStyleSheetKept()
{
    TVNCustomLabel l;
    // The owner's own text is kept, and repeated setter calls leave only one kit block. Resetting
    // leaves exactly the owner's text.
    l.setStyleSheet(QStringLiteral("QLabel{margin:3px;}"));
    l.cSetFontColor(QStringLiteral("#101010"));
    l.cSetFontColor(QStringLiteral("#202020"));
    QVERIFY(l.styleSheet().contains(QStringLiteral("QLabel{margin:3px;}")));
    QCOMPARE(l.styleSheet().count(QStringLiteral("wendalId")), 1);
    l.cResetAllValue();
    QCOMPARE(l.styleSheet(), QStringLiteral("QLabel{margin:3px;}"));
    // Without text of its own the sheet is exactly the kit's.
    TVNCustomLabel plain;
    plain.cSetFontColor(QStringLiteral("#101010"));
    plain.cSetFontSize(12);
    QCOMPARE(plain.styleSheet(), plain.cStyleSheet());
    plain.setStyleSheet(QStringLiteral("QLabel{margin:1px;}")); // replaces the kit's text
    plain.cSetFontSize(13);
    QVERIFY(plain.styleSheet().contains(QStringLiteral("QLabel{margin:1px;}")));
    QVERIFY(plain.styleSheet().contains(QStringLiteral("font-size:13px;")));
    // Once the owner has text of its own, styleSheet holds it beside the kit's part, so it differs
    // from cStyleSheet.
    QVERIFY(plain.styleSheet() != plain.cStyleSheet());

    // Bare declarations of the owner's stay in force and the combined sheet still parses.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        warnings << m;
    });
    TVNCustomLabel bare;
    bare.setStyleSheet(QStringLiteral("margin:2px;"));
    bare.cSetFontSize(14);
    bare.show();
    // Showing the label and running events makes Qt parse the combined sheet, and any parse
    // warning goes to the handler.
    QCoreApplication::processEvents();
    // Restored before the checks so that failures log normally.
    qInstallMessageHandler(previous);
    // Bare declarations are wrapped in a universal-selector block.
    QVERIFY(bare.styleSheet().contains(QStringLiteral("* {margin:2px;}")));
    QVERIFY(bare.styleSheet().contains(QStringLiteral("font-size:14px;")));
    QVERIFY2(warnings.filter(QStringLiteral("Could not parse")).isEmpty(), qPrintable(warnings.join('\n')));
}

void TstStyle::resetDropsValues()
{
    TVNCustomPushButton b;
    b.cSetFontColor(QStringLiteral("#123456"));
    b.cSetIcon(QStringLiteral(":/Wendal/btn/search.png"));
    QVERIFY(!b.icon().isNull());
    // Reset clears the sheet, the icon set through cSetIcon and the stored attribute values.
    b.cResetAllValue();
    QCOMPARE(b.styleSheet(), QString());
    QVERIFY(b.icon().isNull());
    QCOMPARE(b.cGetAttributeValue(QStringLiteral("FontColor")), QString());
}

void TstStyle::drawWidgetUsesStateValues()
{
    // Normal is red and hover green; the sunken state has no value of its own and is expected to
    // draw the normal red.
    TVNCustomWidget w;
    w.resize(20, 20);
    w.cSetBackgroundColor(QStringLiteral("#FF0000"));
    w.cSetBackgroundColor(QStringLiteral("#00FF00"), 1);
    QImage img(20, 20, QImage::Format_ARGB32);
    for (auto [state, expected] : {std::pair<QStyle::State, QRgb>{QStyle::State_Enabled, 0xFFFF0000},
                                   {QStyle::State_Enabled | QStyle::State_MouseOver, 0xFF00FF00},
                                   {QStyle::State_Enabled | QStyle::State_Sunken, 0xFFFF0000}}) {
        img.fill(Qt::white);
        QPainter p(&img);
        QStyleOption opt;
        opt.state = state;
        w.cDrawWidget(&p, QRect(0, 0, 20, 20), &opt);
        p.end();
        // The centre pixel shows the fill drawn for that state.
        QCOMPARE(img.pixel(10, 10), expected);
    }
}

void TstStyle::pictureButtonKeepsItsPictureInEveryState_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("normal") << "normal";
    QTest::newRow("hovered") << "hovered";
    QTest::newRow("pressed") << "pressed";
}

// A picture button whose hovered and pressed states have a colour and a frame of their own (as
// the tool list's Copy and Delete) shows its picture over that colour, not an empty square.
void TstStyle::pictureButtonKeepsItsPictureInEveryState()
{
    QFETCH(QString, state);
    TVNCustomPushButton b;
    b.cSetBackgroundImage(QStringLiteral(":/Wendal/btn/search.png"), TVNCustom::StateNormal);
    b.setFixedSize(32, 32);
    b.cSetBorderWidth(1, TVNCustom::EdgeAll);
    for (int st : {int(TVNCustom::StateHover), int(TVNCustom::StatePressed)}) {
        b.cSetBorderColor(QStringLiteral("#447FE2"), TVNCustom::EdgeAll, st);
        b.cSetBackgroundColor(QStringLiteral("#2276A5FF"), st);
    }
    b.ensurePolished();
    // Drawn by the button's style in that state, as its paint event draws it.
    QStyleOptionButton option;
    option.initFrom(&b);
    // initFrom can set hover or sunken from the widget's real state; clearing both first makes the
    // row's state the only one set.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken);
    if (state == QLatin1String("hovered"))
        option.state |= QStyle::State_MouseOver;
    else if (state == QLatin1String("pressed"))
        option.state |= QStyle::State_Sunken;
    QImage face(b.size(), QImage::Format_ARGB32);
    face.fill(Qt::black);
    QPainter painter(&face);
    b.style()->drawControl(QStyle::CE_PushButton, &option, &painter, &b);
    painter.end();
    // The colours inside the frame: the picture's several, or a bare ground's one.
    QSet<QRgb> colours;
    // The 4-pixel inset keeps the 1-pixel frame out of the sample, so more than three colours can
    // only come from the picture.
    for (int y = 4; y < face.height() - 4; ++y)
        for (int x = 4; x < face.width() - 4; ++x)
            colours.insert(face.pixel(x, y));
    QVERIFY2(colours.size() > 3, qPrintable(QStringLiteral("%1 colour(s) inside the %2 button; its sheet: %3")
                                                 .arg(colours.size())
                                                 .arg(state, b.styleSheet())));
}

// A face whose text depends on its state (the login button) hands the text in the option.
void TstStyle::drawWidgetTakesAButtonsTextFromItsOption()
{
    TVNCustomPushButton b(QStringLiteral("Own"));
    b.resize(80, 30);
    b.cSetBackgroundColor(QStringLiteral("#FFFFFF"));
    b.cSetFontColor(QStringLiteral("#000000"));
    // A non-null faceText draws with a button option carrying that text; null draws with a plain
    // QStyleOption, leaving the text to the button itself.
    auto draw = [&b](const QString* faceText) {
        QImage img(80, 30, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QStyleOptionButton opt;
        opt.state = QStyle::State_Enabled;
        if (faceText) {
            opt.text = *faceText;
            b.cDrawWidget(&p, QRect(0, 0, 80, 30), &opt);
        } else {
            QStyleOption plain;
            plain.state = QStyle::State_Enabled;
            b.cDrawWidget(&p, QRect(0, 0, 80, 30), &plain);
        }
        return img;
    };
    const QString empty, other = QStringLiteral("Log Out"), own = QStringLiteral("Own");
    const QImage blank = draw(&empty);
    QImage white(80, 30, QImage::Format_ARGB32);
    white.fill(Qt::white);
    // An empty option text draws nothing at all on the white face.
    QCOMPARE(blank, white);
    // Handing the button's own text matches drawing without a button option.
    QCOMPARE(draw(&own), draw(nullptr));
    QVERIFY(draw(&other) != draw(&own));
}

void TstStyle::languageFlag()
{
    // The test expects English at the start.
    QCOMPARE(TVNCustom::language(), int(TVNCustom::LanguageEnglish));
    TVNCustomWidget w;
    QCOMPARE(w.cLanguageString(), QStringLiteral("EN"));
    TVNCustom::setLanguage(TVNCustom::LanguageChinese);
    // LanguageChinese compares equal to 0 here.
    QCOMPARE(TVNCustom::language(), 0);
    QCOMPARE(w.cLanguageString(), QStringLiteral("CN"));
    QCOMPARE(TVNCustom::kitText("Cancel"), QStringLiteral("取消"));
    w.cLanguageChange();
    QCOMPARE(w.property("LanguageString").toString(), QStringLiteral("CN"));
    TVNCustom::setLanguage(7); // not a language: ignored
    QCOMPARE(TVNCustom::language(), 0);
    TVNCustom::setLanguage(TVNCustom::LanguageEnglish);
    QCOMPARE(TVNCustom::kitText("Cancel"), QStringLiteral("Cancel"));
    // Text without a translation comes back unchanged.
    QCOMPARE(TVNCustom::kitText("Unknown text"), QStringLiteral("Unknown text"));
}

void TstStyle::readFileContentAndPredefinedSheets()
{
    // Reads the default style from resources, a UTF-8 file with CJK text, and a missing file,
    // which gives an empty string.
    QVERIFY(TVNCustom::readFileContent(QStringLiteral(":/Wendal/Style/Default.xml")).contains("<Wendal"));
    const QString utf8 = writeFile(QStringLiteral("t.txt"), QStringLiteral("相机 ok").toUtf8());
    QCOMPARE(TVNCustom::readFileContent(utf8), QStringLiteral("相机 ok"));
    QCOMPARE(TVNCustom::readFileContent(m_dir.filePath(QStringLiteral("none.txt"))), QString());
    // Predefined sheet 9 holds table view rules; an unknown number gives an empty string.
    QVERIFY(TVNCustom::styleSheet(9).contains(QStringLiteral("QTableView")));
    QCOMPARE(TVNCustom::styleSheet(12345), QString());
    QVERIFY(!QPixmap(QStringLiteral(":/Wendal/btn/shut-down.png")).isNull());
}

void TstStyle::fontFamilyAndSubstitution()
{
    // With test mode on, the global family, the substitute for the usual desktop family and the
    // application font all use the fixed family. Turning the mode off gives back the usual name,
    // and the test turns it on again before ending.
    QCOMPARE(TVNCustom::globalFontFamily(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFont::substitute(QStringLiteral("Microsoft YaHei")).toLower(), QStringLiteral("dejavu sans"));
    QCOMPARE(QApplication::font().family(), QStringLiteral("DejaVu Sans"));
    TVNCustomTest::Enable(false);
    QCOMPARE(TVNCustom::globalFontFamily(), QStringLiteral("Microsoft YaHei"));
    TVNCustomTest::Enable(true);
}

void TstStyle::substituteFamilyPrefersNarrowCjk_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");
    // Rows list installed families. The expected results are: the WenQuanYi family when both CJK
    // families exist, the Noto family otherwise, and a case-insensitive match that returns the
    // canonical spelling. With no CJK family installed, the installed family is returned.
    QTest::newRow("both") << QStringList{"DejaVu Sans", "Noto Sans CJK SC", "WenQuanYi Micro Hei"}
                          << "WenQuanYi Micro Hei";
    QTest::newRow("noto") << QStringList{"DejaVu Sans", "Noto Sans CJK SC"} << "Noto Sans CJK SC";
    QTest::newRow("case") << QStringList{"wenquanyi micro hei"} << "WenQuanYi Micro Hei";
    QTest::newRow("none") << QStringList{"DejaVu Sans"} << "DejaVu Sans";
}

void TstStyle::substituteFamilyPrefersNarrowCjk()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    QCOMPARE(TVNCustomStyleRegistry::substituteFamily(installed), expected);
}

void TstStyle::binaryPackageInApplicationFolder()
{
    // The compiled package must sit in an rcc folder next to the test binary. It is mounted under
    // /pkg so that its paths stay apart from the built-in :/Wendal ones.
    const QString rcc = QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Wendal_Default.rcc");
    QVERIFY2(QFile::exists(rcc), qPrintable(rcc));
    QVERIFY(QResource::registerResource(rcc, QStringLiteral("/pkg")));
    QFile style(QStringLiteral(":/pkg/Wendal/Style/Default.xml"));
    QVERIFY(style.open(QIODevice::ReadOnly));
    TVNCustomStyleRegistry::Description d;
    // parse fills a Description from the raw bytes; the packaged default must define the
    // OT_Btn_Orangle_Main selector.
    QVERIFY(TVNCustomStyleRegistry::parse(style.readAll(), &d));
    style.close();
    QVERIFY(d.selectors.contains(QStringLiteral("OT_Btn_Orangle_Main")));
    QVERIFY(!QPixmap(QStringLiteral(":/pkg/Wendal/btn/shut-down.png")).isNull());
    // Unregistered with the same root it was mounted under.
    QResource::unregisterResource(rcc, QStringLiteral("/pkg"));
}

void TstStyle::userDataKept()
{
    TVNCustomPushButton b;
    // There is no user data until it is set.
    QVERIFY(!b.cUserData().isValid());
    b.cSetUserData(QStringLiteral("3"));
    QCOMPARE(b.cUserData().toString(), QStringLiteral("3"));
    int payload = 7;
    b.cSetPrivateData(&payload);
    // The same address comes back.
    QCOMPARE(b.cPrivateData(), static_cast<void*>(&payload));
    b.cSetClassName(QStringLiteral("YdLabelEdit"));
    b.cSetParentClassName(QStringLiteral("TVNCustomTitleBar"));
    // Class names are exposed as the className and parentClassName properties.
    QCOMPARE(b.property("className").toString(), QStringLiteral("YdLabelEdit"));
    QCOMPARE(b.property("parentClassName").toString(), QStringLiteral("TVNCustomTitleBar"));
}

QTEST_MAIN(TstStyle)
#include "tst_style.moc"
