/*
 * QEB_PluginFramework: loads plug-in libraries from a folder and creates and destroys the
 * objects they register by type name. Plain C interface, usable from C and C++.
 *
 * Application side: QEB_PF_CreateHandle, then QEB_PF_SetPluginsDir (loading on demand) and/or
 * QEB_PF_LoadPlugins, any number of QEB_PF_CreateObj / QEB_PF_DestroyObj, QEB_PF_UnloadPlugins
 * (may be repeated), QEB_PF_DestroyHandle.
 *
 * Plug-in side: a shared library named "*.so" exporting
 *     int32_t QEB_Plugin_Init(QEB_PF_HostInfo* host);   registers its types
 *     int32_t QEB_Plugin_DeInit(void);                  called before the library is freed
 * In QEB_Plugin_Init it calls host->registerType(name, &info, host) once per type, with
 * info = {QEB_PF_VERSION_MAJOR, QEB_PF_VERSION_MINOR, QEB_PF_VERSION_PATCH, create, destroy}.
 */
#ifndef QEB_PLUGINFRAMEWORK_H
#define QEB_PLUGINFRAMEWORK_H

#include <stdint.h>

#if defined(QEB_PLUGINFRAMEWORK_BUILD)
#define QEB_PF_API __attribute__((visibility("default")))
#else
#define QEB_PF_API
#endif

/* Marks a plug-in's entry points as exported, unmangled. */
#ifdef __cplusplus
#define QEB_PF_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define QEB_PF_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque; valid from QEB_PF_CreateHandle until QEB_PF_DestroyHandle. */
typedef void* QEB_PF_HANDLE;

#define QEB_PF_MAX_HANDLES 100

#define QEB_PF_VERSION_MAJOR 1
#define QEB_PF_VERSION_MINOR 0
#define QEB_PF_VERSION_PATCH 0

/* Result codes; 0 is success. */
#define QEB_PF_OK 0
#define QEB_PF_E_INVALID_HANDLE ((int32_t)0x90000000u)
#define QEB_PF_E_INVALID_PARAM ((int32_t)0x90000002u)
#define QEB_PF_E_EXCEPTION ((int32_t)0x90000FFFu)
#define QEB_PF_E_VERSION_MISMATCH ((int32_t)0x90001000u)
#define QEB_PF_E_TYPE_EXISTS ((int32_t)0x90001001u)
#define QEB_PF_E_DIR_EMPTY ((int32_t)0x90001002u)
#define QEB_PF_E_DIR_INVALID ((int32_t)0x90001003u)
#define QEB_PF_E_ENTRY_MISSING ((int32_t)0x90001004u)
#define QEB_PF_E_LOAD_FAILED ((int32_t)0x90001005u)
#define QEB_PF_E_ALREADY_LOADED ((int32_t)0x90001006u)

typedef struct QEB_PF_HostInfo QEB_PF_HostInfo;
typedef struct QEB_PF_TypeInfo QEB_PF_TypeInfo;

/* Handed to a create function: the type name asked for and the host. */
typedef struct QEB_PF_CreateParams {
    const char* typeName;
    QEB_PF_HostInfo* host;
} QEB_PF_CreateParams;

typedef void* (*QEB_PF_CreateFunc)(QEB_PF_CreateParams* params); /* NULL for failure */
typedef int32_t (*QEB_PF_DestroyFunc)(void* object);             /* result ignored */
typedef int32_t (*QEB_PF_RegisterFunc)(const char* typeName, const QEB_PF_TypeInfo* info,
                                       QEB_PF_HostInfo* host);

/* Registration record of one type; the host keeps a copy. */
struct QEB_PF_TypeInfo {
    int32_t versionMajor;
    int32_t versionMinor;
    int32_t versionPatch;
    QEB_PF_CreateFunc create;
    QEB_PF_DestroyFunc destroy;
};

/* What a plug-in receives in QEB_Plugin_Init; its address is the handle's value. */
struct QEB_PF_HostInfo {
    int32_t versionMajor;
    int32_t versionMinor;
    int32_t versionPatch;
    void* host;
    QEB_PF_RegisterFunc registerType;
};

/* The two entry points every plug-in exports by these names. */
typedef int32_t (*QEB_Plugin_InitFunc)(QEB_PF_HostInfo* host); /* result ignored */
typedef int32_t (*QEB_Plugin_DeInitFunc)(void);

QEB_PF_API QEB_PF_HANDLE QEB_PF_CreateHandle(void);
QEB_PF_API void* QEB_PF_CreateObj(QEB_PF_HANDLE handle, const char* typeName);
QEB_PF_API int QEB_PF_DestroyHandle(QEB_PF_HANDLE handle);
QEB_PF_API int QEB_PF_DestroyObj(QEB_PF_HANDLE handle, const char* typeName, void* object);
QEB_PF_API int QEB_PF_LoadPlugins(QEB_PF_HANDLE handle, const char* dir);
QEB_PF_API int QEB_PF_SetPluginsDir(QEB_PF_HANDLE handle, const char* dir);
QEB_PF_API int QEB_PF_UnloadPlugins(QEB_PF_HANDLE handle);

#ifdef __cplusplus
}
#endif

#endif /* QEB_PLUGINFRAMEWORK_H */
