// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Keyboard.h"

#include <QKeyEvent>
#include <QTest>

class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is a key event with the text Qt attaches and what keyText must return. Keys become
    // single control characters: keypad Enter gives 3 but Return gives 13, Shift+Tab (Key_Backtab,
    // no text) still gives tab 9, the arrows give 28 to 31 with no text from Qt, and forward
    // delete gives 127. Printable text passes through; F5, with neither text nor a mapping, gives
    // an empty string.
    void keyText_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const auto code = [](int c) { return QString(QChar(c)); };
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringLiteral("\r") << code(3);
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << QStringLiteral("\b") << code(8);
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << QStringLiteral("\t") << code(9);
        QTest::newRow("shift tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << QString() << code(9);
        QTest::newRow("return") << int(Qt::Key_Return) << 0 << QStringLiteral("\r") << code(13);
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << QStringLiteral("\x1b") << code(27);
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << QString() << code(28);
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << QString() << code(29);
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << QString() << code(30);
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << QString() << code(31);
        QTest::newRow("forward delete") << int(Qt::Key_Delete) << 0 << QStringLiteral("\x7f") << code(127);
        QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::ShiftModifier) << QStringLiteral("A") << QStringLiteral("A");
        QTest::newRow("no text") << int(Qt::Key_F5) << 0 << QString() << QString();
    }

    void keyText()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The event carries the row's text, so the arrow and Backtab rows show that keyText maps
        // by key code and not only by text.
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(fw::Keyboard::keyText(&event), expected);
        // A null event yields an empty string instead of failing.
        QCOMPARE(fw::Keyboard::keyText(nullptr), QString());
    }
};

QTEST_GUILESS_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
