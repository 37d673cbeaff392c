/*
 * Reads, writes and runs the camera features of one control object. Each public call first turns
 * the feature name into a definition with Resolve, under the camera mutex. Read then builds the
 * current value from module values, scheme values, staged session values, computed live values or
 * device values. Set checks type, writability and range before storing into a module, the loaded
 * scheme, the session's staging area or the device values. Only device-value writes are persisted,
 * after the lock is released. Staged role values reach the camera only when the role management
 * command runs CommitRoles.
 */
#include "YdSimFeatureOps.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <cmath>
#include <cstring>

#include "YdSimAsync.h"
#include "YdSimCamera.h"
#include "YdSimCatalog.h"
#include "YdSimCipher.h"
#include "YdSimClock.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "YdSimWorld.h"
#include "ops/YdSimModuleOps.h"
#include "ops/YdSimResultBuilder.h"
#include "ops/YdSimRunState.h"
#include "ops/YdSimToolCommands.h"

namespace {

// Format of device time text, used when reading OtDeviceTime and when parsing OtDeviceSettingTime
// in Set and ApplyTime.
const char* const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

bool IsRoleFeature(const QString& n)
{
    // Set never stores role features on the camera: it stages them in the session, and CommitRoles
    // copies them over and then unstages this same set.
    static const QStringList names{"OtDeviceTechnicianEnable", "OtDeviceMaintainEnable", "OtDeviceOperatorEnable",
                                   "OtDeviceTechnicianPassword", "OtDeviceMaintainPassword", "OtDeviceOperatorPassword",
                                   "OtDeviceTechnicianAuthority"};
    return names.contains(n);
}

bool IsSwitchFeature(const QString& n)
{
    // Scheme switching features; Set stages them, and Read answers them from the scheme named by a
    // staged DstOperateSolutionName.
    return n == QLatin1String("SolutionSwitchMode") || n == QLatin1String("SolutionSwitchString")
        || n == QLatin1String("SolutionSwitchRetString") || n == QLatin1String("SolutionDISwitchSrcCfg");
}

// Maps a role feature to the index used by roleEnabled and rolePassword: a name with Technician
// gives 2, one with Maintain gives 3 and anything else gives 4, so OtDeviceOperatorEnable gives 4.
int RoleOfFeature(const QString& n)
{
    if (n.contains(QLatin1String("Technician")))
        return 2;
    if (n.contains(QLatin1String("Maintain")))
        return 3;
    return 4;
}

// "1,3,5,6": distinct numbers 1..8 ascending; empty allowed.
bool ValidAuthority(const QString& text)
{
    if (text.isEmpty())
        return true;
    // Each number must exceed the one before it, so "1,3,5" passes. "3,1" and "1,1" fail, "1,,2"
    // fails because its empty part does not convert, and "0,9" lies out of range.
    int last = 0;
    for (const QString& p : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 1 || v > 8 || v <= last)
            return false;
        last = v;
    }
    return true;
}

// Dotted IPv4 address as a protocol's peer: four numbers 0-255, no leading zeros.
bool ValidIpv4(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        if (p.isEmpty() || p.size() > 3 || (p.size() > 1 && p.startsWith(QLatin1Char('0'))))
            return false;
        for (const QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (p.toInt() > 255)
            return false;
    }
    return true;
}

// Length used by maxLength checks: UTF-8 bytes when the definition is byte-limited, otherwise
// UTF-16 code units, so "é" counts 2 in the first case and 1 in the second.
int TextLength(const YdSimFeatureDef& d, const QString& v) { return d.byteLimited ? v.toUtf8().size() : v.size(); }

}

YdSimFeatureOps::YdSimFeatureOps(YdSimSession& session) : m_session(session) {}

