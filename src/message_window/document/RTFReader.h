// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_window/document/StyledBody.h"
#include "platform/text/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <optional>

// Reads RTF into styled text, one pass over the bytes; see RTFData for what
// it understands. One reader reads one text.
class RTFReader
{
public:
    explicit RTFReader(QByteArrayView rtf);
    StyledBody read();

private:
    // Where bytes go: Text into the body, Skip nowhere, FontTable and ColourTable into their
    // entries.
    enum class Destination { Text, Skip, FontTable, ColourTable };

    // What a character is written with; compared to tell where runs end.
    struct CharState
    {
        int font = 0;
        // 24 half-points are 12 points.
        int halfPoints = 24;
        // Index into m_colours.
        int colour = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        // Any differing field starts a new run in textByte and textUnit.
        bool operator==(const CharState &) const = default;
    };
    // Pushed on '{' and restored on '}'.
    struct GroupState
    {
        CharState chars;
        qint32 alignment = StyledBody::AlignDefault;
        int unicodeSkip = 1;
        Destination destination = Destination::Text;
    };
    struct Font
    {
        QString name;
        int codePage = 0; // 0: the document's
    };

    void parse();
    void openGroup();
    void closeGroup();
    void controlWord();
    void controlSymbol(char symbol);
    void word(const QByteArray &name, bool hasParameter, qint32 parameter);
    bool fontTableWord(const QByteArray &name, qint32 parameter);
    bool colourTableWord(const QByteArray &name, qint32 parameter);
    bool characterWord(const QByteArray &name, bool hasParameter, qint32 parameter);
    bool paragraphWord(const QByteArray &name);
    bool symbolWord(const QByteArray &name);
    bool destinationWord(const QByteArray &name);

    // One character of the fallback text after \uN is skipped per call that
    // answers true.
    bool skipsFallback();
    void textByte(char byte);
    void textUnit(char16_t unit);
    void paragraphBreak();
    void flushFontNameBytes();
    void fontNameUnit(char16_t unit);
    void commitFont();
    void commitColour();
    void flushBytes();
    void flushText();
    StyleRun styleOf(const CharState &chars) const;
    TextEncoding encodingFor(int codePage);
    int codePageOf(int font) const;

    // Only a view: the bytes given to the constructor must outlive read().
    QByteArrayView m_input;
    qsizetype m_position = 0;

    QList<GroupState> m_groups;
    GroupState m_state;
    // Braces opened beyond kMaxDepth and not yet closed.
    int m_overflowDepth = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_starred = false;
    int m_skipFallback = 0;

    // Used until \ansicpg, \mac, \pc or \pca changes it.
    int m_documentCodePage = 1252;
    int m_defaultFont = 0;
    QHash<int, Font> m_fonts;
    // Number of the font-table entry being collected.
    int m_fontNumber = 0;
    int m_fontCodePage = 0;
    QByteArray m_fontNameBytes;
    QString m_fontName;
    // One entry per ';' in the colour table; nullopt is the automatic colour.
    QList<std::optional<QRgb>> m_colours;
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
    QHash<int, TextEncoding> m_encodings;

    StyledBody m_body;
    // Alignment of each ended paragraph, in order; read() adds the last.
    QList<qint32> m_alignments;
    // The pending run: its state, bytes not yet decoded, and decoded text.
    CharState m_pendingState;
    QByteArray m_pendingBytes;
    QString m_pendingText;
};
