// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace ErrorCodeHandler {

// The user-facing text for a socket error code: a title line naming the error
// and its code, a blank line and the explanation. Callers wanting a short
// status take the text up to the first line end. Codes 101, 102 and 104 give
// empty text; codes without a text of their own give "Unknown Socket Error"
// and the code.
QString GetSocketErrorMsg(int code);

} // namespace ErrorCodeHandler
