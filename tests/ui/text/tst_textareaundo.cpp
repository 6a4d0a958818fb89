// SPDX-License-Identifier: GPL-3.0-or-later
#include "texttest_helper.h"
#include "ui/text/TextAreaUndo.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// Public using-declaration that lets the tests call Event_KeyDown directly with a key string and
// read back whether the area consumed it.
class ProbeArea : public TextAreaUndo
{
public:
    using TextAreaUndo::Event_KeyDown;
};

// The text with each run that is bold, italic or underlined marked, as
// "plain [b:bold] [i:italic]".
QString styledRuns(const QTextDocument &document)
{
    // Walks every block and every fragment in it; Qt merges neighbouring characters with the same
    // format into one fragment, so "a" then bold "bc" then "d" comes out as "a[b:bc]d".
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Paragraph breaks show as '|', put before every block but the first, so two paragraphs
        // "a1" and "2c" read "a1|2c".
        if (block != document.begin())
            out += QLatin1Char('|');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QString marks;
            // Marks are written in the fixed order b, i, u, so a bold underlined run reads
            // "[bu:...]" whatever order the styles were set in.
            if (format.font().bold())
                marks += QLatin1Char('b');
            if (format.fontItalic())
                marks += QLatin1Char('i');
            if (format.fontUnderline())
                marks += QLatin1Char('u');
            // A fragment with none of the three styles is written bare, without brackets.
            out += marks.isEmpty() ? fragment.text() : QLatin1Char('[') + marks + QLatin1Char(':') + fragment.text()
                                                           + QLatin1Char(']');
        }
    }
    return out;
}

// "Dear [b:NAME], see [i:you]" as styled text.
void fillStyled(TextAreaUndo *area, const QString &markup)
{
    // Empties the area first so the markup is the whole document. Parses the same notation
    // styledRuns prints, e.g. "[bu:ol]" gives colon 3, marks "bu" and the text "ol".
    area->setText(QString());
    QTextCursor cursor(area->document());
    qsizetype i = 0;
    while (i < markup.size()) {
        // A bracketed run expects a ':' and a closing ']' after it; the text between them is
        // inserted with the listed styles.
        if (markup.at(i) == u'[') {
            const qsizetype colon = markup.indexOf(u':', i);
            const qsizetype close = markup.indexOf(u']', colon);
            const QString marks = markup.mid(i + 1, colon - i - 1);
            QTextCharFormat format;
            // Each style is set explicitly on or off, so a run gets exactly the marks named and no
            // others.
            format.setFontWeight(marks.contains(u'b') ? QFont::Bold : QFont::Normal);
            format.setFontItalic(marks.contains(u'i'));
            format.setFontUnderline(marks.contains(u'u'));
            cursor.insertText(markup.mid(colon + 1, close - colon - 1), format);
            // Parsing continues just past the ']'.
            i = close + 1;
        } else {
            // Plain text runs up to the next '[', or to the end of the markup when there is none.
            const qsizetype next = markup.indexOf(u'[', i);
            const qsizetype end = next < 0 ? markup.size() : next;
            // An empty QTextCharFormat inserts the plain run unstyled.
            cursor.insertText(markup.mid(i, end - i), QTextCharFormat());
            i = end;
        }
    }
    // Building the document must not count as edits, so every test that uses this starts with
    // nothing to undo.
    area->document()->clearUndoRedoStacks();
}

} // namespace

class TestTextAreaUndo : public QObject
{
    Q_OBJECT

    TextTestWindow *m_window = nullptr;
    // A new area is made for each test in init and handed to the window, which cleanup clears.
    ProbeArea *m_area = nullptr;
    // Counts how often the area raised on.Action; reset in init.
    int m_actions = 0;
    // Counts how often the area raised on.LostFocus; reset in init.
    int m_lostFocus = 0;

    // Sets a selection of length characters from start through the area's own properties rather
    // than a QTextCursor.
    void select(int start, int length)
    {
        // The start is set before the length, so the length is taken from the start being tested.
        m_area->setSelStart(start);
        m_area->setSelLength(length);
    }

private Q_SLOTS:
    void initTestCase() { m_window = new TextTestWindow; }
    void cleanupTestCase() { delete m_window; }

