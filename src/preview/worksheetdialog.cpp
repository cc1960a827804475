/*
 * Fills a form of controls from a worksheet::Design, reads them back into a new one, and keeps a
 * sample of the first sheet in step. A change of a control ends in refresh(), which marks the
 * sample stale and restarts a short timer; buildSample() then validates the design, builds one
 * sheet and leaves either a page or the reason for its absence, and showProblem() puts that on
 * screen. problem() and samplePage() build at once if the sample is stale, and accept() builds in
 * any case. The class list has no control of its own: it lives in m_names, which design() adds.
 */
#include "worksheetdialog.h"

#include "classlist.h"
#include "grid.h"
#include "gridsample.h"
#include "lengthfield.h"
#include "papersettings.h"
#include "preparedfile.h"
#include "screenfit.h"
#include "worksheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Indexes of the first two entries of m_tone, so they must follow the order in which the
// constructor adds them. A third entry, index 2, exists only for a colour that is neither black
// nor grey.
constexpr int kBlackTone = 0;
constexpr int kGreyTone = 1;

// These labels are both the captions of the check boxes and the text stored in Design::fields. A
// label changed here no longer matches a stored field, which then turns up among the user's own
// fields. The first one must stay the name field, as loadClassList() checks the first box for it.
const QStringList &standardFields()
{
    static const QStringList fields{QStringLiteral("Ad Soyad"), QStringLiteral("Sınıf"), QStringLiteral("No"),
                                    QStringLiteral("Tarih")};
    return fields;
}

// QFormLayout ties a shortcut to the field by itself only when the field is a widget; a row made
// by pairRow() is a layout, so its label needs the buddy set by hand.
QLabel *buddyLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

QSpinBox *spinBox(const char *name, const QString &title, int min, int max, int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(title);
    // The range comes before the value: a new QSpinBox allows 0 to 99, so a start of -5 set first
    // would be cut to 0.
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

// "a × b" as one row of a form: two spin boxes with the sign between them.
QHBoxLayout *pairRow(QWidget *first, const QString &between, QWidget *second)
{
    auto *row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(new QLabel(between, first->parentWidget()));
    row->addWidget(second);
    row->addStretch();
    return row;
}

// Gives the colour without its alpha, so red 26, green 43, blue 60 reads "#1A2B3C".
QString colorCode(QRgb rgb)
{
    return QColor(rgb).name(QColor::HexRgb).toUpper();
}
} // namespace

