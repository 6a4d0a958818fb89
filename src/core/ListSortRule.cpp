// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ListSortRule.h"

#include "core/FrameworkText.h"

namespace ListSortRule {

// Gives both facts from one reading of the text, so comparedAsNumbers needs no second look at it.
Facts factsOf(QStringView text)
{
    return {FWText::IsNumeric(text), FWText::Val(text)};
}

} // namespace ListSortRule
