// SPDX-License-Identifier: GPL-3.0-or-later
// The composition editors of a real message window, offscreen: the pages of
// the three editors, the style buttons mirroring the styled editor, the
// style commands of both HTML editors and their routing from the Format
// menu, the insert menus and dialogs, and the line-ending diagnostic. Menus,
// dialogs, the colour chooser and message boxes are answered through their
// hooks.
#include "messagewindow_helper.h"

#include "files/SmartFolderItemTVX.h"
#include "message_dialogs/wndFontList.h"
#include "message_dialogs/wndInsertImage.h"
#include "message_dialogs/wndInsertURL.h"
#include "message_dialogs/wndInsertVariable.h"
#include "message_dialogs/wndSetTextSize.h"
#include "platform/gui/WindowRegistry.h"
#include "support/LogRecorder.h"
#include "ui/dialogs/ColorChooser.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "ui/window_services/MessageBoxWindows.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace MessageWindowTest;

namespace {

// ---- dialogs: the next one shown is answered by the step; one nobody
// expected is closed, and counted.
std::function<void(WindowTVX *)> s_nextDialog;
// Class names of every modal window shown while the hook is installed, in order; cleanup empties
// it.
QStringList s_dialogs;

// Arms an answer for the next modal window only: if it is a Dialog the step runs on it, and any
// other kind is closed so an unexpected dialog cannot block the test.
template<typename Dialog>
void answerNextDialog(std::function<void(Dialog *)> step)
{
    s_nextDialog = [step](WindowTVX *shown) {
        if (auto *dialog = qobject_cast<Dialog *>(shown))
            step(dialog);
        else
            shown->close();
    };
}

void installDialogHook()
{
    // Installed once for the whole case. Each modal window shown is recorded and takes the armed
    // step, disarming it through std::exchange, so one answer serves one dialog; with none armed
    // the window is just closed.
    WindowTVX::setModalHook([](WindowTVX *shown) {
        s_dialogs.append(QString::fromLatin1(shown->metaObject()->className()));
        std::function<void(WindowTVX *)> step = std::exchange(s_nextDialog, {});
        if (!step)
            step = [](WindowTVX *window) { window->close(); };
        // Queued, so the step runs from the event loop after the hook returns and the modal window
        // is showing, rather than inside the call that shows it.
        QMetaObject::invokeMethod(shown, [shown, step] { step(shown); }, Qt::QueuedConnection);
    });
}

// ---- the colour chooser: what it was asked, and the next answer
struct ColorQuestion
{
    // Prompt and starting colour of one colour chooser call, as the hook received them.
    QString prompt;
    QColor start;
};
QList<ColorQuestion> s_colorQuestions;
// The answer for the next chooser only; the hook takes it and leaves it empty, and an empty answer
// stands for a cancelled chooser.
std::optional<QColor> s_nextColor;

// ---- message boxes: their headers, each answered with OK
QStringList s_messageBoxes;

// The view-mode menu's item names, which showPage answers with.
QString visualPage() { return QStringLiteral("Visual HTML"); }
QString codedPage() { return QStringLiteral("Coded HTML"); }
QString plainPage() { return QStringLiteral("Plain Text"); }

// Arms the menu answer with the page name and pops up the view-mode menu, which the armed answer
// then picks.
void showPage(wndMessage *window, const QString &page)
{
    answerNextMenu(page);
    window->popViewMode()->HandlePopupMenu(0, 0);
}

// A new document's window, in front, its editor of that page showing and
// holding the focus with the text, the given part of it selected.
wndMessage *windowWithEditor(const QString &page, const QString &text, int start, int length)
{
    // Activation and focus are waited for; if they do not come, a warning is logged and the test
    // goes on.
    wndMessage *window = openNewWindow();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("The message window did not become active.");
    showPage(window, page);
    TextAreaUndo *editor = page == visualPage()  ? window->txtMessageVisualHTML()
                           : page == codedPage() ? window->txtMessageCodedHTML()
                                                 : window->txtMessagePlainText();
    // Text first, then focus, then the selection, so nothing after it moves the selection; the
    // changed flag is cleared last so the set-up counts as no edit.
    editor->setText(text);
    editor->setFocus(Qt::OtherFocusReason);
    if (!QTest::qWaitFor([editor] { return editor->HasFocus; }))
        qWarning("The editor did not take the focus.");
    editor->setSelStart(start);
    editor->setSelLength(length);
    window->ContentsChanged = false;
    return window;
}

// Any name but the visual or coded page gives the plain editor.
TextAreaUndo *editorOf(wndMessage *window, const QString &page)
{
    return page == visualPage()  ? window->txtMessageVisualHTML()
           : page == codedPage() ? window->txtMessageCodedHTML()
                                 : window->txtMessagePlainText();
}

void pressInsertButton(wndMessage *window, const QString &page, const QString &kind)
{
    // The button name is prefix, kind and a page suffix: kind "Link" gives btnStyleInsertLink on
    // the visual page, btnStyleInsertLinkHTML on the coded one and btnStyleInsertLinkPlain on the
    // plain one.
    const QString suffix = page == visualPage() ? QString() : page == codedPage() ? QStringLiteral("HTML")
                                                                                  : QStringLiteral("Plain");
    const QString name = QStringLiteral("btnStyleInsert") + kind + suffix;
    auto *button = qobject_cast<UtilityButtonBar *>(window->_ControlByName(name));
    // A missing button fails the test with its name and leaves this helper without pushing
    // anything.
    QVERIFY2(button, qPrintable(name));
    button->Push();
}

void undo(TextAreaUndo *editor)
{
    // Undo goes through the editor's own Ctrl+Z key, as a user gives it.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
}

// The window's first address list with this name, or an empty reference when none matches; callers
// use the result directly.
QMAddressListRef listNamed(wndMessage *window, const QString &name)
{
    for (const QMAddressListRef &list : std::as_const(window->AddressLists)) {
        if (list->Name == name)
            return list;
    }
    return {};
}

// The pressed buttons of the styled editor, by the letters B I U L C R.
QString pressedButtons(wndMessage *window)
{
    // One letter, in the fixed order B I U L C R, for each button drawn pressed: a bold, centred
    // selection gives "BC", a caret in plain text "L".
    QString pressed;
    const std::pair<UtilityButtonBar *, char> buttons[] = {
        {window->btnStyleBold(), 'B'},      {window->btnStyleItalic(), 'I'},
        {window->btnStyleUnderline(), 'U'}, {window->btnStyleAlignLeft(), 'L'},
        {window->btnStyleAlignCenter(), 'C'}, {window->btnStyleAlignRight(), 'R'},
    };
    for (const auto &[button, letter] : buttons) {
        if (button->DrawPressed())
            pressed += QLatin1Char(letter);
    }
    return pressed;
}

void installWindowServices(bool withFontPalette)
{
    // Gives the engine a way to list every registered window and, when asked, a factory making a
    // font palette; without it the factory is empty, so no palette can be made.
    Engine::setWindowServices({
        [] {
            QList<QObject *> windows;
            for (QWidget *window : fw::WindowRegistry::instance().windows())
                windows.append(window);
            return windows;
        },
        withFontPalette ? std::function<Engine::FontPaletteWindow *()>([] { return new wndFontList; })
                        : std::function<Engine::FontPaletteWindow *()>(),
    });
}

} // namespace

