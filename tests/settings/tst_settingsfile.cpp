/*
 * Exercises loadSettings, saveSettings and the settings-path functions against real files in a
 * fresh temporary folder, pinning down both the values read and the exact bytes written. A typical
 * test writes INI text with writeAll, often built by powerButtonsFile or split. It then loads into
 * a default TRigSettings and WindowPlacement and either compares fields or saves and compares the
 * file through readAll. Each data-driven test pairs a _data slot that adds rows with a slot that
 * fetches one row. init runs before every row, so no row sees another's file. Path tests call
 * chooseSettingsFilePath and configHomeFrom with made-up folders; where they change folder
 * permissions, they undo the change before the comparison that follows.
 */
#include "platform/ConfigHome.h"
#include "platform/KestruneError.h"
#include "settings/RigSettings.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Returns the file's bytes, or the text "<unreadable>" when it cannot be opened. A missing file
// therefore fails a comparison against any expected content, including an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// Overwrites any existing file. On failure, QVERIFY and QCOMPARE here return only from this
// helper: the test is marked failed, but the caller carries on with its own steps.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Entry i becomes key PButton(i+1). A null entry writes no line, so that key is missing, while an
// empty but non-null entry writes "PButtonN=" with no value. Example: {"5", null, "7"} gives
// "[PowerButtons]\nPButton1=5\nPButton3=7\n".
QByteArray powerButtonsFile(const QList<QByteArray>& values)
{
    QByteArray text = "[PowerButtons]\n";
    for (int i = 0; i < values.size(); ++i)
        if (!values[i].isNull())
            text += "PButton" + QByteArray::number(i + 1) + "=" + values[i] + "\n";
    return text;
}

// Slot 0 of PwrButtons is not a button; the buttons are slots 1 to 7. Dropping slot 0 makes
// element k of the result the value of PButton(k+1).
QList<QByteArray> loadedPower(const TRigSettings& settings)
{
    return QList<QByteArray>(settings.PwrButtons.begin() + 1, settings.PwrButtons.end());
}

// Splits on commas and trims the spaces round each piece, so "5, 10" gives {"5", "10"}. Used both
// for file values and for expected results.
QList<QByteArray> split(const char* commaSeparated)
{
    QList<QByteArray> values;
    for (const QByteArray& value : QByteArray(commaSeparated).split(','))
        values << value.trimmed();
    return values;
}

// The exact bytes a save writes when no file existed and every value is at its default. The four
// sections come in this order, with LF line ends and one blank line between sections. There is no
// [Display] section while the colour cue is off.
const QByteArray kDefaultFile = "[PowerCMD]\n"
                                "SetHeader=EX048\n"
                                "GetHeader=EX048\n"
                                "Terminator=;\n"
                                "StrLen=9\n"
                                "\n"
                                "[Split]\n"
                                "Inverted=1\n"
                                "\n"
                                "[PowerButtons]\n"
                                "PButton1=100\n"
                                "PButton2=100\n"
                                "PButton3=100\n"
                                "PButton4=100\n"
                                "PButton5=100\n"
                                "PButton6=100\n"
                                "PButton7=100\n"
                                "\n"
                                "[Position]\n"
                                "Left=500\n"
                                "Top=200\n"
                                "OnTop=0\n";

} // namespace

// QTest runs the private slots in declaration order. A slot ending in _data supplies the rows for
// the slot of the same name, and init runs before every test function and every row.
class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void noFileGivesDefaultsAndSaveWritesAllKeys();
    void powerValues_data();
    void powerValues();
    void nonIntegerPowerValueStopsLoading_data();
    void nonIntegerPowerValueStopsLoading();
    void integerKeys_data();
    void integerKeys();
    void booleanKeys_data();
    void booleanKeys();
    void textKeys_data();
    void textKeys();
    void powerTextsWrittenBackExactly();
    void unknownLinesAndKeysKept();
    void saveThenLoadRoundTrip();
    void refusedWriteNamesTheFile();
    void filePathIsBesideTheExecutable();
    void fileBesideAWritableProgramFolder();
    void fileBesideAReadOnlyProgramFolderThatHoldsIt();
    void fileInConfigFolderWhenProgramFolderIsReadOnly();
    void fileInConfigFolderForAProgramUnderUsr();
    void configFolderFollowsTheXdgRule_data();
    void configFolderFollowsTheXdgRule();
    void byteOrderMarkKeepsTheFirstSection();
    void firstSaveMakesTheConfigFolder();
    void colourCueIsWrittenOnceTurnedOn();

