// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecentMenuItem.h"

namespace {
RecentMenuItem::Handler &handler()
{
    static RecentMenuItem::Handler bound;
    return bound;
}
} // namespace

RecentMenuItem::RecentMenuItem(qint32 index, QObject *parent)
    : fw::MenuItem(parent)
{
    setObjectName(QStringLiteral("RecentArray"));
    Index = index;
    AutoEnable = false;
}

void RecentMenuItem::setEntryText(const QString &text)
{
    m_entryText = text;
    const bool separator = text == QLatin1String("-");
    setSeparator(separator);
    // The enabling pass leaves separators as they are: never enabled.
    if (separator)
        setEnabled(false);
    // A file's name is shown as it is: an "&" in it is no access key.
    setText(separator ? QString() : fw::escapedMnemonicText(text));
}

QString RecentMenuItem::entryText() const
{
    return m_entryText;
}

bool RecentMenuItem::Event_Action()
{
    return handler() && handler()(Index);
}

void RecentMenuItem::setHandler(Handler bound)
{
    handler() = std::move(bound);
}