// The controls get their initial values before any signal is connected, so refresh() never runs on
// a half-built dialog, where several member pointers are still unset. New controls should keep to
// that order: create, fill, and connect near the end.
WorksheetDialog::WorksheetDialog(const worksheet::Design &initial, QWidget *parent)
    : QDialog(parent)
    , m_initial(initial)
    , m_names(initial.names)
{
    setObjectName(QStringLiteral("worksheetDialog"));
    setWindowTitle(QStringLiteral("Çalışma kâğıdı"));
    // The paper names below are written with locale(), so this has to come first: 148.5 then reads
    // "148,5" whatever the system's language.
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    const grid::Description &g = initial.grid;

    auto *settingsBody = new QWidget;
    auto *gridGroup = new QGroupBox(QStringLiteral("Izgara ve kâğıt"), settingsBody);
    m_kind = new QComboBox(gridGroup);
    m_kind->setObjectName(QStringLiteral("kindBox"));
    for (grid::Kind kind : {grid::Kind::Square, grid::Kind::Isometric, grid::Kind::SquareLines,
                            grid::Kind::TriangleLines})
        m_kind->addItem(grid::kindTitle(kind), static_cast<int>(kind));
    // findData() gives -1 for a value the box does not offer. The first entry is taken then,
    // because a box with no current entry would have no data for design() to read. The paper,
    // layout and answer boxes do the same.
    m_kind->setCurrentIndex(std::max(0, m_kind->findData(static_cast<int>(g.kind))));
    m_pitch = new LengthField(QStringLiteral("pitchBox"), grid::kMinPitchMm, grid::kMaxPitchMm, g.pitchMm, gridGroup);
    m_pitch->setAccessibleName(QStringLiteral("Aralık"));
    m_pitch->setSingleStep(0.5);
    // A colour chosen in "Kâğıt ayarları" is kept, offered as the third tone.
    m_tone = new QComboBox(gridGroup);
    m_tone->setObjectName(QStringLiteral("toneBox"));
    // The colours travel as int in the item data and are cast back to QRgb in design(). An opaque
    // colour such as 0xFF808080 becomes the negative number -8355712 on the way and returns with
    // the same bits.
    m_tone->addItem(QStringLiteral("Siyah"), int(grid::kBlack));
    m_tone->addItem(QStringLiteral("Gri"), int(grid::kGrey));
    if (g.color != grid::kBlack && g.color != grid::kGrey)
        m_tone->addItem(QStringLiteral("Renk %1").arg(colorCode(g.color)), int(g.color));
    m_tone->setCurrentIndex(g.color == grid::kBlack ? kBlackTone : g.color == grid::kGrey ? kGreyTone : 2);
    m_axes = new QCheckBox(QStringLiteral("&Eksenler"), gridGroup);
    m_axes->setObjectName(QStringLiteral("axesBox"));
    m_axes->setChecked(g.axes);
    m_numbers = new QCheckBox(QStringLiteral("Eksenlerde &numaralar"), gridGroup);
    m_numbers->setObjectName(QStringLiteral("numbersBox"));
    m_numbers->setChecked(g.numbers);
    m_paper = new QComboBox(gridGroup);
    m_paper->setObjectName(QStringLiteral("paperBox"));
    for (int code : papersettings::offeredPapers()) {
        // A custom paper takes its size from the design. No control here edits that size; design()
        // carries it over from m_initial.
        const QSizeF size = code == paper::kCustom ? g.customSizeMm : papersettings::portraitSize(code);
        const QString name = code == paper::kCustom ? QStringLiteral("Özel boyut") : papersettings::paperName(code);
        m_paper->addItem(QStringLiteral("%1 (%2 × %3 mm)")
                             .arg(name, locale().toString(size.width()), locale().toString(size.height())),
                         code);
    }
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(g.paperSize)));
    // The settings may narrow by a scroll bar's width on a small screen: the longest paper's
    // name is the one to give way.
    m_paper->setMinimumWidth(m_paper->minimumSizeHint().width() * 2 / 3);
    m_portrait = new QRadioButton(QStringLiteral("&Dikey"), gridGroup);
    m_portrait->setObjectName(QStringLiteral("portraitButton"));
    m_landscape = new QRadioButton(QStringLiteral("Y&atay"), gridGroup);
    m_landscape->setObjectName(QStringLiteral("landscapeButton"));
    (g.landscape ? m_landscape : m_portrait)->setChecked(true);
    auto *orientationRow = new QHBoxLayout;
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    orientationRow->addStretch();
    m_margin = new LengthField(QStringLiteral("marginBox"), 0.0, grid::kMaxMarginMm, g.marginMm, gridGroup);
    m_margin->setAccessibleName(QStringLiteral("Kenar boşluğu"));
    m_margin->setSingleStep(0.5);
    auto *gridForm = new QFormLayout(gridGroup);
    gridForm->addRow(buddyLabel(QStringLiteral("&Tür:"), m_kind), m_kind);
    gridForm->addRow(buddyLabel(QStringLiteral("Ara&lık:"), m_pitch), m_pitch->withRange());
    gridForm->addRow(buddyLabel(QStringLiteral("T&on:"), m_tone), m_tone);
    gridForm->addRow(m_axes);
    gridForm->addRow(m_numbers);
    gridForm->addRow(buddyLabel(QStringLiteral("&Boyut:"), m_paper), m_paper);
    gridForm->addRow(QStringLiteral("Yönlendirme:"), orientationRow);
    gridForm->addRow(buddyLabel(QStringLiteral("&Kenar boşluğu:"), m_margin), m_margin->withRange());

    auto *layoutGroup = new QGroupBox(QStringLiteral("Yerleşim"), settingsBody);
    m_layout = new QComboBox(layoutGroup);
    m_layout->setObjectName(QStringLiteral("layoutBox"));
    // The order of these entries matters: layoutChanged() uses the current index as the page
    // number in m_layoutPages, so they must match the order in which the pages are added below.
    // design() goes by the item data instead.
    m_layout->addItem(QStringLiteral("Paneller"), static_cast<int>(worksheet::Layout::Panels));
    m_layout->addItem(QStringLiteral("Koordinat aralığı"), static_cast<int>(worksheet::Layout::Range));
    m_layout->addItem(QStringLiteral("Geometri tahtası"), static_cast<int>(worksheet::Layout::Geoboard));
    m_layout->setCurrentIndex(std::max(0, m_layout->findData(static_cast<int>(initial.layout))));
    m_layoutPages = new QStackedWidget(layoutGroup);
    m_layoutPages->setObjectName(QStringLiteral("layoutPages"));
    constexpr int most = panellayout::kMaxPerSide;
    constexpr int ends = worksheet::kMaxRangeSteps;
    auto *panelsPage = new QWidget(m_layoutPages);
    m_rows = spinBox("rowsBox", QStringLiteral("Satır"), 1, most, initial.rows, panelsPage);
    m_columns = spinBox("columnsBox", QStringLiteral("Sütun"), 1, most, initial.columns, panelsPage);
    auto *panelsForm = new QFormLayout(panelsPage);
    panelsForm->setContentsMargins(0, 0, 0, 0);
    panelsForm->addRow(buddyLabel(QStringLiteral("Pa&neller:"), m_rows),
                       pairRow(m_rows, QStringLiteral("×"), m_columns));
    auto *rangePage = new QWidget(m_layoutPages);
    // Each end is limited on its own, from -ends to ends. The boxes do not compare the two ends of
    // an axis; the pair goes as typed into design() and from there to worksheet::validate().
    m_x1 = spinBox("x1Box", QStringLiteral("x başı"), -ends, ends, initial.range.x1, rangePage);
    m_x2 = spinBox("x2Box", QStringLiteral("x sonu"), -ends, ends, initial.range.x2, rangePage);
    m_y1 = spinBox("y1Box", QStringLiteral("y başı"), -ends, ends, initial.range.y1, rangePage);
    m_y2 = spinBox("y2Box", QStringLiteral("y sonu"), -ends, ends, initial.range.y2, rangePage);
    auto *rangeForm = new QFormLayout(rangePage);
    rangeForm->setContentsMargins(0, 0, 0, 0);
    rangeForm->addRow(buddyLabel(QStringLiteral("&x:"), m_x1), pairRow(m_x1, QStringLiteral("–"), m_x2));
    rangeForm->addRow(buddyLabel(QStringLiteral("&y:"), m_y1), pairRow(m_y1, QStringLiteral("–"), m_y2));
    auto *geoboardPage = new QWidget(m_layoutPages);
    m_dotsAcross = spinBox("dotsAcrossBox", QStringLiteral("Yatay nokta"), worksheet::kMinGeoboardDots,
                           worksheet::kMaxGeoboardDots, initial.dotsAcross, geoboardPage);
    m_dotsDown = spinBox("dotsDownBox", QStringLiteral("Dikey nokta"), worksheet::kMinGeoboardDots,
                         worksheet::kMaxGeoboardDots, initial.dotsDown, geoboardPage);
    auto *geoboardForm = new QFormLayout(geoboardPage);
    geoboardForm->setContentsMargins(0, 0, 0, 0);
    geoboardForm->addRow(buddyLabel(QStringLiteral("Noktala&r:"), m_dotsAcross),
                         pairRow(m_dotsAcross, QStringLiteral("×"), m_dotsDown));
    m_layoutPages->addWidget(panelsPage);
    m_layoutPages->addWidget(rangePage);
    m_layoutPages->addWidget(geoboardPage);
    m_gutter = new LengthField(QStringLiteral("gutterBox"), 0.0, worksheet::kMaxGutterMm, initial.gutterMm,
                               layoutGroup);
    m_gutter->setAccessibleName(QStringLiteral("Panel arası"));
    m_gutter->setSingleStep(0.5);
    m_frame = new QCheckBox(QStringLiteral("Çerçe&ve"), layoutGroup);
    m_frame->setObjectName(QStringLiteral("frameBox"));
    m_frame->setChecked(initial.decorations.frame);
    m_numbered = new QCheckBox(QStringLiteral("Numa&ralı (1), 2), ...)"), layoutGroup);
    m_numbered->setObjectName(QStringLiteral("numberedBox"));
    m_numbered->setChecked(initial.decorations.number);
    m_answer = new QComboBox(layoutGroup);
    m_answer->setObjectName(QStringLiteral("answerBox"));
    m_answer->addItem(QStringLiteral("Yok"), static_cast<int>(panellayout::AnswerLine::None));
    m_answer->addItem(QStringLiteral("Üstte"), static_cast<int>(panellayout::AnswerLine::Above));
    m_answer->addItem(QStringLiteral("Altta"), static_cast<int>(panellayout::AnswerLine::Below));
    m_answer->setCurrentIndex(std::max(0, m_answer->findData(static_cast<int>(initial.decorations.answer))));
    auto *layoutForm = new QFormLayout(layoutGroup);
    layoutForm->addRow(buddyLabel(QStringLiteral("&Düzen:"), m_layout), m_layout);
    layoutForm->addRow(m_layoutPages);
    layoutForm->addRow(buddyLabel(QStringLiteral("&Panel arası:"), m_gutter), m_gutter->withRange());
    layoutForm->addRow(m_frame);
    layoutForm->addRow(m_numbered);
    layoutForm->addRow(buddyLabel(QStringLiteral("Cevap çi&zgisi:"), m_answer), m_answer);

    auto *headerGroup = new QGroupBox(QStringLiteral("Başlık ve sınıf listesi"), settingsBody);
    m_title = new QLineEdit(initial.title, headerGroup);
    m_title->setObjectName(QStringLiteral("titleEdit"));
    // An initial title longer than the limit is cut here, since setMaxLength() also shortens text
    // already in the edit.
    m_title->setMaxLength(worksheet::kMaxTitleLength);
    m_title->setPlaceholderText(QStringLiteral("Örneğin: Koordinat düzlemi"));
    auto *fieldsGrid = new QGridLayout;
    // Fields that have no check box are gathered for the free text line. Initial fields "Ad
    // Soyad", "Ders", "Konu" check the first box and put "Ders, Konu" in the edit.
    QStringList own;
    for (const QString &field : initial.fields)
        if (!standardFields().contains(field))
            own << field;
    for (const QString &label : standardFields()) {
        auto *box = new QCheckBox(label, headerGroup);
        box->setObjectName(QStringLiteral("field %1").arg(label));
        box->setChecked(initial.fields.contains(label));
        // The count of boxes so far gives the cell, two to a row: 0 and 1 fall in the first row, 2
        // and 3 in the second. The box must therefore be appended after it is placed.
        fieldsGrid->addWidget(box, int(m_fieldBoxes.size()) / 2, int(m_fieldBoxes.size()) % 2);
        m_fieldBoxes << box;
    }
    m_ownFields = new QLineEdit(own.join(QStringLiteral(", ")), headerGroup);
    m_ownFields->setObjectName(QStringLiteral("ownFieldsEdit"));
    m_ownFields->setPlaceholderText(QStringLiteral("Başka alanlar, virgülle: Ders, Konu"));
    m_classListButton = new QPushButton(QStringLiteral("&Sınıf listesi..."), headerGroup);
    m_classListButton->setObjectName(QStringLiteral("classListButton"));
    m_clearNames = new QPushButton(QStringLiteral("Listeyi kald&ır"), headerGroup);
    m_clearNames->setObjectName(QStringLiteral("clearNamesButton"));
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(m_classListButton);
    listRow->addWidget(m_clearNames);
    listRow->addStretch();
    m_namesLabel = new QLabel(headerGroup);
    m_namesLabel->setObjectName(QStringLiteral("namesLabel"));
    m_namesLabel->setWordWrap(true);
    auto *headerForm = new QFormLayout(headerGroup);
    headerForm->addRow(buddyLabel(QStringLiteral("Başlı&k:"), m_title), m_title);
    headerForm->addRow(QStringLiteral("Alanlar:"), fieldsGrid);
    headerForm->addRow(buddyLabel(QStringLiteral("Başka a&lanlar:"), m_ownFields), m_ownFields);
    headerForm->addRow(listRow);
    headerForm->addRow(m_namesLabel);

    auto *settings = new QVBoxLayout(settingsBody);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->addWidget(gridGroup);
    settings->addWidget(layoutGroup);
    settings->addWidget(headerGroup);
    settings->addStretch();

    auto *sampleGroup = new QGroupBox(QStringLiteral("Örnek (ilk sayfa)"), this);
    m_sampleStack = new QStackedWidget(sampleGroup);
    m_sample = new GridSample(GridSample::View::WholeSheet, m_sampleStack);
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
    connect(buttons, &QDialogButtonBox::accepted, this, &WorksheetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &WorksheetDialog::reject);

    auto *columns = new QHBoxLayout;
    columns->addWidget(new screenfit::ScrollArea(settingsBody, this));
    // The stretch of 1 gives the dialog's spare width to the sample; the settings keep what they
    // ask for.
    columns->addWidget(sampleGroup, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    screenfit::keepOnScreen(this);

    // A sheet of many panels takes a while to build: the sample, the message and OK follow once
    // the changes pause; accepting checks again at once.
    m_sampleTimer = new QTimer(this);
    m_sampleTimer->setSingleShot(true);
    // Each change starts the wait again: changes at 0, 100 and 200 ms lead to a single build at
    // about 350 ms.
    m_sampleTimer->setInterval(150);
    connect(m_sampleTimer, &QTimer::timeout, this, &WorksheetDialog::buildSample);

    connect(m_layout, &QComboBox::currentIndexChanged, this, &WorksheetDialog::layoutChanged);
    for (QComboBox *box : {m_kind, m_tone, m_paper, m_layout, m_answer})
        connect(box, &QComboBox::currentIndexChanged, this, &WorksheetDialog::refresh);
    for (LengthField *field : {m_pitch, m_margin, m_gutter})
        connect(field, &LengthField::changed, this, &WorksheetDialog::refresh);
    for (QSpinBox *box : {m_rows, m_columns, m_x1, m_x2, m_y1, m_y2, m_dotsAcross, m_dotsDown})
        connect(box, &QSpinBox::valueChanged, this, &WorksheetDialog::refresh);
    QList<QCheckBox *> checks{m_axes, m_numbers, m_frame, m_numbered};
    checks += m_fieldBoxes;
    for (QCheckBox *box : checks)
        connect(box, &QCheckBox::toggled, this, &WorksheetDialog::refresh);
    // Watching one of the two buttons is enough. Both have gridGroup as parent and so exclude each
    // other, which means that every change of orientation toggles this one.
    connect(m_landscape, &QRadioButton::toggled, this, &WorksheetDialog::refresh);
    for (QLineEdit *edit : {m_title, m_ownFields})
        connect(edit, &QLineEdit::textChanged, this, &WorksheetDialog::refresh);
    // Comes on top of refresh(): whether the numbers box can be used depends on the axes box, and
    // layoutChanged() settles that.
    connect(m_axes, &QCheckBox::toggled, this, &WorksheetDialog::layoutChanged);
    connect(m_classListButton, &QPushButton::clicked, this, &WorksheetDialog::chooseClassList);
    connect(m_clearNames, &QPushButton::clicked, this, &WorksheetDialog::clearClassList);

    // Setting the initial values reached no slot, so the state that follows from them is worked
    // out by hand. The direct buildSample() lets the dialog open with its sample and the OK button
    // already decided, and it stops the timer that refresh() has just started.
    layoutChanged();
    showNames();
    refresh();
    buildSample();
}

