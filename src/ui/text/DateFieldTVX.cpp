// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/DateFieldTVX.h"

#include "core/FrameworkFormat.h"
#include "platform/gui/Keyboard.h"
#include "platform/system/SwappableHook.h"
#include "ui/services/MenuItems.h"

#include <QAction>
#include <QLocale>
#include <QMouseEvent>

namespace {

// Codes for the three fields, used both as entries of FormatDateOrder and as values of
// iLastFrameType, where 0 means no segment.
constexpr qint32 kYear = 1;
constexpr qint32 kMonth = 2;
constexpr qint32 kDay = 3;
// The largest year the field shows or steps to; stepping past it wraps to 0.
constexpr qint32 kLastYear = 9999;

// One hook shared by every date field, made on first use as a function-local static.
SwappableHook<DateFieldTVX::FormatSource> &formatSource()
{
    static SwappableHook<DateFieldTVX::FormatSource> hook;
    return hook;
}

// What the date field needs of a short date format.
struct DateFormat
{
    // ok is set only when y, M and d each appear exactly once.
    bool ok = false;
    QString separator;
    bool leadingZeroDay = false;
    bool leadingZeroMonth = false;
    QList<qint32> order;
};

// Reads Qt's date notation: runs of y, M and d are the fields, text in
// single quotes is literal, and the separator is the text between the first
// two fields. The field shows numbers only, so a format that names the month
// (MMM, MMMM) describes no order of numbers and reads as no format; ddd and
// dddd name the weekday and count as text.
DateFormat parseDateFormat(const QString &format)
{
    DateFormat parsed;
    // between[0] collects the text before the first field; each field adds a new entry for the
    // text after it.
    QStringList between{QString()};
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            // A quote with no closing quote runs to the end of the format.
            const qsizetype close = format.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? format.size() : close;
            // '' is a quote of its own.
            between.last() += end == i + 1 ? QStringLiteral("'") : format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // run counts equal letters in a row, so yyyy is one field.
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        qint32 code = 0;
        if (c == u'y')
            code = kYear;
        else if (c == u'M')
            code = run <= 2 ? kMonth : -1;
        else if (c == u'd' && run <= 2)
            code = kDay;
        // MMM or longer ends the reading with ok still false.
        if (code < 0)
            return parsed;
        if (code == 0) {
            // Other letters, and ddd or dddd, are kept as text.
            between.last() += format.mid(i, run);
        } else {
            parsed.order.append(code);
            between.append(QString());
            if (code == kDay)
                parsed.leadingZeroDay = run == 2;
            else if (code == kMonth)
                parsed.leadingZeroMonth = run == 2;
        }
        i += run;
    }
    QList<qint32> sorted = parsed.order;
    std::sort(sorted.begin(), sorted.end());
    // A field given twice or missing fails here; dd.MM.yyyy reads as day, month, year with
    // separator . and leading zeros on both.
    parsed.ok = sorted == QList<qint32>{kYear, kMonth, kDay};
    if (parsed.ok)
        parsed.separator = between.at(1);
    return parsed;
}

// The number a text of digits writes; 0 for none.
int numberOf(const QString &digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    // Text that is no number, the empty text included, gives 0.
    return ok ? value : 0;
}

qint32 daysIn(int year, int month)
{
    // Counted from the first of the month, so no day value can carry the count into another month.
    return DateFieldTVX::DaysInMonth(FWDate::fromFields(year, month, 1));
}

} // namespace

