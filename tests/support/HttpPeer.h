// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/PythonPeer.h"
#include "support/TestCertificates.h"

#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

// http_peer.py run for one test: a web server on 127.0.0.1 whose answers
// are scripted per path and which records every request it gets.
class HttpPeer
{
public:
    // Plain HTTP, or TLS with a certificate of the given authority.
    bool start(const TestCertificates *tls = nullptr);
    QString error() const { return m_error; }
    quint16 port() const { return m_peer.port(); }

    // "http://127.0.0.1:<port><path>" (https with TLS).
    QString url(const QString &path) const;
    // Scripts the answer of a path (see http_peer.py); later calls add to
    // or replace earlier ones.
    void script(const QString &path, const QJsonObject &answer);
    void answer(const QString &path, int status, const QByteArray &body, bool announceLength = true);

    struct Request
    {
        QString method;
        QString target;
        QString path;
        QString query;
        QList<QPair<QString, QString>> headers;
        QByteArray body;
        QString header(const QString &name) const;
    };
    QList<Request> requests() const;

    // The paths of the endless or trickled answers whose connection has
    // closed, in the order they closed.
    QStringList closedStreams() const;
    // The body parsed by Python's urllib.parse.parse_qsl, in order.
    static QList<QPair<QString, QString>> parsedForm(const QByteArray &body);

private:
    QTemporaryDir m_dir;
    PythonPeer m_peer;
    QJsonObject m_script;
    QString m_error;
    bool m_tls = false;
};