// The fields themselves are deleted later, by the base class destructors, when this class's
// members are already gone. The connections are cut here, while findChildren() still reaches the
// fields.
WorksheetDialog::~WorksheetDialog()
{
    // QDialog's destructor hides the dialog, and a length field losing the focus then shows its
    // value anew: its signal must not reach the part of this dialog already destroyed.
    for (LengthField *field : findChildren<LengthField *>())
        field->disconnect(this);
}

// Starts from a copy of m_initial, so that settings without a control here pass through unchanged.
// It only reads the controls, which lets buildSample() and loadClassList() call it at any moment.
worksheet::Design WorksheetDialog::design() const
{
    worksheet::Design design = m_initial;
    grid::Description &g = design.grid;
    g.kind = static_cast<grid::Kind>(m_kind->currentData().toInt());
    g.pitchMm = m_pitch->value().value_or(m_initial.grid.pitchMm);
    g.color = QRgb(m_tone->currentData().toInt());
    g.axes = m_axes->isChecked();
    // Numbers need axes. The numbers box keeps its mark while the axes are off, so switching them
    // on again brings the numbers back.
    g.numbers = g.axes && m_numbers->isChecked();
    g.paperSize = m_paper->currentData().toInt();
    g.landscape = m_landscape->isChecked();
    g.marginMm = m_margin->value().value_or(m_initial.grid.marginMm);
    // A worksheet is always made without the ruler, even if the initial grid had one.
    g.ruler = false;
    design.layout = static_cast<worksheet::Layout>(m_layout->currentData().toInt());
    // The values of all three layout pages are read, not just those of the visible one, so a
    // design keeps the settings of the layouts it does not use.
    design.rows = m_rows->value();
    design.columns = m_columns->value();
    design.range = {m_x1->value(), m_x2->value(), m_y1->value(), m_y2->value()};
    design.dotsAcross = m_dotsAcross->value();
    design.dotsDown = m_dotsDown->value();
    design.gutterMm = m_gutter->value().value_or(m_initial.gutterMm);
    design.decorations.frame = m_frame->isChecked();
    design.decorations.number = m_numbered->isChecked();
    design.decorations.answer = static_cast<panellayout::AnswerLine>(m_answer->currentData().toInt());
    design.title = m_title->text().trimmed();
    // The copy still holds the initial fields, which would otherwise appear twice. The result
    // lists the checked standard fields in box order and then the user's own, so initial fields
    // "Ders", "No" come back as "No", "Ders".
    design.fields.clear();
    for (QCheckBox *box : m_fieldBoxes)
        if (box->isChecked())
            design.fields << box->text();
    // Blank parts are dropped: "Ders, , Konu" gives "Ders" and "Konu", and an empty edit, which
    // splits into one empty part, gives none.
    for (const QString &own : m_ownFields->text().split(QLatin1Char(',')))
        if (!own.trimmed().isEmpty())
            design.fields << own.trimmed();
    design.names = m_names;
    return design;
}