bool YdSimFeatureOps::Resolve(YdSimCamera& cam, const QString& name, Ref* ref)
{
    // A name such as "M3.Threshold" addresses module 3 directly; if that module or feature is
    // missing, Resolve fails without trying the other scopes.
    static const QRegularExpression qualified(QStringLiteral("^M(\\d+)\\.(.+)$"));
    const QRegularExpressionMatch m = qualified.match(name);
    if (m.hasMatch()) {
        const YdSimModule* mod = cam.loaded.Module(m.captured(1).toInt());
        if (mod == nullptr)
            return false;
        const auto& defs = YdSimCatalog::ModuleFeatures(mod->type);
        auto it = defs.constFind(m.captured(2));
        if (it == defs.constEnd())
            return false;
        ref->def = it.value();
        ref->moduleId = mod->id;
        return true;
    }
    // Unqualified names search the current module first, so a module feature shadows a scheme or
    // device feature of the same name. Only module matches set moduleId; it stays -1 for scheme
    // and device definitions.
    const int current = m_session.currentModule.load();
    if (const YdSimModule* mod = cam.loaded.Module(current)) {
        const auto& defs = YdSimCatalog::ModuleFeatures(mod->type);
        auto it = defs.constFind(name);
        if (it != defs.constEnd()) {
            ref->def = it.value();
            ref->moduleId = mod->id;
            return true;
        }
    }
    auto sit = YdSimCatalog::SchemeFeatures().constFind(name);
    if (sit != YdSimCatalog::SchemeFeatures().constEnd()) {
        ref->def = sit.value();
        return true;
    }
    auto dit = cam.DeviceDefs().constFind(name);
    if (dit != cam.DeviceDefs().constEnd()) {
        ref->def = dit.value();
        return true;
    }
    return false;
}

QVariant YdSimFeatureOps::Read(YdSimCamera& cam, const Ref& ref)
{
    const QString& n = ref.def.name;
    // A module feature falls back to its definition's default when the module has no stored value
    // or no longer exists.
    if (ref.def.scope == YdSimFeatureDef::Module) {
        const YdSimModule* mod = cam.loaded.Module(ref.moduleId);
        if (mod != nullptr && mod->values.contains(n))
            return mod->values.value(n);
        return ref.def.defaultValue;
    }
    if (ref.def.scope == YdSimFeatureDef::Scheme)
        return cam.loaded.values.value(n, ref.def.defaultValue);

    QVariant staged;
    // Staged values shadow the camera's own, so a client reads back what it set before the commit
    // command runs.
    if ((IsRoleFeature(n) || IsSwitchFeature(n) || n == QLatin1String("DstOperateSolutionName"))
        && m_session.Staged(n, &staged))
        return staged;
    // Usage features drift with the clock as default plus (seconds % 7) * 10. At second 23 this
    // gives default + 20, and the value steps between default and default + 60.
    if (n == QLatin1String("OtDeviceMemUsage") || n == QLatin1String("OtDeviceMmzUsage") || n == QLatin1String("OtDeviceCpuUsage"))
        return ref.def.defaultValue.toLongLong() + (YdSimClock::NowMs() / 1000) % 7 * 10;
    if (n == QLatin1String("OtProjErrorCode"))
        return qint64(YdSimAsync::Code(cam));
    if (n == QLatin1String("DeviceFirmwareVersion"))
        return cam.firmware;
    if (n == QLatin1String("OtDeviceTime"))
        return QDateTime::currentDateTime().addMSecs(cam.clockOffsetMs).toString(QLatin1String(kTimeFormat));
    if (n == QLatin1String("LineTotalNum"))
        return qint64(cam.isVirtual ? 0 : 3);
    // The endsWith tests keep OtDeviceTechnicianAuthority out of these two branches. Passwords are
    // handed out in YdSimCipher form, and CommitRoles decrypts the staged ones.
    if (n.endsWith(QLatin1String("Enable")) && IsRoleFeature(n))
        return cam.roleEnabled[RoleOfFeature(n)];
    if (n.endsWith(QLatin1String("Password")) && IsRoleFeature(n))
        return YdSimCipher::Encrypt(cam.rolePassword[RoleOfFeature(n)]);
    if (n == QLatin1String("OtDeviceTechnicianAuthority"))
        return cam.technicianAuthority;
    if (IsSwitchFeature(n)) {
        // the values of the scheme named by DstOperateSolutionName, else of the loaded scheme
        QVariant dst;
        m_session.Staged(QStringLiteral("DstOperateSolutionName"), &dst);
        // With no staged name, or a name that no saved scheme has, the loaded scheme is used.
        const YdSimScheme s = cam.schemes.value(dst.toString(), cam.loaded);
        if (n == QLatin1String("SolutionSwitchMode"))
            return qint64(s.switchDi ? 2 : s.switchComm ? 1 : 0);
        if (n == QLatin1String("SolutionSwitchString"))
            return s.switchString;
        if (n == QLatin1String("SolutionSwitchRetString"))
            return s.switchRetString;
        // Only SolutionDISwitchSrcCfg is left at this point.
        return s.switchPattern;
    }
    return cam.DeviceValue(n);
}

