// A worksheet's layout arithmetic, in sheet millimetres: panels, their decorations and the header.
#include "panellayout.h"

#include <QTest>

#include <cmath>

using namespace panellayout;

// Several slots bear the name of the function they test, and inside the class the slot hides that
// function. Calls to gridPanels, fixedPanels, panelParts and nameText therefore need the
// panellayout:: prefix in spite of the using directive; without it they would name the slot.
class TestPanelLayout : public QObject
{
    Q_OBJECT
private slots:
    void gridPanels_data();
    void gridPanels();
    void gridPanelsEverySize();
    void fixedPanels_data();
    void fixedPanels();
    void fixedPanelsFillAndCentre();
    void panelParts_data();
    void panelParts();
    void decorationsKeepApart();
    void panelSizeForRoundTrip();
    void header_data();
    void header();
    void headerLengthensNameBlank();
    void nameText_data();
    void nameText();
    void sansFace();
};

namespace {

using Rects = QList<QRectF>;

// Every character half an em wide: lengths a reader can work out by hand.
double halfEm(const QString &text, double facePt) { return double(text.size()) * 0.5 * facePt * 25.4 / 72.0; }

// An absolute tolerance in millimetres. The relative one of QCOMPARE would demand an exact match
// wherever the expected coordinate is 0.
bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

bool near(const QRectF &a, const QRectF &b)
{
    return near(a.left(), b.left()) && near(a.top(), b.top()) && near(a.width(), b.width()) && near(a.height(), b.height());
}

QString show(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

QString show(const std::vector<QRectF> &rects)
{
    QStringList parts;
    for (const QRectF &r : rects)
        parts << show(r);
    return parts.join(u' ');
}

// A failed QVERIFY2 returns from this helper only: the failure is recorded, but the calling test
// runs on.
void compareRects(const std::vector<QRectF> &actual, const Rects &expected)
{
    // The counts must agree before the loop, which indexes the actual panels by the expected
    // count.
    QVERIFY2(actual.size() == std::size_t(expected.size()), qPrintable(show(actual)));
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(near(actual[std::size_t(i)], expected[i]),
                 qPrintable(QStringLiteral("%1: %2, expected %3").arg(i).arg(show(actual[std::size_t(i)]), show(expected[i]))));
}

// The panels as expected, or refused with a message that says `because` when none are.
void checkLayout(const Result<std::vector<QRectF>> &panels, const Rects &expected, const QString &because)
{
    // An empty list stands for a refusal, so a table cannot express a successful layout with no
    // panels.
    if (expected.isEmpty()) {
        QVERIFY2(!panels, qPrintable(panels.ok() ? show(*panels) : QString()));
        QVERIFY2(panels.error().contains(because), qPrintable(panels.error()));
    } else {
        QVERIFY2(panels, qPrintable(panels.error()));
        compareRects(*panels, expected);
    }
}

// Open rectangles meet when they share area; touching edges do not.
bool overlap(const QRectF &a, const QRectF &b)
{
    // Overlaps thinner than this count as touching, so rounding in a shared edge does not fail a
    // test.
    constexpr double kHair = 1e-9;
    return a.left() < b.right() - kHair && b.left() < a.right() - kHair && a.top() < b.bottom() - kHair
           && b.top() < a.bottom() - kHair;
}

bool inside(const QRectF &inner, const QRectF &outer)
{
    // The same slack as in overlap(), here letting the inner rectangle stick out by up to a
    // billionth of a millimetre.
    constexpr double kHair = 1e-9;
    return inner.left() >= outer.left() - kHair && inner.top() >= outer.top() - kHair
           && inner.right() <= outer.right() + kHair && inner.bottom() <= outer.bottom() + kHair;
}

// The ink of a horizontal line `width` thick, ending flat.
QRectF lineInk(const QLineF &line, double width)
{
    // The ends are sorted because a line may run either way, and the thickness is shared equally
    // above and below it.
    return QRectF(QPointF(std::min(line.x1(), line.x2()), line.y1() - width / 2),
                  QPointF(std::max(line.x1(), line.x2()), line.y1() + width / 2));
}

// Panels in reading order, of one size, inside `content`, apart by at least `gutter`.
void checkPanels(const std::vector<QRectF> &panels, const QRectF &content, double gutter)
{
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const QRectF &p = panels[i];
        QVERIFY2(inside(p, content), qPrintable(show(p)));
        QVERIFY(near(p.width(), panels.front().width()) && near(p.height(), panels.front().height()));
        if (i > 0) {
            const QRectF &q = panels[i - 1];
            // In the same row a panel must lie further right than the one before; otherwise it has
            // to start a lower row.
            QVERIFY2(near(p.top(), q.top()) ? p.left() > q.left() : p.top() > q.top(), "reading order");
        }
        // Each panel grows by half the gutter on each side, so two grown panels overlap when the
        // gap is smaller than the gutter. The growth stops 1e-6 short to allow a gap of exactly
        // the gutter: with 10 mm between edges at 100 and 110, they reach 105 - 1e-6 and 105 +
        // 1e-6.
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY2(!overlap(p.adjusted(-gutter / 2 + 1e-6, -gutter / 2 + 1e-6, gutter / 2 - 1e-6, gutter / 2 - 1e-6),
                              panels[j].adjusted(-gutter / 2 + 1e-6, -gutter / 2 + 1e-6, gutter / 2 - 1e-6, gutter / 2 - 1e-6)),
                     qPrintable(show(p) + QLatin1Char(' ') + show(panels[j])));
    }
}

QRectF boundsOf(const std::vector<QRectF> &rects)
{
    // A null rectangle means no panel so far. The first panel is taken as it stands, so the origin
    // does not enter the bounds.
    QRectF bounds;
    for (const QRectF &r : rects)
        bounds = bounds.isNull() ? r : bounds.united(r);
    return bounds;
}

} // namespace