// Between a change and the timer's build m_problem may still speak of the earlier settings, so a
// stale sample is built before the answer is given. That is why this cannot be const.
QString WorksheetDialog::problem()
{
    if (m_sampleStale)
        buildSample();
    return m_problem;
}

// The reference comes from m_sample, and the next build replaces the page there. A caller that
// needs the page for longer has to copy it.
const std::optional<PreparedPage> &WorksheetDialog::samplePage()
{
    if (m_sampleStale)
        buildSample();
    return m_sample->page();
}

// The list is read completely before anything is replaced. After a failure the design is the same
// as before, so the label is renewed but no new sample is asked for.
Status WorksheetDialog::loadClassList(const QString &path)
{
    Result<QStringList> names = classlist::load(path);
    if (!names) {
        m_namesError = names.error();
        showNames();
        return fail(names.error());
    }
    m_names = std::move(names).value();
    m_namesError.clear();
    // design() already sees the new names and the current check boxes here. Without a name field
    // the names would have no place in the header, so the first box, "Ad Soyad", is checked for
    // the user.
    if (worksheet::nameField(design().fields) < 0)
        m_fieldBoxes.first()->setChecked(true);
    showNames();
    // Needed even though checking the box above calls refresh() too: when a name field was there
    // already, no control has changed and nothing else would mark the sample stale.
    refresh();
    return {};
}

