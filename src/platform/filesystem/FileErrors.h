// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace FolderItemExtension {

// The text for a file item's last-error code: a title line naming the error
// and its code, a blank line and a one-line explanation, or only the title
// line when `firstLineOnly`. Codes without a text of their own give the single
// line "Unknown File System Error (Code n)."
QString RetrieveFolderItemErrMsg(int errorCode, bool firstLineOnly);

// The file item's error code for a failed system call's errno: the file
// item's own codes 100 to 105 and the system codes -33, -34 and -5000 where
// one fits. Any other errno passes through negated, like the system codes,
// which keeps it clear of 100 to 105; 0 stays 0 (no error).
int FrameworkErrorCodeFromErrno(int errnoValue);

// The reason a system call failed, in the form of RetrieveFolderItemErrMsg
// (title line with the code, blank line, explanation): its text for the
// errno's file item code where it has one, else a title naming the failure
// itself (a read-only disk, a file beyond the size allowed, a failing disk),
// else the unknown-error line followed by the system's own description.
QString FileErrorText(int errnoValue);

// A short size text such as "1.5 MB", "2 KiB" or "1 byte", numbers after the
// user's locale (QLocale()); "--" for the unknown size -1. Modes: 0 decimal
// units chosen by size, -1 binary units chosen by size, 1 bytes, 2 KB, 3 KiB,
// 4 MB, 5 MiB, 6 GB, 7 GiB, 8 TB, 9 TiB; any other mode gives empty text.
// Sizes of a megabyte and up carry one decimal; `keepDecimal` keeps it unless
// it is 0, otherwise it is cut off (not rounded).
QString FormatFileSize(double byteCount, int mode, bool keepDecimal);

} // namespace FolderItemExtension