void TestPanelLayout::gridPanels_data()
{
    QTest::addColumn<QRectF>("content");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("gutter");
    QTest::addColumn<QSizeF>("least");
    QTest::addColumn<Rects>("expected");   // empty: refused
    QTest::addColumn<QString>("because");

    // A4 portrait inside 10 mm margins, below a 9 mm header and its 3 mm gap.
    const QRectF a4(10, 22, 190, 265);
    QTest::newRow("1 x 1 is the content") << a4 << 1 << 1 << 5.0 << QSizeF(10, 10) << Rects{a4} << "";
    // Width (190 - 10) / 2 = 90 and height (265 - 10) / 2 = 127.5. The second column starts at 10
    // + 90 + 10 = 110 and the second row at 22 + 127.5 + 10 = 159.5.
    QTest::newRow("2 x 2") << a4 << 2 << 2 << 10.0 << QSizeF(10, 10)
                           << Rects{{10, 22, 90, 127.5}, {110, 22, 90, 127.5}, {10, 159.5, 90, 127.5}, {110, 159.5, 90, 127.5}}
                           << "";
    QTest::newRow("1 x 3 in reading order") << QRectF(0, 0, 100, 50) << 1 << 3 << 5.0 << QSizeF(0, 0)
                                            << Rects{{0, 0, 30, 50}, {35, 0, 30, 50}, {70, 0, 30, 50}} << "";
    QTest::newRow("3 x 1, no gutter") << QRectF(5, 5, 40, 90) << 3 << 1 << 0.0 << QSizeF(0, 0)
                                      << Rects{{5, 5, 40, 30}, {5, 35, 40, 30}, {5, 65, 40, 30}} << "";
    // (100 - 10) / 2 = 45, so the least size itself is still accepted; the next row asks for 0.001
    // mm more and is refused.
    QTest::newRow("least room met exactly") << QRectF(0, 0, 100, 100) << 2 << 2 << 10.0 << QSizeF(45, 45)
                                            << Rects{{0, 0, 45, 45}, {55, 0, 45, 45}, {0, 55, 45, 45}, {55, 55, 45, 45}} << "";
    QTest::newRow("least width missed by a hair") << QRectF(0, 0, 100, 100) << 2 << 2 << 10.0 << QSizeF(45.001, 45)
                                                  << Rects{} << "2 x 2 ızgara sayfaya sığmıyor";
    // Five gutters leave (190 - 25) / 6 = 27.5 across and (265 - 25) / 6 = 40 down. The width is
    // enough, but falling short in one direction refuses the layout, and the message names both
    // sizes.
    QTest::newRow("least height missed") << a4 << 6 << 6 << 5.0 << QSizeF(20, 45) << Rects{}
                                         << "6 x 6 ızgara sayfaya sığmıyor: her ızgara en az 20 x 45 mm ister, 27,5 x "
                                            "40 mm yer kalıyor.";
    // Five gutters of 10 mm use up all 50 mm. Panels of zero width are refused even though the
    // least size asked for is zero.
    QTest::newRow("gutters take all") << QRectF(0, 0, 50, 50) << 1 << 6 << 10.0 << QSizeF(0, 0) << Rects{} << "0 x 50 mm yer";
    // A content rectangle can have a negative height; it must end in a refusal, not in panels
    // turned upside down.
    QTest::newRow("no room at all") << QRectF(0, 0, 190, -3) << 1 << 1 << 5.0 << QSizeF(10, 10) << Rects{} << "sığmıyor";
    QTest::newRow("no rows") << a4 << 0 << 2 << 5.0 << QSizeF(0, 0) << Rects{} << "her yönde 1 ile 6 arasında olmalı (0 x 2";
    QTest::newRow("seven columns") << a4 << 2 << 7 << 5.0 << QSizeF(0, 0) << Rects{} << "1 ile 6 arasında";
    QTest::newRow("negative gutter") << a4 << 2 << 2 << -1.0 << QSizeF(0, 0) << Rects{} << "eksi olamaz";
    // Comparisons with NaN are false, so a plain test for gutter < 0 would let it through. It has
    // to meet the same refusal as a negative gutter.
    QTest::newRow("NaN gutter") << a4 << 2 << 2 << std::nan("") << QSizeF(0, 0) << Rects{} << "eksi olamaz";
    QTest::newRow("negative least") << a4 << 2 << 2 << 1.0 << QSizeF(-1, 10) << Rects{} << "eksi olamaz";
}

void TestPanelLayout::gridPanels()
{
    QFETCH(QRectF, content);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(double, gutter);
    QFETCH(QSizeF, least);
    QFETCH(Rects, expected);
    QFETCH(QString, because);

    const Result<std::vector<QRectF>> panels = panellayout::gridPanels(content, rows, columns, gutter, least);
    checkLayout(panels, expected, because);
}

