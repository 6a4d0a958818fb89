// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_dialogs/wndAddressListEdit.h"

#include "message_dialogs/MessageDialogHost.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/dialogs/ListEditStrip.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Both captions share this name and are told apart by index, 0 for "List Name" and 1 for "Custom
// Record Fields", which is how lblSmallInfo finds them.
const QString kSmallInfo = QStringLiteral("lblSmallInfo");
} // namespace

// The constructor only builds the controls; the opener sets wParent and calls ConfigureControls
// before the sheet shows anything.
wndAddressListEdit::wndAddressListEdit(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, QSize(339, 402), parent)
{
    setObjectName(QStringLiteral("wndAddressListEdit"));
    setWindowTitle(tr("Edit Address List"));
    CreateControls();
}

void wndAddressListEdit::CreateControls()
{
    addSmallInfoLabel(kSmallInfo, 0, tr("List Name"), QRect(20, 12, 299, 16));
    m_name = place(new TextFieldUndo(contentArea()), QStringLiteral("txtAddressListName"), QRect(20, 30, 299, 24));
    addSmallInfoLabel(kSmallInfo, 1, tr("Custom Record Fields"), QRect(20, 66, 299, 16));

    m_fields = place(new SidebarListbox(contentArea()), QStringLiteral("lstAdditionalFields"),
                     QRect(20, 84, 299, 231));
    // One column of field names that can be reordered by dragging; each row's tag moves with it,
    // which is how a renamed or moved field still finds the name it had when the sheet opened.
    m_fields->ColumnCount(1);
    m_fields->HasHeading(false);
    m_fields->SelectionType(1);
    m_fields->EnableDragReorder(true);
    m_fields->SearchOnKeydown = true;
    m_fields->BackgroundStyle(1);
    m_fields->DefaultRowHeight(20);
    m_fields->TextFont(QStringLiteral("SmallSystem"));
    m_fields->ScrollBarVertical(true);
    m_fields->ScrollbarHorizontal(false);
    m_fields->on.Change = [this] { lstAdditionalFields_Change(); };
    m_fields->on.KeyDown = [this](const QString &key) { return lstAdditionalFields_KeyDown(key); };
    m_fields->on.CellTextPaint = [this](Graphics &g, qint32 row, qint32 column, qint32 x, qint32 y) {
        return ListEditStrip::paintNotSpecified(*m_fields, g, row, column, x, y);
    };

    QWidget *area = contentArea();
    // The add, edit and remove buttons sit side by side from x 20 to 117, and the strip fills the
    // rest up to 319, the list's right edge; only add is passed true, and
    // lstAdditionalFields_Change enables edit and remove for a single selection.
    m_add = ListEditStrip::addButton(area, QStringLiteral("btnFieldAdd"), ListEditStrip::kGlyphAdd,
                                     QRect(20, 315, 33, 23), true);
    m_edit = ListEditStrip::addButton(area, QStringLiteral("btnFieldEdit"), ListEditStrip::kGlyphPencil,
                                      QRect(53, 315, 32, 23), false);
    m_remove = ListEditStrip::addButton(area, QStringLiteral("btnFieldRemove"), ListEditStrip::kGlyphRemove,
                                        QRect(85, 315, 32, 23), false);
    m_strip = ListEditStrip::addStrip(area, QStringLiteral("btnHeadersUtilBar"), QRect(117, 315, 202, 23));
    for (UtilityButtonBar *piece : {m_add, m_edit, m_remove, m_strip})
        _AddControl(piece->objectName(), piece);
    connect(m_add, &UtilityButtonBar::Action, this, &wndAddressListEdit::btnFieldAdd_Action);
    connect(m_edit, &UtilityButtonBar::Action, this, &wndAddressListEdit::btnFieldEdit_Action);
    connect(m_remove, &UtilityButtonBar::Action, this, &wndAddressListEdit::btnFieldRemove_Action);

    m_cancel = addPushButton(QStringLiteral("btnCancel"), tr("Cancel"), QRect(147, 358, 80, 24));
    m_modify = addPushButton(QStringLiteral("btnModify"), tr("Modify"), QRect(239, 358, 80, 24));
    setCancelButton(m_cancel);
    setDefaultButton(m_modify);
    connect(m_modify, &QPushButton::clicked, this, &wndAddressListEdit::btnModify_Action);
    connect(m_cancel, &QPushButton::clicked, this, &wndAddressListEdit::btnCancel_Action);
    setTabOrder(m_name, m_fields);
    setTabOrder(m_fields, m_cancel);
    setTabOrder(m_cancel, m_modify);
}

