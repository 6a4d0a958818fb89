// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QTest>

// A QtTest main for tests that show HTML viewers: the web engine runs
// without its sandbox. Like the program, the test sets no shared GL contexts
// before the application object: the first viewer makes them.
#define QM_WEBENGINE_TEST_MAIN(TestClass)                                                                              \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))                                                \
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");                                                               \
        QApplication app(argc, argv);                                                                                  \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
