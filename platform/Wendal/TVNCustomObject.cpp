/*
 * Keeps one widget's style values, writes them as a style sheet scoped to that widget, and can
 * also paint the same values directly. Each cSet* setter stores a raw value under a
 * "property|subControl" key and an item state, then calls cApplyStyle to rebuild the sheet.
 * cStyleSheet resolves each value (colour-database keys, url wrapping), groups declarations by
 * sub-control and state, and emits one rule per pair under a selector on the widget's numeric id
 * property. cApplyStyle places that text between marker comments ahead of any sheet text the owner
 * set itself. cDrawWidget reads only the widget-level keys to paint background, picture, border
 * and text for the state taken from a style option.
 */
#include "TVNCustomObject.h"

#include "TVNCustom.h"
#include "TVNCustomStyleRegistry.h"

#include <QAtomicInt>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QVariant>

#include <algorithm>

namespace {

// Process-wide counter shared by every object; the constructor adds 1 to the fetched value, so the
// first object gets id 1, the next 2, and so on.
QAtomicInt g_nextId(0);

// Values with this prefix are keys into the style registry's colour table; resolveValue swaps them
// for the colour or drops them when the key is absent.
const char* kDbPrefix = "TVN_DB_COLOR_";

// State 0 and any unknown state give no pseudo-state, so their rule applies to the widget in every
// state.
QString stateSuffix(int state)
{
    switch (state) {
    case 1: return QStringLiteral(":hover");
    case 2: return QStringLiteral(":pressed");
    case 3: return QStringLiteral(":disabled");
    case 4: return QStringLiteral(":checked");
    default: return QString();
    }
}

// Order of the blocks: later blocks win over earlier ones of equal weight.
const int kStateOrder[] = {0, 1, 4, 2, 3};

// Edges 0 to 3 give a prefix for "border-%1color" or "border-%1width"; any other edge (the default
// 4) gives an empty prefix, e.g. "border-color" for all four edges.
QString edgeSuffix(int edge)
{
    switch (edge) {
    case 0: return QStringLiteral("top-");
    case 1: return QStringLiteral("right-");
    case 2: return QStringLiteral("bottom-");
    case 3: return QStringLiteral("left-");
    default: return QString();
    }
}

// Corners 0 to 3 name one corner; any other value (default 4) gives "border-radius" for all
// corners.
QString cornerPrefix(int corner)
{
    switch (corner) {
    case 0: return QStringLiteral("top-left-");
    case 1: return QStringLiteral("top-right-");
    case 2: return QStringLiteral("bottom-right-");
    case 3: return QStringLiteral("bottom-left-");
    default: return QString();
    }
}

// Properties whose value is a picture path; resolveValue wraps a bare path in url(...) for them.
bool isUrlProperty(const QString& p)
{
    return p == QLatin1String("background-image") || p == QLatin1String("border-image")
           || p == QLatin1String("image");
}

// cStyleSheet splits the key again at the first '|' to recover property and sub-control.
QString keyOf(const QString& property, const QString& sub)
{
    return property + QLatin1Char('|') + sub;
}

} // namespace

// The registry is applied to the application on every construction, even with a null target. The
// "wendalId" property is what cStyleSheet's selector matches, so it has to be set before any style
// is applied.
TVNCustomObject::TVNCustomObject(QWidget* target, const QString& text, const QString& styleName)
    : m_target(target), m_id(g_nextId.fetchAndAddRelaxed(1) + 1), m_styleName(styleName)
{
    TVNCustomStyleRegistry::instance()->applyToApplication();
    if (!target)
        return;
    target->setProperty("wendalId", m_id);
    target->setProperty("wendalStyleName", styleName);
    if (!text.isEmpty())
        target->setProperty("text", text);
}

TVNCustomObject::~TVNCustomObject() = default;

