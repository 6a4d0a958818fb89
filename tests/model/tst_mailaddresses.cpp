// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferences.h"
#include "model/LocalPreferences.h"
#include "model/MailAddresses.h"
#include "model/QMAddressList.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The address every displayForms row formats.
const QString kAddress = QStringLiteral("ann@example.org");

// state 1 stores true and 0 stores false; the third argument, true, leaves the key unset.
void setPreference(const char *key, int state)
{
    // -1 leaves the key unset, so the registered default answers.
    if (state < 0)
        CorePreferences::SetPrefsValue(QLatin1String(key), false, true);
    else
        CorePreferences::SetPrefsValue(QLatin1String(key), state == 1);
}

} // namespace

class TestMailAddresses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        LocalPreferences::install();
        CorePreferences::Load();
    }

    void displayForms_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("preferCompany"); // -1: the registered default (on)
        QTest::addColumn<int>("lastResort");    // -1: unset (off)
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("nameOnly");

        // The name part is quoted and the address follows in angle brackets.
        const QString quotedCompany = QStringLiteral("\"Acme\" <ann@example.org>");
        const QString quotedBoth = QStringLiteral("\"Ann Lee\" <ann@example.org>");
        QTest::newRow("company preferred by default") << "Ann" << "Lee" << "Acme" << -1 << -1 << quotedCompany << "Acme";
        QTest::newRow("company preferred") << "Ann" << "Lee" << "Acme" << 1 << 0 << quotedCompany << "Acme";
        QTest::newRow("names over company") << "Ann" << "Lee" << "Acme" << 0 << 1 << quotedBoth << "Ann Lee";
        QTest::newRow("first name over company")
            << "Ann" << "" << "Acme" << 0 << 1 << QStringLiteral("\"Ann\" <ann@example.org>") << "Ann";
        QTest::newRow("last name over company")
            << "" << "Lee" << "Acme" << 0 << 0 << QStringLiteral("\"Lee\" <ann@example.org>") << "Lee";
        // With the company not preferred and no last resort, the company is ignored and both forms
        // fall back to the bare address.
        QTest::newRow("company alone, no last resort") << "" << "" << "Acme" << 0 << 0 << kAddress << kAddress;
        // With the last resort on, the company is used once there is no first or last name.
        QTest::newRow("company alone, last resort") << "" << "" << "Acme" << 0 << 1 << quotedCompany << "Acme";
        QTest::newRow("both names") << "Ann" << "Lee" << "" << 1 << 1 << quotedBoth << "Ann Lee";
        QTest::newRow("no name at all") << "" << "" << "" << 1 << 1 << kAddress << kAddress;
        // First and last names are joined by one space, so a blank first name gives two leading
        // spaces.
        QTest::newRow("a blank is a name")
            << " " << "Smith" << "" << 0 << 0 << QStringLiteral("\"  Smith\" <ann@example.org>") << "  Smith";
        // Quotes inside a name are copied as they are, without escaping.
        QTest::newRow("quotes are copied")
            << "Ann \"the\"" << "Lee" << "" << 0 << 0 << QStringLiteral("\"Ann \"the\" Lee\" <ann@example.org>")
            << "Ann \"the\" Lee";
    }

    void displayForms()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, company);
        QFETCH(int, preferCompany);
        QFETCH(int, lastResort);
        QFETCH(QString, full);
        QFETCH(QString, nameOnly);
        setPreference("PreferCompanyName", preferCompany);
        setPreference("LastResortCompanyName", lastResort);

        // false asks for the quoted full form and true for the name alone; an empty address gives
        // an empty text whatever the names are.
        QCOMPARE(Engine::ParseMessageAddress(kAddress, first, last, company, false), full);
        QCOMPARE(Engine::ParseMessageAddress(kAddress, first, last, company, true), nameOnly);
        QCOMPARE(Engine::ParseMessageAddress(QString(), first, last, company, false), QString());
        QCOMPARE(Engine::ParseMessageAddress(QString(), first, last, company, true), QString());

        // A record's full name is the name-only form.
        QMContactEntry record{QMAddressList()};
        record.EMailAddress = kAddress;
        record.FirstName = first;
        record.LastName = last;
        record.CompanyName = company;
        QCOMPARE(record.GetFullName(), nameOnly);
    }

    void bareAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        // The address comes from the bracketed part; with either bracket missing, the text is
        // returned unchanged.
        QTest::newRow("name and address") << "Ann Lee <ann@example.org>" << kAddress;
        QTest::newRow("plain") << "ann@example.org" << kAddress;
        QTest::newRow("no closing bracket") << "Ann <ann@example.org" << "Ann <ann@example.org";
        QTest::newRow("no opening bracket") << "ann@example.org>" << "ann@example.org>";
        QTest::newRow("two bracketed parts") << "<a@x.org> and <b@y.org>" << "a@x.org";
        // Blanks inside the brackets are kept, and only the first bracketed part counts.
        QTest::newRow("nothing trimmed") << "Ann < ann@example.org >" << " ann@example.org ";
        QTest::newRow("second opening first") << "x<a<b>" << "a";
        QTest::newRow("empty") << "" << "";
    }

    void bareAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QCOMPARE(Engine::GetEMailOnly(text), address);
    }

    void addressTest_data()
    {
        // pattern is anchored at both ends; anywhere also finds an address inside a longer text.
        const QString pattern = QStringLiteral("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}$");
        const QString anywhere = QStringLiteral("[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("address") << pattern << "ann@example.org" << true;
        QTest::newRow("case ignored in the text") << pattern << "ANN@EXAMPLE.ORG" << true;
        // Case is ignored in both the text and the pattern.
        QTest::newRow("case ignored in the pattern") << "^ANN@" << "ann@example.org" << true;
        QTest::newRow("not an address") << pattern << "ann at example" << false;
        QTest::newRow("found inside a longer text") << anywhere << "Ann Lee <ann@example.org>" << true;
        // Case folding also covers non-ASCII letters, here ü against Ü.
        QTest::newRow("non-ASCII text") << "^jürgen@" << "JÜRGEN@example.org" << true;
        // A pattern that does not compile matches nothing instead of reporting an error.
        QTest::newRow("broken pattern") << "([a-z" << "([a-z" << false;
        // An empty pattern matches any text.
        QTest::newRow("empty pattern") << "" << "anything" << true;
        // Matching is done in Unicode: a case-ignoring [a-z] takes the
        // Kelvin sign and the long s for k and s.
        QTest::newRow("Kelvin sign") << "^[a-z]+@" << "\u212Aelvin@example.org" << true;
        QTest::newRow("long s") << "^[a-z]+@" << "\u017Fam@example.org" << true;
    }

    void addressTest()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(Engine::HasRegExMatch(pattern, text), matches);
    }

    void compiledPatternsServeEveryThread()
    {
        // Threads asking at once, for more patterns than the cache keeps,
        // all get the right answers.
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([t, &wrong] {
                for (int i = 0; i < 400; ++i) {
                    // (i * 7 + t) % 300 spreads each thread's 400 lookups over 300 different
                    // patterns, so threads keep asking for patterns the others have pushed out.
                    const QString pattern = QStringLiteral("^a%1b$").arg((i * 7 + t) % 300);
                    // Each pattern ^aNb$ must match "ANB" with case ignored and must not match
                    // "aN", which lacks the final b.
                    if (!Engine::HasRegExMatch(pattern, QStringLiteral("A%1B").arg((i * 7 + t) % 300))
                        || Engine::HasRegExMatch(pattern, QStringLiteral("a%1").arg((i * 7 + t) % 300)))
                        ++wrong;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        // The atomic counter lets every thread report a wrong answer without a data race.
        QCOMPARE(wrong.load(), 0);
    }

    void sharedAddressPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("address") << "ann@example.org" << true;
        QTest::newRow("letter case ignored") << "ANN.LEE@EXAMPLE.ORG" << true;
        QTest::newRow("text around an address") << "Ann <ann@example.org>, Bob" << true;
        QTest::newRow("quoted local part") << "\"ann(lee)\"@example.org" << true;
        QTest::newRow("blank in a quoted local part") << "\"ann lee\"@example.org" << false;
        QTest::newRow("address literal") << "ann@[192.168.0.1]" << true;
        QTest::newRow("domain without a dot") << "ann@localhost" << false;
        QTest::newRow("no at sign") << "ann.example.org" << false;
        QTest::newRow("two at signs") << "ann@@example.org" << false;
        QTest::newRow("empty") << "" << false;
    }

    void sharedAddressPattern()
    {
        QFETCH(QString, text);
        QFETCH(bool, matches);
        // Pins the shared pattern at 426 UTF-16 code units, so any change to its text fails here.
        QCOMPARE(QStringView(Engine::kEMailAddressPattern).size(), 426);
        // HasEMailAddress must agree row by row with a plain HasRegExMatch on the same pattern
        // text.
        QCOMPARE(Engine::HasEMailAddress(text), matches);
        QCOMPARE(Engine::HasRegExMatch(QString::fromUtf16(Engine::kEMailAddressPattern), text), matches);
    }
};

QTEST_GUILESS_MAIN(TestMailAddresses)
#include "tst_mailaddresses.moc"
