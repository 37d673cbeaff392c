#pragma once

#include <QtCore/QString>

#include "YdInterfacesExport.h"

class QObject;

namespace Yd {
// Application folder + "/" + baseName (no suffix: QPluginLoader resolves "lib<base>.so").
YDIF_EXPORT QString PluginFilePath(const QString& baseName);
// Loads the plug-in of that base name from the application folder and returns its root instance
// when its metadata (IID, or MetaData "Interfaces" list) and the instance both answer the
// interface id; null otherwise. The module
// stays loaded (Qt hands every caller the same root instance).
YDIF_EXPORT QObject* LoadPlugin(const QString& baseName, const char* iid);
// Same with a full path (no suffix needed).
YDIF_EXPORT QObject* LoadPluginFile(const QString& filePath, const char* iid);
// Same; when it fails, file names the library looked for and why says why it was not loaded
// (in English: the file missing, the system's refusal, another kind of plug-in).
YDIF_EXPORT QObject* LoadPluginFile(const QString& filePath, const char* iid, QString* file, QString* why);
}
