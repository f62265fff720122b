// The embedded LCD font and program icons: what the readouts and the window rely on.

#include <QtEndian>
#include <algorithm>

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QMap>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Resource path of the embedded font; initTestCase reads its bytes once, and every later test
// checks either those bytes or the raw font built from them.
const char* const FontResource = ":/FONT_LCD/MY_FONT";
// The family name the face must report from its own tables and the one it must register under in
// the font database; both kinds of test compare against this one value.
const QString Family = QStringLiteral("VerODU_ZIZ");

// Every character the Windows character map covers, and nothing more.
QList<uint> windowsCoverage()
{
    // Collected as code points and sorted at the end, so the list compares equal to QMap::keys(),
    // which come in ascending order.
    QList<uint> chars;
    // A QByteArray built from a string literal stops at the terminating zero, so only the listed
    // characters enter; each byte goes through uchar so a byte above 0x7F could not turn into a
    // negative value.
    for (char c : QByteArray(" !\"$'()*+,-./0123456789:;<=>?[\\]_|"))
        chars << uchar(c);
    // Each step adds a capital and its small letter: 'B' adds 66 and then 98.
    for (uint c = 'A'; c <= 'Z'; ++c)
        chars << c << (c - 'A' + 'a');
    chars << 0x2010;
    std::sort(chars.begin(), chars.end());
    return chars;
}

// Reads a big-endian 16-bit value; any read that would reach past the end gives 0, which the
// walker below takes as no records, no glyph or a platform and encoding that do not match.
quint16 u16(const QByteArray& data, qsizetype offset)
{
    if (offset < 0 || offset + 2 > data.size())
        return 0;
    return qFromBigEndian<quint16>(data.constData() + offset);
}

// Reads one subtable of a cmap into code point -> glyph id, for the two formats the font
// uses: 4 (segment mapping) and 6 (trimmed table). Returns an empty map when missing.
QMap<uint, quint16> readCmapSubtable(const QByteArray& cmap, quint16 platformId, quint16 encodingId)
{
    QMap<uint, quint16> map;
    // The record count sits at offset 2 of the cmap header; records start at offset 4 and take 8
    // bytes each: platform, encoding, then a 32-bit offset of the subtable from the start of cmap.
    const int count = u16(cmap, 2);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 4 + 8 * i;
        if (u16(cmap, record) != platformId || u16(cmap, record + 2) != encodingId)
            continue;
        // The subtable's position, taken from the record's last four bytes.
        const qsizetype sub = qFromBigEndian<quint32>(cmap.constData() + record + 4);
        const int format = u16(cmap, sub);
        if (format == 6) {
            // Format 6 keeps the first code at +6, the entry count at +8 and the glyph ids from
            // +10; an id of 0 is left out, so a code that maps to glyph 0 counts as not covered.
            const int first = u16(cmap, sub + 6);
            const int entries = u16(cmap, sub + 8);
            for (int k = 0; k < entries; ++k) {
                if (const quint16 glyph = u16(cmap, sub + 10 + 2 * k))
                    map.insert(uint(first + k), glyph);
            }
        } else if (format == 4) {
            // Format 4 stores twice the segment count at +6; its four parallel arrays follow the
            // 14-byte header: end codes, a 2-byte pad (hence the +2 before the start codes), start
            // codes, deltas, range offsets.
            const int segCount = u16(cmap, sub + 6) / 2;
            const qsizetype ends = sub + 14;
            const qsizetype starts = ends + 2 * segCount + 2;
            const qsizetype deltas = starts + 2 * segCount;
            const qsizetype rangeOffsets = deltas + 2 * segCount;
            for (int s = 0; s < segCount; ++s) {
                const int end = u16(cmap, ends + 2 * s);
                const int start = u16(cmap, starts + 2 * s);
                // The delta stays unsigned 16-bit and the sums are cut back to quint16, so a
                // negative delta works by wrapping: code 0x41 with delta 0xFFC4 gives 65 + 65476 =
                // 65541, which is glyph 5.
                const quint16 delta = u16(cmap, deltas + 2 * s);
                // A range offset counts bytes from the position of its own entry, so the glyph id
                // of code c lies at rangeOffsetAt + rangeOffset + 2 * (c - start).
                const qsizetype rangeOffsetAt = rangeOffsets + 2 * s;
                const int rangeOffset = u16(cmap, rangeOffsetAt);
                // The stop at 0xFFFF skips the closing segment that format 4 ends with.
                for (int c = start; c <= end && c != 0xFFFF; ++c) {
                    quint16 glyph = 0;
                    if (rangeOffset == 0) {
                        glyph = quint16(c + delta);
                    } else if (const quint16 g = u16(cmap, rangeOffsetAt + rangeOffset + 2 * (c - start))) {
                        glyph = quint16(g + delta);
                    }
                    if (glyph)
                        map.insert(uint(c), glyph);
                }
            }
        }
    }
    return map;
}