// Maps an attribute name to a style-sheet property. "BackgroundColor" maps to the "background"
// shorthand, not "background-color". An empty name returns empty, which cSetAttributeValue
// ignores.
QString TVNCustomObject::propertyName(const QString& attribute)
{
    static const QHash<QString, QString> known = {
        {QStringLiteral("FontColor"), QStringLiteral("color")},
        {QStringLiteral("TextColor"), QStringLiteral("color")},
        {QStringLiteral("FontSize"), QStringLiteral("font-size")},
        {QStringLiteral("FontFamily"), QStringLiteral("font-family")},
        {QStringLiteral("FontWeight"), QStringLiteral("font-weight")},
        {QStringLiteral("BackgroundColor"), QStringLiteral("background")},
        {QStringLiteral("Background"), QStringLiteral("background")},
        {QStringLiteral("BackgroundImage"), QStringLiteral("background-image")},
        {QStringLiteral("BorderImage"), QStringLiteral("border-image")},
        {QStringLiteral("BorderColor"), QStringLiteral("border-color")},
        {QStringLiteral("BorderWidth"), QStringLiteral("border-width")},
        {QStringLiteral("BorderRadius"), QStringLiteral("border-radius")},
        {QStringLiteral("SelectionBackgroundColor"), QStringLiteral("selection-background-color")},
        {QStringLiteral("SelectionColor"), QStringLiteral("selection-color")},
    };
    const auto it = known.constFind(attribute);
    if (it != known.constEnd())
        return it.value();
    // Names that contain a hyphen or are already lower case only get lower-cased, e.g.
    // "Min-Height" -> "min-height" and "padding" unchanged.
    if (attribute.contains(QLatin1Char('-')) || attribute == attribute.toLower())
        return attribute.toLower();
    // CamelCase -> kebab-case ("PaddingLeft" -> "padding-left").
    QString out;
    for (int i = 0; i < attribute.size(); ++i) {
        const QChar c = attribute.at(i);
        // The i > 0 test keeps a leading capital from producing a leading hyphen;
        // "BorderTopLeftRadius" becomes "border-top-left-radius".
        if (c.isUpper() && i > 0)
            out += QLatin1Char('-');
        out += c.toLower();
    }
    return out;
}

// An empty sub-control list stores the value for the widget itself (empty sub-control). Leading
// colons are stripped, so "::handle" and "handle" share one key. A later value for the same key
// and state replaces the earlier one.
static void storeValue(QMap<QString, QMap<int, QString>>& values, const QString& property, const QString& value,
                       int state, const QStringList& subControls)
{
    const QStringList subs = subControls.isEmpty() ? QStringList{QString()} : subControls;
    for (QString sub : subs) {
        while (sub.startsWith(QLatin1Char(':')))
            sub.remove(0, 1);
        values[keyOf(property, sub)].insert(state, value);
    }
}

void TVNCustomObject::cSetFontColor(const QString& color, int itemState, const QStringList& subControls)
{
    storeValue(m_values, QStringLiteral("color"), color, itemState, subControls);
    cApplyStyle();
}

void TVNCustomObject::cSetFontSize(int px, int itemState, const QStringList& subControls)
{
    storeValue(m_values, QStringLiteral("font-size"), QStringLiteral("%1px").arg(px), itemState, subControls);
    cApplyStyle();
}

// The family is quoted. Pixel size wins over point size, and when neither is positive no size is
// stored. Weight and style are always stored, so they override earlier explicit weight or style
// values for that state.
void TVNCustomObject::cSetFont(const QFont& font, int itemState, const QStringList& subControls)
{
    if (!font.family().isEmpty())
        storeValue(m_values, QStringLiteral("font-family"), QStringLiteral("\"%1\"").arg(font.family()), itemState,
                   subControls);
    if (font.pixelSize() > 0)
        storeValue(m_values, QStringLiteral("font-size"), QStringLiteral("%1px").arg(font.pixelSize()), itemState,
                   subControls);
    else if (font.pointSizeF() > 0)
        storeValue(m_values, QStringLiteral("font-size"), QStringLiteral("%1pt").arg(font.pointSizeF()), itemState,
                   subControls);
    storeValue(m_values, QStringLiteral("font-weight"), font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"),
               itemState, subControls);
    storeValue(m_values, QStringLiteral("font-style"), font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"),
               itemState, subControls);
    cApplyStyle();
}

