/*
 * Lets the user match an on-screen bar to a ruler and stores the resulting device pixels per
 * millimetre for the screen the dialog is on. The bar works in logical pixels and m_lengthMm holds
 * the ruler length it stands for; the measurement is the ratio of the two, scaled by the device
 * pixel ratio. Dragging the bar refreshes the texts, editing the length rescales the bar, and
 * moving to another screen starts the bar afresh. Nothing is stored until accept(), and
 * resetScreen() removes the stored value.
 */
#include "truesizedialog.h"

#include "lengthfield.h"
#include "screenfit.h"
#include "screenscale.h"
#include "safetext.h"
#include "truesizebar.h"
#include "turkishnumber.h"
#include "units.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

TrueSizeDialog::TrueSizeDialog(ScreenScales &scales, QWidget *parent)
    : QDialog(parent)
    , m_scales(scales)
{
    setObjectName(QStringLiteral("trueSizeDialog"));
    setWindowTitle(QStringLiteral("Gerçek boyut"));
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));

    auto *body = new QWidget;
    auto *how = new QLabel(
        QStringLiteral("Bir cetveli ekrana tutun: sıfırı çubuğun sol ucundaki siyah çizgiye gelsin. "
                       "Çubuğun sağ ucunu cetvelde aşağıda yazan uzunluğa gelene kadar sürükleyin "
                       "(fareyle, parmağınızla ya da ok tuşlarıyla; Shift ile on kat). "
                       "Tamam'a basınca bu ekranda %100 gerçek boyut olur."),
        body);
    how->setObjectName(QStringLiteral("howText"));
    how->setWordWrap(true);

    m_bar = new TrueSizeBar(body);
    m_length = new LengthField(QStringLiteral("lengthBox"), kMinLengthMm, kMaxLengthMm, kDefaultLengthMm, body);
    m_length->setSingleStep(10);
    m_measure = new QLabel(body);
    m_measure->setObjectName(QStringLiteral("measureText"));
    m_screenText = new QLabel(body);
    m_screenText->setObjectName(QStringLiteral("screenText"));
    m_screenText->setWordWrap(true);

    auto *form = new QFormLayout;
    auto *lengthLabel = new QLabel(QStringLiteral("Cetveldeki &uzunluk:"), body);
    lengthLabel->setBuddy(m_length);
    form->addRow(lengthLabel, m_length->withRange());

    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(how);
    column->addWidget(m_bar);
    column->addLayout(form);
    column->addWidget(m_measure);
    column->addWidget(m_screenText);
    column->addStretch(1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    // A button with ResetRole triggers neither accepted nor rejected, so its click is connected
    // separately below.
    m_reset = buttons->addButton(QStringLiteral("Sıfırla"), QDialogButtonBox::ResetRole);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    m_reset->setToolTip(QStringLiteral("Bu ekranın ölçüsünü unut: %100 yine 96 dpi olur."));
    connect(buttons, &QDialogButtonBox::accepted, this, &TrueSizeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TrueSizeDialog::reject);
    connect(m_reset, &QPushButton::clicked, this, &TrueSizeDialog::resetScreen);

    auto *layout = new QVBoxLayout(this);
    // Only the body scrolls; the buttons stay outside it and remain visible in a low window.
    layout->addWidget(new screenfit::ScrollArea(body, this), 1);
    layout->addWidget(buttons);

    connect(m_bar, &TrueSizeBar::lengthChanged, this, &TrueSizeDialog::updateTexts);
    connect(m_length, &LengthField::changed, this, &TrueSizeDialog::lengthEdited);
    m_bar->setPreferredLength(startingLength());
    m_bar->setDivisions(int(std::lround(m_lengthMm / 10)));
    // Called directly because the bar signals only a change of length, and the texts must be
    // filled in either case.
    updateTexts();
    screenfit::keepOnScreen(this);
    // The arrow keys then move the bar at once, without a click on it first.
    m_bar->setFocus();
}

// Picks the bar's first length, in logical pixels, from the best source at hand: the stored
// measurement, then the size the screen reports, then the 96 dpi layout size.
double TrueSizeDialog::startingLength() const
{
    const QScreen *screen = this->screen();
    if (!screen)
        return units::mmToLayout(m_lengthMm);
    const double dpr = screen->devicePixelRatio();
    if (const std::optional<double> kept = m_scales.pixelsPerMm(ScreenKey::of(*screen)))
        return *kept * m_lengthMm / dpr;
    // The size the screen reports of itself is often near; a missing or absurd one is not used.
    const double reported = screen->physicalDotsPerInchX() * dpr / units::kMmPerInch;
    // At 96 dots per logical inch and ratio 2, reported is 192 / 25.4, about 7.56 device pixels
    // per mm; 100 mm then gives 756 / 2 = 378 logical pixels.
    if (std::isfinite(reported) && reported >= ScreenScales::kMinPixelsPerMm && reported <= ScreenScales::kMaxPixelsPerMm)
        return reported * m_lengthMm / dpr;
    return units::mmToLayout(m_lengthMm);
}