// Counts subpaths by their MoveTo elements; every contour of a glyph outline starts with one, so
// for this face each lit segment of a digit counts once.
int contourCount(const QPainterPath& path)
{
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        count += path.elementAt(i).isMoveTo() ? 1 : 0;
    return count;
}

} // namespace

class TestLcdFont : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void isTrueTypeRegularWithThousandUnitsPerEm();
    void hasNinetyGlyphs();
    void advanceWidths_data();
    void advanceWidths();
    void digitsAreSegmented_data();
    void digitsAreSegmented();
    void supportsCharacter_data();
    void supportsCharacter();
    void windowsMapCoversExactlyTheListedCharacters();
    void hyphenMinusIsInBothMaps();

    void registeredFileProvidesTheFamily();

    void icons_data();
    void icons();

private:
    // The file as read, kept for the sfnt header check and for registering the font from memory.
    QByteArray m_bytes;
    QRawFont m_font;
};

void TestLcdFont::initTestCase()
{
    // A path starting with ":/" opens the file from the program's compiled-in Qt resources.
    QFile file(QString::fromLatin1(FontResource));
    QVERIFY2(file.open(QIODevice::ReadOnly), "the font resource is not embedded");
    m_bytes = file.readAll();
    // At 1000 pixels per em and without hinting, advances read in font units.
    m_font = QRawFont(m_bytes, 1000, QFont::PreferNoHinting);
    QVERIFY(m_font.isValid());
}

void TestLcdFont::isTrueTypeRegularWithThousandUnitsPerEm()
{
    // 0x00010000 is the sfnt version of TrueType outlines; a CFF-based face would start 'OTTO'
    // instead.
    QCOMPARE(m_bytes.left(4), QByteArray("\x00\x01\x00\x00", 4));
    QVERIFY(!m_font.fontTable("glyf").isEmpty());
    QCOMPARE(m_font.familyName(), Family);
    QCOMPARE(m_font.styleName(), QStringLiteral("Regular"));
    QCOMPARE(m_font.style(), QFont::StyleNormal);
    QCOMPARE(m_font.weight(), int(QFont::Normal));
    QCOMPARE(m_font.unitsPerEm(), 1000.0);
}

void TestLcdFont::hasNinetyGlyphs()
{
    const QByteArray maxp = m_font.fontTable("maxp");
    // numGlyphs sits at offset 4 of maxp, right after its 32-bit version.
    QCOMPARE(u16(maxp, 4), quint16(90));
}

void TestLcdFont::advanceWidths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("advance");
    // Every digit and the space share one advance, so a readout keeps its width whatever digits it
    // shows, while the full stop takes 97 units.
    for (char c = '0'; c <= '9'; ++c)
        QTest::addRow("digit %c", c) << QString(QChar(c)) << 515;
    QTest::newRow("space") << QStringLiteral(" ") << 515;
    QTest::newRow("full stop") << QStringLiteral(".") << 97;
}

void TestLcdFont::advanceWidths()
{
    QFETCH(QString, text);
    QFETCH(int, advance);
    const QList<quint32> glyphs = m_font.glyphIndexesForString(text);
    QCOMPARE(glyphs.size(), 1);
    // Glyph 0 is the missing glyph, so a non-zero id shows the character is mapped.
    QVERIFY(glyphs.first() != 0);
    const QList<QPointF> advances = m_font.advancesForGlyphIndexes(glyphs);
    // Because the raw font is loaded at 1000 pixels per em, an advance in pixels equals the
    // advance in font units.
    QCOMPARE(advances.first().x(), qreal(advance));
}

void TestLcdFont::digitsAreSegmented_data()
{
    QTest::addColumn<QChar>("digit");
    QTest::addColumn<int>("segments");
    // The number of separate contours equals the lit segments of a seven-segment digit: all 7 for
    // 8, three for 7, two for 1, six for 0.
    QTest::newRow("8") << QChar('8') << 7;
    QTest::newRow("7") << QChar('7') << 3;
    QTest::newRow("1") << QChar('1') << 2;
    QTest::newRow("0") << QChar('0') << 6;
}