// Adds quotes only when the trimmed family does not already start with one, so "\"Arial\"" is
// stored unchanged.
void TVNCustomObject::cSetFontFamily(const QString& family, int itemState, const QStringList& subControls)
{
    QString v = family.trimmed();
    if (!v.startsWith(QLatin1Char('"')))
        v = QStringLiteral("\"%1\"").arg(v);
    storeValue(m_values, QStringLiteral("font-family"), v, itemState, subControls);
    cApplyStyle();
}

void TVNCustomObject::cSetBackgroundColor(const QString& color, int itemState, const QStringList& subControls)
{
    storeValue(m_values, QStringLiteral("background"), color, itemState, subControls);
    cApplyStyle();
}

void TVNCustomObject::cSetBackgroundImage(const QString& path, int itemState, const QStringList& subControls)
{
    storeValue(m_values, QStringLiteral("background-image"), path, itemState, subControls);
    cApplyStyle();
}

void TVNCustomObject::cSetBorderImage(const QString& path, int itemState, const QStringList& subControls)
{
    storeValue(m_values, QStringLiteral("border-image"), path, itemState, subControls);
    cApplyStyle();
}

void TVNCustomObject::cSetBorderColor(const QString& color, int edge, int itemState, const QStringList& subControls)
{
    storeValue(m_values, QStringLiteral("border-%1color").arg(edgeSuffix(edge)), color, itemState, subControls);
    cApplyStyle();
}

void TVNCustomObject::cSetBorderWidth(int px, int edge, int itemState, const QStringList& subControls)
{
    storeValue(m_values, QStringLiteral("border-%1width").arg(edgeSuffix(edge)), QStringLiteral("%1px").arg(px),
               itemState, subControls);
    cApplyStyle();
}

void TVNCustomObject::cSetBorderRadius(int px, int corner, int itemState, const QStringList& subControls)
{
    storeValue(m_values, QStringLiteral("border-%1radius").arg(cornerPrefix(corner)), QStringLiteral("%1px").arg(px),
               itemState, subControls);
    cApplyStyle();
}

// An empty attribute gives an empty property and nothing is stored or rewritten.
void TVNCustomObject::cSetAttributeValue(const QString& attribute, const QString& value, int itemState,
                                         const QStringList& subControls)
{
    const QString property = propertyName(attribute);
    if (property.isEmpty())
        return;
    storeValue(m_values, property, value, itemState, subControls);
    cApplyStyle();
}

// Returns the raw stored value (a database key stays a key). The sub-control here is not stripped
// of colons the way storeValue strips it, so pass the bare name, e.g. "handle".
QString TVNCustomObject::cGetAttributeValue(const QString& attribute, int itemState, const QString& subControl) const
{
    return m_values.value(keyOf(propertyName(attribute), subControl)).value(itemState);
}

// Style sheets do not re-match property selectors when a dynamic property changes, so the widget
// is unpolished and polished again before the repaint.
void TVNCustomObject::cSetStyleSelector(const QString& selector)
{
    m_selector = selector;
    if (!m_target)
        return;
    m_target->setProperty("styleSelector", selector);
    m_target->style()->unpolish(m_target);
    m_target->style()->polish(m_target);
    m_target->update();
}

void TVNCustomObject::cSetStyleSelector(int selector)
{
    cSetStyleSelector(QString::number(selector));
}

// Stores the class name as a dynamic property, then re-polishes through the virtual
// cLanguageChange so selectors on it take effect.
void TVNCustomObject::cSetClassName(const QString& name)
{
    if (!m_target)
        return;
    m_target->setProperty("className", name);
    cLanguageChange();
}

