/*
 * Gives library symbols default visibility only when QFTPSERVER_LIBRARY is defined.
 */
#pragma once

#if defined(QFTPSERVER_LIBRARY)
#define QFTPSERVER_EXPORT __attribute__((visibility("default")))
#else
#define QFTPSERVER_EXPORT
#endif
