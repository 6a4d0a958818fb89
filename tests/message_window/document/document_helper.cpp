// SPDX-License-Identifier: GPL-3.0-or-later
#include "document_helper.h"

#include <QFile>

#include <pugixml.hpp>

#include <memory>

// Each record is made on the new list. First names count from 0 ("First 0") while ids count from
// 1, and a statuses list shorter than the addresses leaves the remaining records at Ready: three
// addresses with {"Sent"} give Sent, Ready, Ready.
QMAddressListRef makeAddressList(const QString &name, const QStringList &addresses, const QStringList &statuses)
{
    auto list = std::make_shared<QMAddressList>();
    list->Name = name;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        auto record = std::make_shared<QMContactEntry>(*list);
        record->EMailAddress = addresses.at(i);
        record->FirstName = QStringLiteral("First %1").arg(i);
        record->Status = i < statuses.size() ? statuses.at(i) : QStringLiteral("Ready");
        record->UniqueID = qint32(i + 1);
        list->Records.append(record);
    }
    return list;
}

StyleRun makeStyle(const QString &font, float size, const QColor &colour, bool bold, bool italic, bool underline)
{
    StyleRun style;
    style.Font = font;
    style.Size = size;
    style.TextColor = colour;
    style.Bold = bold;
    style.Italic = italic;
    style.Underline = underline;
    return style;
}

QStringList childNames(const QByteArray &xml, const QStringList &path)
{
    pugi::xml_document document;
    // A failed parse returns a one-item marker list rather than an empty one, so comparing it with
    // expected names fails visibly.
    if (!document.load_buffer(xml.constData(), size_t(xml.size())))
        return {QStringLiteral("<unparsable>")};
    pugi::xml_node node = document.document_element();
    // A name that is not found gives pugixml's empty node, which has no children, so a wrong path
    // yields an empty list.
    for (const QString &name : path)
        node = node.child(name.toUtf8().constData());
    QStringList names;
    for (const pugi::xml_node child : node.children())
        names.append(QString::fromUtf8(child.name()));
    return names;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // True only when the file opens, truncated, and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
