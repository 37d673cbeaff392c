/*
 * Export visibility for the interface library, its error code, and the accepted object type.
 */
#pragma once

#if defined(QEBIF_LIBRARY)
#define QEBIF_EXPORT __attribute__((visibility("default")))
#else
#define QEBIF_EXPORT
#endif

#define QEB_SDK_VERSION "1.0.0"
#define QEB_IF_E_PARAM 0x90300001
#define QEB_IF_TYPE_CAMERA 2
