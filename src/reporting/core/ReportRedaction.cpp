// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/core/ReportRedaction.h"

#include "model/LocalPreferences.h"
#include "model/ServerAuthInfo.h"
#include "platform/prefs/PlistValue.h"
#include "platform/prefs/PlistXml.h"

#include <QHash>
#include <QRegularExpression>

#include <vector>

namespace ReportRedaction {

namespace {

const QStringList kIdentityLabels = {
    QStringLiteral("Computer name: "), QStringLiteral("Short Username: "), QStringLiteral("User Name: "),
    QStringLiteral("Command Line: "),  QStringLiteral("Mac UUID: "),       QStringLiteral("MAC Address: "),
    QStringLiteral("Machine ID: "),
};

const QStringList kPrivateKeys = {
    QStringLiteral("UserSpecifiedSMTPServers"), QStringLiteral("UserSpecifiedPOP3Servers"),
    QStringLiteral("PreferenceCipherKey"),      QStringLiteral("NSRecentDocumentsTVX"),
    QStringLiteral("ProxyAddress"),
};

// Finds the appearances of a whole set of texts in one pass over a text
// (Aho-Corasick), so the cost grows with the length of the text and of the
// set, not with their product: a report has a withheld value per labelled
// line, and each may appear anywhere.
class TextSet
{
public:
    explicit TextSet(const QStringList &texts)
    {
        m_nodes.push_back({});
        for (const QString &text : texts) {
            if (text.isEmpty())
                continue;
            qint32 node = 0;
            for (const QChar unit : text) {
                qint32 next = child(node, unit.unicode());
                if (next < 0) {
                    next = qint32(m_nodes.size());
                    m_nodes.push_back({0, node, m_nodes[size_t(node)].depth + 1, 0, unit.unicode()});
                    m_edges.insert(edgeKey(node, unit.unicode()), next);
                }
                node = next;
            }
            m_nodes[size_t(node)].longest = m_nodes[size_t(node)].depth;
        }
        linkFallbacks();
    }

    // The text with every stretch that appearances of the set cover
    // (overlapping ones joined into one stretch) replaced by marker. The
    // result is built as it goes, so a marker is never searched again.
    QString replaced(QStringView text, const QString &marker) const
    {
        std::vector<std::pair<qsizetype, qsizetype>> covered; // [start, end), ordered and apart
        qint32 node = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            node = step(node, text[i].unicode());
            const qint32 length = m_nodes[size_t(node)].longest;
            if (length == 0)
                continue;
            qsizetype start = i + 1 - length;
            while (!covered.empty() && covered.back().second > start) {
                start = qMin(start, covered.back().first);
                covered.pop_back();
            }
            covered.emplace_back(start, i + 1);
        }
        if (covered.empty())
            return text.toString();
        QString result;
        result.reserve(text.size());
        qsizetype from = 0;
        for (const auto &[start, end] : covered) {
            result += text.sliced(from, start - from);
            result += marker;
            from = end;
        }
        result += text.sliced(from);
        return result;
    }

private:
    struct Node
    {
        // The longest proper suffix of this node's text that is a node too.
        qint32 fallback = 0;
        qint32 parent = 0;
        qint32 depth = 0;
        // The length of the longest text of the set that ends this node's
        // text; 0 for none.
        qint32 longest = 0;
        char16_t unit = 0;
    };

    static quint64 edgeKey(qint32 node, char16_t unit) { return (quint64(quint32(node)) << 16) | unit; }

    qint32 child(qint32 node, char16_t unit) const { return m_edges.value(edgeKey(node, unit), -1); }

    qint32 step(qint32 node, char16_t unit) const
    {
        for (;;) {
            const qint32 next = child(node, unit);
            if (next >= 0)
                return next;
            if (node == 0)
                return 0;
            node = m_nodes[size_t(node)].fallback;
        }
    }

