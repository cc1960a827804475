/*
 * Edits a grid::Description in a dialog and shows the page it makes. A change in a control first
 * runs the handler that keeps dependent controls in step, then refresh(), which reports typing
 * errors at once and restarts a timer; buildSample() then builds the page, or shows why it cannot
 * be built. description() reads the controls back, falling back to m_initial for what cannot be
 * read. m_sampleStale marks a result older than the controls, and problem(), warning() and
 * samplePage() build first when it is set.
 */
#include "gridsettingsdialog.h"

#include "gridpages.h"
#include "gridpresets.h"
#include "gridsample.h"
#include "lengthfield.h"
#include "noticeline.h"
#include "papersettings.h"
#include "screenfit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Indices into the tone box: they must match the order in which the constructor adds its items.
constexpr int kBlackTone = 0;
constexpr int kGreyTone = 1;
constexpr int kCustomTone = 2;

LengthField *lengthField(const char *name, const QString &title, double min, double max, double value, double step,
                         QWidget *parent)
{
    auto *field = new LengthField(QLatin1String(name), min, max, value, parent);
    // Also the name fieldProblem() puts before the reason when the text in the field is refused.
    field->setAccessibleName(title);
    field->setSingleStep(step);
    return field;
}

// The form parseColor() reads back: 0x3050A0 gives "#3050A0". The alpha byte is dropped.
QString colorCode(QRgb rgb)
{
    return QColor(rgb).name(QColor::HexRgb).toUpper();
}

// Takes exactly six hex digits, with or without "#" and with spaces around them: "#3050A0" and
// "3050a0" both give 0x3050A0, while "#305" gives nothing. The result has no alpha bits, so it can
// be compared with the grid's own colours.
std::optional<QRgb> parseColor(const QString &text)
{
    static const QRegularExpression code(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch match = code.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toUInt(nullptr, 16);
}

// The buddy makes the label's "&" letter move the focus to the control. The control needs its
// parent already, since the label is put under the same one.
QLabel *buddyLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

// How a heavier line's spacing reads for the kind: squares on graph paper, triangles on
// triangle paper (counted along a side, as the lines are).
QString majorSuffix(grid::Kind kind)
{
    return !grid::isDots(kind) && grid::isTriangular(kind) ? QStringLiteral(" üçgende bir") : QStringLiteral(" karede bir");
}

// Hexagons and millimetre paper draw their lines in weights of their own: no heavier lines to choose.
bool fixedWeights(grid::Kind kind)
{
    return kind == grid::Kind::Hexagons || kind == grid::Kind::Millimetre;
}

// A logarithmic axis' scale: linear, or 1 to grid::kMaxDecades decades.
QComboBox *scaleBox(const char *name, const QString &title, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(title);
    // The item's data is the number of decades, 0 for linear; description() and enableDependents()
    // read the data, not the position in the list.
    box->addItem(QStringLiteral("Doğrusal"), 0);
    for (int decades = 1; decades <= grid::kMaxDecades; ++decades)
        box->addItem(QStringLiteral("%1 dekad").arg(decades), decades);
    return box;
}

// The box's own tip: what it sets.
QString scaleTip(const QComboBox *box)
{
    return box->objectName() == QLatin1String("angleBox")
               ? QStringLiteral("Kutupsal ızgarada ışınlar arasındaki açı")
               : QStringLiteral("Logaritmik kâğıtta eksenin dekad sayısı; \"Doğrusal\" eksende çizgiler aralık kadar arayla");
}

// The custom size as it lies on the table: 210 × 297 upright becomes 297 × 210 for landscape.
// description() turns it back the same way, so the two must stay each other's inverse.
QSizeF laidSize(const grid::Description &description)
{
    return description.landscape ? description.customSizeMm.transposed() : description.customSizeMm;
}
} // namespace

