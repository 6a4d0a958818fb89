// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

// The keys of the list pages' sidebars and tables, by the classic codes the
// lists report (fw::Keyboard::keyText).
namespace ListKeys {

// Enter (3) or Return (13): edit.
inline bool isEditKey(const QString &key)
{
    return key == QChar(3) || key == QChar(13);
}

// Backspace (8) or Delete (127): delete.
inline bool isDeleteKey(const QString &key)
{
    return key == QChar(8) || key == QChar(127);
}

} // namespace ListKeys
