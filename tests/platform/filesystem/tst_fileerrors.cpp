// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filesystem/FileErrors.h"

#include <QLocale>
#include <QTest>

#include <cerrno>
#include <limits>

using namespace FolderItemExtension;

class TestFileErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // sizeText sets the default locale for each row, so it is reset to C after every test
    // function. Later tests then start from the same locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void errorText_data()
    {
        // Known codes give a title of the form "Name (Code n)." plus an explanation. -5000 is the
        // one row written "(-5000)" without "Code". Unknown codes, 0 included, get the generic
        // title and no explanation.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("-5000") << -5000 << "Access denied (-5000)."
                               << "The current user does not have the applicable permissions to the file.";
        QTest::newRow("-33") << -33 << "Directory is full (Code -33)."
                             << "The destination directory was full.";
        QTest::newRow("-34") << -34 << "No space left on disk (Code -34)."
                             << "The destination disk was full.";
        QTest::newRow("100") << 100 << "DestDoesNotExistError (Code 100)."
                             << "Destination does not exist. CopyFileTo or MoveFileTo.";
        QTest::newRow("101") << 101 << "FileNotFound (Code 101)."
                             << "The file was not found.";
        QTest::newRow("102") << 102 << "AccessDenied (Code 102)."
                             << "Access was denied.";
        QTest::newRow("103") << 103 << "NotEnoughMemory (Code 103)."
                             << "The system has run out of available memory.";
        QTest::newRow("104") << 104 << "FileInUse (Code 104)."
                             << "The file is in use.";
        QTest::newRow("105") << 105 << "InvalidName (Code 105)."
                             << "Invalid name specified.";
        QTest::newRow("unknown 31") << 31 << "Unknown File System Error (Code 31)."
                                    << "";
        QTest::newRow("unknown 0") << 0 << "Unknown File System Error (Code 0)."
                                   << "";
        QTest::newRow("unknown 106") << 106 << "Unknown File System Error (Code 106)."
                                     << "";
        QTest::newRow("unknown -35") << -35 << "Unknown File System Error (Code -35)."
                                     << "";
    }
    void errorText()
    {
        QFETCH(int, code);
        QFETCH(QString, title);
        QFETCH(QString, explanation);
        // With true only the title is returned. With false the explanation follows after a blank
        // line, and a code with no explanation returns the title alone.
        QCOMPARE(RetrieveFolderItemErrMsg(code, true), title);
        QCOMPARE(RetrieveFolderItemErrMsg(code, false),
                 explanation.isEmpty() ? title : title + QStringLiteral("\n\n") + explanation);
    }

    void errnoMapsToFileItemCodes_data()
    {
        // Several errno values fold into one file item code: EACCES and EPERM both give 102, and
        // ENOSPC and EDQUOT both give -34. An errno with no mapping comes back negated, as EIO
        // does, while 0 stays 0.
        QTest::addColumn<int>("errnoValue");
        QTest::addColumn<int>("code");
        QTest::newRow("no error") << 0 << 0;
        QTest::newRow("EACCES") << EACCES << 102;
        QTest::newRow("EPERM") << EPERM << 102;
        QTest::newRow("ENOENT") << ENOENT << 101;
        QTest::newRow("ENOSPC") << ENOSPC << -34;
        QTest::newRow("EDQUOT") << EDQUOT << -34;
        QTest::newRow("EMLINK") << EMLINK << -33;
        QTest::newRow("EBUSY") << EBUSY << 104;
        QTest::newRow("ETXTBSY") << ETXTBSY << 104;
        QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 105;
        QTest::newRow("EINVAL") << EINVAL << 105;
        QTest::newRow("ENOMEM") << ENOMEM << 103;
        QTest::newRow("other errno passes through negated") << EIO << -EIO;
        // Network errnos share numbers with the file item's own codes.
        QTest::newRow("ECONNRESET is not FileInUse") << ECONNRESET << -ECONNRESET;
        // -ERANGE is the code of a full disk; a range error is no such thing.
        QTest::newRow("ERANGE is not a full disk") << ERANGE << ERANGE;
    }
    void errnoMapsToFileItemCodes()
    {
        QFETCH(int, errnoValue);
        QFETCH(int, code);
        QCOMPARE(FrameworkErrorCodeFromErrno(errnoValue), code);
    }

    // Failures of the system calls themselves: the file item's text where
    // it has one, else the failure named, never a bare "Unknown".
    void reasonOfAFailedCall_data()
    {
        // Errnos with a file item code use that code's title and explanation. EROFS, EFBIG and EIO
        // have texts of their own, shown under the negated errno. Any other errno gets the unknown
        // title with the system's message for that errno as its explanation.
        QTest::addColumn<int>("errnoValue");
        QTest::addColumn<QString>("text");
        QTest::newRow("ENOSPC") << ENOSPC << "No space left on disk (Code -34).\n\nThe destination disk was full.";
        QTest::newRow("EACCES") << EACCES << "AccessDenied (Code 102).\n\nAccess was denied.";
        QTest::newRow("EROFS") << EROFS
                               << "Read-only file system (Code -30).\n\n"
                                  "The destination disk or folder can only be read, not written to.";
        QTest::newRow("EFBIG") << EFBIG
                               << "File too large (Code -27).\n\nThe file would be larger than this system allows "
                                  "(a limit on file sizes, or the disk's own limit).";
        QTest::newRow("EIO") << EIO << "Input/output error (Code -5).\n\nThe disk could not be read or written.";
        QTest::newRow("ELOOP, in the system's words")
            << ELOOP << "Unknown File System Error (Code -40).\n\n" + qt_error_string(ELOOP);
    }
    void reasonOfAFailedCall()
    {
        QFETCH(int, errnoValue);
        QFETCH(QString, text);
        // The full text is expected here: title, blank line and explanation, in the same form as
        // RetrieveFolderItemErrMsg(code, false).
        QCOMPARE(FileErrorText(errnoValue), text);
    }

    void sizeText_data()
    {
        // mode 0 picks a decimal unit by size, -1 picks a binary unit by size, and 1..9 force
        // bytes, KB, KiB, MB, MiB, GB, GiB, TB and TiB in turn. Any other mode gives an empty
        // text. keptDecimal is the text for a third argument of true, cutDecimal for false.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("bytes");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("keptDecimal");
        QTest::addColumn<QString>("cutDecimal");
        const QString en = QStringLiteral("en_US");
        QTest::newRow("0 bytes") << en << 0.0 << 0 << "0 bytes"
                                 << "0 bytes";
        QTest::newRow("1 byte") << en << 1.0 << 0 << "1 byte"
                                << "1 byte";
        QTest::newRow("999 bytes") << en << 999.0 << 0 << "999 bytes"
                                   << "999 bytes";
        // Decimal units begin at 1000, so 1000 bytes is already 1 KB. Binary units begin at 1024,
        // so 1000 and 1023 stay in bytes with grouping.
        QTest::newRow("1,000 decimal") << en << 1000.0 << 0 << "1 KB"
                                       << "1 KB";
        QTest::newRow("1,000 binary") << en << 1000.0 << -1 << "1,000 bytes"
                                      << "1,000 bytes";
        QTest::newRow("1,023 binary") << en << 1023.0 << -1 << "1,023 bytes"
                                      << "1,023 bytes";
        // A size of -1 or NaN gives "--" in every mode, even the invalid mode 12. The unknown-size
        // check therefore comes before the mode check, unlike the "no such mode" row, which gives
        // an empty text.
        QTest::newRow("unknown size, decimal") << en << -1.0 << 0 << "--"
                                               << "--";
        QTest::newRow("unknown size, MiB") << en << -1.0 << 5 << "--"
                                           << "--";
        QTest::newRow("unknown size, no mode") << en << -1.0 << 12 << "--"
                                               << "--";
        QTest::newRow("not a number") << en << std::numeric_limits<double>::quiet_NaN() << 0 << "--"
                                      << "--";
        // Any other negative size is formatted by its magnitude: -2048 with mode -1 gives 2 KiB.
        QTest::newRow("negative like positive") << en << -2048.0 << -1 << "2 KiB"
                                                << "2 KiB";
        QTest::newRow("1 MiB in decimal") << en << 1048576.0 << 0 << "1 MB"
                                          << "1 MB";
        // 1500000 bytes is 1.5 MB. The kept form shows one decimal; the cut form truncates it to 1
        // MB. A whole result such as 1.0 is shown without ".0".
        QTest::newRow("1.5 MB") << en << 1500000.0 << 0 << "1.5 MB"
                                << "1 MB";
        // The unit is chosen before rounding. 999999999 is 999.999999 MB, which rounds to 1,000 MB
        // and does not move up to GB. The same happens with 999999 giving 1,000 KB.
        QTest::newRow("rounded up stays in MB") << en << 999999999.0 << 0 << "1,000 MB"
                                                << "1,000 MB";
        QTest::newRow("kilobytes round") << en << 999999.0 << 0 << "1,000 KB"
                                         << "1,000 KB";
        QTest::newRow("2.5 GB") << en << 2.5e9 << 0 << "2.5 GB"
                                << "2 GB";
        QTest::newRow("terabytes have no ceiling") << en << 5e15 << 0 << "5,000 TB"
                                                   << "5,000 TB";
        // 1048575 bytes is just under 1 MiB, so the unit stays KiB; 1023.999 then rounds to 1,024
        // KiB.
        QTest::newRow("just under 1 MiB") << en << 1048575.0 << -1 << "1,024 KiB"
                                          << "1,024 KiB";
        QTest::newRow("1.5 MiB by size") << en << 1572864.0 << -1 << "1.5 MiB"
                                         << "1 MiB";
        QTest::newRow("3 GiB by size") << en << 3.0 * 1073741824.0 << -1 << "3 GiB"
                                       << "3 GiB";
        QTest::newRow("5 TiB by size") << en << 5.0 * 1099511627776.0 << -1 << "5 TiB"
                                       << "5 TiB";
        QTest::newRow("mode bytes") << en << 1234567.0 << 1 << "1,234,567 bytes"
                                    << "1,234,567 bytes";
        // KB and KiB never show a decimal and round to whole numbers: 1500 gives 2 KB and 1536
        // gives 2 KiB in both forms.
        QTest::newRow("mode KB rounds") << en << 1500.0 << 2 << "2 KB"
                                        << "2 KB";
        QTest::newRow("mode KiB") << en << 1536.0 << 3 << "2 KiB"
                                  << "2 KiB";
        // 1234560000 bytes is 1234.56 MB. Kept, it rounds to one decimal, 1,234.6. Cut, it
        // truncates to 1,234 instead of rounding up.
        QTest::newRow("mode MB cuts, not rounds") << en << 1234560000.0 << 4 << "1,234.6 MB"
                                                  << "1,234 MB";
        QTest::newRow("mode MiB") << en << 1572864.0 << 5 << "1.5 MiB"
                                  << "1 MiB";
        QTest::newRow("mode GB") << en << 1.25e9 << 6 << "1.3 GB"
                                 << "1 GB";
        QTest::newRow("mode GiB") << en << 3.0 * 1073741824.0 << 7 << "3 GiB"
                                  << "3 GiB";
        QTest::newRow("mode TB") << en << 1.2345e12 << 8 << "1.2 TB"
                                 << "1 TB";
        QTest::newRow("mode TiB") << en << 2.5 * 1099511627776.0 << 9 << "2.5 TiB"
                                  << "2 TiB";
        QTest::newRow("no such mode") << en << 5e15 << 12 << ""
                                      << "";
        const QString de = QStringLiteral("de_DE");
        QTest::newRow("German decimal mark") << de << 2500000.0 << 0 << "2,5 MB"
                                             << "2 MB";
        QTest::newRow("German whole decimal") << de << 2000000.0 << 0 << "2 MB"
                                              << "2 MB";
        // German grouping uses a dot, so 1.234 KB here means one thousand two hundred thirty-four,
        // not a decimal.
        QTest::newRow("German grouping is no decimal") << de << 1234000.0 << 2 << "1.234 KB"
                                                       << "1.234 KB";
        QTest::newRow("German grouped bytes") << de << 1234.0 << 1 << "1.234 bytes"
                                              << "1.234 bytes";
        // Grouping with a comma is expected even in the C locale.
        QTest::newRow("C locale still groups") << QStringLiteral("C") << 1234567.0 << 1 << "1,234,567 bytes"
                                               << "1,234,567 bytes";
    }
    void sizeText()
    {
        QFETCH(QString, locale);
        QFETCH(double, bytes);
        QFETCH(int, mode);
        QFETCH(QString, keptDecimal);
        QFETCH(QString, cutDecimal);
        // FormatFileSize is expected to follow the default locale, so it is set before both calls
        // and restored in cleanup.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(FormatFileSize(bytes, mode, true), keptDecimal);
        QCOMPARE(FormatFileSize(bytes, mode, false), cutDecimal);
    }
};

QTEST_GUILESS_MAIN(TestFileErrors)
#include "tst_fileerrors.moc"
