// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the window's pieces and section icons: each piece asks
// for its picture pair as it paints, each icon canvas takes its own as it
// opens.
#include "message_window/wndMessage.h"

#include "ui/services/PictureAssets.h"

namespace {

// Turns a Latin-1 asset name into the picture pair PictureAssets gives for it. Every icon and
// backdrop in this file goes through here, so an asset is named only by its string below.
PictureTVXPtr pair(const char *asset)
{
    return PictureAssets::Pair(QString::fromLatin1(asset));
}

} // namespace

// The backdrop is set once, when the canvas opens, rather than on each paint.
void wndMessage::cvsIconMessageFormat_Open(CanvasTVX *control)
{
    control->BackdropTVX(pair("picIconSmallMessageFormat"));
}

void wndMessage::cvsIconAddressing_Open(CanvasTVX *control)
{
    control->BackdropTVX(pair("picIconSmallAddressing"));
}

void wndMessage::cvsIconSubject_Open(CanvasTVX *control)
{
    control->BackdropTVX(pair("picIconSmallSubject"));
}

void wndMessage::cvsIconMessage_Open(CanvasTVX *control)
{
    control->BackdropTVX(pair("picIconSmallMessage"));
}

// The styled and coded editors' link buttons both ask for picIconSmallLink.
PictureTVXPtr wndMessage::btnStyleInsertLink_ProvideIcons(UtilityButtonBar *control)
{
    // The bar argument is ignored, so the same pair comes back whichever bar asks.
    Q_UNUSED(control);
    return pair("picIconSmallLink");
}

// This asset is shared with btnStyleInsertImageHTML.
PictureTVXPtr wndMessage::btnStyleInsertImage_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallPicture");
}

// picIconSmallColor serves four buttons: this one, both text-colour buttons and the coded editor's
// background button.
PictureTVXPtr wndMessage::btnStyleSetBackgroundColor_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallColor");
}

// The three alignment buttons here and their three HTML counterparts use the same three assets.
PictureTVXPtr wndMessage::btnStyleAlignLeft_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallAlignLeft");
}

PictureTVXPtr wndMessage::btnStyleAlignCenter_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallAlignCenter");
}

PictureTVXPtr wndMessage::btnStyleAlignRight_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallAlignRight");
}

// The date buttons of all three editors share picIconSmallDate.
PictureTVXPtr wndMessage::btnStyleInsertDateObject_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallDate");
}

// The variable buttons of the styled, coded and plain editors all pass this exact string.
PictureTVXPtr wndMessage::btnStyleInsertVariableData_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("piciconSmallVariableInsert");
}

// The recipient-data buttons of all three editors share this asset.
PictureTVXPtr wndMessage::btnStyleInsertAddressDataTo_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallAddressDataRecipient");
}

// Shared with btnStyleTextSizeHTML.
PictureTVXPtr wndMessage::btnStyleTextSize_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallTextSize");
}

PictureTVXPtr wndMessage::btnStyleTextColor_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallColor");
}

PictureTVXPtr wndMessage::btnStyleTextSizeHTML_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallTextSize");
}

PictureTVXPtr wndMessage::btnStyleTextColorHTML_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallColor");
}

PictureTVXPtr wndMessage::btnStyleAlignLeftHTML_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallAlignLeft");
}

PictureTVXPtr wndMessage::btnStyleAlignCenterHTML_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallAlignCenter");
}

PictureTVXPtr wndMessage::btnStyleAlignRightHTML_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallAlignRight");
}

// The sender-data buttons of all three editors share picIconSmallAddressDataSender.
PictureTVXPtr wndMessage::btnStyleInsertAddressDataFromHTML_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallAddressDataSender");
}

PictureTVXPtr wndMessage::btnStyleInsertVariableDataHTML_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("piciconSmallVariableInsert");
}

PictureTVXPtr wndMessage::btnStyleInsertDateObjectHTML_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallDate");
}

PictureTVXPtr wndMessage::btnStyleInsertImageHTML_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallPicture");
}

PictureTVXPtr wndMessage::btnStyleInsertLinkHTML_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallLink");
}

PictureTVXPtr wndMessage::btnStyleSetBackgroundColorHTML_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallColor");
}

PictureTVXPtr wndMessage::btnStyleInsertAddressDataToPlain_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallAddressDataRecipient");
}

