#include "gridsettingsdialog.h"

#include "papersettings.h"
#include "renderer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

/// The generated page, whole, scaled into the widget and drawn by the page renderer.
class GridSample : public QWidget
{
public:
    explicit GridSample(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("sample"));
        setAccessibleName(QStringLiteral("Sayfanın örneği"));
        setMinimumSize(220, 260);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    void setPage(std::optional<PreparedPage> page)
    {
        m_page = std::move(page);
        update();
    }
    const std::optional<PreparedPage> &page() const { return m_page; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (!m_page)
            return;
        constexpr int kGap = 8;
        const QSizeF sheet = sheetSize(*m_page, 1.0, 1.0);
        const double scale = std::min((width() - 2 * kGap) / sheet.width(), (height() - 2 * kGap) / sheet.height());
        if (!(scale > 0))
            return;
        const QSize size = (sheet * scale).toSize();
        const QRect paper(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.fillRect(paper.translated(2, 2), QColor(0x50, 0x50, 0x50));
        painter.fillRect(paper, Qt::white);
        painter.save();
        painter.setClipRect(paper);
        drawPreparedPage(painter, *m_page, RenderParams::forSheet(*m_page, paper.topLeft(), scale, scale));
        painter.restore();
    }

private:
    std::optional<PreparedPage> m_page;
};

namespace {
constexpr int kBlackTone = 0;
constexpr int kGreyTone = 1;
constexpr int kCustomTone = 2;

QDoubleSpinBox *mmBox(const QString &name, double min, double max, double value, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(2);   // before the value: a box rounds what it is given to its decimals
    box->setRange(min, max);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

// A box shows its value rounded to its decimals; an untouched box gives back the exact value.
double exact(const QDoubleSpinBox *box, double initial)
{
    return box->value() == QString::number(initial, 'f', box->decimals()).toDouble() ? initial : box->value();
}

QString colorCode(QRgb rgb)
{
    return QColor(rgb).name(QColor::HexRgb).toUpper();
}

std::optional<QRgb> parseColor(const QString &text)
{
    static const QRegularExpression code(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch match = code.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toUInt(nullptr, 16);
}

QLabel *buddyLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}
} // namespace

GridSettingsDialog::GridSettingsDialog(const grid::Description &initial, QWidget *parent)
    : QDialog(parent)
    , m_initial(initial)
{
    setObjectName(QStringLiteral("gridSettingsDialog"));
    setWindowTitle(QStringLiteral("Kâğıt ayarları"));
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));

