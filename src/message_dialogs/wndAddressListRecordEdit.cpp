// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_dialogs/wndAddressListRecordEdit.h"

#include "ui/bars/UtilityButtonBar.h"
#include "ui/dialogs/ListEditStrip.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/TextFieldUndo.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Every caption shares this name and is told apart by its index.
const QString kSmallInfo = QStringLiteral("lblSmallInfo");
} // namespace

// The constructor only builds the controls; TempRecord must be set and ConfigureControls called
// before the sheet shows a record.
wndAddressListRecordEdit::wndAddressListRecordEdit(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, QSize(524, 454), parent)
{
    setObjectName(QStringLiteral("wndAddressListRecordEdit"));
    setWindowTitle(tr("Edit Record"));
    CreateControls();
}

const QStringList &wndAddressListRecordEdit::statusRows()
{
    // Built on the first call and shared by every sheet afterwards; "Ready" comes first and the
    // other sixteen words follow in alphabetical order.
    static const QStringList rows{
        QStringLiteral("Ready"),          QStringLiteral("Authentication Failed"), QStringLiteral("Bounced"),
        QStringLiteral("Cancelled"),      QStringLiteral("Connection Error"),      QStringLiteral("Duplicate E-Mail"),
        QStringLiteral("Duplicate Name"), QStringLiteral("Flagged"),               QStringLiteral("Imported"),
        QStringLiteral("Invalid E-Mail"), QStringLiteral("Invalid Exchange"),      QStringLiteral("Protocol Error"),
        QStringLiteral("Relay Denied"),   QStringLiteral("Server Error"),          QStringLiteral("Sent"),
        QStringLiteral("Service Unavailable"), QStringLiteral("Timeout")};
    return rows;
}

TextFieldUndo *wndAddressListRecordEdit::addField(const QString &name, const QRect &rect)
{
    // Each text field is placed on the content area under the given object name.
    return place(new TextFieldUndo(contentArea()), name, rect);
}

void wndAddressListRecordEdit::CreateControls()
{
    // Two columns of 236 points, 20 from either edge; each caption right
    // above its control.
    addSmallInfoLabel(kSmallInfo, 0, tr("First Name"), QRect(20, 12, 236, 16));
    // The indices do not follow the layout: 1 belongs to the "Custom Fields" caption further down,
    // so lblSmallInfo(2) is "Last Name" and lblSmallInfo(5) is "Status".
    addSmallInfoLabel(kSmallInfo, 2, tr("Last Name"), QRect(268, 12, 236, 16));
    m_firstName = addField(QStringLiteral("txtFirstName"), QRect(20, 30, 236, 24));
    m_lastName = addField(QStringLiteral("txtLastName"), QRect(268, 30, 236, 24));
    addSmallInfoLabel(kSmallInfo, 3, tr("Company"), QRect(20, 62, 236, 16));
    addSmallInfoLabel(kSmallInfo, 4, tr("E-Mail Address"), QRect(268, 62, 236, 16));
    m_company = addField(QStringLiteral("txtCompany"), QRect(20, 80, 236, 24));
    m_address = addField(QStringLiteral("txtEMailAddress"), QRect(268, 80, 236, 24));
    addSmallInfoLabel(kSmallInfo, 5, tr("Status"), QRect(20, 112, 236, 16));

    m_status = place(new ComboBoxUndo(contentArea()), QStringLiteral("cmbRecordStatus"), QRect(20, 130, 236, 26));
    // Editable, with no insertion and no completer: a status that is no row can be typed or shown,
    // and typing neither adds a row nor completes one.
    m_status->setEditable(true);
    m_status->setInsertPolicy(QComboBox::NoInsert);
    m_status->setCompleter(nullptr);
    for (const QString &row : statusRows())
        m_status->AddRowWithTagTVX(row, QVariant());
    // No row is selected and the text is empty until ConfigureControls shows the record's status.
    m_status->setCurrentIndex(-1);
    m_status->setEditText(QString());

    addSmallInfoLabel(kSmallInfo, 1, tr("Custom Fields"), QRect(20, 168, 484, 16));
    m_fields = place(new SidebarListbox(contentArea()), QStringLiteral("lstCustomFields"), QRect(20, 186, 484, 185));
    // Two columns, field name and value, under a heading whose sort clicks
    // lstCustomFields_SortColumn undoes; type-ahead search looks in the name column.
    m_fields->ColumnCount(2);
    m_fields->HasHeading(true);
    m_fields->Heading(0, tr("Field"));
    m_fields->Heading(1, tr("Value"));
    m_fields->SelectionType(1);
    m_fields->ColumnsResizable(true);
    m_fields->DefaultRowHeight(20);
    m_fields->TextFont(QStringLiteral("SmallSystem"));
    m_fields->BackgroundStyle(1);
    m_fields->SearchOnKeydown = true;
    m_fields->DefaultSearchColumn = 0;
    m_fields->ScrollBarVertical(true);
    m_fields->AutoHideScrollbars(true);
    m_fields->ScrollbarHorizontal(false);
    m_fields->HeadingIndex(-1);
    m_fields->on.Change = [this] { lstCustomFields_Change(); };
    m_fields->on.KeyDown = [this](const QString &key) { return lstCustomFields_KeyDown(key); };
    m_fields->on.CellTextPaint = [this](Graphics &g, qint32 row, qint32 column, qint32 x, qint32 y) {
        return ListEditStrip::paintNotSpecified(*m_fields, g, row, column, x, y);
    };
    m_fields->on.SortColumn = [this](qint32) { return lstCustomFields_SortColumn(); };

    // The list's bottom edge, carrying one pencil button.
    m_fieldEdit = ListEditStrip::addButton(contentArea(), QStringLiteral("btnFieldEdit"),
                                           ListEditStrip::kGlyphPencil, QRect(20, 371, 32, 23), false);
    // Registered under its name, as the strip is below.
    _AddControl(QStringLiteral("btnFieldEdit"), m_fieldEdit);
    connect(m_fieldEdit, &UtilityButtonBar::Action, this, &wndAddressListRecordEdit::btnFieldEdit_Action);
    // The strip continues the list's bottom edge from the pencil button at 52 to the list's right
    // edge at 504.
    m_strip = ListEditStrip::addStrip(contentArea(), QStringLiteral("btnHeadersUtilBar"), QRect(52, 371, 452, 23));
    _AddControl(QStringLiteral("btnHeadersUtilBar"), m_strip);

    m_cancel = addPushButton(QStringLiteral("btnCancel"), tr("Cancel"), QRect(332, 414, 80, 24));
    m_modify = addPushButton(QStringLiteral("btnModify"), tr("Modify"), QRect(424, 414, 80, 24));
    setCancelButton(m_cancel);
    setDefaultButton(m_modify);
    connect(m_modify, &QPushButton::clicked, this, &wndAddressListRecordEdit::btnModify_Action);
    connect(m_cancel, &QPushButton::clicked, this, &wndAddressListRecordEdit::btnCancel_Action);

    // Tab goes through the texts row by row, left before right, then through the status and the
    // list to Cancel and Modify.
    setTabOrder(m_firstName, m_lastName);
    setTabOrder(m_lastName, m_company);
    setTabOrder(m_company, m_address);
    setTabOrder(m_address, m_status);
    setTabOrder(m_status, m_fields);
    setTabOrder(m_fields, m_cancel);
    setTabOrder(m_cancel, m_modify);
}

