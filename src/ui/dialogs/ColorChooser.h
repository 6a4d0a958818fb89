// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The colour chooser: the prompt as its title, starting at a colour, modal
// over the parent. It answers the colour confirmed, or nothing when the
// user cancelled.
namespace ColorChooser {

std::optional<QColor> SelectColor(const QString &prompt, const QColor &start, QWidget *parent);

// Answers in place of the chooser, given what it would show; tests choose
// through it. An empty hook shows the chooser. Returns the previous hook.
using Hook = std::function<std::optional<QColor>(const QString &prompt, const QColor &start)>;
Hook setHook(Hook hook);

} // namespace ColorChooser
