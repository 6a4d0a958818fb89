// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferences.h"
#include "core/CorePreferencesState.h"
#include "model/LocalPreferences.h"

#include <QTest>

class TestLocalPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registersItsDefaultsAfterTheGlobalOnes()
    {
        LocalPreferences::install();
        CorePreferences::Load();
        const QVariantList keys = CorePreferences::defaultsDictionary()->Keys();
        QCOMPARE(keys.mid(keys.size() - 5),
                 QVariantList({QStringLiteral("PreferenceCipherKey"), QStringLiteral("ShowFontPreviews"),
                               QStringLiteral("PreferCompanyName"), QStringLiteral("IncludeSystemPOP3Servers"),
                               QStringLiteral("IncludeSystemSMTPServers")}));
        for (qsizetype i = keys.size() - 4; i < keys.size(); ++i)
            QCOMPARE(CorePreferences::defaultsDictionary()->Value(keys.at(i)), QVariant(true));
        QVERIFY(CorePreferences::GetPrefsBoolValue(QStringLiteral("IncludeSystemSMTPServers")));
        CorePreferences::Save();
    }
};

QTEST_GUILESS_MAIN(TestLocalPreferences)
#include "tst_localpreferences.moc"
