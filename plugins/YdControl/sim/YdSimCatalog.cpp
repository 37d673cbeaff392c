/*
 * Builds the fixed tables the simulator describes cameras with: feature definitions for each
 * device model, for schemes and for each module type; the list of module types; the published
 * result parameters; the display names; and the built-in schemes. Each table is built once on
 * first use into a function-local static and returned by reference, so all callers share one copy
 * for the life of the program. BuildDevice, BuildScheme and BuildModule fill the feature tables
 * and tag each entry with its scope through Put. ModuleFeatures then adds the features from
 * YdSimParamDescription. NewScheme and AddModule lay out schemes, and MakeJpeg draws the synthetic
 * pictures.
 */
#include "YdSimCatalog.h"

#include "ops/YdSimParamDescription.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <functional>
#include <mutex>

namespace {

using Def = YdSimFeatureDef;
using EnumList = QVector<QPair<quint32, QString>>;

// Only the first character is upper-cased, so "tcpserver" becomes "Tcpserver" and "modbus" becomes
// "Modbus"; an empty string is returned unchanged.
QString Cap(const QString& s) { return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1); }

// Entries are keyed by name, so a later definition with the same name replaces the earlier one in
// the table.
void Put(QHash<QString, Def>& h, Def d, Def::Scope scope)
{
    d.scope = scope;
    h.insert(d.name, d);
}

// The model type changes only one thing: models 6 and 7 get no IOPolarity feature. Everything else
// is the same for every model.
QHash<QString, Def> BuildDevice(int modelType)
{
    QHash<QString, Def> h;
    auto put = [&](const Def& d) { Put(h, d, Def::Device); };
    put(Def::MakeInt("OtDeviceMemUsage", 0, 10000, 1, 2350, true));
    put(Def::MakeInt("OtDeviceMmzUsage", 0, 10000, 1, 1800, true));
    put(Def::MakeInt("OtDeviceCpuUsage", 0, 10000, 1, 1200, true));
    put(Def::MakeBool("OtDeviceTechnicianEnable", true));
    put(Def::MakeBool("OtDeviceMaintainEnable", false));
    put(Def::MakeBool("OtDeviceOperatorEnable", true));
    put(Def::MakeString("OtDeviceTechnicianPassword", 64, QString()));
    put(Def::MakeString("OtDeviceMaintainPassword", 64, QString()));
    put(Def::MakeString("OtDeviceOperatorPassword", 64, QString()));
    put(Def::MakeString("OtDeviceTechnicianAuthority", 31, QString()));
    put(Def::MakeCommand("CommandSetRoleManagement"));
    // The ll suffix keeps the upper bound a 64-bit literal, so the full 32-bit range is not
    // narrowed to int.
    put(Def::MakeInt("OtProjErrorCode", 0, 0xFFFFFFFFll, 1, 0, true));
    put(Def::MakeString("DeviceFirmwareVersion", 31, QString(), true, true));
    put(Def::MakeEnum("OtDeviceCalibrationType", EnumList{{1, "Manual"}, {2, "NTP"}}, 1));
    put(Def::MakeString("OtDeviceTime", 19, QString(), false, true));
    put(Def::MakeString("OtDeviceSettingTime", 19, QStringLiteral("2024-05-01 00:00:00")));
    put(Def::MakeCommand("OtDeviceSettingTimeCommand"));
    put(Def::MakeInt("OtDeviceNTPServerIP", 0, 4294967295ll, 1, 0));
    put(Def::MakeInt("OtDeviceNTPPort", 1, 65535, 1, 123));
    put(Def::MakeInt("OtDeviceNTPInterval", 1, 168, 1, 24));
    put(Def::MakeInt("UpgradeTime", 200, 200, 1, 200, true));
    if (modelType != 6 && modelType != 7)
        put(Def::MakeEnum("IOPolarity", EnumList{{0, "NPN"}, {1, "PNP"}}, 0));
    put(Def::MakeInt("LineBackTime", 0, 1000, 1, 0));
    put(Def::MakeInt("LineTotalNum", 0, 3, 1, 3, true));
    // Produces Line0..Line2. Line2 defaults to Output mode, with its input and encoder
    // availability at 0. Each mode entry names the availability feature that governs it, for
    // example "Line0ModeInputAvailable".
    for (int i = 0; i < 3; ++i) {
        const QString p = QStringLiteral("Line%1").arg(i);
        Def mode = Def::MakeEnum(p + "Mode", EnumList{{0, "Input"}, {1, "EncoderInput"}, {2, "Output"}}, i == 2 ? 2 : 0);
        mode.entries[0].available1 = p + "ModeInputAvailable";
        mode.entries[1].available1 = p + "ModeEncoderAvailable";
        mode.entries[2].available1 = p + "ModeOutputAvailable";
        put(mode);
        put(Def::MakeInt(p + "ModeInputAvailable", 0, 1, 1, i == 2 ? 0 : 1, true));
        put(Def::MakeInt(p + "ModeEncoderAvailable", 0, 1, 1, i == 2 ? 0 : 1, true));
        put(Def::MakeInt(p + "ModeOutputAvailable", 0, 1, 1, 1, true));
        put(Def::MakeEnum(p + "TriggerActivation",
                          EnumList{{0, "RisingEdge"}, {1, "FallingEdge"}, {2, "LevelHigh"}, {3, "LevelLow"}}, 0));
        put(Def::MakeInt(p + "DebouncerTime", 0, 5000, 10, 0));
    }
    // One page-size list is shared by the saved-image and test-image pages; the log page list has
    // no "All" entry.
    const EnumList pages{{20, "20"}, {50, "50"}, {100, "100"}, {10000000, "All"}};
    put(Def::MakeEnum("SaveImagePageNumber", pages, 20));
    put(Def::MakeEnum("TestImagePageNumber", pages, 20));
    put(Def::MakeEnum("LogPageNumber", EnumList{{20, "20"}, {50, "50"}, {100, "100"}}, 20));
    const EnumList types{{0, "All"}, {1, "JPG"}, {2, "BMP"}, {3, "PNG"}};
    put(Def::MakeEnum("SaveImageType", types, 0));
    put(Def::MakeEnum("TestImageType", types, 0));
    const EnumList results{{0, "All"}, {1, "OK"}, {2, "NG"}};
    put(Def::MakeEnum("SaveImageResultType", results, 0));
    put(Def::MakeEnum("TestImageRunStatus", results, 0));
    put(Def::MakeEnum("LogType", EnumList{{0, "Info"}, {1, "Warning"}, {2, "Error"}, {3, "All"}}, 3));
    // The entries are listed out of value order; the default 0 is Off.
    put(Def::MakeEnum("SolutionSwitchMode", EnumList{{2, "IOTrigger"}, {1, "CommTrigger"}, {0, "Off"}}, 0));
    put(Def::MakeString("SolutionSwitchString", 31, QString(), true));
    put(Def::MakeString("SolutionSwitchRetString", 31, QString(), true));
    put(Def::MakeString("SolutionDISwitchSrcCfg", 31, QString(), true));
    put(Def::MakeString("DstOperateSolutionName", 58, QString(), true));
    put(Def::MakeCommand("CommandTriConfirm"));
    return h;
}

