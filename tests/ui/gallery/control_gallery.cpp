// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the window kit side by side, each on a labelled row, so
// they can be looked at together. Sections are added by functions below;
// a new control gets a function of its own and a line in main().
#include "ui/services/CoreBasicUIServices.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/DateFieldTVX.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// A window of labelled rows in two columns of sections, and below them
// sections as wide as the window.
class ControlGallery : public QWidget
{
public:
    ControlGallery()
    {
        setWindowTitle(QStringLiteral("Control Gallery"));
        m_page = new QVBoxLayout(this);
        auto *columns = new QHBoxLayout;
        m_page->addLayout(columns);
        for (QGridLayout *&column : m_columns) {
            column = new QGridLayout;
            column->setColumnStretch(1, 1);
            column->setVerticalSpacing(6);
            columns->addLayout(column, 1);
        }
    }

    // The next rows go into the given column (0 or 1).
    void useColumn(int column) { m_current = column; }

    void addSection(const QString &title)
    {
        QGridLayout *grid = m_columns[m_current];
        const int row = grid->rowCount();
        grid->addWidget(sectionHeading(title), row, 0, 1, 2);
    }

    void addRow(const QString &label, QWidget *control)
    {
        QGridLayout *grid = m_columns[m_current];
        const int row = grid->rowCount();
        auto *name = new QLabel(label);
        // Beside a tall control the label stands at its top line.
        const bool tall = control->sizeHint().height() > 2 * name->sizeHint().height();
        grid->addWidget(name, row, 0, Qt::AlignRight | (tall ? Qt::AlignTop : Qt::AlignVCenter));
        grid->addWidget(control, row, 1);
    }

    // A section across both columns, below them.
    void addWideSection(const QString &title, QWidget *content)
    {
        m_page->addWidget(sectionHeading(title));
        m_page->addWidget(content, 1);
    }

    void finish()
    {
        for (QGridLayout *column : m_columns)
            column->setRowStretch(column->rowCount(), 1);
    }

private:
    static QLabel *sectionHeading(const QString &title)
    {
        auto *heading = new QLabel(title);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        return heading;
    }

    QVBoxLayout *m_page = nullptr;
    QGridLayout *m_columns[2] = {nullptr, nullptr};
    int m_current = 0;
};

TextFieldUndo *field(const QString &text)
{
    auto *created = new TextFieldUndo;
    created->setText(text);
    return created;
}

void addTextFields(ControlGallery &gallery)
{
    gallery.addSection(QStringLiteral("Text fields"));
    gallery.addRow(QStringLiteral("Plain"), field(QStringLiteral("Spring newsletter")));

    auto *number = field(QStringLiteral("1250"));
    number->NumberField = true;
    gallery.addRow(QStringLiteral("Number"), number);

    auto *currency = field(QStringLiteral("12.5"));
    currency->CurrencyField = true;
    currency->ValidateFieldTVX();
    gallery.addRow(QStringLiteral("Currency"), currency);

    auto *link = field(QStringLiteral("www.example.com/subscribe"));
    link->URLField = true;
    gallery.addRow(QStringLiteral("URL"), link);

    auto *password = field(QStringLiteral("secret"));
    password->setPassword(true);
    gallery.addRow(QStringLiteral("Password"), password);

    auto *cue = field(QString());
    cue->setCueText(QStringLiteral("Search recipients"));
    gallery.addRow(QStringLiteral("Cue text"), cue);

    auto *readOnly = field(QStringLiteral("smtp.example.com:587"));
    readOnly->setReadOnly(true);
    gallery.addRow(QStringLiteral("Read-only"), readOnly);

    auto *right = field(QStringLiteral("42"));
    right->setAlignmentCode(3);
    right->setLimitText(5);
    gallery.addRow(QStringLiteral("Right, 5 max"), right);
}

