// Places of the plug-in interfaces' operations in their virtual tables: a plug-in built to the
// published interfaces is called through these places, so the published operations keep their
// order (with room for those the client never calls) and our own come after them.

#include <cstdint>
#include <cstring>
#include <QtTest/QtTest>

#include "IYdParseUIXmlInterface.h"
#include "IYdToolBoxInterface.h"

namespace {
// Virtual-table index of a virtual member function, from its pointer-to-member representation
// (Itanium C++ ABI); -1 when it is not virtual or the ABI is another.
template <typename F>
int Place(F f)
{
    struct Rep
    {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } r;
    static_assert(sizeof(F) == sizeof(Rep), "pointer to member of another form");
    std::memcpy(&r, &f, sizeof r);
#if defined(__arm__) || defined(__aarch64__)
    return (r.adj & 1) ? int(r.ptr / sizeof(void*)) : -1;
#else
    return (r.ptr & 1) ? int((r.ptr - 1) / sizeof(void*)) : -1;
#endif
}
}

class TstInterfaceOrder : public QObject
{
    Q_OBJECT
private slots:
    void places_data();
    void places();
};

void TstInterfaceOrder::places_data()
{
    QTest::addColumn<QVector<int>>("published");   // in the published order
    QTest::addColumn<QVector<int>>("expected");    // their places counted from the first
    QTest::addColumn<QVector<int>>("own");         // operations of our own

    using T = IYdToolBoxInterface;
    QTest::newRow("tool box") << QVector<int>{Place(&T::SetDevice), Place(&T::GetToolList), Place(&T::SetResultDisplay),
                                              Place(&T::CreateTool), Place(&T::Reset), Place(&T::CopyTool),
                                              Place(&T::DeleteTool), Place(&T::OpenToolEditor), Place(&T::GetCurrentTool),
                                              Place(&T::Close), Place(&T::RegisterActionCallback),
                                              Place(&T::GetCurrentParamHandle)}
                              << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}
                              << QVector<int>{};

    // three places after GetValue and UpdateParamUI, two after CreateROITypeData, belong to
    // operations the client never calls
    using P = IYdParseUIXmlInterface;
    QTest::newRow("parameter pages") << QVector<int>{Place(&P::CreateParamUI), Place(&P::GetValue),
                                                     Place(&P::ReleaseParamUI), Place(&P::ApplyParamValue),
                                                     Place(&P::UpdateParamUI), Place(&P::CreateROITypeData),
                                                     Place(&P::SetResultData), Place(&P::RegisterChangeCallback)}
                                     << QVector<int>{0, 1, 3, 4, 5, 9, 12, 13}
                                     << QVector<int>{Place(&P::SetModuleNameMap)};
}

void TstInterfaceOrder::places()
{
    QFETCH(QVector<int>, published);
    QFETCH(QVector<int>, expected);
    QFETCH(QVector<int>, own);
    if (published.contains(-1))
        QSKIP("virtual-table places cannot be read with this compiler's ABI");
    QVector<int> relative;
    for (int place : published)
        relative.append(place - published.first());
    QCOMPARE(relative, expected);
    for (int place : own)
        QVERIFY2(place > published.last(), "an operation of our own sits among the published ones");
}

QTEST_GUILESS_MAIN(TstInterfaceOrder)
#include "tst_interfaceorder.moc"