    void init()
    {
        m_actions = 0;
        m_lostFocus = 0;
        // Each test gets a fresh area, so settings such as read-only or single-line never carry
        // over.
        m_area = m_window->add(new ProbeArea);
        m_area->on.Action = [this] { ++m_actions; };
        m_area->on.LostFocus = [this] { ++m_lostFocus; };
        // Speech calls, the clipboard and the focus are all reset so that menu state and the
        // checks on spoken text depend only on the running test.
        m_window->speech->calls.clear();
        QGuiApplication::clipboard()->clear();
        // The menu items below are asked of the area that holds the focus, so every test needs it
        // focused.
        QVERIFY(focusOn(m_area));
    }
    void cleanup() { m_window->clear(); }

    void typingIsUndoneByTheEditMenu()
    {
        m_area->setText(QStringLiteral("Hello"));
        // Text set from code starts the document afresh.
        QVERIFY(!enabledMenuItems().contains(QStringLiteral("EditUndo")));
        // keyClicks inserts at the caret, so it is moved to the end to make " world" land after
        // "Hello".
        m_area->moveCursor(QTextCursor::End);
        QTest::keyClicks(m_area, QStringLiteral(" world"));
        QCOMPARE(m_area->Text(), QStringLiteral("Hello world"));
        QVERIFY(enabledMenuItems().contains(QStringLiteral("EditUndo")));
        QVERIFY(chooseMenuItem(QStringLiteral("EditUndo")));
        QCOMPARE(m_area->Text(), QStringLiteral("Hello"));
        // All of " world" was one step: a single undo takes it away and leaves nothing more to
        // undo.
        QVERIFY(!enabledMenuItems().contains(QStringLiteral("EditUndo")));
    }

    void editsFromCodeAreStepsOfTheirOwn()
    {
        // Six edits in a row: "ab" set fresh, "cd" typed, "X" put over the empty selection at the
        // end, "!" appended, then bold on the first letter.
        m_area->setText(QStringLiteral("ab"));
        m_area->moveCursor(QTextCursor::End);
        QTest::keyClicks(m_area, QStringLiteral("cd"));
        m_area->setSelText(QStringLiteral("X"));
        m_area->AppendText(QStringLiteral("!"));
        select(0, 1);
        m_area->ToggleSelectionBold();
        QCOMPARE(m_area->Text(), QStringLiteral("abcdX!"));
        QVERIFY(m_area->SelBold());
        // Each undo takes back one of them, the typing last and whole.
        QVERIFY(chooseMenuItem(QStringLiteral("EditUndo")));
        // The first undo removes only the bold; the text stays "abcdX!".
        QCOMPARE(m_area->Text(), QStringLiteral("abcdX!"));
        QVERIFY(!m_area->SelBold());
        // The next undos take off "!", then "X", then all of "cd" at once, ending at the assigned
        // "ab".
        for (const QString &text : {QStringLiteral("abcdX"), QStringLiteral("abcd"), QStringLiteral("ab")}) {
            QVERIFY(chooseMenuItem(QStringLiteral("EditUndo")));
            QCOMPARE(m_area->Text(), text);
        }
    }

    void disableUndoNeverOffersUndo()
    {
        m_area->setDisableUndo(true);
        // setText leaves the caret at the start, which is why the typed text lands in front of the
        // "x".
        m_area->setText(QStringLiteral("x"));
        QTest::keyClicks(m_area, QStringLiteral("typed"));
        QVERIFY(!enabledMenuItems().contains(QStringLiteral("EditUndo")));
        // The item is still chosen, but it changes nothing.
        QVERIFY(chooseMenuItem(QStringLiteral("EditUndo")));
        // Ctrl+Z is ignored as well; the text stays "typedx".
        QTest::keyClick(m_area, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_area->Text(), QStringLiteral("typedx"));
    }

    void singleLineAreaOffersNoUndo()
    {
        m_area->setMultiLine(false);
        // History is reset after the switch to single-line, so nothing before the typing could be
        // undone anyway.
        m_area->ResetHistory();
        QTest::keyClicks(m_area, QStringLiteral("abc"));
        QVERIFY(!enabledMenuItems().contains(QStringLiteral("EditUndo")));
        QTest::keyClick(m_area, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_area->Text(), QStringLiteral("abc"));
    }

