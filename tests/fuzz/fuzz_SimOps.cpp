// The simulated cameras' operations that take names, texts and JSON from the client, a scheme or
// settings file to import, the world description and a camera's stored state.
#include "FuzzEnv.h"
#include "IYdDeviceControl.h"
#include "YdSimCamera.h"
#include "YdSimClock.h"
#include "YdSimWorld.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzEnv::Init();
    // The time scale is set once for the process, before any world or camera is used.
    YdSimClock::SetTimeScale(0.001);
    return 0;
}

namespace {
// A buffer of the size the interface names, filled from the input (not always terminated).
std::vector<char> Fixed(FuzzedDataProvider& in, size_t size)
{
    // The buffer is zero-filled to the named size and input beyond size is cut. For size 16, a
    // 5-byte string is followed by zeros, while a 20-byte string fills all 16 bytes with no
    // terminator.
    std::vector<char> b(size, '\0');
    // Up to four bytes more than fit are asked for, so full, unterminated buffers come up often.
    const std::string s = in.ConsumeRandomLengthString(size + 4);
    std::memcpy(b.data(), s.data(), std::min(size, s.size()));
    return b;
}

QString Text(FuzzedDataProvider& in, size_t max = 300)
{
    return QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(max)));
}

QString WriteTemp(const std::string& bytes)
{
    // Every call overwrites this one file, so each import reads only the bytes written just before
    // it.
    const QString path = FuzzEnv::DataRoot() + QStringLiteral("/input.bin");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    // QFile's destructor closes and flushes the file when f leaves scope, so the bytes are on disk
    // before the path is used.
    f.write(bytes.data(), qint64(bytes.size()));
    return path;
}