QLabel *wndAddressListEdit::lblSmallInfo(qint32 index) const
{
    return qobject_cast<QLabel *>(_ControlByNameIndex(kSmallInfo, index));
}

void wndAddressListEdit::addFieldRow(const QString &name, const QVariant &originalName)
{
    // The row tag remembers the name the field had when the sheet opened; it
    // travels with the row when rows are dragged or removed.
    m_fields->AddRowSmartTVX(name, false, originalName, nullptr, 0);
    m_fields->CellType(m_fields->LastIndex(), 0, 3);
}

void wndAddressListEdit::ConfigureControls()
{
    // wParent must be set and must show an address list, since the list reference is dereferenced
    // without a check.
    const QMAddressListRef list = wParent->currentAddressList();
    m_name->setText(list->Name);
    // The caret goes to the end of the name.
    m_name->setSelStart(qint32(list->Name.size()));
    // Each existing field's row is tagged with its own name, which apply later reads as the
    // field's source.
    for (const QString &name : list->ExtraFieldNames)
        addFieldRow(name, name);
}

void wndAddressListEdit::btnFieldAdd_Action()
{
    // A new row has no name and a null tag; btnModify_Action turns that tag into an empty original
    // name, which marks an added field. Its cell opens for typing at once.
    addFieldRow(QString(), QVariant());
    m_fields->EditCell(m_fields->LastIndex(), 0);
}

void wndAddressListEdit::btnFieldEdit_Action()
{
    // Editing needs exactly one selected row, the one ListIndex reports.
    if (m_fields->SelCount() == 1)
        m_fields->EditCell(m_fields->ListIndex(), 0);
}

void wndAddressListEdit::btnFieldRemove_Action()
{
    DeleteSelected();
}

// A removed row takes its tag with it, so its field is missing from the result and apply drops
// that field's values.
void wndAddressListEdit::DeleteSelected()
{
    // From the last row up, so that a removal moves no row still to be seen.
    for (int row = m_fields->ListCount() - 1; row >= 0; --row) {
        if (m_fields->Selected(row))
            m_fields->RemoveRow(row);
    }
}

void wndAddressListEdit::lstAdditionalFields_Change()
{
    // The buttons follow a single selection, while the remove key in lstAdditionalFields_KeyDown
    // deletes every selected row.
    const bool one = m_fields->SelCount() == 1;
    m_edit->setEnabled(one);
    m_remove->setEnabled(one);
}

bool wndAddressListEdit::lstAdditionalFields_KeyDown(const QString &key)
{
    // The edit and remove keys are consumed (true) even when no edit starts; any other key returns
    // false.
    if (ListEditStrip::isEditKey(key)) {
        if (m_fields->SelCount() == 1)
            m_fields->EditCell(m_fields->ListIndex(), 0);
        return true;
    }
    if (ListEditStrip::isRemoveKey(key)) {
        DeleteSelected();
        return true;
    }
    return false;
}

void wndAddressListEdit::btnModify_Action()
{
    ClearFocus();
    QStringList names;
    QStringList originals;
    // Rows are read in their on-screen order, which after dragging is the new field order. A blank
    // row is skipped, so an added field left unnamed is dropped. Names clash regardless of case:
    // "Phone" beside "PHONE" shows the message and returns with the results untouched and the
    // sheet still open.
    for (int row = 0; row < m_fields->ListCount(); ++row) {
        const QString name = m_fields->Cell(row, 0);
        if (name.isEmpty())
            continue;
        if (names.contains(name, Qt::CaseInsensitive)) {
            CoreBasicUI::MsgBoxTVX(tr("Field names must be unique."), false, true, false, nullptr);
            return;
        }
        names.append(name);
        // A null tag gives an empty string here, so OriginalFieldNames stays as long as
        // NewFieldNames, with a blank for each added row.
        originals.append(m_fields->RowTag(row).toString());
    }
    // Results are written only after every row has passed the check, and WasSet last, so the
    // opener sees either all of them or none.
    NewFieldNames = names;
    OriginalFieldNames = originals;
    NewName = m_name->text();
    WasSet = true;
    close();
}

void wndAddressListEdit::btnCancel_Action()
{
    // Cancel closes with WasSet still false, and the opener applies nothing.
    close();
}
