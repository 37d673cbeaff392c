#include "ModuleReaders.h"

#include <algorithm>
#include <functional>

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QRegularExpression>

#include "FormatOutputTypes.h"
#include "IYdDeviceControl.h"
#include "YdUtilInteface.h"

namespace {

const char kCondition[] = "SINGLE_if_sub_status";
const char kOutputCondition[] = "SINGLE_format_sub_status";
const int kFormatModule = 2;
const int kLogicModule = 3;
const int kIoModule = 4;
const int kSaveImageModule = 5;

// The module a key reads: "12 coderecog.Content", or a result-output path "<12 coderecog.Content%s>".
int SourceOfKey(const QString& key)
{
    static const QRegularExpression first(QStringLiteral("^\\s*<?(\\d+) "));
    const QRegularExpressionMatch m = first.match(key);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QList<MODULE_INFO> Flat(const QList<MODULE_INFO>& tree)
{
    QList<MODULE_INFO> out;
    for (const MODULE_INFO& m : tree) {
        out.append(m);
        out += Flat(m.subModules);
    }
    return out;
}

// The camera's answer after a failed call, as the question shows it.
QString CameraAnswer(IYdDeviceControl* camera)
{
    QString text = camera->GetLastErrorText().trimmed();
    // it stands in brackets inside a sentence
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x3002)))
        text.chop(1);
    return text.isEmpty() ? ModuleReaders::tr("no answer") : text;
}

// What a linked parameter holds: its binding's key, else the text the camera holds (bound false),
// as the pages read it. False with the camera's answer when it gave neither.
bool ReadLinked(IYdDeviceControl* camera, int moduleId, const QString& name, const QString& feature, int number,
                QString* held, bool* bound, QString* failure)
{
    QJsonObject json;
    if (camera->GetSubStatusJson(moduleId, name.toUtf8().constData(), number, &json)) {
        *held = YdUtilInteface::ParseSubscriptionData(json);
        if (!held->isEmpty()) {
            *bound = true;
            return true;
        }
    }
    if (camera->GetStringValue(feature.toUtf8().constData(), held, nullptr, true)) {
        *bound = false;
        return true;
    }
    *failure = CameraAnswer(camera);
    return false;
}

// The keys "<id> <type>.<output>" of the outputs a module listing (GetModuleParamJson) offers.
void CollectOutputs(const QJsonObject& listing, QSet<QString>* keys)
{
    const std::function<void(const QString&, const QJsonArray&)> walk = [&](const QString& prefix, const QJsonArray& level) {
        for (const QJsonValue& v : level) {
            const QJsonObject o = v.toObject();
            const QString path = prefix + o.value(QStringLiteral("PubName")).toString();
            if (o.value(QStringLiteral("SubObject")).isArray())
                walk(path + QLatin1Char('.'), o.value(QStringLiteral("SubObject")).toArray());
            else
                keys->insert(path);
        }
    };
    for (const QJsonValue& v : listing.value(QStringLiteral("data")).toArray()) {
        const QJsonObject module = v.toObject();
        walk(QStringLiteral("%1 %2.").arg(module.value(QStringLiteral("ModuleID")).toInt())
                 .arg(module.value(QStringLiteral("ModuleName")).toString()),
             module.value(QStringLiteral("SubObject")).toArray());
    }
}

// What one question reads from the camera once: its modules, protocol types and names.
class ReaderScan
{
public:
    ReaderScan(IYdDeviceControl* camera, bool english) : m_camera(camera), m_english(english)
    {
        if (camera == nullptr)
            return;
        m_modules = Flat(camera->GetModuleTree());
        // every loaded scheme has its system modules: an empty tree is a failed call
        if (m_modules.isEmpty())
            m_treeFailure = CameraAnswer(camera);
        for (const COMM_MODULE_TYPE_INFO& type : camera->GetSupportedCommModules())
            m_protocolTypes.append(type.strInfo[0]);
        camera->GetModuleNameMap(&m_names);
    }

