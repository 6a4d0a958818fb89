// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Makes the list pages' Import commands open the import window; start-up
// calls it once.
namespace ImportWindowFactory {

void install();

} // namespace ImportWindowFactory