private:
    // The settings file inside this test's own temporary folder; it does not exist until a test
    // writes it.
    QString filePath() const { return m_dir->filePath(QStringLiteral("RedIzerozi.ini")); }
    // Replaced in init. Replacing it destroys the previous QTemporaryDir, which removes its folder
    // and everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Every test builds its paths under this folder, so a failed creation is reported here rather
    // than as a confusing file error later.
    QVERIFY(m_dir->isValid());
}

// A missing file is not an error. Loading leaves every default in place and does not create the
// file; only the save writes it, byte for byte as kDefaultFile.
void TestSettingsFile::noFileGivesDefaultsAndSaveWritesAllKeys()
{
    TRigSettings settings;
    WindowPlacement placement;
    loadSettings(filePath(), settings, placement);
    QCOMPARE(settings.SetHeader, QByteArray("EX048"));
    QCOMPARE(settings.GetHeader, QByteArray("EX048"));
    QCOMPARE(settings.Terminator, QByteArray(";"));
    QCOMPARE(settings.StrLen, 9);
    QCOMPARE(settings.SplitInverted, true);
    QCOMPARE(loadedPower(settings), split("100,100,100,100,100,100,100"));
    QCOMPARE(placement.left, 500);
    QCOMPARE(placement.top, 200);
    QCOMPARE(placement.onTop, false);
    QCOMPARE(placement.colourCue, false);
    QVERIFY(!QFile::exists(filePath()));

    saveSettings(filePath(), settings, placement);
    QCOMPARE(readAll(filePath()), kDefaultFile);
}

void TestSettingsFile::powerValues_data()
{
    QTest::addColumn<QList<QByteArray>>("file");
    QTest::addColumn<QList<QByteArray>>("expected");
    // Seven null entries, so powerButtonsFile writes only the section header and every button
    // keeps its default of 100.
    const QList<QByteArray> none(7);

    QTest::newRow("none present") << none << split("100,100,100,100,100,100,100");
    QTest::newRow("ascending") << split("5,10,20,40,60,80,100") << split("5,10,20,40,60,80,100");
    // A button whose value is above the next button's file value takes that next value's text.
    // Here 100 > 5, so PButton1 becomes "5".
    QTest::newRow("first too high") << split("100,5,10,20,40,60,80") << split("5,5,10,20,40,60,80");
    // Only the button just before the low one is lowered. 80 > 1 becomes 1, while 60 stays even
    // though it is now above 1, so the result need not ascend.
    QTest::newRow("last too low") << split("5,10,20,40,60,80,1") << split("5,10,20,40,60,1,1");
    QTest::newRow("descending") << split("100,90,80,70,60,50,40") << split("90,80,70,60,50,40,40");

    QList<QByteArray> onlySecond = none;
    onlySecond[1] = "5";
    // Missing buttons keep 100, and PButton1's default is compared like a file value: 100 > 5, so
    // it becomes "5".
    QTest::newRow("second 5, others missing") << onlySecond << split("5,5,100,100,100,100,100");
    // A button is lowered only when strictly above the next. The row holds because $32 and 0x32
    // read as hex 50, no lower than 050 or 50, so every text stays as written.
    QTest::newRow("tie keeps own text") << split("050,$32,50,0x32,100,100,100") << split("050,$32,50,0x32,100,100,100");
    QTest::newRow("lowered to file value once")
        << split("30,20,10,100,100,100,100") << split("20,10,10,100,100,100,100");
    // Negative values and hex are accepted. Neither neighbour is changed, so the row passes only
    // if $FFFFFFFF compares no lower than the -5 before it and no higher than the 0 after it.
    QTest::newRow("negative and hex") << split("-5,$FFFFFFFF,0,100,100,100,100")
                                      << split("-5,$FFFFFFFF,0,100,100,100,100");
}