// Controls are made and filled from the initial settings first, and connected only afterwards, so
// that filling them starts no handler. The handlers that set ranges and enabled states are
// therefore called by hand before the connections are made, and the first sample is built at the
// end.
GridSettingsDialog::GridSettingsDialog(const grid::Description &initial, QWidget *parent)
    : QDialog(parent)
    , m_initial(initial)
{
    setObjectName(QStringLiteral("gridSettingsDialog"));
    setWindowTitle(QStringLiteral("Kâğıt ayarları"));
    // Set before the paper list is filled: the sizes in its entries are written with this locale.
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));

    auto *settingsBody = new QWidget;
    auto *gridGroup = new QGroupBox(QStringLiteral("Izgara"), settingsBody);
    m_kind = new QComboBox(gridGroup);
    m_kind->setObjectName(QStringLiteral("kindBox"));
    // The enum value travels as the item's data, so the order of the list is free to differ from
    // the enum's.
    for (const grid::KindInfo &kind : grid::kinds())
        m_kind->addItem(QString::fromUtf8(kind.title), static_cast<int>(kind.kind));
    // General limits for now; kindChanged() below puts the limits of the chosen kind in their
    // place.
    m_pitch = lengthField("pitchBox", QStringLiteral("Aralık"), grid::kMinPitchMm, grid::kMaxPitchMm, initial.pitchMm,
                          0.5, gridGroup);
    // Must hold the initial kind before kindChanged() is first called: any other value would look
    // like a change of kind and could put the kind's defaults over the initial settings.
    m_shownKind = initial.kind;
    // A row distance of 0 means "the same as the pitch"; the field then shows the pitch and goes
    // along with it while it is edited.
    m_pitchYFollows = initial.pitchYMm == 0;
    m_pitchY = lengthField("pitchYBox", QStringLiteral("Dikey aralık"), grid::kMinPitchMm, grid::kMaxPitchMm,
                           initial.pitchYMm > 0 ? initial.pitchYMm : initial.pitchMm, 0.5, gridGroup);
    m_turn = new QCheckBox(QStringLiteral("&90° döndür"), gridGroup);
    m_turn->setObjectName(QStringLiteral("turnBox"));
    m_turn->setToolTip(QStringLiteral("Sıralar sayfada yukarı doğru uzanır; altıgenlerin düz kenarı üste gelir."));
    m_turn->setChecked(initial.turned);
    m_angle = new QComboBox(gridGroup);
    m_angle->setObjectName(QStringLiteral("angleBox"));
    m_angle->setAccessibleName(QStringLiteral("Işın açısı"));
    for (int angle : grid::kPolarAngles)
        m_angle->addItem(QStringLiteral("%1°").arg(angle), angle);
    m_radians = new QCheckBox(QStringLiteral("Radya&n"), gridGroup);
    m_radians->setObjectName(QStringLiteral("radiansBox"));
    m_radians->setToolTip(QStringLiteral("Kenardaki açılar derecenin yanında radyan olarak da yazılır (π/6 ...)."));
    auto *angleRow = new QHBoxLayout;
    angleRow->addWidget(m_angle);
    angleRow->addWidget(m_radians);
    angleRow->addStretch();
    m_decadesX = scaleBox("decadesXBox", QStringLiteral("Yatay ölçek"), gridGroup);
    m_decadesY = scaleBox("decadesYBox", QStringLiteral("Dikey ölçek"), gridGroup);
    // With no reason given, this puts each box's ordinary tip and colours in place.
    markScaleBoxes({m_angle, m_decadesX, m_decadesY}, QString());
    showScales(initial);
    m_dot = lengthField("dotBox", QStringLiteral("Nokta çapı"), grid::kMinDotMm, grid::kMaxDotMm, initial.dotMm, 0.1,
                        gridGroup);
    m_line = lengthField("lineBox", QStringLiteral("Çizgi kalınlığı"), grid::kMinLineMm, grid::kMaxLineMm,
                         initial.lineMm, 0.05, gridGroup);
    m_major = new QSpinBox(gridGroup);
    m_major->setObjectName(QStringLiteral("majorBox"));
    m_major->setRange(0, grid::kMaxMajorEvery);
    // Qt shows this text instead of the number at the lowest value, so 0, no heavier lines, reads
    // "Yok".
    m_major->setSpecialValueText(QStringLiteral("Yok"));
    m_major->setSuffix(majorSuffix(initial.kind));
    m_major->setValue(initial.majorEvery);
    m_tone = new QComboBox(gridGroup);
    m_tone->setObjectName(QStringLiteral("toneBox"));
    m_tone->addItems({QStringLiteral("Siyah"), QStringLiteral("Gri"), QStringLiteral("Özel renk")});
    m_color = new QLineEdit(gridGroup);
    m_color->setObjectName(QStringLiteral("colorEdit"));
    m_color->setPlaceholderText(QStringLiteral("#RRGGBB"));
    m_color->setMaxLength(7);
    // Lets an unfinished code stand while it is typed, even an empty one; whether it is a whole
    // colour is decided by parseColor() in check().
    m_color->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("#?[0-9A-Fa-f]{0,6}")), m_color));
    m_colorButton = new QPushButton(QStringLiteral("Renk &seç..."), gridGroup);
    m_colorButton->setObjectName(QStringLiteral("colorButton"));
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(m_color);
    colorRow->addWidget(m_colorButton);
    auto *gridForm = new QFormLayout(gridGroup);
    gridForm->addRow(buddyLabel(QStringLiteral("&Tür:"), m_kind), m_kind);
    gridForm->addRow(buddyLabel(QStringLiteral("Ara&lık:"), m_pitch), m_pitch->withRange());
    gridForm->addRow(buddyLabel(QStringLiteral("D&ikey aralık:"), m_pitchY), m_pitchY->withRange());
    gridForm->addRow(QString(), m_turn);
    gridForm->addRow(buddyLabel(QStringLiteral("I&şın açısı:"), m_angle), angleRow);
    gridForm->addRow(buddyLabel(QStringLiteral("Yatay &ölçek:"), m_decadesX), m_decadesX);
    gridForm->addRow(buddyLabel(QStringLiteral("Dikey öl&çek:"), m_decadesY), m_decadesY);
    gridForm->addRow(buddyLabel(QStringLiteral("Nokta ça&pı:"), m_dot), m_dot->withRange());
    gridForm->addRow(buddyLabel(QStringLiteral("Çi&zgi kalınlığı:"), m_line), m_line->withRange());
    gridForm->addRow(buddyLabel(QStringLiteral("Kalın çizgi &her:"), m_major), m_major);
    gridForm->addRow(buddyLabel(QStringLiteral("T&on:"), m_tone), m_tone);
    gridForm->addRow(buddyLabel(QStringLiteral("Özel &renk:"), m_color), colorRow);

    auto *paperGroup = new QGroupBox(QStringLiteral("Kâğıt"), settingsBody);
    m_paper = new QComboBox(paperGroup);
    m_paper->setObjectName(QStringLiteral("paperBox"));
    for (int code : papersettings::offeredPapers()) {
        const QSizeF size = papersettings::portraitSize(code);
        // The code without a valid size is the custom one: it has no measures to show in the list.
        m_paper->addItem(size.isValid() ? QStringLiteral("%1 (%2 × %3 mm)")
                                              .arg(papersettings::paperName(code), locale().toString(size.width()),
                                                   locale().toString(size.height()))
                                        : QStringLiteral("Özel boyut"),
                         code);
    }
    // Width and height show the sheet as it lies; a custom size is held upright and turned for landscape.
    const QSizeF laid = laidSize(initial);
    m_width = lengthField("widthBox", QStringLiteral("Genişlik"), papersettings::kMinPaperMm, papersettings::kMaxPaperMm,
                          laid.width(), 1.0, paperGroup);
    m_height = lengthField("heightBox", QStringLiteral("Yükseklik"), papersettings::kMinPaperMm,
                           papersettings::kMaxPaperMm, laid.height(), 1.0, paperGroup);
    m_portrait = new QRadioButton(QStringLiteral("&Dikey"), paperGroup);
    m_portrait->setObjectName(QStringLiteral("portraitButton"));
    m_landscape = new QRadioButton(QStringLiteral("Y&atay"), paperGroup);
    m_landscape->setObjectName(QStringLiteral("landscapeButton"));
    (initial.landscape ? m_landscape : m_portrait)->setChecked(true);
    auto *orientationRow = new QHBoxLayout;
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    orientationRow->addStretch();
    m_margin = lengthField("marginBox", QStringLiteral("Kenar boşluğu"), 0.0, grid::kMaxMarginMm, initial.marginMm,
                           0.5, paperGroup);
    auto *paperForm = new QFormLayout(paperGroup);
    paperForm->addRow(buddyLabel(QStringLiteral("&Boyut:"), m_paper), m_paper);
    paperForm->addRow(buddyLabel(QStringLiteral("&Genişlik:"), m_width), m_width->withRange());
    paperForm->addRow(buddyLabel(QStringLiteral("&Yükseklik:"), m_height), m_height->withRange());
    paperForm->addRow(QStringLiteral("Yönlendirme:"), orientationRow);
    paperForm->addRow(buddyLabel(QStringLiteral("&Kenar boşluğu:"), m_margin), m_margin->withRange());

    auto *extrasGroup = new QGroupBox(QStringLiteral("Eksenler ve cetvel"), settingsBody);
    m_axes = new QCheckBox(QStringLiteral("&Eksenler"), extrasGroup);
    m_axes->setObjectName(QStringLiteral("axesBox"));
    m_axes->setChecked(initial.axes);
    m_numbers = new QCheckBox(QStringLiteral("Eksenlerde nu&maralar"), extrasGroup);
    m_numbers->setObjectName(QStringLiteral("numbersBox"));
    m_numbers->setChecked(initial.numbers);
    m_ruler = new QCheckBox(QStringLiteral("Ölçü &cetveli (10 cm, alt kenarda)"), extrasGroup);
    m_ruler->setObjectName(QStringLiteral("rulerBox"));
    m_ruler->setChecked(initial.ruler);
    auto *extras = new QVBoxLayout(extrasGroup);
    extras->addWidget(m_axes);
    extras->addWidget(m_numbers);
    extras->addWidget(m_ruler);

    auto *settings = new QVBoxLayout(settingsBody);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->addWidget(gridGroup);
    settings->addWidget(paperGroup);
    settings->addWidget(extrasGroup);
    settings->addStretch();

    // The sample needs no scrolling: it is drawn to whatever room is left.
    auto *sampleGroup = new QGroupBox(QStringLiteral("Örnek"), this);
    m_sampleStack = new QStackedWidget(sampleGroup);
    m_samples = new QWidget(m_sampleStack);
    m_samples->setObjectName(QStringLiteral("samples"));
    m_sample = new GridSample(GridSample::View::WholeSheet, m_samples);
    m_detail = new GridSample(GridSample::View::TrueSize, m_samples);
    auto *detailLabel = new QLabel(QStringLiteral("Yakından, gerçek boyutta (%100):"), m_samples);
    detailLabel->setObjectName(QStringLiteral("trueSizeLabel"));
    auto *samplesLayout = new QVBoxLayout(m_samples);
    samplesLayout->setContentsMargins(0, 0, 0, 0);
    samplesLayout->addWidget(m_sample, 2);
    samplesLayout->addWidget(detailLabel);
    samplesLayout->addWidget(m_detail, 1);
    // Warnings go below a sample that stays visible; a problem replaces the whole sample with
    // m_message instead.
    m_notice = new NoticeLine(m_samples);
    samplesLayout->addWidget(m_notice);
    m_message = new QLabel(m_sampleStack);
    m_message->setObjectName(QStringLiteral("sampleMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setMargin(12);
    m_sampleStack->addWidget(m_samples);
    m_sampleStack->addWidget(m_message);
    auto *sampleLayout = new QVBoxLayout(sampleGroup);
    sampleLayout->addWidget(m_sampleStack);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    connect(buttons, &QDialogButtonBox::accepted, this, &GridSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GridSettingsDialog::reject);

    auto *columns = new QHBoxLayout;
    columns->addWidget(new screenfit::ScrollArea(settingsBody, this));
    columns->addWidget(sampleGroup, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(presetRow());
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    screenfit::keepOnScreen(this);

    // A dense page takes a while to build (and to check, which builds it): the sample, the
    // message and OK follow once the changes pause; accepting checks again at once.
    m_sampleTimer = new QTimer(this);
    m_sampleTimer->setSingleShot(true);
    m_sampleTimer->setInterval(150);
    connect(m_sampleTimer, &QTimer::timeout, this, &GridSettingsDialog::buildSample);

    // The order in which Tab goes through the settings. Each control is chained to the one before
    // it, so a new control belongs here at the place where it stands in the form.
    QWidget *order[] = {m_kind, m_pitch, m_pitchY, m_turn, m_angle, m_radians, m_decadesX, m_decadesY,
                        m_dot, m_line, m_major, m_tone, m_color, m_colorButton, m_paper, m_width, m_height,
                        m_portrait, m_landscape, m_margin, m_axes, m_numbers, m_ruler};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // findData() gives -1 for a value the box does not offer; the first entry is then chosen
    // rather than none. The paper box below does the same.
    m_kind->setCurrentIndex(std::max(0, m_kind->findData(static_cast<int>(initial.kind))));
    // Only the exact black and grey have entries of their own; any other colour is custom. The
    // code is written into the colour field in each case, so switching to the custom tone starts
    // from the present colour.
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
    connect(m_landscape, &QRadioButton::toggled, this, &GridSettingsDialog::orientationChanged);
    for (LengthField *size : {m_width, m_height})
        connect(size, &LengthField::changed, this, &GridSettingsDialog::sizeEdited);
    // Qt calls slots in the order they were connected, so refresh() comes after the handlers above
    // and reads controls already in step.
    for (QComboBox *box : {m_kind, m_tone, m_paper, m_angle, m_decadesX, m_decadesY})
        connect(box, &QComboBox::currentIndexChanged, this, &GridSettingsDialog::refresh);
    connect(m_colorButton, &QPushButton::clicked, this, &GridSettingsDialog::chooseColor);
    connect(m_axes, &QCheckBox::toggled, this, &GridSettingsDialog::enableDependents);
    for (QComboBox *scale : {m_decadesX, m_decadesY})
        connect(scale, &QComboBox::currentIndexChanged, this, &GridSettingsDialog::enableDependents);
    // Connected before refresh() as well, so that a row distance following the pitch is already
    // copied when the settings are read.
    connect(m_pitch, &LengthField::changed, this, &GridSettingsDialog::pitchEdited);
    // The row distance follows the pitch as long as both fields hold the same number, and stops
    // once it is given one of its own: 5 and 5 follow, 5 and 7,5 do not. Typing the pitch's value
    // again joins them anew; a text that is no number separates them.
    connect(m_pitchY, &LengthField::changed, this, [this] {
        m_pitchYFollows = m_pitchY->value() && m_pitch->value() && *m_pitchY->value() == *m_pitch->value();
    });
    connect(m_turn, &QCheckBox::toggled, this, &GridSettingsDialog::enableDependents);
    for (LengthField *box : {m_pitch, m_pitchY, m_dot, m_line, m_width, m_height, m_margin})
        connect(box, &LengthField::changed, this, &GridSettingsDialog::refresh);
    connect(m_major, &QSpinBox::valueChanged, this, &GridSettingsDialog::refresh);
    connect(m_color, &QLineEdit::textChanged, this, &GridSettingsDialog::refresh);
    for (QAbstractButton *button :
         std::initializer_list<QAbstractButton *>{m_landscape, m_axes, m_numbers, m_ruler, m_turn, m_radians})
        connect(button, &QAbstractButton::toggled, this, &GridSettingsDialog::refresh);
    m_numbers->setEnabled(m_axes->isChecked() && m_axes->isEnabled());
    refresh();
    // Builds at once instead of waiting for the timer, so the dialog opens with its sample, its
    // message and the right state of the OK button.
    buildSample();
}

GridSettingsDialog::~GridSettingsDialog()
{
    // QDialog's destructor hides the dialog, and a length field losing the focus then shows its
    // value anew: its signal must not reach the part of this dialog already destroyed.
    for (LengthField *field : findChildren<LengthField *>())
        field->disconnect(this);
}

grid::Description GridSettingsDialog::description() const
{
    // Starts from m_initial, and a field whose text is no usable length falls back to its value
    // there. The result alone therefore does not show that the typing is right; check() has to be
    // asked.
    grid::Description description = m_initial;
    description.kind = static_cast<grid::Kind>(m_kind->currentData().toInt());
    description.pitchMm = m_pitch->value().value_or(m_initial.pitchMm);
    // Rows a distance of their own only where the kind has rectangular cells and it differs.
    const double pitchY = m_pitchY->value().value_or(description.pitchMm);
    // With a pitch of 5, a row distance of 5 is stored as 0 and 7.5 as 7.5. Square cells thus have
    // one form only, and a kind without rectangular cells carries no leftover from the disabled
    // field.
    description.pitchYMm = grid::hasRectangularCells(description.kind) && pitchY != description.pitchMm ? pitchY : 0;
    description.turned = grid::canTurn(description.kind) && m_turn->isChecked();
    // The scales only for their kind, as a page file keeps them; a box showing no value (the
    // initial one is none it offers) gives the initial one.
    const auto chosen = [](const QComboBox *box, int initial) {
        return box->currentIndex() >= 0 ? box->currentData().toInt() : initial;
    };
    const bool polar = description.kind == grid::Kind::Polar;
    description.angleDeg = polar ? chosen(m_angle, m_initial.angleDeg) : grid::kDefaultPolarAngle;
    description.radians = polar && m_radians->isChecked();
    const bool logarithmic = description.kind == grid::Kind::Logarithmic;
    description.decadesX = logarithmic ? chosen(m_decadesX, m_initial.decadesX) : 0;
    description.decadesY = logarithmic ? chosen(m_decadesY, m_initial.decadesY) : 0;
    description.dotMm = m_dot->value().value_or(m_initial.dotMm);
    description.lineMm = m_line->value().value_or(m_initial.lineMm);
    description.majorEvery = m_major->value();
    switch (m_tone->currentIndex()) {
    case kBlackTone: description.color = grid::kBlack; break;
    case kGreyTone: description.color = grid::kGrey; break;
    default: description.color = parseColor(m_color->text()).value_or(m_initial.color); break;
    }
    description.paperSize = m_paper->currentData().toInt();
    description.landscape = m_landscape->isChecked();
    // The size fields show the sheet as it lies while the description holds it upright: 297 × 210
    // with "Yatay" is stored as 210 × 297. For a named paper the custom size of m_initial is left
    // as it was.
    if (description.paperSize == paper::kCustom) {
        const QSizeF initialLaid = laidSize(m_initial);
        const QSizeF laid(m_width->value().value_or(initialLaid.width()),
                          m_height->value().value_or(initialLaid.height()));
        description.customSizeMm = description.landscape ? laid.transposed() : laid;
    }
    description.marginMm = m_margin->value().value_or(m_initial.marginMm);
    // A tick may stay in a box that the kind has disabled; it does not count here, but is there
    // again when a kind with axes is chosen.
    description.axes = m_axes->isEnabled() && m_axes->isChecked();
    description.numbers = description.axes && m_numbers->isChecked();
    description.ruler = m_ruler->isChecked();
    return description;
}

QString GridSettingsDialog::problem()
{
    // The timer may still be running, so a pending change is built now and the answer belongs to
    // the settings as they stand. The two getters below do the same.
    if (m_sampleStale)
        buildSample();
    return m_problem;
}

QString GridSettingsDialog::warning()
{
    if (m_sampleStale)
        buildSample();
    return m_warning;
}

const std::optional<PreparedPage> &GridSettingsDialog::samplePage()
{
    if (m_sampleStale)
        buildSample();
    return m_sample->page();
}

// The first field in the dialog's order whose text is no length in its range, with its name.
QString GridSettingsDialog::fieldProblem() const
{
    for (LengthField *field : {m_pitch, m_pitchY, m_dot, m_line, m_width, m_height, m_margin}) {
        // A disabled field is passed over: the kind or the paper makes no use of its text, and the
        // user could not correct it.
        const QString reason = field->isEnabled() ? field->problem() : QString();
        if (!reason.isEmpty())
            return QStringLiteral("%1: %2").arg(field->accessibleName(), reason);
    }
    return {};
}

// The cheap checks come first: the lengths, then the colour code when the custom tone is chosen.
// Only if both pass and withGrid is set does the grid's own validation run, which builds the page.
// The order also matters for correctness, since description() would hide a bad text behind the
// initial value.
Status GridSettingsDialog::check(bool withGrid) const
{
    if (const QString typed = fieldProblem(); !typed.isEmpty())
        return fail(typed);
    if (m_tone->currentIndex() == kCustomTone && !parseColor(m_color->text()))
        return fail(QStringLiteral("Özel renk #RRGGBB biçiminde yazılmalı (örneğin \"#3050A0\"); \"%1\" bir renk değil.")
                        .arg(m_color->text()));
    return withGrid ? grid::validate(description()) : Status();
}

// The length field to mark for a fault the generator reports, or null where there is none to mark.
// Faults of the angle and the decades are not lengths; scaleBoxesFor() finds their boxes.
LengthField *GridSettingsDialog::fieldFor(grid::Field field) const
{
    const bool custom = m_paper->currentData().toInt() == paper::kCustom;
    switch (field) {
    case grid::Field::Pitch: return m_pitch;
    case grid::Field::PitchY: return m_pitchY;
    case grid::Field::Dot: return m_dot;
    case grid::Field::Line: return m_line;
    case grid::Field::Margin: return m_margin;
    // The size can be typed only for a custom paper; for a named one the fields are disabled, so
    // none is marked. For a custom one the width stands for both measures.
    case grid::Field::Size: return custom ? m_width : nullptr;
    case grid::Field::Paper: return custom ? m_width : nullptr;
    default: return nullptr;
    }
}

QList<QComboBox *> GridSettingsDialog::scaleBoxesFor(grid::Field field) const
{
    switch (field) {
    case grid::Field::Angle: return {m_angle};
    case grid::Field::Decades: return {m_decadesX, m_decadesY};
    default: return {};
    }
}

// Marks the boxes as refused with the reason as their tip, or with an empty reason gives them
// their ordinary look and tip back. The state is kept in the "refused" property, so the palette is
// set only when it changes.
void GridSettingsDialog::markScaleBoxes(const QList<QComboBox *> &boxes, const QString &reason)
{
    for (QComboBox *box : boxes) {
        const bool refused = !reason.isEmpty();
        // A box never marked before has no valid property yet; it gets its palette and property on
        // this first call even when nothing is refused.
        if (box->property("refused").toBool() != refused || !box->property("refused").isValid()) {
            box->setProperty("refused", refused);
            QPalette colours = refusedPalette(refused);
            if (refused) {
                // Combo boxes may be painted with the button colours rather than the field's, so
                // the refused colours are copied to those roles too.
                colours.setColor(QPalette::Button, colours.color(QPalette::Base));
                colours.setColor(QPalette::ButtonText, colours.color(QPalette::Text));
            }
            box->setPalette(colours);
        }
        const QString tip = refused ? reason : scaleTip(box);
        box->setToolTip(tip);
        // The reason is repeated for screen readers, which may not read the tip.
        box->setAccessibleDescription(tip);
    }
}

void GridSettingsDialog::showScales(const grid::Description &description)
{
    const int angle = m_angle->findData(description.angleDeg);
    // An angle the box does not offer leaves it without a choice on polar paper, so description()
    // can give the initial angle back unchanged. For the other kinds, where the angle is not used,
    // the default is shown instead.
    m_angle->setCurrentIndex(angle >= 0 || description.kind == grid::Kind::Polar
                                 ? angle
                                 : m_angle->findData(grid::kDefaultPolarAngle));
    m_radians->setChecked(description.radians);
    // A number of decades that is not offered gives index -1, an empty box; description() then
    // falls back to m_initial on logarithmic paper.
    m_decadesX->setCurrentIndex(m_decadesX->findData(description.decadesX));
    m_decadesY->setCurrentIndex(m_decadesY->findData(description.decadesY));
}

// Brings the controls in line with the chosen kind. A real change involving a kind with defaults
// of its own replaces pitch, line width and heavier lines; a change between two plain kinds keeps
// what was typed. m_shownKind, the kind of the previous call, tells these cases apart.
void GridSettingsDialog::kindChanged()
{
    const auto kind = static_cast<grid::Kind>(m_kind->currentData().toInt());
    const bool dots = grid::isDots(kind);
    // Millimetre paper has pitches of its own and logarithmic paper starts as semi-log: moving to
    // a kind with defaults of its own, or away from one, starts from the kind's defaults.
    const auto ownDefaults = [](grid::Kind k) {
        // A kind has defaults of its own when they differ from a default description in more than
        // the kind itself.
        grid::Description plain;
        plain.kind = k;
        return grid::defaultsFor(k) != plain;
    };
    if (kind != m_shownKind && (ownDefaults(kind) || ownDefaults(m_shownKind))) {
        const grid::Description defaults = grid::defaultsFor(kind);
        m_major->setValue(defaults.majorEvery);
        if (kind == grid::Kind::Logarithmic)
            showScales(defaults);
        // The range goes before the value, so the kind's default is set under the kind's own
        // limits and not under those of the kind just left.
        m_pitch->setRange(grid::minPitchMm(kind), grid::maxPitchMm(kind));
        m_pitchY->setRange(grid::minPitchMm(kind), grid::maxPitchMm(kind));
        m_pitch->setValue(defaults.pitchMm);
        m_pitchY->setValue(defaults.pitchMm);
        // Both fields now hold the same pitch, so the rows follow again even if they had a
        // distance of their own before.
        m_pitchYFollows = true;
        m_line->setValue(defaults.lineMm);
    } else if (kind == m_shownKind) {
        // The kind is unchanged when the constructor or showSettings() calls: the values are
        // already the wanted ones and only the limits are set.
        m_pitch->setRange(grid::minPitchMm(kind), grid::maxPitchMm(kind));
        m_pitchY->setRange(grid::minPitchMm(kind), grid::maxPitchMm(kind));
    }
    // Updated only after the comparisons above, which need the previous kind.
    m_shownKind = kind;
    m_dot->setEnabled(dots);
    m_line->setEnabled(!dots);
    // description() reads this box even while it is disabled, so a leftover number has to be
    // cleared.
    if (fixedWeights(kind))
        m_major->setValue(0);
    m_major->setSuffix(majorSuffix(kind));
    m_pitchY->setEnabled(grid::hasRectangularCells(kind));
    m_turn->setEnabled(grid::canTurn(kind));
    m_angle->setEnabled(kind == grid::Kind::Polar);
    m_radians->setEnabled(kind == grid::Kind::Polar);
    m_decadesX->setEnabled(kind == grid::Kind::Logarithmic);
    m_decadesY->setEnabled(kind == grid::Kind::Logarithmic);
    // Comes last because it decides the pitch, the heavier lines and the axes from the kind and
    // the scales together.
    enableDependents();
}

// Controls that follow others: hexagons and the scales have no axes; hexagons and millimetre
// paper have fixed weights; log-log paper has no linear axis for the pitch and heavier lines.
void GridSettingsDialog::enableDependents()
{
    const auto kind = static_cast<grid::Kind>(m_kind->currentData().toInt());
    // Both axes need decades for this: 2 across and 0 down still leaves a linear axis that uses
    // the pitch, so the pitch stays editable; 2 and 3 leave none.
    const bool logLog = kind == grid::Kind::Logarithmic && m_decadesX->currentData().toInt() > 0
                        && m_decadesY->currentData().toInt() > 0;
    m_pitch->setEnabled(!logLog);
    m_major->setEnabled(!grid::isDots(kind) && !fixedWeights(kind) && !logLog);
    const bool axes = grid::hasAxes(kind);
    m_axes->setEnabled(axes);
    m_numbers->setEnabled(axes && m_axes->isChecked());
}

void GridSettingsDialog::pitchEdited()
{
    // A text that is no number is not copied, so the rows keep their last value until the pitch
    // can be read again. Copying makes both fields equal, which keeps them following.
    if (m_pitchYFollows && m_pitch->value())
        m_pitchY->setValue(*m_pitch->value());
}

// The code stays in the disabled field, so coming back to the custom tone finds the same colour.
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
    // A named paper shows its size as it lies; a custom one starts from the size shown.
    if (!custom) {
        const QSizeF size = papersettings::portraitSize(code);
        if (size.isValid()) {
            const QSizeF laid = m_landscape->isChecked() ? size.transposed() : size;
            // Quiet, since a change of size would reach sizeEdited() and refresh() while only one
            // of the two measures is new. The handler connected after this one refreshes once both
            // are set.
            const QSignalBlocker blockWidth(m_width), blockHeight(m_height);
            m_width->setValue(laid.width());
            m_height->setValue(laid.height());
        }
    }
}

void GridSettingsDialog::orientationChanged()
{
    // A named paper has a fixed size, so paperChanged() writes it anew for the new orientation.
    if (m_paper->currentData().toInt() != paper::kCustom) {
        paperChanged();
        return;
    }
    // A custom sheet turns: its longer side goes across for "Yatay", down for "Dikey".
    const std::optional<double> width = m_width->value(), height = m_height->value();
    // Swaps only when the size disagrees with the button: 100 × 150 becomes 150 × 100 for "Yatay",
    // but 150 × 100 stays. A square sheet stays as it is, and so does a size with a field that
    // cannot be read.
    if (width && height && (m_landscape->isChecked() ? *width < *height : *width > *height)) {
        const QSignalBlocker blockWidth(m_width), blockHeight(m_height);
        m_width->setValue(*height);
        m_height->setValue(*width);
    }
}

void GridSettingsDialog::sizeEdited()
{
    // The orientation follows a custom size: wider than high is "Yatay".
    const std::optional<double> width = m_width->value(), height = m_height->value();
    // Equal measures say nothing about the orientation, so the chosen one is kept; this also
    // avoids a flip while one number passes the other during typing.
    if (m_paper->currentData().toInt() == paper::kCustom && width && height && *width != *height) {
        // Without this, orientationChanged() would answer the change by swapping the size just
        // typed. It must cover the portrait button's line too: the two buttons exclude each other,
        // so checking portrait is what unchecks landscape.
        const QSignalBlocker block(m_landscape);
        const bool wide = *width > *height;
        m_landscape->setChecked(wide);
        m_portrait->setChecked(!wide);
    }
}

void GridSettingsDialog::chooseColor()
{
    // Opens on the colour in the field, or on the initial one while the code is unfinished. A
    // cancelled choice returns an invalid colour and changes nothing.
    const QColor chosen = QColorDialog::getColor(QColor(parseColor(m_color->text()).value_or(m_initial.color)), this,
                                                 QStringLiteral("Izgaranın rengi"));
    if (chosen.isValid())
        m_color->setText(colorCode(chosen.rgb() & 0xFFFFFF));
}

// The quick half of the work after a change. It must stay cheap, as it runs with every keystroke:
// no page is built here, only marked as stale.
void GridSettingsDialog::refresh()
{
    m_sampleStale = true;
    // Starting a running timer begins its wait anew, so a quick series of changes builds one page,
    // 150 ms after the last of them.
    m_sampleTimer->start();
    QPixmap swatch(12, 12);
    // While a custom code is unfinished, description() gives the initial colour, and the swatch
    // shows that.
    swatch.fill(QColor(description().color));
    m_colorButton->setIcon(QIcon(swatch));
    // What the fields and the colour say needs no page: it shows at once, and Enter takes a dialog
    // whose fields are fine at once; the generator's word follows with the sample.
    for (LengthField *field : {m_pitch, m_dot, m_line, m_width, m_height, m_margin})
        field->setProblem(QString());
    markScaleBoxes({m_angle, m_decadesX, m_decadesY}, QString());
    const Status quick = check(false);
    // m_quickProblem tells whose message m_problem is. One from the quick check goes as soon as
    // the fields are fine again; one from the generator stays, with OK disabled, until the next
    // build decides.
    if (!quick) {
        m_problem = quick.error();
        m_quickProblem = true;
        m_warning.clear();
        showProblem();
    } else if (m_quickProblem) {
        m_problem.clear();
        m_quickProblem = false;
        showProblem();
    }
    m_ok->setEnabled(m_problem.isEmpty());
}

// The slow half: builds the page from the present settings and sets problem, warning, samples and
// OK together. It is called by the timer, or directly by whoever needs the result now.
void GridSettingsDialog::buildSample()
{
    // After a direct call the timer may still be running; stopping it saves building the same page
    // twice.
    m_sampleTimer->stop();
    m_sampleStale = false;
    // buildPage checks as validate does (and that builds the page too): one build for both.
    std::optional<PreparedPage> page;
    // Typing errors end the attempt here, because description() would quietly use the initial
    // values and show a page nobody asked for.
    Status usable = check(false);
    m_quickProblem = !usable;
    const grid::Description settings = description();
    if (usable) {
        Result<PreparedPage> built = grid::buildPage(settings);
        if (built) {
            page = std::move(built).value();
        } else {
            usable = fail(built.error());
            // buildPage() gives only a message, so validate() is run again to learn which field is
            // at fault. The cost falls on the failing case alone. Kind, the starting value, has no
            // control to mark.
            grid::Field field = grid::Field::Kind;
            (void)grid::validate(settings, &field);
            if (LengthField *fault = fieldFor(field))
                fault->setProblem(built.error());
            markScaleBoxes(scaleBoxesFor(field), built.error());
        }
    }
    m_problem = usable ? QString() : usable.error();
    // The warning belongs to a page that was built; without one the problem is shown instead.
    m_warning = page ? gridpages::roomWarning(settings) : QString();
    // The detail gets a copy first, then the page is moved into m_sample, whose page samplePage()
    // hands out. The two lines cannot change places.
    m_detail->setPage(page);
    m_sample->setPage(std::move(page));
    showProblem();
}

// Puts m_problem and m_warning on screen: a problem hides the samples and disables OK, while a
// warning leaves both as they are.
void GridSettingsDialog::showProblem()
{
    m_message->setText(m_problem);
    m_sampleStack->setCurrentWidget(m_problem.isEmpty() ? m_samples : static_cast<QWidget *>(m_message));
    m_notice->showWarning(m_problem.isEmpty() ? m_warning : QString());
    m_ok->setEnabled(m_problem.isEmpty());
}

// Checks in full again, since OK or Enter may come within the timer's wait, before the generator
// has judged the last change. On failure the dialog stays open and buildSample() shows the reason.
void GridSettingsDialog::accept()
{
    if (!check()) {
        buildSample();
        return;
    }
    QDialog::accept();
}

// Replaces everything the dialog shows with the given settings, as if it had been opened with
// them.
void GridSettingsDialog::showSettings(const grid::Description &settings)
{
    // Settings no control shows are carried in m_initial, so description() gives them back too.
    m_initial = settings;
    // Set with the boxes quiet: their handlers would turn a custom sheet or refill its size halfway.
    const std::initializer_list<QObject *> boxes{m_kind, m_pitch, m_pitchY, m_turn, m_angle, m_radians, m_decadesX,
                                                 m_decadesY, m_dot, m_line, m_major, m_tone,
                                                 m_color, m_paper, m_width, m_height, m_portrait, m_landscape,
                                                 m_margin, m_axes, m_numbers, m_ruler};
    for (QObject *box : boxes)
        box->blockSignals(true);
    m_kind->setCurrentIndex(std::max(0, m_kind->findData(static_cast<int>(settings.kind))));
    // The kind's own pitch range first, and no kind change for kindChanged() to answer with defaults.
    m_shownKind = settings.kind;
    m_pitch->setRange(grid::minPitchMm(settings.kind), grid::maxPitchMm(settings.kind));
    m_pitchY->setRange(grid::minPitchMm(settings.kind), grid::maxPitchMm(settings.kind));
    m_pitch->setValue(settings.pitchMm);
    m_pitchYFollows = settings.pitchYMm == 0;
    m_pitchY->setValue(settings.pitchYMm > 0 ? settings.pitchYMm : settings.pitchMm);
    m_turn->setChecked(settings.turned);
    showScales(settings);
    m_dot->setValue(settings.dotMm);
    m_line->setValue(settings.lineMm);
    m_major->setValue(settings.majorEvery);
    m_tone->setCurrentIndex(settings.color == grid::kBlack  ? kBlackTone
                            : settings.color == grid::kGrey ? kGreyTone
                                                            : kCustomTone);
    m_color->setText(colorCode(settings.color));
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(settings.paperSize)));
    (settings.landscape ? m_landscape : m_portrait)->setChecked(true);
    const QSizeF laid = laidSize(settings);
    m_width->setValue(laid.width());
    m_height->setValue(laid.height());
    m_margin->setValue(settings.marginMm);
    m_axes->setChecked(settings.axes);
    m_numbers->setChecked(settings.numbers);
    m_ruler->setChecked(settings.ruler);
    for (QObject *box : boxes)
        box->blockSignals(false);
    // The handlers the quiet boxes did not call, run once now that all values are in place.
    // refresh() comes last and reads the finished state.
    kindChanged();
    toneChanged();
    paperChanged();
    m_numbers->setEnabled(m_axes->isChecked());
    refresh();
}