void addTextArea(ControlGallery &gallery)
{
    gallery.addSection(QStringLiteral("Text area"));
    auto *area = new TextAreaUndo;
    area->setMinimumHeight(150);
    QTextCursor cursor(area->document());
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCharFormat coloured;
    coloured.setForeground(QColor(0xC0, 0x30, 0x30));
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    cursor.insertText(QStringLiteral("Dear "), plain);
    cursor.insertText(QStringLiteral("(~ Recipient->FirstName ~)"), bold);
    cursor.insertText(QStringLiteral(",\nthe "), plain);
    cursor.insertText(QStringLiteral("spring issue"), italic);
    cursor.insertText(QStringLiteral(" is out, with "), plain);
    cursor.insertText(QStringLiteral("twelve new recipes"), coloured);
    cursor.insertText(QStringLiteral(" and a "), plain);
    cursor.insertText(QStringLiteral("reader survey"), underlined);
    cursor.insertText(QStringLiteral(".\n"), plain);
    cursor.insertText(QStringLiteral("Centred closing line"), plain);
    area->setParaghraphAlignments({1, 1, 2});
    area->document()->clearUndoRedoStacks();
    gallery.addRow(QStringLiteral("Styled"), area);
}

void addChoices(ControlGallery &gallery)
{
    gallery.addSection(QStringLiteral("Choices"));
    auto *combo = new ComboBoxUndo;
    combo->AddRowWithTagTVX(QStringLiteral("smtp.example.com"), 1);
    combo->AddRowWithTagTVX(QStringLiteral("mail.example.org"), 2);
    combo->setText(QStringLiteral("smtp.example.com"));
    gallery.addRow(QStringLiteral("Combo box"), combo);

    auto *popup = new PopupMenuTVX;
    popup->AddRowWithTagTVX(QStringLiteral("Normal"), QStringLiteral("3"), PictureAssets::Pair(QStringLiteral("picAppIcon")),
                            false);
    popup->AddRowWithTagTVX(QStringLiteral("Urgent"), QStringLiteral("1"),
                            PictureAssets::Pair(QStringLiteral("picModernAlert16px")), false);
    popup->AddRowWithTagTVX(QStringLiteral("Low"), QStringLiteral("5"), nullptr, false);
    popup->SetPopupSelectionTVX(QStringLiteral("1"), true, 0, false);
    gallery.addRow(QStringLiteral("Popup menu"), popup);

    auto *checked = new CheckboxTVX(QStringLiteral("Check for updates at start-up"));
    checked->setValue(true);
    gallery.addRow(QStringLiteral("Checkbox"), checked);
    auto *mixed = new CheckboxTVX(QStringLiteral("Some recipients chosen"));
    mixed->SetIndeterminate();
    gallery.addRow(QStringLiteral("Indeterminate"), mixed);
    gallery.addRow(QStringLiteral("Unchecked"), new CheckboxTVX(QStringLiteral("Include the system profile")));
}

void addDateField(ControlGallery &gallery)
{
    gallery.addSection(QStringLiteral("Date field"));
    auto *date = new DateFieldTVX;
    date->on.Open = [date] { date->SetCurrentDate(FWDate::fromFields(2015, 3, 7)); };
    date->setMaximumWidth(120);
    gallery.addRow(QStringLiteral("Date"), date);
}

// The list sidebar of a message window: section headers, pictures and
// count badges in the source-list style.
SidebarListbox *listSidebar()
{
    auto *sidebar = new SidebarListbox;
    sidebar->BackgroundStyle(2);
    sidebar->HasRightBorder(true);
    sidebar->SkipDefaultIndent = true;
    sidebar->SearchOnKeydown = true;
    sidebar->CustomRowPictureColumn = -1;
    sidebar->setFixedWidth(200);
    const PictureTVXPtr lists = PictureAssets::Pair(QStringLiteral("picToolbarAddressLists"));
    const PictureTVXPtr variables = PictureAssets::Pair(QStringLiteral("picToolbarVariableLists"));
    const auto small = [](const PictureTVXPtr &picture) { return picture->ScaleTVX(16, 16, true, true, true, true); };
    sidebar->AddRowSmartTVX(QStringLiteral("ADDRESS LISTS"), true, QVariant(), nullptr, 0);
    const QList<QPair<QString, int>> addressLists{
        {QStringLiteral("Customers"), 1284}, {QStringLiteral("Newsletter"), 56}, {QStringLiteral("Staff"), 12}};
    for (const auto &[name, count] : addressLists) {
        sidebar->AddRowSmartTVX(name, false, name, small(lists), 0);
        sidebar->RowShowCount(sidebar->LastIndex(), true);
        sidebar->RowCountBoxValue(sidebar->LastIndex(), count);
    }
    sidebar->AddRowSmartTVX(QStringLiteral("VARIABLE LISTS"), true, QVariant(), nullptr, 0);
    sidebar->AddRowSmartTVX(QStringLiteral("Greetings"), false, 1, small(variables), 0);
    sidebar->AddRowSmartTVX(QStringLiteral("Signatures"), false, 2, small(variables), 0);
    sidebar->RowShowCount(sidebar->LastIndex(), true);
    sidebar->RowCountBoxValue(sidebar->LastIndex(), QStringLiteral("new"));
    sidebar->ListIndex(1);
    return sidebar;
}

