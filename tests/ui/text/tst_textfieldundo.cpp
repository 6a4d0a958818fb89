// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Keyboard.h"
#include "platform/gui/WebBrowser.h"
#include "support/LogRecorder.h"
#include "texttest_helper.h"
#include "ui/text/TextFieldUndo.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QTest>

namespace {

// A field whose own handling the tests call directly.
class ProbeField : public TextFieldUndo
{
public:
    using TextFieldUndo::Event_KeyDown;
};

// Counts what the field raises to its holder.
struct Holder
{
    // Counts each on.TextChange raised, including those caused by Undo.
    int textChanges = 0;
    int actions = 0;
    int doubleClicks = 0;
    int lostFocus = 0;
    // Hooks every counter to the field's events; init calls this on each new field after resetting
    // the counts.
    void attach(TextFieldUndo *field)
    {
        field->on.TextChange = [this] { ++textChanges; };
        field->on.Action = [this] { ++actions; };
        // Only the count matters; the two position arguments are ignored.
        field->on.DoubleClick = [this](qint32, qint32) { ++doubleClicks; };
        field->on.LostFocus = [this] { ++lostFocus; };
    }
};

} // namespace

class TestTextFieldUndo : public QObject
{
    Q_OBJECT

    TextTestWindow *m_window = nullptr;
    ProbeField *m_field = nullptr;
    Holder m_holder;

private Q_SLOTS:
    void initTestCase() { m_window = new TextTestWindow; }
    void cleanupTestCase() { delete m_window; }

    void init()
    {
        // Copying a fresh Holder zeroes the counts before the new field is hooked up.
        m_holder = Holder();
        m_field = m_window->add(new ProbeField);
        m_holder.attach(m_field);
        // The speech engine is turned back on because some tests turn it off.
        m_window->speech->calls.clear();
        m_window->speech->engine = true;
        QGuiApplication::clipboard()->clear();
        QVERIFY(focusOn(m_field));
    }
    void cleanup()
    {
        m_window->clear();
        // Resets the modifier source and the browser hook, which some tests replace, so later
        // tests see the defaults again.
        fw::Keyboard::setModifierSource({});
        fw::setBrowserHook({});
    }

    void anOpenedFieldHasOneTextAndNothingToUndo()
    {
        // A new field starts with a single history entry, the empty text, and that alone offers no
        // undo.
        QCOMPARE(m_field->UndoHistory(), QStringList{QString()});
        QVERIFY(!enabledMenuItems().contains(QStringLiteral("EditUndo")));
        m_field->handleMenuItem(QStringLiteral("EditUndo"));
        QCOMPARE(m_field->text(), QString());
    }

    void historyKeepsTheLast21Texts()
    {
        // Twenty-five assignments, "t1" to "t25".
        for (int i = 1; i <= 25; ++i)
            m_field->setText(QStringLiteral("t%1").arg(i));
        // The history keeps only the newest 21, "t5" through "t25"; "t1" to "t4" were dropped.
        QCOMPARE(m_field->UndoHistory().size(), 21);
        QCOMPARE(m_field->UndoHistory().first(), QStringLiteral("t5"));
        for (int i = 0; i < 20; ++i)
            QVERIFY(chooseMenuItem(QStringLiteral("EditUndo")));
        QCOMPARE(m_field->text(), QStringLiteral("t5"));
        // After an undo the caret stands at the end of the restored text, here 2.
        QCOMPARE(m_field->cursorPosition(), 2);
        QVERIFY(!enabledMenuItems().contains(QStringLiteral("EditUndo")));
        // With nothing older left, the item is still chosen but the text stays "t5".
        QVERIFY(chooseMenuItem(QStringLiteral("EditUndo")));
        QCOMPARE(m_field->text(), QStringLiteral("t5"));
        // Every change reached the holder, those made by Undo included.
        QCOMPARE(m_holder.textChanges, 45);
    }

    // The history compares texts case-sensitively, so "ABC" counts as a change from "abc" and can
    // be undone.
    void aChangeOfLetterCaseIsUndone()
    {
        m_field->setText(QStringLiteral("abc"));
        m_field->setText(QStringLiteral("ABC"));
        QVERIFY(chooseMenuItem(QStringLiteral("EditUndo")));
        QCOMPARE(m_field->text(), QStringLiteral("abc"));
    }