// Every R x C: R x C panels of one size, apart by the gutter exactly, the block the content.
void TestPanelLayout::gridPanelsEverySize()
{
    // Uneven sizes make the divisions inexact, which puts the tolerances to use. Even at 6 x 6
    // with the wider gutter a panel is about 27 x 34.7 mm, above the 20 x 20 asked for, so no
    // combination may be refused.
    const QRectF content(12.7, 33.1, 184.6, 230.9);
    for (double gutter : {0.0, 4.5})
        for (int rows = 1; rows <= kMaxPerSide; ++rows)
            for (int columns = 1; columns <= kMaxPerSide; ++columns) {
                const Result<std::vector<QRectF>> panels = panellayout::gridPanels(content, rows, columns, gutter, QSizeF(20, 20));
                QVERIFY2(panels, qPrintable(panels.error()));
                QCOMPARE(panels->size(), std::size_t(rows * columns));
                checkPanels(*panels, content, gutter);
                const QRectF bounds = boundsOf(*panels);
                // The outer edges must meet the content on all four sides. Together with the equal
                // sizes and the gutter checked before, this leaves no unused strip at an edge.
                QVERIFY2(std::abs(bounds.left() - content.left()) < 1e-9 && std::abs(bounds.right() - content.right()) < 1e-9
                             && std::abs(bounds.top() - content.top()) < 1e-9
                             && std::abs(bounds.bottom() - content.bottom()) < 1e-9,
                         qPrintable(show(bounds)));
                // Panels 0 and 1 are neighbours in a row only when there is more than one column;
                // otherwise panel 1 lies below.
                if (columns > 1)
                    QVERIFY(std::abs((*panels)[1].left() - (*panels)[0].right() - gutter) < 1e-9);
            }
}

void TestPanelLayout::fixedPanels_data()
{
    QTest::addColumn<QRectF>("content");
    QTest::addColumn<QSizeF>("panel");
    QTest::addColumn<double>("gutter");
    QTest::addColumn<int>("maxPerSide");
    QTest::addColumn<Rects>("expected");   // empty: refused
    QTest::addColumn<QString>("because");

    QTest::newRow("exact fit") << QRectF(0, 0, 100, 50) << QSizeF(45, 50) << 10.0 << 6
                               << Rects{{0, 0, 45, 50}, {55, 0, 45, 50}} << "";
    // Three across take 3 x 30 + 2 x 5 = 100 and leave nothing over. Two down take 2 x 40 + 5 =
    // 85, and half of the spare 15 mm goes above: 10 + 7.5 = 17.5.
    QTest::newRow("block centred") << QRectF(10, 10, 100, 100) << QSizeF(30, 40) << 5.0 << 6
                                   << Rects{{10, 17.5, 30, 40}, {45, 17.5, 30, 40}, {80, 17.5, 30, 40},
                                            {10, 62.5, 30, 40}, {45, 62.5, 30, 40}, {80, 62.5, 30, 40}}
                                   << "";
    QTest::newRow("one, centred") << QRectF(0, 0, 100, 100) << QSizeF(60, 70) << 5.0 << 6 << Rects{{20, 15, 60, 70}} << "";
    // Three panels and two gutters make 0.7 on paper, but in doubles (0.7 + 0.2) / (0.1 + 0.2)
    // comes out just below 3. Rounding that down without a tolerance would lose the third panel.
    QTest::newRow("fits to the last bit") << QRectF(0, 0, 0.7, 0.1) << QSizeF(0.1, 0.1) << 0.2 << 6
                                          << Rects{{0, 0, 0.1, 0.1}, {0.3, 0, 0.1, 0.1}, {0.6, 0, 0.1, 0.1}} << "";
    // Ten would fit each way, but the cap of two wins. The 20 x 20 block is then centred, starting
    // at (100 - 20) / 2 = 40.
    QTest::newRow("at most two a side") << QRectF(0, 0, 100, 100) << QSizeF(10, 10) << 0.0 << 2
                                        << Rects{{40, 40, 10, 10}, {50, 40, 10, 10}, {40, 50, 10, 10}, {50, 50, 10, 10}} << "";
    QTest::newRow("too wide") << QRectF(0, 0, 100, 100) << QSizeF(100.5, 10) << 5.0 << 6 << Rects{}
                              << "Bir ızgara (100,5 x 10 mm) sayfaya sığmıyor: ızgaralara 100 x 100 mm yer kalıyor.";
    QTest::newRow("too high") << QRectF(0, 0, 100, 100) << QSizeF(10, 101) << 0.0 << 6 << Rects{} << "sığmıyor";
    QTest::newRow("no content") << QRectF(0, 0, 100, 0) << QSizeF(10, 10) << 0.0 << 6 << Rects{} << "100 x 0 mm yer";
    // With no width and no gutter the step from one panel to the next is zero, so a count by
    // division would have no finite answer.
    QTest::newRow("zero panel") << QRectF(0, 0, 100, 100) << QSizeF(0, 10) << 0.0 << 6 << Rects{} << "sıfırdan büyük";
    QTest::newRow("infinite panel") << QRectF(0, 0, 100, 100) << QSizeF(INFINITY, 10) << 0.0 << 6 << Rects{} << "sıfırdan büyük";
    QTest::newRow("negative gutter") << QRectF(0, 0, 100, 100) << QSizeF(10, 10) << -2.0 << 6 << Rects{} << "eksi olmayan";
}

void TestPanelLayout::fixedPanels()
{
    QFETCH(QRectF, content);
    QFETCH(QSizeF, panel);
    QFETCH(double, gutter);
    QFETCH(int, maxPerSide);
    QFETCH(Rects, expected);
    QFETCH(QString, because);

    const Result<std::vector<QRectF>> panels = panellayout::fixedPanels(content, panel, gutter, maxPerSide);
    checkLayout(panels, expected, because);
}

