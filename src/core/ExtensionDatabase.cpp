// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ExtensionDatabase.h"

#include "core/UniversalExtension.h"
#include "platform/text/TaggedText.h"

#include <QVariant>

namespace ExtensionDatabase {

QString StringValueTVX(const QSqlField &field)
{
    try {
        const QVariant value = field.value();
        if (!value.isValid() || value.isNull())
            return {};
        if (value.typeId() == QMetaType::QByteArray)
            return UniversalExtension::EnsureUTF8EncodingTVX(TaggedText::untagged(value.toByteArray()));
        // Texts arrive as Unicode already; numbers take their C-locale form.
        return value.toString();
    } catch (...) {
        return {};
    }
}

} // namespace ExtensionDatabase
