// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/HttpPeer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>

bool HttpPeer::start(const TestCertificates *tls)
{
    // Scripts and request records live in this folder, so without it the peer cannot be driven or
    // read.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    m_tls = tls != nullptr;
    // Scripting one path writes script.json, so the file exists before the peer starts even when
    // the test scripts no path of its own.
    script(QStringLiteral("/__none__"), QJsonObject{});
    QStringList arguments{m_dir.path()};
    if (tls)
        arguments << QStringLiteral("--cert") << tls->certificateFile() << QStringLiteral("--key") << tls->keyFile();
    // The script's folder comes from the QM_TEST_SUPPORT_DIR macro at build time; on failure
    // PythonPeer's own error text is kept.
    if (!m_peer.start(QStringLiteral(QM_TEST_SUPPORT_DIR "/http_peer.py"), arguments)) {
        m_error = m_peer.error();
        return false;
    }
    return true;
}

QString HttpPeer::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_peer.port())
        .arg(path);
}

void HttpPeer::script(const QString &path, const QJsonObject &answer)
{
    // m_script holds every path's answer, so each write carries all answers so far, and a later
    // call for the same path replaces its entry.
    m_script.insert(path, answer);
    // Written whole and renamed, so the peer never reads half a script.
    const QString target = m_dir.filePath(QStringLiteral("script.json"));
    QFile file(target + QStringLiteral(".new"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(m_script).toJson());
        file.close();
        // The old file is removed first because QFile::rename does not overwrite an existing
        // target.
        QFile::remove(target);
        file.rename(target);
    }
}

void HttpPeer::answer(const QString &path, int status, const QByteArray &body, bool announceLength)
{
    // The body is base64, so any bytes survive the JSON; announceLength goes to the peer as the
    // "length" field.
    script(path, QJsonObject{{QStringLiteral("status"), status},
                             {QStringLiteral("body_base64"), QString::fromLatin1(body.toBase64())},
                             {QStringLiteral("length"), announceLength}});
}

QString HttpPeer::Request::header(const QString &name) const
{
    // Names match case-insensitively and the first match wins; an absent header gives an empty
    // string.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QList<HttpPeer::Request> HttpPeer::requests() const
{
    QList<Request> result;
    // The peer appends one JSON object per request; the file is read anew on each call, so the
    // list holds every request so far, or none when no file exists yet.
    QFile file(m_dir.filePath(QStringLiteral("requests.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    while (!file.atEnd()) {
        const QJsonObject object = QJsonDocument::fromJson(file.readLine()).object();
        Request request;
        request.method = object.value(QStringLiteral("method")).toString();
        request.target = object.value(QStringLiteral("target")).toString();
        request.path = object.value(QStringLiteral("path")).toString();
        request.query = object.value(QStringLiteral("query")).toString();
        for (const QJsonValue &pair : object.value(QStringLiteral("headers")).toArray())
            request.headers.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toString()});
        request.body = QByteArray::fromBase64(object.value(QStringLiteral("body")).toString().toLatin1());
        result.append(request);
    }
    return result;
}

QStringList HttpPeer::closedStreams() const
{
    QStringList paths;
    QFile file(m_dir.filePath(QStringLiteral("streams.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return paths;
    while (!file.atEnd())
        paths.append(QJsonDocument::fromJson(file.readLine()).object().value(QStringLiteral("path")).toString());
    return paths;
}

QList<QPair<QString, QString>> HttpPeer::parsedForm(const QByteArray &body)
{
    // The body goes through a file rather than the command line, so its bytes need no quoting.
    QTemporaryFile bodyFile;
    if (!bodyFile.open())
        return {};
    bodyFile.write(body);
    bodyFile.close();
    // Python raises when the body is not ASCII or a field is malformed (strict parsing), and then
    // prints no JSON, so no pairs can be read from the output.
    const QByteArray json = runPython(
        {QStringLiteral("-c"),
         QStringLiteral("import sys, json, urllib.parse; "
                        "body = open(sys.argv[1], encoding='ascii').read(); "
                        "print(json.dumps(urllib.parse.parse_qsl(body, keep_blank_values=True, strict_parsing=True)))"),
         bodyFile.fileName()});
    QList<QPair<QString, QString>> result;
    // Each pair is a two-element array [name, value]; keep_blank_values keeps "a=" as ("a", "").
    for (const QJsonValue &pair : QJsonDocument::fromJson(json).array())
        result.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toString()});
    return result;
}