// Features stored per scheme rather than per device or module.
QHash<QString, Def> BuildScheme()
{
    QHash<QString, Def> h;
    auto put = [&](const Def& d) { Put(h, d, Def::Scheme); };
    put(Def::MakeBool("OtScheduledTransEnable", false));
    put(Def::MakeInt("OtScheduledTransTime", 10, 1000000, 10, 1000));
    put(Def::MakeEnum("LogicType", EnumList{{1, "AllToolsOK"}, {2, "LastToolOK"}, {3, "CustomLogic"}, {4, "AlwaysOK"}}, 1));
    put(Def::MakeInt("ExternAlgoRunMode", 0, 1, 1, 0));
    put(Def::MakeString("ExternAlgoRunImgName", 127, QString(), true));
    return h;
}

QHash<QString, Def> BuildModule(const QString& type)
{
    QHash<QString, Def> h;
    auto put = [&](const Def& d) { Put(h, d, Def::Module); };
    // A type missing from ModuleTypes() gets an empty table.
    const YdSimCatalog::ModuleType* t = YdSimCatalog::FindType(type);
    if (t == nullptr)
        return h;
    // Every tool gets the order feature and the adjust command. For edgeexist these are its only
    // features here, and ifmodule gets them as well as its own.
    if (t->group == QLatin1String("tool")) {
        put(Def::MakeInt("OtAdjustModuleSeq", -1000, 1000, 1, 0));
        put(Def::MakeCommand("CommandAdjustModule"));
    }
    // The prefix is used only by the imagecount and blob branch, giving "ImageCountNumberLimitLow"
    // and "BlobNumberLimitLow".
    const QString p = YdSimCatalog::LimitPrefix(type);
    if (type == "image") {
        put(Def::MakeInt("ExposureTime", 20, 100000, 1, 10000));
        put(Def::MakeFloat("Gain", 0, 24, 0));
        put(Def::MakeEnum("TriggerMode", EnumList{{0, "Off"}, {1, "On"}}, 0));
        put(Def::MakeEnum("TriggerSource", EnumList{{0, "Software"}, {1, "Line0"}, {2, "Line1"}}, 0));
        put(Def::MakeFloat("AcquisitionFrameRate", 1, 30, 10));
        put(Def::MakeCommand("TriggerSoftware"));
    } else if (type == "format") {
        put(Def::MakeBool("FormatEnable", false));
        put(Def::MakeBool("FormatOutputConditionEnable", false));
        put(Def::MakeString("SINGLE_format_sub_status", 255, QStringLiteral("null"), true));
        put(Def::MakeEnum("FormatOutputStrategy", EnumList{{1, "OK"}, {0, "NG"}}, 1));
    } else if (type == "iomodule") {
        put(Def::MakeBool("iomodule_enable", true));
        put(Def::MakeEnum("IomoduleOutputLine", EnumList{{0, "Line0"}, {1, "Line1"}, {2, "Line2"}}, 2));
        put(Def::MakeEnum("IomoduleOutputCondition", EnumList{{1, "OK"}, {0, "NG"}, {2, "Always"}}, 0));
    } else if (type == "saveimage") {
        put(Def::MakeBool("saveimage_enable", false));
        put(Def::MakeEnum("SaveimageCondition", EnumList{{0, "All"}, {1, "OK"}, {2, "NG"}}, 0));
        put(Def::MakeEnum("SaveimageFormat", EnumList{{1, "JPG"}, {2, "BMP"}, {3, "PNG"}}, 1));
    } else if (type == "imagecount" || type == "blob") {
        put(Def::MakeInt(p + "NumberLimitLow", 0, 1000, 1, 1));
        put(Def::MakeInt(p + "NumberLimitHigh", 0, 1000, 1, 10));
    } else if (type == "colorcount") {
        put(Def::MakeInt("ColorcountBlobNumberLimitLow", 0, 1000, 1, 1));
        put(Def::MakeInt("ColorcountBlobNumberLimitHigh", 0, 1000, 1, 10));
        put(Def::MakeInt("ColorcountColorTypeNumberLimitLow", 0, 1000, 1, 1));
        put(Def::MakeInt("ColorcountColorTypeNumberLimitHigh", 0, 1000, 1, 10));
        put(Def::MakeEnum("ColorcountCompareType", EnumList{{0, "Blob"}, {1, "ColorType"}}, 0));
    } else if (type == "patmatch") {
        put(Def::MakeInt("PatmatchSimilarityLimitLow", 0, 100, 1, 60));
        put(Def::MakeInt("PatmatchSimilarityLimitHigh", 0, 100, 1, 100));
        put(Def::MakeCommand("PatmatchTrainCommand"));
    } else if (type == "coderecog") {
        put(Def::MakeFloat("CodeRecogSimilarityLimit", 0, 1, 0.6));
    } else if (type == "dlocr") {
        put(Def::MakeInt("DlocrSimilarityLimit", 0, 100, 1, 60));
    } else if (type == "olclassify") {
        put(Def::MakeFloat("OlclassifySimilarityLimit", 0, 1, 0.6));
        put(Def::MakeString("OLClassifyCurrentClass", 63, QString(), true));
        put(Def::MakeCommand("OLClassifyAddImageCommand"));
    } else if (type == "idemodule") {
        put(Def::MakeInt("IdemoduleSimilarityLimit", 0, 100, 1, 60));
        put(Def::MakeEnum("IdemoduleGalleryImageType", EnumList{{0, "Normal"}, {1, "Exception"}}, 0));
        put(Def::MakeCommand("IdemoduleGalleryCommand"));
    } else if (type == "intensitymeasure") {
        put(Def::MakeFloat("IntensitymeasureMeasureLimitLow", 0, 255, 50));
        put(Def::MakeFloat("IntensitymeasureMeasureLimitHigh", 0, 255, 200));
    } else if (type == "anglemeasure") {
        put(Def::MakeFloat("AnglemeasureMeasureLimitLow", 0, 360, 30));
        put(Def::MakeFloat("AnglemeasureMeasureLimitHigh", 0, 360, 60));
    } else if (type == "ifmodule") {
        put(Def::MakeInt("IfmoduleIfJudgeIntOrString", 0, 1, 1, 0));
        put(Def::MakeEnum("IfmoduleIfJudgeCondition", EnumList{{1, "OK"}, {0, "NG"}}, 1));
        put(Def::MakeString("IfmoduleIfJudgeCompareString", 63, QString()));
        put(Def::MakeString("SINGLE_if_sub_status", 255, QStringLiteral("null"), true));
        put(Def::MakeInt("IfmodulePriFixtureEnable", 0, 1, 1, 0));
        put(Def::MakeString("IfmoduleExternAlgoRunImgName", 127, QString(), true));
    } else if (t->group == QLatin1String("protocol")) {
        // What each kind of link needs: where it listens or connects to, the line settings of a
        // serial port, the unit and registers of a Modbus server.
        const QString c = Cap(type);
        // The enable flag uses the lower-case type, as in "tcpserver_enable", while the other
        // protocol features use the Cap() form, as in "TcpserverPort" and "ModbusUnitId".
        put(Def::MakeBool(type + "_enable", false));
        if (type == QLatin1String("tcpserver")) {
            put(Def::MakeInt(c + "Port", 1, 65535, 1, 5000));
        } else if (type == QLatin1String("tcpclient")) {
            put(Def::MakeString(c + "ServerIp", 15, QStringLiteral("127.0.0.1")));
            put(Def::MakeInt(c + "ServerPort", 1, 65535, 1, 5000));
        } else if (type == QLatin1String("udp")) {
            put(Def::MakeInt(c + "LocalPort", 1, 65535, 1, 5000));
            put(Def::MakeString(c + "RemoteIp", 15, QStringLiteral("127.0.0.1")));
            put(Def::MakeInt(c + "RemotePort", 1, 65535, 1, 5001));
        } else if (type == QLatin1String("serialport")) {
            put(Def::MakeEnum(c + "BaudRate",
                              EnumList{{9600, "Baud9600"}, {19200, "Baud19200"}, {38400, "Baud38400"},
                                       {57600, "Baud57600"}, {115200, "Baud115200"}},
                              115200));
            put(Def::MakeEnum(c + "DataBits", EnumList{{7, "DataBits7"}, {8, "DataBits8"}}, 8));
            put(Def::MakeEnum(c + "Parity", EnumList{{0, "ParityNone"}, {1, "ParityOdd"}, {2, "ParityEven"}}, 0));
            put(Def::MakeEnum(c + "StopBits", EnumList{{1, "StopBits1"}, {2, "StopBits2"}}, 1));
        } else if (type == QLatin1String("modbus")) {
            put(Def::MakeInt(c + "Port", 1, 65535, 1, 502));
            put(Def::MakeInt(c + "UnitId", 1, 247, 1, 1));
            put(Def::MakeInt(c + "StartRegister", 0, 65535, 1, 0));
            put(Def::MakeInt(c + "RegisterCount", 1, 125, 1, 10));
        }
        // Every protocol, whatever its kind, gets an output data string and the received-text
        // feature.
        put(Def::MakeString(c + "OutputData", 255, QStringLiteral("null"), true));
        put(Def::MakeString("ReceivedString", 255, QString(), true, true));
    }
    return h;
}

