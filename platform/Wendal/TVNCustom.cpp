/*
 * Provides the widget kit's free helpers. It reads the colour database and style registry, and it
 * parses and writes style-sheet colour and gradient texts. It runs the kit's file and colour
 * dialogs, which tests can answer through TVNCustomTest instead of a real dialog. It also keeps a
 * main dialog used as the default parent, an ending flag that makes every dialog here return as
 * cancelled, and the kit's text language. Most calls go through
 * TVNCustomStyleRegistry::instance(), so the registry is created on first use by any of them.
 */
#include "TVNCustom.h"

#include "TVNCustomStyleRegistry.h"
#include "TVNCustomTest.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>

#ifdef WENDAL_HAVE_SYSPORT
#include "FileDialogFolder.h"
#endif

namespace {

// Holds the shared main-dialog pointer in a function-local static. Because it is a QPointer,
// mainDialog() returns null once that widget is destroyed, and never a dangling pointer.
QPointer<QWidget>& mainDialogRef()
{
    static QPointer<QWidget> w;
    return w;
}

// Splits "a, b(c, d), e" at top-level commas.
QStringList splitTopLevel(const QString& s)
{
    // Keeps a depth count so that commas inside parentheses stay in their part: "x1:0, stop:0
    // rgba(1, 2, 3, 4)" gives "x1:0" and "stop:0 rgba(1, 2, 3, 4)". An empty input gives one empty
    // part.
    QStringList parts;
    int depth = 0;
    int start = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts << s.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    // The text after the last top-level comma becomes the final part, so n top-level commas always
    // give n+1 parts.
    parts << s.mid(start).trimmed();
    return parts;
}

// Parses rgb()/rgba() text, "transparent" (in any case) or anything QColor accepts. On unparsable
// text it returns an invalid QColor, which callers check with isValid().
QColor parseColor(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression rgba(
        QStringLiteral("^rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*(?:,\\s*([\\d.]+%?)\\s*)?\\)$"));
    const auto m = rgba.match(t);
    if (m.hasMatch()) {
        QColor c(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // How the fourth value is read depends on its form. "50%" gives alpha 0.5. "0.5", "1" or
        // "0" are read as a fraction, so "1" is fully opaque. A value such as "128", with no dot
        // and above 1, is read as 0..255. Every form is bounded to its range.
        if (!m.captured(4).isEmpty()) {
            QString a = m.captured(4);
            if (a.endsWith(QLatin1Char('%')))
                c.setAlphaF(qBound(0.0, a.chopped(1).toDouble() / 100.0, 1.0));
            else if (a.contains(QLatin1Char('.')) || a.toDouble() <= 1.0)
                c.setAlphaF(qBound(0.0, a.toDouble(), 1.0));
            else
                c.setAlpha(qBound(0, a.toInt(), 255));
        }
        return c;
    }
    // This is checked by hand because the rgba pattern above does not match "transparent".
    if (t.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0)
        return QColor(Qt::transparent);
    return QColor(t); // "#RRGGBB", "#AARRGGBB", names
}

const QHash<QString, QString>& chineseTexts()
{
    static const QHash<QString, QString> t = {
        {QStringLiteral("OK"), QStringLiteral("确定")},
        {QStringLiteral("Cancel"), QStringLiteral("取消")},
        {QStringLiteral("Prompt"), QStringLiteral("提示")},
        {QStringLiteral("Error"), QStringLiteral("错误")},
        {QStringLiteral("Warning"), QStringLiteral("警告")},
        {QStringLiteral("Information"), QStringLiteral("信息")},
        {QStringLiteral("Details"), QStringLiteral("详细信息")},
        {QStringLiteral("Open"), QStringLiteral("打开")},
        {QStringLiteral("Copy"), QStringLiteral("复制")},
        {QStringLiteral("Loading..."), QStringLiteral("加载中...")},
        {QStringLiteral("The camera does not answer."), QStringLiteral("相机没有应答。")},
        {QStringLiteral("Close the window to exit."), QStringLiteral("关闭窗口即可退出。")},
        {QStringLiteral("Saved successfully."), QStringLiteral("保存成功。")},
        {QStringLiteral("Minimize"), QStringLiteral("最小化")},
        {QStringLiteral("Maximize"), QStringLiteral("最大化")},
        {QStringLiteral("Close"), QStringLiteral("关闭")},
        {QStringLiteral("Select Folder"), QStringLiteral("选择文件夹")},
    };
    return t;
}

} // namespace

namespace TVNCustom {

QString dataBaseColorValue(const QString& key)
{
    return TVNCustomStyleRegistry::instance()->color(key);
}

bool hasDataBaseColor(const QString& key)
{
    return TVNCustomStyleRegistry::instance()->hasColor(key);
}

// A missing key gives QBrush(), whose style is Qt::NoBrush. Callers compare against that to fall
// back to their own colour.
QBrush getDataBaseColor(const QString& key, const QRect& rect)
{
    auto* reg = TVNCustomStyleRegistry::instance();
    if (!reg->hasColor(key))
        return QBrush();
    return brushFromString(reg->color(key), rect);
}

QBrush brushFromString(const QString& value, const QRect& rect)
{
    const QString v = value.trimmed();
    const int paren = v.indexOf(QLatin1Char('('));
    // Only text with something before a '(' gets a function name. A bare "(…)" or plain colour
    // text leaves fn empty and goes to the solid-colour path at the end.
    const QString fn = paren > 0 ? v.left(paren).trimmed().toLower() : QString();
    if (fn == QLatin1String("qlineargradient") || fn == QLatin1String("qradialgradient")
        || fn == QLatin1String("qconicalgradient")) {
        if (!v.endsWith(QLatin1Char(')')))
            return QBrush();
        // Passes only the text between the outer parentheses: with paren at 15 and size 40,
        // mid(16, 23) drops both the '(' and the final ')'.
        const QStringList args = splitTopLevel(v.mid(paren + 1, v.size() - paren - 2));
        QHash<QString, double> num;
        QGradientStops stops;
        QGradient::Spread spread = QGradient::PadSpread;
        for (const QString& a : args) {
            // A stop is "stop:<pos> <colour>", split at the first space after the prefix. A bad
            // position or colour rejects the whole gradient rather than skipping that stop.
            // Positions are bounded to 0..1.
            if (a.startsWith(QLatin1String("stop:"))) {
                const QString rest = a.mid(5).trimmed();
                const int sp = rest.indexOf(QLatin1Char(' '));
                if (sp < 0)
                    return QBrush();
                bool ok = false;
                const double pos = rest.left(sp).toDouble(&ok);
                const QColor c = parseColor(rest.mid(sp + 1));
                if (!ok || !c.isValid())
                    return QBrush();
                stops << qMakePair(qBound(0.0, pos, 1.0), c);
                continue;
            }
            const int colon = a.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            const QString k = a.left(colon).trimmed();
            const QString val = a.mid(colon + 1).trimmed();
            // Keys other than spread are stored as numbers, so unknown keys are kept but never
            // read. An unknown spread word falls back to pad.
            if (k == QLatin1String("spread"))
                spread = val == QLatin1String("reflect") ? QGradient::ReflectSpread
                         : val == QLatin1String("repeat") ? QGradient::RepeatSpread : QGradient::PadSpread;
            else
                num.insert(k, val.toDouble());
        }
        // A gradient without stops would paint nothing, so it is reported as not understood.
        if (stops.isEmpty())
            return QBrush();
        // Missing linear coordinates default to 0, while radial and conical centre, focus and
        // radius default to 0.5, the middle of the box. g is also used below to choose the type
        // when a rect is given.
        QGradient g;
        if (fn == QLatin1String("qlineargradient"))
            g = QLinearGradient(num.value(QStringLiteral("x1")), num.value(QStringLiteral("y1")),
                                num.value(QStringLiteral("x2")), num.value(QStringLiteral("y2")));
        else if (fn == QLatin1String("qradialgradient"))
            g = QRadialGradient(num.value(QStringLiteral("cx"), 0.5), num.value(QStringLiteral("cy"), 0.5),
                                num.value(QStringLiteral("radius"), 0.5), num.value(QStringLiteral("fx"), 0.5),
                                num.value(QStringLiteral("fy"), 0.5));
        else
            g = QConicalGradient(num.value(QStringLiteral("cx"), 0.5), num.value(QStringLiteral("cy"), 0.5),
                                 num.value(QStringLiteral("angle")));
        g.setStops(stops);
        g.setSpread(spread);
        // With no rectangle, the 0..1 values are kept as fractions of whatever the brush later
        // fills, through ObjectBoundingMode.
        if (rect.isEmpty()) {
            g.setCoordinateMode(QGradient::ObjectBoundingMode);
            return QBrush(g);
        }
        // Map the 0..1 box onto the caller's rectangle.
        auto mapPt = [&](double x, double y) {
            // Example: with rect (10, 20, 100×50), x1:0 y1:0 x2:1 y2:0 maps to (10, 20)–(110, 20).
            return QPointF(rect.left() + x * rect.width(), rect.top() + y * rect.height());
        };
        if (g.type() == QGradient::LinearGradient) {
            QLinearGradient lg(mapPt(num.value(QStringLiteral("x1")), num.value(QStringLiteral("y1"))),
                               mapPt(num.value(QStringLiteral("x2")), num.value(QStringLiteral("y2"))));
            lg.setStops(stops);
            lg.setSpread(spread);
            return QBrush(lg);
        }
        if (g.type() == QGradient::RadialGradient) {
            // The radius scales by the longer side: radius 0.5 on a 100×50 rect gives 50.
            const double r = num.value(QStringLiteral("radius"), 0.5) * qMax(rect.width(), rect.height());
            QRadialGradient rg(mapPt(num.value(QStringLiteral("cx"), 0.5), num.value(QStringLiteral("cy"), 0.5)), r,
                               mapPt(num.value(QStringLiteral("fx"), 0.5), num.value(QStringLiteral("fy"), 0.5)));
            rg.setStops(stops);
            rg.setSpread(spread);
            return QBrush(rg);
        }
        QConicalGradient cg(mapPt(num.value(QStringLiteral("cx"), 0.5), num.value(QStringLiteral("cy"), 0.5)),
                            num.value(QStringLiteral("angle")));
        cg.setStops(stops);
        return QBrush(cg);
    }
    const QColor c = parseColor(v);
    if (!c.isValid())
        return QBrush();
    return QBrush(c);
}

QString readFileContent(const QString& path)
{
    TVNCustomStyleRegistry::instance(); // makes sure the kit's resources are registered
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString globalFontFamily()
{
    if (TVNCustomTest::IsEnabled())
        return QStringLiteral("DejaVu Sans");
    return QStringLiteral("Microsoft YaHei");
}

// Writes the text form that brushFromString reads back. It uses the gradient's own coordinates as
// they are, and gives an empty string for types other than linear, radial and conical.
QString gradient2String(const QGradient& gradient)
{
    // Alpha is written as an integer 0..255, which parseColor reads as 0..255 when it is above 1.
    auto colorText = [](const QColor& c) {
        return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
    };
    auto n = [](double v) { return QString::number(v, 'g', 6); };
    QString head;
    switch (gradient.type()) {
    case QGradient::LinearGradient: {
        const auto& g = static_cast<const QLinearGradient&>(gradient);
        // The first arg() fills %1 with an empty string, so the head holds "spread:," until the
        // spread word is inserted below. The second arg() fills %2..%5.
        head = QStringLiteral("qlineargradient(spread:%1, x1:%2, y1:%3, x2:%4, y2:%5")
                   .arg(QString())
                   .arg(n(g.start().x()), n(g.start().y()), n(g.finalStop().x()), n(g.finalStop().y()));
        break;
    }
    case QGradient::RadialGradient: {
        const auto& g = static_cast<const QRadialGradient&>(gradient);
        head = QStringLiteral("qradialgradient(spread:%1, cx:%2, cy:%3, radius:%4, fx:%5, fy:%6")
                   .arg(QString())
                   .arg(n(g.center().x()), n(g.center().y()), n(g.radius()), n(g.focalPoint().x()),
                        n(g.focalPoint().y()));
        break;
    }
    case QGradient::ConicalGradient: {
        const auto& g = static_cast<const QConicalGradient&>(gradient);
        // The conical form has no spread field, so the replace below finds nothing to change for
        // it.
        head = QStringLiteral("qconicalgradient(cx:%1, cy:%2, angle:%3")
                   .arg(n(g.center().x()), n(g.center().y()), n(g.angle()));
        break;
    }
    default:
        return QString();
    }
    const QString spread = gradient.spread() == QGradient::ReflectSpread ? QStringLiteral("reflect")
                           : gradient.spread() == QGradient::RepeatSpread ? QStringLiteral("repeat")
                                                                          : QStringLiteral("pad");
    // Example: a reflect linear gradient gets "qlineargradient(spread:reflect, x1:…". Each stop is
    // then appended as ", stop:0.5 rgba(r, g, b, a)".
    head.replace(QLatin1String("spread:,"), QStringLiteral("spread:%1,").arg(spread));
    for (const auto& s : gradient.stops())
        head += QStringLiteral(", stop:%1 %2").arg(n(s.first), colorText(s.second));
    return head + QLatin1Char(')');
}

// The folder a file dialog opens in, recorded in test mode; see SysPort::FileDialogFolder.
static QString startFolder(const QString& dir)
{
#ifdef WENDAL_HAVE_SYSPORT
    // With the platform layer, the folder actually opened may differ from dir. Tests see the
    // folder as returned here.
    const QString start = SysPort::FileDialogFolder::Start(dir);
#else
    const QString start = dir;
#endif
    if (TVNCustomTest::IsEnabled())
        TVNCustomTest::RecordFileDialogFolder(start);
    return start;
}

static void rememberChoice(const QString& path)
{
#ifdef WENDAL_HAVE_SYSPORT
    SysPort::FileDialogFolder::Remember(path);
#else
    Q_UNUSED(path);
#endif
}

// A filter string of "Images (*.png);;All (*)" becomes two entries, followed by furtherFilters.
// Empty pieces are dropped.
static QStringList filterList(const QString& filter, const QStringList& further)
{
    QStringList filters;
    if (!filter.isEmpty())
        filters << filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    filters << further;
    return filters;
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& fileName,
                        const QString& filter, const QString& suffix, const QStringList& furtherFilters,
                        QString* selectedFilter, QFileDialog::Options options)
{
    QString path;
    // No file dialog waits for a choice while the program ends: cancelled.
    if (isEnding())
        return path;
    const QStringList filters = filterList(filter, furtherFilters);
    const QString start = startFolder(dir);
    // In test mode the next queued answer stands in for the dialog. No answer, or an empty one,
    // counts as cancelled. The first filter is reported as chosen when the caller passed none.
    if (TVNCustomTest::IsEnabled()) {
        if (!TVNCustomTest::TakeFileAnswer(&path) || path.isEmpty())
            return QString();
        if (selectedFilter && selectedFilter->isEmpty() && !filters.isEmpty())
            *selectedFilter = filters.first();
    } else {
        // With no parent, the main dialog is used. It may itself be null, giving a top-level
        // dialog.
        QFileDialog dlg(parent ? parent : mainDialog(), caption, start);
        dlg.setOptions(options | QFileDialog::DontUseNativeDialog);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        if (!filters.isEmpty())
            dlg.setNameFilters(filters);
        if (selectedFilter && !selectedFilter->isEmpty())
            dlg.selectNameFilter(*selectedFilter);
        if (!fileName.isEmpty())
            dlg.selectFile(fileName);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        path = dlg.selectedFiles().first();
        if (selectedFilter)
            *selectedFilter = dlg.selectedNameFilter();
    }
    // The suffix is added only when missing, compared without case. With suffix "csv", "data"
    // becomes "data.csv" and "data.CSV" is kept.
    if (!suffix.isEmpty()) {
        const QString dotted = suffix.startsWith(QLatin1Char('.')) ? suffix : QLatin1Char('.') + suffix;
        if (!path.endsWith(dotted, Qt::CaseInsensitive))
            path += dotted;
    }
    // The chosen path is remembered so that a later dialog can start near it.
    rememberChoice(path);
    return path;
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                             QFileDialog::Options options)
{
    const QString start = startFolder(dir);
    QString path;
    if (isEnding())
        return path;
    // The test answer is taken as is. An empty answer returns an empty path, the same as a
    // cancelled dialog.
    if (TVNCustomTest::IsEnabled())
        TVNCustomTest::TakeFileAnswer(&path);
    else
        path = QFileDialog::getExistingDirectory(parent ? parent : mainDialog(), caption, start,
                                                 options | QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    rememberChoice(path);
    return path;
}

QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    const QString start = startFolder(dir);
    QStringList out;
    if (isEnding())
        return out;
    if (TVNCustomTest::IsEnabled()) {
        // Empty queued answers are removed, so a test can answer with "nothing chosen".
        out = TVNCustomTest::TakeFileAnswers();
        out.removeAll(QString());
    } else {
        out = QFileDialog::getOpenFileNames(parent ? parent : mainDialog(), caption, start, filter, nullptr,
                                            QFileDialog::DontUseNativeDialog);
    }
    // Only the first file is remembered, and nothing when cancelled.
    if (!out.isEmpty())
        rememberChoice(out.first());
    return out;
}

QColor getColor(const QColor& initial, QWidget* parent, const QString& title)
{
    if (isEnding())
        return QColor();
    if (TVNCustomTest::IsEnabled()) {
        QColor c;
        // A test with no queued colour answer gets an invalid QColor, which means cancelled.
        return TVNCustomTest::TakeColorAnswer(&c) ? c : QColor();
    }
    return QColorDialog::getColor(initial, parent ? parent : mainDialog(), title,
                                  QColorDialog::DontUseNativeDialog);
}

void setMainDialog(QWidget* widget)
{
    mainDialogRef() = widget;
}

QWidget* mainDialog()
{
    return mainDialogRef().data();
}

bool addXmlPath(const QString& path)
{
    auto* reg = TVNCustomStyleRegistry::instance();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The whole file is parsed before anything is merged, so a malformed file leaves the registry
    // as it was.
    TVNCustomStyleRegistry::Description d;
    if (!TVNCustomStyleRegistry::parse(f.readAll(), &d))
        return false;
    return reg->merge(d);
}

QString selectorStyleSheet(const QString& selector)
{
    return TVNCustomStyleRegistry::instance()->selector(selector);
}

QString styleSheet(int type)
{
    return TVNCustomStyleRegistry::instance()->sheet(type);
}

namespace {
// Also read by the dialogs' exec(), the menus and the file and colour dialogs: none of them waits
// for an answer while the program ends.
bool g_ending = false;
}

void setEnding(bool ending)
{
    g_ending = ending;
}

bool isEnding()
{
    return g_ending;
}

void setLanguage(int language)
{
    TVNCustomStyleRegistry::instance()->setLanguage(language);
}

int language()
{
    return TVNCustomStyleRegistry::instance()->language();
}

QString kitText(const char* english)
{
    const QString e = QString::fromUtf8(english);
    // Texts without a Chinese entry come back in English. Any language other than Chinese returns
    // the English text itself.
    if (language() == LanguageChinese)
        return chineseTexts().value(e, e);
    return e;
}

} // namespace TVNCustom
