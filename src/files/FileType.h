// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A kind of file the program opens or writes: the name shown for it and its
// extensions, one or more separated by ";", each with or without a leading
// "." ("qmmsg", ".csv;.txt"). The type and creator codes of the old Mac file
// system are kept so stored type tables keep their fields.
struct FileType
{
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;
};