class TestMessageWindowCompose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Hooks are installed once for all tests; cleanup resets only the state they read and write.
    void initTestCase()
    {
        setUp();
        installDialogHook();
        // Records each chooser's prompt and starting colour and answers with the armed colour,
        // leaving none armed for the next call.
        ColorChooser::setHook([](const QString &prompt, const QColor &start) {
            s_colorQuestions.append({prompt, start});
            return std::exchange(s_nextColor, std::nullopt);
        });
        // Records each message box's header and dismisses it, queued so the click lands after the
        // box is showing.
        CoreBasicUI::setMsgBoxObserver([](WindowTVX *, ccMsgBox *pane) {
            s_messageBoxes.append(pane->lblHeader->text());
            QMetaObject::invokeMethod(pane->btnDismiss, &QPushButton::click, Qt::QueuedConnection);
        });
    }

    void cleanup()
    {
        // Clears every armed answer and record so no test sees another's.
        closeAll();
        s_nextDialog = {};
        s_dialogs.clear();
        s_colorQuestions.clear();
        s_nextColor.reset();
        s_messageBoxes.clear();
    }

    // ---- the pages of the three editors

    // Each editor keeps its text, selection, styles and undo history while
    // another page shows.
    void eachEditorKeepsItsStateAcrossPages()
    {
        // Selection 6 with length 6 is "styled", which is made bold.
        wndMessage *window = windowWithEditor(visualPage(), QStringLiteral("Hello styled world"), 6, 6);
        TextAreaUndo *visual = window->txtMessageVisualHTML();
        window->EditVisual_SetBold();
        showPage(window, codedPage());
        TextAreaUndo *coded = window->txtMessageCodedHTML();
        coded->setText(QStringLiteral("<p>coded</p>"));
        coded->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(coded->HasFocus);
        coded->setSelStart(3);
        coded->setSelLength(5);
        // Italic wraps "coded" at 3 to 8 in em tags; the caret ends after the closing tag, at 3 +
        // 4 + 5 + 5 = 17, as checked below.
        window->EditHTML_SetItalic();
        showPage(window, plainPage());
        TextAreaUndo *plain = window->txtMessagePlainText();
        plain->setText(QStringLiteral("plain"));
        plain->setSelStart(1);
        plain->setSelLength(2);

        // Every page is shown again before the checks, the styled one last.
        for (const QString &page : {visualPage(), codedPage(), plainPage(), visualPage()})
            showPage(window, page);
        QCOMPARE(visual->Text(), QStringLiteral("Hello styled world"));
        QCOMPARE(coded->Text(), QStringLiteral("<p><em>coded</em></p>"));
        QCOMPARE(coded->SelStart(), 17);
        QCOMPARE(plain->Text(), QStringLiteral("plain"));
        QCOMPARE(std::make_pair(plain->SelStart(), plain->SelLength()), std::make_pair(1, 2));
        // Reselecting "styled" shows its bold survived the page changes.
        visual->setSelStart(6);
        visual->setSelLength(6);
        QVERIFY(visual->SelBold());
        QVERIFY(visual->document()->isUndoAvailable());
        QVERIFY(coded->document()->isUndoAvailable());
        // The page is no part of the document: switching marked nothing.
        window->ContentsChanged = false;
        // Showing the page already shown, twice, neither marks the document nor leaves the coded
        // page; 1 is the view-mode control's value with the coded page showing.
        showPage(window, codedPage());
        showPage(window, codedPage());
        QVERIFY(!window->ContentsChanged);
        QCOMPARE(window->panViewMode()->Value(), 1);
    }

    // ---- the style buttons mirror the styled editor's selection

    void styleButtonsMirrorTheSelection()
    {
        // Start 6, length 12 selects the second paragraph, "bold centred".
        wndMessage *window = windowWithEditor(visualPage(), QStringLiteral("plain\nbold centred\nrest"), 6, 12);
        TextAreaUndo *visual = window->txtMessageVisualHTML();
        window->btnStyleBold()->Push();
        window->btnStyleAlignCenter()->Push();
        QCOMPARE(pressedButtons(window), QStringLiteral("BC"));
        QVERIFY(window->ContentsChanged);

        // A bare caret inside the run shows only Align Left.
        visual->setSelStart(8);
        // A caret alone, at 8, lights no style button even inside bold, centred text.
        QCOMPARE(pressedButtons(window), QStringLiteral("L"));
        // Any selection inside the run, here 7 to 10, lights Bold and Align Center again.
        visual->setSelStart(7);
        visual->setSelLength(3);
        QCOMPARE(pressedButtons(window), QStringLiteral("BC"));

        // Leaving the editor collapses its selection, and the buttons follow.
        window->txtSubject()->setFocus(Qt::OtherFocusReason);
        // Moving the focus to the subject collapses the styled editor's selection, so only Align
        // Left stays lit.
        QTRY_VERIFY(!visual->HasFocus);
        QCOMPARE(visual->SelLength(), 0);
        QCOMPARE(pressedButtons(window), QStringLiteral("L"));

        // Align Center with only a caret changes no paragraph.
        visual->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(visual->HasFocus);
        visual->setSelStart(1);
        window->btnStyleAlignCenter()->Push();
        // Alignments read 1 for left and 2 for centre here: a caret at 1 in the first paragraph
        // left every paragraph as it was, the second still centred.
        QCOMPARE(visual->ParaghraphAlignments(), (QList<qint32>{1, 2, 1}));
        QCOMPARE(pressedButtons(window), QStringLiteral("L"));
    }

    // The button gives the focus back to the editor it styles, and Ctrl+Z
    // takes each style back as one step.
    void styledCommandsUndoOneStepEach()
    {
        // Selecting "one", then italic and right alignment, each button a separate undo step.
        wndMessage *window = windowWithEditor(visualPage(), QStringLiteral("one two"), 0, 3);
        TextAreaUndo *visual = window->txtMessageVisualHTML();
        window->btnStyleItalic()->Push();
        window->btnStyleAlignRight()->Push();
        QVERIFY(visual->SelItalic());
        QCOMPARE(visual->SelAlignment(), 3);
        // The first undo takes back only the alignment, 3 after Align Right, to 1; the italic
        // stays until the second undo.
        undo(visual);
        QCOMPARE(visual->ParaghraphAlignments(), (QList<qint32>{1}));
        visual->selectAll();
        QVERIFY(visual->SelItalic());
        undo(visual);
        visual->selectAll();
        QVERIFY(!visual->SelItalic());
    }

    // Bigger and Smaller stay within 1 and 255; a fraction stays.
    void biggerAndSmaller_data()
    {
        // Bigger adds 1 and Smaller takes 1, the result kept within 1 to 255: 12.5 gives 13.5, 300
        // is brought down to 255 even by Bigger, and 1.5 gives 0.5, raised to 1.
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bigger");
        QTest::addColumn<double>("result");
        QTest::newRow("bigger 12.5") << 12.5 << true << 13.5;
        QTest::newRow("bigger 255") << 255.0 << true << 255.0;
        QTest::newRow("bigger 300") << 300.0 << true << 255.0;
        QTest::newRow("smaller 1") << 1.0 << false << 1.0;
        QTest::newRow("smaller 1.5") << 1.5 << false << 1.0;
        QTest::newRow("smaller 20") << 20.0 << false << 19.0;
    }

    void biggerAndSmaller()
    {
        QFETCH(double, size);
        QFETCH(bool, bigger);
        wndMessage *window = windowWithEditor(visualPage(), QStringLiteral("sized text"), 0, 5);
        TextAreaUndo *visual = window->txtMessageVisualHTML();
        // The starting size is set before the flag is cleared, so only the menu command can mark
        // the document.
        visual->setSelTextSize(size);
        window->ContentsChanged = false;
        // The menu item is run by name; true means the window handled it.
        QVERIFY(window->handleMenuItem(bigger ? QStringLiteral("FormatBigger") : QStringLiteral("FormatSmaller")));
        QTEST(visual->SelTextSize(), "result");
        QVERIFY(window->ContentsChanged);
    }

    // The size dialog opens with the selection's size; the chosen size
    // goes to the selection kept across the dialog.
    void styledTextSize()
    {
        wndMessage *window = windowWithEditor(visualPage(), QStringLiteral("sized text"), 6, 4);
        TextAreaUndo *visual = window->txtMessageVisualHTML();
        visual->setSelTextSize(17);
        QString offered;
        qint32 caret = -1;
        // The answer records what the dialog offered and where its caret stood, then sets 30.
        answerNextDialog<wndSetTextSize>([&offered, &caret](wndSetTextSize *dialog) {
            offered = dialog->txtNewSize()->text();
            caret = dialog->txtNewSize()->SelStart();
            dialog->txtNewSize()->setText(QStringLiteral("30"));
            dialog->btnSet()->click();
        });
        window->btnStyleTextSize()->Push();
        QCOMPARE(offered, QStringLiteral("17"));
        // The offered "17" has its caret at 2, its end.
        QCOMPARE(caret, 2);
        // Selection 6 to 10, "text", survives the dialog and takes the new size.
        QCOMPARE(std::make_pair(visual->SelStart(), visual->SelLength()), std::make_pair(6, 4));
        QCOMPARE(visual->SelTextSize(), 30.0);
        QVERIFY(window->ContentsChanged);

        // Cancel changes nothing.
        window->ContentsChanged = false;
        // Cancelling leaves size 30 and the flag clear.
        answerNextDialog<wndSetTextSize>([](wndSetTextSize *dialog) { dialog->btnCancel()->click(); });
        window->btnStyleTextSize()->Push();
        QCOMPARE(visual->SelTextSize(), 30.0);
        QVERIFY(!window->ContentsChanged);
    }

    // The colour choosers start at the selection's colour and at the
    // background; a cancelled one changes nothing.
    void styledColours()
    {
        wndMessage *window = windowWithEditor(visualPage(), QStringLiteral("red text"), 0, 3);
        TextAreaUndo *visual = window->txtMessageVisualHTML();
        visual->setSelTextColor(QColor(10, 20, 30));
        window->ContentsChanged = false;
        // With no colour armed the chooser counts as cancelled, changing neither colour nor flag.
        window->btnStyleTextColor()->Push();
        QCOMPARE(s_colorQuestions.size(), 1);
        QCOMPARE(s_colorQuestions.at(0).prompt, QStringLiteral("Select a Text Color"));
        QCOMPARE(s_colorQuestions.at(0).start, QColor(10, 20, 30));
        QVERIFY(!window->ContentsChanged);

        // An armed colour is applied to the selection on the next push.
        s_nextColor = QColor(200, 0, 0);
        window->btnStyleTextColor()->Push();
        QCOMPARE(visual->SelTextColor(), QColor(200, 0, 0));
        QVERIFY(window->ContentsChanged);

        window->ContentsChanged = false;
        // The background chooser starts from the editor's current background, white here, and
        // cancelling keeps it.
        window->btnStyleSetBackgroundColor()->Push();
        QCOMPARE(s_colorQuestions.last().prompt, QStringLiteral("Select a Background Color"));
        QCOMPARE(s_colorQuestions.last().start, QColor(255, 255, 255));
        QCOMPARE(visual->BackColor(), QColor(255, 255, 255));
        QVERIFY(!window->ContentsChanged);
        s_nextColor = QColor(0, 0, 80);
        window->btnStyleSetBackgroundColor()->Push();
        QCOMPARE(visual->BackColor(), QColor(0, 0, 80));
        QVERIFY(window->ContentsChanged);
    }

    // ---- the coded-HTML editor's commands

    void codedWrappersFromTheButtons_data()
    {
        // Each expected text wraps "word", selected at 2 with length 4; the buttons are looked up
        // by these object names.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bold") << "btnStyleBoldHTML" << "a <strong>word</strong> b";
        QTest::newRow("italic") << "btnStyleItalicHTML" << "a <em>word</em> b";
        QTest::newRow("underline") << "btnStyleUnderlineHTML" << "a <u>word</u> b";
        QTest::newRow("left") << "btnStyleAlignLeftHTML" << "a <div style='text-align:left;'>word</div> b";
        QTest::newRow("center") << "btnStyleAlignCenterHTML" << "a <div style='text-align:center;'>word</div> b";
        QTest::newRow("right") << "btnStyleAlignRightHTML" << "a <div style='text-align:right;'>word</div> b";
    }

    // Each wraps the selection as one step to undo, also when the subject
    // field has the focus: the coded editor keeps its selection then.
    void codedWrappersFromTheButtons()
    {
        QFETCH(QString, button);
        wndMessage *window = windowWithEditor(codedPage(), QStringLiteral("a word b"), 2, 4);
        TextAreaUndo *coded = window->txtMessageCodedHTML();
        // The subject takes the focus first; the coded editor keeps its selection anyway, so the
        // button still wraps "word".
        window->txtSubject()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!coded->HasFocus);
        qobject_cast<UtilityButtonBar *>(window->_ControlByName(button))->Push();
        QTEST(coded->Text(), "expected");
        // The button hands the focus back to the coded editor.
        QTRY_VERIFY(coded->HasFocus);
        QVERIFY(window->ContentsChanged);
        // One undo restores the text from before the wrap.
        undo(coded);
        QCOMPARE(coded->Text(), QStringLiteral("a word b"));
    }

    void codedColourAndSize()
    {
        wndMessage *window = windowWithEditor(codedPage(), QStringLiteral("<p>x</p>"), 3, 1);
        TextAreaUndo *coded = window->txtMessageCodedHTML();
        // The chooser starts at black whatever the selection holds.
        window->btnStyleTextColorHTML()->Push();
        // Asked with no colour armed, so this push was cancelled and the text and flag stay.
        QCOMPARE(s_colorQuestions.at(0).prompt, QStringLiteral("Select a Text Color"));
        QCOMPARE(s_colorQuestions.at(0).start, QColor(0, 0, 0));
        QCOMPARE(coded->Text(), QStringLiteral("<p>x</p>"));
        QVERIFY(!window->ContentsChanged);
        s_nextColor = QColor(0, 128, 9);
        window->btnStyleTextColorHTML()->Push();
        // 0, 128, 9 is written as the uppercase hexadecimal #008009 in a span around the selected
        // x.
        QCOMPARE(coded->Text(), QStringLiteral("<p><span style='color:#008009;'>x</span></p>"));

        // The size dialog always opens with 14.
        coded->setText(QStringLiteral("<span style='font-size:30px;'>y</span>"));
        // Start 30 is just past the 30 characters of the opening span tag, so y alone is selected.
        coded->setSelStart(30);
        coded->setSelLength(1);
        QString offered;
        answerNextDialog<wndSetTextSize>([&offered](wndSetTextSize *dialog) {
            offered = dialog->txtNewSize()->text();
            dialog->txtNewSize()->setText(QStringLiteral("18"));
            dialog->btnSet()->click();
        });
        window->btnStyleTextSizeHTML()->Push();
        QCOMPARE(offered, QStringLiteral("14"));
        // The new span goes inside the existing one, whose size is left as it was.
        QCOMPARE(coded->Text(), QStringLiteral("<span style='font-size:30px;'><span style='font-size:18px;'>y</span>"
                                               "</span>"));
    }

    // The background goes into the body tag as one step to undo; a tag with
    // a background already is left for the user, with a message.
    void codedBackground()
    {
        const QString page = QStringLiteral("<html>\n<body class=\"x\">\n<p>Hi</p>\n</body>");
        // Start 27, length 2 selects Hi: the first line with its newline is 7 characters, the body
        // tag 16, then a newline and the 3 of the paragraph tag.
        wndMessage *window = windowWithEditor(codedPage(), page, 27, 2);
        TextAreaUndo *coded = window->txtMessageCodedHTML();
        // The colour is armed before the push so the chooser answers at once.
        s_nextColor = QColor(255, 0, 16);
        window->btnStyleSetBackgroundColorHTML()->Push();
        QCOMPARE(s_colorQuestions.at(0).prompt, QStringLiteral("Choose a Background Color"));
        QCOMPARE(s_colorQuestions.at(0).start, QColor(0, 0, 0));
        // The attribute goes straight after the body tag's name, before the existing class, with
        // 255, 0, 16 written as #FF0010; the selection moves with the text so it still holds Hi.
        QCOMPARE(coded->Text(), QStringLiteral("<html>\n<body bgcolor='#FF0010' class=\"x\">\n<p>Hi</p>\n</body>"));
        // The selection still holds the same text.
        QCOMPARE(coded->SelText(), QStringLiteral("Hi"));
        QVERIFY(window->ContentsChanged);

        window->ContentsChanged = false;
        // A body tag that already has bgcolor is refused with a message before any chooser opens,
        // so the count of questions stays 1.
        window->btnStyleSetBackgroundColorHTML()->Push();
        QCOMPARE(s_messageBoxes, QStringList{QStringLiteral("This HTML code already has a background color.")});
        QCOMPARE(s_colorQuestions.size(), 1);
        QVERIFY(!window->ContentsChanged);

        // One undo restores the page, so the insertion was a single step.
        undo(coded);
        QCOMPARE(coded->Text(), page);
    }

    // ---- the Format menu

    // The coded editor first, then the styled one, else nothing; every
    // command counts as handled.
    void formatRouting_data()
    {
        // Bold goes to the coded editor if its focus flag is set, else to the styled editor if it
        // has the focus; with the plain editor or the subject focused nothing changes and the item
        // is disabled, but the command still counts as handled.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("coded");
        QTest::addColumn<bool>("visualBold");
        QTest::newRow("coded editor") << "coded" << "<strong>ab</strong>" << false;
        QTest::newRow("styled editor") << "visual" << "ab" << true;
        QTest::newRow("both flags set") << "both" << "<strong>ab</strong>" << false;
        QTest::newRow("plain editor") << "plain" << "ab" << false;
        QTest::newRow("subject") << "subject" << "ab" << false;
    }

    void formatRouting()
    {
        QFETCH(QString, focus);
        wndMessage *window = windowWithEditor(codedPage(), QStringLiteral("ab"), 0, 2);
        TextAreaUndo *coded = window->txtMessageCodedHTML();
        TextAreaUndo *visual = window->txtMessageVisualHTML();
        visual->setText(QStringLiteral("ab"));
        if (focus == QLatin1String("visual") || focus == QLatin1String("both")) {
            showPage(window, visualPage());
            visual->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(visual->HasFocus);
            visual->selectAll();
            // The coded editor's flag is forced on while the styled editor really has the focus,
            // so the coded editor's precedence is what decides.
            if (focus == QLatin1String("both"))
                coded->HasFocus = true;
        } else if (focus == QLatin1String("plain")) {
            showPage(window, plainPage());
            window->txtMessagePlainText()->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(!coded->HasFocus);
        } else if (focus == QLatin1String("subject")) {
            window->txtSubject()->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(!coded->HasFocus);
        }
        window->ContentsChanged = false;
        fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
        // The enabling pass sets the items' enabled and checked states, so it runs before they are
        // read.
        menus.runEnablingPass();
        // The item is enabled only while one of the HTML editors holds the focus.
        const bool enabled = focus != QLatin1String("plain") && focus != QLatin1String("subject");
        QCOMPARE(menus.item(QStringLiteral("FormatBold"))->isEnabled(), enabled);
        // Handled is true on every row, the plain and subject rows included.
        QVERIFY(window->handleMenuItem(QStringLiteral("FormatBold")));
        QTEST(coded->Text(), "coded");
        visual->selectAll();
        QTEST(visual->SelBold(), "visualBold");
        QCOMPARE(window->ContentsChanged, focus != QLatin1String("plain") && focus != QLatin1String("subject"));
    }

    // While the styled editor has the focus, the check marks follow its
    // selection.
    void formatCheckMarks()
    {
        // Selection 4 to 7 is the second paragraph, "two", which is underlined and right-aligned.
        wndMessage *window = windowWithEditor(visualPage(), QStringLiteral("one\ntwo"), 4, 3);
        window->EditVisual_SetUnderline();
        window->EditVisual_SetAlignRight();
        fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
        menus.runEnablingPass();
        QStringList checked;
        for (const char *name : {"FormatBold", "FormatItalic", "FormatUnderline", "FormatAlignLeft",
                                 "FormatAlignCenter", "FormatAlignRight"}) {
            if (menus.item(QString::fromLatin1(name))->isChecked())
                checked.append(QString::fromLatin1(name));
        }
        // Only the selection's styles are checked, in the order the names are listed.
        QCOMPARE(checked, (QStringList{"FormatUnderline", "FormatAlignRight"}));
        // These commands are enabled while the styled editor has the focus.
        for (const char *name : {"FormatBigger", "FormatTextColor", "FormatBackgroundColor", "FormatShowFonts"})
            QVERIFY2(menus.item(QString::fromLatin1(name))->isEnabled(), name);
    }

    // Show Fonts opens the palette whatever has the focus; the palette then
    // follows the styled editor's selection.
    void showFontsOpensThePalette()
    {
        // The palette factory is installed for this test only and removed at its end, so other
        // tests have no palette.
        installWindowServices(true);
        wndMessage *window = windowWithEditor(visualPage(), QStringLiteral("text"), 0, 4);
        window->txtSubject()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!window->txtMessageVisualHTML()->HasFocus);
        // The command opens the palette even though the subject field has the focus.
        QVERIFY(window->handleMenuItem(QStringLiteral("FormatShowFonts")));
        wndFontList *palette = nullptr;
        for (QWidget *shown : fw::WindowRegistry::instance().windows()) {
            if (auto *found = qobject_cast<wndFontList *>(shown))
                palette = found;
        }
        QVERIFY(palette);
        QVERIFY(palette->isVisible());
        QVERIFY(palette->lstFonts()->ListCount() > 0);
        const QString family = palette->lstFonts()->Cell(0, 0);
        TextAreaUndo *visual = window->txtMessageVisualHTML();
        visual->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(visual->HasFocus);
        visual->selectAll();
        visual->setSelTextFont(family);
        // Once the text has the palette's first family and a style command runs, the palette shows
        // row 0 selected.
        window->EditVisual_SetBold();
        QCOMPARE(palette->lstFonts()->ListIndex(), 0);
        palette->close();
        // The palette is deleted here after closing, before the services are reset.
        delete palette;
        installWindowServices(false);
    }

    // ---- the insert menus

    // The same choice puts the same text into each editor, where its
    // selection stood at the press, as one step to undo.
    void insertMenus_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("expected");
        // Each page gets the same four rows: the placeholder replaces NAME, selected at 5 with
        // length 4; Region and Signature are extra fields the test gives the lists.
        for (const QString &page : {visualPage(), codedPage(), plainPage()}) {
            const auto row = [&page](const char *button, const char *item, const char *expected) {
                QTest::newRow(qPrintable(page + QStringLiteral(": ") + QLatin1String(item)))
                    << page << QString::fromLatin1(button) << QString::fromLatin1(item)
                    << QString::fromLatin1(expected);
            };
            row("AddressDataTo", "Full Name", "Dear (~ Recipient->FullName ~),");
            row("AddressDataTo", "Region", "Dear (~ Recipient->Region ~),");
            row("AddressDataFrom", "Signature", "Dear (~ Sender->Signature ~),");
            row("DateObject", "Abbreviated Date", "Dear (~ Date->Abbreviated ~),");
        }
    }

    void insertMenus()
    {
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(QString, item);
        wndMessage *window = windowWithEditor(page, QStringLiteral("Dear NAME,"), 5, 4);
        // Extra fields are set before the press, since the menu lists the fields of the list
        // chosen at the press.
        listNamed(window, QStringLiteral("My Recipients"))->ExtraFieldNames = {QStringLiteral("Region")};
        listNamed(window, QStringLiteral("My Senders"))->ExtraFieldNames = {QStringLiteral("Signature")};
        // The armed item answers the menu the button pops up.
        answerNextMenu(item);
        pressInsertButton(window, page, button);
        TextAreaUndo *editor = editorOf(window, page);
        QTEST(editor->Text(), "expected");
        QVERIFY(window->ContentsChanged);
        undo(editor);
        QCOMPARE(editor->Text(), QStringLiteral("Dear NAME,"));
    }

    // Each menu holds the fixed items and the fields of its own list, the
    // list chosen at the press.
    void insertMenusListTheirListsFields()
    {
        wndMessage *window = windowWithEditor(plainPage(), QString(), 0, 0);
        listNamed(window, QStringLiteral("My Recipients"))->ExtraFieldNames = {QStringLiteral("Region"),
                                                                               QStringLiteral("Code & Zip")};
        window->btnStyleInsertAddressDataToPlain()->Push();
        // Five fixed items, then the list's extra fields; the ampersand is doubled in the menu
        // text.
        QCOMPARE(lastMenu(), (QStringList{"Full Name", "First Name", "Last Name", "E-Mail Address", "Company",
                                          "Region", "Code && Zip"}));
        window->btnStyleInsertAddressDataFromPlain()->Push();
        // The senders list has no extra fields yet, so its menu holds only the five fixed items.
        QCOMPARE(lastMenu().size(), 5);
        window->btnStyleInsertDateObjectPlain()->Push();
        QCOMPARE(lastMenu(), (QStringList{"Short Date", "Long Date", "Abbreviated Date", "Short Time", "Long Time"}));
        // With the senders chosen as recipients, the recipient menu has
        // their fields; with no list, only the fixed items.
        listNamed(window, QStringLiteral("My Senders"))->ExtraFieldNames = {QStringLiteral("Signature")};
        // Picking My Senders in the recipient popup makes their Signature field the last recipient
        // item; picking None leaves only the fixed five.
        answerNextMenu(QStringLiteral("My Senders"));
        window->popRecipientList()->HandlePopupMenu(0, 0);
        window->btnStyleInsertAddressDataToPlain()->Push();
        QCOMPARE(lastMenu().last(), QStringLiteral("Signature"));
        answerNextMenu(QStringLiteral("None"));
        window->popRecipientList()->HandlePopupMenu(0, 0);
        window->btnStyleInsertAddressDataToPlain()->Push();
        QCOMPARE(lastMenu().size(), 5);
        // None of these dismissed menus changed the text.
        QCOMPARE(window->txtMessagePlainText()->Text(), QString());
    }

    // With the subject field in focus at the press, the placeholder goes
    // where the editor's selection stood: the styled editor dropped its
    // selection, so it goes before the text; the others replace theirs.
    // The editor has the focus afterwards. A dismissed menu changes nothing.
    void insertAfterTheFocusMoved_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        // The styled editor lost its selection with the focus, so the placeholder goes in at 5,
        // before NAME; the coded and plain editors still replace NAME.
        QTest::newRow("styled") << visualPage() << "Dear (~ Time->Long ~)NAME,";
        QTest::newRow("coded") << codedPage() << "Dear (~ Time->Long ~),";
        QTest::newRow("plain") << plainPage() << "Dear (~ Time->Long ~),";
    }

    void insertAfterTheFocusMoved()
    {
        QFETCH(QString, page);
        wndMessage *window = windowWithEditor(page, QStringLiteral("Dear NAME,"), 5, 4);
        TextAreaUndo *editor = editorOf(window, page);
        window->txtSubject()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!editor->HasFocus);
        // An empty answer dismisses the menu.
        answerNextMenu(QString());
        pressInsertButton(window, page, QStringLiteral("DateObject"));
        QCOMPARE(editor->Text(), QStringLiteral("Dear NAME,"));
        QVERIFY(!editor->HasFocus);
        QVERIFY(!window->ContentsChanged);
        // The second press is answered, so the placeholder goes in and the editor takes the focus
        // back.
        answerNextMenu(QStringLiteral("Long Time"));
        pressInsertButton(window, page, QStringLiteral("DateObject"));
        QTEST(editor->Text(), "expected");
        QTRY_VERIFY(editor->HasFocus);
        QVERIFY(window->ContentsChanged);
    }

    void insertVariable_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("sequential");
        QTest::addColumn<QString>("expected");
        // Radio 0 inserts the random form, radio 1 the sequential one.
        QTest::newRow("styled, random") << visualPage() << false << "(~ VARIABLE=[random|News] ~) x";
        QTest::newRow("coded, sequential") << codedPage() << true << "(~ VARIABLE=[sequential|News] ~) x";
        QTest::newRow("plain, sequential") << plainPage() << true << "(~ VARIABLE=[sequential|News] ~) x";
    }

    void insertVariable()
    {
        QFETCH(QString, page);
        QFETCH(bool, sequential);
        wndMessage *window = windowWithEditor(page, QStringLiteral("VAR x"), 0, 3);
        auto news = std::make_shared<QMVariableList>();
        news->Name = QStringLiteral("News");
        // The list gets an id from the window before it is appended.
        news->UniqueID = window->ReturnNewVariableListUID();
        window->VariableLists.append(news);

        // Cancel first: the text and the flag must stay.
        answerNextDialog<wndInsertVariable>([](wndInsertVariable *dialog) { dialog->btnCancel()->click(); });
        pressInsertButton(window, page, QStringLiteral("VariableData"));
        QCOMPARE(editorOf(window, page)->Text(), QStringLiteral("VAR x"));
        QVERIFY(!window->ContentsChanged);

        answerNextDialog<wndInsertVariable>([sequential](wndInsertVariable *dialog) {
            // Row 1 is News, the row after the list the new document already holds.
            dialog->lstVariableLists()->ListIndex(1);
            dialog->radVariableMode(sequential ? 1 : 0)->setChecked(true);
            dialog->btnInsert()->click();
        });
        pressInsertButton(window, page, QStringLiteral("VariableData"));
        QTEST(editorOf(window, page)->Text(), "expected");
        QVERIFY(window->ContentsChanged);
        // Exactly two modal windows were shown, both of them the variable sheet.
        QCOMPARE(s_dialogs, (QStringList{"wndInsertVariable", "wndInsertVariable"}));
    }

    // ---- links and images

    void insertLink_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        // The styled editor puts the address and text into the placeholder as typed; the coded
        // editor escapes the link text's ampersand and angle brackets but not the address.
        QTest::newRow("styled") << visualPage() << "See (~ WEBLINK=[https://x.org/?a=1&b=2|Tom & <Jerry>] ~)!";
        QTest::newRow("coded") << codedPage()
                               << "See <a href=\"https://x.org/?a=1&b=2\">Tom &amp; &lt;Jerry&gt;</a>!";
    }

    // The link replaces the selected word, which is not offered as its text.
    void insertLink()
    {
        QFETCH(QString, page);
        wndMessage *window = windowWithEditor(page, QStringLiteral("See here!"), 4, 4);
        QString offeredText;
        answerNextDialog<wndInsertURL>([&offeredText](wndInsertURL *dialog) {
            offeredText = dialog->txtLinkText()->text();
            dialog->txtWebURL()->setText(QStringLiteral("https://x.org/?a=1&b=2"));
            dialog->txtLinkText()->setText(QStringLiteral("Tom & <Jerry>"));
            dialog->btnInsert()->click();
        });
        pressInsertButton(window, page, QStringLiteral("Link"));
        // The selected word "here" is replaced but not offered as the link text.
        QCOMPARE(offeredText, QString());
        QTEST(editorOf(window, page)->Text(), "expected");
        QVERIFY(window->ContentsChanged);

        window->ContentsChanged = false;
        answerNextDialog<wndInsertURL>([](wndInsertURL *dialog) { dialog->btnCancel()->click(); });
        pressInsertButton(window, page, QStringLiteral("Link"));
        // Cancel keeps the text of the first insert.
        QTEST(editorOf(window, page)->Text(), "expected");
        QVERIFY(!window->ContentsChanged);
    }

    void insertImage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("expected");
        // A hosted image is named by its address; an attached one by the attachment's file name in
        // the styled editor and, in the coded one, as a cid: with the space removed; quotes in the
        // alt text become &quot; only in HTML.
        QTest::newRow("styled, hosted") << visualPage() << true
                                        << "[(~ IMAGE=[REMOTEURL=https://x.org/a.png|Our \"logo\"] ~)]";
        QTest::newRow("styled, attached") << visualPage() << false << "[(~ IMAGE=[my logo.png|Our \"logo\"] ~)]";
        QTest::newRow("coded, hosted") << codedPage() << true
                                       << "[<img src=\"https://x.org/a.png\" alt=\"Our &quot;logo&quot;\">]";
        QTest::newRow("coded, attached") << codedPage() << false
                                         << "[<img src=\"cid:mylogo.png\" alt=\"Our &quot;logo&quot;\">]";
    }

    void insertImage()
    {
        QFETCH(QString, page);
        QFETCH(bool, remote);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("my logo.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Caret at 1, between the brackets, with nothing selected.
        wndMessage *window = windowWithEditor(page, QStringLiteral("[]"), 1, 0);
        SidebarListbox *attachments = window->lstMessageAttachments();
        // An attachment row tagged with a reference to a real, empty file, for the dialog's
        // attached mode to use.
        attachments->AddRow({QStringLiteral("my logo.png")});
        attachments->RowTag(attachments->LastIndex(), QVariant::fromValue(SmartFolderItemTVX::Create(FolderItem(path))));
        // Hosted: the remote address is typed; attached: include mode radio 1 is picked instead.
        answerNextDialog<wndInsertImage>([remote](wndInsertImage *dialog) {
            if (remote)
                dialog->txtRemoteHostURL()->setText(QStringLiteral("https://x.org/a.png"));
            else
                dialog->radIncludeMode(1)->setChecked(true);
            dialog->txtDescriptionAltTag()->setText(QStringLiteral("Our \"logo\""));
            dialog->btnInsertImage()->click();
        });
        pressInsertButton(window, page, QStringLiteral("Image"));
        QTEST(editorOf(window, page)->Text(), "expected");
        QVERIFY(window->ContentsChanged);
    }

    // ---- the line-ending diagnostic

    void lineBreakAnalysis()
    {
        wndMessage *window = openNewWindow();
        // Each editor gets its own text so the three alerts can be told apart.
        window->txtMessageVisualHTML()->setText(QStringLiteral("a\nb\n"));
        window->txtMessagePlainText()->setText(QStringLiteral("one line"));
        window->txtMessageCodedHTML()->setText(QStringLiteral("<p>\n</p>"));
        window->ContentsChanged = false;
        // The recorder collects the alerts the command raises instead of showing them.
        LogRecorder recorder;
        QVERIFY(window->handleMenuItem(QStringLiteral("DebugLineBreakAnalysis")));
        // Alerts come in the order styled, plain, coded; each count is one more than the endings
        // found, so the plain text with no ending shows 1 and the coded text with one LF shows 2,
        // EOL matching LF each time.
        QCOMPARE(recorder.alerts(),
                 (QStringList{"VisualHTML Line Ending Count:\n\nLF: 3\nCRLF: 1\nCR: 1\nEOL: 3\n",
                              "Plain Text Line Ending Count:\n\nLF: 1\nCRLF: 1\nCR: 1\nEOL: 1\n",
                              "Coded HTML Line Ending Count:\n\nLF: 2\nCRLF: 1\nCR: 1\nEOL: 2\n"}));
        // The diagnostic only reads the texts, so the document stays unchanged.
        QVERIFY(!window->ContentsChanged);
    }
};

// QTEST_MAIN builds the application and runs every private slot above in order.
QTEST_MAIN(TestMessageWindowCompose)
#include "tst_messagewindowcompose.moc"
