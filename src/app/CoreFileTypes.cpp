// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CoreFileTypes.h"

#include <QHash>

#include <memory>

namespace CoreFileTypes {

namespace {

// Each pointer owns its type for the rest of the process and stays null until _Initialize runs.
std::unique_ptr<FileType> pQuillmarshMessage;
std::unique_ptr<FileType> pCSVFile;
std::unique_ptr<FileType> pTextFile;
std::unique_ptr<FileType> pQuillmarshAddressList;
std::unique_ptr<FileType> pQuillmarshVariableList;
std::unique_ptr<FileType> pAllFiles;

// Flags keyed by the type's address; a pointer never converted reads as false.
QHash<const FileType *, bool> &registered()
{
    static QHash<const FileType *, bool> flags;
    return flags;
}

// The name that marks the any-file type; DialogFilter compares against it.
const QString kAnyFile = QStringLiteral("special/any");

// Converting the new type with ToText marks it registered, so every type made here is registered
// once created.
void create(std::unique_ptr<FileType> &property, const QString &name, const QString &extensions)
{
    property = std::make_unique<FileType>();
    property->Name = name;
    property->Extensions = extensions;
    property->MacType = QString();
    property->MacCreator = QString();
    ToText(property.get());
}

} // namespace

void _Initialize()
{
    // All six are made in one pass, so the first standing for the rest makes a second call do
    // nothing.
    if (pQuillmarshMessage)
        return;
    create(pQuillmarshMessage, QStringLiteral("Quillmarsh Message"), QStringLiteral(".qmmsg"));
    create(pCSVFile, QStringLiteral("CSV File"), QStringLiteral(".csv"));
    create(pTextFile, QStringLiteral("Text File"), QStringLiteral(".txt"));
    create(pQuillmarshAddressList, QStringLiteral("Quillmarsh Address List"), QStringLiteral(".qmal"));
    create(pQuillmarshVariableList, QStringLiteral("Quillmarsh Variable List"), QStringLiteral(".qmvl"));
    create(pAllFiles, kAnyFile, QString());
}

const FileType *QuillmarshMessage() { return pQuillmarshMessage.get(); }
const FileType *QuillmarshAddressList() { return pQuillmarshAddressList.get(); }
const FileType *QuillmarshVariableList() { return pQuillmarshVariableList.get(); }
const FileType *AllFiles() { return pAllFiles.get(); }

QString ToText(const FileType *type)
{
    // A null type gives an empty name and registers nothing.
    if (!type)
        return QString();
    // The desktop knows the types from the installed MIME package; what is
    // left to do at run time is to note that the type was announced.
    registered().insert(type, true);
    return type->Name;
}

bool IsRegistered(const FileType *type)
{
    return registered().value(type, false);
}

QString DialogFilter(const FileType *type)
{
    if (!type)
        return QString();
    // The any-file type, and any type with no extensions, both fall back to the catch-all filter.
    if (type->Name == kAnyFile || type->Extensions.isEmpty())
        return QStringLiteral("All Files (*)");
    QStringList patterns;
    for (QString extension : type->Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        extension = extension.trimmed();
        if (extension.startsWith(QLatin1Char('.')))
            extension.remove(0, 1);
        if (!extension.isEmpty())
            patterns.append(QStringLiteral("*.") + extension);
    }
    return type->Name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace CoreFileTypes