void TestSettingsFile::powerValues()
{
    QFETCH(QList<QByteArray>, file);
    QFETCH(QList<QByteArray>, expected);
    // The file holds only [PowerButtons], so every other setting stays at its default.
    writeAll(filePath(), powerButtonsFile(file));
    TRigSettings settings;
    WindowPlacement placement;
    loadSettings(filePath(), settings, placement);
    QCOMPARE(loadedPower(settings), expected);
}

void TestSettingsFile::nonIntegerPowerValueStopsLoading_data()
{
    QTest::addColumn<QByteArray>("third");
    // The exact what() text of ConversionError: the raw value in single quotes, so an empty value
    // gives ''.
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << QByteArray("abc") << QStringLiteral("'abc' is not a valid integer value");
    QTest::newRow("present but empty") << QByteArray("") << QStringLiteral("'' is not a valid integer value");
    // "50 W" is rejected as a whole rather than read as 50.
    QTest::newRow("trailing junk") << QByteArray("50 W") << QStringLiteral("'50 W' is not a valid integer value");
}

// Loading stops at the first button that is not an integer and raises ConversionError, but only
// after earlier steps have already changed both objects. [PowerCMD] and buttons 1 to 3 are
// applied; button 4 and [Position] are not.
void TestSettingsFile::nonIntegerPowerValueStopsLoading()
{
    QFETCH(QByteArray, third);
    QFETCH(QString, message);
    // Button 7 ("x") is not an integer either, but loading never gets past button 3, so only the
    // third value appears in the message.
    writeAll(filePath(), "[PowerCMD]\nSetHeader=PC\nStrLen=12\n"
                             + powerButtonsFile({"20", "10", third, "7", "8", "9", "x"})
                             + "[Position]\nLeft=1\nTop=2\nOnTop=1\n");
    TRigSettings settings;
    // A marker in slot 4 shows whether loading reached button 4; it must still be there
    // afterwards.
    settings.PwrButtons[4] = "untouched";
    WindowPlacement placement;
    try {
        loadSettings(filePath(), settings, placement);
        QFAIL("loading did not raise");
    } catch (const ConversionError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
    QCOMPARE(settings.SetHeader, QByteArray("PC"));
    QCOMPARE(settings.StrLen, 12);
    // PButton1 was 20 and was lowered to the second button's 10 before the third value failed.
    QCOMPARE(settings.PwrButtons[1], QByteArray("10"));
    QCOMPARE(settings.PwrButtons[2], QByteArray("10"));
    // The bad text is stored in its slot before the conversion throws.
    QCOMPARE(settings.PwrButtons[3], third);
    QCOMPARE(settings.PwrButtons[4], QByteArray("untouched"));
    // These are neither the file's Left=1/Top=2/OnTop=1 nor the 500/200 defaults, because
    // [Position] comes after the buttons and was never read.
    QCOMPARE(placement.left, 958);
    QCOMPARE(placement.top, 220);
    QCOMPARE(placement.onTop, false);
}

// Unlike power buttons, these keys never raise. Text that is not an integer in 32-bit range leaves
// the default: StrLen 9, Left 500, Top 200. Hex may start with 0x, 0X or $, a minus sign is kept,
// and surrounding double quotes are removed.
void TestSettingsFile::integerKeys_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    QTest::newRow("StrLen 0x10") << QByteArray("StrLen") << QByteArray("StrLen=0x10") << 16;
    QTest::newRow("StrLen 0X1f") << QByteArray("StrLen") << QByteArray("StrLen=0X1f") << 31;
    QTest::newRow("StrLen $10") << QByteArray("StrLen") << QByteArray("StrLen=$10") << 16;
    QTest::newRow("StrLen letters") << QByteArray("StrLen") << QByteArray("StrLen=abc") << 9;
    QTest::newRow("StrLen empty") << QByteArray("StrLen") << QByteArray("StrLen=") << 9;
    // A bare prefix with no digits is not a number, so the default stays.
    QTest::newRow("StrLen lone 0x") << QByteArray("StrLen") << QByteArray("StrLen=0x") << 9;
    QTest::newRow("StrLen missing") << QByteArray("StrLen") << QByteArray() << 9;
    QTest::newRow("StrLen negative") << QByteArray("StrLen") << QByteArray("StrLen=-4") << -4;
    // 2147483648 is one above the largest 32-bit int, so it falls back to 9 instead of wrapping.
    QTest::newRow("StrLen too big") << QByteArray("StrLen") << QByteArray("StrLen=2147483648") << 9;
    QTest::newRow("StrLen quoted") << QByteArray("StrLen") << QByteArray("StrLen=\"11\"") << 11;
    QTest::newRow("Left -3000") << QByteArray("Left") << QByteArray("Left=-3000") << -3000;
    QTest::newRow("Left word") << QByteArray("Left") << QByteArray("Left=far") << 500;
    QTest::newRow("Left missing") << QByteArray("Left") << QByteArray() << 500;
    QTest::newRow("Top hex") << QByteArray("Top") << QByteArray("Top=0x100") << 256;
    QTest::newRow("Top empty") << QByteArray("Top") << QByteArray("Top=") << 200;
}