PictureTVXPtr wndMessage::btnStyleInsertVariableDataPlain_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("piciconSmallVariableInsert");
}

PictureTVXPtr wndMessage::btnStyleInsertDateObjectPlain_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallDate");
}

PictureTVXPtr wndMessage::btnStyleInsertAddressDataFrom_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallAddressDataSender");
}

PictureTVXPtr wndMessage::btnStyleInsertAddressDataToHTML_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallAddressDataRecipient");
}

PictureTVXPtr wndMessage::btnStyleInsertAddressDataFromPlain_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picIconSmallAddressDataSender");
}

// picGlyphAdd serves six add or create buttons across attachments, headers, address lists,
// variable lists and their records.
PictureTVXPtr wndMessage::cvsAttachmentsAdd_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphAdd");
}

// picGlyphRemove serves the six matching remove or delete buttons.
PictureTVXPtr wndMessage::cvsAttachmentsRemove_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphRemove");
}

void wndMessage::cvsIconPriority_Open(CanvasTVX *control)
{
    control->BackdropTVX(pair("picIconSmallPriority"));
}

void wndMessage::cvsIconType_Open(CanvasTVX *control)
{
    control->BackdropTVX(pair("picIconSmallType"));
}

PictureTVXPtr wndMessage::btnHeaderRemove_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphRemove");
}

// picGlyphPencil serves five edit buttons: headers, both kinds of list and both kinds of record.
PictureTVXPtr wndMessage::btnHeaderEdit_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphPencil");
}

PictureTVXPtr wndMessage::btnHeaderAdd_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphAdd");
}

PictureTVXPtr wndMessage::btnAddressListsCreate_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphAdd");
}

PictureTVXPtr wndMessage::btnAddressListsEdit_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphPencil");
}

PictureTVXPtr wndMessage::btnAddressListsDelete_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphRemove");
}

PictureTVXPtr wndMessage::btnAddressListRecord_Create_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphAdd");
}

PictureTVXPtr wndMessage::btnAddressListRecord_Edit_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphPencil");
}

PictureTVXPtr wndMessage::btnAddressListRecord_Delete_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphRemove");
}

// Only address records have a menu glyph; the variable-record bar provides none.
PictureTVXPtr wndMessage::btnAddressListRecord_Menu_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphMenu");
}

// Import and export glyphs are shared by address and variable records.
PictureTVXPtr wndMessage::btnAddressListRecord_Import_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphImport");
}

PictureTVXPtr wndMessage::btnAddressListRecord_Export_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphExport");
}

PictureTVXPtr wndMessage::btnVariableListsCreate_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphAdd");
}

PictureTVXPtr wndMessage::btnVariableListsEdit_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphPencil");
}

PictureTVXPtr wndMessage::btnVariableListsDelete_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphRemove");
}

PictureTVXPtr wndMessage::btnVariableListRecord_Create_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphAdd");
}

PictureTVXPtr wndMessage::btnVariableListRecord_Edit_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphPencil");
}

PictureTVXPtr wndMessage::btnVariableListRecord_Delete_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphRemove");
}

PictureTVXPtr wndMessage::btnVariableListRecord_Import_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphImport");
}

PictureTVXPtr wndMessage::btnVariableListRecord_Export_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphExport");
}

// This is the only user of picGlyphEye.
PictureTVXPtr wndMessage::cvsAttachmentsReveal_ProvideIcons(UtilityButtonBar *control)
{
    Q_UNUSED(control);
    return pair("picGlyphEye");
}

void wndMessage::cvsIconMailingScope_Open(CanvasTVX *control)
{
    control->BackdropTVX(pair("picIconSmallMailingScope"));
}

// The POP3 and SMTP sections show the same authentication picture.
void wndMessage::cvsIconMailingPOP3_Open(CanvasTVX *control)
{
    control->BackdropTVX(pair("picIconSmallAuthentication"));
}

void wndMessage::cvsIconMailingSMTP_Open(CanvasTVX *control)
{
    control->BackdropTVX(pair("picIconSmallAuthentication"));
}

// This is the only user of picIconSmallStop.
void wndMessage::cvsIconImportantNotice_Open(CanvasTVX *control)
{
    control->BackdropTVX(pair("picIconSmallStop"));
}

// The Additional section has an asset of its own.
void wndMessage::cvsIconAdditional_Open(CanvasTVX *control)
{
    control->BackdropTVX(pair("picIconSmallAdditional"));
}
