// LocalConfig.ini as found on disk, loaded, read and saved back; and the compound keys' texts
// (stay-on-top cameras, camera-to-window bindings, export settings) parsed and formatted again.
#include "FuzzEnv.h"
#include "QLocalCfg.h"

#include <QFile>

#include <cstdlib>

// Each harness process builds its environment once here, before the first input, so every run
// shares the same data root.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzEnv::Init();
    return 0;
}

namespace {
// Each compound text is parsed, formatted back and parsed again. The second parse's result is
// dropped, so a run fails only by crashing, never by a mismatch.
void ParseCompound(const QString& text)
{
    const QStringList top = QLocalCfg::ParseStayTopCameras(text);
    QLocalCfg::ParseStayTopCameras(QLocalCfg::FormatStayTopCameras(top));
    const QLocalCfg::CellBindMap bind = QLocalCfg::ParseCameraBindRender(text);
    QLocalCfg::ParseCameraBindRender(QLocalCfg::FormatCameraBindRender(bind));
    const QLocalCfg::DataExportMap exports = QLocalCfg::ParseDataExportInfo(text);
    QLocalCfg::ParseDataExportInfo(QLocalCfg::FormatDataExportInfo(exports));
}

// Puts the input in place of the configuration file, then has the singleton read it, make one
// change and save.
void LoadAndSave(const QByteArray& bytes)
{
    const QString path = QLocalCfg::CfgFilePath();
    // A file left by the previous run is removed before the input is written in its place.
    QFile::remove(path);
    QFile f(path);
    // A failed or short write aborts, since the run would otherwise load something other than the
    // input.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
    f.close();

    // A null instance ends the run without any further checks.
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (cfg == nullptr)
        return;
    cfg->GetStayTopCameras();
    cfg->GetSaveImgPath();
    cfg->GetCameraBindRender();
    cfg->GetDataExportInfo();
    // A fixed serial number is put on top so the save writes more than what was read.
    cfg->SetStayTopCamera(QStringLiteral("SN0001"), true);
    cfg->SaveSystemSettings();
    QLocalCfg::DestroyInstance(); // saves
    // What was saved loads again.
    if (QLocalCfg::GetInstance() == nullptr)
        std::abort();
    // Released again so that the next run's GetInstance reads that run's file.
    QLocalCfg::DestroyInstance();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 16 * 1024)
        return 0;
    // The first byte only picks the branch and is left out of the body. Size 0 was refused above,
    // so data[0] exists.
    const QByteArray body(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if (data[0] & 1)
        ParseCompound(QString::fromUtf8(body));
    else
        LoadAndSave(body);
    return 0;
}