// A published leaf has a name and a type. A group has an empty type and its members under
// SubObject, which PublishedType and NameMap descend into.
QJsonObject Leaf(const QString& name, const QString& type) { return QJsonObject{{"PubName", name}, {"PubNameType", type}}; }
QJsonObject Group(const QString& name, const QJsonArray& sub)
{
    return QJsonObject{{"PubName", name}, {"PubNameType", QString()}, {"SubObject", sub}};
}

} // namespace

const QVector<YdSimCatalog::ModuleType>& YdSimCatalog::ModuleTypes()
{
    // The order of this table is the order ModuleFeatures builds tables and NameMap adds names.
    // The third column is the Chinese name, which NameMap uses as the second display text.
    static const QVector<ModuleType> types{
        {"image", "Image", QString::fromUtf8("\xe5\x9b\xbe\xe5\x83\x8f"), "system", 0, QString(), 0},
        {"baseimage", "Base Image", QString::fromUtf8("\xe5\x9f\xba\xe5\x87\x86\xe5\x9b\xbe"), "system", 0, QString(), 1},
        {"format", "Format Output", QString::fromUtf8("\xe6\xa0\xbc\xe5\xbc\x8f\xe5\x8c\x96\xe8\xbe\x93\xe5\x87\xba"), "system", 0, QString(), 0},
        {"logic", "Result Logic", QString::fromUtf8("\xe7\xbb\x93\xe6\x9e\x9c\xe9\x80\xbb\xe8\xbe\x91"), "system", 0, QString(), 0},
        {"iomodule", "IO Output", QString::fromUtf8("IO\xe8\xbe\x93\xe5\x87\xba"), "system", 0, QString(), 0},
        {"saveimage", "Save Image", QString::fromUtf8("\xe4\xbf\x9d\xe5\xad\x98\xe5\x9b\xbe\xe5\x83\x8f"), "system", 0, QString(), 0},
        {"imagecount", "Image Count", QString::fromUtf8("\xe5\x9b\xbe\xe5\x83\x8f\xe8\xae\xa1\xe6\x95\xb0"), "tool", 2, QString(), 1},
        {"blob", "Blob", QString::fromUtf8("\xe6\x96\x91\xe7\x82\xb9"), "tool", 2, QString(), 1},
        {"colorcount", "Color Count", QString::fromUtf8("\xe9\xa2\x9c\xe8\x89\xb2\xe8\xae\xa1\xe6\x95\xb0"), "tool", 2, QString(), 1},
        {"patmatch", "Pattern Match", QString::fromUtf8("\xe6\xa8\xa1\xe6\x9d\xbf\xe5\x8c\xb9\xe9\x85\x8d"), "tool", 3, "int", 1},
        {"coderecog", "Code Reading", QString::fromUtf8("\xe8\xaf\xbb\xe7\xa0\x81"), "tool", 3, "int", 1},
        {"dlocr", "Character Reading", QString::fromUtf8("\xe5\xad\x97\xe7\xac\xa6\xe8\xaf\x86\xe5\x88\xab"), "tool", 3, "FLOAT", 1},
        {"olclassify", "Classification", QString::fromUtf8("\xe5\x88\x86\xe7\xb1\xbb"), "tool", 3, "int", 1},
        {"idemodule", "Anomaly Detection", QString::fromUtf8("\xe5\xbc\x82\xe5\xb8\xb8\xe6\xa3\x80\xe6\xb5\x8b"), "tool", 3, "FLOAT", 1},
        {"intensitymeasure", "Intensity Measure", QString::fromUtf8("\xe4\xba\xae\xe5\xba\xa6\xe6\xb5\x8b\xe9\x87\x8f"), "tool", 4, QString(), 1},
        {"anglemeasure", "Angle Measure", QString::fromUtf8("\xe8\xa7\x92\xe5\xba\xa6\xe6\xb5\x8b\xe9\x87\x8f"), "tool", 4, QString(), 1},
        {"edgeexist", "Edge Presence", QString::fromUtf8("\xe8\xbe\xb9\xe7\xbc\x98\xe6\x9c\x89\xe6\x97\xa0"), "tool", 1, QString(), 1},
        {"ifmodule", "Branch", QString::fromUtf8("\xe5\x88\x86\xe6\x94\xaf"), "tool", 0, QString(), 0},
        {"tcpserver", "TCP Server", QString::fromUtf8("TCP\xe6\x9c\x8d\xe5\x8a\xa1\xe7\xab\xaf"), "protocol", 0, QString(), 0},
        {"tcpclient", "TCP Client", QString::fromUtf8("TCP\xe5\xae\xa2\xe6\x88\xb7\xe7\xab\xaf"), "protocol", 0, QString(), 0},
        {"udp", "UDP", QString::fromUtf8("UDP"), "protocol", 0, QString(), 0},
        {"serialport", "Serial Port", QString::fromUtf8("\xe4\xb8\xb2\xe5\x8f\xa3"), "protocol", 0, QString(), 0},
        {"modbus", "Modbus", QString::fromUtf8("Modbus"), "protocol", 0, QString(), 0},
    };
    return types;
}