bool YdSimFeatureOps::Available(YdSimCamera& cam, const QString& availability)
{
    if (availability.isEmpty())
        return true;
    Ref r;
    // An entry is available when its availability feature, an Int, reads non-zero; an empty name
    // counts as available.
    if (!Resolve(cam, availability, &r) || r.def.type != YdSimFeatureDef::Int)
        return true;   // an unreadable availability feature keeps the entry
    return Read(cam, r).toLongLong() != 0;
}

bool YdSimFeatureOps::Get(const void* out, const char* feature, YdSimFeatureDef::Type type, Ref* ref, QVariant* value)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("output"));
    const QString name = YdSimOps::ReadText(feature, 256);
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    if (!Resolve(*cam, name, ref))
        return YdSimOps::Fail(m_session, YdSimError::FEATURE_NOT_FOUND, name);
    if (ref->def.type != type)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("type of %1").arg(name));
    *value = Read(*cam, *ref);
    return true;
}

bool YdSimFeatureOps::GetIntValue(const char* feature, IntValueInfo* out, bool)
{
    Ref r;
    QVariant v;
    if (!Get(out, feature, YdSimFeatureDef::Int, &r, &v))
        return false;
    out->nCurValue = v.toLongLong();
    // Limits come from the definition, not from the stored value.
    out->nMax = r.def.max;
    out->nMin = r.def.min;
    out->nInc = r.def.inc;
    return true;
}

bool YdSimFeatureOps::GetFloatValue(const char* feature, FloatValueInfo* out, bool)
{
    Ref r;
    QVariant v;
    if (!Get(out, feature, YdSimFeatureDef::Float, &r, &v))
        return false;
    out->fCurValue = float(v.toDouble());
    out->fMax = float(r.def.fmax);
    out->fMin = float(r.def.fmin);
    out->fInc = float(r.def.finc);
    return true;
}

bool YdSimFeatureOps::GetEnumValue(const char* feature, EnumValueInfo* out, bool)
{
    Ref r;
    QVariant v;
    if (!Get(out, feature, YdSimFeatureDef::Enum, &r, &v))
        return false;
    // The structure is cleared only after Get has succeeded, so a failed call leaves it untouched;
    // at most 128 entries are listed.
    std::memset(out, 0, sizeof *out);
    out->nCurValue = quint32(v.toLongLong());
    const int n = qMin(r.def.entries.size(), 128);
    out->nSupportedNum = quint32(n);
    for (int i = 0; i < n; ++i)
        out->nSupportValue[i] = r.def.entries.at(i).value;
    return true;
}

bool YdSimFeatureOps::GetEnumEntries(const char* feature, EnumEntryList* out)
{
    Ref r;
    QVariant v;
    if (!Get(out, feature, YdSimFeatureDef::Enum, &r, &v))
        return false;
    std::memset(out, 0, sizeof *out);
    const int n = qMin(r.def.entries.size(), int(EnumEntryList::kMaxEntries));
    out->nCount = quint32(n);
    // Copies at most size - 1 bytes into a slot the memset has zeroed, so every string stays
    // NUL-terminated.
    auto put = [](char* slot, int size, const QString& text) {
        const QByteArray b = YdSimOps::CutUtf8(text, size - 1);
        std::memcpy(slot, b.constData(), size_t(b.size()));
    };
    for (int i = 0; i < n; ++i) {
        const YdSimEnumEntry& e = r.def.entries.at(i);
        put(out->szSymbolic[i], EnumEntryList::kNameSize, e.symbolic);
        put(out->szDisplayName[i], EnumEntryList::kDisplaySize, e.Display());
        put(out->szAvailable1[i], EnumEntryList::kNameSize, e.available1);
        put(out->szAvailable2[i], EnumEntryList::kNameSize, e.available2);
        out->nValues[i] = e.value;
    }
    return true;
}

