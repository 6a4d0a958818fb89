// SPDX-License-Identifier: GPL-3.0-or-later
// The layout check of the debugging mode: every window and pane, when it
// opens, reports each control whose height is not the one its kind is laid
// out with. The layouts of the program use the original design's metrics,
// so the table is the design's: it catches a control placed at a wrong size.
#include "core/GlobalMethods.h"
#include "platform/gui/Keyboard.h"
#include "platform/system/DebugLog.h"
#include "ui/services/CanvasTVX.h"
#include "ui/services/ExtensionRectControl.h"
#include "ui/windows/WindowTVX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

// The font a control was laid out with, by the design's names; a control
// that names none uses the system font at its default size.
QString textFont(const QWidget *control)
{
    const QVariant font = control->property("TextFont");
    return font.isValid() ? font.toString() : QStringLiteral("System");
}

qint32 textSize(const QWidget *control)
{
    return control->property("TextSize").toInt();
}

bool isSmallSystem(const QWidget *control)
{
    return textFont(control) == QLatin1String("SmallSystem");
}

struct Expectation
{
    qint32 width;
    qint32 height;
};

Expectation expectedSize(QWidget *control)
{
    Expectation expected{control->width(), control->height()};
    const qint32 height = control->height();
    auto *combo = qobject_cast<QComboBox *>(control);
    if (qobject_cast<QPushButton *>(control) && isSmallSystem(control)) {
        expected.height = 19;
    } else if (ExtensionRectControl::ControlClassMatchesTVX(control, QStringLiteral("BevelButton"))
               && isSmallSystem(control) && !control->property("text").toString().isEmpty()) {
        expected.height = 20;
    } else if (combo && combo->isEditable() && height != 20) {
        expected.height = 19;
    } else if (qobject_cast<QSlider *>(control)) {
        expected.height = 23;
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        expected.height = ExtensionRectControl::GetBestHeightTVX(label);
    } else if (qobject_cast<QCheckBox *>(control)) {
        expected.height = 20;
    } else if (combo) {
        expected.height = isSmallSystem(control) ? 19 : 20;
    } else if (qobject_cast<QRadioButton *>(control)) {
        expected.height = 20;
    } else if (ExtensionRectControl::ControlClassMatchesTVX(control, QStringLiteral("HelpButtonTVX"))
               && (height != 24 || control->width() != 25)) {
        expected = {25, 24};
    }
    return expected;
}

// Labels of the standard fonts may be any number of lines high.
bool labelLeniencyAccepts(QWidget *control)
{
    if (!qobject_cast<QLabel *>(control) || textSize(control) != 0)
        return false;
    const QString font = textFont(control);
    if (font == QLatin1String("System"))
        return control->height() % 17 == 0;
    if (font == QLatin1String("SmallSystem"))
        return control->height() % 14 == 0;
    return false;
}

QString contentsPart(QWidget *control)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        return QStringLiteral("; Contents: ") + label->text();
    return QString();
}

} // namespace

void WindowTVX::AdjustControlHeightForWin32TVX(QWidget *control)
{
    // Layouts are made for the design's metrics on every platform here.
    Q_UNUSED(control);
}

void WindowTVX::DebugCheckControlHeightsMacTVX(QWidget *control)
{
    if (!GlobalMethods::DebuggingEnabledTVX() || !control)
        return;
    if (qobject_cast<CanvasTVX *>(control) || ExtensionRectControl::ControlClassMatchesTVX(control, QStringLiteral("ImageWell")))
        return;
    const Expectation expected = expectedSize(control);
    if (control->height() != expected.height && !labelLeniencyAccepts(control)) {
        DebugLog::write(QStringLiteral("Invalid Control Height (is: %1; should be: %2) on %3%4")
                            .arg(control->height())
                            .arg(expected.height)
                            .arg(ExtensionRectControl::PathToControlTVX(control), contentsPart(control)));
    }
    if (fw::Keyboard::AsyncOptionKey() && control->width() != expected.width) {
        DebugLog::write(QStringLiteral("Invalid Control Width (is: %1; should be: %2) on %3%4")
                            .arg(control->width())
                            .arg(expected.width)
                            .arg(ExtensionRectControl::PathToControlTVX(control), contentsPart(control)));
    }
}
