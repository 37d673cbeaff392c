/*
 * Decides which roles may run an operation, edit a module or set a feature. Each target is mapped
 * to a Rule, a list of right numbers plus a maintainer flag, through ForTarget, ForFeature,
 * ForOperation or ForModuleType. Permits then checks that Rule against the caller's role and a
 * comma-separated text of held rights. A rule with no rights lets every role through.
 */
#include "YdSimRights.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include "YdSimCamera.h"
#include "YdSimCatalog.h"
#include "YdSimSession.h"

namespace {

// Right numbers as written in the technician's rights text; Permits compares them as decimal
// strings.
enum Right { CameraSettings = 1, Communication = 2, CreateProject = 3, IoSettings = 4,
             CameraParameters = 5, BaseImage = 6, Tools = 7, Output = 8 };

// maintainer set lets role 3 pass the rule as well.
YdSimRights::Rule Needs(std::initializer_list<int> rights, bool maintainer = false)
{
    YdSimRights::Rule r;
    r.rights = QVector<int>(rights);
    r.maintainer = maintainer;
    return r;
}

// The IO lines and the result-switching lines are set from the IO settings, which the camera
// settings and the output editing open as well.
YdSimRights::Rule IoRule() { return Needs({CameraSettings, IoSettings, Output}); }

}

bool YdSimRights::Permits(int role, const QString& technicianRights, const Rule& rule)
{
    // No rights in the rule, or role 1, passes at once.
    if (rule.rights.isEmpty() || role == 1)
        return true;
    if (role == 2) {
        // Role 2 passes when any one of the rule's rights is held: rule {6} with rights "1,6"
        // passes. Entries are matched as exact strings, so " 6" with a blank does not count as 6.
        const QStringList held = technicianRights.split(QLatin1Char(','));
        for (int right : rule.rights) {
            if (held.contains(QString::number(right)))
                return true;
        }
        return false;
    }
    // Role 3 passes only rules marked for maintainers; every other role is refused.
    return role == 3 && rule.maintainer;
}

YdSimRights::Rule YdSimRights::ForOperation(const QString& operation)
{
    static const QHash<QString, Rule> table{
        {QStringLiteral("CreateScheme"), Needs({CreateProject})},
        {QStringLiteral("CopyScheme"), Needs({CreateProject})},
        {QStringLiteral("DeleteScheme"), Needs({CreateProject})},
        {QStringLiteral("ImportSchemeFile"), Needs({CreateProject})},
        {QStringLiteral("ExportSchemeFile"), Needs({CreateProject})},
        // only the editing of a scheme saves it under another name or renames it
        {QStringLiteral("SaveSchemeAs"), Needs({CameraParameters, BaseImage, Tools, Output})},
        {QStringLiteral("RenameScheme"), Needs({CameraParameters, BaseImage, Tools, Output})},
        {QStringLiteral("SetPCBaseImage"), Needs({BaseImage})},
        {QStringLiteral("SetBaseImageFromCurrent"), Needs({BaseImage})},
        {QStringLiteral("SetBaseImageFromAcquired"), Needs({BaseImage})},
        {QStringLiteral("SetLogicParam"), Needs({Output})},
        {QStringLiteral("SetNGOutputConfig"), Needs({Output})},
        {QStringLiteral("SetOutputEditConfig"), Needs({Output})},
        {QStringLiteral("SetCustomLogicConfig"), Needs({Output})},
        {QStringLiteral("SetSwitchConfig"), IoRule()},
        {QStringLiteral("SetCommProtocolEnable"), Needs({Communication})},
        {QStringLiteral("SetUserId"), Needs({CameraSettings})},
        {QStringLiteral("ImportSettingsFile"), Needs({CameraSettings})},
        {QStringLiteral("ExportSettingsFile"), Needs({CameraSettings})},
        {QStringLiteral("StartUpgrade"), Needs({CameraSettings})},
        {QStringLiteral("ModifyPassword"), Needs({CameraSettings})},
        {QStringLiteral("FactoryReset"), Needs({CameraSettings})},
        {QStringLiteral("Reboot"), Needs({CameraSettings})},
    };
    // An operation missing from the table gets a default-constructed Rule.
    return table.value(operation);
}