    void typedTextAndItsUndoKey()
    {
        QTest::keyClicks(m_field, QStringLiteral("ab"));
        // Each typed character adds an entry: "", "a", "ab".
        QCOMPARE(m_field->UndoHistory(), (QStringList{"", "a", "ab"}));
        QVERIFY(enabledMenuItems().contains(QStringLiteral("EditUndo")));
        // Ctrl+Z goes back one entry, from "ab" to "a".
        QTest::keyClick(m_field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_field->text(), QStringLiteral("a"));
        // There is no redo: the key does nothing.
        QTest::keyClick(m_field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_field->text(), QStringLiteral("a"));
    }

    void aReadOnlyFieldNeverUndoes()
    {
        m_field->setText(QStringLiteral("one"));
        m_field->setText(QStringLiteral("two"));
        // Undo stays off while read-only even though there are entries to go back to.
        m_field->setReadOnly(true);
        QVERIFY(!enabledMenuItems().contains(QStringLiteral("EditUndo")));
        QVERIFY(chooseMenuItem(QStringLiteral("EditUndo")));
        QCOMPARE(m_field->text(), QStringLiteral("two"));
    }

    void trailingLineEndsAreCut_data()
    {
        QTest::addColumn<QString>("assigned");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("actions");
        QTest::addColumn<int>("textChanges");
        // The history holds only texts the field showed, so one Undo goes
        // back to the text before the assignment.
        QTest::addColumn<QStringList>("history");
        const QStringList cutToAbc{"", "abc"};
        // Each cut line end raises one action; CR LF counts as a single line end. The text changes
        // are the assignment plus one for each cut.
        QTest::newRow("CR LF") << "abc\r\n" << "abc" << 1 << 2 << cutToAbc;
        QTest::newRow("CR") << "abc\r" << "abc" << 1 << 2 << cutToAbc;
        QTest::newRow("LF") << "abc\n" << "abc" << 1 << 2 << cutToAbc;
        QTest::newRow("two line ends") << "abc\n\n" << "abc" << 2 << 3 << cutToAbc;
        // LF then CR LF are two line ends, so 2 actions and 3 changes.
        QTest::newRow("CR LF after LF") << "abc\n\r\n" << "abc" << 2 << 3 << cutToAbc;
        // A line end inside the text is kept and costs no action.
        QTest::newRow("inside the text") << "ab\ncd" << "ab\ncd" << 0 << 1 << QStringList{"", "ab\ncd"};
        // A lone line end leaves the empty text, so the history still holds only its first "".
        QTest::newRow("a line end alone") << "\n" << "" << 1 << 2 << QStringList{""};
        QTest::newRow("twenty thousand line ends")
            << QStringLiteral("abc") + QString(20000, QLatin1Char('\n')) << "abc" << 20000 << 20001 << cutToAbc;
        // CR, CR LF, LF, CR: four line ends, four actions.
        QTest::newRow("mixed line ends") << "abc\r\r\n\n\r" << "abc" << 4 << 5 << cutToAbc;
    }
    void trailingLineEndsAreCut()
    {
        QFETCH(QString, assigned);
        QFETCH(QString, shown);
        QFETCH(int, actions);
        QFETCH(int, textChanges);
        QFETCH(QStringList, history);
        m_field->setText(assigned);
        QCOMPARE(m_field->text(), shown);
        // The caret stands at the end of the text that is shown.
        QCOMPARE(m_field->cursorPosition(), shown.size());
        QCOMPARE(m_holder.actions, actions);
        QCOMPARE(m_holder.textChanges, textChanges);
        QCOMPARE(m_field->UndoHistory(), history);
        // One undo goes straight back to the empty text, and undoing raises no action.
        QVERIFY(chooseMenuItem(QStringLiteral("EditUndo")));
        QCOMPARE(m_field->text(), QString());
        QCOMPARE(m_holder.actions, actions);
    }

