/*
 * Implements one host: it loads plug-in libraries found under a folder, keeps the types they
 * register through the host info's callback, and creates and destroys objects of those types.
 * LoadPluginFile opens a library, records it by path and runs its QEB_Plugin_Init with
 * m_initialising set, so RegisterType can tie each type to its library. CreateObject falls back to
 * loading a file named like the type from the folder given to SetPluginsDir. It records each
 * object with its destroy function and library, so UnloadPlugins drops only the host's own library
 * references and leaves the code of live objects mapped.
 */
#include "QEB_PluginManager.h"

#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>
#include <cstring>
#include <utility>

namespace fs = boost::filesystem;

namespace {

// The only extension that marks a plug-in library, compared case-sensitively.
const std::string kPluginExtension = ".so";

// Placed in the host info for plug-ins; routes a registration to the host it names.
int32_t RegisterTypeThunk(const char* typeName, const QEB_PF_TypeInfo* info, QEB_PF_HostInfo* host)
{
    // A HostInfo whose host field is NULL, or a NULL pointer, is refused before any cast.
    if (!host || !host->host)
        return QEB_PF_E_INVALID_PARAM;
    return static_cast<QEB_PluginManager*>(host->host)->RegisterType(typeName, info);
}

// Runs a callback when the scope ends, also on an exception.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    ~ScopeExit() { m_f(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_f;
};

} // namespace

QEB_PluginManager::QEB_PluginManager()
{
    m_hostInfo.versionMajor = QEB_PF_VERSION_MAJOR;
    m_hostInfo.versionMinor = QEB_PF_VERSION_MINOR;
    m_hostInfo.versionPatch = QEB_PF_VERSION_PATCH;
    // RegisterTypeThunk finds the manager through this field, so a plug-in needs only the HostInfo
    // pointer it was given.
    m_hostInfo.host = this;
    m_hostInfo.registerType = &RegisterTypeThunk;
}

QEB_PluginManager::~QEB_PluginManager()
{
    try {
        // The catch keeps any exception out of the destructor, so the pinning below still runs.
        UnloadPlugins();
    } catch (...) {
    }
    // Objects the application never destroyed may still run their library's code after the
    // host is gone, so their libraries stay mapped.
    for (auto& entry : m_liveObjects) {
        if (entry.second.library)
            entry.second.library->Pin();
    }
}

int QEB_PluginManager::CheckFolder(const char* dir)
{
    // NULL and the empty string give E_DIR_EMPTY; a path that is not a directory gives
    // E_DIR_INVALID.
    if (!dir || !*dir)
        return QEB_PF_E_DIR_EMPTY;
    boost::system::error_code ec;
    // A stat error, such as a missing path, counts as invalid instead of throwing.
    if (!fs::is_directory(fs::path(dir), ec) || ec)
        return QEB_PF_E_DIR_INVALID;
    return QEB_PF_OK;
}

