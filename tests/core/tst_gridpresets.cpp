// Grid settings kept under a name: names checked and trimmed, settings read back exactly, listed
// in Turkish order, replaced and removed, and stored values read back as untrusted input.

#include "gridpresets.h"
#include "preparedfile.h"

#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Each test drives GridPresets over a fresh INI file in its own temporary directory, which init()
// sets up before every test function and every data row. Functions ending in _data fill a table
// whose rows the function of the same name fetches and checks one at a time. Most tests go in
// through save() and come back out through names(), find(), contains() or remove(), while store()
// writes raw values behind its checks. The metatype declaration lets a grid description travel as
// a column of those tables.
Q_DECLARE_METATYPE(grid::Description)

namespace {

// A valid description that differs from the default one, so a test can tell which of two saves
// under a name was kept.
grid::Description graphPaper()
{
    grid::Description d;
    d.kind = grid::Kind::SquareLines;
    d.pitchMm = 5.0;
    d.lineMm = 0.15;
    d.majorEvery = 2;
    d.color = grid::kGrey;
    return d;
}

} // namespace

class TestGridPresets : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each row too, so a preset saved by one row is not seen by the
    // next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The file path is taken from m_dir, so the directory has to be made first.
        m_settings = std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("noktavan.conf")), QSettings::IniFormat);
    }

    void checkedName_data();
    void checkedName();
    void keptExactly_data();
    void keptExactly();
    void storedAsTheFilesGrid();
    void listedInTurkishOrder();
    void saveReplaces();
    void removeForgetsOnlyThatName();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void badStoredValuesAreAbsent_data();
    void badStoredValuesAreAbsent();
    void limitOnNewNames();
    void unwritableSettingsChangeNothing();

private:
    // Writes past the checks in save(). The key is the stored, percent-encoded form of a name, not
    // the name itself.
    void store(const QString &key, const QVariant &value)
    {
        m_settings->setValue(QStringLiteral("gridPresets/") + key, value);
    }

    // Declared before m_settings so that it is destroyed after it: QSettings writes pending
    // changes when destroyed, and its directory must still exist then.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_settings;
};

void TestGridPresets::checkedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept");   // empty: refused
    QTest::newRow("plain") << "Kareli 5 mm" << "Kareli 5 mm";
    QTest::newRow("turkish letters") << "Üçgen, gri – İzometrik ğışö" << "Üçgen, gri – İzometrik ğışö";
    QTest::newRow("trimmed") << "  Sınav kâğıdı \t" << "Sınav kâğıdı";
    QTest::newRow("slash and percent") << "7/A %50" << "7/A %50";
    QTest::newRow("one character") << "a" << "a";
    QTest::newRow("sixty characters") << QString(60, QLatin1Char('x')) << QString(60, QLatin1Char('x'));
    // 63 characters come in and 60 remain, so length is measured after trimming. The letter ğ
    // takes two bytes in UTF-8, so a limit counted in bytes would see 120 and refuse it.
    QTest::newRow("sixty after trimming") << QStringLiteral("  ") + QString(60, QChar(0x011F)) + QStringLiteral(" ")
                                          << QString(60, QChar(0x011F));
    QTest::newRow("sixty-one characters") << QString(61, QLatin1Char('x')) << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("only spaces") << "   \t " << QString();
    QTest::newRow("line break inside") << "Kare\nli" << QString();
    // A tab at the end is trimmed in an earlier row; between letters it makes the whole name
    // refused.
    QTest::newRow("tab inside") << "Kare\tli" << QString();
    QTest::newRow("escape") << "Kare\x1b[2J" << QString();
    // U+202E is a format character, not a control character, so a test for control characters
    // alone would let it through.
    QTest::newRow("bidi override") << QStringLiteral("Kare\u202Eil") << QString();
}

void TestGridPresets::checkedName()
{
    QFETCH(QString, name);
    QFETCH(QString, kept);
    const Result<QString> checked = GridPresets::checkedName(name);
    // An empty kept column stands for refusal. This works because no accepted name is empty.
    QCOMPARE(checked.ok(), !kept.isEmpty());
    if (checked)
        QCOMPARE(*checked, kept);
    else
        QVERIFY(!checked.error().isEmpty());
}