bool YdSimFeatureOps::GetBoolValue(const char* feature, bool* out, bool)
{
    Ref r;
    QVariant v;
    if (!Get(out, feature, YdSimFeatureDef::Bool, &r, &v))
        return false;
    *out = v.toBool();
    return true;
}

bool YdSimFeatureOps::GetStringValue(const char* feature, QString* out, int* maxLength, bool)
{
    Ref r;
    QVariant v;
    if (!Get(out, feature, YdSimFeatureDef::String, &r, &v))
        return false;
    *out = v.toString();
    // maxLength is optional and is reported as the definition holds it; Set enforces no limit when
    // it is zero or less.
    if (maxLength != nullptr)
        *maxLength = r.def.maxLength;
    return true;
}

QString YdSimFeatureOps::RangeRefusal(const YdSimModule* module, const QString& name, const QVariant& value)
{
    // An OK range whose lower end lies above its upper end fails every frame: never kept.
    const bool low = name.endsWith(QLatin1String("LimitLow"));
    // Only names ending LimitLow or LimitHigh on an existing module are checked. For
    // "ToleranceLimitLow" the stem drops "Low" to give "ToleranceLimit", and the partner
    // "ToleranceLimitHigh" is read from the module.
    if (module == nullptr || (!low && !name.endsWith(QLatin1String("LimitHigh"))))
        return QString();
    const QString stem = name.left(name.size() - (low ? 3 : 4));
    const QVariant other = YdSimResultBuilder::ModuleValue(*module, stem + (low ? QStringLiteral("High") : QStringLiteral("Low")));
    // With no partner value there is nothing to compare, so the write is allowed.
    if (!other.isValid())
        return QString();
    const double lower = low ? value.toDouble() : other.toDouble(), upper = low ? other.toDouble() : value.toDouble();
    // Equal limits pass, and the 1e-6 slack lets a lower limit of 5.0000001 stand against an upper
    // limit of 5.
    if (lower <= upper + 1e-6)
        return QString();
    return QStringLiteral("The lower limit (%1) may not lie above the upper limit (%2).")
        .arg(QString::number(lower), QString::number(upper));
}

