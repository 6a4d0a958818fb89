// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StyledTextArea.h"
#include "core/UniversalExtension.h"
#include "merge/MergeExpansion.h"
#include "merge/MergeToken.h"
#include "merge/MessageEngine.h"
#include "merge/StyledTextHTML.h"
#include "platform/system/FWErrors.h"

#include <QTextDocument>

#include <functional>
#include <optional>

namespace {

// Every styled step goes through here, so a missing working document throws NilObjectException
// before anything is copied or read.
QTextDocument &workingArea(QTextDocument *field)
{
    if (!field)
        throw NilObjectException(QStringLiteral("The merge engine has no styled working area."));
    return *field;
}

// Every occurrence by one value, asked for only when the literal occurs.
void replaceAllLazily(QTextDocument &area, const QString &literal, const std::function<QString()> &value)
{
    // The value is computed on the first occurrence and reused for the rest. A literal that never
    // occurs costs no call at all.
    std::optional<QString> text;
    StyledTextArea::StyleReplaceEach(area, literal, [&] {
        if (!text)
            text = value();
        return *text;
    });
}

} // namespace

void MessageEngine::ProcessDymamicsStyled_Initialize(const QMContactEntry &sender, const QMContactEntry &recipient,
                                                     const QString &address)
{
    // The working document is overwritten by the engine's own unmerged copy first. Each message
    // therefore starts from the design, and whatever the preview or the previous message merged
    // there is lost.
    QTextDocument &area = workingArea(txtTemporaryStyledField);
    StyledTextArea::CopyDocument(*MessageStyledText, area);
    MergeExpansion::forEachRecordStep(
        sender, xSendListRef.get(), recipient, xRecipListRef.get(), address,
        [&](QStringView literal, auto value) { replaceAllLazily(area, literal.toString(), value); });
    // One DateTexts serves every date literal of this message.
    MergeExpansion::DateTexts dates;
    for (const QStringView literal : MergeExpansion::dateLiterals())
        replaceAllLazily(area, literal.toString(), [&] { return dates.text(literal); });
    for (const QMVariableListRef &list : xVarLists) {
        // Unlike replaceAllLazily, this passes a callback that computes anew on each call. If
        // StyleReplaceEach calls it per occurrence, each random placeholder draws its own value,
        // and each sequential one moves on in dVarListUID2Increment, which persists across
        // messages.
        StyledTextArea::StyleReplaceEach(area, MergeToken::randomVariable(list->Name),
                                         [&] { return MergeExpansion::randomValue(*list); });
        StyledTextArea::StyleReplaceEach(area, MergeToken::sequentialVariable(list->Name),
                                         [&] { return MergeExpansion::sequentialValue(*list, dVarListUID2Increment); });
    }
}

// Both contacts are unused. The result depends only on the working document, so
// ProcessDymamicsStyled_Initialize must run first for the same message.
QString MessageEngine::ProcessDymamicsStyled_GetHTML(const QMContactEntry &, const QMContactEntry &)
{
    QTextDocument &area = workingArea(txtTemporaryStyledField);
    // A placeholder must reach the HTML body in one piece, not split over
    // spans, for the link and image step to find it there.
    StyledTextArea::MakeSingleRuns(area, MergeToken::kWebLinkOpening.toString(), MergeToken::kClosing.toString());
    StyledTextArea::MakeSingleRuns(area, MergeToken::kImageOpening.toString(), MergeToken::kClosing.toString());
    // Rules and body come apart as they were made, so a text that holds the
    // marker between them is not cut there.
    auto [rules, body] = Engine::ConvertStyledText(area);
    // The converter already ran every text through toHtmlEscaped, so the link and image step is
    // told not to escape again.
    processWebLinksAndImages(body, true, true);
    // The body background comes from MessageBackColor; the per-style span rules follow it inside
    // the same style element.
    const QStringList page = {
        QStringLiteral("<html>\n<head>\n<title>Quillmarsh Mailing</title>"),
        QStringLiteral("\t<style type=\"text/css\">"),
        QStringLiteral("\t\tbody {"),
        QStringLiteral("\t\t\tbackground-color: #") + UniversalExtension::ToHexTVX(MessageBackColor) + QLatin1Char(';'),
        QStringLiteral("\t\t}"),
        rules,
        QStringLiteral("\t</style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        body,
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    return page.join(QLatin1Char('\n'));
}
