// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "ui/text/TextFieldUndo.h"

#include <array>
#include <functional>
#include <optional>

// A single-line date entry. Its text always shows CurrentDate as year, month
// and day in the order, with the separator and the leading zeros of the
// system's short date format (the year always with four digits). A click,
// Tab and the Left and Right arrows select one whole segment; digits typed
// replace the selected segment's value; the Up and Down arrows step it. The
// date is kept apart from the text, which is rebuilt after every change.
//
// Holders hear Open and DateChanged (and Action, EnableMenuItems and
// DoubleClick as any text field raises them); the text field's other events
// are the date field's own. The Edit menu's and the context menu's Undo,
// Cut, Paste and Delete, and the Edit menu's Select All, change nothing here,
// so the text never disagrees with the date; Copy and Speech work. Nothing
// can be dropped on it, and the middle button pastes nothing.
class DateFieldTVX : public TextFieldUndo
{
    Q_OBJECT

public:
    explicit DateFieldTVX(QWidget *parent = nullptr);

    // A copy of the date shown; none when the field holds no date.
    std::optional<FWDate> GetCurrentDate() const;
    // Shows the date (none empties the text) and raises DateChanged, also
    // when the date is the one already shown.
    void SetCurrentDate(const std::optional<FWDate> &date);
    // Step the selected segment by one; with none selected, the day is
    // selected first (when the field can take the focus).
    void Up();
    void Down();

    // The days of the month the date lies in, 28 to 31.
    static qint32 DaysInMonth(const FWDate &date);

    bool handleMenuItem(const QString &name) override;

    struct Handlers
    {
        std::function<void()> Open;
        std::function<void()> DateChanged;
        std::function<void()> Action;
        std::function<void()> EnableMenuItems;
        std::function<void(qint32 x, qint32 y)> DoubleClick;
    };
    // The date field's own events; it stands in front of the text field's.
    Handlers on;

    // The system's short date format in Qt's notation ("M/d/yy",
    // "dd.MM.yy"); tests supply their own. Returns the previous source; an
    // empty one reads the system's again.
    using FormatSource = std::function<QString()>;
    static FormatSource setDateFormatSource(FormatSource source);

protected:
    // The text field's events, handled here.
    void Open() override;
    void TextChange() override;
    void GotFocus() override;
    void LostFocus() override;
    bool KeyDown(const QString &key) override;
    bool MouseDown(qint32 x, qint32 y) override;
    // Passed on to the holder.
    void Action() override;
    void EnableMenuItems() override;
    void DoubleClick(qint32 x, qint32 y) override;

    virtual void Event_SelChange();
    virtual bool _EditCut_Action();
    virtual bool _EditPaste_Action();
    virtual bool _EditClear_Action();
    bool _EditSelectAll_Action() override;
    bool _EditUndo_Action() override;
    bool commandsChangeText() const override { return false; }

    virtual void DateChanged();

    // Text arrives only by digits typed into a segment: a drop or the
    // middle button's paste of the selection would show a text that is no
    // date, while CurrentDate stayed as it was.
    bool event(QEvent *event) override;

private:
    struct Segment
    {
        qint32 start = 0;
        qint32 length = 0;
    };

    void readSystemFormat();
    void UpdateDateDisplay(qint32 target);
    QString GetSelectedText() const;
    Segment &segment(qint32 code);
    // The segment holding the character position: day, month, then year,
    // each with both ends; 0 for none.
    qint32 segmentAt(qint32 position);
    qint32 positionOf(qint32 code) const;
    void typeDigit(int digit);
    void step(int delta);

    std::optional<FWDate> CurrentDate;
    std::array<qint32, 3> FormatDateOrder{0, 0, 0};
    QString FormatDateSep;
    bool FormatLeadingZeroDay = false;
    bool FormatLeadingZeroMonth = false;
    bool FormatShowCentury = false;
    Segment m_year;
    Segment m_month;
    Segment m_day;
    Segment m_none;
    qint32 iLastFrameType = 0;
    bool assigningSelection = false;
};
