// The speed button: glyph transparency, glyph and caption centred together, no focus.
#include "glyphs.h"
#include "speedbutton.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds a test bitmap of one background colour with two pixels set apart. The spot is written
// after the bottom-left pixel, so it wins if both name the same place; it must lie inside the
// size.
QPixmap filled(QSize size, QColor background, QColor bottomLeft, QPoint spot, QColor spotColour)
{
    // RGB32 has no transparency, so each pixel starts opaque and an alpha of 0 found later must
    // come from the glyph handling.
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    image.setPixelColor(0, size.height() - 1, bottomLeft);
    image.setPixelColor(spot, spotColour);
    return QPixmap::fromImage(image);
}

} // namespace

class TstSpeedButton : public QObject
{
    Q_OBJECT
private slots:
    // Pixels are (x, y) counted from the top left, so in a 4 x 4 bitmap (0, 3) is the bottom-left
    // pixel that supplies the key colour. Alpha 0 is expected where a pixel matches it, 255
    // elsewhere.
    void glyphTransparency_data()
    {
        QTest::addColumn<QPixmap>("bitmap");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("alpha");
        const QColor magenta(255, 0, 255);
        const QColor green(0, 128, 0);
        const QPixmap onMagenta = filled({4, 4}, magenta, magenta, {1, 1}, Qt::red);
        QTest::newRow("magenta background") << onMagenta << QPoint(3, 0) << 0;
        QTest::newRow("bottom-left itself") << onMagenta << QPoint(0, 3) << 0;
        QTest::newRow("picture stays") << onMagenta << QPoint(1, 1) << 255;
        // The key is the bottom-left pixel's colour, not magenta as such.
        const QPixmap onGreen = filled({4, 4}, green, green, {2, 2}, magenta);
        QTest::newRow("green key") << onGreen << QPoint(0, 0) << 0;
        QTest::newRow("magenta kept on green") << onGreen << QPoint(2, 2) << 255;
        // The spot has the background's white, which leaves the blue corner as the one differing
        // pixel: it alone must vanish.
        const QPixmap odd = filled({4, 4}, Qt::white, Qt::blue, {3, 3}, Qt::white);
        QTest::newRow("only the key colour") << odd << QPoint(1, 1) << 255;
        QTest::newRow("lone key pixel") << odd << QPoint(0, 3) << 0;
    }

    void glyphTransparency()
    {
        QFETCH(QPixmap, bitmap);
        QFETCH(QPoint, pixel);
        QFETCH(int, alpha);
        TSpeedButton button;
        button.setGlyph(bitmap);
        QCOMPARE(qAlpha(button.Glyph().toImage().pixel(pixel)), alpha);
        // Making pixels transparent must not crop or scale the bitmap.
        QCOMPARE(button.Glyph().size(), bitmap.size());
    }

