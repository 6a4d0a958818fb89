// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {
// Puts a real QMessageBox behind PlainAlert, which shows it on the main
// thread only.
void installMessageBoxAlert();
} // namespace qm