void TestSettingsFile::integerKeys()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    // StrLen lives in [PowerCMD] and Left and Top in [Position], so each row writes a one-key file
    // under the right section.
    const QByteArray section = key == "StrLen" ? "PowerCMD" : "Position";
    writeAll(filePath(), "[" + section + "]\n" + line + "\n");
    TRigSettings settings;
    WindowPlacement placement;
    loadSettings(filePath(), settings, placement);
    // Picks the field that matches the row's key; Top is the remaining case.
    const int actual = key == "StrLen" ? settings.StrLen : key == "Left" ? placement.left : placement.top;
    QCOMPARE(actual, expected);
}

// Booleans are read as integers. Any non-zero number, hex included, is true and 0 is false; words
// or an empty value keep the default (Inverted true, OnTop false).
void TestSettingsFile::booleanKeys_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("onTop");

    // A null file writes zero bytes, so neither section exists.
    QTest::newRow("missing") << QByteArray() << true << false;
    QTest::newRow("zero and one") << QByteArray("[Split]\nInverted=0\n[Position]\nOnTop=1\n") << false << true;
    QTest::newRow("2 and -1") << QByteArray("[Split]\nInverted=2\n[Position]\nOnTop=-1\n") << true << true;
    QTest::newRow("words") << QByteArray("[Split]\nInverted=no\n[Position]\nOnTop=yes\n") << true << false;
    QTest::newRow("empty") << QByteArray("[Split]\nInverted=\n[Position]\nOnTop=\n") << true << false;
    QTest::newRow("hex zero and hex") << QByteArray("[Split]\nInverted=0x0\n[Position]\nOnTop=$a\n") << false << true;
}

void TestSettingsFile::booleanKeys()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, inverted);
    QFETCH(bool, onTop);
    writeAll(filePath(), file);
    TRigSettings settings;
    WindowPlacement placement;
    loadSettings(filePath(), settings, placement);
    QCOMPARE(settings.SplitInverted, inverted);
    QCOMPARE(placement.onTop, onTop);
}

