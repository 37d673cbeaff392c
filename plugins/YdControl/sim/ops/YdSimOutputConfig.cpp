/*
 * Reads and writes a scheme's output settings as JSON inside its ext object: the format table
 * under "format", the failure prompt under "ngOutput" and the custom result logic under
 * "customLogic". Format and SetFormat convert between the FormatOutputData maps and arrays of
 * {key, item} objects, with ItemJson and ItemFrom mapping one row's fields each way. KeyModuleId
 * and RowModuleId work out which module a key or a row reads, and ForgetModules uses them to
 * rewrite the table and the logic items when modules go away. Missing entries read back as empty
 * strings, zero or false.
 */
#include "YdSimOutputConfig.h"

#include <QtCore/QJsonArray>

#include <algorithm>

namespace {

// The JSON field names here must match those read in ItemFrom; a key renamed on one side only
// would read back as an empty value.
QJsonObject ItemJson(const FormatDataItem& i)
{
    return QJsonObject{{"kind", int(i.kind)}, {"path", i.path}, {"display", i.displayText}, {"displayEn", i.displayTextEng},
                       {"sep", i.separator}, {"ok", i.okText}, {"ng", i.ngText}};
}

FormatDataItem ItemFrom(const QJsonObject& o)
{
    FormatDataItem i;
    // A missing "kind" reads as 0, the kind RowModuleId treats as a row that reads a module.
    i.kind = quint8(o.value("kind").toInt());
    i.path = o.value("path").toString();
    i.displayText = o.value("display").toString();
    i.displayTextEng = o.value("displayEn").toString();
    i.separator = o.value("sep").toString();
    i.okText = o.value("ok").toString();
    i.ngText = o.value("ng").toString();
    return i;
}

}

FormatOutputData YdSimOutputConfig::Format(const YdSimScheme& s)
{
    FormatOutputData d;
    const QJsonObject f = s.ext.value("format").toObject();
    // Each entry carries its own key; a later entry with a key already seen replaces the earlier
    // one in the map.
    for (const QJsonValue& v : f.value("data").toArray()) {
        const QJsonObject o = v.toObject();
        d.dataItems.insert(o.value("key").toInt(), ItemFrom(o.value("item").toObject()));
    }
    for (const QJsonValue& v : f.value("arrays").toArray()) {
        const QJsonObject o = v.toObject();
        FormatArrayItem a;
        a.separator = o.value("sep").toString();
        for (const QJsonValue& e : o.value("elements").toArray()) {
            const QJsonObject eo = e.toObject();
            a.elements.insert(eo.value("key").toInt(), ItemFrom(eo.value("item").toObject()));
        }
        // Array rows go into their own map but share one key space with the data rows, so together
        // the two maps describe one ordered table.
        d.arrayItems.insert(o.value("key").toInt(), a);
    }
    return d;
}

void YdSimOutputConfig::SetFormat(YdSimScheme& s, const FormatOutputData& d)
{
    QJsonArray data, arrays;
    // QMap walks in ascending key order, so the stored arrays list rows by key.
    for (auto it = d.dataItems.constBegin(); it != d.dataItems.constEnd(); ++it)
        data.append(QJsonObject{{"key", it.key()}, {"item", ItemJson(it.value())}});
    for (auto it = d.arrayItems.constBegin(); it != d.arrayItems.constEnd(); ++it) {
        QJsonArray elements;
        for (auto e = it.value().elements.constBegin(); e != it.value().elements.constEnd(); ++e)
            elements.append(QJsonObject{{"key", e.key()}, {"item", ItemJson(e.value())}});
        arrays.append(QJsonObject{{"key", it.key()}, {"sep", it.value().separator}, {"elements", elements}});
    }
    // Replaces the whole "format" object; nothing of the previous table is kept.
    s.ext.insert("format", QJsonObject{{"data", data}, {"arrays", arrays}});
}

int YdSimOutputConfig::FormatRows(const YdSimScheme& s)
{
    const QJsonObject f = s.ext.value("format").toObject();
    // Counts stored entries in both arrays, not distinct keys.
    return f.value("data").toArray().size() + f.value("arrays").toArray().size();
}

void YdSimOutputConfig::NgOutput(const YdSimScheme& s, bool* enable, QString* text)
{
    // With no "ngOutput" object stored, enable comes back false and text empty.
    const QJsonObject o = s.ext.value("ngOutput").toObject();
    if (enable != nullptr)
        *enable = o.value("enable").toBool();
    if (text != nullptr)
        *text = o.value("text").toString();
}

void YdSimOutputConfig::SetNgOutput(YdSimScheme& s, bool enable, const QString& text)
{
    s.ext.insert("ngOutput", QJsonObject{{"enable", enable}, {"text", text}});
}