void TVNCustomObject::cSetParentClassName(const QString& name)
{
    if (!m_target)
        return;
    m_target->setProperty("parentClassName", name);
    cLanguageChange();
}

// With no values left, cStyleSheet returns empty, so cApplyStyle leaves only the owner's own sheet
// text on the widget.
void TVNCustomObject::cResetAllValue()
{
    m_values.clear();
    m_icons.clear();
    cOnIconChanged();
    cApplyStyle();
}

// Icons do not take part in the style sheet; subclasses react through cOnIconChanged.
void TVNCustomObject::cSetIcon(const QString& path, int itemState)
{
    m_icons.insert(itemState, path);
    cOnIconChanged();
}

void TVNCustomObject::cSetIconAlign(Qt::Alignment align)
{
    m_iconAlign = align;
    cOnIconChanged();
    if (m_target)
        m_target->update();
}

QString TVNCustomObject::cIconPath(int itemState) const
{
    return m_icons.value(itemState);
}

// Example: property "background-image" with value " a.png " becomes url("a.png"); a value already
// starting with url( or equal to "none" is kept. An unknown database key yields an empty string,
// which cStyleSheet skips.
QString TVNCustomObject::resolveValue(const QString& property, const QString& value) const
{
    QString v = value.trimmed();
    if (v.startsWith(QLatin1String(kDbPrefix))) {
        auto* reg = TVNCustomStyleRegistry::instance();
        if (!reg->hasColor(v))
            return QString();
        v = reg->color(v);
    }
    if (isUrlProperty(property) && !v.isEmpty() && !v.startsWith(QLatin1String("url(")) && v != QLatin1String("none"))
        v = QStringLiteral("url(\"%1\")").arg(v);
    return v;
}