// Also takes away the message of a failed load. The header's fields stay as they are, including an
// "Ad Soyad" that loadClassList() checked.
void WorksheetDialog::clearClassList()
{
    m_names.clear();
    m_namesError.clear();
    showNames();
    refresh();
}

void WorksheetDialog::chooseClassList()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Sınıf listesi"), QString(),
                                                      QStringLiteral("Sınıf listeleri (*.txt *.csv);;Tüm dosyalar (*)"));
    // A cancelled file dialog gives an empty path and changes nothing. The returned status can be
    // dropped because loadClassList() has already put the reason in the label.
    if (!path.isEmpty())
        (void)loadClassList(path);
}

void WorksheetDialog::showNames()
{
    // The name is inserted last, so a "%1" inside a name from the file is not taken for a
    // placeholder.
    QString text = m_names.isEmpty()
                       ? QStringLiteral("Sınıf listesi yok: tek sayfa, ad yazılmaz.")
                       : QStringLiteral("%1 öğrenci: her biri için bir sayfa (ilki: %2).").arg(m_names.size()).arg(m_names.first());
    // A failed load leaves the earlier names in force, so the error stands above the line that
    // describes them. Names and error texts are escaped, or a "<" in them would be read as markup.
    if (!m_namesError.isEmpty())
        text = QStringLiteral("<span style=\"color:#b00000\">%1</span><br>%2")
                   .arg(m_namesError.toHtmlEscaped(), text.toHtmlEscaped());
    else
        text = text.toHtmlEscaped();
    // Set explicitly because a QLabel otherwise guesses the format, and escaped text taken for
    // plain would show "&lt;" to the user.
    m_namesLabel->setTextFormat(Qt::RichText);
    m_namesLabel->setText(text);
    m_clearNames->setEnabled(!m_names.isEmpty());
}