    void returnInASingleLineArea()
    {
        // In a single-line area Return is no text: it raises on.Action and the line end it would
        // add is removed again.
        m_area->setMultiLine(false);
        QTest::keyClicks(m_area, QStringLiteral("abc"));
        QTest::keyClick(m_area, Qt::Key_Return);
        // Once as the key, once more when its line end is cut.
        QCOMPARE(m_actions, 2);
        QCOMPARE(m_area->Text(), QStringLiteral("abc"));
        // The caret stays at the end of "abc".
        QCOMPARE(m_area->SelStart(), 3);
        // Each trailing line end assigned from code is cut and raises an action: two here, so the
        // count goes from 2 to 4.
        m_area->setText(QStringLiteral("de\n\n"));
        QCOMPARE(m_area->Text(), QStringLiteral("de"));
        QCOMPARE(m_actions, 4);
        int textChanges = 0;
        // TextChange is hooked only from here on, so it counts just the next assignment.
        m_area->on.TextChange = [&textChanges] { ++textChanges; };
        // 50000 line ends cost 50000 actions (4 + 50000 = 50004) and 50001 text changes: one for
        // the assignment and one for each cut.
        m_area->setText(QStringLiteral("fg") + QString(50000, QLatin1Char('\n')));
        QCOMPARE(m_area->Text(), QStringLiteral("fg"));
        QCOMPARE(m_actions, 50004);
        QCOMPARE(textChanges, 50001);
    }

    void returnInAMultiLineAreaIsText()
    {
        // A multi-line area, as made, keeps the line end as text and raises no action.
        QTest::keyClicks(m_area, QStringLiteral("abc"));
        QTest::keyClick(m_area, Qt::Key_Return);
        QCOMPARE(m_actions, 0);
        QCOMPARE(m_area->Text(), QStringLiteral("abc\n"));
    }

    void currencyKeysAndNormalisation()
    {
        // A currency field filters keys before they are typed: Event_KeyDown returns true for a
        // key it swallows.
        m_area->CurrencyField = true;
        // A minus is swallowed in a currency field.
        QVERIFY(m_area->Event_KeyDown(QStringLiteral("-")));
        // Character 127 passes through to ordinary editing.
        QVERIFY(!m_area->Event_KeyDown(QString(QChar(127))));
        // Of "12.5.x" the second point and the letter are filtered out, leaving "12.5".
        QTest::keyClicks(m_area, QStringLiteral("12.5.x"));
        QCOMPARE(m_area->Text(), QStringLiteral("12.5"));
        // Moving the focus away normalises the amount to two decimal places: "12.5" becomes
        // "12.50".
        QVERIFY(focusOn(m_window->add(new QLineEdit)));
        QCOMPARE(m_area->Text(), QStringLiteral("12.50"));
    }

