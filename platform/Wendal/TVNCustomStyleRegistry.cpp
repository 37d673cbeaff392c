/*
 * Holds the kit's style data for the whole process. The built-in XML description is parsed into
 * colours, named selectors, numbered sheets and global rules at construction, and later
 * descriptions are merged over it key by key. Lookups and merges share one mutex, so painters off
 * the GUI thread may read colours. A merge rebuilds the application style sheet, resolving colour
 * names inside the rules, and writes it between two marker comments, but only on the GUI thread of
 * a widgets application. Font substitution runs first, once, under any GUI application.
 */
#include "TVNCustomStyleRegistry.h"
#include "TVNCustomScrollBarGround.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QThread>
#include <QXmlStreamReader>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in a free function; it must run
// before loadDefaults reads the resource.
static void initWendalResources()
{
    Q_INIT_RESOURCE(Wendal);
}

namespace {
// Colour keys may carry this prefix: it is stripped when storing and looking up, and inside
// style-sheet rules it marks a name to be replaced by its colour.
const QString kPrefix = QStringLiteral("TVN_DB_COLOR_");
}

TVNCustomStyleRegistry::TVNCustomStyleRegistry()
{
    initWendalResources();
    // If the resource is missing or fails to parse, m_data stays empty and every lookup returns an
    // empty string.
    loadDefaults();
}

TVNCustomStyleRegistry* TVNCustomStyleRegistry::instance()
{
    // Lives as long as the process: kit widgets may outlive QApplication teardown order.
    static TVNCustomStyleRegistry* registry = [] {
        auto* r = new TVNCustomStyleRegistry;
        // First use may come from a painter in a worker thread; keep the object on the GUI side.
        if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
            r->moveToThread(QCoreApplication::instance()->thread());
        return r;
    }();
    return registry;
}

QString TVNCustomStyleRegistry::substituteFamily(const QStringList& installed)
{
    // The windows are laid out for a narrow CJK sans; DejaVu Sans is much wider and clips texts.
    for (const char* name : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC", "Noto Sans"}) {
        const QString family = QString::fromLatin1(name);
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return QStringLiteral("DejaVu Sans");
}

void TVNCustomStyleRegistry::ensureFontSubstitutions()
{
    // Font families the windows ask for, mapped onto what a Linux machine has. Needs a GUI
    // application for the font database.
    if (m_fontsDone || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    m_fontsDone = true;
    const QString target = substituteFamily(QFontDatabase().families());
    for (const char* name : {"Microsoft YaHei", "Microsoft YaHei UI", "Microsoft yahei", "Arial"}) {
        const QString family = QString::fromLatin1(name);
        // insertSubstitution appends to a family's list; the check keeps the target from appearing
        // twice.
        if (!QFont::substitutes(family).contains(target, Qt::CaseInsensitive))
            QFont::insertSubstitution(family, target);
    }
    // Texts that name no family follow the same one.
    QFont font = QGuiApplication::font();
    font.setFamily(target);
    QGuiApplication::setFont(font);
}

void TVNCustomStyleRegistry::loadDefaults()
{
    QFile f(QStringLiteral(":/Wendal/Style/Default.xml"));
    Description d;
    // Parsing into a local keeps m_data unchanged when the text is malformed.
    if (f.open(QIODevice::ReadOnly) && parse(f.readAll(), &d))
        m_data = d;
}

QString TVNCustomStyleRegistry::stripColorPrefix(const QString& key)
{
    // Only one leading prefix is removed, and a key without it passes through unchanged.
    return key.startsWith(kPrefix) ? key.mid(kPrefix.size()) : key;
}

bool TVNCustomStyleRegistry::parse(const QByteArray& xml, Description* out, QString* error)
{
    Description d;
    QXmlStreamReader r(xml);
    bool rootSeen = false;
    // Only direct children of the root are matched by name; an unknown element is skipped together
    // with everything inside it. A later duplicate key replaces the earlier one.
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const QStringRef name = r.name();
        if (!rootSeen) {
            if (name != QLatin1String("Wendal")) {
                r.raiseError(QStringLiteral("root element is not Wendal"));
                break;
            }
            rootSeen = true;
        } else if (name == QLatin1String("Color")) {
            const QString key = stripColorPrefix(r.attributes().value(QLatin1String("key")).toString().trimmed());
            const QString value = r.attributes().value(QLatin1String("value")).toString().trimmed();
            if (key.isEmpty()) {
                r.raiseError(QStringLiteral("Color without key"));
                break;
            }
            d.colors.insert(key, value);
            // Any children of a Color element are ignored; a Color without a value attribute is
            // stored with an empty value.
            r.skipCurrentElement();
        } else if (name == QLatin1String("Selector")) {
            const QString sel = r.attributes().value(QLatin1String("name")).toString().trimmed();
            // The text is read before the name is checked, so the element is consumed either way.
            const QString text = r.readElementText().trimmed();
            if (sel.isEmpty()) {
                r.raiseError(QStringLiteral("Selector without name"));
                break;
            }
            d.selectors.insert(sel, text);
        } else if (name == QLatin1String("Sheet")) {
            bool ok = false;
            // An absent or non-numeric type leaves ok false.
            const int type = r.attributes().value(QLatin1String("type")).toInt(&ok);
            const QString text = r.readElementText().trimmed();
            if (!ok) {
                r.raiseError(QStringLiteral("Sheet without type"));
                break;
            }
            d.sheets.insert(type, text);
        } else if (name == QLatin1String("Qss")) {
            const QString text = r.readElementText().trimmed();
            // Empty Qss blocks are dropped, so they add no blank lines to the sheet.
            if (!text.isEmpty())
                d.globalRules << text;
        } else {
            r.skipCurrentElement();
        }
    }
    // Input that parses without an error yet holds no element is refused as well.
    if (!r.hasError() && !rootSeen)
        r.raiseError(QStringLiteral("empty description"));
    if (r.hasError()) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(r.lineNumber()).arg(r.errorString());
        return false;
    }
    *out = d;
    return true;
}