// Both signals lead to Event_SelChange, so a caret move that selects nothing is snapped to a
// segment too.
DateFieldTVX::DateFieldTVX(QWidget *parent)
    : TextFieldUndo(parent)
{
    connect(this, &QLineEdit::selectionChanged, this, [this] { Event_SelChange(); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { Event_SelChange(); });
}

DateFieldTVX::FormatSource DateFieldTVX::setDateFormatSource(FormatSource source)
{
    // Changes the format source for every date field at once, since there is one hook.
    return formatSource().exchange(std::move(source));
}

qint32 DateFieldTVX::DaysInMonth(const FWDate &date)
{
    // Counted by stepping a copy through the month: the day setter carries
    // a day past the month's end into the next month.
    FWDate walker = FWDate::fromTotalSeconds(date.TotalSeconds());
    const int month = date.Month();
    walker.setDay(1);
    // count starts at 1 for day 1; for February of a leap year the walk stops with it at 29.
    qint32 count = 1;
    while (true) {
        walker.setDay(walker.Day() + 1);
        if (walker.Month() != month)
            break;
        ++count;
    }
    return count;
}

std::optional<FWDate> DateFieldTVX::GetCurrentDate() const
{
    return CurrentDate;
}

void DateFieldTVX::SetCurrentDate(const std::optional<FWDate> &date)
{
    CurrentDate = date;
    // DateChanged is raised even when the date is cleared or unchanged; the display then reselects
    // the current segment.
    DateChanged();
    UpdateDateDisplay(iLastFrameType);
}

// ---- the system format and the text

void DateFieldTVX::readSystemFormat()
{
    // Read anew on every display, so a change of the system or hooked format shows at the next
    // redraw.
    const FormatSource source = formatSource().get();
    const DateFormat format =
        parseDateFormat(source ? source() : QLocale::system().dateFormat(QLocale::ShortFormat));
    if (format.ok) {
        FormatDateSep = format.separator;
        FormatLeadingZeroDay = format.leadingZeroDay;
        FormatLeadingZeroMonth = format.leadingZeroMonth;
        for (int position = 0; position < 3; ++position)
            FormatDateOrder[position] = format.order.at(position);
    } else {
        // The fallback when the format cannot be read: month, day, year with / and no leading
        // zeros.
        FormatDateSep = QStringLiteral("/");
        FormatLeadingZeroDay = false;
        FormatLeadingZeroMonth = false;
        FormatDateOrder = {kMonth, kDay, kYear};
    }
    // A system setting for two-digit years is never followed.
    FormatShowCentury = true;
}

DateFieldTVX::Segment &DateFieldTVX::segment(qint32 code)
{
    switch (code) {
    case kYear:
        return m_year;
    case kMonth:
        return m_month;
    case kDay:
        return m_day;
    default:
        // An unknown code gets a fresh empty segment, and anything written to it is lost at the
        // next call.
        m_none = Segment();
        return m_none;
    }
}

qint32 DateFieldTVX::positionOf(qint32 code) const
{
    for (qint32 position = 0; position < 3; ++position) {
        if (FormatDateOrder[position] == code)
            return position;
    }
    // Code 0, or any code not in the order, gives -1.
    return -1;
}

qint32 DateFieldTVX::segmentAt(qint32 position)
{
    for (qint32 code : {kDay, kMonth, kYear}) {
        const Segment &range = segment(code);
        // The end is inclusive, so a caret just after a segment's last character still belongs to
        // it; day is tried first, and a position no segment covers gives 0.
        if (range.start <= position && position <= range.start + range.length)
            return code;
    }
    return 0;
}

void DateFieldTVX::UpdateDateDisplay(qint32 target)
{
    // While set, assigningSelection makes Event_SelChange ignore the selection signals that
    // setText and setSelection raise here; the destructor restores it on every return, the early
    // one included.
    struct Restore
    {
        bool &flag;
        const bool value;
        ~Restore() { flag = value; }
    } restore{assigningSelection, assigningSelection};
    assigningSelection = true;

    if (!CurrentDate) {
        // With no date the text is cleared and iLastFrameType is left as it was.
        setText(QString());
        return;
    }
    readSystemFormat();
    // The year uses the pattern 0000; month and day take 00 only when the format had leading
    // zeros.
    const QString year = FWText::Format(CurrentDate->Year(), QStringLiteral("0000"));
    const QString month = FWText::Format(CurrentDate->Month(), FormatLeadingZeroMonth ? QStringLiteral("00")
                                                                                       : QStringLiteral("0"));
    const QString day =
        FWText::Format(CurrentDate->Day(), FormatLeadingZeroDay ? QStringLiteral("00") : QStringLiteral("0"));
    QStringList texts;
    qint32 offset = 0;
    for (qint32 position = 0; position < 3; ++position) {
        const qint32 code = FormatDateOrder[position];
        const QString text = code == kYear ? year : code == kMonth ? month : code == kDay ? day : QString();
        // Offsets count the separators: with month, day, year and /, 5 March 2024 shows 3/5/2024
        // with the month at 0, the day at 2 and the year at 4, length 4.
        segment(code) = Segment{offset, qint32(text.size())};
        offset += qint32(text.size());
        if (position < 2)
            offset += qint32(FormatDateSep.size());
        texts.append(text);
    }
    setText(texts.join(FormatDateSep));

    // Target -1 means the first segment in display order, -2 the one after the current one and -3
    // the one before; stepping off either end gives 0, no segment.
    if (target == -1) {
        target = FormatDateOrder[0];
    } else if (target == -2 || target == -3) {
        const qint32 at = positionOf(iLastFrameType) + (target == -2 ? 1 : -1);
        target = iLastFrameType != 0 && at >= 0 && at < 3 ? FormatDateOrder[at] : 0;
    }
    // Without the focus nothing stays selected and no segment is current, whatever the target.
    if (HasFocus) {
        const Segment range = target >= kYear && target <= kDay ? segment(target) : Segment();
        setSelection(range.start, range.length);
        // The target becomes the segment that digits and arrows act on.
        iLastFrameType = target;
    } else {
        setSelection(0, 0);
        iLastFrameType = 0;
    }
}

QString DateFieldTVX::GetSelectedText() const
{
    // After a segment is selected, these are that segment's digits.
    return text().mid(SelStart(), SelLength());
}

// ---- events of the text field

void DateFieldTVX::Open()
{
    // Opening replaces any date with FWDate::now().
    CurrentDate = FWDate::now();
    setReadOnly(false);
    AcceptTabs = true;
    setAlignmentCode(3);
    UpdateDateDisplay(0);
    if (on.Open)
        on.Open();
}

// Nothing is done here; the text is rebuilt from the date on every display.
void DateFieldTVX::TextChange()
{
}

void DateFieldTVX::GotFocus()
{
    // Arriving focus selects the first segment in display order.
    UpdateDateDisplay(-1);
}

void DateFieldTVX::LostFocus()
{
    UpdateDateDisplay(0);
}

bool DateFieldTVX::MouseDown(qint32 x, qint32 y)
{
    if (!HasFocus)
        setFocus(Qt::MouseFocusReason);
    // The point becomes a caret position and then the segment under it; a point no segment covers
    // selects none.
    UpdateDateDisplay(segmentAt(cursorPositionAt(QPoint(x, y))));
    // The field places no caret of its own: a click selects a segment.
    return true;
}

void DateFieldTVX::Event_SelChange()
{
    // Ignores the selection changes this class makes itself.
    if (assigningSelection)
        return;
    struct Restore
    {
        bool &flag;
        const bool value;
        ~Restore() { flag = value; }
    } restore{assigningSelection, assigningSelection};
    // A caret move or selection by the user snaps to the whole segment holding the selection
    // start; the flag stops the setSelection here from coming back through this handler.
    if (HasFocus) {
        iLastFrameType = segmentAt(SelStart());
        const Segment range = iLastFrameType != 0 ? segment(iLastFrameType) : Segment();
        // Setting the selection only when it differs keeps an exact segment from raising another
        // signal.
        if (SelStart() != range.start || SelLength() != range.length) {
            assigningSelection = true;
            setSelection(range.start, range.length);
        }
    } else {
        assigningSelection = true;
        setSelection(0, 0);
        iLastFrameType = 0;
    }
}

bool DateFieldTVX::KeyDown(const QString &key)
{
    qint32 code = key.isEmpty() ? 0 : key.at(0).unicode();
    bool fromTab = false;
    // Tab (9) moves between segments as codes 28 and 29 do: with Shift to the previous one, else
    // to the next; on an empty field it goes back to the toolkit.
    if (code == 9) {
        if (text().isEmpty())
            return false;
        code = fw::Keyboard::AsyncShiftKey() ? 28 : 29;
        fromTab = true;
    }
    // Codes 27, 3 and 13 are not handled here and go back to the toolkit.
    if (code == 27 || code == 3 || code == 13)
        return false;
    // With no current segment any key redraws with nothing selected and is swallowed.
    if (iLastFrameType < kYear || iLastFrameType > kDay) {
        UpdateDateDisplay(0);
        return true;
    }
    const qint32 position = positionOf(iLastFrameType);
    switch (code) {
    case 29:
        if (position < 2) {
            UpdateDateDisplay(-2);
            return true;
        }
        // Tab at the last segment goes back to the toolkit; the arrow key there is swallowed.
        return !fromTab;
    case 28:
        if (position > 0) {
            UpdateDateDisplay(-3);
            return true;
        }
        return !fromTab;
    case 30:
        Up();
        return true;
    case 31:
        Down();
        return true;
    default:
        break;
    }
    // Every other key is swallowed, so no typing reaches the text; only a single digit changes the
    // date.
    if (CurrentDate && key.size() == 1 && key.at(0) >= u'0' && key.at(0) <= u'9')
        typeDigit(key.at(0).unicode() - u'0');
    return true;
}

// ---- changing the date

void DateFieldTVX::typeDigit(int digit)
{
    const QString shown = GetSelectedText();
    const QString last = shown.right(1);
    const QString typed = QString::number(digit);
    FWDate &date = *CurrentDate;
    switch (iLastFrameType) {
    case kDay: {
        // The last shown digit and the new one form the day: shown 1, typing 5 gives 15; shown 23,
        // typing 5 gives 35, too many for any month, so 5.
        int value = numberOf(last + typed);
        if (value > DaysInMonth(date))
            value = digit;
        // A 0 alone, as from typing 0 after a shown 10, becomes day 1.
        date.setDay(value == 0 ? 1 : value);
        UpdateDateDisplay(kDay);
        break;
    }
    case kMonth: {
        int value = numberOf(last + typed);
        if (value > 12)
            value = digit;
        if (value == 0)
            value = 1;
        // The day is cut to the new month's length before the month changes: in 31 March, typing 4
        // after the shown 3 gives 34, so 4, and the day becomes 30.
        date.setDay(qMin(date.Day(), daysIn(date.Year(), value)));
        date.setMonth(value);
        UpdateDateDisplay(kMonth);
        break;
    }
    case kYear: {
        // The first two shown digits stay and the last two shift: 2024 with 5 typed gives 2045.
        int value = numberOf(shown.left(2) + last + typed);
        if (value > kLastYear)
            value = digit;
        date.setDay(qMin(date.Day(), daysIn(value, date.Month())));
        date.setYear(value);
        UpdateDateDisplay(kYear);
        break;
    }
    default:
        return;
    }
    // Raised only when a digit went into one of the three segments.
    DateChanged();
}

void DateFieldTVX::Up()
{
    step(1);
}

void DateFieldTVX::Down()
{
    step(-1);
}

void DateFieldTVX::step(int delta)
{
    if (!CurrentDate)
        return;
    // With no current segment the field takes the focus and selects the day; if still no segment
    // is current after that, nothing is stepped.
    if (iLastFrameType == 0) {
        setFocus(Qt::OtherFocusReason);
        UpdateDateDisplay(kDay);
        if (iLastFrameType == 0)
            return;
    }
    FWDate &date = *CurrentDate;
    const qint32 stepped = iLastFrameType;
    switch (stepped) {
    case kYear: {
        int year = date.Year() + delta;
        // Years wrap between 0 and 9999 in both directions.
        if (year > kLastYear)
            year = 0;
        else if (year < 0)
            year = kLastYear;
        // The day is limited first, so 29 February becomes 28 February of
        // a common year rather than carrying into March.
        date.setDay(qMin(date.Day(), daysIn(year, date.Month())));
        date.setYear(year);
        break;
    }
    case kMonth: {
        int month = date.Month() + delta;
        // Months wrap: December up gives January, January down gives December.
        if (month > 12)
            month = 1;
        else if (month < 1)
            month = 12;
        date.setDay(qMin(date.Day(), daysIn(date.Year(), month)));
        date.setMonth(month);
        break;
    }
    case kDay: {
        const int last = DaysInMonth(date);
        int day = date.Day() + delta;
        // Days wrap within the month and never change it: 30 April up gives 1 April.
        if (day > last)
            day = 1;
        else if (day < 1)
            day = last;
        date.setDay(day);
        break;
    }
    default:
        return;
    }
    DateChanged();
    // The stepped segment stays selected.
    UpdateDateDisplay(stepped);
}

// ---- text that would bypass the segments

bool DateFieldTVX::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // The line edit pastes the selection when the middle button comes
        // up; no press of it is a click on a segment either.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
            event->accept();
            return true;
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Drag and drop are refused here and never reach the line edit.
        event->ignore();
        return true;
    default:
        break;
    }
    return TextFieldUndo::event(event);
}

