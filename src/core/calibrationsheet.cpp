#include "calibrationsheet.h"

#include "paper.h"
#include "units.h"

namespace calibrationsheet {

namespace {

constexpr double kMarginMm = 10.0;
constexpr double kLineMm = 0.2;
// Ticks every millimetre, longer every half and whole centimetre; the ends the longest, so that a
// ruler laid on the bar finds them.
constexpr double kTickMm = 1.5, kHalfTickMm = 2.5, kCmTickMm = 3.5, kEndTickMm = 6.0;
// The across bar's height on the sheet, and the down bar's top; both centred across.
constexpr double kAcrossY = 95.0;
constexpr double kDownTop = 130.0;
constexpr double kDownX = 75.0;
// 10 pt characters are about 7.8 layout units wide; text boxes are given room for that and more.
constexpr double kCharWidthLu = 8.0;
constexpr double kLineHeightMm = 5.5;

double lu(double mm) { return units::mmToLayout(mm); }

class Sheet
{
public:
    // A stroke along an axis, sheet mm.
    void line(double x1, double y1, double x2, double y2)
    {
        TfrxLineView l;
        l.Name = QStringLiteral("Line%1").arg(++m_lines);
        l.Left = lu(x1 - kMarginMm);
        l.Top = lu(y1 - kMarginMm);
        l.Frame.Color = clBlack;
        l.Frame.Width = lu(kLineMm);
        if (y1 == y2) {
            l.Width = lu(x2 - kMarginMm) - l.Left;
            l.Frame.Typ = FrameType::ftTop;
        } else {
            l.Height = lu(y2 - kMarginMm) - l.Top;
            l.Frame.Typ = FrameType::ftLeft;
        }
        objects.push_back(std::move(l));
    }

    // Text from its top-left corner, sheet mm; lines split at '\n'.
    void text(double x, double y, const QString &text, HAlignment align = HAlignment::haLeft, double widthMm = 0)
    {
        TfrxMemoView m;
        m.Name = QStringLiteral("Memo%1").arg(++m_memos);
        const QStringList lines = text.split(QLatin1Char('\n'));
        qsizetype longest = 0;
        for (const QString &line : lines)
            longest = std::max(longest, line.size());
        m.Width = widthMm > 0 ? lu(widthMm) : longest * kCharWidthLu + 8;
        m.Left = align == HAlignment::haCenter ? lu(x - kMarginMm) - m.Width / 2 : lu(x - kMarginMm);
        m.Top = lu(y - kMarginMm);
        m.Height = lu(kLineHeightMm * double(lines.size()));
        m.Memo = text;
        m.HAlign = align;
        objects.push_back(std::move(m));
    }

    std::vector<PageObject> objects;

private:
    int m_lines = 0;
    int m_memos = 0;
};

double tickLength(int mm)
{
    if (mm == 0 || mm == int(kRulerMm))
        return kEndTickMm;
    return mm % 10 == 0 ? kCmTickMm : mm % 5 == 0 ? kHalfTickMm : kTickMm;
}

} // namespace

QString rulerLabel() { return QStringLiteral("Bu çizgi 10 cm olmalı"); }

QString title() { return QStringLiteral("Ölçek ayarı sayfası"); }

QRectF acrossBar()
{
    const double left = (210.0 - kRulerMm) / 2;
    return {left, kAcrossY, kRulerMm, 0};
}

QRectF downBar() { return {kDownX, kDownTop, 0, kRulerMm}; }

PreparedPage page()
{
    PreparedPage sheet;
    sheet.PaperWidth = 210.0;
    sheet.PaperHeight = 297.0;
    sheet.PaperSize = paper::kA4;
    sheet.LeftMargin = sheet.RightMargin = sheet.TopMargin = sheet.BottomMargin = kMarginMm;

    Sheet s;
    s.text(105, 25, QStringLiteral("Noktavan: yazıcının ölçek ayarı"), HAlignment::haCenter);
    s.text(25, 38,
           QStringLiteral("1. Bu sayfayı ayarlanacak yazıcıda, sayfaya sığdırma kapalıyken yazdırın.\n"
                          "2. İki çizgiyi cetvelle uçtan uca (en uzun iki çentik arası) milimetre olarak ölçün.\n"
                          "3. Ölçtüğünüz uzunlukları Noktavan'daki \"Ölçek ayarı\" penceresine yazın."),
           HAlignment::haLeft, 170);

    // Across: ticks above the bar, the label below.
    const QRectF across = acrossBar();
    s.text(across.left(), across.top() - kEndTickMm - 7, QStringLiteral("Yatay çizgi"));
    s.line(across.left(), across.top(), across.right(), across.top());
    for (int mm = 0; mm <= int(kRulerMm); ++mm)
        s.line(across.left() + mm, across.top() - tickLength(mm), across.left() + mm, across.top());
    s.text(105, across.top() + 2, rulerLabel(), HAlignment::haCenter);

    // Down: ticks to the left of the bar, the label to its right at half height.
    const QRectF down = downBar();
    s.text(down.left() - kEndTickMm, down.top() - 10, QStringLiteral("Dikey çizgi"));
    s.line(down.left(), down.top(), down.left(), down.bottom());
    for (int mm = 0; mm <= int(kRulerMm); ++mm)
        s.line(down.left() - tickLength(mm), down.top() + mm, down.left(), down.top() + mm);
    s.text(down.left() + 4, down.center().y() - kLineHeightMm / 2, rulerLabel());

    s.text(25, 250,
           QStringLiteral("Ölçek ayarı yalnızca bu yazıcıdan yapılan baskılara uygulanır; PDF ve resim\n"
                          "dosyaları her zaman gerçek boyutta yazılır. Bu sayfa ayarsız basılır."),
           HAlignment::haLeft, 170);
    sheet.Objects = std::move(s.objects);
    return sheet;
}

} // namespace calibrationsheet