int QEB_PluginManager::WalkPluginFiles(const std::string& dir, const FileVisitor& visit)
{
    boost::system::error_code ec;
    // The folder itself must be readable; unreadable subfolders are skipped.
    fs::directory_iterator top(fs::path(dir), ec);
    if (ec)
        return QEB_PF_E_DIR_INVALID;

    fs::recursive_directory_iterator it(fs::path(dir), fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return QEB_PF_E_DIR_INVALID;
    const fs::recursive_directory_iterator end;
    while (it != end) {
        boost::system::error_code statusError;
        // A status error leaves isDirectory false, so the entry is still tested as a file by its
        // extension.
        const bool isDirectory = fs::is_directory(it->status(statusError));
        const fs::path& path = it->path();
        // Example: a.so matches, while a.SO and a.so.1 do not, because extension() is only the
        // part from the last dot.
        if (!isDirectory && path.extension().string() == kPluginExtension) {
            const int result = visit(path);
            // kContinueWalk lets the walk go on; any other value ends it and becomes the walk's
            // result.
            if (result != kContinueWalk)
                return result;
        }
        it.increment(ec);
        if (ec)
            return QEB_PF_E_DIR_INVALID;
    }
    return QEB_PF_OK;
}

int QEB_PluginManager::LoadPlugins(const char* dir)
{
    const int check = CheckFolder(dir);
    if (check != QEB_PF_OK)
        return check;
    return WalkPluginFiles(dir, [this](const fs::path& path) {
        const int result = LoadPluginFile(path.generic_string());
        // A file already loaded is not an error, so loading the same folder twice succeeds. The
        // first other failure, such as a missing entry point, stops the walk with its code.
        return (result == QEB_PF_OK || result == QEB_PF_E_ALREADY_LOADED) ? kContinueWalk : result;
    });
}

int QEB_PluginManager::SetPluginsDir(const char* dir)
{
    const int check = CheckFolder(dir);
    if (check != QEB_PF_OK)
        return check;
    // Only stored here; nothing is loaded until CreateObject asks for a type that is not
    // registered.
    m_pluginsDir = dir;
    return QEB_PF_OK;
}

boost::shared_ptr<QEB_DynamicLibrary> QEB_PluginManager::LoadLibraryFile(const std::string& path)
{
    return QEB_DynamicLibrary::Open(path, &m_lastLoadError);
}

int QEB_PluginManager::LoadPluginFile(const std::string& path)
{
    // Checked before opening, so each path is initialised only once per host until UnloadPlugins
    // clears the map.
    if (m_libraries.count(path))
        return QEB_PF_E_ALREADY_LOADED;
    boost::shared_ptr<QEB_DynamicLibrary> library = LoadLibraryFile(path);
    if (!library)
        return QEB_PF_E_LOAD_FAILED;
    // Recorded before the entry points are checked, so a library without them stays open until
    // UnloadPlugins.
    m_libraries.emplace(path, library);

    auto init = reinterpret_cast<QEB_Plugin_InitFunc>(library->Symbol("QEB_Plugin_Init"));
    auto deInit = reinterpret_cast<QEB_Plugin_DeInitFunc>(library->Symbol("QEB_Plugin_DeInit"));
    if (!init || !deInit)
        return QEB_PF_E_ENTRY_MISSING;

    // Queued before init runs, so the de-initialiser is called at unload even if init registers
    // nothing.
    m_deInits.push_back(deInit);
    // Saved and restored rather than cleared: a plug-in's init can load another plug-in through
    // this host, and registrations after that must still see the outer library.
    boost::shared_ptr<QEB_DynamicLibrary> outer = m_initialising;
    m_initialising = library;
    ScopeExit<std::function<void()>> restore([this, outer] { m_initialising = outer; });
    // init's result is ignored; the plug-in counts as loaded whatever it returns.
    init(&m_hostInfo);
    return QEB_PF_OK;
}

int QEB_PluginManager::LoadPluginByFileName(const std::string& folder, const char* typeName)
{
    if (CheckFolder(folder.c_str()) != QEB_PF_OK)
        return QEB_PF_E_DIR_INVALID;
    // Compared with the whole file name, extension included, so only a type name ending in .so can
    // match; for example, cam.so matches dir/sub/cam.so.
    const std::string wanted = typeName;
    return WalkPluginFiles(folder, [this, &wanted](const fs::path& path) {
        if (path.filename().string() != wanted)
            return kContinueWalk;
        // The first file with that name ends the walk with its load result, and CreateObject
        // treats anything but QEB_PF_OK as failure.
        return LoadPluginFile(path.generic_string());
    });
}

int QEB_PluginManager::RegisterType(const char* typeName, const QEB_PF_TypeInfo* info)
{
    if (!typeName || !info || !info->create || !info->destroy)
        return QEB_PF_E_INVALID_PARAM;
    // All three version parts must equal the host's exactly; for example, a type built for 1.0.1
    // is refused by a 1.0.0 host.
    if (info->versionMajor != m_hostInfo.versionMajor || info->versionMinor != m_hostInfo.versionMinor
        || info->versionPatch != m_hostInfo.versionPatch)
        return QEB_PF_E_VERSION_MISMATCH;
    // The first registration of a name stands until UnloadPlugins; a later plug-in cannot replace
    // it.
    if (m_types.count(typeName))
        return QEB_PF_E_TYPE_EXISTS;

    RegisteredType type;
    type.info = *info;
    // Registered outside a QEB_Plugin_Init: the library holding the create function owns it.
    type.library = m_initialising ? m_initialising
                                  : QEB_DynamicLibrary::Containing(reinterpret_cast<const void*>(info->create));
    m_types.emplace(typeName, type);
    return QEB_PF_OK;
}

void* QEB_PluginManager::CreateObject(const char* typeName)
{
    if (!typeName)
        return nullptr;
    auto found = m_types.find(typeName);
    if (found == m_types.end()) {
        // With no plug-ins folder set, CheckFolder fails on the empty string, so an unknown type
        // gives NULL.
        if (LoadPluginByFileName(m_pluginsDir, typeName) != QEB_PF_OK)
            return nullptr;
        found = m_types.find(typeName);
        if (found == m_types.end())
            return nullptr;
    }
    // A copy: the create function may call back into this host and change the type map.
    const RegisteredType type = found->second;
    QEB_PF_CreateParams params;
    params.typeName = typeName;
    params.host = &m_hostInfo;
    void* object = type.info.create(&params);
    if (object)
        m_liveObjects.emplace(object, LiveObject{typeName, type.info.destroy, type.library});
    return object;
}

int QEB_PluginManager::DestroyObject(void* object, const char* typeName)
{
    // Without a type name nothing is destroyed, yet success is still reported.
    if (!typeName)
        return QEB_PF_OK;
    auto live = m_liveObjects.find(object);
    auto found = m_types.find(typeName);
    if (found != m_types.end()) {
        const QEB_PF_DestroyFunc destroy = found->second.info.destroy;
        // The entry is dropped after the call, so the code stays mapped during it.
        LiveObject keep;
        if (live != m_liveObjects.end()) {
            keep = std::move(live->second);
            m_liveObjects.erase(live);
        }
        // Uses the destroy function of the type now registered under that name, even for a pointer
        // CreateObject never recorded.
        destroy(object);
        return QEB_PF_OK;
    }
    // Created before the plug-ins were unloaded: its library was kept for it until now.
    if (live != m_liveObjects.end() && live->second.typeName == typeName) {
        LiveObject keep = std::move(live->second);
        m_liveObjects.erase(live);
        keep.destroy(object);
    }
    return QEB_PF_OK;
}

int QEB_PluginManager::UnloadPlugins()
{
    int result = QEB_PF_OK;
    // Taken out first: a de-initialiser may call back into this host.
    std::vector<QEB_Plugin_DeInitFunc> deInits;
    deInits.swap(m_deInits);
    for (QEB_Plugin_DeInitFunc deInit : deInits) {
        try {
            // De-initialisers run in load order, and only the last one's result is returned.
            result = deInit();
        } catch (...) {
            result = QEB_PF_E_EXCEPTION;
        }
    }
    std::map<std::string, boost::shared_ptr<QEB_DynamicLibrary>> libraries;
    libraries.swap(m_libraries);
    std::map<std::string, RegisteredType> types;
    types.swap(m_types);
    // Libraries still referenced by live objects survive these clears.
    types.clear();
    // A library whose last reference was here is closed by this clear, after every de-initialiser
    // has run and the types pointing into it are gone.
    libraries.clear();
    return result;
}