// As many as fit: one more across or down would not; the block is centred.
void TestPanelLayout::fixedPanelsFillAndCentre()
{
    const QRectF content(10, 22, 190, 265);
    for (double gutter : {0.0, 3.0, 7.5})
        for (const QSizeF size : {QSizeF(31, 31), QSizeF(44.5, 27.25), QSizeF(90, 130), QSizeF(189.9, 40), QSizeF(29, 260)}) {
            // No cap is passed, so the default applies; the checks below take it to be
            // kMaxPerSide.
            const Result<std::vector<QRectF>> panels = panellayout::fixedPanels(content, size, gutter);
            QVERIFY2(panels, qPrintable(panels.error()));
            checkPanels(*panels, content, gutter);
            QVERIFY(near(panels->front().width(), size.width()) && near(panels->front().height(), size.height()));
            const QRectF bounds = boundsOf(*panels);
            // n panels and n - 1 gutters plus one more gutter make n equal steps, which gives the
            // count back from the bounds. With 31 mm panels and a 3 mm gutter, five columns span
            // 167 mm, and (167 + 3) / 34 = 5.
            const int columns = qRound((bounds.width() + gutter) / (size.width() + gutter));
            const int rows = qRound((bounds.height() + gutter) / (size.height() + gutter));
            QCOMPARE(panels->size(), std::size_t(rows * columns));
            // One more gutter and panel must overrun the content, 167 + 3 + 31 = 201 against 190,
            // unless the cap stopped the count. Without a gutter 31 mm panels would fit eight
            // times into 265 mm, so there the cap decides the rows.
            QVERIFY(columns == kMaxPerSide || bounds.width() + gutter + size.width() > content.width());
            QVERIFY(rows == kMaxPerSide || bounds.height() + gutter + size.height() > content.height());
            QVERIFY(std::abs(bounds.center().x() - content.center().x()) < 1e-9);
            QVERIFY(std::abs(bounds.center().y() - content.center().y()) < 1e-9);
        }
}

// Has to stand before the first use of Decorations as a column type, which is in the function
// below.
Q_DECLARE_METATYPE(panellayout::Decorations)

void TestPanelLayout::panelParts_data()
{
    QTest::addColumn<QRectF>("panel");
    QTest::addColumn<Decorations>("decorations");
    QTest::addColumn<QRectF>("inner");   // null: refused
    QTest::addColumn<QRectF>("number");
    QTest::addColumn<QLineF>("answer");

    const QRectF panel(10, 20, 80, 100);
    const auto none = AnswerLine::None, above = AnswerLine::Above, below = AnswerLine::Below;
    QTest::newRow("bare") << panel << Decorations{false, false, none} << panel << QRectF() << QLineF();
    // A frame costs 2.3 mm on each side: 80 - 4.6 = 75.4 and 100 - 4.6 = 95.4.
    QTest::newRow("frame") << panel << Decorations{true, false, none} << QRectF(12.3, 22.3, 75.4, 95.4) << QRectF() << QLineF();
    // The number's box is 10 x 5 mm in the top left corner with 2 mm of space below it, so the
    // inner room starts 7 mm lower, across the full width.
    QTest::newRow("number") << panel << Decorations{false, true, none} << QRectF(10, 27, 80, 93) << QRectF(10, 20, 10, 5)
                            << QLineF();
    QTest::newRow("answer below") << panel << Decorations{false, false, below} << QRectF(10, 20, 80, 90) << QRectF()
                                  << QLineF(10, 119, 90, 119);
    // The same 10 mm band at the top: the line lies 7 mm down, which leaves 3 mm between it and
    // the inner room.
    QTest::newRow("answer above") << panel << Decorations{false, false, above} << QRectF(10, 30, 80, 90) << QRectF()
                                  << QLineF(10, 27, 90, 27);
    // The number shares the answer's band, so the inner room still starts at 30 and not at 37. The
    // line gives way instead, starting at 10 + 10 + 2 = 22.
    QTest::newRow("number beside the answer above") << panel << Decorations{false, true, above} << QRectF(10, 30, 80, 90)
                                                    << QRectF(10, 23, 10, 5) << QLineF(22, 27, 90, 27);
    // The costs add up from the frame inwards: the top is 20 + 2.3 + 7 = 29.3 and the bottom 120 -
    // 2.3 - 10 = 107.7, which leaves 78.4. The line lies 1 mm above the frame's inner limit, at
    // 116.7.
    QTest::newRow("frame, number, answer below") << panel << Decorations{true, true, below}
                                                 << QRectF(12.3, 29.3, 75.4, 78.4) << QRectF(12.3, 22.3, 10, 5)
                                                 << QLineF(12.3, 116.7, 87.7, 116.7);
    QTest::newRow("just room for the frame") << QRectF(0, 0, 4.7, 4.7) << Decorations{true, false, none}
                                             << QRectF(2.3, 2.3, 0.1, 0.1) << QRectF() << QLineF();
    // 4.6 mm is exactly what the frame takes, and an inner width of zero counts as no room. The
    // row above keeps 0.1 mm and passes.
    QTest::newRow("no room inside the frame") << QRectF(0, 0, 4.6, 50) << Decorations{true, false, none} << QRectF()
                                              << QRectF() << QLineF();
    QTest::newRow("narrower than the number") << QRectF(0, 0, 9.9, 50) << Decorations{false, true, none} << QRectF()
                                              << QRectF() << QLineF();
    // 10 mm for the number, 2 mm of space and at least 20 mm of line make 32.
    QTest::newRow("number and answer need 32 mm") << QRectF(0, 0, 31.9, 50) << Decorations{false, true, above} << QRectF()
                                                  << QRectF() << QLineF();
    // The number's 7 mm and the answer's 10 mm use up all 17 mm of height.
    QTest::newRow("no height left") << QRectF(0, 0, 40, 17) << Decorations{false, true, below} << QRectF() << QRectF()
                                    << QLineF();
    QTest::newRow("empty panel") << QRectF() << Decorations{} << QRectF() << QRectF() << QLineF();
}