double TrueSizeDialog::measuredPixelsPerMm() const
{
    // A bar of 400 logical pixels at ratio 2 covers 800 device pixels; matched to 100 mm, that is
    // 8 per mm.
    return m_bar->length() * m_bar->devicePixelRatioF() / m_lengthMm;
}

void TrueSizeDialog::lengthEdited()
{
    const std::optional<double> mm = m_length->value();
    // While the field holds no valid number, m_lengthMm keeps the last valid length, so the bar
    // and the texts stay consistent.
    if (!mm || *mm == m_lengthMm)
        return;
    // The bar keeps the measure found so far and stretches to the new length.
    const double perMm = m_bar->length() / m_lengthMm;
    // Must come after perMm is taken and before the bar is resized: the resize can emit
    // lengthChanged, and updateTexts() then reads the new length. A 380-pixel bar for 100 mm
    // becomes 570 pixels for 150 mm.
    m_lengthMm = *mm;
    // Ticks mark centimetres, so they are drawn only when the length is a whole number of them:
    // 120 mm gets 12 parts, 125 mm none.
    m_bar->setDivisions(std::fmod(m_lengthMm, 10.0) == 0 ? int(m_lengthMm / 10) : 0);
    m_bar->setPreferredLength(perMm * m_lengthMm);
    // The bar emits nothing if its length stays the same, for example when it already fills the
    // room, yet the shown centimetres have changed.
    updateTexts();
}

void TrueSizeDialog::updateTexts()
{
    const double perMm = measuredPixelsPerMm();
    // Rounding down to whole device pixels can stop a full bar just short of maxLength(): room for
    // 101 logical pixels at ratio 1.5 gives 151 / 1.5, about 100.67. The half pixel of slack still
    // counts that as full.
    const bool fits = m_bar->length() < m_bar->maxLength() - 0.5;
    m_measure->setText(fits ? QStringLiteral("%1 cm = %2 piksel (%3 dpi)")
                                  .arg(turkish::number(m_lengthMm / 10, 1))
                                  .arg(std::lround(m_bar->length() * m_bar->devicePixelRatioF()))
                                  .arg(std::lround(perMm * units::kMmPerInch))
                            : QStringLiteral("Çubuk pencereye sığmıyor: pencereyi genişletin ya da daha kısa bir uzunluk seçin."));
    const QScreen *screen = this->screen();
    if (!screen) {
        m_screenText->clear();
        m_reset->setEnabled(false);
        return;
    }
    const ScreenKey key = ScreenKey::of(*screen);
    const bool kept = m_scales.pixelsPerMm(key).has_value();
    m_screenText->setText(QStringLiteral("Ekran: %1, %2 × %3 piksel. %4")
                              .arg(safetext::quoted(key.name))
                              .arg(key.devicePixels.width())
                              .arg(key.devicePixels.height())
                              .arg(kept ? QStringLiteral("Bu ekran ölçülmüş: %100 gerçek boyut.")
                                        : QStringLiteral("Bu ekran ölçülmemiş: %100, 96 dpi demek.")));
    // There is something to forget only when a valid measurement is stored for this screen.
    m_reset->setEnabled(kept);
}

void TrueSizeDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The native window may not exist before the dialog is shown, so the signal is connected here.
    // m_watched keeps a repeated show from connecting the same window twice.
    if (QWindow *window = windowHandle(); window && window != m_watched) {
        m_watched = window;
        connect(window, &QWindow::screenChanged, this, &TrueSizeDialog::screenChanged);
    }
    // The dialog may appear on a different screen from the one the constructor saw.
    screenChanged();
}

void TrueSizeDialog::screenChanged()
{
    // Drops whatever the user has dragged so far, since a length matched on one screen says
    // nothing about another.
    m_bar->setPreferredLength(startingLength());
    updateTexts();
}

// Each failed check returns with the dialog still open, so the user can correct the input and try
// again.
void TrueSizeDialog::accept()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    // m_lengthMm still holds the last valid length here; going on would store a measurement for a
    // length the user no longer sees in the field.
    if (!m_length->value()) {
        QMessageBox::warning(this, windowTitle(), m_length->problem());
        return;
    }
    // A bar at its limit may have been cut short, and its length would then give too few pixels
    // per mm.
    if (m_bar->length() >= m_bar->maxLength() - 0.5) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Çubuk pencerenin sonuna dayandı: cetvele uyduğundan emin olmak için "
                                            "pencereyi genişletin ya da daha kısa bir uzunluk seçin."));
        return;
    }
    if (const Status s = m_scales.setPixelsPerMm(ScreenKey::of(*screen), measuredPixelsPerMm()); !s) {
        QMessageBox::warning(this, windowTitle(), s.error());
        return;
    }
    QDialog::accept();
}

void TrueSizeDialog::resetScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    if (const Status s = m_scales.reset(ScreenKey::of(*screen)); !s) {
        QMessageBox::warning(this, windowTitle(), s.error());
        return;
    }
    // Closes with the same result as a stored measurement, so the caller cannot tell the two apart
    // by the result code.
    QDialog::accept();
}