    auto *gridGroup = new QGroupBox(QStringLiteral("Izgara"), this);
    m_kind = new QComboBox(gridGroup);
    m_kind->setObjectName(QStringLiteral("kindBox"));
    for (grid::Kind kind : {grid::Kind::Square, grid::Kind::Isometric, grid::Kind::SquareLines,
                            grid::Kind::TriangleLines})
        m_kind->addItem(grid::kindTitle(kind), static_cast<int>(kind));
    m_pitch = mmBox(QStringLiteral("pitchBox"), grid::kMinPitchMm, grid::kMaxPitchMm, initial.pitchMm, gridGroup);
    m_dot = mmBox(QStringLiteral("dotBox"), grid::kMinDotMm, grid::kMaxDotMm, initial.dotMm, gridGroup);
    m_dot->setSingleStep(0.1);
    m_line = mmBox(QStringLiteral("lineBox"), grid::kMinLineMm, grid::kMaxLineMm, initial.lineMm, gridGroup);
    m_line->setSingleStep(0.05);
    m_major = new QSpinBox(gridGroup);
    m_major->setObjectName(QStringLiteral("majorBox"));
    m_major->setRange(0, grid::kMaxMajorEvery);
    m_major->setSpecialValueText(QStringLiteral("Yok"));
    m_major->setSuffix(QStringLiteral(" karede bir"));
    m_major->setValue(initial.majorEvery);
    m_tone = new QComboBox(gridGroup);
    m_tone->setObjectName(QStringLiteral("toneBox"));
    m_tone->addItems({QStringLiteral("Siyah"), QStringLiteral("Gri"), QStringLiteral("Özel renk")});
    m_color = new QLineEdit(gridGroup);
    m_color->setObjectName(QStringLiteral("colorEdit"));
    m_color->setPlaceholderText(QStringLiteral("#RRGGBB"));
    m_color->setMaxLength(7);
    m_color->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("#?[0-9A-Fa-f]{0,6}")), m_color));
    m_colorButton = new QPushButton(QStringLiteral("Renk &seç..."), gridGroup);
    m_colorButton->setObjectName(QStringLiteral("colorButton"));
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(m_color);
    colorRow->addWidget(m_colorButton);
    auto *gridForm = new QFormLayout(gridGroup);
    gridForm->addRow(buddyLabel(QStringLiteral("&Tür:"), m_kind), m_kind);
    gridForm->addRow(buddyLabel(QStringLiteral("Ara&lık:"), m_pitch), m_pitch);
    gridForm->addRow(buddyLabel(QStringLiteral("Nokta ça&pı:"), m_dot), m_dot);
    gridForm->addRow(buddyLabel(QStringLiteral("Çi&zgi kalınlığı:"), m_line), m_line);
    gridForm->addRow(buddyLabel(QStringLiteral("Kalın çizgi &her:"), m_major), m_major);
    gridForm->addRow(buddyLabel(QStringLiteral("T&on:"), m_tone), m_tone);
    gridForm->addRow(buddyLabel(QStringLiteral("Özel &renk:"), m_color), colorRow);

    auto *paperGroup = new QGroupBox(QStringLiteral("Kâğıt"), this);
    m_paper = new QComboBox(paperGroup);
    m_paper->setObjectName(QStringLiteral("paperBox"));
    for (int code : papersettings::offeredPapers()) {
        const QSizeF size = papersettings::portraitSize(code);
        m_paper->addItem(size.isValid() ? QStringLiteral("%1 (%2 × %3 mm)")
                                              .arg(papersettings::paperName(code), locale().toString(size.width()),
                                                   locale().toString(size.height()))
                                        : QStringLiteral("Özel boyut"),
                         code);
    }
    m_width = mmBox(QStringLiteral("widthBox"), papersettings::kMinPaperMm, papersettings::kMaxPaperMm,
                    initial.customSizeMm.width(), paperGroup);
    m_height = mmBox(QStringLiteral("heightBox"), papersettings::kMinPaperMm, papersettings::kMaxPaperMm,
                     initial.customSizeMm.height(), paperGroup);
    m_portrait = new QRadioButton(QStringLiteral("&Dikey"), paperGroup);
    m_portrait->setObjectName(QStringLiteral("portraitButton"));
    m_landscape = new QRadioButton(QStringLiteral("Y&atay"), paperGroup);
    m_landscape->setObjectName(QStringLiteral("landscapeButton"));
    (initial.landscape ? m_landscape : m_portrait)->setChecked(true);
    auto *orientationRow = new QHBoxLayout;
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    orientationRow->addStretch();
    m_margin = mmBox(QStringLiteral("marginBox"), 0.0, grid::kMaxMarginMm, initial.marginMm, paperGroup);
    auto *paperForm = new QFormLayout(paperGroup);
    paperForm->addRow(buddyLabel(QStringLiteral("&Boyut:"), m_paper), m_paper);
    paperForm->addRow(buddyLabel(QStringLiteral("&Genişlik:"), m_width), m_width);
    paperForm->addRow(buddyLabel(QStringLiteral("&Yükseklik:"), m_height), m_height);
    paperForm->addRow(QStringLiteral("Yönlendirme:"), orientationRow);
    paperForm->addRow(buddyLabel(QStringLiteral("&Kenar boşluğu:"), m_margin), m_margin);

    auto *extrasGroup = new QGroupBox(QStringLiteral("Eksenler ve cetvel"), this);
    m_axes = new QCheckBox(QStringLiteral("&Eksenler"), extrasGroup);
    m_axes->setObjectName(QStringLiteral("axesBox"));
    m_axes->setChecked(initial.axes);
    m_numbers = new QCheckBox(QStringLiteral("Eksenlerde &numaralar"), extrasGroup);
    m_numbers->setObjectName(QStringLiteral("numbersBox"));
    m_numbers->setChecked(initial.numbers);
    m_ruler = new QCheckBox(QStringLiteral("Ölçü &cetveli (10 cm, alt kenarda)"), extrasGroup);
    m_ruler->setObjectName(QStringLiteral("rulerBox"));
    m_ruler->setChecked(initial.ruler);
    auto *extras = new QVBoxLayout(extrasGroup);
    extras->addWidget(m_axes);
    extras->addWidget(m_numbers);
    extras->addWidget(m_ruler);

    auto *sampleGroup = new QGroupBox(QStringLiteral("Örnek"), this);
    m_sampleStack = new QStackedWidget(sampleGroup);
    m_sample = new GridSample(m_sampleStack);
    m_message = new QLabel(m_sampleStack);
    m_message->setObjectName(QStringLiteral("sampleMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setMargin(12);
    m_sampleStack->addWidget(m_sample);
    m_sampleStack->addWidget(m_message);
    auto *sampleLayout = new QVBoxLayout(sampleGroup);
    sampleLayout->addWidget(m_sampleStack);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    connect(buttons, &QDialogButtonBox::accepted, this, &GridSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GridSettingsDialog::reject);

    auto *settings = new QVBoxLayout;
    settings->addWidget(gridGroup);
    settings->addWidget(paperGroup);
    settings->addWidget(extrasGroup);
    settings->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(settings);
    columns->addWidget(sampleGroup, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    // A dense page takes a while to build (and to check, which builds it): the sample, the
    // message and OK follow once the changes pause; accepting checks again at once.
    m_sampleTimer = new QTimer(this);
    m_sampleTimer->setSingleShot(true);
    m_sampleTimer->setInterval(150);
    connect(m_sampleTimer, &QTimer::timeout, this, &GridSettingsDialog::buildSample);

    QWidget *order[] = {m_kind, m_pitch, m_dot, m_line, m_major, m_tone, m_color, m_colorButton, m_paper,
                        m_width, m_height, m_portrait, m_landscape, m_margin, m_axes, m_numbers, m_ruler};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    m_kind->setCurrentIndex(std::max(0, m_kind->findData(static_cast<int>(initial.kind))));
    m_tone->setCurrentIndex(initial.color == grid::kBlack  ? kBlackTone
                            : initial.color == grid::kGrey ? kGreyTone
                                                           : kCustomTone);
    m_color->setText(colorCode(initial.color));
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(initial.paperSize)));
    kindChanged();
    toneChanged();
    paperChanged();

    // Each box's own handler first: the paper's fills in the size before the sample is made.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &GridSettingsDialog::kindChanged);
    connect(m_tone, &QComboBox::currentIndexChanged, this, &GridSettingsDialog::toneChanged);
    connect(m_paper, &QComboBox::currentIndexChanged, this, &GridSettingsDialog::paperChanged);
    for (QComboBox *box : {m_kind, m_tone, m_paper})
        connect(box, &QComboBox::currentIndexChanged, this, &GridSettingsDialog::refresh);
    connect(m_colorButton, &QPushButton::clicked, this, &GridSettingsDialog::chooseColor);
    connect(m_axes, &QCheckBox::toggled, m_numbers, &QWidget::setEnabled);
    for (QDoubleSpinBox *box : {m_pitch, m_dot, m_line, m_width, m_height, m_margin})
        connect(box, &QDoubleSpinBox::valueChanged, this, &GridSettingsDialog::refresh);
    connect(m_major, &QSpinBox::valueChanged, this, &GridSettingsDialog::refresh);
    connect(m_color, &QLineEdit::textChanged, this, &GridSettingsDialog::refresh);
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{m_landscape, m_axes, m_numbers, m_ruler})
        connect(button, &QAbstractButton::toggled, this, &GridSettingsDialog::refresh);
    m_numbers->setEnabled(m_axes->isChecked());
    refresh();
    buildSample();
}