void TestPanelLayout::panelParts()
{
    QFETCH(QRectF, panel);
    QFETCH(Decorations, decorations);
    QFETCH(QRectF, inner);
    QFETCH(QRectF, number);
    QFETCH(QLineF, answer);

    const Result<PanelParts> parts = panellayout::panelParts(panel, decorations);
    // A null inner rectangle in the table stands for a refusal. The refusals all have to say that
    // the panel is too small, so one word is looked for instead of a column of reasons.
    if (inner.isNull()) {
        QVERIFY2(!parts, qPrintable(parts.ok() ? show(parts->inner) : QString()));
        QVERIFY2(parts.error().contains(QStringLiteral("küçük")), qPrintable(parts.error()));
        return;
    }
    QVERIFY2(parts, qPrintable(parts.error()));
    QVERIFY2(near(parts->inner, inner), qPrintable(show(parts->inner)));
    // A decoration that was not asked for must come back null, and one that was asked for must
    // not. The frame, when present, is the panel's own rectangle.
    QCOMPARE(parts->frame.isNull(), !decorations.frame);
    if (decorations.frame)
        QCOMPARE(parts->frame, panel);
    QCOMPARE(parts->number.isNull(), number.isNull());
    if (!number.isNull())
        QVERIFY2(near(parts->number, number), qPrintable(show(parts->number)));
    QCOMPARE(parts->answer.isNull(), answer.isNull());
    if (!answer.isNull())
        QVERIFY2(near(parts->answer.x1(), answer.x1()) && near(parts->answer.x2(), answer.x2())
                     && near(parts->answer.y1(), answer.y1()) && near(parts->answer.y2(), answer.y2()),
                 qPrintable(QStringLiteral("%1,%2 - %3,%4")
                                .arg(parts->answer.x1())
                                .arg(parts->answer.y1())
                                .arg(parts->answer.x2())
                                .arg(parts->answer.y2())));
}

// Every combination on panels from roomy to just big enough: the parts' ink stays in the panel,
// inside the frame's ink, and apart from each other.
void TestPanelLayout::decorationsKeepApart()
{
    // The two tighter panels are just big enough for all decorations at once. 37 mm less the
    // frame's 4.6 leaves 32.4 of the 32 mm that number and answer need; 25 mm less 4.6, 7 and 10
    // leaves 3.4 mm of inner height.
    for (const QRectF panel : {QRectF(10, 20, 80, 100), QRectF(3.5, 7.25, 37, 31), QRectF(0, 0, 300, 25)})
        for (bool frame : {false, true})
            for (bool number : {false, true})
                for (AnswerLine answer : {AnswerLine::None, AnswerLine::Above, AnswerLine::Below}) {
                    const Decorations d{frame, number, answer};
                    const Result<PanelParts> parts = panellayout::panelParts(panel, d);
                    // The loops share one test without named rows, so the messages have to carry
                    // the combination themselves.
                    const QString which = QStringLiteral("%1 frame %2 number %3 answer %4")
                                              .arg(show(panel))
                                              .arg(frame)
                                              .arg(number)
                                              .arg(int(answer));
                    QVERIFY2(parts, qPrintable(which + QLatin1Char(' ') + parts.error()));
                    // The inner room counts as ink too, because whatever is drawn in it may fill
                    // it.
                    std::vector<QRectF> inks{parts->inner};
                    if (number)
                        inks.push_back(parts->number);
                    if (answer != AnswerLine::None) {
                        QCOMPARE(parts->answer.y1(), parts->answer.y2());
                        QVERIFY(parts->answer.length() >= kAnswerMinLengthMm - 1e-9);
                        inks.push_back(lineInk(parts->answer, kAnswerLineWidthMm));
                    }
                    // The frame's stroke is taken to lie wholly inside the panel's edge, so the
                    // other parts have to stay clear of its full width on each side.
                    const QRectF within = frame ? panel.adjusted(kFrameWidthMm, kFrameWidthMm, -kFrameWidthMm, -kFrameWidthMm)
                                                : panel;
                    for (std::size_t i = 0; i < inks.size(); ++i) {
                        QVERIFY2(inside(inks[i], within), qPrintable(which + QLatin1Char(' ') + show(inks[i])));
                        QVERIFY2(inks[i].width() > 0 && inks[i].height() > 0, qPrintable(which));
                        for (std::size_t j = 0; j < i; ++j)
                            QVERIFY2(!overlap(inks[i], inks[j]),
                                     qPrintable(which + QLatin1Char(' ') + show(inks[i]) + QLatin1Char(' ') + show(inks[j])));
                    }
                }
    // The index counts from 0 and the label from 1; 35 is the last panel of a 6 x 6 sheet.
    QCOMPARE(numberLabel(0), QStringLiteral("1)"));
    QCOMPARE(numberLabel(35), QStringLiteral("36)"));
}

// A panel of panelSizeFor(inner) leaves at least that inner room, exactly where the bands do not
// ask for more width.
void TestPanelLayout::panelSizeForRoundTrip()
{
    // The middle size is smaller than the number's box and the shortest answer line, so there the
    // bands set the panel's width rather than the inner room.
    for (const QSizeF inner : {QSizeF(50, 50), QSizeF(0.5, 0.5), QSizeF(12.5, 120)})
        for (bool frame : {false, true})
            for (bool number : {false, true})
                for (AnswerLine answer : {AnswerLine::None, AnswerLine::Above, AnswerLine::Below}) {
                    const Decorations d{frame, number, answer};
                    const QSizeF size = panelSizeFor(inner, d);
                    // The size must hold wherever the panel lies, so it is placed at uneven
                    // coordinates, where rounding can show.
                    const Result<PanelParts> parts = panellayout::panelParts(QRectF(QPointF(17.3, 41.9), size), d);
                    QVERIFY2(parts, qPrintable(parts.error()));
                    QVERIFY(std::abs(parts->inner.height() - inner.height()) < 1e-9);
                    QVERIFY(parts->inner.width() >= inner.width() - 1e-9);
                    // The cases where the inner room may come out wider than asked. The 12 mm are
                    // the number's box and the space after it. They are counted even without a
                    // number, which at worst skips the exact check below.
                    const bool bandsWider = (number && inner.width() < kNumberWidthMm)
                                            || (answer != AnswerLine::None && inner.width() < kAnswerMinLengthMm + 12);
                    if (!bandsWider)
                        QVERIFY(std::abs(parts->inner.width() - inner.width()) < 1e-9);
                    // A hair smaller and the room is gone.
                    const QSizeF less(size.width(), size.height() - 1e-3);
                    const Result<PanelParts> smaller = panellayout::panelParts(QRectF(QPointF(0, 0), less), d);
                    QVERIFY(!smaller || smaller->inner.height() < inner.height());
                }
}