int YdSimOutputConfig::CustomLogicType(const YdSimScheme& s)
{
    return s.ext.value("customLogic").toObject().value("type").toInt();
}

QVector<QStringList> YdSimOutputConfig::CustomLogicItems(const YdSimScheme& s)
{
    QVector<QStringList> items;
    for (const QJsonValue& v : s.ext.value("customLogic").toObject().value("items").toArray()) {
        QStringList item;
        for (const QJsonValue& t : v.toArray())
            item.append(t.toString());
        items.append(item);
    }
    return items;
}

void YdSimOutputConfig::SetCustomLogic(YdSimScheme& s, int type, const QVector<QStringList>& items)
{
    QJsonArray list;
    for (const QStringList& item : items)
        list.append(QJsonArray::fromStringList(item));
    s.ext.insert("customLogic", QJsonObject{{"type", type}, {"items", list}});
}

// Trace: "10 Blob.width" splits at the first space into id 10 and "Blob.width", then at the first
// dot into type "Blob" and path "width", so "10 Blob.a.b" gives path "a.b". A key with no space, a
// leading space, a non-numeric or negative id, or a dot first or last after the space gives -1.
int YdSimOutputConfig::KeyModuleId(const QString& key, QString* typeName, QString* path)
{
    const int space = key.indexOf(QLatin1Char(' '));
    if (space <= 0)
        return -1;
    bool ok = false;
    const int id = key.left(space).toInt(&ok);
    const QString rest = key.mid(space + 1);
    const int dot = rest.indexOf(QLatin1Char('.'));
    if (!ok || id < 0 || dot <= 0 || dot == rest.size() - 1)
        return -1;
    if (typeName != nullptr)
        *typeName = rest.left(dot);
    if (path != nullptr)
        *path = rest.mid(dot + 1);
    return id;
}

int YdSimOutputConfig::RowModuleId(const FormatDataItem& item)
{
    if (item.kind != 0)
        return -1;
    // A parameter row's path "<10 Blob.width>[2]" loses only its leading '<', leaving "10
    // Blob.width>[2]", which still parses to id 10; only the id is used.
    return KeyModuleId(item.path.startsWith(QLatin1Char('<')) ? item.path.mid(1) : item.path);
}

void YdSimOutputConfig::ForgetModules(YdSimScheme& s, const QVector<int>& gone)
{
    bool dropped = false;
    // Besides filtering, notes whether anything was removed, so the table is only rewritten when
    // it changed.
    const auto keep = [&](const FormatDataItem& item) {
        const bool reads = gone.contains(RowModuleId(item));
        dropped = dropped || reads;
        return !reads;
    };
    const FormatOutputData before = Format(s);
    // both maps share one key space: walk it in key order
    QMap<int, bool> isArray;
    // A key present in both maps is walked only as an array row, since the second insert replaces
    // the first.
    for (int k : before.dataItems.keys())
        isArray.insert(k, false);
    for (int k : before.arrayItems.keys())
        isArray.insert(k, true);
    FormatOutputData after;
    // Surviving rows are renumbered from 0 in their old key order: keys 0, 1, 2 with row 1 removed
    // become 0 and 1.
    int next = 0;
    for (auto it = isArray.constBegin(); it != isArray.constEnd(); ++it) {
        if (!it.value()) {
            const FormatDataItem item = before.dataItems.value(it.key());
            if (keep(item))
                after.dataItems.insert(next++, item);
            continue;
        }
        const FormatArrayItem array = before.arrayItems.value(it.key());
        FormatArrayItem kept;
        kept.separator = array.separator;
        // Kept elements are renumbered 0..m-1 by taking the current size as the next key.
        for (const FormatDataItem& element : array.elements)
            if (keep(element))
                kept.elements.insert(kept.elements.size(), element);
        // An array that had elements and lost all of them is dropped; an array that was already
        // empty stays.
        if (!kept.elements.isEmpty() || array.elements.isEmpty())
            after.arrayItems.insert(next++, kept);
    }
    // When nothing was dropped the stored table, keys included, is left exactly as it was.
    if (dropped)
        SetFormat(s, after);

    QVector<QStringList> items = CustomLogicItems(s);
    const int count = items.size();
    // A logic item is matched by its third entry; an item shorter than three entries yields -1 and
    // stays unless -1 is among the ids given.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const QStringList& item) { return gone.contains(KeyModuleId(item.value(2))); }),
                items.end());
    // Only written back when items were removed; the stored logic type is kept.
    if (items.size() != count)
        SetCustomLogic(s, CustomLogicType(s), items);
}