    void storedGlyphs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("kapat") << "kapat";
        QTest::newRow("hakkinda") << "hakkinda";
        QTest::newRow("goster") << "goster";
    }

    void storedGlyphs()
    {
        QFETCH(QString, name);
        const QPixmap bitmap = storedGlyph(name);
        QCOMPARE(bitmap.size(), QSize(24, 24));
        const QImage glyph = transparentGlyph(bitmap).toImage();
        // In a 24 x 24 glyph the key pixel is (0, 23), and it always matches itself.
        QCOMPARE(qAlpha(glyph.pixel(0, 23)), 0);
        // Each comparison adds 0 or 1. The integer bound 24 * 24 / 5 is 115, so between 116 and
        // 575 of the 576 pixels must be opaque: the picture neither disappears nor fills the whole
        // square.
        int opaque = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                opaque += qAlpha(glyph.pixel(x, y)) == 255;
        QVERIFY(opaque > 24 * 24 / 5);
        QVERIFY(opaque < 24 * 24);
    }

    void unknownGlyph()
    {
        QVERIFY(storedGlyph(QStringLiteral("yok")).isNull());
    }

    void glyphAndCaptionCentredTogether_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("glyph");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Kapat") << QSize(73, 25) << true << "Kapat";
        QTest::newRow("Hakkında") << QSize(89, 25) << true << "Hakkında";
        QTest::newRow("Göster!") << QSize(81, 33) << true << "Göster!";
        QTest::newRow("glyph only") << QSize(40, 30) << true << "";
        QTest::newRow("caption only") << QSize(60, 20) << false << "Yalnız";
        QTest::newRow("nothing") << QSize(25, 17) << false << "";
    }

    void glyphAndCaptionCentredTogether()
    {
        QFETCH(QSize, size);
        QFETCH(bool, glyph);
        QFETCH(QString, caption);
        TSpeedButton button;
        button.resize(size);
        button.setText(caption);
        if (glyph)
            button.setGlyph(filled({24, 24}, Qt::magenta, Qt::magenta, {5, 5}, Qt::black));
        const TSpeedButton::ContentLayout layout = button.contentLayout();
        QCOMPARE(layout.glyph.isNull(), !glyph);
        QCOMPARE(layout.caption.isNull(), caption.isEmpty());
        // QRect::right() is the last column inside the rectangle, hence the + 1. A glyph 24 wide
        // starting at x = 10 has right() 33, so the caption must start at 38 to leave 4 pixels.
        if (glyph && !caption.isEmpty())
            QCOMPARE(layout.caption.left() - (layout.glyph.right() + 1), 4);
        // Uniting with a null rectangle gives the other one, so rows with only a glyph or only a
        // caption use the same check; with neither, there is nothing to centre.
        const QRect both = layout.glyph | layout.caption;
        if (both.isNull())
            return;
        const int leftGap = both.left();
        const int rightGap = size.width() - (both.right() + 1);
        // An odd remainder can't be split evenly, so the gaps may differ by one pixel. Vertically,
        // a 24-pixel glyph in a height of 25 leaves 0 and 1.
        QVERIFY2(qAbs(leftGap - rightGap) <= 1, qPrintable(QStringLiteral("%1 / %2").arg(leftGap).arg(rightGap)));
        if (glyph) {
            const int topGap = layout.glyph.top();
            const int bottomGap = size.height() - (layout.glyph.bottom() + 1);
            QVERIFY(qAbs(topGap - bottomGap) <= 1);
        }
    }

    void clickRaisesClickAndTakesNoFocus()
    {
        QWidget window;
        // The window owns both children and deletes them when it leaves scope.
        auto *edit = new QLineEdit(&window);
        auto *button = new TSpeedButton(&window);
        button->setText(QStringLiteral("Göster!"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(button);
        window.show();
        // Focus and mouse events depend on a shown window, so the test waits for it before going
        // on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
        QSignalSpy clicks(button, &TSpeedButton::Click);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
        // The signal's first argument is the sender, passed as a QObject pointer.
        QCOMPARE(clicks.at(0).at(0).value<QObject *>(), button);
        QVERIFY(edit->hasFocus());
        // Tab would move focus to the next widget that accepts it, so this also covers keyboard
        // focus, not just the click.
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!button->hasFocus());
        // Space and Enter reach a button only through focus, which it never has.
        QCOMPARE(clicks.size(), 1);
    }

    void drawnRaisedAndSunken()
    {
        TSpeedButton button;
        button.resize(73, 25);
        button.setText(QStringLiteral("Kapat"));
        const QImage up = button.grab().toImage();
        // Size and caption stay the same between the two grabs, so a difference can come only from
        // the down state.
        button.setDown(true);
        const QImage down = button.grab().toImage();
        QVERIFY(up != down);
        QVERIFY(!button.Flat());
    }
};

// The pixmaps and widgets need an application object, which this macro creates before running the
// slots; each _data slot supplies the rows for the test of the same name.
QTEST_MAIN(TstSpeedButton)
#include "tst_speedbutton.moc"