// Text keys are taken as written, under three rules the rows show. An empty value replaces the
// default, while a missing key keeps it. One pair of single or double quotes round a value is
// removed. No escape is interpreted, so \r stays two characters.
void TestSettingsFile::textKeys_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("setHeader");
    QTest::addColumn<QByteArray>("getHeader");
    QTest::addColumn<QByteArray>("terminator");

    QTest::newRow("empty terminator") << QByteArray("[PowerCMD]\nTerminator=\n") << QByteArray("EX048")
                                      << QByteArray("EX048") << QByteArray("");
    QTest::newRow("missing terminator") << QByteArray("[PowerCMD]\nSetHeader=PC\n") << QByteArray("PC")
                                        << QByteArray("EX048") << QByteArray(";");
    QTest::newRow("quoted headers") << QByteArray("[PowerCMD]\nSetHeader='PC'\nGetHeader=\"PC;\"\n") << QByteArray("PC")
                                    << QByteArray("PC;") << QByteArray(";");
    // Section and key names match in any letter case.
    QTest::newRow("other letter case") << QByteArray("[powercmd]\nsetheader=ZZ\nTERMINATOR=\\r\n") << QByteArray("ZZ")
                                       << QByteArray("EX048") << QByteArray("\\r");
    // CRLF line ends are stripped, and bytes above 127 pass through unchanged.
    QTest::newRow("bytes above 127") << QByteArray("[PowerCMD]\r\nGetHeader=\xa7\xff\r\n") << QByteArray("EX048")
                                     << QByteArray("\xa7\xff") << QByteArray(";");
    // When a key appears twice, the first one is used.
    QTest::newRow("first duplicate wins") << QByteArray("[PowerCMD]\nSetHeader=A\nSetHeader=B\n") << QByteArray("A")
                                          << QByteArray("EX048") << QByteArray(";");
}

void TestSettingsFile::textKeys()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, setHeader);
    QFETCH(QByteArray, getHeader);
    QFETCH(QByteArray, terminator);
    writeAll(filePath(), file);
    TRigSettings settings;
    WindowPlacement placement;
    loadSettings(filePath(), settings, placement);
    QCOMPARE(settings.SetHeader, setHeader);
    QCOMPARE(settings.GetHeader, getHeader);
    QCOMPARE(settings.Terminator, terminator);
}

// Saving writes back each button's text as it was read, not a normalised number, so 050, $32, 0x40
// and +70 survive. The values never go down, so loading lowers none of them.
void TestSettingsFile::powerTextsWrittenBackExactly()
{
    writeAll(filePath(), powerButtonsFile(split("050,$32,0x40,+70,80,90,100")));
    TRigSettings settings;
    WindowPlacement placement;
    loadSettings(filePath(), settings, placement);
    saveSettings(filePath(), settings, placement);
    const QByteArray saved = readAll(filePath());
    // The file held only [PowerButtons], so that section stays first and the sections added on
    // save follow it. On failure, the message shows the whole file.
    QVERIFY2(saved.startsWith(powerButtonsFile(split("050,$32,0x40,+70,80,90,100"))), saved.constData());
}

// Saving merges into the existing file. Comment lines, unknown keys and sections, and spacing
// around '=' stay, and a key already present keeps its place. Missing keys of an existing section
// go after its last key, before its blank line. Missing sections are added at the end after a
// blank line. Every new line uses the file's CRLF line end.
void TestSettingsFile::unknownLinesAndKeysKept()
{
    writeAll(filePath(), "; written by hand\r\n"
                         "[PowerCMD]\r\n"
                         "Comment=keep me\r\n"
                         "StrLen=12\r\n"
                         "\r\n"
                         "[Extra]\r\n"
                         "Anything = at all\r\n");
    TRigSettings settings;
    WindowPlacement placement;
    loadSettings(filePath(), settings, placement);
    saveSettings(filePath(), settings, placement);
    QCOMPARE(readAll(filePath()), QByteArray("; written by hand\r\n"
                                             "[PowerCMD]\r\n"
                                             "Comment=keep me\r\n"
                                             "StrLen=12\r\n"
                                             "SetHeader=EX048\r\n"
                                             "GetHeader=EX048\r\n"
                                             "Terminator=;\r\n"
                                             "\r\n"
                                             "[Extra]\r\n"
                                             "Anything = at all\r\n"
                                             "\r\n"
                                             "[Split]\r\n"
                                             "Inverted=1\r\n"
                                             "\r\n"
                                             "[PowerButtons]\r\n"
                                             "PButton1=100\r\n"
                                             "PButton2=100\r\n"
                                             "PButton3=100\r\n"
                                             "PButton4=100\r\n"
                                             "PButton5=100\r\n"
                                             "PButton6=100\r\n"
                                             "PButton7=100\r\n"
                                             "\r\n"
                                             "[Position]\r\n"
                                             "Left=500\r\n"
                                             "Top=200\r\n"
                                             "OnTop=0\r\n"));
}

