/*
 * Pins down the five built-in page templates: how they are found by name, which objects they hold,
 * in what order and where. Most tests build a page by its component name and compare its objects
 * with positions computed from the row and column pitch, or with views made by makeDot, makeBar
 * and the line helpers. The helpers at the top reduce a page to counts by kind or to a set of dot
 * positions. Object order and names are tested as strictly as geometry, because dots are numbered
 * in the order they are stored.
 */
#include "templates.h"
#include "units.h"

#include <QSet>
#include <QTest>

namespace {

struct Counts
{
    int dots = 0, bars = 0, lines = 0, memos = 0;
};

// A shape is counted only if it equals, field for field, what makeDot or makeBar gives for its
// name and place. A dot of another size or colour is therefore counted nowhere, and the totals in
// contents fall short. What is neither a shape nor a line counts as a memo.
Counts countKinds(const TfrxReportPage &page)
{
    Counts c;
    for (const PageObject &o : page.Objects) {
        if (const auto *s = std::get_if<TfrxShapeView>(&o)) {
            if (s->Shape == ShapeKind::skEllipse && *s == makeDot(s->Name, s->Left, s->Top))
                ++c.dots;
            else if (*s == makeBar(s->Name, s->Left, s->Top, s->Width, s->Height))
                ++c.bars;
        } else if (std::holds_alternative<TfrxLineView>(o)) {
            ++c.lines;
        } else {
            ++c.memos;
        }
    }
    return c;
}

using Pos = std::pair<int, int>;

// Positions are whole layout units, so the conversion to int loses nothing. Two dots at one place
// would merge into one entry; the counts in contents and the search in dotsNeverOverlap are what
// reveal a duplicate.
QSet<Pos> dotPositions(const TfrxReportPage &page)
{
    QSet<Pos> set;
    for (const PageObject &o : page.Objects)
        if (const auto *s = std::get_if<TfrxShapeView>(&o); s && s->Shape == ShapeKind::skEllipse)
            set.insert({int(s->Left), int(s->Top)});
    return set;
}

QString nameAt(const TfrxReportPage &page, int i) { return viewOf(page.Objects.at(i)).Name; }

} // namespace

class TestTemplates : public QObject
{
    Q_OBJECT
private slots:
    void catalogue();
    void findByAnyName_data();
    void findByAnyName();
    void foldedNamesUnique();
    void contents_data();
    void contents();
    void squareGrid();
    void squareGridWithAxes();
    void isometricGrids();
    void isometricAxes();
    void blankPage();
    void areaInsideMargins_data();
    void areaInsideMargins();
    void dotsNeverOverlap_data();
    void dotsNeverOverlap();
    void namesUnique_data();
    void namesUnique();
    void reportSettings();
};

// The catalogue's order is part of the contract, since the entry at index i has the component
// frxReport(i + 1). The address comparisons show that find returns the catalogue's own entry and
// not a copy.
void TestTemplates::catalogue()
{
    QCOMPARE(templates::all().size(), std::size_t(5));
    const char *ids[] = {"kare", "izometrik", "kare-eksen", "izometrik-eksen", "bos"};
    for (int i = 0; i < 5; ++i) {
        const auto &info = templates::all()[i];
        QCOMPARE(QLatin1String(info.id), QLatin1String(ids[i]));
        QCOMPARE(QString::fromLatin1(info.component), QStringLiteral("frxReport%1").arg(i + 1));
        QCOMPARE(templates::find(QLatin1String(info.id)), &info);
        QCOMPARE(templates::find(QLatin1String(info.component)), &info);
    }
    QCOMPARE(templates::all()[1].caption(), QStringLiteral("İzometrik"));
    QCOMPARE(templates::all()[2].caption(), QStringLiteral("Kare + Koordinat Ekseni"));
    QVERIFY(!templates::find(QStringLiteral("frxReport6")));
    // An unknown component gives a page without objects instead of an error, so a caller can't
    // take a returned page as proof that the name exists.
    QVERIFY(templates::buildPage(QStringLiteral("nothing")).Objects.empty());
}

