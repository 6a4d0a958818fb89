// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;

// The one set of menus of the program, built once into the shared menu
// model: File, Edit, View, Format, Window and Help, from left to right.
// Every window's menu bar shows them, and every command reaches its code
// through the item's name. Windows without a menu bar still answer the
// items' shortcuts.
class MainMenuBar
{
public:
    // Builds the menus the first time; the same object after that.
    static MainMenuBar &instance();

    MainMenuBar(const MainMenuBar &) = delete;
    MainMenuBar &operator=(const MainMenuBar &) = delete;

    // The File, Edit, View, Format, Window and Help menus.
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled5();
    void Untitled6();

    // The number of menus in the bar.
    int Count() const;
    // The first item of the bar with the name, or nullptr.
    QAction *Child(const QString &name) const;
    // A new menu at the end of the bar.
    QMenu *Append(const QString &name, const QString &text);

    // Ctrl stands for the original command key; the key is the character
    // typed.
    static QKeySequence command(int key, bool shift = false);

private:
    MainMenuBar();

    static void addItem(QMenu *menu, const QString &name, const QString &text, const QKeySequence &shortcut,
                        bool autoEnable);
};
