#pragma once

#include <QDateTime>
#include <QString>

#if defined(QEBLOG_LIBRARY)
#define QEBLOG_TEST_API __attribute__((visibility("default")))
#else
#define QEBLOG_TEST_API
#endif

// Test hooks: a store record with a chosen time stamp (not written to the log files).
namespace QebLogTest {
QEBLOG_TEST_API void Insert(const QDateTime& when, int level, const QString& module, const QString& msg);
// While paused nothing reaches the store, so the bounded queue can be filled.
QEBLOG_TEST_API void SetWriterPaused(bool paused);
}
