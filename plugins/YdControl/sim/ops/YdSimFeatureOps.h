#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include "IYdDeviceControl.h"
#include "YdSimFeatureDef.h"

class YdSimCamera;
class YdSimSession;
struct YdSimModule;

// Operations of one control object: camera features. A name is looked up in the current module,
// then among the loaded scheme's features, then among the device features ("M<id>.<name>"
// addresses module <id> directly).
class YdSimFeatureOps
{
public:
    explicit YdSimFeatureOps(YdSimSession& session);
    bool GetIntValue(const char* feature, IntValueInfo* out, bool bFromDevice);
    bool SetIntValue(const char* feature, qint64 value);
    bool GetFloatValue(const char* feature, FloatValueInfo* out, bool bFromDevice);
    bool SetFloatValue(const char* feature, float value);
    bool GetEnumValue(const char* feature, EnumValueInfo* out, bool bFromDevice);
    bool SetEnumValue(const char* feature, quint32 value);
    bool GetEnumEntries(const char* feature, EnumEntryList* out);
    bool GetBoolValue(const char* feature, bool* out, bool bFromDevice);
    bool SetBoolValue(const char* feature, bool value);
    bool GetStringValue(const char* feature, QString* out, int* maxLength, bool bFromDevice);
    bool SetStringValue(const char* feature, const QString& value);
    bool SetStringValueRaw(const char* feature, const char* value);
    bool ExecuteCommand(const char* command);

private:
    struct Ref
    {
        YdSimFeatureDef def;
        int moduleId = -1;       // module scope
    };
    // Why value may not be written to name of module (a lower limit above the upper one, or the
    // reverse); empty when it may. Camera mutex held.
    static QString RangeRefusal(const YdSimModule* module, const QString& name, const QVariant& value);
    // Camera mutex held.
    bool Resolve(YdSimCamera& cam, const QString& name, Ref* ref);
    QVariant Read(YdSimCamera& cam, const Ref& ref);
    bool Available(YdSimCamera& cam, const QString& availabilityFeature);
    // Reads a value of the expected type; false with the error set for a null output, an
    // unknown feature or a feature of another type.
    bool Get(const void* out, const char* feature, YdSimFeatureDef::Type type, Ref* ref, QVariant* value);
    // Validates and stores (or stages) a value of the given type.
    bool Set(const char* feature, YdSimFeatureDef::Type type, const QVariant& value);
    bool RunCommand(const std::shared_ptr<YdSimCamera>& cam, const Ref& ref);
    bool CommitRoles(const std::shared_ptr<YdSimCamera>& cam);
    bool ApplyTime(const std::shared_ptr<YdSimCamera>& cam);

    YdSimSession& m_session;
};