void TestLcdFont::digitsAreSegmented()
{
    QFETCH(QChar, digit);
    QFETCH(int, segments);
    const QList<quint32> glyphs = m_font.glyphIndexesForString(QString(digit));
    QCOMPARE(contourCount(m_font.pathForGlyph(glyphs.first())), segments);
}

void TestLcdFont::supportsCharacter_data()
{
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<bool>("supported");
    // Each covered character must be supported; the second list covers nearby characters the face
    // must not claim, such as '#', é and the en dash.
    for (uint c : windowsCoverage())
        QTest::addRow("U+%04X", c) << c << true;
    for (uint c : std::initializer_list<uint>{'#', '%', '&', '@', '`', '^', '{', '}', '~', 0xE9, 0x2013, 0x2212})
        QTest::addRow("U+%04X absent", uint(c)) << uint(c) << false;
}

void TestLcdFont::supportsCharacter()
{
    QFETCH(uint, codePoint);
    QFETCH(bool, supported);
    QCOMPARE(m_font.supportsCharacter(codePoint), supported);
}

void TestLcdFont::windowsMapCoversExactlyTheListedCharacters()
{
    // Platform 3, encoding 1 is the Windows Unicode BMP subtable.
    const QMap<uint, quint16> windows = readCmapSubtable(m_font.fontTable("cmap"), 3, 1);
    QCOMPARE(windows.keys(), windowsCoverage());
}

void TestLcdFont::hyphenMinusIsInBothMaps()
{
    const QByteArray cmap = m_font.fontTable("cmap");
    // Platform 1, encoding 0 is the Macintosh Roman subtable; both must give the hyphen-minus the
    // same glyph.
    const QMap<uint, quint16> mac = readCmapSubtable(cmap, 1, 0);
    const QMap<uint, quint16> windows = readCmapSubtable(cmap, 3, 1);
    // The minus of a negative offset comes from this face, through either map.
    QVERIFY(mac.contains(uint('-')));
    QCOMPARE(windows.value(uint('-')), mac.value(uint('-')));
    // The hyphen-minus draws like the hyphen, a middle bar.
    const QPainterPath minus = m_font.pathForGlyph(mac.value(uint('-')));
    // U+2010 is looked up in the Windows map only, which is where windowsCoverage puts it.
    const QPainterPath hyphen = m_font.pathForGlyph(windows.value(0x2010u));
    QCOMPARE(contourCount(minus), 1);
    // Equal bounding rectangles mean the minus draws the same bar as the hyphen.
    QCOMPARE(minus.boundingRect(), hyphen.boundingRect());
}

// The program registers the font's bytes from memory for the run.
void TestLcdFont::registeredFileProvidesTheFamily()
{
    // The family must be absent before registering, so that finding it afterwards proves this face
    // supplied it and not an installed copy.
    QVERIFY(!QFontDatabase::families().contains(Family));
    // A negative id means Qt could not load the bytes as a font.
    const int id = QFontDatabase::addApplicationFontFromData(m_bytes);
    QVERIFY(id >= 0);
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{Family});
    QVERIFY(QFontDatabase::families().contains(Family));

    // The readouts ask for the family in bold at a pixel size; it must not be substituted.
    QFont readout(Family);
    readout.setPixelSize(29);
    readout.setBold(true);
    // QFontInfo reports the face actually matched; any other family here means Qt substituted one
    // for the bold request.
    QCOMPARE(QFontInfo(readout).family(), Family);

    // Removing the font leaves the database as it was before this test.
    QVERIFY(QFontDatabase::removeApplicationFont(id));
    QVERIFY(!QFontDatabase::families().contains(Family));
}

void TestLcdFont::icons_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 64, 128})
        QTest::addRow("%d", size) << size;
}

void TestLcdFont::icons()
{
    QFETCH(int, size);
    // The icon name is built from the row's size, one resource per size.
    const QImage icon(QStringLiteral(":/icons/kestrune-%1.png").arg(size));
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(icon.depth(), 32);
    // A rounded square: transparent corners, an opaque middle.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
}

// QTEST_MAIN with QImage and the font database needs a GUI application object, which this macro
// creates.
QTEST_MAIN(TestLcdFont)
#include "tst_lcdfont.moc"