bool YdSimFeatureOps::Set(const char* feature, YdSimFeatureDef::Type type, const QVariant& value)
{
    const QString name = YdSimOps::ReadText(feature, 256);
    auto cam = m_session.Camera();
    bool device = false;
    {
        // Validation runs under the camera mutex on the resolved definition, and every refusal
        // returns through Fail before anything is stored.
        std::lock_guard<std::mutex> lock(cam->mutex);
        Ref r;
        if (!Resolve(*cam, name, &r))
            return YdSimOps::Fail(m_session, YdSimError::FEATURE_NOT_FOUND, name);
        const YdSimFeatureDef& d = r.def;
        if (d.type != type)
            return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("type of %1").arg(name));
        if (d.readOnly)
            return YdSimOps::Fail(m_session, YdSimError::READ_ONLY, name);
        // stored differs from value only for enums, where the matched entry's own value is kept.
        QVariant stored = value;
        switch (type) {
        case YdSimFeatureDef::Int: {
            const qint64 v = value.toLongLong();
            // Values must lie on the definition's grid counted from min: with min 0 and inc 5, 15
            // passes and 12 fails with OUT_OF_RANGE.
            if (v < d.min || v > d.max || (v - d.min) % d.inc != 0)
                return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, name);
            break;
        }
        case YdSimFeatureDef::Float: {
            const double v = value.toDouble();
            // NaN and infinities are refused; the 1e-6 slack lets a value that went through float
            // still pass at the bounds.
            if (!std::isfinite(v) || v < d.fmin - 1e-6 || v > d.fmax + 1e-6)
                return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, name);
            break;
        }
        case YdSimFeatureDef::Enum: {
            const YdSimEnumEntry* e = d.Entry(quint32(value.toLongLong()));
            // The value must name an entry whose two availability features both read as available
            // right now.
            if (e == nullptr || !Available(*cam, e->available1) || !Available(*cam, e->available2))
                return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, name);
            stored = qint64(e->value);
            break;
        }
        case YdSimFeatureDef::String: {
            const QString v = value.toString();
            // A maxLength of zero or less means no length limit.
            if (d.maxLength > 0 && TextLength(d, v) > d.maxLength)
                return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, name);
            if (name == QLatin1String("OtDeviceTechnicianAuthority") && !ValidAuthority(v))
                return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, name);
            // Module features whose names end in Ip must hold dotted IPv4 text.
            if (d.scope == YdSimFeatureDef::Module && d.name.endsWith(QLatin1String("Ip")) && !ValidIpv4(v))
                return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, name);
            // The setting time must parse in kTimeFormat and lie within the fixed range below. Set
            // only stores it; ApplyTime is what applies it.
            if (name == QLatin1String("OtDeviceSettingTime")) {
                const QDateTime t = QDateTime::fromString(v, QLatin1String(kTimeFormat));
                if (!t.isValid() || t < QDateTime(QDate(2000, 1, 1), QTime(0, 0)) || t > QDateTime(QDate(2100, 1, 1), QTime(0, 0)))
                    return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, name);
            }
            break;
        }
        default:
            break;
        }
        // Module writes must also pass RangeRefusal against the partner limit. The camera is
        // marked modified even when the module has gone and nothing was inserted.
        if (d.scope == YdSimFeatureDef::Module) {
            const QString refusal = RangeRefusal(cam->loaded.Module(r.moduleId), d.name, stored);
            if (!refusal.isEmpty())
                return YdSimOps::FailText(m_session, YdSimError::OUT_OF_RANGE, refusal);
            if (YdSimModule* mod = cam->loaded.Module(r.moduleId))
                mod->values.insert(d.name, stored);
            cam->modified = true;
        } else if (d.scope == YdSimFeatureDef::Scheme) {
            cam->loaded.values.insert(d.name, stored);
            cam->modified = true;
        } else if (IsRoleFeature(d.name) || IsSwitchFeature(d.name)) {
            m_session.Stage(d.name, stored);
        } else if (d.name == QLatin1String("DstOperateSolutionName")) {
            // staged switch values start again from that scheme's values
            m_session.Stage(d.name, stored);
            // Unstaging the switch features makes later reads show the values of the newly named
            // scheme.
            for (const char* n : {"SolutionSwitchMode", "SolutionSwitchString", "SolutionSwitchRetString", "SolutionDISwitchSrcCfg"})
                m_session.Unstage(QLatin1String(n));
        } else {
            // Device values are the only writes that are persisted; device records the write so
            // Persist runs once the lock has been released.
            cam->deviceValues.insert(d.name, stored);
            // a line mode change leaves every scheme its IO pattern: one whose lines are no longer
            // all inputs only stops switching until they are again (YdSimSwitching::Matches)
            device = true;
        }
    }
    if (device)
        cam->Persist();
    return true;
}

bool YdSimFeatureOps::SetIntValue(const char* feature, qint64 value) { return Set(feature, YdSimFeatureDef::Int, value); }

bool YdSimFeatureOps::SetFloatValue(const char* feature, float value) { return Set(feature, YdSimFeatureDef::Float, double(value)); }

bool YdSimFeatureOps::SetEnumValue(const char* feature, quint32 value) { return Set(feature, YdSimFeatureDef::Enum, qint64(value)); }

bool YdSimFeatureOps::SetBoolValue(const char* feature, bool value) { return Set(feature, YdSimFeatureDef::Bool, value); }

bool YdSimFeatureOps::SetStringValue(const char* feature, const QString& value) { return Set(feature, YdSimFeatureDef::String, value); }

