// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Keyboard.h"
#include "texttest_helper.h"
#include "ui/text/DateFieldTVX.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

namespace {

// Prints a date as year-month-day without zero padding, such as "2015-3-7", or "none" when there
// is no date, so results compare directly with the test tables.
QString ymd(const std::optional<FWDate> &date)
{
    if (!date)
        return QStringLiteral("none");
    return QStringLiteral("%1-%2-%3").arg(date->Year()).arg(date->Month()).arg(date->Day());
}

// Expects exactly "year-month-day" with three parts and sets the time to 10:30:00; typingDigits
// checks that this hour survives edits.
FWDate dateOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    return FWDate::fromFields(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(), 10, 30, 0);
}

} // namespace

class TestDateFieldTVX : public QObject
{
    Q_OBJECT

    TextTestWindow *m_window = nullptr;
    DateFieldTVX *m_date = nullptr;
    QLineEdit *m_next = nullptr;
    QString m_format;
    QStringList m_events;

    // Clicks the character boundary at the text position.
    void clickAt(int position)
    {
        // Scans the vertical middle from left to right for the first x whose cursor position is
        // the wanted one, then clicks there.
        const int y = m_date->height() / 2;
        for (int x = 0; x < m_date->width(); ++x) {
            if (m_date->cursorPositionAt(QPoint(x, y)) == position) {
                QTest::mouseClick(m_date, Qt::LeftButton, Qt::NoModifier, QPoint(x, y), 1000);
                return;
            }
        }
        QFAIL("no such position on screen");
    }

    // Focus on the field, then Right arrow to the wanted display position.
    void selectPosition(int position)
    {
        // Focus selects the first segment, and each Right moves on by one segment, so position
        // here counts segments: under M/d/yy, 0 is the month, 1 the day and 2 the year.
        QVERIFY(focusOn(m_date));
        for (int i = 0; i < position; ++i)
            QTest::keyClick(m_date, Qt::Key_Right);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_window = new TextTestWindow;
        // The field gets its date format from this source, so a test changes m_format and sets the
        // date again to redisplay it.
        DateFieldTVX::setDateFormatSource([this] { return m_format; });
    }
    void cleanupTestCase()
    {
        DateFieldTVX::setDateFormatSource({});
        delete m_window;
    }

    void init()
    {
        m_format = QStringLiteral("M/d/yy");
        m_events.clear();
        m_date = new DateFieldTVX;
        m_date->on.Open = [this] { m_events.append(QStringLiteral("Open")); };
        m_date->on.DateChanged = [this] { m_events.append(QStringLiteral("DateChanged")); };
        // What a holder of a plain text field would hear must stay silent.
        TextFieldUndo::Handlers &textEvents = static_cast<TextFieldUndo *>(m_date)->on;
        // Makes a recorder for the given name; the name must outlive the test, and string literals
        // do.
        const auto heard = [this](const char *name) { return [this, name] { m_events.append(QLatin1String(name)); }; };
        textEvents.TextChange = heard("TextChange");
        textEvents.GotFocus = heard("GotFocus");
        textEvents.LostFocus = heard("LostFocus");
        textEvents.Open = heard("text field Open");
        textEvents.KeyDown = [this](const QString &) {
            m_events.append(QStringLiteral("KeyDown"));
            return false;
        };
        textEvents.MouseDown = [this](qint32, qint32) {
            m_events.append(QStringLiteral("MouseDown"));
            return false;
        };
        textEvents.DoubleClick = [this](qint32, qint32) { m_events.append(QStringLiteral("DoubleClick")); };
        m_window->add(m_date);
        m_next = m_window->add(new QLineEdit);
        m_date->SetCurrentDate(dateOf(QStringLiteral("2015-3-7")));
        // Clears the DateChanged from setting the start date, so each test begins with no events.
        m_events.clear();
    }
    void cleanup()
    {
        m_window->clear();
        // Removes any Shift source set by a test row, so no later test sees a held modifier.
        fw::Keyboard::setModifierSource({});
    }

