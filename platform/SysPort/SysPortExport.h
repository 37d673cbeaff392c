/*
 * Exports the library's symbols when SYSPORT_LIBRARY is defined, else imports them.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(SYSPORT_LIBRARY)
#define SYSPORT_EXPORT Q_DECL_EXPORT
#else
#define SYSPORT_EXPORT Q_DECL_IMPORT
#endif
