// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a window or pane asks of its text controls with an undo history
// (single-line fields, text areas, combo boxes) when it restarts their
// histories after filling them from data.
class UndoHistoryControl
{
public:
    virtual ~UndoHistoryControl() = default;
    // Empties the history and keeps the current text as its only entry.
    virtual void ResetHistory() = 0;
    // Combo boxes also record a text that changed without an edit; a reset
    // calls ForceCheckTextChanged after ResetHistory for them.
    virtual bool ChecksTextAfterReset() const { return false; }
    virtual void ForceCheckTextChanged() {}
};
