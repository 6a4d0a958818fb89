#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the input of delivery_bench and delivery_python.py into a folder:

  delivery.qmmsg   a mailing document of N recipients (list 1) and one sender
                   (list 2): coded HTML body of about 10 KB, plain body of
                   about 4 KB, 8 placeholders with the subject
                   "Hello (~ Recipient->FirstName ~)", both bodies sent
  python.json      the same mailing for delivery_python.py: subject, bodies,
                   sender and the recipients' fields

    make_delivery_doc.py DIR [N]
"""
import json
import os
import sys

from make_merge_input import CITIES, FIRST, LAST, element, html_body, list_element, text_body

SUBJECT = "Hello (~ Recipient->FirstName ~)"
SENDER = {"first": "Sender", "last": "", "email": "sender@example.com"}


def sender_list():
    return "\n".join(["<List><Configuration>", element("Name", "Senders"), "<ExtraFieldNames></ExtraFieldNames>",
                      "</Configuration><Records><Record>", element("EMailAddress", SENDER["email"]),
                      element("FirstName", SENDER["first"]), element("Status", "Ready"),
                      "</Record></Records></List>"])


def document(count, html, text):
    configuration = [
        ("IncludePlainText", "True"), ("IncludeStyledText", "True"), ("StyledMode", "1"),
        ("RandomSender", "False"), ("Subject", SUBJECT), ("Priority", ""), ("MessageType", ""),
        ("AttachmentMode", "0"), ("CC", ""), ("BCC", ""), ("ReturnPath", ""), ("ReplyTo", ""),
        ("ReturnReceipt", ""), ("SMTPServer", "127.0.0.1"), ("SMTPPort", "2525"), ("SMTPEncryption", "-1"),
        ("SMTPUsername", ""), ("POP3Server", ""), ("POP3Port", "110"), ("POP3Encryption", "-1"),
        ("POP3Username", ""), ("MailScopeStatusFilterEnabled", "False"), ("MailScopeStatusFilter", ""),
        ("MailScopeRangeLimit", "False"), ("MailScopeRangeStart", "0"), ("MailScopeRangeEnd", "1000"),
        ("MailScopeRangeUnlimitedEnd", "True"), ("MailingScopeLimitMsgsPerSMTPConnection", "False"),
        ("MailingScopeMsgsPerSMTPConnection", "25"), ("SupportUTF8", "True"),
        ("PauseBeforeNextConnectionEnabled", "False"), ("PauseBeforeNextConnectionDuration", "60"),
        ("CurrentRecipientListID", "1"), ("CurrentSenderListID", "2")]
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<QMMessageDocument><Configuration>"]
    out += [element(name, value) for name, value in configuration]
    out += ["</Configuration><MessageContents>", element("MessageCodedHTML", html), element("MessagePlainText", text),
            element("MessageVisualHTMLBackgroundColor", "16777215"), "<MessageVisualHTML></MessageVisualHTML>",
            element("RTFData", ""), "<MessageVisualHTMLParagraphs></MessageVisualHTMLParagraphs>",
            "</MessageContents><AdditionalHeaders></AdditionalHeaders><AddressLists>",
            list_element(count, "Recipients"), sender_list(), "</AddressLists><VariableLists></VariableLists>",
            "</QMMessageDocument>"]
    return "\n".join(out)


def python_input(count, html, text):
    recipients = [{"first": FIRST[i % len(FIRST)], "last": LAST[i % len(LAST)], "email": "person%d@example.com" % i,
                   "city": CITIES[i % len(CITIES)], "plan": "Plan %d" % (i % 3)} for i in range(count)]
    return {"subject": SUBJECT, "html": html, "text": text, "sender": SENDER, "recipients": recipients}


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    os.makedirs(folder, exist_ok=True)
    html, text = html_body(), text_body()
    with open(os.path.join(folder, "delivery.qmmsg"), "w", encoding="utf-8") as handle:
        handle.write(document(count, html, text))
    with open(os.path.join(folder, "python.json"), "w", encoding="utf-8") as handle:
        json.dump(python_input(count, html, text), handle)


if __name__ == "__main__":
    main()