    const QList<MODULE_INFO>& Modules() const { return m_modules; }
    const QString& TreeFailure() const { return m_treeFailure; }

    // The module a text written into a parameter reads (-1 none): only a text that names an
    // output of a module of the scheme ("11 patmatch.Score") is a reference; a match text typed
    // as "11 pcs" is the user's own and stays when tool 11 goes.
    int SourceOfText(const QString& text) const
    {
        static const QRegularExpression reference(QStringLiteral("^(\\d+) ([^ .]+)\\.(\\S+)$"));
        const QRegularExpressionMatch m = reference.match(text.trimmed());
        if (!m.hasMatch())
            return -1;
        const int id = m.captured(1).toInt();
        const auto module = std::find_if(m_modules.cbegin(), m_modules.cend(),
                                         [id](const MODULE_INFO& info) { return info.nModuleID == id; });
        if (module == m_modules.cend() || module->strModuleName != m.captured(2))
            return -1;
        if (!m_outputsRead) {
            m_outputsRead = true;
            // every tool's outputs as an output module sees them, and the protocols' received strings
            QJsonObject tools;
            QJsonObject protocols;
            m_outputsKnown = m_camera->GetModuleParamJson(QStringLiteral("FILTER_NULL"), 1, kFormatModule, &tools)
                             && m_camera->GetModuleParamJson(QStringLiteral("COMMUNICATION"), 1, kFormatModule, &protocols);
            CollectOutputs(tools, &m_outputs);
            CollectOutputs(protocols, &m_outputs);
        }
        // without the camera's list of outputs, the module and its type are enough: naming a
        // reader too many is better than emptying one unasked
        return !m_outputsKnown || m_outputs.contains(text.trimmed()) ? id : -1;
    }

    QString Name(int id) const
    {
        // the output modules as their pages are titled
        switch (id) {
        case kFormatModule: return ModuleReaders::tr("Tool Results");
        case kLogicModule: return ModuleReaders::tr("Custom Logic");
        case kIoModule: return ModuleReaders::tr("IO Output");
        case kSaveImageModule: return ModuleReaders::tr("Save Image");
        default: break;
        }
        MODULE_INFO module;
        for (const MODULE_INFO& m : m_modules)
            if (m.nModuleID == id)
                module = m;
        // without the list of modules, the module's own record
        if (module.nModuleID < 0 && m_modules.isEmpty() && m_camera != nullptr)
            module = m_camera->GetModuleInfo(id);
        if (module.nModuleID < 0)
            return QString::number(id);
        const bool protocol = m_protocolTypes.contains(module.strModuleName);
        QString name = protocol ? QString() : module.strReserved;
        if (name.isEmpty())
            name = m_names.value(module.strModuleName).value(m_english ? 0 : 1);
        if (name.isEmpty())
            name = m_english || module.strChName.isEmpty() ? module.strEnName : module.strChName;
        if (name.isEmpty())
            name = module.strModuleName;
        return name + (protocol ? QString() : QStringLiteral(" ")) + QString::number(id);
    }

private:
    IYdDeviceControl* m_camera;
    bool m_english;
    QList<MODULE_INFO> m_modules;
    QString m_treeFailure;
    QStringList m_protocolTypes;
    QMap<QString, QStringList> m_names;
    mutable bool m_outputsRead = false;
    mutable bool m_outputsKnown = false;
    mutable QSet<QString> m_outputs;
};

QList<int> GoneWith(const QList<MODULE_INFO>& flat, int id)
{
    QList<int> gone{id};
    for (const MODULE_INFO& m : flat)
        if (m.nModuleID == id)
            for (const MODULE_INFO& child : Flat(m.subModules))
                gone.append(child.nModuleID);
    return gone;
}

} // namespace