// A record table: striped rows under a heading, header rows with badges,
// a checkbox in each record and a bounced record in its own colour.
SidebarListbox *recordTable()
{
    auto *records = new SidebarListbox;
    records->BackgroundStyle(1);
    records->HasHeading(true);
    records->ColumnCount(5);
    records->Heading(-1, QStringLiteral("Send\tFirst name\tLast name\tE-mail address\tStatus"));
    records->ColumnWidths(QStringLiteral("50,100,110,*,90"));
    records->SelectionType(1);
    records->EnableDrag(true);
    records->SearchOnKeydown = true;
    records->DefaultSearchColumn = 1;
    const QList<QStringList> people{
        {"Ada", "Lovelace", "ada@example.org", "Sent"},
        {"Grace", "Hopper", "grace.hopper@example.org", "Ready"},
        {"Alan", "Turing", "alan@example.net", "Bounced"},
        {"Barbara", "Liskov", "liskov@example.com", "Ready"},
        {"Edsger", "Dijkstra", "ewd@example.org", "Unsubscribe"},
        {"Katherine", "Johnson", "kj@example.org", "Ready"},
        {"Donald", "Knuth", "knuth@example.edu", "Sent"},
        {"Margaret", "Hamilton", "margaret@example.com", "Ready"},
    };
    int index = 0;
    for (const QString &section : {QStringLiteral("Europe"), QStringLiteral("Elsewhere")}) {
        records->AddRow({QString(), section});
        records->RowIsHeader(records->LastIndex(), true);
        records->RowShowCount(records->LastIndex(), true);
        records->RowCountBoxValue(records->LastIndex(), 4);
        for (int i = 0; i < 4; ++i, ++index) {
            const QStringList &person = people.at(index);
            records->AddRow({QString(), person.at(0), person.at(1), person.at(2), person.at(3)});
            const int row = records->LastIndex();
            records->CellHasCheckBoxTVX(row, 0, true);
            records->CellCheck(row, 0, index % 3 != 1);
            if (person.at(3) == QLatin1String("Bounced")) {
                records->UseAltRowTextColor(row, true);
                records->RowTextColor(row, QColor(0xB0, 0x20, 0x20));
            }
        }
    }
    // Two ordinary records selected, the bounced one left in its colour.
    records->Selected(1, true);
    records->Selected(2, true);
    return records;
}

// Answers the record table, which takes the focus once the window shows,
// so its selection is seen as that of the list in use.
SidebarListbox *addSidebarLists(ControlGallery &gallery)
{
    auto *pair = new QWidget;
    auto *layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(listSidebar());
    SidebarListbox *records = recordTable();
    layout->addWidget(records, 1);
    pair->setMinimumHeight(300);
    gallery.addWideSection(QStringLiteral("Sidebar lists"), pair);
    return records;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    CoreBasicUI::loadHighlightColors();

    ControlGallery gallery;
    gallery.useColumn(0);
    addTextFields(gallery);
    addDateField(gallery);
    gallery.useColumn(1);
    addTextArea(gallery);
    addChoices(gallery);
    gallery.finish();
    SidebarListbox *records = addSidebarLists(gallery);
    gallery.resize(1000, 820);
    gallery.show();
    gallery.activateWindow();
    records->setFocus();
    return QApplication::exec();
}
