// SPDX-License-Identifier: GPL-3.0-or-later
// The pane's controls and pages; what they do is in ccBugReporterActions.cpp.
#include "reporting/ccBugReporter.h"

#include "platform/gui/SystemLook.h"
#include "reporting/core/ProblemReportSender.h"
#include "ui/layout/ControlAnchors.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/ProgressWheel.h"
#include "ui/layout/Separator.h"
#include "ui/services/CanvasTVX.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"

#include <QApplication>
#include <QPushButton>

namespace {

// The pane's design size; every control's rectangle below is given in these coordinates.
constexpr QSize kDesignSize(600, 550);

// The font of every control on the pane, made bold for the headings.
QFont systemFont(bool bold = false, double size = 0)
{
    QFont font = SystemLook::font(QStringLiteral("System"), size);
    font.setBold(bold);
    return font;
}

fw::Label *label(QWidget *page, const QString &name, const QRect &design, QStringView locks, const QString &text,
                 qint32 align, bool multiLine, const QFont &font)
{
    // Shared by every label of the three pages; the caller chooses page, alignment, wrapping and
    // font.
    auto *control = new fw::Label(page);
    control->setObjectName(name);
    control->setFont(font);
    control->setTextAlign(align);
    control->setMultiLine(multiLine);
    control->setText(text);
    ControlAnchors::anchor(control, design, locks);
    return control;
}

QPushButton *button(QWidget *page, const QString &name, const QRect &design, QStringView locks, const QString &text)
{
    auto *control = new QPushButton(text, page);
    control->setObjectName(name);
    // Buttons use the same system font as the rest of the pane.
    control->setFont(systemFont());
    // Neither Return nor Escape presses a button of this pane.
    control->setAutoDefault(false);
    // Clears the default flag as well, so no button is pressed by Return even when it has focus.
    control->setDefault(false);
    ControlAnchors::anchor(control, design, locks);
    return control;
}

TextFieldUndo *field(QWidget *page, const QString &name, const QRect &design, const QString &cue)
{
    // Every single-line field is anchored to the left, top and right, and shows its cue text until
    // the user types.
    auto *control = new TextFieldUndo(page);
    control->setObjectName(name);
    control->setFont(systemFont());
    control->setCueText(cue);
    ControlAnchors::anchor(control, design, u"LTR");
    return control;
}

CanvasTVX *canvas(QWidget *page, const QString &name, const QRect &design)
{
    auto *control = new CanvasTVX(page);
    control->setObjectName(name);
    // Canvases take no focus, so Tab skips them.
    control->setFocusPolicy(Qt::NoFocus);
    ControlAnchors::anchor(control, design, u"LT");
    return control;
}

} // namespace

// A caption of the lblBigInfo set; both members share one object name and differ by index.
ccBugReporter::BigInfoLabel::BigInfoLabel(qint32 index, QWidget *parent)
    : fw::Label(parent)
    , m_index(index)
{
    setObjectName(QStringLiteral("lblBigInfo"));
    // The index is kept as a member for index() and also set as the dynamic property "Index".
    setProperty("Index", index);
}

ccBugReporter::ccBugReporter(QWidget *parent)
    : ContainerTVX(parent)
    , m_sender(new ProblemReportSender(this))
{
    setObjectName(QStringLiteral("ccBugReporter"));
    // Starts at the design size, so the anchors set in CreateControls begin from matching
    // geometry.
    resize(kDesignSize);
    // The pane takes no focus itself; Tab goes through its controls.
    setFocusPolicy(Qt::NoFocus);
    CreateControls();
    // repaint, not update, so the pane is redrawn at once whenever the sender asks.
    connect(m_sender, &ProblemReportSender::interfaceUpdateRequested, this, [this] { repaint(); });
    connect(m_sender, &ProblemReportSender::received, this, &ccBugReporter::sktReport_Received);
    connect(m_sender, &ProblemReportSender::failed, this, &ccBugReporter::sktReport_Failed);
}

ccBugReporter::~ccBugReporter()
{
    // Also stops the work when the pane is destroyed without its window having closed first.
    Event_Close();
}

ccBugReporter::BigInfoLabel *ccBugReporter::lblBigInfo(qint32 index) const
{
    // Only indexes 0 and 1 exist; any other index gives nullptr.
    return index == 0 ? m_nameCaption : index == 1 ? m_mailCaption : nullptr;
}