// Example: background "#fff" in state 0 and "#eee" in state 1, with no sub-control and id 3, give
// `*[wendalId="3"]{background:#fff;}` followed by `*[wendalId="3"]:hover{background:#eee;}`.
QString TVNCustomObject::cStyleSheet() const
{
    // Group by sub-control and state: selector -> declarations.
    QMap<QString, QMap<int, QStringList>> blocks;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const int bar = it.key().indexOf(QLatin1Char('|'));
        const QString property = it.key().left(bar);
        const QString sub = it.key().mid(bar + 1);
        for (auto st = it.value().cbegin(); st != it.value().cend(); ++st) {
            const QString v = resolveValue(property, st.value());
            if (v.isEmpty())
                continue;
            QStringList& decl = blocks[sub][st.key()];
            decl << QStringLiteral("%1:%2;").arg(property, v);
            // A background picture is pinned to one unrepeated copy, centred.
            if (property == QLatin1String("background-image")) {
                decl << QStringLiteral("background-repeat:no-repeat;") << QStringLiteral("background-position:center;");
            }
            // A width on any edge adds a solid border style unless a "border-style" value exists
            // for that sub-control in any state, because a border with no style is not drawn.
            if (property.startsWith(QLatin1String("border-")) && property.endsWith(QLatin1String("width"))
                && !m_values.contains(keyOf(QStringLiteral("border-style"), sub)))
                decl << QStringLiteral("border-style:solid;");
        }
    }
    const QString base = QStringLiteral("*[wendalId=\"%1\"]").arg(m_id);
    QString sheet;
    // Sub-controls come in QMap key order, so the widget's own rules (empty key) are written
    // first.
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
        const QString sub = it.key().isEmpty() ? QString() : QStringLiteral("::") + it.key();
        // Only states 0, 1, 4, 2 and 3 are written, in that order; values stored under any other
        // state never reach the sheet.
        for (int state : kStateOrder) {
            if (!it.value().contains(state))
                continue;
            QStringList decl = it.value().value(state);
            // The shorthand of a state's colour (a hovered or pressed picture button's) would wipe
            // the picture the state shares with the normal one: that picture is said again.
            const auto isPicture = [](const QString& d) { return d.startsWith(QLatin1String("background-")); };
            // Example: the normal rule holds background-image:url(a.png) plus its repeat and
            // position, and hover holds only background:#eee. The hover rule then receives those
            // three picture lines as well, but never background-color.
            if (state != 0 && std::none_of(decl.cbegin(), decl.cend(), isPicture)
                && std::any_of(decl.cbegin(), decl.cend(),
                               [](const QString& d) { return d.startsWith(QLatin1String("background:")); })) {
                for (const QString& d : it.value().value(0))
                    if (isPicture(d) && !d.startsWith(QLatin1String("background-color:")))
                        decl << d;
            }
            // Duplicates come from, for example, several edge widths each appending
            // border-style:solid.
            decl.removeDuplicates();
            // The shorthand resets the picture: set first, so that a picture of the same state
            // (a hovered button's own image over its colour) is not wiped by it.
            std::stable_partition(decl.begin(), decl.end(),
                                  [](const QString& d) { return d.startsWith(QLatin1String("background:")); });
            // Example selector with a sub-control: `*[wendalId="3"]::handle:hover{...}`.
            sheet += base + sub + stateSuffix(state) + QLatin1Char('{') + decl.join(QString()) + QStringLiteral("}\n");
            // Only widget-level rules are copied. Their colour and font* declarations are repeated
            // in a descendant rule "base:state child{...}" so the child's text follows the
            // widget's state.
            if (!m_textChild.isEmpty() && sub.isEmpty()) {
                QStringList text;
                for (const QString& d : decl)
                    if (d.startsWith(QLatin1String("color:")) || d.startsWith(QLatin1String("font")))
                        text << d;
                if (!text.isEmpty())
                    sheet += base + stateSuffix(state) + QLatin1Char(' ') + m_textChild + QLatin1Char('{')
                             + text.join(QString()) + QStringLiteral("}\n");
            }
        }
    }
    return sheet;
}

void TVNCustomObject::cSetTextChildSelector(const QString& selector)
{
    m_textChild = selector;
    cApplyStyle();
}

// The markers let a later call find and replace only the kit's block inside a sheet the owner has
// extended.
void TVNCustomObject::cApplyStyle()
{
    if (!m_target)
        return;
    // Keep whatever the owner set with setStyleSheet itself; only the kit's block is rewritten.
    // Without such text the sheet is exactly cStyleSheet(), so a widget can tell the two apart.
    static const QString kBegin = QStringLiteral("/*wendal*/");
    static const QString kEnd = QStringLiteral("/*wendal-end*/");
    QString rest = m_target->styleSheet();
    // An unchanged sheet without markers is wholly the kit's last output and is dropped. Otherwise
    // only the marked block is cut out and the remainder is the owner's text.
    if (rest == m_written && !rest.contains(kBegin)) {
        rest.clear();
    } else {
        const int b = rest.indexOf(kBegin);
        const int e = rest.indexOf(kEnd);
        if (b >= 0 && e > b)
            rest.remove(b, e + kEnd.size() - b);
    }
    // Bare declarations cannot stand beside the kit's rule blocks; as a rule of their own they
    // mean the same (Qt reads a bare list as "* {...}").
    if (!rest.trimmed().isEmpty() && !rest.contains(QLatin1Char('{')))
        rest = QStringLiteral("* {") + rest + QLatin1Char('}');
    const QString ours = cStyleSheet();
    const QString sheet = rest.isEmpty() ? ours : (ours.isEmpty() ? rest : kBegin + ours + kEnd + rest);
    m_written = sheet;
    // Comparing before setting avoids a needless restyle of the widget and its children.
    if (m_target->styleSheet() != sheet)
        m_target->setStyleSheet(sheet);
}