    void keyFilters_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("consumed");
        // Keys arrive as one-character strings; these control codes stand for the keys their names
        // give.
        const QString backspace(QChar(8)), tab(QChar(9)), left(QChar(28)), forwardDelete(QChar(127));
        // "consumed" true means the field swallows the key; false lets it through to ordinary
        // editing.
        QTest::newRow("currency digit") << "currency" << "1" << 1 << "5" << false;
        QTest::newRow("currency first point") << "currency" << "1" << 1 << "." << false;
        QTest::newRow("currency second point") << "currency" << "1.5" << 3 << "." << true;
        // With all of "1.5" selected, the point that would be replaced is still counted: the new
        // one is swallowed.
        QTest::newRow("currency point in the selection") << "currency" << "1.5" << 0 << "." << true;
        QTest::newRow("currency minus") << "currency" << "" << 0 << "-" << true;
        QTest::newRow("currency plus") << "currency" << "" << 0 << "+" << true;
        QTest::newRow("currency letter") << "currency" << "" << 0 << "a" << true;
        QTest::newRow("currency backspace") << "currency" << "1" << 1 << backspace << false;
        QTest::newRow("currency tab") << "currency" << "1" << 1 << tab << false;
        QTest::newRow("currency arrow") << "currency" << "1" << 1 << left << false;
        QTest::newRow("currency forward delete") << "currency" << "1" << 0 << forwardDelete << false;
        // An empty key string is let through.
        QTest::newRow("currency no text") << "currency" << "1" << 0 << "" << false;
        // A number field without AllowDecimal swallows a point.
        QTest::newRow("number point") << "number" << "1" << 1 << "." << true;
        QTest::newRow("number minus") << "number" << "" << 0 << "-" << true;
        QTest::newRow("number forward delete") << "number" << "12" << 0 << forwardDelete << false;
        QTest::newRow("number letter") << "number" << "" << 0 << "x" << true;
        QTest::newRow("decimal point") << "number decimal" << "1" << 1 << "." << false;
        QTest::newRow("decimal second point") << "number decimal" << "1.2" << 3 << "." << true;
        // With negatives allowed, a minus is let through only at position 0, even before an
        // existing sign.
        QTest::newRow("negative minus at 0") << "number negative" << "5" << 0 << "-" << false;
        QTest::newRow("negative minus at 0 before a sign") << "number negative" << "-5" << 0 << "-" << false;
        QTest::newRow("negative minus later") << "number negative" << "5" << 1 << "-" << true;
        // With a first plus allowed, a plus is likewise let through only at position 0.
        QTest::newRow("plus at 0") << "number plus" << "5" << 0 << "+" << false;
        QTest::newRow("plus later") << "number plus" << "5" << 1 << "+" << true;
        QTest::newRow("plain letter") << "plain" << "" << 0 << "a" << false;
    }
    void keyFilters()
    {
        QFETCH(QString, mode);
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(QString, key);
        QFETCH(bool, consumed);
        // The mode string picks the flags: a "number" prefix sets NumberField, and the word at the
        // end sets the one extra permission.
        m_field->CurrencyField = mode == QLatin1String("currency");
        m_field->NumberField = mode.startsWith(QLatin1String("number"));
        m_field->NumberFieldAllowDecimal = mode.endsWith(QLatin1String("decimal"));
        m_field->NumberFieldAllowNegative = mode.endsWith(QLatin1String("negative"));
        m_field->NumberFieldAllowFirstPlus = mode.endsWith(QLatin1String("plus"));
        m_field->setText(text);
        // Only this row needs a whole selection; every other row places the caret at selStart.
        if (mode == QLatin1String("currency") && selStart == 0 && key == QLatin1String("."))
            m_field->selectAll();
        else
            m_field->setCursorPosition(selStart);
        QCOMPARE(m_field->Event_KeyDown(key), consumed);
    }

    void enterIsCapturedAfterTheHolder()
    {
        m_field->CaptureEnterKey = true;
        // With CaptureEnterKey set, character 13 is swallowed and raises an action, and so does
        // character 3.
        QVERIFY(m_field->Event_KeyDown(QString(QChar(13))));
        QVERIFY(m_field->Event_KeyDown(QString(QChar(3))));
        QCOMPARE(m_holder.actions, 2);
        // A key the holder takes reaches neither the capture nor the filters.
        m_field->CurrencyField = true;
        QStringList seen;
        // A KeyDown handler returning true takes the key before the field's own handling.
        m_field->on.KeyDown = [&seen](const QString &key) {
            seen.append(key);
            return true;
        };
        QVERIFY(m_field->Event_KeyDown(QString(QChar(13))));
        // No further action was raised: the holder took the key first, so the Enter capture never
        // ran.
        QCOMPARE(m_holder.actions, 2);
        QCOMPARE(seen, QStringList{QString(QChar(13))});
    }

    void typingIntoACurrencyField()
    {
        m_field->CurrencyField = true;
        // The second point, the minus and the letter are filtered out, leaving "1.5".
        QTest::keyClicks(m_field, QStringLiteral("1.5.-x"));
        QCOMPARE(m_field->text(), QStringLiteral("1.5"));
        QTest::keyClick(m_field, Qt::Key_Left);
        // Left moves the caret from 3 to 2, and Delete then removes the "5".
        QTest::keyClick(m_field, Qt::Key_Delete);
        QCOMPARE(m_field->text(), QStringLiteral("1."));
        QTest::keyClick(m_field, Qt::Key_5);
        // Losing the focus normalises "1.5" to "1.50" and raises one LostFocus.
        QVERIFY(focusOn(m_window->add(new QLineEdit)));
        QCOMPARE(m_field->text(), QStringLiteral("1.50"));
        QCOMPARE(m_holder.lostFocus, 1);
    }

    void normalisation_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("currency fraction") << "currency" << "12.5" << "12.50";
        // Text without digits becomes zero with two decimals.
        QTest::newRow("currency without digits") << "currency" << "abc" << "0.00";
        QTest::newRow("currency empty") << "currency" << "" << "0.00";
        // Without negatives or decimals, the sign and the fraction are dropped: "-3.7" gives "3".
        QTest::newRow("number drops sign and fraction") << "number" << "-3.7" << "3";
        // With negatives allowed the value rounds down, so "-3.7" becomes "-4".
        QTest::newRow("number with negatives rounds down") << "number negative" << "-3.7" << "-4";
        // With decimals allowed the value is rounded to two places: "12.345" gives "12.35".
        QTest::newRow("number with decimals") << "number decimal" << "12.345" << "12.35";
        QTest::newRow("number pasted fraction") << "number" << "12.7" << "12";
        QTest::newRow("number empty becomes 0") << "number" << "" << "0";
        // An empty number field is left empty only with NumberFieldAllowEmpty; otherwise it
        // becomes "0".
        QTest::newRow("number empty allowed") << "number empty" << "" << "";
        QTest::newRow("plain text untouched") << "plain" << "-3.7x" << "-3.7x";
    }
    void normalisation()
    {
        QFETCH(QString, mode);
        QFETCH(QString, text);
        QFETCH(QString, normalised);
        m_field->CurrencyField = mode == QLatin1String("currency");
        m_field->NumberField = mode.startsWith(QLatin1String("number"));
        m_field->NumberFieldAllowNegative = mode.endsWith(QLatin1String("negative"));
        m_field->NumberFieldAllowDecimal = mode.endsWith(QLatin1String("decimal"));
        m_field->NumberFieldAllowEmpty = mode.endsWith(QLatin1String("empty"));
        m_field->setText(text);
        // Normalisation is run directly here rather than through a loss of focus.
        m_field->ValidateFieldTVX();
        QCOMPARE(m_field->text(), normalised);
    }

    void doubleClickCountsTicks_data()
    {
        QTest::addColumn<QList<int>>("gaps");
        QTest::addColumn<int>("doubleClicks");
        // Presses up to 60 ticks apart make a double click; at 61 they do not.
        QTest::newRow("60 ticks apart") << QList<int>{60} << 1;
        QTest::newRow("61 ticks apart") << QList<int>{61} << 0;
        // Three quick presses make one double click and four make two, one for each pair.
        QTest::newRow("three quick presses") << QList<int>{10, 10} << 1;
        QTest::newRow("four quick presses") << QList<int>{10, 10, 10} << 2;
    }
    void doubleClickCountsTicks()
    {
        QFETCH(QList<int>, gaps);
        QFETCH(int, doubleClicks);
        // The window's tick count stands in for the clock; the tests advance it by hand.
        m_window->setTicks(100000);
        // Far apart in the toolkit's own time too, so each is a press of
        // its own; the ticks alone decide.
        QTest::mouseClick(m_field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5), 1000);
        // Each gap advances the ticks before the next press.
        for (int gap : gaps) {
            m_window->advanceTicks(gap);
            QTest::mouseClick(m_field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5), 1000);
        }
        QCOMPARE(m_holder.doubleClicks, doubleClicks);
    }

    void theToolkitsDoubleClickIsASecondPress()
    {
        // The toolkit reports press, release, then a double-click event for
        // the second press.
        m_window->setTicks(9000);
        // Returning false from MouseDown leaves the press to the field, so it goes on to count
        // toward a double click.
        int presses = 0;
        m_field->on.MouseDown = [&presses](qint32, qint32) {
            ++presses;
            return false;
        };
        QTest::mouseClick(m_field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // The toolkit's double-click event counts as the second press, so there are two presses
        // and one double click, with no ticks passing in between.
        QTest::mouseDClick(m_field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(presses, 2);
        QCOMPARE(m_holder.doubleClicks, 1);
    }

    void aPressTheHolderTakesStillCountsItsTicks()
    {
        m_window->setTicks(5000);
        // A handler returning true takes every press, so no double click is raised.
        m_field->on.MouseDown = [](qint32, qint32) { return true; };
        QTest::mouseClick(m_field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5), 1000);
        m_window->advanceTicks(10);
        QTest::mouseClick(m_field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5), 1000);
        QCOMPARE(m_holder.doubleClicks, 0);
        // Every press still records its tick count: the second press stores 5000 + 10 = 5010.
        QCOMPARE(m_field->LastMouseDownTicks, 5010.0);
    }

    void linkOpensOnCommandPress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("told");
        // Text without a scheme opens as http.
        QTest::newRow("host") << "example.com/page" << "http://example.com/page" << true << QString();
        // Text with an '@' opens as mailto, percent-encoded, so the space becomes %20 and the '@'
        // %40.
        QTest::newRow("address") << "Jo Ann@example.com" << "mailto:Jo%20Ann%40example.com" << true << QString();
        QTest::newRow("web address as typed") << "https://example.com/a?b=c" << "https://example.com/a?b=c" << true
                                              << QString();
        // The file and custom-scheme rows expect the press to try no URL at all.
        QTest::newRow("file scheme") << "file:///etc/passwd" << "" << true << QString();
        QTest::newRow("custom scheme") << "handler://run" << "" << true << QString();
        // When the browser cannot be started, the user is shown this alert naming the URL.
        QTest::newRow("host without a browser")
            << "example.com/page" << "http://example.com/page" << false
            << "The link could not be opened.\n\nNo web browser could be started to show http://example.com/page. "
               "Please install a web browser or choose a default one, and try again.";
    }
    void linkOpensOnCommandPress()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        QFETCH(bool, started);
        QFETCH(QString, told);
        QStringList urls;
        // The hook records every URL the field tries to open and reports the row's "started" value
        // as the result.
        fw::setBrowserHook([&](const QUrl &url) {
            urls.append(url.toString(QUrl::FullyEncoded));
            return started;
        });
        // Records the alerts shown, for the check at the end.
        LogRecorder log;
        // The field from init is removed so the link field made below is the one under test.
        m_window->clear();
        // As a layout sets it up: the mode before the field opens.
        auto *link = new TextFieldUndo;
        link->URLField = true;
        link->setText(text);
        m_window->add(link);
        // A link field shows blue, underlined text.
        QCOMPARE(link->TextColor(), QColor(0x00, 0x00, 0xFF));
        QVERIFY(link->font().underline());

        // A plain press edits as usual.
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5), 1000);
        QVERIFY(urls.isEmpty());

        // The field reads modifiers from this source, so Ctrl is reported as held during the
        // presses.
        fw::Keyboard::setModifierSource([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
        QTest::mousePress(link, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5), 1000);
        // While pressed with Ctrl the link turns red, and it goes back to blue on release, which
        // is when the URL is opened.
        QCOMPARE(link->TextColor(), QColor(0xFF, 0x00, 0x00));
        QTest::mouseRelease(link, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
        QCOMPARE(link->TextColor(), QColor(0x00, 0x00, 0xFF));
        QCOMPARE(urls, opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(log.alerts(), told.isEmpty() ? QStringList() : QStringList{told});
    }

    void anEmptyLinkFieldOpensNothing()
    {
        QStringList urls;
        fw::setBrowserHook([&urls](const QUrl &url) {
            urls.append(url.toString());
            return true;
        });
        // Set on a field that is already open and holds no text; the Ctrl press opens nothing.
        m_field->URLField = true;
        fw::Keyboard::setModifierSource([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
        QTest::mouseClick(m_field, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5), 1000);
        QVERIFY(urls.isEmpty());
    }

    void contextMenuFollowsTheFieldsState_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("enabled");
        // The menu's entries never change; only which of them are enabled follows the field's
        // state.
        QTest::newRow("password") << "password"
                                  << QStringList{"Undo", "Paste", "Delete", "Select All", "Speech/Stop Speaking"};
        QTest::newRow("read-only") << "read-only"
                                   << QStringList{"Copy", "Select All", "Speech/Start Speaking",
                                                  "Speech/Stop Speaking"};
        // An empty field offers only Paste, since the clipboard holds "clip", and Stop Speaking.
        QTest::newRow("empty") << "empty" << QStringList{"Paste", "Speech/Stop Speaking"};
        QTest::newRow("no speech engine")
            << "no engine" << QStringList{"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"};
    }
    void contextMenuFollowsTheFieldsState()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, enabled);
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        // Every kind but "empty" gets text with "ec" selected.
        if (kind != QLatin1String("empty")) {
            m_field->setText(QStringLiteral("secret"));
            m_field->setSelection(1, 2);
        }
        m_field->setPassword(kind == QLatin1String("password"));
        m_field->setReadOnly(kind == QLatin1String("read-only"));
        m_window->speech->engine = kind != QLatin1String("no engine");
        const ContextMenuSeen seen = openContextMenu(m_field);
        QCOMPARE(seen.entries, (QStringList{"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All", "-",
                                            "Speech/Start Speaking", "Speech/Stop Speaking"}));
        QCOMPARE(seen.enabled, enabled);
    }

    void contextMenuCommandsAct()
    {
        m_field->setText(QStringLiteral("abcd"));
        m_field->setSelection(1, 2);
        // Cut removes the selected "bc" and puts it on the clipboard.
        openContextMenu(m_field, QStringLiteral("Cut"));
        QCOMPARE(m_field->text(), QStringLiteral("ad"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
        openContextMenu(m_field, QStringLiteral("Paste"));
        QCOMPARE(m_field->text(), QStringLiteral("abcd"));
        // Paste puts the text back and leaves the caret after it, at 3.
        QCOMPARE(m_field->cursorPosition(), 3);
        // Undo goes back to the text as it stood before the paste.
        openContextMenu(m_field, QStringLiteral("Undo"));
        QCOMPARE(m_field->text(), QStringLiteral("ad"));
        openContextMenu(m_field, QStringLiteral("Start Speaking"));
        openContextMenu(m_field, QStringLiteral("Stop Speaking"));
        QCOMPARE(m_window->speech->calls, (QStringList{"stop", "say:ad", "stop"}));
    }

    void aPasswordIsNeverSpoken()
    {
        m_field->setText(QStringLiteral("secret"));
        m_field->setPassword(true);
        QVERIFY(!enabledMenuItems().contains(QStringLiteral("SpeechStartSpeaking")));
        // The item is chosen but nothing is spoken.
        QVERIFY(chooseMenuItem(QStringLiteral("SpeechStartSpeaking")));
        QVERIFY(m_window->speech->calls.isEmpty());
        m_field->setPassword(false);
        // With the password off, selecting "sec" enables the full set of items, Undo among them
        // since the text changed.
        m_field->setSelection(0, 3);
        QCOMPARE(enabledMenuItems(), (QStringList{"EditUndo", "EditCut", "EditCopy", "EditClear", "EditSelectAll",
                                                  "SpeechStartSpeaking", "SpeechStopSpeaking"}));
        QVERIFY(chooseMenuItem(QStringLiteral("SpeechStartSpeaking")));
        QCOMPARE(m_window->speech->calls, (QStringList{"stop", "say:sec"}));
    }

    void settingPasswordKeepsTheOtherSettings()
    {
        m_field->setReadOnly(true);
        // Turning on the password must leave read-only and the focus-ring setting as they were.
        m_field->UseFocusRing = false;
        m_field->setPassword(true);
        QVERIFY(m_field->Password());
        QVERIFY(m_field->isReadOnly());
        QVERIFY(!m_field->UseFocusRing);
    }

    // The layouts give every field its colours; a disabled field still dims.
    void aDisabledFieldDimsWhateverItsColours()
    {
        m_field->setTextColor(QColor(0, 0, 0));
        m_field->setBackColor(QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(m_field->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
        // The disabled text and base colours differ from the ones given; their exact values are
        // not checked.
        QVERIFY(m_field->palette().color(QPalette::Disabled, QPalette::Text) != QColor(0, 0, 0));
        QVERIFY(m_field->palette().color(QPalette::Disabled, QPalette::Base) != QColor(0xFF, 0xFF, 0xFF));
    }

    void selectAllIsOfferedUntilAllIsSelected()
    {
        // The empty field has nothing to select.
        QVERIFY(!enabledMenuItems().contains(QStringLiteral("EditSelectAll")));
        m_field->setText(QStringLiteral("abc"));
        QVERIFY(enabledMenuItems().contains(QStringLiteral("EditSelectAll")));
        QVERIFY(chooseMenuItem(QStringLiteral("EditSelectAll")));
        QCOMPARE(m_field->selectedText(), QStringLiteral("abc"));
        QVERIFY(!enabledMenuItems().contains(QStringLiteral("EditSelectAll")));
    }

    void replacement()
    {
        m_field->setText(QStringLiteral("a {x} b {X} c"));
        // StyleReplace changes only the first match; "{X}" further on stays.
        m_field->StyleReplace(QStringLiteral("{x}"), QStringLiteral("1"));
        QCOMPARE(m_field->text(), QStringLiteral("a 1 b {X} c"));
        m_field->setText(QStringLiteral("ab ab"));
        // A replacement holding the search text is not searched again.
        m_field->StyleReplaceAll(QStringLiteral("AB"), QStringLiteral("abab"));
        QCOMPARE(m_field->text(), QStringLiteral("abab abab"));
        // An empty search text changes nothing.
        m_field->StyleReplaceAll(QString(), QStringLiteral("x"));
        QCOMPARE(m_field->text(), QStringLiteral("abab abab"));
        m_field->setReadOnly(true);
        // A read-only field replaces nothing.
        m_field->StyleReplaceAll(QStringLiteral("ab"), QStringLiteral("x"));
        QCOMPARE(m_field->text(), QStringLiteral("abab abab"));
    }

    void onlyRealFocusMovesCount()
    {
        m_field->setText(QStringLiteral("abcdef"));
        // A negative length selects backwards from 4.
        m_field->setSelection(4, -2); // from 4 back to 2: the caret stands at 2
        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        // A FocusOut for a popup or for the window moving to the background counts as no loss of
        // focus: no event, focus flag still set, selection kept.
        QApplication::sendEvent(m_field, &popup);
        QFocusEvent background(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(m_field, &background);
        QCOMPARE(m_holder.lostFocus, 0);
        QVERIFY(m_field->HasFocus);
        QCOMPARE(m_field->selectedText(), QStringLiteral("cd"));
        // A FocusOut for a real move, such as Tab, raises LostFocus once, clears the focus flag
        // and collapses the selection to the caret at 2.
        QFocusEvent moved(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(m_field, &moved);
        QCOMPARE(m_holder.lostFocus, 1);
        QVERIFY(!m_field->HasFocus);
        QVERIFY(m_field->selectedText().isEmpty());
        QCOMPARE(m_field->cursorPosition(), 2);
    }

    void layoutProperties()
    {
        // The mask "###" takes digits only and at most three, so "12a345" types as "123".
        m_field->setMaskText(QStringLiteral("###"));
        QTest::keyClicks(m_field, QStringLiteral("12a345"));
        QCOMPARE(m_field->text(), QStringLiteral("123"));
        m_field->setMaskText(QString());
        // With a limit of 4 only one more character fits, so "1234".
        m_field->setLimitText(4);
        QTest::keyClicks(m_field, QStringLiteral("456"));
        QCOMPARE(m_field->text(), QStringLiteral("1234"));
        // A limit of 0 means no limit.
        m_field->setLimitText(0);
        // No limit is no limit: a long text assigned from code stays whole,
        // in a field as made and in one whose limit was lifted.
        const QString longText(40000, QLatin1Char('x'));
        m_field->setText(longText);
        QCOMPARE(m_field->text().size(), longText.size());
        // A field made fresh, with no limit ever set, also keeps the whole text.
        TextFieldUndo fresh;
        fresh.setText(longText);
        QCOMPARE(fresh.text().size(), longText.size());
        m_field->setAlignmentCode(3);
        QCOMPARE(m_field->AlignmentCode(), 3);
        // The cue text shows as the placeholder.
        m_field->setCueText(QStringLiteral("Search"));
        QCOMPARE(m_field->placeholderText(), QStringLiteral("Search"));
    }
};

QTEST_MAIN(TestTextFieldUndo)
#include "tst_textfieldundo.moc"
