#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>

#include "IYdDeviceControl.h"

class YdSimCamera;
class YdSimSession;

// Operations of one control object: scheme and settings packages, transfers with progress, the
// base image of the loaded scheme.
class YdSimFileOps
{
public:
    explicit YdSimFileOps(YdSimSession& session);
    bool ImportSchemeFile(const QString& path);
    quint32 GetExportSchemeSize(const char* name59);
    bool ExportSchemeFile(const char* name59, const QString& path, quint32 size);
    bool ImportSettingsFile(const QString& path);
    bool ExportSettingsFile(const char* name59, const QString& path);
    bool GetFileAccessProgress(qint64* total, qint64* current);
    bool GetImageSize(int* width, int* height, bool bFromDevice);
    bool SetPCBaseImage(const char* name128, const unsigned char* data, quint32 size);
    bool SetBaseImageFromCurrent();
    bool SetBaseImageFromAcquired(const char* name);
    quint32 GetBaseImageSize(const char* name128);
    bool GetBaseImage(const char* name128, char* buffer, quint32 capacity);

    // Moves bytes at the camera's rate (20 MiB/s, at least 300 ms, scaled) while
    // GetFileAccessProgress reports them; false when the object closes or the camera is lost
    // on the way (progress then stays below the total). Usable by other families.
    static bool Transfer(YdSimSession& session, qint64 bytes);
    // Packages (opaque to the client).
    static QByteArray SchemePackage(const QJsonObject& scheme);
    static bool ParseSchemePackage(const QByteArray& bytes, QJsonObject* scheme, bool* magicOk);
    static QByteArray SettingsPackage(const YdSimCamera& camera);   // camera mutex held

private:
    bool StoreBaseImage(const QByteArray& encoded);

    YdSimSession& m_session;
};