// The values sit at the edges: a negative StrLen, a byte above 127, a two-character terminator,
// hex and leading-zero button texts, and the largest 32-bit int. All must come back unchanged.
void TestSettingsFile::saveThenLoadRoundTrip()
{
    TRigSettings saved;
    saved.SetHeader = "PC";
    saved.GetHeader = "\xb0X";
    saved.Terminator = ";!";
    saved.StrLen = -7;
    saved.SplitInverted = false;
    // Slot 0 is not a button. The rest never go down, so loading lowers none of them and the texts
    // compare equal.
    saved.PwrButtons = {"", "5", "010", "$14", "40", "50", "60", "2147483647"};
    // The three values land in left, top and onTop, as the checks after loading show.
    WindowPlacement placement{-3000, 100000, true};
    saveSettings(filePath(), saved, placement);

    TRigSettings loaded;
    WindowPlacement loadedPlacement;
    loadSettings(filePath(), loaded, loadedPlacement);
    QCOMPARE(loaded.SetHeader, saved.SetHeader);
    QCOMPARE(loaded.GetHeader, saved.GetHeader);
    QCOMPARE(loaded.Terminator, saved.Terminator);
    QCOMPARE(loaded.StrLen, saved.StrLen);
    QCOMPARE(loaded.SplitInverted, saved.SplitInverted);
    QCOMPARE(loadedPower(loaded), loadedPower(saved));
    QCOMPARE(loadedPlacement.left, -3000);
    QCOMPARE(loadedPlacement.top, 100000);
    QCOMPARE(loadedPlacement.onTop, true);

    // A second save of what was loaded changes nothing.
    const QByteArray first = readAll(filePath());
    // Saving over a file that already holds every key must leave its bytes unchanged, so repeated
    // sessions neither grow nor reorder the file.
    saveSettings(filePath(), loaded, loadedPlacement);
    QCOMPARE(readAll(filePath()), first);
}

// Loading from a path whose folder cannot exist is not an error, and defaults are used. Saving
// there raises FileWriteError, which names the full path with the platform's native separators.
void TestSettingsFile::refusedWriteNamesTheFile()
{
    // The folder is a plain file, so the write fails even for root.
    const QString notAFolder = m_dir->filePath(QStringLiteral("folder"));
    writeAll(notAFolder, "x");
    const QString path = notAFolder + QStringLiteral("/RedIzerozi.ini");
    TRigSettings settings;
    WindowPlacement placement;
    loadSettings(path, settings, placement);
    try {
        saveSettings(path, settings, placement);
        QFAIL("saving did not raise");
    } catch (const FileWriteError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(path));
    }
}

void TestSettingsFile::filePathIsBesideTheExecutable()
{
    // The test program's folder stands for the program's; when this runs as a user who may
    // not write there, the file goes to that user's configuration folder instead.
    const QString programDir = QCoreApplication::applicationDirPath();
    // Points the configuration folder into the temporary folder, so the fallback path is known in
    // advance.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    const QString expected = QFileInfo(programDir).isWritable()
                                 ? QDir(programDir).filePath(QStringLiteral("RedIzerozi.ini"))
                                 : m_dir->filePath(QStringLiteral("config/kestrune/RedIzerozi.ini"));
    const QString previousDir = QDir::currentPath();
    // Running from the temporary folder shows the path is built from the program's folder, not
    // from the current one.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QCOMPARE(settingsFilePath(), expected);
    QDir::setCurrent(previousDir);
    qunsetenv("XDG_CONFIG_HOME");
}

// A program folder where the operator may write (a copy unpacked into a folder of its own):
// the settings live beside the program, whatever the configuration folder holds.
void TestSettingsFile::fileBesideAWritableProgramFolder()
{
    const QString program = m_dir->filePath(QStringLiteral("program"));
    const QString config = m_dir->filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(config + QStringLiteral("/kestrune")));
    writeAll(config + QStringLiteral("/kestrune/RedIzerozi.ini"), "");
    // A settings file already waiting in the configuration folder does not outweigh a writable
    // program folder.
    QCOMPARE(chooseSettingsFilePath(program, config), program + QStringLiteral("/RedIzerozi.ini"));
}