GridSettingsDialog::~GridSettingsDialog() = default;

grid::Description GridSettingsDialog::description() const
{
    grid::Description description = m_initial;
    description.kind = static_cast<grid::Kind>(m_kind->currentData().toInt());
    description.pitchMm = exact(m_pitch, m_initial.pitchMm);
    description.dotMm = exact(m_dot, m_initial.dotMm);
    description.lineMm = exact(m_line, m_initial.lineMm);
    description.majorEvery = m_major->value();
    switch (m_tone->currentIndex()) {
    case kBlackTone: description.color = grid::kBlack; break;
    case kGreyTone: description.color = grid::kGrey; break;
    default: description.color = parseColor(m_color->text()).value_or(m_initial.color); break;
    }
    description.paperSize = m_paper->currentData().toInt();
    if (description.paperSize == paper::kCustom)
        description.customSizeMm = QSizeF(exact(m_width, m_initial.customSizeMm.width()),
                                   exact(m_height, m_initial.customSizeMm.height()));
    description.landscape = m_landscape->isChecked();
    description.marginMm = exact(m_margin, m_initial.marginMm);
    description.axes = m_axes->isChecked();
    description.numbers = description.axes && m_numbers->isChecked();
    description.ruler = m_ruler->isChecked();
    return description;
}