// A linear search that returns a pointer into the static table, so the pointer stays valid for the
// program's life; an unknown type gives nullptr.
const YdSimCatalog::ModuleType* YdSimCatalog::FindType(const QString& type)
{
    for (const ModuleType& t : ModuleTypes())
        if (t.type == type)
            return &t;
    return nullptr;
}

// Checks against the fixed system list in SystemModuleId rather than the group column; both name
// the same six types.
bool YdSimCatalog::IsSystemType(const QString& type) { return SystemModuleId(type) >= 0; }

bool YdSimCatalog::IsToolType(const QString& type)
{
    const ModuleType* t = FindType(type);
    return t != nullptr && t->group == QLatin1String("tool");
}

bool YdSimCatalog::IsProtocolType(const QString& type)
{
    const ModuleType* t = FindType(type);
    return t != nullptr && t->group == QLatin1String("protocol");
}

int YdSimCatalog::SystemModuleId(const QString& type)
{
    static const QStringList sys{"image", "baseimage", "format", "logic", "iomodule", "saveimage"};
    // The index is the module's fixed id: image 0, baseimage 1 and so on up to saveimage 5, with
    // -1 for anything else. NewScheme gives the same ids.
    return sys.indexOf(type);
}

const QHash<QString, YdSimFeatureDef>& YdSimCatalog::DeviceFeatures(int modelType)
{
    // Only two tables exist. Models 6 and 7 share the one without IOPolarity, and every other
    // model, including unknown numbers, gets the model-1 table.
    static const QHash<QString, Def> normal = BuildDevice(1);
    static const QHash<QString, Def> noPolarity = BuildDevice(6);
    return (modelType == 6 || modelType == 7) ? noPolarity : normal;
}