    void opensOnToday()
    {
        auto *fresh = new DateFieldTVX;
        QStringList opened;
        fresh->on.Open = [&opened, fresh] { opened.append(fresh->text()); };
        m_window->add(fresh);
        // Adding the field raises Open exactly once, and by then its text already shows today's
        // date.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(ymd(fresh->GetCurrentDate()), ymd(FWDate::now()));
        QCOMPARE(fresh->AlignmentCode(), 3);
        QVERIFY(fresh->AcceptTabs);
        QCOMPARE(opened.first(), fresh->text());
        QVERIFY(!opened.first().isEmpty());
    }

    void systemFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("month day year") << "M/d/yy" << "3/7/2015";
        QTest::newRow("day month year, zeros") << "dd.MM.yyyy" << "07.03.2015";
        QTest::newRow("year month day") << "yyyy-MM-dd" << "2015-03-07";
        QTest::newRow("quoted separator") << "d'. 'M'. 'yy" << "7. 3. 2015";
        QTest::newRow("two-digit year shows four") << "dd/MM/yy" << "07/03/2015";
        // An empty format, a time-only format, a field used twice, a weekday or a month name all
        // fall back to "3/7/2015". A two-digit year always shows four digits.
        QTest::newRow("no format") << "" << "3/7/2015";
        QTest::newRow("time, not a date") << "HH:mm" << "3/7/2015";
        QTest::newRow("a field twice") << "d/M/d" << "3/7/2015";
        QTest::newRow("weekday is no day") << "dddd M/yy" << "3/7/2015";
        QTest::newRow("month name") << "d MMM yyyy" << "3/7/2015";
    }
    void systemFormats()
    {
        QFETCH(QString, format);
        QFETCH(QString, shown);
        m_format = format;
        // Sets the same date again so the field reformats it with the new m_format.
        m_date->SetCurrentDate(m_date->GetCurrentDate());
        QCOMPARE(m_date->text(), shown);
    }

    void clicksSelectSegments_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("selected");
        // In "3/7/2015", a click selects the whole segment that the position touches: 0 and 1 give
        // "3", 2 just after the slash gives "7", and 8 at the end gives "2015".
        QTest::newRow("between month and separator") << 1 << "3";
        QTest::newRow("after the separator") << 2 << "7";
        QTest::newRow("after the last digit") << 8 << "2015";
        QTest::newRow("start") << 0 << "3";
    }
    void clicksSelectSegments()
    {
        QFETCH(int, position);
        QFETCH(QString, selected);
        QVERIFY(focusOn(m_date));
        clickAt(position);
        QCOMPARE(m_date->selectedText(), selected);
        QCOMPARE(m_date->text(), QStringLiteral("3/7/2015"));
    }

    void focusSelectsTheFirstSegment()
    {
        m_format = QStringLiteral("yyyy-MM-dd");
        QVERIFY(focusOn(m_date));
        // Under yyyy-MM-dd the year comes first, so focus selects "2015". Losing focus clears the
        // selection and puts the caret at 0.
        QCOMPARE(m_date->selectedText(), QStringLiteral("2015"));
        QVERIFY(focusOn(m_next));
        QVERIFY(m_date->selectedText().isEmpty());
        QCOMPARE(m_date->cursorPosition(), 0);
    }

    void tabAndArrowsMoveBetweenSegments_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("focusStays");
        // Left and Right stop at the first and last segments. Tab and Shift+Tab move between
        // segments and leave the field past either end, which leaves the selection empty and takes
        // away the focus.
        QTest::newRow("right") << 0 << int(Qt::Key_Right) << false << "7" << true;
        QTest::newRow("right at the end") << 2 << int(Qt::Key_Right) << false << "2015" << true;
        QTest::newRow("tab") << 1 << int(Qt::Key_Tab) << false << "2015" << true;
        QTest::newRow("tab at the end") << 2 << int(Qt::Key_Tab) << false << "" << false;
        QTest::newRow("left") << 2 << int(Qt::Key_Left) << false << "7" << true;
        QTest::newRow("left at the start") << 0 << int(Qt::Key_Left) << false << "3" << true;
        QTest::newRow("shift tab") << 1 << int(Qt::Key_Backtab) << true << "3" << true;
        QTest::newRow("shift tab at the start") << 0 << int(Qt::Key_Backtab) << true << "" << false;
    }
    void tabAndArrowsMoveBetweenSegments()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(QString, selected);
        QFETCH(bool, focusStays);
        selectPosition(from);
        // Shift rows also make fw::Keyboard report Shift, besides sending it with the key; cleanup
        // resets the source.
        if (shift)
            fw::Keyboard::setModifierSource([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
        QTest::keyClick(m_date, Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(m_date->hasFocus(), focusStays);
        QCOMPARE(m_date->selectedText(), selected);
        QCOMPARE(m_date->text(), QStringLiteral("3/7/2015"));
    }

    void tabInAnEmptyFieldMovesOn()
    {
        // With no date the text is empty and there are no segments, so Tab leaves the field at
        // once.
        m_date->SetCurrentDate(std::nullopt);
        QCOMPARE(m_date->text(), QString());
        QVERIFY(focusOn(m_date));
        QTest::keyClick(m_date, Qt::Key_Tab);
        QVERIFY(!m_date->hasFocus());
    }

    void typingDigits_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("position"); // in month, day, year order
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("result");
        // A digit that would push the segment past its largest value starts the segment over from
        // that digit. On day 7, typing 3 would give 73, so the day becomes 3, while 3 and then 1
        // build 31. In February, 3 and then 0 would give 30, and the result is day 1.
        QTest::newRow("day 73 too large") << "2015-3-7" << 1 << "3" << "2015-3-3";
        QTest::newRow("day 3 then 1") << "2015-3-7" << 1 << "31" << "2015-3-31";
        QTest::newRow("day 30 in February") << "2015-2-15" << 1 << "30" << "2015-2-1";
        // Month 7 with 1 typed would be 71, so it becomes 1. Then 3 would be 13, so it becomes 3,
        // but 2 makes 12. A lone 0 becomes 1, and a shorter month clamps day 31 to 28.
        QTest::newRow("month 71 too large") << "2015-7-7" << 0 << "1" << "2015-1-7";
        QTest::newRow("month 1 then 3") << "2015-7-7" << 0 << "13" << "2015-3-7";
        QTest::newRow("month 1 then 2") << "2015-7-7" << 0 << "12" << "2015-12-7";
        QTest::newRow("month 0 becomes 1") << "2015-7-7" << 0 << "0" << "2015-1-7";
        QTest::newRow("month shortens the day") << "2015-3-31" << 0 << "2" << "2015-2-28";
        // A typed year digit replaces the last two digits and keeps the century: 2015 with 9 gives
        // 2059, and 99 gives 2099. A leap day in a year that is not leap becomes the 28th, and
        // year 0 with 5 typed gives 5.
        QTest::newRow("year keeps its century") << "2015-3-7" << 2 << "9" << "2059-3-7";
        QTest::newRow("year twice") << "2015-3-7" << 2 << "99" << "2099-3-7";
        QTest::newRow("year into leap day") << "2016-2-29" << 2 << "5" << "2065-2-28";
        QTest::newRow("year zero") << "0-3-7" << 2 << "5" << "5-3-7";
        QTest::newRow("letters change nothing") << "2015-3-7" << 1 << "x" << "2015-3-7";
    }
    void typingDigits()
    {
        QFETCH(QString, start);
        QFETCH(int, position);
        QFETCH(QString, digits);
        QFETCH(QString, result);
        m_date->SetCurrentDate(dateOf(start));
        selectPosition(position);
        m_events.clear();
        QTest::keyClicks(m_date, digits);
        QCOMPARE(ymd(m_date->GetCurrentDate()), result);
        const bool typed = digits.at(0).isDigit();
        // Each typed digit raises exactly one DateChanged; a letter raises none.
        QCOMPARE(m_events, typed ? QStringList(digits.size(), QStringLiteral("DateChanged")) : QStringList());
        // The typed segment stays selected.
        QCOMPARE(m_date->SelLength() > 0, true);
        QCOMPARE(m_date->GetCurrentDate()->Hour(), 10);
    }

    void stepping_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("result");
        // Up and Down wrap inside a segment without carrying into the next one, so December 31
        // stepped up in the month gives January 31 of the same year. Years wrap between 0 and
        // 9999, and a changed month or year clamps the day to that month's length.
        QTest::newRow("month wraps, year stays") << "2015-12-31" << 0 << true << "2015-1-31";
        QTest::newRow("day wraps, month stays") << "2015-12-31" << 1 << true << "2015-12-1";
        QTest::newRow("day down wraps") << "2015-1-1" << 1 << false << "2015-1-31";
        QTest::newRow("month down wraps") << "2015-1-1" << 0 << false << "2015-12-1";
        QTest::newRow("month up shortens the day") << "2015-1-31" << 0 << true << "2015-2-28";
        QTest::newRow("year 9999 up") << "9999-6-1" << 2 << true << "0-6-1";
        QTest::newRow("year 0 down") << "0-6-1" << 2 << false << "9999-6-1";
        QTest::newRow("leap day a year on") << "2016-2-29" << 2 << true << "2017-2-28";
        QTest::newRow("leap day a year back") << "2016-2-29" << 2 << false << "2015-2-28";
    }
    void stepping()
    {
        QFETCH(QString, start);
        QFETCH(int, position);
        QFETCH(bool, up);
        QFETCH(QString, result);
        m_date->SetCurrentDate(dateOf(start));
        selectPosition(position);
        const QString before = m_date->selectedText().isEmpty() ? QString() : m_date->selectedText();
        QTest::keyClick(m_date, up ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(ymd(m_date->GetCurrentDate()), result);
        QVERIFY(m_date->SelLength() > 0);
        // The step needs a segment already selected, shown by before holding text.
        QVERIFY(!before.isEmpty());
    }

    void upWithoutASegmentSelectsTheDay()
    {
        QVERIFY(!m_date->hasFocus());
        // Without focus, Up takes the focus, selects the day and steps it from 7 to 8.
        m_date->Up();
        QVERIFY(m_date->hasFocus());
        QCOMPARE(ymd(m_date->GetCurrentDate()), QStringLiteral("2015-3-8"));
        QCOMPARE(m_date->selectedText(), QStringLiteral("8"));
    }

    void noDateMeansNothingHappens()
    {
        m_date->SetCurrentDate(dateOf(QStringLiteral("2015-3-7")));
        // Setting the date that init already set still raises DateChanged once.
        QCOMPARE(m_events, QStringList{"DateChanged"});
        m_date->SetCurrentDate(std::nullopt);
        QCOMPARE(m_date->text(), QString());
        QCOMPARE(ymd(m_date->GetCurrentDate()), QStringLiteral("none"));
        m_events.clear();
        QVERIFY(focusOn(m_date));
        // With no date, typing, the Up key and Down() all leave the text empty and raise no event.
        QTest::keyClicks(m_date, QStringLiteral("12"));
        QTest::keyClick(m_date, Qt::Key_Up);
        m_date->Down();
        QCOMPARE(m_date->text(), QString());
        QVERIFY(m_events.isEmpty());
        m_date->SetCurrentDate(dateOf(QStringLiteral("2015-3-7")));
        QCOMPARE(m_date->text(), QStringLiteral("3/7/2015"));
    }

    void theHolderHearsOnlyItsOwnEvents()
    {
        QVERIFY(focusOn(m_date));
        // Position 2 selects the day before the double click moves the selection to the month.
        clickAt(2);
        // A double click left of the right-aligned text selects the month.
        QTest::mouseDClick(m_date, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::keyClicks(m_date, QStringLiteral("4"));
        QTest::keyClick(m_date, Qt::Key_Backspace);
        QTest::keyClick(m_date, Qt::Key_Delete);
        QTest::keyClick(m_date, Qt::Key_Down);
        QVERIFY(focusOn(m_next));
        // Only typing 4 into the month and stepping it Down again raise DateChanged. Backspace,
        // Delete, the clicks, the keys and the focus changes reach none of the base handlers, and
        // the date ends where it started.
        QCOMPARE(m_events, (QStringList{"DateChanged", "DateChanged"}));
        QCOMPARE(m_date->text(), QStringLiteral("3/7/2015"));
    }

    void editCommandsLeaveTheDateAlone()
    {
        QVERIFY(focusOn(m_date));
        // Right selects the day, and typing 9 makes it "3/9/2015".
        QTest::keyClick(m_date, Qt::Key_Right);
        QTest::keyClicks(m_date, QStringLiteral("9"));
        QCOMPARE(m_date->text(), QStringLiteral("3/9/2015"));
        QCOMPARE(enabledMenuItems(), (QStringList{"EditCopy", "SpeechStartSpeaking", "SpeechStopSpeaking"}));
        for (const char *name : {"EditUndo", "EditCut", "EditPaste", "EditClear", "EditSelectAll"})
            QVERIFY(chooseMenuItem(QLatin1String(name)));
        for (const auto &key : {QKeySequence::Undo, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll})
            QTest::keySequence(m_date, QKeySequence(key));
        QCOMPARE(m_date->text(), QStringLiteral("3/9/2015"));
        QCOMPARE(m_date->selectedText(), QStringLiteral("9"));
        QVERIFY(chooseMenuItem(QStringLiteral("EditCopy")));
        // Copy puts only the selected segment on the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("9"));

        // Delete is offered but disabled. Choosing it leaves the date unchanged, and the enabled
        // entries match the menu bar's.
        const ContextMenuSeen seen = openContextMenu(m_date, QStringLiteral("Delete"));
        QCOMPARE(seen.enabled, (QStringList{"Copy", "Select All", "Speech/Start Speaking", "Speech/Stop Speaking"}));
        QCOMPARE(m_date->text(), QStringLiteral("3/9/2015"));
        openContextMenu(m_date, QStringLiteral("Start Speaking"));
        // Speaking says only the selected segment.
        QCOMPARE(m_window->speech->calls.last(), QStringLiteral("say:9"));
    }

    void droppedOrMiddleClickedTextNeverArrives()
    {
        QVERIFY(focusOn(m_date));
        const QString selected = m_date->selectedText();
        QMimeData dropped;
        dropped.setText(QStringLiteral("soon"));
        const QPoint at(m_date->width() - 5, m_date->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_date, &enter);
        // The drag is refused on entering. A drop sent anyway still leaves the text unchanged.
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_date, &drop);
        QCOMPARE(m_date->text(), QStringLiteral("3/7/2015"));
        // The middle button, which pastes the desktop's selection where
        // there is one, is no click on a segment either.
        if (QGuiApplication::clipboard()->supportsSelection())
            QGuiApplication::clipboard()->setText(QStringLiteral("pasted"), QClipboard::Selection);
        QTest::mouseClick(m_date, Qt::MiddleButton, Qt::NoModifier, at, 1000);
        QCOMPARE(m_date->text(), QStringLiteral("3/7/2015"));
        QCOMPARE(m_date->selectedText(), selected);
        QVERIFY(m_events.isEmpty());
    }

    void daysInMonth_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("days");
        // Year 0 is a leap year, being divisible by 400, while 1900 is divisible by 100 but not by
        // 400 and is not.
        QTest::newRow("leap February") << "2016-2-10" << 29;
        QTest::newRow("February") << "2015-2-28" << 28;
        QTest::newRow("February of year 0") << "0-2-1" << 29;
        QTest::newRow("February of 1900") << "1900-2-1" << 28;
        QTest::newRow("April") << "2015-4-30" << 30;
        QTest::newRow("December") << "9999-12-31" << 31;
    }
    void daysInMonth()
    {
        QFETCH(QString, date);
        QFETCH(int, days);
        QCOMPARE(DateFieldTVX::DaysInMonth(dateOf(date)), days);
    }
};

// Supplies main and the QApplication that the widgets, clipboard and drag events need.
QTEST_MAIN(TestDateFieldTVX)
#include "tst_datefieldtvx.moc"