void TestGridPresets::keptExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<grid::Description>("description");
    QTest::newRow("defaults") << "Varsayılan" << grid::Description{};
    // QSettings reads a slash in a key as a group separator, so this name survives only if the
    // slash is escaped.
    QTest::newRow("graph paper") << "Kareli 5 mm / gri" << graphPaper();
    grid::Description axes;
    axes.kind = grid::Kind::Isometric;
    axes.pitchMm = 7.5;
    axes.dotMm = 0.7;
    axes.axes = true;
    axes.numbers = true;
    axes.ruler = true;
    axes.color = 0x1f4e79;
    QTest::newRow("isometric, axes, ruler, own tone") << "İzometrik eksenli" << axes;
    grid::Description custom;
    custom.kind = grid::Kind::TriangleLines;
    custom.paperSize = paper::kCustom;
    custom.customSizeMm = QSizeF(200.5, 250.25);
    custom.landscape = true;
    custom.marginMm = 12.3;
    // The name holds the literal text %20. It must come back as those three characters, not
    // decoded into a space.
    QTest::newRow("custom paper lying down") << "Özel %20 kâğıt" << custom;
    grid::Description letter;
    letter.paperSize = paper::kLetter;
    letter.pitchMm = 6.35;
    letter.marginMm = 0.0;
    QTest::newRow("letter, no margin") << "Letter" << letter;
}

void TestGridPresets::keptExactly()
{
    QFETCH(QString, name);
    QFETCH(grid::Description, description);
    QVERIFY(GridPresets(*m_settings).save(name, description).ok());
    // Writes pending changes out, so the file holds the preset before the second reader opens it.
    m_settings->sync();
    // Read back from the file, by another reader, as the command would.
    QSettings reread(m_settings->fileName(), QSettings::IniFormat);
    GridPresets presets(reread);
    QCOMPARE(presets.names(), QStringList{name});
    QVERIFY(presets.contains(name));
    // Lookups trim the name they are given, just as saving does.
    QVERIFY(presets.contains(QStringLiteral(" ") + name + QStringLiteral(" ")));
    const std::optional<grid::Description> found = presets.find(name);
    // QVERIFY leaves the function when it fails, so the empty optional is never dereferenced
    // below.
    QVERIFY(found);
    QVERIFY(*found == description);
}

void TestGridPresets::storedAsTheFilesGrid()
{
    QVERIFY(GridPresets(*m_settings).save(QStringLiteral("Kareli"), graphPaper()).ok());
    const QByteArray stored = m_settings->value(QStringLiteral("gridPresets/Kareli")).toString().toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(stored);
    QVERIFY(document.isObject());
    // Compared as objects, not as text, so spacing and field order in the stored JSON do not
    // matter.
    QCOMPARE(document.object(), preparedfile::gridToJson(graphPaper()));
    // Spelled out because the comparison above would still pass if the written word for this kind
    // changed on both sides.
    QCOMPARE(document.object().value(QStringLiteral("Kind")).toString(), QStringLiteral("kareli"));
}

void TestGridPresets::listedInTurkishOrder()
{
    GridPresets presets(*m_settings);
    // Saved in no order; listed as a Turkish reader expects: ç after c, ı before i, numbers by value.
    for (const char *name : {"ızgara", "Kare 10", "çizgili", "Cetvel", "Kare 5", "Üçgen", "İzometrik", "dar", "Uzun"})
        QVERIFY(presets.save(QString::fromUtf8(name), grid::Description{}).ok());
    // Sorting by code point would give Cetvel, Kare 10, Kare 5, Uzun, dar, Üçgen, çizgili,
    // İzometrik, ızgara. The extra parentheses keep the commas inside the braces from splitting
    // the macro's arguments.
    QCOMPARE(presets.names(),
             (QStringList{QStringLiteral("Cetvel"), QStringLiteral("çizgili"), QStringLiteral("dar"),
                          QStringLiteral("ızgara"), QStringLiteral("İzometrik"), QStringLiteral("Kare 5"),
                          QStringLiteral("Kare 10"), QStringLiteral("Uzun"), QStringLiteral("Üçgen")}));
}