QList<int> ModuleReaders::Gone(IYdDeviceControl* camera, int id)
{
    if (camera == nullptr)
        return {id};
    return GoneWith(Flat(camera->GetModuleTree()), id);
}

QString ModuleReaders::Name(IYdDeviceControl* camera, int id, bool english)
{
    return ReaderScan(camera, english).Name(id);
}

ModuleReaders::Found ModuleReaders::Find(IYdDeviceControl* camera, const QList<int>& ids, bool english)
{
    Found found;
    if (camera == nullptr)
        return found;
    const ReaderScan scheme(camera, english);
    QList<int> gone;
    for (int id : ids)
        gone += GoneWith(scheme.Modules(), id);
    const BranchConditionMap* conditions = YdUtilInteface::GetBranchConditionMap();
    // The client's own record of a branch's condition, where the camera gives none.
    auto recordedSource = [&](int branch) {
        return conditions != nullptr && conditions->contains(branch) ? SourceOfKey(conditions->value(branch).strSubStatus)
                                                                     : -1;
    };
    // The module a linked parameter reads (-1 none): its binding, else a text that names an output.
    auto readSource = [&](int moduleId, const QString& param, const QString& feature, int number, int* source,
                          QString* failure) {
        QString held;
        bool bound = false;
        if (!ReadLinked(camera, moduleId, param, feature, number, &held, &bound, failure))
            return false;
        *source = bound ? SourceOfKey(held) : scheme.SourceOfText(held);
        return true;
    };
    // What the camera did not answer for, by its answer.
    QList<QPair<QString, QStringList>> unanswered;
    auto unread = [&](const QString& what, const QString& failure) {
        for (auto& entry : unanswered)
            if (entry.first == failure) {
                entry.second.append(what);
                return;
            }
        unanswered.append(qMakePair(failure, QStringList{what}));
    };

    if (!scheme.TreeFailure().isEmpty()) {
        found.unread.append(tr("The camera did not list the modules of the project (%1): only the branch conditions "
                               "the client knows of are named.")
                                .arg(scheme.TreeFailure()));
        if (conditions != nullptr)
            for (auto it = conditions->constBegin(); it != conditions->constEnd(); ++it)
                if (!gone.contains(it.key()) && gone.contains(SourceOfKey(it->strSubStatus)))
                    found.lines.append(tr("The condition of %1 reads %2.")
                                           .arg(scheme.Name(it.key()), scheme.Name(SourceOfKey(it->strSubStatus))));
    }

    // Branch conditions and every parameter linked to a published value, of the modules that stay.
    for (const MODULE_INFO& m : scheme.Modules()) {
        const int id = m.nModuleID;
        if (gone.contains(id))
            continue;
        const QString name = scheme.Name(id);
        if (m.strModuleName == QLatin1String("ifmodule")) {
            int source = -1;
            QString failure;
            if (!readSource(id, QString::fromLatin1(kCondition),
                            QStringLiteral("M%1.%2").arg(id).arg(QLatin1String(kCondition)), 1, &source, &failure)) {
                source = recordedSource(id);
                if (!gone.contains(source))
                    unread(tr("the condition of %1").arg(name), failure);
            }
            if (gone.contains(source))
                found.lines.append(tr("The condition of %1 reads %2.").arg(name, scheme.Name(source)));
        }
        QJsonObject desc;
        if (!camera->GetModuleParamDesc(id, &desc)) {
            unread(name, CameraAnswer(camera));
            continue;
        }
        for (const QJsonValue& v : desc.value(QStringLiteral("Params")).toArray()) {
            const QJsonObject p = v.toObject();
            const QString kind = p.value(QStringLiteral("Kind")).toString();
            const QString param = p.value(QStringLiteral("Name")).toString();
            // a branch's condition is named above as such
            if ((kind != QLatin1String("sub_param") && kind != QLatin1String("link")) || param == QLatin1String(kCondition))
                continue;
            QString label = param == QLatin1String(kOutputCondition)
                                ? tr("Condition Judge Output")
                                : p.value(english ? QStringLiteral("LabelEN") : QStringLiteral("LabelCN")).toString();
            if (label.isEmpty())
                label = param;
            const QString feature = p.value(QStringLiteral("Feature")).toString();
            int source = -1;
            QString failure;
            if (!readSource(id, param, feature.isEmpty() ? param : feature, p.value(QStringLiteral("Number")).toInt(1),
                            &source, &failure))
                unread(tr("%1 of %2").arg(label, name), failure);
            else if (gone.contains(source))
                found.lines.append(tr("%1 of %2 reads %3.").arg(label, name, scheme.Name(source)));
        }
    }

    // Rows of the Tool Results, numbered as its table numbers them.
    FormatOutputData format;
    if (camera->GetOutputEditConfig(&format)) {
        QList<int> keys = format.dataItems.keys() + format.arrayItems.keys();
        std::sort(keys.begin(), keys.end());
        auto row = [&](int key, const FormatDataItem& item) {
            // a custom text row holds the user's text, not a key
            const int source = item.kind == 0 ? SourceOfKey(item.path) : -1;
            if (gone.contains(source))
                found.lines.append(tr("Row %1 of Tool Results, %2, reads %3.")
                                       .arg(keys.indexOf(key) + 1)
                                       .arg(english ? item.displayTextEng : item.displayText, scheme.Name(source)));
        };
        for (int key : keys) {
            if (format.dataItems.contains(key))
                row(key, format.dataItems.value(key));
            else
                for (const FormatDataItem& item : format.arrayItems.value(key).elements)
                    row(key, item);
        }
    } else {
        unread(tr("the rows of Tool Results"), CameraAnswer(camera));
    }

    // Items of the custom logic, by the text its page shows.
    const int logic = camera->FindModuleByType("logic");
    int type = 0;
    QVector<QStringList> items;
    if (logic >= 0 && camera->GetCustomLogicConfig(logic, &type, &items)) {
        for (const QStringList& item : items) {
            const int source = SourceOfKey(item.value(2));
            QString text = english ? item.value(1) : item.value(0);
            if (text.isEmpty())
                text = item.value(2);
            if (gone.contains(source))
                found.lines.append(tr("The custom logic's item %1 reads %2.").arg(text, scheme.Name(source)));
        }
    } else if (logic >= 0) {
        unread(tr("the custom logic"), CameraAnswer(camera));
    }
    found.lines.removeDuplicates();
    for (const auto& entry : unanswered)
        found.unread.append(entry.second.size() == 1
                                ? tr("The camera did not answer whether %1 reads it (%2).").arg(entry.second.first(), entry.first)
                                : tr("The camera did not answer whether these read it: %1 (%2).")
                                      .arg(entry.second.join(QStringLiteral(", ")), entry.first));
    return found;
}

QStringList ModuleReaders::Lines(IYdDeviceControl* camera, const QList<int>& ids, bool english)
{
    const Found found = Find(camera, ids, english);
    return found.lines + found.unread;
}

QString ModuleReaders::Question(IYdDeviceControl* camera, int id, bool english)
{
    const QStringList lines = Lines(camera, {id}, english);
    if (lines.isEmpty())
        return QString();
    return tr("Deleting %1 empties what reads it:").arg(Name(camera, id, english)) + QLatin1Char('\n')
           + lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + tr("Delete it all the same?");
}

void ModuleReaders::ForgetInConditions(const QList<int>& gone)
{
    BranchConditionMap* map = YdUtilInteface::GetBranchConditionMap();
    if (map == nullptr)
        return;
    for (int id : gone)
        map->remove(id);
    for (auto it = map->begin(); it != map->end(); ++it)
        if (gone.contains(SourceOfKey(it->strSubStatus)))
            it->strSubStatus.clear();
}