// Runs when the layout or the axes box changes, and once from the constructor. It sets only the
// visible page and what can be used, and leaves all values alone.
void WorksheetDialog::layoutChanged()
{
    const auto layout = static_cast<worksheet::Layout>(m_layout->currentData().toInt());
    m_layoutPages->setCurrentIndex(m_layout->currentIndex());
    // A coordinate range always has its axes and numbers.
    const bool range = layout == worksheet::Layout::Range;
    // Disabling does not touch the check marks, so they are as the user left them when another
    // layout is chosen.
    m_axes->setEnabled(!range);
    m_numbers->setEnabled(!range && m_axes->isChecked());
}

// Reports the first fault in the order pitch, margin, gutter. The accessible name set in the
// constructor serves as the field's title, as in "Aralık: ..." for the pitch.
QString WorksheetDialog::fieldProblem() const
{
    for (LengthField *field : {m_pitch, m_margin, m_gutter}) {
        const QString reason = field->problem();
        if (!reason.isEmpty())
            return QStringLiteral("%1: %2").arg(field->accessibleName(), reason);
    }
    return {};
}

// Unless a length field has a problem, m_problem, the sample and the OK button stay as they were
// until the timer fires. m_sampleStale tells problem() and samplePage() that these may belong to
// earlier settings.
void WorksheetDialog::refresh()
{
    m_sampleStale = true;
    m_sampleTimer->start();
    // A mark set by buildSample() was for the settings before this change; the next build sets it
    // again if the fault remains.
    for (LengthField *field : {m_pitch, m_margin, m_gutter})
        field->setProblem(QString());
    // A field that is no length shows at once; the builder's word follows with the sample.
    if (const QString typed = fieldProblem(); !typed.isEmpty()) {
        m_problem = typed;
        showProblem();
    }
}