// A portable copy in a folder the operator may no longer write to keeps using its own file.
void TestSettingsFile::fileBesideAReadOnlyProgramFolderThatHoldsIt()
{
    // Not skipped for root: whether the folder is writable or merely holds the file, the expected
    // answer is the same.
    const QString program = m_dir->filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(program));
    writeAll(program + QStringLiteral("/RedIzerozi.ini"), "[Position]\nLeft=1\n");
    // The owner may read and enter the folder but not write it. Permissions go back before the
    // comparison: a failing QCOMPARE returns at once and would otherwise leave a folder the
    // temporary-folder cleanup cannot empty.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const QString chosen = chooseSettingsFilePath(program, m_dir->filePath(QStringLiteral("config")));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(chosen, program + QStringLiteral("/RedIzerozi.ini"));
}

// Installed the usual way, in a folder the operator cannot write to and without a settings
// file: the settings go to the operator's configuration folder.
void TestSettingsFile::fileInConfigFolderWhenProgramFolderIsReadOnly()
{
    if (geteuid() == 0)
        QSKIP("folder permissions do not stop root: every program folder is writable for root");
    const QString program = m_dir->filePath(QStringLiteral("program"));
    const QString config = m_dir->filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const QString chosen = chooseSettingsFilePath(program, config);
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(chosen, config + QStringLiteral("/kestrune/RedIzerozi.ini"));
    QVERIFY(!QFileInfo::exists(config)); // nothing is made until the first save
}

// Installed under /usr and run by root, who may write there: still the configuration folder,
// never a file among the system's programs.
void TestSettingsFile::fileInConfigFolderForAProgramUnderUsr()
{
    const QString config = m_dir->filePath(QStringLiteral("config"));
    // The answer must be the configuration folder whether or not the running user can write these
    // folders.
    QCOMPARE(chooseSettingsFilePath(QStringLiteral("/usr/bin"), config),
             config + QStringLiteral("/kestrune/RedIzerozi.ini"));
    QCOMPARE(chooseSettingsFilePath(QStringLiteral("/usr/local/bin"), config),
             config + QStringLiteral("/kestrune/RedIzerozi.ini"));
}

// configHomeFrom takes the raw XDG_CONFIG_HOME value and a home folder. An absolute value is used
// with any trailing slash removed. A null, relative or tilde value gives home + "/.config".
void TestSettingsFile::configFolderFollowsTheXdgRule_data()
{
    QTest::addColumn<QByteArray>("xdgConfigHome");
    QTest::addColumn<QString>("expected");
    // A null value stands for the variable being unset.
    QTest::newRow("unset") << QByteArray() << QStringLiteral("/home/op/.config");
    QTest::newRow("absolute") << QByteArray("/srv/conf") << QStringLiteral("/srv/conf");
    QTest::newRow("absolute, trailing slash") << QByteArray("/srv/conf/") << QStringLiteral("/srv/conf");
    // A relative path is ignored: files would land under the folder the program started in.
    QTest::newRow("relative") << QByteArray("config") << QStringLiteral("/home/op/.config");
    QTest::newRow("relative with dot") << QByteArray("./config") << QStringLiteral("/home/op/.config");
    QTest::newRow("tilde is no absolute path") << QByteArray("~/conf") << QStringLiteral("/home/op/.config");
}

void TestSettingsFile::configFolderFollowsTheXdgRule()
{
    QFETCH(QByteArray, xdgConfigHome);
    QFETCH(QString, expected);
    QCOMPARE(configHomeFrom(xdgConfigHome, QStringLiteral("/home/op")), expected);

    // The running program reads its environment the same way.
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // A null row value unsets the variable instead of setting it to an empty string.
    if (xdgConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdgConfigHome);
    const QString fromEnvironment = configHome();
    // Puts the earlier value back before any comparison can return from this row.
    qputenv("XDG_CONFIG_HOME", previous);
    // The live result must equal the pure function fed the same value and the real home folder.
    QCOMPARE(fromEnvironment, configHomeFrom(xdgConfigHome, QDir::homePath()));
    QVERIFY(QDir::isAbsolutePath(fromEnvironment));
}