void TestTemplates::findByAnyName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");   // empty: no template
    QTest::newRow("id") << "kare-eksen" << "kare-eksen";
    QTest::newRow("caption") << "Kare" << "kare";
    // Default Unicode lower-casing turns İ into an i followed by a combining dot, and leaves the
    // dotless ı as it is, so lower-casing alone would not make these spellings equal to the plain
    // id.
    QTest::newRow("caption with dotted capital I") << "İzometrik" << "izometrik";
    QTest::newRow("capital I without dot") << "IZOMETRIK" << "izometrik";
    QTest::newRow("dotless i") << "ızometrık" << "izometrik";
    QTest::newRow("all capitals, Turkish") << "İZOMETRİK-EKSEN" << "izometrik-eksen";
    QTest::newRow("id in capitals") << "KARE-EKSEN" << "kare-eksen";
    QTest::newRow("ş for s") << "boş" << "bos";
    QTest::newRow("capital Ş") << "BOŞ" << "bos";
    QTest::newRow("caption of the blank page") << "Boş sayfa" << "bos";
    QTest::newRow("long caption as written") << "Kare + Koordinat Ekseni" << "kare-eksen";
    QTest::newRow("long caption, capitals") << "İZOMETRİK + KOORDİNAT EKSENİ" << "izometrik-eksen";
    QTest::newRow("spaces around and between") << "  Boş   sayfa " << "bos";
    // The bytes are UTF-8 for a combining cedilla after a plain s, the two-character spelling of
    // ş, which has to fold to the same key as the single letter.
    QTest::newRow("decomposed ş") << QString::fromUtf8("bos\xcc\xa7") << "bos";
    QTest::newRow("component, other case") << "FRXREPORT2" << "izometrik";
    QTest::newRow("component") << "frxReport5" << "bos";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("only spaces") << "   " << "";
    QTest::newRow("a part of a name") << "izo" << "";
    QTest::newRow("unknown") << "noktalar" << "";
}

// Any letter case, Turkish letters or their plain ones, ids, component names and captions.
void TestTemplates::findByAnyName()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    const templates::TemplateInfo *info = templates::find(name);
    // A null result becomes a null QString, which compares equal to the empty id the table uses
    // for names that match nothing.
    QCOMPARE(info ? QString::fromLatin1(info->id) : QString(), id);
}

// No two templates share a folded name, so every name finds exactly one.
void TestTemplates::foldedNamesUnique()
{
    QSet<QString> keys;
    for (const templates::TemplateInfo &info : templates::all()) {
        // Names of one template may fold to the same key, as the id "kare" and the caption "Kare"
        // do; the set merges them. A clash counts only against keys gathered from earlier
        // templates, so own is added after the check.
        QSet<QString> own{templates::nameKey(QLatin1String(info.id)), templates::nameKey(QLatin1String(info.component)),
                          templates::nameKey(info.caption())};
        QVERIFY2(!keys.intersects(own), info.id);
        keys.unite(own);
        QCOMPARE(templates::find(info.caption()), &info);
        // toUpper ignores the locale and turns i into a dotless I, so "Kare + Koordinat Ekseni"
        // becomes "KARE + KOORDINAT EKSENI". Such mixed spellings must still find the entry.
        QCOMPARE(templates::find(info.caption().toUpper()), &info);
    }
}

void TestTemplates::contents_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<int>("objects");
    QTest::addColumn<int>("dots");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("bars");
    QTest::addColumn<int>("memos");
    QTest::addColumn<QList<double>>("margins");   // left, right, top, bottom
    const QList<double> square{10.00125, 7.62, 10.00125, 10.00125};
    const QList<double> even{10, 10, 10, 10};
    // The totals follow from the grids: 25 columns by 35 rows make 875 dots, and 53 rows of 24
    // make 1272. With axes, 27 even rows of 25 and 26 odd rows of 24 make 675 + 624 = 1299. Lines
    // and bars come on top: 875 + 4 + 2 = 881 and 1299 + 4 = 1303.
    QTest::newRow("frxReport1") << "frxReport1" << 875 << 875 << 0 << 0 << 0 << square;
    QTest::newRow("frxReport2") << "frxReport2" << 1272 << 1272 << 0 << 0 << 0 << even;
    QTest::newRow("frxReport3") << "frxReport3" << 881 << 875 << 4 << 2 << 0 << square;
    QTest::newRow("frxReport4") << "frxReport4" << 1303 << 1299 << 4 << 0 << 0 << square;
    QTest::newRow("frxReport5") << "frxReport5" << 1 << 0 << 0 << 0 << 1 << even;
}

