// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {
// Puts a real QMessageBox behind PlainAlert. A call from a worker thread
// waits until the box has been closed on the main thread.
void installMessageBoxAlert();
} // namespace qm