    // Shallower nodes first, so a node's parent and every fallback it may
    // take are linked before it.
    void linkFallbacks()
    {
        qint32 deepest = 0;
        for (const Node &node : m_nodes)
            deepest = qMax(deepest, node.depth);
        std::vector<qint32> firstAtDepth(size_t(deepest) + 2, 0);
        for (const Node &node : m_nodes)
            ++firstAtDepth[size_t(node.depth) + 1];
        for (size_t depth = 1; depth < firstAtDepth.size(); ++depth)
            firstAtDepth[depth] += firstAtDepth[depth - 1];
        std::vector<qint32> byDepth(m_nodes.size());
        for (qint32 i = 0; i < qint32(m_nodes.size()); ++i)
            byDepth[size_t(firstAtDepth[size_t(m_nodes[size_t(i)].depth)]++)] = i;

        for (const qint32 index : byDepth) {
            Node &node = m_nodes[size_t(index)];
            if (node.depth <= 1)
                continue; // the root, and its children fall back to it
            node.fallback = step(m_nodes[size_t(node.parent)].fallback, node.unit);
            if (node.longest == 0)
                node.longest = m_nodes[size_t(node.fallback)].longest;
        }
    }

    std::vector<Node> m_nodes;
    QHash<quint64, qint32> m_edges;
};

PlistValue withoutData(const PlistValue &value, bool *keep)
{
    *keep = value.kind() != PlistValue::Kind::Data;
    if (value.kind() == PlistValue::Kind::Array) {
        PlistArray items;
        for (const PlistValue &item : value.toArray()) {
            bool keepItem = true;
            const PlistValue kept = withoutData(item, &keepItem);
            if (keepItem)
                items.append(kept);
        }
        return PlistValue::fromArray(items);
    }
    if (value.kind() == PlistValue::Kind::Dictionary) {
        const PlistDictionary entries = value.toDictionary();
        PlistDictionary kept;
        for (int i = 0; i < entries.count(); ++i) {
            bool keepEntry = true;
            const PlistValue entry = withoutData(entries.valueAt(i), &keepEntry);
            if (keepEntry)
                kept.insert(entries.keyAt(i), entry);
        }
        return PlistValue::fromDictionary(kept);
    }
    return value;
}

} // namespace

QString withholdIdentity(const QString &profile)
{
    static const QRegularExpression interfaceLine(QStringLiteral("^(\\d+> (?:IPAddress|MACAddress): )(.*)$"));
    const QStringList lines = profile.split(QLatin1Char('\n'));
    // Where the kept label of a labelled line ends; -1 on other lines.
    QList<qsizetype> labelEnds(lines.size(), -1);
    QStringList values;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        for (const QString &label : kIdentityLabels) {
            if (line.startsWith(label)) {
                labelEnds[i] = label.size();
                break;
            }
        }
        if (labelEnds.at(i) < 0) {
            const QRegularExpressionMatch match = interfaceLine.match(line);
            if (match.hasMatch())
                labelEnds[i] = match.capturedLength(1);
        }
        if (labelEnds.at(i) >= 0)
            values.append(line.mid(labelEnds.at(i)));
    }
    // A value short enough to be part of ordinary words is only withheld
    // where it stands after its label.
    values.removeIf([](const QString &value) { return value.trimmed().size() < 3; });
    const TextSet appearances(values);

    QString text;
    text.reserve(profile.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        const QString &line = lines.at(i);
        if (labelEnds.at(i) >= 0) {
            text += QStringView(line).first(labelEnds.at(i));
            text += kWithheld;
        } else
            text += appearances.replaced(line, kWithheld);
    }
    return text;
}

QString maskSecrets(const QString &text, QStringList secrets)
{
    secrets.removeIf([](const QString &secret) { return secret.size() < 3; });
    return TextSet(secrets).replaced(text, kMasked);
}

QStringList storedSecrets()
{
    QStringList secrets;
    for (const auto *servers : {&LocalPreferences::xUserSpecifiedSMTPServers, &LocalPreferences::xUserSpecifiedPOP3Servers}) {
        for (const ServerAuthInfoRef &server : *servers) {
            if (!server)
                continue;
            secrets << server->Username << server->Password;
        }
    }
    secrets.removeAll(QString());
    return secrets;
}

QByteArray filteredPreferences(const QByteArray &plist)
{
    QString error;
    const PlistValue root = PlistXml::read(plist, &error);
    if (root.kind() != PlistValue::Kind::Dictionary)
        return {};
    PlistDictionary entries = root.toDictionary();
    for (const QString &key : kPrivateKeys)
        entries.remove(key);
    bool keep = true;
    return PlistXml::write(withoutData(PlistValue::fromDictionary(entries), &keep));
}

} // namespace ReportRedaction