void TestTemplates::contents()
{
    QFETCH(QString, component);
    QFETCH(int, objects);
    QFETCH(int, dots);
    QFETCH(int, lines);
    QFETCH(int, bars);
    QFETCH(int, memos);
    QFETCH(QList<double>, margins);

    const TfrxReportPage page = templates::buildPage(component);
    QCOMPARE(int(page.Objects.size()), objects);
    const Counts c = countKinds(page);
    QCOMPARE(c.dots, dots);
    QCOMPARE(c.lines, lines);
    QCOMPARE(c.bars, bars);
    QCOMPARE(c.memos, memos);

    QCOMPARE(page.Name, QStringLiteral("Page1"));
    QCOMPARE(page.PaperWidth, 210.0);
    QCOMPARE(page.PaperHeight, 297.0);
    QCOMPARE(page.PaperSize, 9);
    QCOMPARE(page.Orientation, PrinterOrientation::poPortrait);
    QCOMPARE(page.Bin, 7);
    QCOMPARE(page.LeftMargin, margins[0]);
    QCOMPARE(page.RightMargin, margins[1]);
    QCOMPARE(page.TopMargin, margins[2]);
    QCOMPARE(page.BottomMargin, margins[3]);

    // countKinds compares shapes in full but tells lines and memos by type alone, so the fields
    // shared through ViewBase are checked here for each kind.
    for (const PageObject &o : page.Objects) {
        const ViewBase &v = viewOf(o);
        QVERIFY(v.Visible);
        QVERIFY(v.Printable);
        QCOMPARE(v.Frame.Color, clBlack);
        QCOMPARE(v.Frame.Width, 1.0);
        QCOMPARE(v.Frame.Style, FrameStyle::fsSolid);
    }
}

void TestTemplates::squareGrid()
{
    const TfrxReportPage page = templates::buildPage(QStringLiteral("frxReport1"));
    QSet<Pos> lattice;
    for (int c = 0; c < 25; ++c)
        for (int r = 0; r < 35; ++r)
            lattice.insert({30 * c, 30 * r});
    QCOMPARE(dotPositions(page), lattice);

    // Columns 0 to 23 row by row, then column 24 from top to bottom; Shape1 .. Shape875 in order.
    int i = 0;
    // Within these rows the index is 24 * r + c, so row 17, column 12 is object 420 and carries
    // the name Shape421. The running i then enters the last column at 840.
    for (int r = 0; r < 35; ++r)
        for (int c = 0; c < 24; ++c, ++i) {
            const ViewBase &v = viewOf(page.Objects[i]);
            QCOMPARE(QPair(v.Left, v.Top), QPair(30.0 * c, 30.0 * r));
        }
    for (int r = 0; r < 35; ++r, ++i) {
        const ViewBase &v = viewOf(page.Objects[i]);
        QCOMPARE(QPair(v.Left, v.Top), QPair(720.0, 30.0 * r));
    }
    for (int n = 0; n < 875; ++n)
        QCOMPARE(nameAt(page, n), QStringLiteral("Shape%1").arg(n + 1));
    const auto &dot = std::get<TfrxShapeView>(page.Objects[0]);
    QCOMPARE(dot.Width, 5.0);
    QCOMPARE(dot.Height, 5.0);
    QCOMPARE(dot.Color, clWindowText);
    QCOMPARE(dot.BrushStyle, FillStyle::bsSolid);
}