void Operations(FuzzedDataProvider& in)
{
    YdSimWorld& world = YdSimWorld::Instance();
    // A null control ends the run before any login or operation.
    IYdDeviceControl* c = world.CreateControl(in.ConsumeIntegralInRange(1, 4));
    if (c == nullptr)
        return;
    // Logs in either with the fixed credentials shown or with a 16-byte user buffer, any password
    // and an input-chosen flag.
    if (in.ConsumeBool()) {
        c->Login("Admin", "admin123", false);
    } else {
        const std::vector<char> user = Fixed(in, 16);
        const std::string password = in.ConsumeRandomLengthString(40);
        c->Login(user.data(), password.c_str(), in.ConsumeBool());
    }
    // At most 12 operations per run, stopping early once the input is used up. Each picks one of
    // the 22 cases.
    for (int step = 0; step < 12 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange(0, 21)) {
        case 0: c->SetSwitchConfig(Text(in, 2000)); break;
        // Both buffers are temporaries that live to the end of the full expression, so the
        // pointers stay valid for the call. The order in which the two Fixed calls consume input
        // is unspecified in C++.
        case 1: c->CopyScheme(Fixed(in, 59).data(), Fixed(in, 59).data()); break;
        case 2: c->RenameScheme(Fixed(in, 59).data(), Fixed(in, 59).data()); break;
        case 3: c->SaveSchemeAs(Fixed(in, 59).data()); break;
        case 4: c->DeleteScheme(Fixed(in, 59).data()); break;
        case 5: c->SwitchScheme(Fixed(in, 59).data()); break;
        case 6: {
            // Consumed into a named vector before the index, so the order in which input bytes are
            // used is fixed.
            std::vector<char> name = Fixed(in, 64);
            c->SetModuleCustomName(in.ConsumeIntegralInRange(-1, 20), name.data());
            break;
        }
        case 7: {
            const std::string feature = in.ConsumeRandomLengthString(80);
            c->SetStringValue(feature.c_str(), Text(in));
            QString out;
            int max = 0;
            // The same feature is read back after the set. max starts at 0 and receives whatever
            // the getter reports.
            c->GetStringValue(feature.c_str(), &out, &max, true);
            break;
        }
        case 8: {
            const std::string feature = in.ConsumeRandomLengthString(80);
            const std::string value = in.ConsumeRandomLengthString(300);
            c->SetStringValueRaw(feature.c_str(), value.c_str());
            // One feature name receives a raw string, an integer, a float and an enum value in
            // turn. It is then read as an integer and as an enum entry list.
            c->SetIntValue(feature.c_str(), in.ConsumeIntegral<qint64>());
            c->SetFloatValue(feature.c_str(), in.ConsumeFloatingPoint<float>());
            c->SetEnumValue(feature.c_str(), in.ConsumeIntegral<quint32>());
            IntValueInfo i;
            c->GetIntValue(feature.c_str(), &i, true);
            EnumEntryList entries;
            c->GetEnumEntries(feature.c_str(), &entries);
            break;
        }
        case 9: c->ExecuteCommand(in.ConsumeRandomLengthString(80).c_str()); break;
        case 10: {
            // The type number ranges from -2 to 30. The returned ID is deleted whether or not
            // creation worked.
            const MODULE_INFO m = c->CreateModule(Text(in, 80), in.ConsumeIntegralInRange(-2, 30));
            c->GetModuleIdByName(Text(in, 80));
            c->FindModuleByType(in.ConsumeRandomLengthString(80).c_str());
            c->DeleteModule(m.nModuleID);
            break;
        }
        case 11: {
            const std::string name = in.ConsumeRandomLengthString(140);
            const std::string bytes = in.ConsumeRandomLengthString(4000);
            // The bytes are passed with their length and need no terminator. The same name is then
            // prepared and deleted.
            c->UploadTestImage(name.c_str(), bytes.data(), quint32(bytes.size()));
            c->PrepareTestImage(name.c_str());
            c->DeleteTestImage(name.c_str());
            break;
        }
        case 12: c->SetUserId(in.ConsumeRandomLengthString(40).c_str()); break;
        case 13: {
            const std::string oldPassword = in.ConsumeRandomLengthString(40);
            const std::string newPassword = in.ConsumeRandomLengthString(40);
            c->CheckPassword(oldPassword.c_str());
            c->ModifyPassword(oldPassword.c_str(), newPassword.c_str());
            break;
        }
        case 14: c->SetNGOutputConfig(in.ConsumeBool(), Text(in)); break;
        case 15: {
            const QString module = Text(in, 80);
            const QString key = Text(in, 80);
            c->SetLogicParam(module, key, in.ConsumeIntegral<int>());
            bool b = in.ConsumeBool();
            c->SetModuleBoolParam(module, key, &b);
            EnumValueInfo e;
            c->GetLogicParam(module, key, &e);
            break;
        }
        // Up to 20000 input bytes go to the shared temporary file and are imported from its path.
        case 16: c->ImportSchemeFile(WriteTemp(in.ConsumeRandomLengthString(20000))); break;
        case 17: c->ImportSettingsFile(WriteTemp(in.ConsumeRandomLengthString(20000))); break;
        case 18: {
            QJsonObject out;
            // Indices start one below zero so that -1 is tried too.
            c->GetModuleParamJson(Text(in, 80), in.ConsumeIntegralInRange(-1, 5), in.ConsumeIntegralInRange(-1, 20), &out);
            const std::string feature = in.ConsumeRandomLengthString(300);
            const std::string path = in.ConsumeRandomLengthString(300);
            c->GetSubStatusJson(in.ConsumeIntegralInRange(-1, 20), feature.c_str(), in.ConsumeIntegralInRange(-1, 5), &out);
            c->SetSubParam(in.ConsumeIntegralInRange(-1, 5), in.ConsumeIntegralInRange(-1, 20), feature.c_str(),
                           in.ConsumeIntegralInRange(-1, 20), path.c_str());
            break;
        }
        case 19: {
            const std::vector<char> name = Fixed(in, 128);
            // A plain C string here; the getters take the 128-byte buffer.
            const std::string acquired(name.data(), strnlen(name.data(), name.size()));
            c->SetBaseImageFromAcquired(acquired.c_str());
            const quint32 size = c->GetBaseImageSize(name.data());
            // The reported size is capped at 1u << 22 and one byte is added, so the getter always
            // gets a non-empty buffer. A reported size of 0, for example, gives a 1-byte buffer.
            std::vector<char> buffer(std::min<quint32>(size, 1u << 22) + 1);
            c->GetBaseImage(name.data(), buffer.data(), quint32(buffer.size()));
            break;
        }
        case 20: c->SetSolutionSwitchConfig(Fixed(in, 59).data()); break;
        case 21: {
            FormatOutputData data;
            c->GetOutputEditConfig(&data);
            c->SetCommProtocolEnable(in.ConsumeIntegralInRange(-1, 20), in.ConsumeRandomLengthString(80).c_str(),
                                     in.ConsumeBool());
            break;
        }
        }
    }
    // Each control that passed the null check is handed back to the world that created it.
    world.DestroyControl(c);
}

void WorldDescription(const std::string& json)
{
    const QString path = WriteTemp(json);
    qputenv("YDSIM_CONFIG", path.toLocal8Bit());
    // The input file is named through YDSIM_CONFIG only for this Reset. The variable is unset
    // before the second one.
    YdSimWorld::Instance().Reset();
    qunsetenv("YDSIM_CONFIG");
    QList<QEB_STRUCT_DEVICE_INFO> devices;
    // Enumerating after the Reset reads back the devices that the description produced.
    YdSimWorld::Instance().EnumDevices(0xFFFFFFFFu, &devices);
    YdSimWorld::Instance().Reset();
}

void StoredCamera(const std::string& json)
{
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    // A fresh local camera each run, so no state from one input reaches the next through this
    // object.
    YdSimCamera camera;
    // The camera's own mutex is held across both the load and the save.
    std::lock_guard<std::mutex> lock(camera.mutex);
    camera.LoadJson(o);
    camera.SaveJson();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Empty input is accepted: the provider then yields the minimum, 0, so case 0 runs with an
    // empty description.
    if (size > 64 * 1024)
        return 0;
    FuzzedDataProvider in(data, size);
    // Values 2 to 9 all lead to Operations, so eight of the ten selector values exercise the
    // control's operations.
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0: WorldDescription(in.ConsumeRemainingBytesAsString()); break;
    case 1: StoredCamera(in.ConsumeRemainingBytesAsString()); break;
    default: Operations(in); break;
    }
    return 0;
}
