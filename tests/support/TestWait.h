#pragma once

// A wait of a test that fails, naming what it waited for, when the time runs out: the failure
// then points at the state that never came, not at a later check that read too early.

#include <QtCore/QString>
#include <QtTest/QTest>

namespace TestWait {

template <typename Done>
bool For(Done done, const QString& what, int timeoutMs, const char* file, int line)
{
    if (QTest::qWaitFor(done, timeoutMs))
        return true;
    QTest::qFail(qPrintable(QStringLiteral("waited %1 ms for %2").arg(timeoutMs).arg(what)), file, line);
    return false;
}

} // namespace TestWait

// True once `expr` holds; after timeoutMs the test has failed naming `what` and this is false
// (the caller returns). Usable where QTRY_* cannot be: helpers, dialog answers.
#define QXK_WAIT_FOR(expr, what, timeoutMs) \
    TestWait::For([&] { return bool(expr); }, (what), (timeoutMs), __FILE__, __LINE__)
