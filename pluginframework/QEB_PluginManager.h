#ifndef QEB_PLUGINMANAGER_H
#define QEB_PLUGINMANAGER_H

#include "QEB_DynamicLibrary.h"
#include "QEB_PluginFramework.h"

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The host behind one handle: loads plug-in libraries, keeps the types they register and
// creates and destroys objects of those types. Not thread-safe by itself; the exported
// functions serialise the calls on one host.
class QEB_PluginManager {
public:
    QEB_PluginManager();
    ~QEB_PluginManager();
    QEB_PluginManager(const QEB_PluginManager&) = delete;
    QEB_PluginManager& operator=(const QEB_PluginManager&) = delete;

    // The value handed out as the handle: the address of the host info plug-ins receive.
    QEB_PF_HANDLE Handle() { return &m_hostInfo; }

    int LoadPlugins(const char* dir);
    int SetPluginsDir(const char* dir);
    int UnloadPlugins();
    void* CreateObject(const char* typeName);
    int DestroyObject(void* object, const char* typeName);
    int RegisterType(const char* typeName, const QEB_PF_TypeInfo* info);

private:
    struct RegisteredType {
        QEB_PF_TypeInfo info;
        // Keeps the code of create and destroy mapped while the type or its objects live.
        boost::shared_ptr<QEB_DynamicLibrary> library;
    };
    struct LiveObject {
        std::string typeName;
        QEB_PF_DestroyFunc destroy;
        boost::shared_ptr<QEB_DynamicLibrary> library;
    };
    // Answer of a folder visitor: a result code that ends the walk, or kContinueWalk.
    static const int kContinueWalk = 1;
    using FileVisitor = std::function<int(const boost::filesystem::path&)>;

    static int CheckFolder(const char* dir);
    static int WalkPluginFiles(const std::string& dir, const FileVisitor& visit);
    int LoadPluginFile(const std::string& path);
    boost::shared_ptr<QEB_DynamicLibrary> LoadLibraryFile(const std::string& path);
    int LoadPluginByFileName(const std::string& folder, const char* typeName);

    QEB_PF_HostInfo m_hostInfo;
    std::map<std::string, boost::shared_ptr<QEB_DynamicLibrary>> m_libraries;
    std::vector<QEB_Plugin_DeInitFunc> m_deInits;
    std::map<std::string, RegisteredType> m_types;
    std::string m_pluginsDir;
    // Objects handed out and not yet destroyed; they keep their library mapped past an unload.
    std::multimap<void*, LiveObject> m_liveObjects;
    // The library whose QEB_Plugin_Init is running; it owns what registers meanwhile.
    boost::shared_ptr<QEB_DynamicLibrary> m_initialising;
    std::string m_lastLoadError;
};

#endif