    void losingTheFocusCollapsesTheSelection_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("selected");
        // "collapsed" expects an empty selection after the focus leaves; "kept" expects "cd" to
        // survive.
        QTest::newRow("collapsed") << false << "";
        QTest::newRow("kept") << true << "cd";
    }
    void losingTheFocusCollapsesTheSelection()
    {
        QFETCH(bool, keep);
        QFETCH(QString, selected);
        m_area->setKeepSelectionOnLosingFocus(keep);
        m_area->setText(QStringLiteral("abcdef"));
        // The selection is made backwards, with the anchor at 4 and the caret at 2, so the check
        // below shows where the caret ends up.
        QTextCursor backwards = m_area->textCursor();
        backwards.setPosition(4);
        backwards.setPosition(2, QTextCursor::KeepAnchor);
        m_area->setTextCursor(backwards);
        // A context menu taking the focus is no loss of focus.
        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(m_area, &popup);
        QCOMPARE(m_lostFocus, 0);
        QCOMPARE(m_area->SelText(), QStringLiteral("cd"));
        QVERIFY(focusOn(m_window->add(new QLineEdit)));
        QCOMPARE(m_lostFocus, 1);
        QCOMPARE(m_area->SelText(), selected);
        // In both rows the start stays at 2: collapsing leaves the caret where it stood, at the
        // selection's start.
        QCOMPARE(m_area->SelStart(), 2);
    }

    // A horizontal scroll bar lets long lines run on; without one they wrap
    // at the area's width. A single-line area shows no bar at all.
    void scrollBarsAndWrapping_data()
    {
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("wrap");
        QTest::addColumn<int>("horizontalPolicy");
        QTest::addColumn<int>("verticalPolicy");
        // Bar flags map to policies: a horizontal bar means no wrapping and an as-needed bar;
        // without it lines wrap at the widget's width and the bar is off.
        const int off = Qt::ScrollBarAlwaysOff, needed = Qt::ScrollBarAsNeeded;
        QTest::newRow("editor") << true << false << true << int(QTextEdit::WidgetWidth) << off << needed;
        QTest::newRow("coded editor") << true << true << true << int(QTextEdit::NoWrap) << needed << needed;
        QTest::newRow("no bars") << true << false << false << int(QTextEdit::WidgetWidth) << off << off;
        // A single-line area never wraps and shows no bars, whatever the bar flags say.
        QTest::newRow("single line") << false << true << true << int(QTextEdit::NoWrap) << off << off;
    }

    void scrollBarsAndWrapping()
    {
        QFETCH(bool, multiLine);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        QFETCH(int, wrap);
        QFETCH(int, horizontalPolicy);
        QFETCH(int, verticalPolicy);
        // In the order a layout sets them, and then the line setting again.
        m_area->setMultiLine(multiLine);
        m_area->setScrollBarHorizontal(horizontal);
        m_area->setScrollBarVertical(vertical);
        m_area->setMultiLine(multiLine);
        QCOMPARE(int(m_area->lineWrapMode()), wrap);
        QCOMPARE(int(m_area->horizontalScrollBarPolicy()), horizontalPolicy);
        QCOMPARE(int(m_area->verticalScrollBarPolicy()), verticalPolicy);
    }

    void lookOfTheArea()
    {
        // Without a border the frame is NoFrame.
        m_area->setBorder(false);
        QCOMPARE(m_area->frameShape(), QFrame::NoFrame);
        m_area->setBorder(true);
        QVERIFY(m_area->Border());
        m_area->setDefaultTextColor(QColor(0x10, 0x20, 0x30));
        m_area->setBackColor(QColor(0xFF, 0xF0, 0xE0));
        QCOMPARE(m_area->DefaultTextColor(), QColor(0x10, 0x20, 0x30));
        QCOMPARE(m_area->BackColor(), QColor(0xFF, 0xF0, 0xE0));
        // A disabled area dims whatever colours it was given.
        QVERIFY(m_area->palette().color(QPalette::Disabled, QPalette::Text) != QColor(0x10, 0x20, 0x30));
        // Turning tabs off makes Tab move the focus instead of inserting a tab.
        m_area->setAcceptTabs(false);
        QVERIFY(m_area->tabChangesFocus());
        m_area->setAcceptTabs(true);
        QVERIFY(m_area->AcceptTabs());
    }

    void paragraphAlignments()
    {
        // Alignments come back one per paragraph as codes: centre is 2, right 3, and a paragraph
        // with no align attribute is 1.
        m_area->setStyledHtml(QStringLiteral("<p align=center>one</p><p align=right>two</p><p>three</p>"));
        QCOMPARE(m_area->ParaghraphAlignments(), (QList<qint32>{2, 3, 1}));
        // A shorter list sets only the first paragraphs; the others keep what they had, so {3}
        // gives {3, 3, 1}.
        m_area->setParaghraphAlignments({3});
        QCOMPARE(m_area->ParaghraphAlignments(), (QList<qint32>{3, 3, 1}));
        // Entries beyond the paragraph count are ignored: five codes for three paragraphs set only
        // the first three.
        m_area->setParaghraphAlignments({1, 2, 3, 2, 2});
        QCOMPARE(m_area->ParaghraphAlignments(), (QList<qint32>{1, 2, 3}));
        // A plain-text area reports no alignments at all.
        m_area->setStyled(false);
        QVERIFY(m_area->ParaghraphAlignments().isEmpty());
    }

    void selectionStylesNeedASelection()
    {
        fillStyled(m_area, QStringLiteral("[b:bold] text"));
        // The only paragraph is centred (code 2) before the selection tests.
        m_area->setParaghraphAlignments({2});
        // Setting only the start gives an empty selection, a caret inside "bold".
        m_area->setSelStart(2);
        QVERIFY(!m_area->SelBold());
        // With no selection the area reports code 1, not the paragraph's real 2.
        QCOMPARE(m_area->SelAlignment(), 1);
        // With no selection, neither the italic nor the alignment change reaches the document, as
        // the two checks show.
        m_area->setSelItalic(true);
        m_area->setSelAlignment(3);
        QCOMPARE(styledRuns(*m_area->document()), QStringLiteral("[b:bold] text"));
        QCOMPARE(m_area->ParaghraphAlignments(), QList<qint32>{2});
        // Characters 1 and 2, "ol", are now selected.
        select(1, 2);
        QVERIFY(m_area->SelBold());
        QCOMPARE(m_area->SelAlignment(), 2);
        m_area->setSelUnderline(true);
        m_area->setSelAlignment(3);
        // The underline splits "bold" into three runs, underlining only the selected "ol".
        QCOMPARE(styledRuns(*m_area->document()), QStringLiteral("[b:b][bu:ol][b:d] text"));
        QCOMPARE(m_area->ParaghraphAlignments(), QList<qint32>{3});
    }

    void savedSelectionComesBack()
    {
        m_area->setText(QStringLiteral("abcdef"));
        select(1, 3);
        m_area->SaveSelectionTVX();
        m_area->setSelStart(0);
        // Restoring brings back start 1 and length 3 after the selection was moved.
        m_area->RestoreSelectionTVX();
        QCOMPARE(m_area->SelText(), QStringLiteral("bcd"));
    }

    void styledReplacement_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("expected");
        QTest::newRow("other letter case, style kept")
            << "Dear [b:(~ name ~)], hi [i:(~ NAME ~)]" << "(~ Name ~)" << "Ann" << true << "Dear [b:Ann], hi [i:Ann]";
        // StyleReplace changes only the first match, here the underlined "X", and leaves the later
        // one.
        QTest::newRow("first occurrence only") << "[u:X] and X" << "x" << "1" << false << "[u:1] and X";
        QTest::newRow("style of the first replaced character")
            << "a[b:bc]d" << "abcd" << "Zed" << true << "Zed";
        // "bc" starts in the italic run, so "Q" is italic and joins "a" in one run: "[i:aQ]d".
        QTest::newRow("mixed run takes its first style") << "[i:ab]cd" << "bc" << "Q" << true << "[i:aQ]d";
        // Searching resumes after each inserted text, so "abab" is not searched again and matches
        // inside it are not replaced.
        QTest::newRow("replacement holding the search text") << "ab ab" << "ab" << "abab" << true << "abab abab";
        // Four adjacent matches are all removed along with the one after the dash.
        QTest::newRow("touching occurrences removed") << "xxxx-x" << "x" << "" << true << "-";
        // "\r\n" in the replacement becomes one paragraph break, shown as '|'.
        QTest::newRow("paragraph end in the replacement") << "a{b}c" << "{b}" << "1\r\n2" << true << "a1|2c";
        // An empty search text changes nothing.
        QTest::newRow("empty search text") << "abc" << "" << "x" << true << "abc";
        QTest::newRow("no occurrence") << "abc" << "z" << "x" << false << "abc";
    }
    void styledReplacement()
    {
        QFETCH(QString, markup);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(bool, all);
        QFETCH(QString, expected);
        fillStyled(m_area, markup);
        // The "all" column chooses between StyleReplaceAll and StyleReplace.
        if (all)
            m_area->StyleReplaceAll(find, replacement);
        else
            m_area->StyleReplace(find, replacement);
        QCOMPARE(styledRuns(*m_area->document()), expected);
    }

    void aReadOnlyAreaReplacesNothing()
    {
        // setText is called before read-only is set; the replace calls that follow must leave
        // "abc" untouched.
        m_area->setText(QStringLiteral("abc"));
        m_area->setReadOnly(true);
        m_area->StyleReplaceAll(QStringLiteral("b"), QStringLiteral("x"));
        m_area->StyleReplace(QStringLiteral("b"), QStringLiteral("x"));
        QCOMPARE(m_area->Text(), QStringLiteral("abc"));
    }

    void editMenuCommands()
    {
        m_area->setText(QStringLiteral("one two"));
        select(0, 4);
        // Undo is absent because setText started the history afresh, and Paste because init
        // emptied the clipboard.
        QCOMPARE(enabledMenuItems(), (QStringList{"EditCut", "EditCopy", "EditClear", "EditSelectAll",
                                                  "SpeechStartSpeaking", "SpeechStopSpeaking"}));
        QVERIFY(chooseMenuItem(QStringLiteral("EditCut")));
        QCOMPARE(m_area->Text(), QStringLiteral("two"));
        // The cut text, "one " with its space, goes to the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one "));
        QVERIFY(chooseMenuItem(QStringLiteral("EditPaste")));
        QCOMPARE(m_area->Text(), QStringLiteral("one two"));
        QVERIFY(chooseMenuItem(QStringLiteral("SpeechStartSpeaking")));
        QVERIFY(chooseMenuItem(QStringLiteral("EditSelectAll")));
        // Once everything is selected, Select All is no longer offered.
        QVERIFY(!enabledMenuItems().contains(QStringLiteral("EditSelectAll")));
        QVERIFY(chooseMenuItem(QStringLiteral("EditClear")));
        QCOMPARE(m_area->Text(), QString());
        QVERIFY(chooseMenuItem(QStringLiteral("SpeechStopSpeaking")));
        // Every start of speech first stops what is playing, so the calls read stop, say, then the
        // stop chosen from the menu.
        QCOMPARE(m_window->speech->calls, (QStringList{"stop", "say:one two", "stop"}));
    }

    void readOnlySingleLineAreaKeepsItsText()
    {
        m_area->setMultiLine(false);
        m_area->setText(QStringLiteral("fixed"));
        m_area->setReadOnly(true);
        select(0, 5);
        // Both items are chosen, but a read-only area neither removes the text nor copies it on
        // Cut.
        QVERIFY(chooseMenuItem(QStringLiteral("EditCut")));
        QVERIFY(chooseMenuItem(QStringLiteral("EditClear")));
        QCOMPARE(m_area->Text(), QStringLiteral("fixed"));
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    }

    void nativeContextMenuCarriesSpeech()
    {
        m_area->setText(QStringLiteral("read me"));
        // Selects "me", so only the selection is spoken.
        select(5, 2);
        // The helper opens the area's own context menu and, when given an entry, chooses it.
        const ContextMenuSeen seen = openContextMenu(m_area, QStringLiteral("Start Speaking"));
        QVERIFY(seen.entries.contains(QStringLiteral("Speech/Start Speaking")));
        QVERIFY(seen.enabled.contains(QStringLiteral("Speech/Stop Speaking")));
        QCOMPARE(m_window->speech->calls, (QStringList{"stop", "say:me"}));

        // Without a speech engine both speech entries are disabled; the engine is turned back on
        // for the tests that follow.
        m_window->speech->engine = false;
        const ContextMenuSeen silent = openContextMenu(m_area);
        QVERIFY(!silent.enabled.contains(QStringLiteral("Speech/Start Speaking")));
        QVERIFY(!silent.enabled.contains(QStringLiteral("Speech/Stop Speaking")));
        m_window->speech->engine = true;
    }

    void batchedEditsAreOneStep()
    {
        m_area->setText(QStringLiteral("a"));
        // Edits between the begin and end calls count as one step.
        m_area->CocoaBeginEditingTVX();
        m_area->AppendText(QStringLiteral("b"));
        m_area->AppendText(QStringLiteral("c"));
        m_area->CocoaEndEditingTVX();
        // A second end with no begin to match does not change the text or the undo history.
        m_area->CocoaEndEditingTVX(); // unpaired: ignored
        QCOMPARE(m_area->Text(), QStringLiteral("abc"));
        QVERIFY(chooseMenuItem(QStringLiteral("EditUndo")));
        // One undo takes back both appends, leaving the text set before the batch.
        QCOMPARE(m_area->Text(), QStringLiteral("a"));
    }
};

QTEST_MAIN(TestTextAreaUndo)
#include "tst_textareaundo.moc"