void TestGridPresets::saveReplaces()
{
    GridPresets presets(*m_settings);
    QVERIFY(presets.save(QStringLiteral("Ödev"), grid::Description{}).ok());
    // Trims to the name already saved, so it overwrites that preset instead of adding a second.
    QVERIFY(presets.save(QStringLiteral("  Ödev "), graphPaper()).ok());
    QCOMPARE(presets.names(), QStringList{QStringLiteral("Ödev")});
    QVERIFY(*presets.find(QStringLiteral("Ödev")) == graphPaper());
    // Names differ by letter case: two presets.
    QVERIFY(presets.save(QStringLiteral("ödev"), grid::Description{}).ok());
    QCOMPARE(presets.names().size(), 2);
}

void TestGridPresets::removeForgetsOnlyThatName()
{
    GridPresets presets(*m_settings);
    // Without escaping, A/B would be stored as B inside a group A, tangled with the preset named
    // A.
    QVERIFY(presets.save(QStringLiteral("A/B"), grid::Description{}).ok());
    QVERIFY(presets.save(QStringLiteral("A"), graphPaper()).ok());
    QVERIFY(presets.remove(QStringLiteral(" A/B ")).ok());
    QCOMPARE(presets.names(), QStringList{QStringLiteral("A")});
    QVERIFY(!presets.find(QStringLiteral("A/B")));
    // Nothing to forget is no fault.
    QVERIFY(presets.remove(QStringLiteral("A/B")).ok());
    QVERIFY(presets.remove(QStringLiteral("A")).ok());
    QCOMPARE(presets.names(), QStringList());
    m_settings->sync();
    QSettings reread(m_settings->fileName(), QSettings::IniFormat);
    // Looks at the whole file, not just the preset group, so no leftover key of any sort may
    // remain.
    QCOMPARE(reread.allKeys(), QStringList());
}

void TestGridPresets::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<grid::Description>("description");
    QTest::newRow("empty name") << " " << grid::Description{};
    QTest::newRow("long name") << QString(61, QLatin1Char('k')) << grid::Description{};
    // 0x07 is not white space, so trimming leaves it in place and the name is refused.
    QTest::newRow("control in name") << "Kare\x07" << grid::Description{};
    grid::Description bigDot;
    bigDot.dotMm = 6.0;
    QTest::newRow("dot wider than half the pitch") << "Kare" << bigDot;
    grid::Description numbers;
    numbers.numbers = true;
    QTest::newRow("numbers without axes") << "Kare" << numbers;
    grid::Description pitch;
    pitch.pitchMm = 2.0;
    QTest::newRow("pitch below range") << "Kare" << pitch;
    grid::Description margin;
    margin.marginMm = 150.0;
    QTest::newRow("no cell fits") << "Kare" << margin;
}

// Rows named Kare try to replace the preset saved here, so they also show that a refused
// replacement keeps the old description.
void TestGridPresets::refusalsChangeNothing()
{
    QFETCH(QString, name);
    QFETCH(grid::Description, description);
    GridPresets presets(*m_settings);
    QVERIFY(presets.save(QStringLiteral("Kare"), graphPaper()).ok());
    const Status s = presets.save(name, description);
    QVERIFY(!s.ok());
    QVERIFY(!s.error().isEmpty());
    QCOMPARE(presets.names(), QStringList{QStringLiteral("Kare")});
    QVERIFY(*presets.find(QStringLiteral("Kare")) == graphPaper());
}

