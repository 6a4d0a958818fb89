#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a message document of N recipients for bench_document:
DIR/document.qmmsg holds a complete mailing (settings, a coded HTML body of
about 10 KB, a plain body of about 4 KB, a styled body of a few runs, two
extra headers), a recipient list of N records with the extra fields City
and Plan, a sender list and a variable list, in the form the program saves.

    make_document.py DIR [N]
"""
import os
import sys
from urllib.parse import quote

FIRST = ["Ann", "Bob", "Zoë", "Łukasz", "Maria", "José", "Chen", "Olga"]
LAST = ["Reader", "Smith", "Müller", "Nowak", "García", "O'Brien", "Li", "Ivanova"]
CITIES = ["Zürich", "Paris", "Kraków", "Lisbon", "Tokyo", "Oslo"]
STATUSES = ["Ready", "Sent", "Ready", "Bounced", "Ready"]
PARAGRAPH = ("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt "
             "ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco "
             "laboris nisi ut aliquip ex ea commodo consequat.")


def element(name, text):
    return "<%s>%s</%s>" % (name, quote(str(text), safe=""), name)


def body(size, line):
    text = ""
    while len(text.encode()) < size:
        text += line
    return text


def configuration():
    values = [("IncludePlainText", "True"), ("IncludeStyledText", "True"), ("StyledMode", "1"),
              ("RandomSender", "False"), ("Subject", "Hello (~ Recipient->FirstName ~)"), ("Priority", ""),
              ("MessageType", "bulk"), ("AttachmentMode", "0"), ("CC", ""), ("BCC", ""), ("ReturnPath", ""),
              ("ReplyTo", "Sales <sales@example.com>"), ("ReturnReceipt", ""), ("SMTPServer", "smtp.example.com"),
              ("SMTPPort", "587"), ("SMTPEncryption", "3"), ("SMTPUsername", "sales"),
              ("SMTPPasswordEnciphered", ""), ("POP3Server", ""), ("POP3Port", "110"), ("POP3Encryption", "-1"),
              ("POP3Username", ""), ("POP3PasswordEnciphered", ""), ("MailScopeStatusFilterEnabled", "False"),
              ("MailScopeStatusFilter", ""), ("MailScopeRangeLimit", "False"), ("MailScopeRangeStart", "25"),
              ("MailScopeRangeEnd", "1000"), ("MailScopeRangeUnlimitedEnd", "True"),
              ("MailingScopeLimitMsgsPerSMTPConnection", "True"), ("MailingScopeMsgsPerSMTPConnection", "100"),
              ("SupportUTF8", "True"), ("PauseBeforeNextConnectionEnabled", "False"),
              ("PauseBeforeNextConnectionDuration", "60"), ("DateLastDelivered", "3786912000"),
              ("CurrentRecipientListID", "1"), ("CurrentSenderListID", "2")]
    return "<Configuration>" + "".join(element(name, value) for name, value in values) + "</Configuration>"


def contents():
    runs = [("Dear ", False, 12), ("(~ Recipient->FirstName ~)", True, 12), (",\n", False, 12),
            (body(2000, PARAGRAPH + " "), False, 14)]
    out = ["<MessageContents>",
           element("MessageCodedHTML", "<html><body>\n" + body(10 * 1024, "<p>%s</p>\n" % PARAGRAPH)
                   + "</body></html>"),
           element("MessagePlainText", body(4 * 1024, PARAGRAPH + "\n")),
           element("MessageVisualHTMLBackgroundColor", "16777215"), "<MessageVisualHTML>"]
    position = 0
    for text, bold, size in runs:
        out.append("<style_run>%s%s%s%s%s%s%s%s%s</style_run>" % (
            element("Bold", "True" if bold else "False"), element("Font", "Helvetica"), element("Italic", "False"),
            element("Size", size), element("Text", text), element("TextColor", "0"), element("Underline", "False"),
            element("StartPos", position), element("Length", len(text))))
        position += len(text)
    out.append("</MessageVisualHTML>")
    out.append(element("RTFData", "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 Dear}"))
    out.append("<MessageVisualHTMLParagraphs><paragraph_data>%s%s%s%s</paragraph_data></MessageVisualHTMLParagraphs>"
               % (element("StartPos", 0), element("EndPos", 0), element("Length", 0), element("Alignment", 0)))
    out.append("</MessageContents>")
    return "".join(out)


def address_list(name, count, fields):
    out = ["<List><Configuration>", element("Name", name)]
    if fields:
        out.append("<ExtraFieldNames>%s%s</ExtraFieldNames>" % (element("FieldName", "City"),
                                                               element("FieldName", "Plan")))
    out.append("</Configuration><Records>")
    for i in range(count):
        out.append("<Record>%s%s%s%s%s%s" % (
            element("AddressBookUUID", ""), element("CompanyName", "Company %d" % i if i % 5 == 0 else ""),
            element("EMailAddress", "person%d@example.com" % i), element("FirstName", FIRST[i % len(FIRST)]),
            element("LastName", LAST[i % len(LAST)]), element("Status", STATUSES[i % len(STATUSES)])))
        if fields:
            out.append("<ExtraFieldValues>%s%s</ExtraFieldValues>"
                       % (element("FieldValue", CITIES[i % len(CITIES)]), element("FieldValue", "Plan %d" % (i % 3))))
        out.append("</Record>\n")
    out.append("</Records></List>")
    return "".join(out)


def document(count):
    return "".join([
        '<?xml version="1.0" encoding="UTF-8"?>\n<QMMessageDocument>', configuration(), contents(),
        "<AdditionalHeaders><Header>%s%s</Header><Header>%s%s</Header></AdditionalHeaders>" % (
            element("Key", "X-Campaign"), element("Value", "Spring"), element("Key", "List-Unsubscribe"),
            element("Value", "<mailto:leave@example.com>")),
        "<AddressLists>", address_list("Customers", count, True), address_list("Senders", 3, False),
        "</AddressLists><VariableLists><List><Configuration>", element("Name", "Greetings"),
        "</Configuration><Variables>",
        "".join(element("Variable", greeting) for greeting in ["Hello", "Hi", "Grüß Gott"]),
        "</Variables></List></VariableLists></QMMessageDocument>\n"])


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 100000
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "document.qmmsg"), "w", encoding="utf-8") as out:
        out.write(document(count))


if __name__ == "__main__":
    main()
