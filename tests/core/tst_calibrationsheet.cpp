// The printer's calibration sheet: each ruler, measured end tick to end tick on the drawn sheet,
// is 10 cm (within a pixel at 300 dpi), and all its ink lies inside the margins.
#include "calibrationsheet.h"
#include "renderer.h"
#include "units.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <optional>

namespace {

constexpr double kDpi = 300.0;

double px(double mm) { return mm / 25.4 * kDpi; }

QImage drawn(const PreparedPage &page)
{
    QImage image(qRound(px(page.PaperWidth)), qRound(px(page.PaperHeight)), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    const double scale = units::scaleForDpi(kDpi);
    drawPreparedPage(painter, page, RenderParams::forSheet(page, QPointF(0, 0), scale, scale));
    painter.end();
    return image;
}

bool dark(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The centres of the dark runs along a row (or a column) from `from` to `to`, in pixels.
std::vector<double> runCentres(const QImage &image, int fixed, bool alongRow, int from, int to)
{
    std::vector<double> centres;
    std::optional<int> start;
    for (int i = from; i <= to + 1; ++i) {
        const bool ink = i <= to && (alongRow ? dark(image, i, fixed) : dark(image, fixed, i));
        if (ink && !start)
            start = i;
        if (!ink && start) {
            centres.push_back((*start + i - 1) / 2.0);
            start.reset();
        }
    }
    return centres;
}

} // namespace

class TestCalibrationSheet : public QObject
{
    Q_OBJECT
private slots:
    void rulersAreTenCentimetres_data();
    void rulersAreTenCentimetres();
    void inkInsideTheMargins();
    void labelsSayTenCentimetres();
};

void TestCalibrationSheet::rulersAreTenCentimetres_data()
{
    QTest::addColumn<bool>("across");
    QTest::newRow("across") << true;
    QTest::newRow("down") << false;
}

// 5 mm off the bar only the end ticks (6 mm long) reach: two runs, 10 cm apart.
void TestCalibrationSheet::rulersAreTenCentimetres()
{
    QFETCH(bool, across);
    const QImage image = drawn(calibrationsheet::page());
    const QRectF bar = across ? calibrationsheet::acrossBar() : calibrationsheet::downBar();
    const int probe = across ? qRound(px(bar.top() - 5)) : qRound(px(bar.left() - 5));
    // Along the bar and 3 mm past its ends, clear of the texts around it.
    const int from = qRound(px((across ? bar.left() : bar.top()) - 3));
    const int to = qRound(px((across ? bar.right() : bar.bottom()) + 3));
    const std::vector<double> ends = runCentres(image, probe, across, from, to);
    QCOMPARE(ends.size(), std::size_t(2));
    const double lengthPx = ends[1] - ends[0];
    QVERIFY2(std::abs(lengthPx - px(calibrationsheet::kRulerMm)) <= 1.0, qPrintable(QString::number(lengthPx)));
    QVERIFY(std::abs(ends[0] - px(across ? bar.left() : bar.top())) <= 1.0);
    // 1 mm off the bar every millimetre tick reaches: 101 of them, a millimetre apart.
    const int near = across ? qRound(px(bar.top() - 1)) : qRound(px(bar.left() - 1));
    const std::vector<double> ticks = runCentres(image, near, across, from, to);
    QCOMPARE(ticks.size(), std::size_t(101));
    for (std::size_t i = 1; i < ticks.size(); ++i)
        QVERIFY2(std::abs(ticks[i] - ticks[i - 1] - px(1)) <= 1.0, qPrintable(QString::number(i)));
}

void TestCalibrationSheet::inkInsideTheMargins()
{
    const PreparedPage page = calibrationsheet::page();
    const QImage image = drawn(page);
    const QRect inside(qFloor(px(page.LeftMargin)), qFloor(px(page.TopMargin)),
                       qCeil(px(page.PaperWidth - page.LeftMargin - page.RightMargin)),
                       qCeil(px(page.PaperHeight - page.TopMargin - page.BottomMargin)));
    int inkInside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (dark(image, x, y)) {
                QVERIFY2(inside.contains(x, y), qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
                ++inkInside;
            }
    QVERIFY(inkInside > 1000);
}

void TestCalibrationSheet::labelsSayTenCentimetres()
{
    int labels = 0;
    for (const PageObject &object : calibrationsheet::page().Objects)
        if (const auto *memo = std::get_if<TfrxMemoView>(&object); memo && memo->Memo == calibrationsheet::rulerLabel())
            ++labels;
    QCOMPARE(labels, 2);
    QCOMPARE(calibrationsheet::rulerLabel(), QStringLiteral("Bu çizgi 10 cm olmalı"));
}

QTEST_MAIN(TestCalibrationSheet)
#include "tst_calibrationsheet.moc"