void ccBugReporter::CreateControls()
{
    ControlAnchors::of(this)->setDesignSize(kDesignSize);
    m_panMain = new fw::PagePanel(this);
    m_panMain->setObjectName(QStringLiteral("panMain"));
    // Three pages: the form, the upload and the thanks; each control below is placed on one of
    // them.
    m_panMain->setPanelCount(3);
    ControlAnchors::anchor(m_panMain, QRect(QPoint(0, 0), kDesignSize), u"LTRB");
    for (qint32 page = 0; page < 3; ++page)
        ControlAnchors::of(m_panMain->page(page))->setDesignSize(kDesignSize);
    QWidget *form = m_panMain->page(0);
    QWidget *uploading = m_panMain->page(1);
    QWidget *received = m_panMain->page(2);

    m_bigBoldInfo = label(form, QStringLiteral("lblBigBoldInfo"), {96, 14, 484, 17}, u"LTR",
                          QStringLiteral("Create a technical support ticket."), 0, true, systemFont(true));
    m_shortHelp = label(form, QStringLiteral("lblShortHelp"), {96, 39, 484, 28}, u"LTR",
                        QStringLiteral("Providing as much information as possible can help dramatically reduce the time "
                                       "required to isolate and fix bugs."),
                        0, true, SystemLook::font(QStringLiteral("SmallSystem"), 0));
    m_appIcon = canvas(form, QStringLiteral("cvsAppIcon"), {20, 14, 64, 64});
    m_submit = button(form, QStringLiteral("btnSubmitReport"), {466, 505, 114, 20}, u"RB",
                      QStringLiteral("Send Report"));

    m_busy = new fw::ProgressWheel(uploading);
    m_busy->setObjectName(QStringLiteral("arwBusy"));
    ControlAnchors::anchor(m_busy, {284, 210, 32, 32}, u"LT");
    m_uploading = label(uploading, QStringLiteral("lblUploadingReport"), {20, 254, 560, 34}, u"LTR",
                        QStringLiteral("Uploading report..."), 1, false, systemFont(true, 24));
    m_received = label(received, QStringLiteral("lblReportReceived"), {20, 254, 560, 34}, u"LT",
                       QStringLiteral("Report received. Thank you!"), 1, false, systemFont(true, 24));
    m_smile = canvas(received, QStringLiteral("cvsSmile"), {236, 114, 128, 128});

    m_closeFirst = button(form, QStringLiteral("btnCloseQuitFirstPage"), {96, 505, 80, 20}, u"LB",
                          QStringLiteral("Close"));
    m_closeLast = button(received, QStringLiteral("btnCloseQuitLastPage"), {260, 332, 80, 20}, u"LT",
                         QStringLiteral("Done"));
    m_save = button(form, QStringLiteral("btnSaveReport"), {336, 505, 118, 20}, u"RB", QStringLiteral("Save Report..."));
    // Created hidden.
    m_save->setVisible(false);
    m_viewReport = button(received, QStringLiteral("btnViewReport"), {228, 300, 144, 20}, u"LT",
                          QStringLiteral("View Report Online"));

    m_nameCaption = new BigInfoLabel(0, form);
    m_mailCaption = new BigInfoLabel(1, form);
    // Both captions share font, alignment and anchoring and differ only in text and place.
    const QList<std::pair<BigInfoLabel *, QRect>> captions = {{m_nameCaption, {96, 99, 53, 17}},
                                                              {m_mailCaption, {96, 133, 53, 17}}};
    for (const auto &[caption, design] : captions) {
        caption->setFont(systemFont());
        caption->setTextAlign(2);
        caption->setText(caption == m_nameCaption ? QStringLiteral("Name:") : QStringLiteral("E-Mail:"));
        ControlAnchors::anchor(caption, design, u"LT");
    }
    // The e-mail field is created before the name field; the explicit tab order below still puts
    // the name first.
    m_email = field(form, QStringLiteral("txtEMail"), {161, 130, 419, 22}, QStringLiteral("name@example.com"));
    m_name = field(form, QStringLiteral("txtName"), {161, 96, 419, 22}, QStringLiteral("your full name"));
    m_subjectTitle = label(form, QStringLiteral("lblSubjectTitle"), {96, 178, 484, 17}, u"LTR",
                           QStringLiteral("Subject:"), 0, false, systemFont());
    m_separator = new fw::Separator(form);
    m_separator->setObjectName(QStringLiteral("Separator1"));
    ControlAnchors::anchor(m_separator, {96, 164, 484, 2}, u"LTR");
    m_subject = field(form, QStringLiteral("txtNameOfFeature"), {96, 203, 484, 22},
                      QStringLiteral("a brief description of the problem"));
    m_stepsTitle = label(form, QStringLiteral("lblStepsTitle"), {96, 237, 484, 17}, u"LTR",
                         QStringLiteral("Message:"), 0, false, systemFont());

    m_message = new TextAreaUndo(form);
    m_message->setObjectName(QStringLiteral("txtReproducing"));
    m_message->setFont(systemFont());
    m_message->setMultiLine(true);
    m_message->setStyled(false);
    // Tab leaves the message area instead of inserting a tab character.
    m_message->setTabChangesFocus(true);
    m_message->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ControlAnchors::anchor(m_message, {96, 262, 484, 193}, u"LTRB");

    m_includeProfile = new CheckboxTVX(QStringLiteral("Attach anonymous system information"), form);
    m_includeProfile->setObjectName(QStringLiteral("chkIncludeProfile"));
    m_includeProfile->setFont(systemFont());
    // Checked at the start, so the system information is attached unless the user clears it.
    m_includeProfile->setValue(true);
    ControlAnchors::anchor(m_includeProfile, {96, 467, 484, 18}, u"LRB");

    // Labels, the separator and the icon take no focus.
    QWidget::setTabOrder(m_name, m_email);
    QWidget::setTabOrder(m_email, m_subject);
    QWidget::setTabOrder(m_subject, m_message);
    QWidget::setTabOrder(m_message, m_includeProfile);
    QWidget::setTabOrder(m_includeProfile, m_closeFirst);
    QWidget::setTabOrder(m_closeFirst, m_save);
    QWidget::setTabOrder(m_save, m_submit);
    // A separate chain for the buttons of the last page, not joined to the form's chain.
    QWidget::setTabOrder(m_viewReport, m_closeLast);

    // Each canvas calls its own handler through its Open callback.
    m_appIcon->on.Open = [this] { cvsAppIcon_Open(); };
    m_smile->on.Open = [this] { cvsSmile_Open(); };
    connect(m_submit, &QPushButton::clicked, this, &ccBugReporter::btnSubmitReport_Action);
    connect(m_closeFirst, &QPushButton::clicked, this, &ccBugReporter::btnCloseQuitFirstPage_Action);
    connect(m_closeLast, &QPushButton::clicked, this, &ccBugReporter::btnCloseQuitLastPage_Action);
    connect(m_save, &QPushButton::clicked, this, &ccBugReporter::btnSaveReport_Action);
    connect(m_viewReport, &QPushButton::clicked, this, &ccBugReporter::btnViewReport_Action);
    // The pane always opens on the form page.
    m_panMain->setValue(0);
}

void ccBugReporter::onResized()
{
    // Re-centres the controls of the upload and thanks pages after every resize.
    RepositionControls();
}

void ccBugReporter::RepositionControls()
{
    // These stay centred across the pane; the others keep their places.
    const QList<QWidget *> centred = {m_busy, m_received, m_smile, m_viewReport, m_closeLast};
    // Only x changes: with a width of 600 the busy wheel, 32 wide, sits at (600 - 32) / 2 = 284,
    // its design place; at 800 it moves to 384.
    for (QWidget *control : centred)
        control->move((width() - control->width()) / 2, control->y());
}

qint64 ccBugReporter::RuntimeObjectCount()
{
    qint64 count = 0;
    // The 1 counts the application object itself; findChildren searches all descendants, not only
    // direct children.
    if (QCoreApplication *application = QCoreApplication::instance())
        count += 1 + application->findChildren<QObject *>().size();
    // Each top-level window counts once plus all of its descendants.
    for (QWidget *window : QApplication::topLevelWidgets())
        count += 1 + window->findChildren<QObject *>().size();
    return count;
}