// An editor that saves the file with a UTF-8 byte-order mark: the first section is read, and
// the end of the session writes it back in place, with the mark, instead of a second one.
void TestSettingsFile::byteOrderMarkKeepsTheFirstSection()
{
    // The mark sits directly before the first section header. A reader that kept it as part of the
    // header line would miss [PowerCMD] and its keys.
    const QByteArray original = "\xEF\xBB\xBF[PowerCMD]\r\nSetHeader=PC\r\nGetHeader=PC;\r\n[Position]\r\nLeft=10\r\n";
    writeAll(filePath(), original);
    TRigSettings settings;
    WindowPlacement placement;
    loadSettings(filePath(), settings, placement);
    QCOMPARE(settings.SetHeader, QByteArray("PC"));
    QCOMPARE(settings.GetHeader, QByteArray("PC;"));
    QCOMPARE(placement.left, 10);

    saveSettings(filePath(), settings, placement);
    const QByteArray written = readAll(filePath());
    QVERIFY(written.startsWith("\xEF\xBB\xBF[PowerCMD]\r\nSetHeader=PC\r\nGetHeader=PC;\r\n"));
    // One [PowerCMD] and one mark mean the save updated the existing section, rather than treating
    // it as missing and appending a second copy.
    QCOMPARE(written.count("[PowerCMD]"), 1);
    QCOMPARE(written.count("\xEF\xBB\xBF"), 1);
}

// Every folder on the path is missing. Loading creates none of them; the first save creates home,
// .config and kestrune and writes the default file.
void TestSettingsFile::firstSaveMakesTheConfigFolder()
{
    const QString config = m_dir->filePath(QStringLiteral("home/.config"));
    const QString path = config + QStringLiteral("/kestrune/RedIzerozi.ini");
    TRigSettings settings;
    WindowPlacement placement;
    loadSettings(path, settings, placement);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("home"))));

    saveSettings(path, settings, placement);
    QCOMPARE(readAll(path), kDefaultFile);
    // Folders made for the settings are the operator's alone, as configuration folders are.
    for (const QString& folder : {config, config + QStringLiteral("/kestrune")})
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteOther | QFile::ReadOther),
                 QFileDevice::Permissions());
}

// Off, the cue is not written to a file that lacks it (a first run writes the same 15 keys);
// once on it is written, and turned off again it stays in the file as off.
void TestSettingsFile::colourCueIsWrittenOnceTurnedOn()
{
    // With no file, the first save writes only the fifteen default keys: 4 in [PowerCMD], 1 in
    // [Split], 7 in [PowerButtons] and 3 in [Position].
    TRigSettings settings;
    WindowPlacement placement;
    loadSettings(filePath(), settings, placement);
    saveSettings(filePath(), settings, placement);
    QVERIFY(!readAll(filePath()).contains("ColourCue"));

    placement.colourCue = true;
    saveSettings(filePath(), settings, placement);
    // Turning the cue on appends a [Display] section after a blank line, with ColourCue=1, and
    // nothing before it changes.
    QCOMPARE(readAll(filePath()), kDefaultFile + "\n[Display]\nColourCue=1\n");
    WindowPlacement loaded;
    // Loading into a fresh WindowPlacement shows the value comes from the file, not from the
    // object that was saved.
    loadSettings(filePath(), settings, loaded);
    QCOMPARE(loaded.colourCue, true);

    loaded.colourCue = false;
    saveSettings(filePath(), settings, loaded);
    // The key now exists in the file, so switching the cue off writes it as 0 rather than removing
    // it.
    QVERIFY(readAll(filePath()).contains("[Display]\nColourCue=0"));
    loadSettings(filePath(), settings, loaded);
    QCOMPARE(loaded.colourCue, false);
}

// Generates main with a QCoreApplication and no GUI; applicationDirPath needs that application
// object. The .moc include is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
