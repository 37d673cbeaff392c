/*
 * Converts scheme modules and whole schemes to and from JSON objects, and finds modules in a
 * scheme by id or by type. The values maps go out through QJsonValue::fromVariant and come back
 * through toVariant, so a value's QVariant type can differ after a round trip. FromJson never
 * fails: an absent key gives the default that its toInt, toString or toBool call names. Every
 * lookup scans modules in order and returns the first match.
 */
#include "YdSimScheme.h"

#include <QtCore/QJsonArray>

QJsonObject YdSimModule::ToJson() const
{
    QJsonObject vals;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        vals.insert(it.key(), QJsonValue::fromVariant(it.value()));
    // These short keys ("parent", "custom", "values") must stay the same as the ones FromJson
    // reads, or a round trip loses the field.
    return QJsonObject{{"id", id}, {"type", type}, {"parent", parentId}, {"custom", customName}, {"values", vals}};
}

YdSimModule YdSimModule::FromJson(const QJsonObject& o)
{
    YdSimModule m;
    // A missing id or parent reads as -1.
    m.id = o.value("id").toInt(-1);
    m.type = o.value("type").toString();
    m.parentId = o.value("parent").toInt(-1);
    m.customName = o.value("custom").toString();
    const QJsonObject vals = o.value("values").toObject();
    for (auto it = vals.constBegin(); it != vals.constEnd(); ++it)
        m.values.insert(it.key(), it.value().toVariant());
    return m;
}

YdSimModule* YdSimScheme::Module(int id)
{
    // The pointer points into modules and is good only until that vector changes, because an
    // insert or remove may reallocate it.
    for (YdSimModule& m : modules)
        if (m.id == id)
            return &m;
    return nullptr;
}

const YdSimModule* YdSimScheme::Module(int id) const
{
    for (const YdSimModule& m : modules)
        if (m.id == id)
            return &m;
    return nullptr;
}

// The index is also the module's run position (RunPosition uses it); it is -1 when no module has
// the id, and with duplicate ids the first one wins.
int YdSimScheme::IndexOf(int id) const
{
    for (int i = 0; i < modules.size(); ++i)
        if (modules.at(i).id == id)
            return i;
    return -1;
}

// When several modules share the type, this returns the first in run order.
const YdSimModule* YdSimScheme::FirstOfType(const QString& type) const
{
    for (const YdSimModule& m : modules)
        if (m.type == type)
            return &m;
    return nullptr;
}

// With withBaseImage false the base64 JPEG is left out and the object is much smaller; FromJson
// then gives an empty baseImage.
QJsonObject YdSimScheme::ToJson(bool withBaseImage) const
{
    QJsonArray mods;
    for (const YdSimModule& m : modules)
        mods.append(m.ToJson());
    QJsonObject vals;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        vals.insert(it.key(), QJsonValue::fromVariant(it.value()));
    QJsonArray binds;
    for (const YdSimBinding& b : bindings)
        binds.append(QJsonObject{{"module", b.moduleId}, {"feature", b.feature}, {"slot", b.slot},
                                 {"source", b.sourceModuleId}, {"path", b.sourcePath}});
    // created goes out as ISO text; an invalid QDateTime becomes an empty string and reads back as
    // invalid.
    QJsonObject o{{"name", name},
                  {"created", created.toString(Qt::ISODate)},
                  {"modules", mods},
                  {"values", vals},
                  {"bindings", binds},
                  {"baseImageName", baseImageName},
                  {"switchComm", switchComm},
                  {"switchDi", switchDi},
                  {"switchString", switchString},
                  {"switchRetString", switchRetString},
                  {"switchPattern", switchPattern},
                  {"nextTool", nextToolId},
                  {"nextProtocol", nextProtocolId},
                  {"ext", ext}};
    // Base64 output is plain ASCII, so fromLatin1 keeps it byte for byte.
    if (withBaseImage)
        o.insert("baseImage", QString::fromLatin1(baseImage.toBase64()));
    return o;
}

YdSimScheme YdSimScheme::FromJson(const QJsonObject& o)
{
    YdSimScheme s;
    s.name = o.value("name").toString();
    // Text that is not ISO 8601 leaves created invalid.
    s.created = QDateTime::fromString(o.value("created").toString(), Qt::ISODate);
    for (const QJsonValue& v : o.value("modules").toArray())
        s.modules.append(YdSimModule::FromJson(v.toObject()));
    const QJsonObject vals = o.value("values").toObject();
    for (auto it = vals.constBegin(); it != vals.constEnd(); ++it)
        s.values.insert(it.key(), it.value().toVariant());
    for (const QJsonValue& v : o.value("bindings").toArray()) {
        const QJsonObject b = v.toObject();
        YdSimBinding bd;
        bd.moduleId = b.value("module").toInt(-1);
        bd.feature = b.value("feature").toString();
        // A binding with no "slot" key gets slot 0; a missing module or source gets -1.
        bd.slot = b.value("slot").toInt();
        bd.sourceModuleId = b.value("source").toInt(-1);
        bd.sourcePath = b.value("path").toString();
        s.bindings.append(bd);
    }
    s.baseImageName = o.value("baseImageName").toString();
    // A missing "baseImage" key becomes an empty string and so an empty byte array, which is what
    // ToJson(false) output gives.
    s.baseImage = QByteArray::fromBase64(o.value("baseImage").toString().toLatin1());
    s.switchComm = o.value("switchComm").toBool();
    s.switchDi = o.value("switchDi").toBool();
    s.switchString = o.value("switchString").toString();
    s.switchRetString = o.value("switchRetString").toString();
    s.switchPattern = o.value("switchPattern").toString();
    // The fallbacks 10 and 200 match the struct defaults, so an object without these counters
    // hands out ids as a new scheme would.
    s.nextToolId = o.value("nextTool").toInt(10);
    s.nextProtocolId = o.value("nextProtocol").toInt(200);
    s.ext = o.value("ext").toObject();
    return s;
}