void TestPanelLayout::header_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("nameField");
    QTest::addColumn<QList<int>>("rowOfField");   // the row each field's blank is on
    QTest::addColumn<int>("rows");                // 0: empty; -1: refused
    QTest::addColumn<QString>("because");

    // With half an em a character at 10 pt, a text box is 1.834 mm a character plus 1.2 mm;
    // "Ad Soyad:" and its blank take 68.7 mm, "Sınıf:" 28.2, "No:" 17.7, "Tarih:" 33.2.
    const QStringList usual{QStringLiteral("Ad Soyad"), QStringLiteral("Sınıf"), QStringLiteral("No"), QStringLiteral("Tarih")};
    QTest::newRow("nothing") << 190.0 << "" << QStringList() << -1 << QList<int>() << 0 << "";
    QTest::newRow("title only") << 190.0 << "Kesirler" << QStringList() << -1 << QList<int>() << 1 << "";
    QTest::newRow("name only") << 190.0 << "" << QStringList{QStringLiteral("Ad Soyad")} << 0 << QList<int>{0} << 1 << "";
    QTest::newRow("usual fields, one row") << 190.0 << "" << usual << 0 << QList<int>{0, 0, 0, 0} << 1 << "";
    // The title takes 8 x 1.834 + 1.2 = 15.9 mm and the fields 147.8, so 163.7 mm and the spaces
    // between them fit in 190.
    QTest::newRow("title and usual fields, one row") << 190.0 << "Kesirler" << usual << 0 << QList<int>{0, 0, 0, 0} << 1 << "";
    // Title, name, class and number take 130.5 mm. The date would bring that to 163.7, over the
    // 150 mm, and starts the second row.
    QTest::newRow("wrapped after No") << 150.0 << "Kesirler" << usual << 0 << QList<int>{0, 0, 0, 1} << 2 << "";
    // The title's 68 characters take about 125.9 mm. The name field's 68.7 would make 194.6, over
    // 190, so the fields all move to the second row.
    QTest::newRow("long title alone on the first row")
        << 190.0 << "Koordinat düzleminde verilen noktaları bulalım ve harflerini yazalım" << usual << 0 << QList<int>{1, 1, 1, 1} << 2 << "";
    QTest::newRow("teacher's own words") << 190.0 << "" << QStringList{QStringLiteral("Puan"), QStringLiteral("Ad Soyad")} << 1
                                         << QList<int>{0, 0} << 1 << "";
    QTest::newRow("no name field") << 100.0 << "" << QStringList{QStringLiteral("Tarih")} << -1 << QList<int>{0} << 1 << "";
    // The name's 68.7 mm fill the first row. The other three need 28.2 + 17.7 + 33.2 = 79.1 mm
    // before the spaces between them, too much for the second, and a third row is not allowed.
    QTest::newRow("three rows needed") << 80.0 << "" << usual << 0 << QList<int>() << -1 << "iki satıra sığmıyor (80 mm";
    // 110 x 1.834 + 1.2 = 202.9 mm. A single text wider than the row is refused, since wrapping
    // would not help it.
    QTest::newRow("title wider than the sheet") << 190.0 << QString(110, QLatin1Char('x')) << QStringList() << -1
                                                << QList<int>() << -1 << "iki satıra sığmıyor";
    QTest::newRow("a field wider than the sheet") << 60.0 << "" << QStringList{QStringLiteral("Ad Soyad")} << 0 << QList<int>()
                                                  << -1 << "iki satıra sığmıyor";
    // A label of nothing but spaces counts as empty, and the refusal names the field counting from
    // 1.
    QTest::newRow("blank label") << 190.0 << "" << QStringList{QStringLiteral("Ad Soyad"), QStringLiteral("  ")} << 0
                                 << QList<int>() << -1 << "2. alanın adı boş";
    // With one field the only valid index is 0. Here -1 means no name field, but an index past the
    // end is an error.
    QTest::newRow("name field out of range") << 190.0 << "" << QStringList{QStringLiteral("Ad Soyad")} << 1 << QList<int>()
                                             << -1 << "ad yazılacak alan yok";
}