bool YdSimFeatureOps::SetStringValueRaw(const char* feature, const char* value)
{
    if (value == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("value"));
    // The raw C string is read up to its NUL or 65536 bytes, whichever comes first, and decoded as
    // UTF-8.
    return Set(feature, YdSimFeatureDef::String, QString::fromUtf8(value, int(qstrnlen(value, 65536))));
}

bool YdSimFeatureOps::ExecuteCommand(const char* command)
{
    const QString name = YdSimOps::ReadText(command, 256);
    auto cam = m_session.Camera();
    Ref r;
    {
        // Only the lookup holds the lock. RunCommand's branches take the same non-recursive
        // std::mutex themselves, so holding it here would deadlock them.
        std::lock_guard<std::mutex> lock(cam->mutex);
        if (!Resolve(*cam, name, &r))
            return YdSimOps::Fail(m_session, YdSimError::FEATURE_NOT_FOUND, name);
    }
    if (r.def.type != YdSimFeatureDef::Command)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("type of %1").arg(name));
    return RunCommand(cam, r);
}

bool YdSimFeatureOps::RunCommand(const std::shared_ptr<YdSimCamera>& cam, const Ref& r)
{
    const QString& n = r.def.name;
    // Each named command is tried in turn; a name that no branch handles is accepted without
    // effect.
    if (n == QLatin1String("CommandSetRoleManagement"))
        return CommitRoles(cam);
    if (n == QLatin1String("OtDeviceSettingTimeCommand"))
        return ApplyTime(cam);
    if (n == QLatin1String("CommandAdjustModule")) {
        std::lock_guard<std::mutex> lock(cam->mutex);
        YdSimModule* mod = cam->loaded.Module(r.moduleId);
        if (mod == nullptr || !YdSimCatalog::IsToolType(mod->type))
            return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module"));
        // The move distance is the module's own OtAdjustModuleSeq value, or 0 when it was never
        // set.
        const int delta = int(mod->values.value(QStringLiteral("OtAdjustModuleSeq"), 0).toLongLong());
        // a move never empties a condition behind the user's back: it is refused instead
        const QString refusal = YdSimModuleOps::MoveRefusal(cam->loaded, r.moduleId, delta);
        if (!refusal.isEmpty())
            return YdSimOps::FailText(m_session, YdSimError::INVALID_PARAM, refusal);
        YdSimModuleOps::MoveTool(cam->loaded, r.moduleId, delta);
        cam->modified = true;
        return true;
    }
    if (n == QLatin1String("TriggerSoftware")) {
        // a frame of the running camera-picture run, when the trigger mode waits for software
        bool software = false;
        {
            std::lock_guard<std::mutex> lock(cam->mutex);
            // Module 0 of the loaded scheme carries the trigger settings; only TriggerMode 1
            // together with TriggerSource 0 lets the trigger through. The run state's Trigger is
            // called after the lock is released.
            const YdSimModule* image = cam->loaded.Module(0);
            software = image != nullptr && YdSimResultBuilder::ModuleValue(*image, QStringLiteral("TriggerMode")).toLongLong() == 1
                && YdSimResultBuilder::ModuleValue(*image, QStringLiteral("TriggerSource")).toLongLong() == 0;
        }
        if (!software || !cam->Ext<YdSimRunState>()->Trigger())
            return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
        return true;
    }
    if (YdSimToolCommands::Handles(n))
        return YdSimToolCommands::Run(m_session, cam, r.moduleId, n);
    // "CommandTriConfirm": accepted.
    return true;
}

