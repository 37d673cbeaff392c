#ifndef QEB_DYNAMICLIBRARY_H
#define QEB_DYNAMICLIBRARY_H

#include <boost/shared_ptr.hpp>
#include <string>

// Owner of one loaded library; the library is freed when the last owner goes.
class QEB_DynamicLibrary {
public:
    explicit QEB_DynamicLibrary(void* module);
    ~QEB_DynamicLibrary();
    QEB_DynamicLibrary(const QEB_DynamicLibrary&) = delete;
    QEB_DynamicLibrary& operator=(const QEB_DynamicLibrary&) = delete;

    // Loads the library privately (its symbols stay out of the global scope); NULL on failure,
    // with the loader's text in *error.
    static boost::shared_ptr<QEB_DynamicLibrary> Open(const std::string& path, std::string* error);
    // A further reference to the already loaded library that contains the address; NULL when
    // the address lies in no library that can be referenced this way.
    static boost::shared_ptr<QEB_DynamicLibrary> Containing(const void* address);

    void* Symbol(const char* name) const;
    // Keeps the library mapped for the rest of the process (code of it may still run).
    void Pin();

private:
    void* m_module;
};

#endif
