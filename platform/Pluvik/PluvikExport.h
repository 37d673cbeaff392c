/*
 * Selects export linkage when PLUVIK_LIBRARY is defined, import otherwise.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(PLUVIK_LIBRARY)
#define PLUVIK_EXPORT Q_DECL_EXPORT
#else
#define PLUVIK_EXPORT Q_DECL_IMPORT
#endif
