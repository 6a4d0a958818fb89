// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Makes the record tools' "Set Flag From File..." and "Set Flag From
// Mailbox..." open the two returned-mail sheets; start-up calls it once.
namespace FlaggingWindowFactory {

void install();

} // namespace FlaggingWindowFactory