void TestTemplates::squareGridWithAxes()
{
    const TfrxReportPage plain = templates::buildPage(QStringLiteral("frxReport1"));
    const TfrxReportPage page = templates::buildPage(QStringLiteral("frxReport3"));
    QCOMPARE(dotPositions(page), dotPositions(plain));
    // The axes page keeps the plain page's first 840 objects, then has four lines at 840 to 843,
    // the last column at 844 to 878 and the two bars at 879 and 880. The index arithmetic below
    // rests on this order.
    for (int i = 0; i < 840; ++i)
        QCOMPARE(page.Objects[i], plain.Objects[i]);

    struct Line { const char *name; double left, top, width, height; FrameType edge; };
    // The lines run along both edges of the 5-unit dots on the axes: 360 and 365 for column 12,
    // 480 and 485 for row 16. Each has no width or no height and shows through a single frame
    // edge.
    const Line lines[] = {
        {"Line1", 365, -5, 0, 1030, FrameType::ftLeft},
        {"Line4", 360, 0, 0, 1030, FrameType::ftLeft},
        {"Line2", 0, 480, 725, 0, FrameType::ftTop},
        {"Line3", 0, 485, 725, 0, FrameType::ftTop},
    };
    for (int k = 0; k < 4; ++k) {
        const auto *line = std::get_if<TfrxLineView>(&page.Objects[840 + k]);
        QVERIFY(line);
        QCOMPARE(line->Name, QLatin1String(lines[k].name));
        QCOMPARE(line->Left, lines[k].left);
        QCOMPARE(line->Top, lines[k].top);
        QCOMPARE(line->Width, lines[k].width);
        QCOMPARE(line->Height, lines[k].height);
        QCOMPARE(line->Frame.Typ, FrameTypes(lines[k].edge));
        QVERIFY(!line->Diagonal);
    }
    for (int r = 0; r < 35; ++r) {
        const auto &dot = std::get<TfrxShapeView>(page.Objects[844 + r]);
        QCOMPARE(dot, std::get<TfrxShapeView>(plain.Objects[840 + r]));
    }
    const auto &vbar = std::get<TfrxShapeView>(page.Objects[879]);
    const auto &hbar = std::get<TfrxShapeView>(page.Objects[880]);
    QCOMPARE(vbar, makeBar(QStringLiteral("Shape1051"), 360, -5, 5, 1050));
    QCOMPARE(hbar, makeBar(QStringLiteral("Shape1052"), 0, 480, 740, 5));
    QCOMPARE(vbar.Shape, ShapeKind::skRectangle);
    QCOMPARE(vbar.Color, clNone);
    QCOMPARE(vbar.BrushStyle, FillStyle::bsClear);

    // The horizontal axis is on row 16 (Top 480), not on the middle row 17; the axes cross at the
    // dot at 360, 480, which lies in both bars.
    const QRectF v(vbar.Left, vbar.Top, vbar.Width, vbar.Height);
    const QRectF h(hbar.Left, hbar.Top, hbar.Width, hbar.Height);
    const QRectF crossing(360, 480, 5, 5);
    QVERIFY(v.contains(crossing) && h.contains(crossing));
    // A bar is exactly as wide as a dot, and QRectF::contains accepts shared edges, so a dot at
    // Left 360 fits the vertical bar. The equality works both ways: dots on an axis lie in a bar,
    // and others must not.
    for (const Pos &p : dotPositions(page)) {
        const QRectF d(p.first, p.second, 5, 5);
        QCOMPARE(v.contains(d) || h.contains(d), p.first == 360 || p.second == 480);
    }
}

void TestTemplates::isometricGrids()
{
    const TfrxReportPage iso = templates::buildPage(QStringLiteral("frxReport2"));
    const TfrxReportPage axes = templates::buildPage(QStringLiteral("frxReport4"));

    QSet<Pos> expected2, expected4;
    for (int r = 0; r < 53; ++r) {
        const bool even = r % 2 == 0;
        for (int c = 0; c < 24; ++c) {
            expected2.insert({(even ? 0 : 15) + 30 * c, 20 * r});
            expected4.insert({(even ? 0 : 15) + 30 * c, 20 * r});
        }
        // The extra dot at 720 closes the even rows of the page with axes; without it the grid
        // would not be symmetric about the vertical axis, as isometricAxes requires.
        if (even)
            expected4.insert({720, 20 * r});
    }
    QCOMPARE(dotPositions(iso), expected2);
    QCOMPARE(dotPositions(axes), expected4);

    // Row ends: even rows at 690 (720 with axes), odd rows at 705; first and last rows even.
    QMap<int, int> rowEnd2, rowEnd4;
    // Keeps the largest Left for each row, with the row's Top as the key. QMap sorts its keys, so
    // firstKey and lastKey are the top and bottom rows, and key / 20 gives back the row number:
    // 1040 / 20 = 52, an even row.
    for (const Pos &p : expected2)
        rowEnd2[p.second] = std::max(rowEnd2.value(p.second), p.first);
    for (const Pos &p : expected4)
        rowEnd4[p.second] = std::max(rowEnd4.value(p.second), p.first);
    QCOMPARE(rowEnd2.size(), 53);
    for (auto it = rowEnd2.cbegin(); it != rowEnd2.cend(); ++it) {
        const bool even = (it.key() / 20) % 2 == 0;
        QCOMPARE(it.value(), even ? 690 : 705);
        QCOMPARE(rowEnd4.value(it.key()), even ? 720 : 705);
    }
    QCOMPARE(rowEnd2.firstKey(), 0);
    QCOMPARE(rowEnd2.lastKey(), 1040);

    for (int n = 0; n < 1272; ++n)
        QCOMPARE(nameAt(iso, n), QStringLiteral("Shape%1").arg(n + 1));
    for (int n = 0; n < 1299; ++n)
        QCOMPARE(nameAt(axes, n), QStringLiteral("Shape%1").arg(n + 1));
}