const QHash<QString, YdSimFeatureDef>& YdSimCatalog::SchemeFeatures()
{
    static const QHash<QString, Def> h = BuildScheme();
    return h;
}

const QHash<QString, YdSimFeatureDef>& YdSimCatalog::ModuleFeatures(const QString& type)
{
    static std::once_flag once;
    static QHash<QString, QHash<QString, Def>> all;
    // The map is filled in a loop, so it is guarded by call_once rather than a single static
    // initializer. After that it is only read.
    std::call_once(once, [] {
        for (const ModuleType& t : ModuleTypes()) {
            all.insert(t.type, BuildModule(t.type));
            YdSimParamDescription::AddFeatures(t.type, &all[t.type]);
        }
    });
    static const QHash<QString, Def> none;
    auto it = all.constFind(type);
    // An unknown type gets a shared empty table, never a new one, so the returned reference always
    // stays valid.
    return it == all.constEnd() ? none : it.value();
}

// Two types keep an inner capital, "ImageCount" and "CodeRecog"; every other type goes through
// Cap(), such as "blob" becoming "Blob".
QString YdSimCatalog::LimitPrefix(const QString& type)
{
    if (type == QLatin1String("imagecount"))
        return QStringLiteral("ImageCount");
    if (type == QLatin1String("coderecog"))
        return QStringLiteral("CodeRecog");
    return Cap(type);
}

