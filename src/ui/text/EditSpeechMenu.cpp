// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/EditSpeechMenu.h"

#include "platform/gui/MenuDispatcher.h"
#include "platform/system/SwappableHook.h"
#include "ui/services/ExtensionMenu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace EditSpeechMenu {

namespace {

// The hook is a function-local static, made on first use and shared by every call, so setting it
// and reading it do not depend on the order in which globals are built.
SwappableHook<ChoiceHook> &choiceHook()
{
    static SwappableHook<ChoiceHook> hook;
    return hook;
}

void append(QMenu *menu, const QString &caption, bool enabled, const State &state)
{
    // Tagged items carry their caption as the tag, which CommandNameOf prefers. Untagged items get
    // an invalid tag, so CommandNameOf falls back to the caption.
    const QVariant tag = state.tagged ? QVariant(caption) : QVariant();
    ExtensionMenu::AppendTVX(menu, caption, tag, enabled, nullptr, false, QString(), true, -1);
}

} // namespace

bool clipboardHasText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // A missing clipboard counts the same as an empty one.
    return clipboard && !clipboard->text().isEmpty();
}

void Populate(QMenu *base, const State &state)
{
    // The Undo item takes the control's own caption, which is also its tag, so a renamed Undo
    // still comes back under that caption.
    if (state.hasUndo)
        append(base, state.undoCaption, state.canUndo, state);
    ExtensionMenu::AddSeparatorTVX(base);
    append(base, QStringLiteral("Cut"), state.canCut, state);
    append(base, QStringLiteral("Copy"), state.canCopy, state);
    append(base, QStringLiteral("Paste"), state.canPaste, state);
    append(base, QStringLiteral("Delete"), state.canDelete, state);
    ExtensionMenu::AddSeparatorTVX(base);
    append(base, QStringLiteral("Select All"), state.canSelectAll, state);
    ExtensionMenu::AddSeparatorTVX(base);
    AppendSpeech(base, state);
}

void AppendSpeech(QMenu *base, const State &state)
{
    // The submenu is parented to the base menu, so Qt deletes it along with the base.
    auto *speech = new QMenu(QStringLiteral("Speech"), base);
    append(speech, QStringLiteral("Start Speaking"), state.canStartSpeaking, state);
    append(speech, QStringLiteral("Stop Speaking"), state.canStopSpeaking, state);
    base->addMenu(speech);
}

Command CommandNamed(const QString &name)
{
    static const std::pair<const char *, Command> commands[] = {
        {"Undo", Command::Undo},
        {"Cut", Command::Cut},
        {"Copy", Command::Copy},
        {"Paste", Command::Paste},
        {"Delete", Command::Delete},
        {"Select All", Command::SelectAll},
        {"Start Speaking", Command::StartSpeaking},
        {"Stop Speaking", Command::StopSpeaking},
    };
    // The table is scanned in order and the first caption that equals the name, ignoring letter
    // case, wins.
    for (const auto &[caption, command] : commands) {
        if (name.compare(QLatin1String(caption), Qt::CaseInsensitive) == 0)
            return command;
    }
    return Command::None;
}

QString CommandNameOf(const QAction *chosen)
{
    if (!chosen)
        return QString();
    // Only a fw::MenuItem with a valid tag answers by tag. Any other action, or one without a tag,
    // answers by its caption.
    if (const auto *item = qobject_cast<const fw::MenuItem *>(chosen); item && item->Tag.isValid())
        return item->Tag.toString();
    QString caption = chosen->text();
    // A caption shown as "Cut && Paste" comes back as "Cut & Paste", with the doubled ampersand
    // turned back into one.
    return caption.replace(QLatin1String("&&"), QLatin1String("&"));
}

QAction *Exec(QMenu *menu, const QPoint &globalPosition)
{
    // With a hook set, the menu is never shown. The hook's item is triggered by hand so its
    // handlers run as if it had been clicked; a null or disabled choice returns nullptr and
    // triggers nothing.
    if (const ChoiceHook hook = choiceHook().get()) {
        QAction *chosen = hook(menu);
        if (!chosen || !chosen->isEnabled())
            return nullptr;
        chosen->trigger();
        return chosen;
    }
    // QMenu::exec returns the triggered action, or nullptr when the menu is dismissed.
    return menu->exec(globalPosition);
}

ChoiceHook setChoiceHook(ChoiceHook hook)
{
    return choiceHook().exchange(std::move(hook));
}

} // namespace EditSpeechMenu