void TestTemplates::isometricAxes()
{
    const TfrxReportPage page = templates::buildPage(QStringLiteral("frxReport4"));
    // All dots first, then the four lines.
    for (int i = 0; i < 1299; ++i)
        QVERIFY(std::holds_alternative<TfrxShapeView>(page.Objects[i]));
    const TfrxLineView expected[] = {
        makeVerticalLine(QStringLiteral("Line1"), 360, 0, 1050),
        makeVerticalLine(QStringLiteral("Line2"), 365, 0, 1045),
        makeHorizontalLine(QStringLiteral("Line3"), 0, 525, 725),
        makeHorizontalLine(QStringLiteral("Line4"), 0, 520, 725),
    };
    for (int k = 0; k < 4; ++k)
        QCOMPARE(std::get<TfrxLineView>(page.Objects[1299 + k]), expected[k]);

    // Mirror-symmetric about both axes (x 362.5, y 522.5).
    const QSet<Pos> dots = dotPositions(page);
    for (const Pos &p : dots) {
        // The dots span 725 by 1045 units, and a mirrored position refers to the dot's left or top
        // edge, so its size of 5 is taken off too: Left 15 maps to 705, and Top 0 maps to 1040.
        QVERIFY(dots.contains({725 - 5 - p.first, p.second}));
        QVERIFY(dots.contains({p.first, 1045 - 5 - p.second}));
    }
}

void TestTemplates::blankPage()
{
    const TfrxReportPage page = templates::buildPage(QStringLiteral("frxReport5"));
    QCOMPARE(page.Objects.size(), std::size_t(1));
    const auto &memo = std::get<TfrxMemoView>(page.Objects[0]);
    // Just these five fields are set, so comparing the whole object also requires the memo's other
    // compared fields to have their default values. The checks after it state what three of those
    // defaults are.
    TfrxMemoView expected;
    expected.Name = QStringLiteral("Memo1");
    expected.Left = 10;
    expected.Top = 5;
    expected.Width = 255;
    expected.Height = 25;
    QCOMPARE(memo, expected);
    QVERIFY(memo.Memo.isEmpty());
    QCOMPARE(memo.Color, clNone);
    QVERIFY(!memo.Frame.Typ);
}

void TestTemplates::areaInsideMargins_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<double>("width");   // layout units inside the margins
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("slackRight");
    QTest::addColumn<double>("slackBottom");
    // Worked for the square page: 210 - 10.00125 - 7.62 = 192.37875 mm, times 96 / 25.4, gives
    // 727.10 units. The last column ends at 720 + 5 = 725, which leaves 2.1. Downwards the last
    // dot ends at 1025, leaving 21.9 of 1046.92.
    QTest::newRow("square") << "frxReport1" << 727.10 << 1046.92 << 2.1 << 21.9;
    QTest::newRow("isometric") << "frxReport2" << 718.11 << 1046.93 << 8.1 << 1.9;
    QTest::newRow("isometric with axes") << "frxReport4" << 727.10 << 1046.92 << 2.1 << 1.9;
}