QJsonArray YdSimCatalog::PublishedParams(const QString& type)
{
    QJsonArray a;
    // Every tool except ifmodule publishes the status string first. edgeexist has a status string
    // and Exist, while baseimage, format, logic, iomodule and saveimage publish nothing.
    if (IsToolType(type) && type != QLatin1String("ifmodule"))
        a.append(Leaf("SINGLE_param_status_string", "string"));
    if (type == "blob") {
        a.append(Leaf("Count", "int"));
        a.append(Group("Result", QJsonArray{Leaf("Area", "float"), Leaf("Count", "int")}));
    } else if (type == "imagecount") {
        a.append(Leaf("Count", "int"));
    } else if (type == "colorcount") {
        a.append(Leaf("Count", "int"));
        a.append(Leaf("Ratio", "float"));
    } else if (type == "patmatch") {
        a.append(Leaf("Score", "int"));
        a.append(Group("Result", QJsonArray{Leaf("CenterX", "float"), Leaf("CenterY", "float"), Leaf("Angle", "float")}));
    } else if (type == "coderecog") {
        a.append(Leaf("Content", "string"));
        a.append(Leaf("Score", "float"));
    } else if (type == "dlocr") {
        a.append(Leaf("Text", "string"));
        a.append(Leaf("Score", "float"));
    } else if (type == "olclassify") {
        a.append(Leaf("Class", "string"));
        a.append(Leaf("Score", "float"));
    } else if (type == "idemodule") {
        a.append(Leaf("Score", "float"));
    } else if (type == "intensitymeasure") {
        a.append(Leaf("Mean", "float"));
    } else if (type == "anglemeasure") {
        a.append(Leaf("Angle", "float"));
    } else if (type == "edgeexist") {
        a.append(Leaf("Exist", "int"));
    } else if (type == "image") {
        a.append(Leaf("Image", "image"));
    } else if (IsProtocolType(type)) {
        a.append(Leaf("ReceivedString", "string"));
    }
    return a;
}

QString YdSimCatalog::PublishedType(const QString& type, const QString& path)
{
    QJsonArray level = PublishedParams(type);
    // The path is dot-separated: for blob, "Result.Area" gives "float", "Count" gives "int", and
    // "Result" alone gives the group's empty type. An empty path splits into one empty part,
    // matches nothing and returns empty.
    const QStringList parts = path.split(QLatin1Char('.'));
    for (int i = 0; i < parts.size(); ++i) {
        bool found = false;
        for (const QJsonValue& v : level) {
            const QJsonObject o = v.toObject();
            if (o.value("PubName").toString() != parts.at(i))
                continue;
            found = true;
            if (i == parts.size() - 1)
                return o.value("PubNameType").toString();
            // The search descends only into the first entry with a matching name; later entries
            // with the same name are never reached.
            level = o.value("SubObject").toArray();
            break;
        }
        if (!found)
            return QString();
    }
    return QString();
}