bool YdSimFeatureOps::CommitRoles(const std::shared_ptr<YdSimCamera>& cam)
{
    // Only a session whose Role is 1 may commit role settings.
    if (m_session.Role() != 1)
        return YdSimOps::Fail(m_session, YdSimError::ACCESS_DENIED);
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // The arrays are indexed by role number, so slots 0 and 1 stay unused. Every new value is
        // worked out before any is written, so an enabled role with an empty password aborts with
        // the camera and the staging area unchanged.
        bool enabled[5];
        QString plain[5];
        QString authority = cam->technicianAuthority;
        for (int role = 2; role <= 4; ++role) {
            const QString name = YdSimSession::RoleName(role);
            QVariant v;
            // A role feature that is not staged keeps the camera's current value.
            enabled[role] = m_session.Staged(QStringLiteral("OtDevice%1Enable").arg(name), &v) ? v.toBool() : cam->roleEnabled[role];
            // Staged passwords are in YdSimCipher form, as Read hands them out, and are decrypted
            // before being kept.
            plain[role] = m_session.Staged(QStringLiteral("OtDevice%1Password").arg(name), &v)
                ? YdSimCipher::Decrypt(v.toString()) : cam->rolePassword[role];
            if (enabled[role] && plain[role].isEmpty())
                return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("empty password of %1").arg(name));
        }
        QVariant a;
        if (m_session.Staged(QStringLiteral("OtDeviceTechnicianAuthority"), &a))
            authority = a.toString();
        for (int role = 2; role <= 4; ++role) {
            cam->roleEnabled[role] = enabled[role];
            cam->rolePassword[role] = plain[role];
        }
        cam->technicianAuthority = authority;
    }
    // All seven role features are unstaged only after a successful commit; the camera is then
    // persisted outside the lock.
    for (const QString& n : {QStringLiteral("OtDeviceTechnicianEnable"), QStringLiteral("OtDeviceMaintainEnable"),
                             QStringLiteral("OtDeviceOperatorEnable"), QStringLiteral("OtDeviceTechnicianPassword"),
                             QStringLiteral("OtDeviceMaintainPassword"), QStringLiteral("OtDeviceOperatorPassword"),
                             QStringLiteral("OtDeviceTechnicianAuthority")})
        m_session.Unstage(n);
    cam->Persist();
    return true;
}

bool YdSimFeatureOps::ApplyTime(const std::shared_ptr<YdSimCamera>& cam)
{
    qint64 mode = 1;
    qint64 server = 0;
    QString setting;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // The time source is read under the lock. Any mode other than 2 applies the stored setting
        // time at once, as an offset from the computer's clock, and starts no asynchronous
        // operation.
        mode = cam->DeviceValue(QStringLiteral("OtDeviceCalibrationType")).toLongLong();
        server = cam->DeviceValue(QStringLiteral("OtDeviceNTPServerIP")).toLongLong();
        setting = cam->DeviceValue(QStringLiteral("OtDeviceSettingTime")).toString();
        if (mode != 2) {
            const QDateTime t = QDateTime::fromString(setting, QLatin1String(kTimeFormat));
            if (!t.isValid())
                return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, QStringLiteral("OtDeviceSettingTime"));
            // For example, a setting one hour ahead gives clockOffsetMs 3600000, which
            // OtDeviceTime reads add back.
            cam->clockOffsetMs = QDateTime::currentDateTime().msecsTo(t);
            return true;
        }
    }
    // Mode 2 runs the SetTime operation, which sets the offset back to 0 when it completes.
    QString serial;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        serial = cam->serial;
    }
    YdSimFailure failure;
    // At most one injected failure is taken: an InOperation one first, otherwise an AtEnd one.
    bool injected = YdSimWorld::Instance().TakeFailure(serial, QStringLiteral("OtDeviceSettingTimeCommand"),
                                                       YdSimFailure::InOperation, &failure)
        || YdSimWorld::Instance().TakeFailure(serial, QStringLiteral("OtDeviceSettingTimeCommand"), YdSimFailure::AtEnd, &failure);
    // A zero server value always fails the operation with ASYNC_NTP, replacing any injected
    // failure.
    if (server == 0) {
        injected = true;
        failure.code = YdSimError::ASYNC_NTP;
        failure.where = YdSimFailure::InOperation;
    }
    const bool started = YdSimAsync::Start(cam, YdSimAsync::SetTime, -1,
                                           [](YdSimCamera& c, QVector<YdSimCameraEvent>*) { c.clockOffsetMs = 0; },
                                           injected ? &failure : nullptr);
    if (!started)
        return YdSimOps::Fail(m_session, YdSimError::BUSY);
    return true;
}