QLabel *wndAddressListRecordEdit::lblSmallInfo(qint32 index) const
{
    return qobject_cast<QLabel *>(_ControlByNameIndex(kSmallInfo, index));
}

void wndAddressListRecordEdit::ConfigureControls()
{
    // TempRecord must be set, since it is dereferenced without a check.
    const QMContactEntry &record = *TempRecord;
    m_firstName->setText(record.FirstName);
    m_lastName->setText(record.LastName);
    m_company->setText(record.CompanyName);
    m_address->setText(record.EMailAddress);
    // The status is shown as text, so a word outside statusRows, such as "Unsubscribe", still
    // appears.
    m_status->setText(record.Status);
    // The rows are the record's own fields, in the record's order.
    for (const auto &[name, value] : record.ExtraFieldValues) {
        // Column 0 holds the field name and column 1 the value; only column 1 gets the cell type,
        // and every EditCell call in this sheet targets column 1, so names are not edited here.
        m_fields->AddRow({name});
        const int row = m_fields->LastIndex();
        m_fields->Cell(row, 1, value);
        m_fields->CellType(row, 1, 3);
    }
}

void wndAddressListRecordEdit::lstCustomFields_Change()
{
    // The pencil button follows a single selection.
    m_fieldEdit->setEnabled(m_fields->SelCount() == 1);
}

void wndAddressListRecordEdit::btnFieldEdit_Action()
{
    if (m_fields->SelCount() == 1)
        m_fields->EditCell(m_fields->ListIndex(), 1);
}

bool wndAddressListRecordEdit::lstCustomFields_KeyDown(const QString &key)
{
    // Keys other than the edit key return false and are left to the list, such as its type-ahead
    // search; the edit key is consumed even when no single row is selected.
    if (!ListEditStrip::isEditKey(key))
        return false;
    if (m_fields->SelCount() == 1)
        m_fields->EditCell(m_fields->ListIndex(), 1);
    return true;
}

bool wndAddressListRecordEdit::lstCustomFields_SortColumn()
{
    // The rows keep the record's order: a heading never sorts.
    m_fields->SortedColumn(-1);
    return true;
}

void wndAddressListRecordEdit::btnModify_Action()
{
    ClearFocus();
    // Every control is copied into TempRecord; the opener reads WasSet once the sheet has closed.
    WasSet = true;
    QMContactEntry &record = *TempRecord;
    record.FirstName = m_firstName->text();
    record.LastName = m_lastName->text();
    record.CompanyName = m_company->text();
    // The combo's text is taken whether typed or chosen, so any status word can be stored.
    record.Status = m_status->Text();
    record.EMailAddress = m_address->text();
    // Each row's name came from the record, so insert replaces the value under a name the record
    // already has; no field is added or removed.
    for (int row = 0; row < m_fields->ListCount(); ++row)
        record.ExtraFieldValues.insert(m_fields->Cell(row, 0), m_fields->Cell(row, 1));
    close();
}

void wndAddressListRecordEdit::btnCancel_Action()
{
    // Cancel leaves TempRecord and WasSet untouched.
    close();
}