YdSimRights::Rule YdSimRights::ForModuleType(const QString& type)
{
    // Tool modules need the Tools right and also admit maintainers; a type matched by none of the
    // tests below falls to the Output right.
    if (YdSimCatalog::IsToolType(type))
        return Needs({Tools}, true);
    if (YdSimCatalog::IsProtocolType(type))
        return Needs({Communication});
    if (type == QLatin1String("image"))
        return Needs({CameraParameters});
    if (type == QLatin1String("baseimage"))
        return Needs({BaseImage});
    if (type == QLatin1String("iomodule"))
        return IoRule();
    return Needs({Output});
}

YdSimRights::Rule YdSimRights::ForFeature(const YdSimCamera& cam, int currentModule, const QString& name, bool command)
{
    // The same look-up as the features: "M<id>.<name>", the current module, the scheme, the device.
    static const QRegularExpression qualified(QStringLiteral("^M(\\d+)\\.(.+)$"));
    // "M3.Exposure" picks module 3 and the bare name "Exposure"; an unqualified name is looked for
    // in the current module.
    const QRegularExpressionMatch m = qualified.match(name);
    const YdSimModule* mod = cam.loaded.Module(m.hasMatch() ? m.captured(1).toInt() : currentModule);
    const QString bare = m.hasMatch() ? m.captured(2) : name;
    // The name counts as a module feature only when the catalogue lists it for that module's type.
    if (mod != nullptr && YdSimCatalog::ModuleFeatures(mod->type).contains(bare)) {
        // The software trigger and the like of the image module are part of running.
        if (command && !YdSimCatalog::IsToolType(mod->type) && !YdSimCatalog::IsProtocolType(mod->type))
            return Rule();
        return ForModuleType(mod->type);
    }
    // A qualified name that is not a feature of its module is not checked further against the
    // scheme or device features.
    if (m.hasMatch())
        return Rule();
    if (YdSimCatalog::SchemeFeatures().contains(bare)) {
        // Scheduled transmission and logic type features need Output; the remaining scheme
        // features need Tools or a maintainer.
        if (bare.startsWith(QLatin1String("OtScheduledTrans")) || bare == QLatin1String("LogicType"))
            return Needs({Output});
        return Needs({Tools}, true);  // the position correction of a branch
    }
    // Device IO line features such as "Line1Mode" or "IOPolarity" follow the same rule as the IO
    // module.
    static const QRegularExpression ioLine(QStringLiteral("^(IOPolarity|LineBackTime|Line\\d+(Mode|TriggerActivation|DebouncerTime))$"));
    if (ioLine.match(bare).hasMatch())
        return IoRule();
    static const QStringList clock{QStringLiteral("OtDeviceCalibrationType"), QStringLiteral("OtDeviceSettingTime"),
                                   QStringLiteral("OtDeviceSettingTimeCommand"), QStringLiteral("OtDeviceNTPServerIP"),
                                   QStringLiteral("OtDeviceNTPPort"), QStringLiteral("OtDeviceNTPInterval")};
    if (clock.contains(bare))
        return Needs({CameraSettings});
    // Any other device feature gets a default-constructed Rule.
    return Rule();
}

YdSimRights::Rule YdSimRights::ForTarget(const YdSimCamera& cam, int currentModule, const Target& target)
{
    // Each gate picks its rule source; only module shape and module type drop the maintainer pass.
    switch (target.gate) {
    case Gate::Operation:
        return Rule();
    case Gate::Module:
    case Gate::ModuleShape: {
        const YdSimModule* mod = cam.loaded.Module(target.moduleId);
        if (mod == nullptr)
            return Rule();  // the operation itself reports the unknown module
        Rule rule = ForModuleType(mod->type);
        if (target.gate == Gate::ModuleShape)
            rule.maintainer = false;  // a maintainer adjusts tools, but adds and removes none
        return rule;
    }
    case Gate::ModuleType: {
        // A module named by type follows its type's rule but maintainers may not pass it, unlike
        // the ModuleName case below.
        Rule rule = ForModuleType(target.name);
        rule.maintainer = false;
        return rule;
    }
    case Gate::ModuleName:
        return ForModuleType(target.name);
    case Gate::Feature:
        return ForFeature(cam, currentModule, target.name, false);
    case Gate::Command:
        return ForFeature(cam, currentModule, target.name, true);
    }
    // Reached only for a gate value outside the listed cases.
    return Rule();
}

QString YdSimRights::RefusalText(int role)
{
    // The refusal names the role through the session's role names.
    return QStringLiteral("The %1 role may not do this.").arg(YdSimSession::RoleName(role));
}