void TestPanelLayout::header()
{
    QFETCH(double, width);
    QFETCH(QString, title);
    QFETCH(QStringList, fields);
    QFETCH(int, nameField);
    QFETCH(QList<int>, rowOfField);
    QFETCH(int, rows);
    QFETCH(QString, because);

    // The area starts away from the origin, so a position that forgot the area's offset would fail
    // the checks.
    const QRectF area(15, 12, width, 250);
    const Result<HeaderLayout> header = layoutHeader(area, HeaderRequest{title, fields, nameField, {}}, halfEm);
    if (rows < 0) {
        QVERIFY2(!header, "refused");
        QVERIFY2(header.error().contains(because), qPrintable(header.error()));
        return;
    }
    QVERIFY2(header, qPrintable(header.error()));
    QCOMPARE(header->height, rows * kHeaderRowMm);
    QCOMPARE(header->nameField, nameField);
    // An empty header gives the area back untouched, without even the gap. Otherwise the top moves
    // down by the rows and one gap, while the bottom stays in place.
    QCOMPARE(belowHeader(area, *header), rows == 0 ? area : area.adjusted(0, rows * kHeaderRowMm + kHeaderGapMm, 0, 0));
    if (rows == 0) {
        QVERIFY(header->texts.empty() && header->blanks.empty());
        return;
    }

    const QRectF band(area.left(), area.top(), area.width(), header->height);
    // The title comes first when there is one, then a label for each field in order. The index
    // arithmetic in the loop over the fields relies on this.
    QCOMPARE(header->texts.size(), std::size_t(fields.size() + (title.isEmpty() ? 0 : 1)));
    QCOMPARE(header->blanks.size(), std::size_t(fields.size()));
    if (!title.isEmpty()) {
        QCOMPARE(header->texts.front().text, title);
        QCOMPARE(header->texts.front().box.left(), area.left());
    }
    std::vector<QRectF> inks;
    for (const HeaderText &t : header->texts) {
        QVERIFY2(inside(t.box, band), qPrintable(t.text + QLatin1Char(' ') + show(t.box)));
        QCOMPARE(t.facePt, kHeaderFacePt);
        // The box must hold the measured text and an inset at both ends. It may be wider, so the
        // check is a lower bound.
        QVERIFY2(t.box.width() >= halfEm(t.text, t.facePt) + 2 * kTextInsetMm, qPrintable(t.text));
        inks.push_back(t.box);
    }
    for (qsizetype f = 0; f < fields.size(); ++f) {
        const QLineF blank = header->blanks[std::size_t(f)];
        const HeaderText &label = header->texts[std::size_t(f + (title.isEmpty() ? 0 : 1))];
        QCOMPARE(label.text, fields[f] + QLatin1Char(':'));
        QCOMPARE(blank.y1(), blank.y2());
        // The distance from the top divided by the row height and cut to a whole number gives the
        // row, counted from 0.
        QCOMPARE(int((blank.y1() - area.top()) / kHeaderRowMm), rowOfField[f]);
        QVERIFY2(blank.x1() > label.box.right(), qPrintable(fields[f]));
        QVERIFY2(label.box.bottom() > blank.y1() - 2 && label.box.top() < blank.y1() - 3, "the label sits on the line");
        // The name's blank has its own least length; 10 mm is a floor that the blanks of all other
        // fields must reach.
        const double least = f == nameField ? kNameBlankMm : 10.0;
        QVERIFY2(blank.length() >= least, qPrintable(fields[f]));
        inks.push_back(lineInk(blank, kBlankLineWidthMm));
        QVERIFY(inside(inks.back(), band));
        // The last blank of a row reaches the right edge: the blanks fill the row.
        const bool lastOfRow = f + 1 == fields.size() || rowOfField[f + 1] != rowOfField[f];
        if (lastOfRow)
            QVERIFY2(std::abs(blank.x2() - area.right()) < 1e-9, qPrintable(fields[f]));
    }
    // Boxes and blank lines are compared in pairs, which covers a label against its own line as
    // well as neighbouring fields.
    for (std::size_t i = 0; i < inks.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY2(!overlap(inks[i], inks[j]), qPrintable(show(inks[i]) + QLatin1Char(' ') + show(inks[j])));
}

// The name's blank grows for the widest name where the row has room, else stays and names shrink.
void TestPanelLayout::headerLengthensNameBlank()
{
    const QRectF area(10, 10, 190, 277);
    const QStringList fields{QStringLiteral("Sınıf"), QStringLiteral("Ad Soyad"), QStringLiteral("No")};
    const QString widest(45, QLatin1Char('x'));   // 45 x 1.834 + 1.2 + 2 = 85.7 mm
    // The widest name decides, not the first. The class field takes 28.2 mm, the name label with
    // its space 18.7, the blank 85.7 and the number 17.7: about 150.3 mm, so one row still holds
    // them.
    const Result<HeaderLayout> grown = layoutHeader(area, HeaderRequest{{}, fields, 1, {QStringLiteral("Ali"), widest}}, halfEm);
    QVERIFY2(grown, qPrintable(grown.error()));
    QCOMPARE(grown->height, kHeaderRowMm);
    const QLineF blank = grown->blanks[1];
    QVERIFY2(blank.length() >= 85.7, qPrintable(QString::number(blank.length())));
    const Result<HeaderText> written = panellayout::nameText(*grown, widest, halfEm);
    QVERIFY2(written, qPrintable(written.error()));
    // A blank that has grown for the widest name must let that name keep the full face.
    QCOMPARE(written->facePt, kHeaderFacePt);

    // Wider than the row: the blank takes all of it and the name a smaller face.
    const QString huge(110, QLatin1Char('x'));
    // The name needs 110 x 1.834 + 1.2 = 202.9 mm, more than the whole row, so the blank can only
    // run to the right edge.
    const Result<HeaderLayout> capped = layoutHeader(area, HeaderRequest{{}, {QStringLiteral("Ad Soyad")}, 0, {huge}}, halfEm);
    QVERIFY2(capped, qPrintable(capped.error()));
    QVERIFY(std::abs(capped->blanks[0].x2() - area.right()) < 1e-9);
    const Result<HeaderText> shrunk = panellayout::nameText(*capped, huge, halfEm);
    QVERIFY2(shrunk, qPrintable(shrunk.error()));
    QVERIFY2(shrunk->facePt < kHeaderFacePt, qPrintable(QString::number(shrunk->facePt)));

    // Where a blank that long would push a field to a third row, the header keeps the shortest.
    const Result<HeaderLayout> kept =
        layoutHeader(area, HeaderRequest{QStringLiteral("Kesirler"), fields, 1, {QString(300, QLatin1Char('x'))}}, halfEm);
    QVERIFY2(kept, qPrintable(kept.error()));
    // A name of 300 letters would need some 550 mm. The blank stays at its least length, and title
    // and fields take 130.5 mm, so the header is still one row.
    QCOMPARE(kept->height, kHeaderRowMm);
}

void TestPanelLayout::nameText_data()
{
    QTest::addColumn<double>("width");   // of the header
    QTest::addColumn<int>("letters");    // of the name
    QTest::addColumn<double>("face");    // 0: refused

    // "Ad Soyad:" alone on a 100 mm row: its blank is 100 - 17.7 - 1 = 81.3 mm, 79.3 for the name.
    QTest::newRow("short name, full face") << 100.0 << 12 << 10.0;
    QTest::newRow("longest at 10 pt") << 100.0 << 42 << 10.0;    // 42 x 1.834 + 1.2 = 78.2
    // 43 x 1.834 + 1.2 = 80.1 mm, over the 79.3 available. The bare measure of halfEm(), 1.764 mm
    // a letter, would give 77.1 and fit, so this row also pins down the allowance that the layout
    // adds to a measured width.
    QTest::newRow("one more: 9.5 pt") << 100.0 << 43 << 9.5;
    QTest::newRow("down to 6 pt") << 100.0 << 70 << 6.0;         // 70 x 1.1 + 1.2 = 78.2
    // 72 x 1.1 + 1.2 = 80.4 mm, over 79.3 even at the smallest face, so the name is refused rather
    // than cut off.
    QTest::newRow("too long at 6 pt") << 100.0 << 72 << 0.0;
}

void TestPanelLayout::nameText()
{
    QFETCH(double, width);
    QFETCH(int, letters);
    QFETCH(double, face);

    const QRectF area(10, 10, width, 277);
    const Result<HeaderLayout> header = layoutHeader(area, HeaderRequest{{}, {QStringLiteral("Ad Soyad")}, 0, {}}, halfEm);
    QVERIFY2(header, qPrintable(header.error()));
    // The letter is outside ASCII but is still one QChar, so halfEm() counts each as one
    // character.
    const QString name = QString(letters, QChar(u'ş'));
    const Result<HeaderText> text = panellayout::nameText(*header, name, halfEm);
    // Face 0 in the table stands for a refusal, whose message has to name the smallest size.
    if (face == 0) {
        QVERIFY(!text);
        QVERIFY2(text.error().contains(QStringLiteral("en küçük yazıyla (6 pt) bile sığmıyor")), qPrintable(text.error()));
        return;
    }
    QVERIFY2(text, qPrintable(text.error()));
    QCOMPARE(text->text, name);
    QCOMPARE(text->facePt, face);
    const QLineF blank = header->blanks.front();
    // The box must lie strictly between the blank's ends, touching neither.
    QVERIFY(text->box.left() > blank.x1() && text->box.right() < blank.x2());
    QVERIFY(text->box.width() >= halfEm(name, face) + 2 * kTextInsetMm);
    // On the line: the box reaches it, and the text's baseline (at most 0.93 em below the box's
    // top inset) lies above it.
    QVERIFY(text->box.bottom() > blank.y1() - 1);
    // At 10 pt an em is 3.53 mm, so the baseline is at most 0.3 + 3.28 = 3.58 mm below the box's
    // top.
    QVERIFY(text->box.top() + 0.3 + 0.93 * face * 25.4 / 72 < blank.y1());

    // A header with fields but no name field has a blank, yet the name must be refused instead of
    // being written on the date's line.
    const Result<HeaderLayout> noName = layoutHeader(area, HeaderRequest{{}, {QStringLiteral("Tarih")}, -1, {}}, halfEm);
    QVERIFY(noName);
    QVERIFY(!panellayout::nameText(*noName, name, halfEm));
}

// The renderer's face, measured: plausible widths in proportion to the face, and the usual
// header on one row of A4 portrait inside 10 mm margins.
void TestPanelLayout::sansFace()
{
    const TextWidth sans = sansTextWidth();
    const double label = sans(QStringLiteral("Ad Soyad:"), 10);
    // A real face has no widths to work out by hand, so the bounds are wide. They catch a wrong
    // unit: nine characters at 10 pt cannot be 50 mm wide, nor 5.
    QVERIFY2(label > 12 && label < 20, qPrintable(QString::number(label)));
    // Half the face must give half the width, since the same measure serves the full face and the
    // smaller ones a long name needs.
    QVERIFY(std::abs(sans(QStringLiteral("Ad Soyad:"), 5) - label / 2) < 1e-6);
    QVERIFY(sans(QStringLiteral("ŞĞÜÇÖİ"), 10) > sans(QStringLiteral("şğüçöi"), 10));

    // The other header tests use halfEm(); this one shows that the usual fields and a short title
    // also fit one row with real letter widths.
    const Result<HeaderLayout> header = layoutHeader(
        QRectF(10, 10, 190, 277),
        HeaderRequest{QStringLiteral("Kesirler"),
                      {QStringLiteral("Ad Soyad"), QStringLiteral("Sınıf"), QStringLiteral("No"), QStringLiteral("Tarih")},
                      0,
                      {}},
        sans);
    QVERIFY2(header, qPrintable(header.error()));
    QCOMPARE(header->height, kHeaderRowMm);
}

// Unlike the appless and guiless forms, this creates a full application object, which Qt's font
// classes need; sansFace() is the test here that measures a real face.
QTEST_MAIN(TestPanelLayout)

#include "tst_panellayout.moc"
