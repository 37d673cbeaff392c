#pragma once

// QTEST_MAIN with the client's own application object, whose event hook gives each window's
// events the write ticket of the scheme it was opened for (as the running client does).

#include <QtTest>

#include "YdApplication.h"

#define QXK_CLIENT_TEST_MAIN(TestObject)                                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        YdApplication app(argc, argv);                                                                                 \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
