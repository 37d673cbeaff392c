/*
 * Wraps the POSIX dynamic loader: Open and Containing each produce a shared owner holding one
 * dlopen reference, Symbol looks names up through it, and the destructor gives that reference back
 * with dlclose unless Pin has cleared it first.
 */
#include "QEB_DynamicLibrary.h"

#include <dlfcn.h>

QEB_DynamicLibrary::QEB_DynamicLibrary(void* module) : m_module(module) {}

QEB_DynamicLibrary::~QEB_DynamicLibrary()
{
    // m_module is null after Pin, so a pinned library is never closed and the reference it held
    // keeps it mapped.
    if (m_module) {
        dlclose(m_module);
        m_module = nullptr;
    }
}

boost::shared_ptr<QEB_DynamicLibrary> QEB_DynamicLibrary::Open(const std::string& path,
                                                               std::string* error)
{
    if (path.empty())
        return {};
    // A name without a slash would be searched in the system's library path instead.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // Clears any earlier loader error, so the dlerror read after a failed dlopen reports this
    // call's failure.
    dlerror();
    // RTLD_NOW resolves every undefined symbol at load time, so a library with an unmet dependency
    // fails here rather than on its first call.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        if (error) {
            const char* text = dlerror();
            *error = text ? text : "";
        }
        return {};
    }
    return boost::shared_ptr<QEB_DynamicLibrary>(new QEB_DynamicLibrary(module));
}

boost::shared_ptr<QEB_DynamicLibrary> QEB_DynamicLibrary::Containing(const void* address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return {};
    // RTLD_NOLOAD only adds a reference to a library that is already mapped; it returns NULL
    // instead of loading the file.
    void* module = dlopen(info.dli_fname, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!module)
        return {};
    return boost::shared_ptr<QEB_DynamicLibrary>(new QEB_DynamicLibrary(module));
}

void* QEB_DynamicLibrary::Symbol(const char* name) const
{
    // After Pin this returns NULL for every name.
    return m_module ? dlsym(m_module, name) : nullptr;
}

void QEB_DynamicLibrary::Pin()
{
    // Forgets the module without dlclose, so its reference stays held until the process ends.
    m_module = nullptr;
}