// ---- events passed on

void DateFieldTVX::DateChanged()
{
    if (on.DateChanged)
        on.DateChanged();
}

void DateFieldTVX::Action()
{
    if (on.Action)
        on.Action();
}

void DateFieldTVX::EnableMenuItems()
{
    // Commands that would change the text without changing the date are
    // not offered.
    for (const char *name : {"EditUndo", "EditCut", "EditPaste", "EditClear", "EditSelectAll"}) {
        if (QAction *item = MenuItems::ItemNamed(QLatin1String(name)))
            item->setEnabled(false);
    }
    // The holder's handler runs last, after the items are turned off.
    if (on.EnableMenuItems)
        on.EnableMenuItems();
}

void DateFieldTVX::DoubleClick(qint32 x, qint32 y)
{
    if (on.DoubleClick)
        on.DoubleClick(x, y);
}

// ---- the menu bar

bool DateFieldTVX::handleMenuItem(const QString &name)
{
    // Cut, Paste and Clear are claimed here and change nothing, so the base field never acts on
    // them; other names go to the base.
    if (name == QLatin1String("EditCut"))
        return _EditCut_Action();
    if (name == QLatin1String("EditPaste"))
        return _EditPaste_Action();
    if (name == QLatin1String("EditClear"))
        return _EditClear_Action();
    return TextFieldUndo::handleMenuItem(name);
}

bool DateFieldTVX::_EditCut_Action()
{
    return true;
}

bool DateFieldTVX::_EditPaste_Action()
{
    return true;
}

bool DateFieldTVX::_EditClear_Action()
{
    return true;
}

// Returns true and changes nothing.
bool DateFieldTVX::_EditSelectAll_Action()
{
    return true;
}

bool DateFieldTVX::_EditUndo_Action()
{
    return true;
}
