#pragma once

// The client's log: every line goes to log4cxx (files per the configuration) and to a local
// store that answers paged queries by period, level and module.

#if defined(QEBLOG_LIBRARY)
#define QEBLOG_API __attribute__((visibility("default")))
#else
#define QEBLOG_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QEB_LOG_QUERY
{
    const char* szBegingTime; // "yyyy-MM-dd HH:mm:ss", inclusive
    const char* szEndTime;    // "yyyy-MM-dd HH:mm:ss", inclusive
    const char* szModule;     // "OTZRN" stands for the client's own module
    int enLogLevel;           // 0 all, 1-5 exactly that level
    int nPageSize;            // > 0: one page; 0 with nPageIndex -1: everything
    int nPageIndex;           // from 0
} QEB_LOG_QUERY;

typedef struct QEB_LOG_RESULT
{
    int nReserved;
    int nTotalCount; // matches over all pages
    char* szJson;    // owned by the library, valid until the same thread's next query
} QEB_LOG_RESULT;

#define QEB_LOG_OK 0
#define QEB_LOG_E_PARAM 0x90100001
#define QEB_LOG_E_STORE 0x90100002
#define QEB_LOG_E_QUERY 0x90100003
#define QEB_LOG_E_CONFIG 0x90100004
#define QEB_LOG_E_TIMEOUT 0x90100005

#define QEB_LOG_LEVEL_TRACK 1
#define QEB_LOG_LEVEL_DEBUG 2
#define QEB_LOG_LEVEL_INFO 3
#define QEB_LOG_LEVEL_ALARM 4
#define QEB_LOG_LEVEL_ERROR 5

// Path in UTF-8. 0, or QEB_LOG_E_CONFIG when the file cannot be read or applied.
QEBLOG_API int QEB_LOG_SetConfigureFile(const char* path);
// Any thread; never waits for the store. "%I64d/%I64u/%I64x" are taken as "%lld/%llu/%llx";
// lines are cut at 4 KiB.
QEBLOG_API int QEB_LOG_Format(int level, const char* module, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
QEBLOG_API int QEB_LOG_DataBaseFind(QEB_LOG_QUERY* query, QEB_LOG_RESULT* result);
// The same query newest first: page 0 holds the newest entries, and every reply (the whole
// period's one included) runs from the newest entry to the oldest.
QEBLOG_API int QEB_LOG_DataBaseFindNewestFirst(QEB_LOG_QUERY* query, QEB_LOG_RESULT* result);
// The store as it stands now: the last row stored, every line logged before the call included;
// -1 when the store cannot be read. The query below answers the rows up to a mark, whatever is
// logged after it (the pages and the export of one search stay the same rows).
QEBLOG_API long long QEB_LOG_StoreMark(void);
// QEB_LOG_DataBaseFindNewestFirst over the rows up to a mark; a negative mark: every row.
QEBLOG_API int QEB_LOG_DataBaseFindNewestFirstUpTo(QEB_LOG_QUERY* query, QEB_LOG_RESULT* result, long long mark);
// Waits until every line logged so far is in the store.
QEBLOG_API int QEB_LOG_Flush(int timeoutMs);
// Store file (UTF-8 path); null or empty = userDataPath()/Log/ClientLog.db.
QEBLOG_API int QEB_LOG_SetDatabaseFile(const char* path);
// A store file found damaged is kept aside as "<file>.damaged-<time>" and a fresh store started
// with the rows that could still be read in it. Gives how often that happened since the last call
// (0 when never) and the latest kept name (UTF-8, zero-terminated, cut to size) into keptName when
// given.
QEBLOG_API int QEB_LOG_TakeStoreRepairs(char* keptName, int size);
// The same, with the rows carried into the fresh stores and the rows that could not be read, summed
// over the repairs (lost -1: not known for one of them).
QEBLOG_API int QEB_LOG_TakeStoreRepairsCounted(char* keptName, int size, long long* carried, long long* lost);

#ifdef __cplusplus
}
#endif