QString GridSettingsDialog::problem()
{
    if (m_sampleStale)
        buildSample();
    return m_problem;
}

const std::optional<PreparedPage> &GridSettingsDialog::samplePage()
{
    if (m_sampleStale)
        buildSample();
    return m_sample->page();
}

Status GridSettingsDialog::check(bool withGrid) const
{
    if (m_tone->currentIndex() == kCustomTone && !parseColor(m_color->text()))
        return fail(QStringLiteral("Özel renk #RRGGBB biçiminde yazılmalı (örneğin \"#3050A0\"); \"%1\" bir renk değil.")
                        .arg(m_color->text()));
    return withGrid ? grid::validate(description()) : Status();
}

void GridSettingsDialog::kindChanged()
{
    const bool dots = grid::isDots(static_cast<grid::Kind>(m_kind->currentData().toInt()));
    m_dot->setEnabled(dots);
    m_line->setEnabled(!dots);
    m_major->setEnabled(!dots);
}

void GridSettingsDialog::toneChanged()
{
    const bool custom = m_tone->currentIndex() == kCustomTone;
    m_color->setEnabled(custom);
    m_colorButton->setEnabled(custom);
}

void GridSettingsDialog::paperChanged()
{
    const int code = m_paper->currentData().toInt();
    const bool custom = code == paper::kCustom;
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    const QSizeF size = custom ? m_initial.customSizeMm : papersettings::portraitSize(code);
    if (size.isValid()) {
        const QSignalBlocker blockWidth(m_width), blockHeight(m_height);
        m_width->setValue(size.width());
        m_height->setValue(size.height());
    }
}

void GridSettingsDialog::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(QColor(parseColor(m_color->text()).value_or(m_initial.color)), this,
                                                 QStringLiteral("Izgaranın rengi"));
    if (chosen.isValid())
        m_color->setText(colorCode(chosen.rgb() & 0xFFFFFF));
}

void GridSettingsDialog::refresh()
{
    m_sampleStale = true;
    m_sampleTimer->start();
    QPixmap swatch(12, 12);
    swatch.fill(QColor(description().color));
    m_colorButton->setIcon(QIcon(swatch));
}

void GridSettingsDialog::buildSample()
{
    m_sampleTimer->stop();
    m_sampleStale = false;
    // buildPage checks as validate does (and that builds the page too): one build for both.
    std::optional<PreparedPage> page;
    Status usable = check(false);
    if (usable) {
        Result<PreparedPage> built = grid::buildPage(description());
        if (built)
            page = std::move(built).value();
        else
            usable = fail(built.error());
    }
    m_problem = usable ? QString() : usable.error();
    m_message->setText(m_problem);
    m_sampleStack->setCurrentWidget(m_problem.isEmpty() ? static_cast<QWidget *>(m_sample) : m_message);
    m_ok->setEnabled(m_problem.isEmpty());
    m_sample->setPage(std::move(page));
}

void GridSettingsDialog::accept()
{
    if (!check()) {
        buildSample();
        return;
    }
    QDialog::accept();
}