bool TVNCustomStyleRegistry::merge(const Description& d)
{
    {
        // Same keys are replaced, but global rules are appended, so merging the same description
        // twice doubles them. The lock is released before applyToApplication, which calls
        // applicationStyleSheet, and that function takes this same mutex.
        QMutexLocker lock(&m_mutex);
        for (auto it = d.colors.cbegin(); it != d.colors.cend(); ++it)
            m_data.colors.insert(it.key(), it.value());
        for (auto it = d.selectors.cbegin(); it != d.selectors.cend(); ++it)
            m_data.selectors.insert(it.key(), it.value());
        m_data.globalRules << d.globalRules;
        for (auto it = d.sheets.cbegin(); it != d.sheets.cend(); ++it)
            m_data.sheets.insert(it.key(), it.value());
    }
    // Clearing the flag makes applyToApplication write the sheet again.
    m_appliedToApp = false;
    applyToApplication();
    // Emitted even when the sheet was not written (no widgets application, or a call from another
    // thread).
    emit SigStyleChanged();
    return true;
}

QString TVNCustomStyleRegistry::color(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_data.colors.value(stripColorPrefix(key));
}

bool TVNCustomStyleRegistry::hasColor(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_data.colors.contains(stripColorPrefix(key));
}

QString TVNCustomStyleRegistry::selector(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    return m_data.selectors.value(name);
}

QString TVNCustomStyleRegistry::sheet(int type) const
{
    QMutexLocker lock(&m_mutex);
    return m_data.sheets.value(type);
}

QString TVNCustomStyleRegistry::applicationStyleSheet() const
{
    QMutexLocker lock(&m_mutex);
    // Global rules come first, then the selectors in key order, since they are kept in a QMap.
    QStringList parts = m_data.globalRules;
    for (auto it = m_data.selectors.cbegin(); it != m_data.selectors.cend(); ++it)
        parts << it.value();
    QString sheet = parts.join(QLatin1Char('\n'));
    // Colour-database names are allowed inside rules; resolve them here.
    int pos = 0;
    // Example: with Line = "#ccc", "border:1px solid TVN_DB_COLOR_Line;" becomes "border:1px solid
    // #ccc;". The name ends at the first character that is not a letter, digit or underscore, and
    // an unknown name becomes "transparent". pos moves past the inserted value, so a value that
    // contains the prefix is not expanded again.
    while ((pos = sheet.indexOf(kPrefix, pos)) >= 0) {
        int end = pos + kPrefix.size();
        while (end < sheet.size() && (sheet.at(end).isLetterOrNumber() || sheet.at(end) == QLatin1Char('_')))
            ++end;
        const QString key = sheet.mid(pos + kPrefix.size(), end - pos - kPrefix.size());
        const QString value = m_data.colors.value(key, QStringLiteral("transparent"));
        sheet.replace(pos, end - pos, value);
        pos += value.size();
    }
    return sheet;
}

void TVNCustomStyleRegistry::applyToApplication()
{
    ensureFontSubstitutions();
    // A call from another thread returns without setting the flag, so a later call on the GUI
    // thread still writes the sheet.
    if (m_appliedToApp || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (QThread::currentThread() != qApp->thread())
        return;
    m_appliedToApp = true;
    TVNCustomScrollBarGround::install();
    const QString ours = applicationStyleSheet();
    // Keep whatever the client put before the kit's block.
    static const QString kBegin = QStringLiteral("/*wendal-begin*/");
    static const QString kEnd = QStringLiteral("/*wendal-end*/");
    QString sheet = qApp->styleSheet();
    const int b = sheet.indexOf(kBegin);
    const int e = sheet.indexOf(kEnd);
    if (b >= 0 && e > b)
        sheet.remove(b, e + kEnd.size() - b);
    qApp->setStyleSheet(kBegin + ours + kEnd + sheet);
}

void TVNCustomStyleRegistry::setLanguage(int language)
{
    // Any value other than 0 or 1 is ignored without a signal.
    if (language != 0 && language != 1)
        return;
    // m_language is atomic, so language() may be read from any thread; nothing is emitted when the
    // value does not change.
    if (m_language == language)
        return;
    m_language = language;
    emit SigLanguageChanged(language);
}

int TVNCustomStyleRegistry::language() const
{
    return m_language;
}