const QMap<QString, QStringList>& YdSimCatalog::NameMap()
{
    static const QMap<QString, QStringList> map = [] {
        QMap<QString, QStringList> m;
        auto add = [&](const QString& key, const QString& en, const QString& cn) {
            // Each value is a four-element list: the English text, then the Chinese text or the
            // English again when none is given, then two empty strings.
            m.insert(key, QStringList{en, cn.isEmpty() ? en : cn, QString(), QString()});
        };
        for (const ModuleType& t : ModuleTypes()) {
            add(t.type, t.en, t.cn);
            std::function<void(const QJsonArray&)> walk = [&](const QJsonArray& a) {
                for (const QJsonValue& v : a) {
                    const QString n = v.toObject().value("PubName").toString();
                    // For published names the first type to add a name wins, so "Count" keeps the
                    // entry from the earliest type that publishes it. The recursion also reaches
                    // the members of groups such as "Area".
                    if (!m.contains(n))
                        add(n, n == QLatin1String("SINGLE_param_status_string") ? QStringLiteral("Status") : n, QString());
                    walk(v.toObject().value("SubObject").toArray());
                }
            };
            walk(PublishedParams(t.type));
        }
        auto addEnums = [&](const QHash<QString, Def>& defs) {
            // Enum symbols get the entry's Display() text, with the same first-wins rule.
            // IOPolarity comes in through the model-1 device table.
            for (const Def& d : defs)
                for (const YdSimEnumEntry& e : d.entries)
                    if (!m.contains(e.symbolic))
                        add(e.symbolic, e.Display(), QString());
        };
        addEnums(DeviceFeatures(1));
        addEnums(SchemeFeatures());
        for (const ModuleType& t : ModuleTypes())
            addEnums(ModuleFeatures(t.type));
        // Texts that differ from the plain display name.
        add("CustomLogic", "Custom", QString::fromUtf8("\xe8\x87\xaa\xe5\xae\x9a\xe4\xb9\x89"));
        // From here add() uses insert, which replaces any entry made above, so these texts win
        // over module names and published or enum names added earlier.
        add("AllToolsOK", "All Tools OK", QString::fromUtf8("\xe5\x85\xa8\xe9\x83\xa8OK"));
        add("IOTrigger", "IO Trigger", QString::fromUtf8("IO\xe8\xa7\xa6\xe5\x8f\x91"));
        add("CommTrigger", "Communication Trigger", QString::fromUtf8("\xe9\x80\x9a\xe4\xbf\xa1\xe8\xa7\xa6\xe5\x8f\x91"));
        add("RisingEdge", "Rising Edge", QString::fromUtf8("\xe4\xb8\x8a\xe5\x8d\x87\xe6\xb2\xbf"));
        add("FallingEdge", "Falling Edge", QString::fromUtf8("\xe4\xb8\x8b\xe9\x99\x8d\xe6\xb2\xbf"));
        add("Count", "Count", QString::fromUtf8("\xe6\x95\xb0\xe9\x87\x8f"));
        // entries of the editing pages' lists
        add("Off", "Off", QString::fromUtf8("关闭"));
        // These Chinese texts are written as literal UTF-8 in the source rather than as escapes;
        // fromUtf8 reads both forms the same way.
        add("On", "On", QString::fromUtf8("开启"));
        add("Software", "Software", QString::fromUtf8("软件"));
        add("All", "All", QString::fromUtf8("全部"));
        add("Always", "Always", QString::fromUtf8("始终"));
        // result items, IO modes, log levels and the other list entries in Chinese
        add("AlwaysOK", "Always OK", QString::fromUtf8("始终OK"));
        add("LastToolOK", "Last Tool OK", QString::fromUtf8("最后工具OK"));
        add("Angle", "Angle", QString::fromUtf8("角度"));
        add("Area", "Area", QString::fromUtf8("面积"));
        add("Blob", "Blob", QString::fromUtf8("斑点"));
        add("CenterX", "CenterX", QString::fromUtf8("中心X"));
        add("CenterY", "CenterY", QString::fromUtf8("中心Y"));
        add("Class", "Class", QString::fromUtf8("类别"));
        add("ColorType", "Color Type", QString::fromUtf8("颜色类型"));
        add("Content", "Content", QString::fromUtf8("内容"));
        add("EncoderInput", "Encoder Input", QString::fromUtf8("编码器输入"));
        add("Error", "Error", QString::fromUtf8("错误"));
        add("Exception", "Exception", QString::fromUtf8("异常"));
        add("Exist", "Exist", QString::fromUtf8("存在"));
        add("Image", "Image", QString::fromUtf8("图像"));
        add("Info", "Info", QString::fromUtf8("信息"));
        add("Input", "Input", QString::fromUtf8("输入"));
        add("LevelHigh", "Level High", QString::fromUtf8("高电平"));
        add("LevelLow", "Level Low", QString::fromUtf8("低电平"));
        add("Manual", "Manual", QString::fromUtf8("手动"));
        add("Mean", "Mean", QString::fromUtf8("均值"));
        add("Normal", "Normal", QString::fromUtf8("正常"));
        add("Output", "Output", QString::fromUtf8("输出"));
        add("Ratio", "Ratio", QString::fromUtf8("比率"));
        add("ReceivedString", "ReceivedString", QString::fromUtf8("接收文本"));
        add("Result", "Result", QString::fromUtf8("结果"));
        add("SINGLE_param_status_string", "Status", QString::fromUtf8("状态"));
        add("Score", "Score", QString::fromUtf8("分数"));
        add("Text", "Text", QString::fromUtf8("文本"));
        add("Warning", "Warning", QString::fromUtf8("警告"));
        // Line settings of the serial port.
        for (int baud : {9600, 19200, 38400, 57600, 115200})
            add(QStringLiteral("Baud%1").arg(baud), QString::number(baud), QString());
        // These entries and the baud entries above give only the number as their display text;
        // with no Chinese text, the English text fills both slots.
        add("DataBits7", "7", QString());
        add("DataBits8", "8", QString());
        add("StopBits1", "1", QString());
        add("StopBits2", "2", QString());
        // Parity is the only serial setting whose display texts are given in both languages.
        add("ParityNone", "None", QString::fromUtf8("无"));
        add("ParityOdd", "Odd", QString::fromUtf8("奇校验"));
        add("ParityEven", "Even", QString::fromUtf8("偶校验"));
        return m;
    }();
    return map;
}

YdSimScheme YdSimCatalog::NewScheme(const QString& name, int modelType)
{
    YdSimScheme s;
    s.name = name;
    s.created = QDateTime::currentDateTime();
    // Same order as SystemModuleId, so each system module's id equals its index in this list.
    static const QStringList sys{"image", "baseimage", "format", "logic", "iomodule", "saveimage"};
    for (int i = 0; i < sys.size(); ++i) {
        // Models 2 and 3 have no saveimage module, so their new schemes hold five system modules,
        // with ids 0 to 4.
        if (i == 5 && (modelType == 2 || modelType == 3))
            continue;
        YdSimModule m;
        m.id = i;
        m.type = sys.at(i);
        s.modules.append(m);
    }
    return s;
}

QStringList YdSimCatalog::BuiltInSchemeNames() { return {"Bottle_Cap", "Label_Check", "Count_Parts"}; }

