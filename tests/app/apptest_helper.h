// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/App.h"

#include <QStringList>
#include <QTest>

// Answers every message box as a user would (OK) and keeps its text,
// header and explanation joined by a blank line.
class MessageBoxes
{
public:
    MessageBoxes();
    ~MessageBoxes();
    MessageBoxes(const MessageBoxes &) = delete;
    MessageBoxes &operator=(const MessageBoxes &) = delete;

    QStringList texts;
};

// Closes every window the tests left open, without quitting.
void closeAllWindows();

// A QtTest main whose application object is the program's App.
#define QM_APP_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        App app(argc, argv);                                                                                           \
        App::setQuitWhenLastWindowCloses(false);                                                                       \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