// Virtual; cSetClassName and cSetParentClassName rely on it to re-match selectors.
void TVNCustomObject::cLanguageChange()
{
    if (!m_target)
        return;
    m_target->style()->unpolish(m_target);
    m_target->style()->polish(m_target);
    m_target->update();
}

void TVNCustomObject::cDrawWidget(QPainter* painter, const QRect& rect, const QStyleOption* option)
{
    if (!painter)
        return;
    // Disabled beats pressed, which beats hover; a null option, or one in no such state, paints
    // state 0. State 4 is never chosen here.
    int state = 0;
    if (option) {
        if (!(option->state & QStyle::State_Enabled))
            state = 3;
        else if (option->state & QStyle::State_Sunken)
            state = 2;
        else if (option->state & QStyle::State_MouseOver)
            state = 1;
    }
    // Only widget-level keys are read, and an empty value for the state falls back to the state-0
    // value before it is resolved.
    auto value = [&](const QString& property) {
        const auto& states = m_values.value(keyOf(property, QString()));
        QString v = states.value(state);
        if (v.isEmpty())
            v = states.value(0);
        return resolveValue(property, v);
    };
    // Strips "px" and parses: "4px" gives 4, while "2pt" fails to parse and gives 0. Only the
    // all-edge keys "border-width" and "border-radius" are read, so per-edge values are ignored.
    auto px = [](const QString& v) { return QString(v).remove(QStringLiteral("px")).toDouble(); };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const double radius = px(value(QStringLiteral("border-radius")));
    QPainterPath path;
    // The half-pixel inset keeps an antialiased stroke centred on the path inside rect.
    path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const QBrush bg = TVNCustom::brushFromString(value(QStringLiteral("background")), rect);
    if (bg.style() != Qt::NoBrush)
        painter->fillPath(path, bg);
    QString img = value(QStringLiteral("background-image"));
    if (img.isEmpty())
        img = value(QStringLiteral("border-image"));
    // url("a.png") has 12 characters; mid(4, 7) leaves "\"a.png\"" and removing the quotes leaves
    // a.png.
    if (img.startsWith(QLatin1String("url(")))
        img = img.mid(4, img.size() - 5).remove(QLatin1Char('"'));
    if (!img.isEmpty()) {
        const QPixmap pm(img);
        if (!pm.isNull()) {
            // The picture is drawn at its natural size, centred on rect, and not scaled.
            QRect r(QPoint(), pm.size());
            r.moveCenter(rect.center());
            painter->drawPixmap(r, pm);
        }
    }
    const double bw = px(value(QStringLiteral("border-width")));
    const QBrush bc = TVNCustom::brushFromString(value(QStringLiteral("border-color")), rect);
    // The border is stroked only when its width is positive and its colour parses to a brush.
    if (bw > 0 && bc.style() != Qt::NoBrush) {
        painter->setPen(QPen(bc, bw));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
    }
    // A button's option carries the text its face shows (it may differ from the button's own).
    const QStyleOptionButton* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    const QString text = button ? button->text : (m_target ? m_target->property("text").toString() : QString());
    // Text needs the target for its font, so nothing is written when the target is gone.
    if (!text.isEmpty() && m_target) {
        const QBrush fc = TVNCustom::brushFromString(value(QStringLiteral("color")), rect);
        // The pen takes the stored colour, else the option palette's window-text colour, else
        // black.
        painter->setPen(fc.style() != Qt::NoBrush ? fc.color()
                                                  : (option ? option->palette.color(QPalette::WindowText)
                                                            : QColor(Qt::black)));
        QFont f = m_target->font();
        const double size = px(value(QStringLiteral("font-size")));
        // Only a pixel size changes the font; a point value parses as 0 and the target's own size
        // stays.
        if (size > 0)
            f.setPixelSize(int(size));
        painter->setFont(f);
        painter->drawText(rect, Qt::AlignCenter, text);
    }
    painter->restore();
}
