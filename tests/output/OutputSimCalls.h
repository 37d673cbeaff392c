#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "SchemeSimFixture.h"
#include "TVNCustomTest.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"

// What reached a simulated camera, from its call log.
namespace OutputSimCalls {

// Start of a page test: the kit in test mode with a fixed font, English texts. False (the test
// should skip) without the device-control plug-in.
inline bool StartPageTest()
{
    TVNCustomTest::Enable();
    TVNCustomTest::UseFixedFont();
    ZRNInterface::setLanguage(QStringLiteral("ENG"));
    return SchemeSimFixture::HasPlugin();
}

// Arguments of every call of operation on camera index, oldest first.
inline QStringList Arguments(int index, const QString& operation)
{
    QStringList out;
    for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(SchemeSimFixture::Serial(index)))
        if (r.operation == operation)
            out.append(r.arguments);
    return out;
}

// Names of the calls among wanted, in the order they were made.
inline QStringList Sequence(int index, const QStringList& wanted)
{
    QStringList out;
    for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(SchemeSimFixture::Serial(index)))
        if (wanted.contains(r.operation))
            out.append(r.operation);
    return out;
}

inline void Clear(int index)
{
    YdSimWorld::Instance().ClearCallLog(SchemeSimFixture::Serial(index));
}

inline void FailNext(int index, const QString& operation, const QString& text = QStringLiteral("refused by the test"))
{
    YdSimWorld::Instance().FailNext(SchemeSimFixture::Serial(index), operation, 0x90006010u, text);
}

inline QStringList MessageTexts()
{
    QStringList out;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        out.append(m.text);
    return out;
}

// Saves a picture of the window into $QXK_SCREENSHOT_DIR when that is set.
inline void Screenshot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
    if (folder.isEmpty() || window == nullptr)
        return;
    QCoreApplication::processEvents();   // pending layouts
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace OutputSimCalls
