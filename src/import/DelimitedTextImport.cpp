// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DelimitedTextImport.h"

#include "import/DelimitedTokenizer.h"

namespace Dest = ImportFieldDestination;

QStringList DelimitedTextImport::delimiterItems()
{
    return {QStringLiteral("Comma"), QStringLiteral("Space"), QStringLiteral("Tab"), QStringLiteral("Linebreak"),
            kOther};
}

QString DelimitedTextImport::delimiter(const QString &item, const QString &customText)
{
    if (item == QLatin1String("Comma"))
        return QStringLiteral(",");
    if (item == QLatin1String("Space"))
        return QStringLiteral(" ");
    if (item == QLatin1String("Tab"))
        return QStringLiteral("\t");
    if (item == QLatin1String("Linebreak"))
        return QStringLiteral("\n");
    if (item == kOther)
        return customText;
    return {};
}

GenericImportRecords DelimitedTextImport::split(const QByteArray &utf8, const QString &recordDelimiter,
                                                const QString &fieldDelimiter, bool removeQuotes)
{
    GenericImportRecords rows;
    if (utf8.isEmpty())
        return rows;
    DelimitedFormat format;
    format.fieldDelimiter = fieldDelimiter.toUtf8();
    format.recordDelimiter = recordDelimiter.toUtf8();
    format.splitRecords = !recordDelimiter.isEmpty();
    format.quoting = removeQuotes;
    format.malformedQuotesAsText = true;
    DelimitedTokenizer tokenizer(utf8, format);
    QStringList fields;
    while (tokenizer.next(fields))
        rows.append({fields});
    return rows;
}

void DelimitedTextImport::ConfigureControls()
{
    xFieldAssignedDestinations = Dest::freshDestinations();
}

ImportFileText::Outcome DelimitedTextImport::LoadFile(const FolderItem &file, const TextEncoding &encoding,
                                                      const QString &label)
{
    ImportFileText::Outcome read = ImportFileText::read(file, encoding, label);
    if (read.kind != ImportFileText::Outcome::Read)
        return read;
    FWorkingFile = file;
    sFileData = std::exchange(read.text, {});
    ParseFileData();
    return read;
}

void DelimitedTextImport::ParseFileData()
{
    xLoadedRecords = split(sFileData, delimiter(recordDelimiterItem, recordDelimiterCustom),
                           delimiter(fieldDelimiterItem, fieldDelimiterCustom), stripQuotes);
    ShowRecord(0);
}

DelimitedTextImport::Browser DelimitedTextImport::ShowRecord(qint32 index)
{
    iCurrentRecord = index;
    return browser();
}

DelimitedTextImport::Browser DelimitedTextImport::browser() const
{
    Browser shown;
    const qint32 count = qint32(xLoadedRecords.size());
    if (iCurrentRecord < 0 || iCurrentRecord >= count) {
        shown.caption = QStringLiteral("Record 0 of 0");
        return shown;
    }
    shown.caption = QStringLiteral("Record %1 of %2").arg(iCurrentRecord + 1).arg(count);
    shown.importEnabled = true;
    shown.previousEnabled = iCurrentRecord != 0;
    shown.nextEnabled = iCurrentRecord != count - 1;
    shown.contents = xLoadedRecords.at(iCurrentRecord).xFields;
    return shown;
}

bool DelimitedTextImport::canMap(qsizetype gridRow)
{
    return gridRow >= 0 && gridRow < Dest::kColumnCount;
}

QString DelimitedTextImport::mapCaption(qsizetype gridRow, bool addressListMode) const
{
    if (!canMap(gridRow))
        return {};
    return Dest::label(xFieldAssignedDestinations.at(gridRow), addressListMode);
}

QList<Dest::MenuItem> DelimitedTextImport::PopulateMenu(bool addressListMode,
                                                        const QStringList &extraFieldNames) const
{
    return Dest::menuItems(xFieldAssignedDestinations, addressListMode, extraFieldNames);
}

void DelimitedTextImport::assign(qsizetype gridRow, const QString &code)
{
    if (canMap(gridRow))
        xFieldAssignedDestinations[gridRow] = code;
}

bool DelimitedTextImport::clearDestination(qsizetype gridRow)
{
    if (!canMap(gridRow))
        return false;
    xFieldAssignedDestinations[gridRow] = Dest::kNowhere;
    return true;
}

ImportRun::Job DelimitedTextImport::importJob(bool onlyThisRecord, const QMAddressListRef &addressList,
                                              const QMVariableListRef &variableList) const
{
    ImportRun::Job job;
    job.startRecord = onlyThisRecord ? iCurrentRecord : -1;
    job.destinations = xFieldAssignedDestinations;
    job.records = xLoadedRecords;
    job.addressList = addressList;
    job.variableList = addressList ? QMVariableListRef() : variableList;
    return job;
}