void TestTemplates::areaInsideMargins()
{
    QFETCH(QString, component);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, slackRight);
    QFETCH(double, slackBottom);
    const TfrxReportPage page = templates::buildPage(component);
    const double w = units::mmToLayout(page.PaperWidth - page.LeftMargin - page.RightMargin);
    const double h = units::mmToLayout(page.PaperHeight - page.TopMargin - page.BottomMargin);
    // The tolerances match the table's rounding, two decimals for the areas and one for the slack,
    // so a tighter limit would fail on the rounded numbers.
    QVERIFY2(qAbs(w - width) < 0.01, qPrintable(QString::number(w)));
    QVERIFY2(qAbs(h - height) < 0.01, qPrintable(QString::number(h)));
    double right = 0, bottom = 0;
    for (const Pos &p : dotPositions(page)) {
        right = std::max(right, p.first + 5.0);
        bottom = std::max(bottom, p.second + 5.0);
    }
    QVERIFY(qAbs(w - right - slackRight) < 0.05);
    QVERIFY(qAbs(h - bottom - slackBottom) < 0.05);
}

void TestTemplates::dotsNeverOverlap_data()
{
    QTest::addColumn<QString>("component");
    for (int n = 1; n <= 4; ++n)
        QTest::newRow(qPrintable(QStringLiteral("frxReport%1").arg(n))) << QStringLiteral("frxReport%1").arg(n);
}

void TestTemplates::dotsNeverOverlap()
{
    QFETCH(QString, component);
    const TfrxReportPage page = templates::buildPage(component);
    std::vector<Pos> dots;
    for (const PageObject &o : page.Objects)
        if (const auto *s = std::get_if<TfrxShapeView>(&o); s && s->Shape == ShapeKind::skEllipse)
            dots.push_back({int(s->Left), int(s->Top)});
    // Positions are unique and no two 5 x 5 boxes meet: neighbours are at least 15 apart
    // across or 20 down.
    std::sort(dots.begin(), dots.end());
    QVERIFY(std::adjacent_find(dots.begin(), dots.end()) == dots.end());
    // The dots are sorted by Left and then Top, so the inner loop can stop at the first one 5 or
    // more units to the right, where the boxes no longer overlap across. The pairs that remain
    // have to be at least 5 apart down; boxes that merely touch would pass.
    for (std::size_t i = 0; i < dots.size(); ++i)
        for (std::size_t j = i + 1; j < dots.size() && dots[j].first < dots[i].first + 5; ++j)
            QVERIFY(qAbs(dots[j].second - dots[i].second) >= 5);
}

// Takes over the four dotted components and adds the blank page, which has a memo to name but no
// dots for the overlap test.
void TestTemplates::namesUnique_data() { dotsNeverOverlap_data(); QTest::newRow("frxReport5") << "frxReport5"; }

void TestTemplates::namesUnique()
{
    QFETCH(QString, component);
    const TfrxReportPage page = templates::buildPage(component);
    QSet<QString> names;
    for (const PageObject &o : page.Objects) {
        const QString &name = viewOf(o).Name;
        QVERIFY(name.startsWith(std::holds_alternative<TfrxLineView>(o) ? QLatin1String("Line")
                                : std::holds_alternative<TfrxMemoView>(o) ? QLatin1String("Memo")
                                                                          : QLatin1String("Shape")));
        names.insert(name);
    }
    QCOMPARE(names.size(), qsizetype(page.Objects.size()));
}

void TestTemplates::reportSettings()
{
    // Each report is a child of owner, so QObject deletes them when owner goes out of scope at the
    // end of the test.
    QObject owner;
    for (const auto &info : templates::all()) {
        TfrxReport *report = templates::createReport(QLatin1String(info.component), &owner);
        QCOMPARE(report->parent(), &owner);
        QCOMPARE(report->objectName(), QLatin1String(info.component));
        QCOMPARE(report->PreviewOptions.Buttons, kAllPreviewButtons);
        // The comparison before this one would still hold if the constant itself changed, so its
        // value is fixed here too: eleven flags, one bit each, give 2^11 - 1 = 0x7ff.
        QCOMPARE(report->PreviewOptions.Buttons.toInt(), 0x7ffu);   // all eleven commands
        QCOMPARE(report->PreviewOptions.Zoom, 1.0);
        QVERIFY(report->PreviewOptions.Modal);
        QVERIFY(report->PreviewOptions.Maximized);
        QVERIFY(report->EngineOptions.PrintIfEmpty);
        QVERIFY(report->PreparedPages().empty());
        QCOMPARE(report->Page1().Objects.size(), templates::buildPage(QLatin1String(info.component)).Objects.size());
    }
}

// Nothing here paints, so a core application without a GUI is enough and the test can run without
// a display.
QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