// May be called at any time, by the timer or directly. It always leaves m_problem, the sample, the
// field marks and the OK button in agreement with the controls as they are now.
void WorksheetDialog::buildSample()
{
    // A direct call makes the waiting build needless, so the timer is stopped rather than left to
    // do the same work again.
    m_sampleTimer->stop();
    m_sampleStale = false;
    std::optional<PreparedPage> page;
    // The fields are asked first because design() puts the initial value in place of an unreadable
    // length; the sample would then show a sheet the user did not ask for.
    m_problem = fieldProblem();
    if (m_problem.isEmpty()) {
        const worksheet::Design settings = design();
        // These two are filled by validate() to say which setting is at fault. Their starting
        // values match none of the three length fields below, so a failure that names no setting
        // marks no field.
        worksheet::Setting setting = worksheet::Setting::Grid;
        grid::Field gridField = grid::Field::Kind;
        Status usable = worksheet::validate(settings, &setting, &gridField);
        if (usable) {
            worksheet::Design first = settings;
            // One sheet is enough for the sample, whatever the size of the class. With no class
            // list mid() gives an empty list, which builds the sheet without a name.
            first.names = settings.names.mid(0, 1);
            Result<std::vector<PreparedPage>> built = worksheet::build(first);
            if (built && !built.value().empty()) {
                page = std::move(built.value().front());
                // Every sheet is the first with another name: the whole class must stay within
                // what a page file holds.
                qint64 objects = qint64(page->Objects.size());
                for (const GridLayer &layer : page->Layers)
                    objects += qint64(layer.Objects.size());
                // Without a class list there is still one sheet. With 400 objects on the first
                // sheet and 30 names the total is 12000; a total equal to the limit still passes.
                // The 64-bit type keeps the product from overflowing an int.
                const qint64 sheets = std::max<qint64>(1, settings.names.size());
                if (objects * sheets > preparedfile::kMaxObjects) {
                    usable = fail(QStringLiteral("%1 sayfa birlikte %2 nesne tutar; bir dosya en çok %3 nesne "
                                                 "tutabilir. Sınıf listesini bölün ya da aralığı büyütün.")
                                      .arg(sheets)
                                      .arg(objects * sheets)
                                      .arg(preparedfile::kMaxObjects));
                    // The sheet itself was built, but it must not be shown as usable when the
                    // whole class is refused.
                    page.reset();
                }
            } else if (!built) {
                usable = fail(built.error());
            }
        }
        // Failures of validate(), of build() and of the object count all arrive here in the same
        // variable. Only pitch, margin and gutter have a length field to mark; for other settings
        // the message alone tells the reason.
        if (!usable) {
            m_problem = usable.error();
            LengthField *fault = nullptr;
            if (setting == worksheet::Setting::Gutter)
                fault = m_gutter;
            else if (setting == worksheet::Setting::Grid && gridField == grid::Field::Pitch)
                fault = m_pitch;
            else if (setting == worksheet::Setting::Grid && gridField == grid::Field::Margin)
                fault = m_margin;
            if (fault)
                fault->setProblem(m_problem);
        }
    }
    // Passed on even when empty, so that a sample of earlier settings does not remain in the
    // widget.
    m_sample->setPage(std::move(page));
    showProblem();
}

// The only place that enables or disables OK. It goes by m_problem alone, so that must be set
// before the call.
void WorksheetDialog::showProblem()
{
    m_message->setText(m_problem);
    m_sampleStack->setCurrentWidget(m_problem.isEmpty() ? static_cast<QWidget *>(m_sample) : m_message);
    m_ok->setEnabled(m_problem.isEmpty());
}

void WorksheetDialog::accept()
{
    // OK can be pressed before the timer has fired, while the button still reflects earlier
    // settings. Building again here decides on the present ones; if they fail, the dialog stays
    // open with the reason in place of the sample.
    buildSample();
    if (!m_problem.isEmpty())
        return;
    QDialog::accept();
}
