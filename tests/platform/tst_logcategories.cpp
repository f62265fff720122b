// The program's logging categories: their names, what they write by default, and how an
// operator turns the rest on.
#include "platform/LogCategories.h"
#include "settings/RigSettings.h"
#include "settings/SettingsFile.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

using CategoryFunction = const QLoggingCategory& (*)();
// Registering the function-pointer type lets a QTest column hold it, so one row can carry any
// category accessor.
Q_DECLARE_METATYPE(CategoryFunction)

class TestLogCategories : public QObject {
    Q_OBJECT
private slots:
    // Tests change the global filter rules. Resetting them to an empty string after each test
    // keeps one test's rules from reaching the next.
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }
    void namesAndDefaults_data();
    void namesAndDefaults();
    void settingsSayWhatTheyCouldNotRead();
};

void TestLogCategories::namesAndDefaults_data()
{
    QTest::addColumn<CategoryFunction>("category");
    QTest::addColumn<QString>("name");
    QTest::newRow("rig link") << CategoryFunction(&lcRigctld) << QStringLiteral("kestrune.rigctld");
    QTest::newRow("power") << CategoryFunction(&lcPower) << QStringLiteral("kestrune.power");
    QTest::newRow("settings") << CategoryFunction(&lcSettings) << QStringLiteral("kestrune.settings");
}

// Warnings and notes are written by default, the details once turned on by QT_LOGGING_RULES'
// own rules (here set from the program).
void TestLogCategories::namesAndDefaults()
{
    QFETCH(CategoryFunction, category);
    QFETCH(QString, name);
    QCOMPARE(QString::fromLatin1(category().categoryName()), name);
    QVERIFY(category().isWarningEnabled());
    QVERIFY(category().isInfoEnabled());
    // Debug output stays off until a rule turns it on.
    QVERIFY(!category().isDebugEnabled());
    // The wildcard over the kestrune prefix switches on debug for each category below it.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrune.*.debug=true"));
    QVERIFY(category().isDebugEnabled());
    // Setting rules again replaces the earlier ones. Turning warnings off by exact name shows each
    // category can also be silenced.
    QLoggingCategory::setFilterRules(name + QStringLiteral(".warning=false"));
    QVERIFY(!category().isWarningEnabled());
}

void TestLogCategories::settingsSayWhatTheyCouldNotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RedIzerozi.ini"));
    // StrLen holds text where an integer is expected, so the loader must fall back and say so.
    QVERIFY(writeFile(path, "[PowerCMD]\r\nStrLen=nine\r\n"));
    LogCapture log;
    // Debug is enabled before loading, so the "Reading the settings from" line gets written at
    // all.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrune.settings.debug=true"));
    TRigSettings settings;
    WindowPlacement placement;
    loadSettings(path, settings, placement);
    // 9 is both the value the loader falls back to and the number the info line reports.
    QCOMPARE(settings.StrLen, 9);
    QVERIFY(log.contains("kestrune.settings", QtInfoMsg,
                         QStringLiteral("[PowerCMD] StrLen=nine is no integer: 9 is used")));
    QVERIFY(log.contains("kestrune.settings", QtDebugMsg, QStringLiteral("Reading the settings from ") + path));
}

QTEST_GUILESS_MAIN(TestLogCategories)
#include "tst_logcategories.moc"