int YdSimCatalog::AddModule(YdSimScheme& s, const QString& type, int parentId, int position)
{
    YdSimModule m;
    m.type = type;
    // Only tools keep a parent; system and protocol types are always top-level (-1).
    m.parentId = IsToolType(type) ? parentId : -1;
    // Protocols and all other modules draw ids from separate counters, so a protocol id can equal
    // a tool id.
    m.id = IsProtocolType(type) ? s.nextProtocolId++ : s.nextToolId++;
    if (IsProtocolType(type)) {
        // Protocols always go at the very end, and position is ignored for them.
        s.modules.append(m);
        return m.id;
    }
    // Index after the last module of the sibling list (children follow their branch).
    int insertAt = -1;
    if (m.parentId >= 0) {
        // The scan starts just after the parent and walks over the children that directly follow
        // it. A position n above 0 stops before the n-th child; 0 or less stops after the last
        // one.
        insertAt = s.IndexOf(m.parentId) + 1;
        int n = 0;
        while (insertAt < s.modules.size() && s.modules.at(insertAt).parentId == m.parentId) {
            if (position > 0 && ++n == position)
                break; // before the n-th child
            ++insertAt;
        }
    } else {
        // top-level tools: after the system modules, before protocols
        int n = 0;
        insertAt = 0;
        // The scan stops at the first protocol, so new top-level tools go after the system modules
        // and existing tools but before any protocol. For example, with six system modules and
        // tools A and B, position 2 inserts between A and B, and position 0 inserts after B.
        for (int i = 0; i < s.modules.size(); ++i) {
            const YdSimModule& x = s.modules.at(i);
            if (IsProtocolType(x.type))
                break;
            if (x.parentId < 0 && IsToolType(x.type) && position > 0 && ++n == position)
                break;
            // Moving past every non-protocol module, children included, keeps a new top-level tool
            // from landing inside a branch.
            insertAt = i + 1;
        }
    }
    s.modules.insert(insertAt, m);
    return m.id;
}

YdSimScheme YdSimCatalog::BuiltInScheme(const QString& name, int modelType)
{
    YdSimScheme s = NewScheme(name, modelType);
    // Creation times are fixed, so a built-in scheme comes out the same on every build. An unknown
    // name gets just the system modules and this time.
    s.created = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0));
    if (name == QLatin1String("Bottle_Cap")) {
        const int blob = AddModule(s, "blob");
        AddModule(s, "patmatch");
        AddModule(s, "coderecog");
        // The branch's id is passed as the parent, so intensitymeasure and edgeexist become its
        // children, in that order.
        const int branch = AddModule(s, "ifmodule");
        AddModule(s, "intensitymeasure", branch);
        AddModule(s, "edgeexist", branch);
        // The binding feeds slot 1 of the branch's condition from the blob's published Count. The
        // stored value repeats it as the blob's id followed by " blob.Count".
        YdSimBinding b;
        b.moduleId = branch;
        b.feature = QStringLiteral("SINGLE_if_sub_status");
        b.slot = 1;
        b.sourceModuleId = blob;
        b.sourcePath = QStringLiteral("Count");
        s.bindings.append(b);
        // Module() is dereferenced without a check; the branch was just added, so the id is found.
        s.Module(branch)->values.insert(b.feature, QStringLiteral("%1 blob.Count").arg(blob));
        s.switchDi = true;
        s.switchPattern = QStringLiteral("*01");
    } else if (name == QLatin1String("Label_Check")) {
        s.created = QDateTime(QDate(2024, 5, 1), QTime(10, 5, 0));
        AddModule(s, "dlocr");
        AddModule(s, "colorcount");
        AddModule(s, "anglemeasure");
        s.switchComm = true;
        s.switchString = QStringLiteral("LBL");
        s.switchRetString = QStringLiteral("OK");
    } else if (name == QLatin1String("Count_Parts")) {
        s.created = QDateTime(QDate(2024, 5, 1), QTime(10, 10, 0));
        AddModule(s, "imagecount");
        AddModule(s, "blob");
        AddModule(s, "olclassify");
        AddModule(s, "idemodule");
        // Count_Parts is the only built-in scheme with a protocol, and it goes after the four
        // tools.
        AddModule(s, "tcpserver");
    }
    return s;
}

QByteArray YdSimCatalog::MakeJpeg(int width, int height, int seed)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(96, 96, 96));
    {
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 200, 200));
        // The circle's radius is an eighth of the height, but at least 8 pixels.
        const int r = qMax(8, height / 8);
        // qMax(1, ...) keeps the modulus non-zero when the image is narrower than the circle. For
        // 1280x960 with seed 1: r = 120 and x = 97 % 1040 + 120 = 217, so the circle sits at (217,
        // 480).
        p.drawEllipse(QPoint((seed * 97) % qMax(1, width - 2 * r) + r, height / 2), r, r);
        p.setBrush(QColor(40, 40, 40));
        // The dark rectangle's top moves with the seed. For 1280x960 with seed 1 it is at (320,
        // 240 + 13 % 240 = 253) and measures 213x160.
        p.drawRect(width / 4, height / 4 + (seed * 13) % qMax(1, height / 4), width / 6, height / 6);
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // Encoded as JPEG at quality 80. If saving fails, the returned array is empty.
    img.save(&buf, "JPG", 80);
    return bytes;
}

const QByteArray& YdSimCatalog::FactoryBaseImage()
{
    // Built once, at the camera's default 1280x960 picture size and with seed 1, and then shared
    // by every caller.
    static const QByteArray bytes = MakeJpeg(1280, 960, 1);
    return bytes;
}