void TestGridPresets::badStoredValuesAreAbsent_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    const QJsonObject good = preparedfile::gridToJson(grid::Description{});
    const auto text = [](const QJsonObject &o) { return QVariant(QString::fromUtf8(QJsonDocument(o).toJson())); };
    // Changes one field of a good object, so that field is the only thing wrong. insert() replaces
    // an existing key; a misspelt one would add a field and leave the good value standing.
    const auto with = [&](const char *key, const QJsonValue &v) {
        QJsonObject o = good;
        o.insert(QLatin1String(key), v);
        return text(o);
    };
    QJsonObject missing = good;
    missing.remove(QStringLiteral("PitchMm"));
    QTest::newRow("not JSON") << "Kare" << QVariant(QStringLiteral("{\"Kind\": "));
    QTest::newRow("JSON array") << "Kare" << QVariant(QStringLiteral("[1, 2]"));
    QTest::newRow("a number") << "Kare" << QVariant(12);
    // A QVariant holding two strings converts to an empty QString.
    QTest::newRow("a list") << "Kare" << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    QTest::newRow("field missing") << "Kare" << text(missing);
    QTest::newRow("unknown kind") << "Kare" << with("Kind", QStringLiteral("altıgen"));
    QTest::newRow("pitch out of range") << "Kare" << with("PitchMm", 500.0);
    QTest::newRow("pitch as text") << "Kare" << with("PitchMm", QStringLiteral("10"));
    QTest::newRow("unknown paper") << "Kare" << with("PaperSize", 3);
    QTest::newRow("numbers without axes") << "Kare" << with("Numbers", true);
    grid::Description dense;
    // 2000 mm at a 3 mm pitch is about 666 steps each way, or over 440,000 cells before margins.
    dense.pitchMm = 3.0;
    dense.dotMm = 0.5;
    dense.paperSize = paper::kCustom;
    dense.customSizeMm = QSizeF(2000.0, 2000.0);
    QTest::newRow("too dense for a page") << "Kare" << text(preparedfile::gridToJson(dense));
    // Leading white space is legal JSON and the object after it is good, so size is the only
    // reason to reject this value.
    QTest::newRow("huge value") << "Kare" << QVariant(QString(100000, QLatin1Char(' ')) + text(good).toString());
    QTest::newRow("empty name") << "" << text(good);
    QTest::newRow("control in name") << "Kare%0A" << text(good);
    // Decodes to Ödev, but percent-encoding in Qt writes upper-case digits, %C3%96dev. The two
    // spellings are different keys, and this one must be neither listed nor found.
    QTest::newRow("lower-case escape") << "%c3%96dev" << text(good);
}

void TestGridPresets::badStoredValuesAreAbsent()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    // One good preset beside the bad one: the bad one hides nothing else.
    GridPresets presets(*m_settings);
    QVERIFY(presets.save(QStringLiteral("İyi"), grid::Description{}).ok());
    store(key, value);
    QCOMPARE(presets.names(), QStringList{QStringLiteral("İyi")});
    // find() takes a name, so the stored key is decoded first.
    const QString name = QUrl::fromPercentEncoding(key.toLatin1());
    if (name != QStringLiteral("İyi"))
        QVERIFY(!presets.find(name));
}

void TestGridPresets::limitOnNewNames()
{
    GridPresets presets(*m_settings);
    for (int i = 1; i <= GridPresets::kMaxPresets; ++i)
        QVERIFY(presets.save(QStringLiteral("Ayar %1").arg(i), grid::Description{}).ok());
    // The store is now full, so a name not yet kept is refused.
    const Status more = presets.save(QStringLiteral("Bir tane daha"), grid::Description{});
    QVERIFY(!more.ok());
    QVERIFY2(more.error().contains(QString::number(GridPresets::kMaxPresets)), qPrintable(more.error()));
    // Replacing a kept name is still allowed, and removing one makes room.
    QVERIFY(presets.save(QStringLiteral("Ayar 7"), graphPaper()).ok());
    QVERIFY(presets.remove(QStringLiteral("Ayar 1")).ok());
    QVERIFY(presets.save(QStringLiteral("Bir tane daha"), grid::Description{}).ok());
    const QStringList names = presets.names();
    QCOMPARE(names.size(), GridPresets::kMaxPresets);
    // Ayar 1 is gone and numbers sort by value; as plain text, Ayar 10 would come before Ayar 2.
    QCOMPARE(names.first(), QStringLiteral("Ayar 2"));
    QCOMPARE(names.last(), QStringLiteral("Bir tane daha"));
}

void TestGridPresets::unwritableSettingsChangeNothing()
{
    // Directories cannot be created under /proc on Linux, even by root, so writing fails whoever
    // runs the test.
    QSettings unwritable(QStringLiteral("/proc/noktavan-none/noktavan.conf"), QSettings::IniFormat);
    GridPresets presets(unwritable);
    const Status s = presets.save(QStringLiteral("Kare"), grid::Description{});
    QVERIFY(!s.ok());
    QVERIFY2(s.error().startsWith(QStringLiteral("Hazır ayar kaydedilemedi")), qPrintable(s.error()));
    // setValue() keeps a value in memory even when the file cannot be written, so a failed save
    // must also leave nothing behind there.
    QCOMPARE(presets.names(), QStringList());
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestGridPresets)
#include "tst_gridpresets.moc"
