/*
 * Lets the user edit a PaperChoice and keeps the paper list, the orientation and the lengths in
 * agreement. Each change runs a handler that adjusts the other controls and ends in check(), which
 * sets the margin ranges, finds the first reason to refuse, shows it and switches OK. The size
 * fields hold the sheet as it lies while PaperChoice keeps the custom size upright, so the
 * constructor turns it on the way in and choice() turns it back on the way out.
 */
#include "pagesetupdialog.h"

#include "lengthfield.h"
#include "noticeline.h"
#include "screenfit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Most rows are added as a layout (field plus range label), for which QFormLayout sets no buddy;
// without one the & shortcut in the label would not reach the field.
QLabel *buddyLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

// The accessible name is more than an aid for screen readers: check() puts it before the reason in
// its message. The maximum given here is only a start, check() sets it again from the sheet's
// size.
LengthField *field(const char *name, const QString &title, double max, double value, QWidget *parent)
{
    auto *box = new LengthField(QLatin1String(name), 0, max, value, parent);
    box->setAccessibleName(title);
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(const papersettings::PaperChoice &initial, QWidget *parent)
    : QDialog(parent)
    , m_initial(initial)
{
    setObjectName(QStringLiteral("pageSetupDialog"));
    setWindowTitle(QStringLiteral("Sayfa yapısı"));
    // Set before the list is filled, since locale() formats the sizes there: 215.9 is shown as
    // "215,9".
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));

    auto *body = new QWidget;
    auto *paperGroup = new QGroupBox(QStringLiteral("Kâğıt"), body);
    m_paper = new QComboBox(paperGroup);
    m_paper->setObjectName(QStringLiteral("paperBox"));
    // A code without a valid portrait size is offered as the custom entry. The code itself is kept
    // as item data, and the handlers read it from there, not from the text or the position.
    for (int code : papersettings::offeredPapers()) {
        const QSizeF size = papersettings::portraitSize(code);
        const QString text = size.isValid()
                                 ? QStringLiteral("%1 (%2 × %3 mm)")
                                       .arg(papersettings::paperName(code), locale().toString(size.width()),
                                            locale().toString(size.height()))
                                 : QStringLiteral("Özel boyut");
        m_paper->addItem(text, code);
    }
    // The sheet as it lies: the custom size is held upright, turned for landscape.
    const bool lying = initial.orientation == PrinterOrientation::poLandscape;
    // A custom size of 210 × 297 held upright is shown as 297 × 210 when the choice starts in
    // landscape.
    const QSizeF laid = lying ? initial.customSize.transposed() : initial.customSize;
    m_width = new LengthField(QStringLiteral("widthBox"), papersettings::kMinPaperMm, papersettings::kMaxPaperMm,
                              laid.width(), paperGroup);
    m_width->setAccessibleName(QStringLiteral("Genişlik"));
    m_height = new LengthField(QStringLiteral("heightBox"), papersettings::kMinPaperMm, papersettings::kMaxPaperMm,
                               laid.height(), paperGroup);
    m_height->setAccessibleName(QStringLiteral("Yükseklik"));
    auto *paperForm = new QFormLayout(paperGroup);
    paperForm->addRow(buddyLabel(QStringLiteral("&Boyut:"), m_paper), m_paper);
    paperForm->addRow(buddyLabel(QStringLiteral("&Genişlik:"), m_width), m_width->withRange());
    paperForm->addRow(buddyLabel(QStringLiteral("&Yükseklik:"), m_height), m_height->withRange());

    auto *orientationGroup = new QGroupBox(QStringLiteral("Yönlendirme"), body);
    m_portrait = new QRadioButton(QStringLiteral("&Dikey"), orientationGroup);
    m_portrait->setObjectName(QStringLiteral("portraitButton"));
    m_landscape = new QRadioButton(QStringLiteral("Y&atay"), orientationGroup);
    m_landscape->setObjectName(QStringLiteral("landscapeButton"));
    (lying ? m_landscape : m_portrait)->setChecked(true);
    auto *orientationRow = new QHBoxLayout(orientationGroup);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    orientationRow->addStretch();

    auto *marginGroup = new QGroupBox(QStringLiteral("Kenar boşlukları"), body);
    m_left = field("leftBox", QStringLiteral("Sol kenar boşluğu"), laid.width(), initial.leftMargin, marginGroup);
    m_right = field("rightBox", QStringLiteral("Sağ kenar boşluğu"), laid.width(), initial.rightMargin, marginGroup);
    m_top = field("topBox", QStringLiteral("Üst kenar boşluğu"), laid.height(), initial.topMargin, marginGroup);
    m_bottom = field("bottomBox", QStringLiteral("Alt kenar boşluğu"), laid.height(), initial.bottomMargin, marginGroup);
    auto *marginForm = new QFormLayout(marginGroup);
    marginForm->addRow(buddyLabel(QStringLiteral("&Sol:"), m_left), m_left->withRange());
    marginForm->addRow(buddyLabel(QStringLiteral("Sa&ğ:"), m_right), m_right->withRange());
    marginForm->addRow(buddyLabel(QStringLiteral("Ü&st:"), m_top), m_top->withRange());
    marginForm->addRow(buddyLabel(QStringLiteral("A&lt:"), m_bottom), m_bottom->withRange());

    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(paperGroup);
    bodyLayout->addWidget(orientationGroup);
    bodyLayout->addWidget(marginGroup);
    bodyLayout->addStretch();

    // Message and OK button must exist before paperChanged() is called below, because check()
    // writes to both.
    m_message = new NoticeLine(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PageSetupDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new screenfit::ScrollArea(body, this), 1);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    screenfit::keepOnScreen(this);

    // findData() gives -1 for a paper that is not offered; max() turns that into 0, the first
    // entry.
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(initial.paperSize)));
    // Called by hand because the signals are connected only afterwards; the values set up to here
    // thus run no handler on a half-built dialog.
    paperChanged();
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChanged);
    // One button is enough: the two share a parent and exclude each other, so choosing either one
    // toggles m_landscape.
    connect(m_landscape, &QRadioButton::toggled, this, &PageSetupDialog::orientationChanged);
    for (LengthField *size : {m_width, m_height})
        connect(size, &LengthField::changed, this, &PageSetupDialog::sizeEdited);
    for (LengthField *margin : {m_left, m_right, m_top, m_bottom})
        connect(margin, &LengthField::changed, this, &PageSetupDialog::check);
    check();
}

bool PageSetupDialog::customPaper() const
{
    return m_paper->currentData().toInt() == paper::kCustom;
}

bool PageSetupDialog::landscape() const
{
    return m_landscape->isChecked();
}

void PageSetupDialog::paperChanged()
{
    const bool custom = customPaper();
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    // A named paper shows its size as it lies; a custom one starts from the size shown.
    if (!custom) {
        // Each setValue() reports a change and runs sizeEdited(), the first time with only the
        // width renewed. That does no harm to the orientation, which sizeEdited() leaves alone for
        // a named paper, and the check() at the end sees both values.
        const QSizeF size = papersettings::portraitSize(m_paper->currentData().toInt());
        const QSizeF laid = landscape() ? size.transposed() : size;
        m_width->setValue(laid.width());
        m_height->setValue(laid.height());
    }
    check();
}

void PageSetupDialog::orientationChanged()
{
    if (!customPaper()) {
        paperChanged();
        return;
    }
    // A custom sheet turns: its longer side goes across for "Yatay", down for "Dikey".
    const std::optional<double> width = m_width->value(), height = m_height->value();
    // Choosing "Yatay" on 210 × 297 swaps to 297 × 210. The values were copied beforehand, as the
    // first setValue() overwrites the width. At that moment both fields read 297, and sizeEdited()
    // leaves the orientation alone for equal sides; after the second call the shape agrees with
    // the button. A square sheet, or a field that cannot be read, is not turned.
    if (width && height && (landscape() ? *width < *height : *width > *height)) {
        m_width->setValue(*height);
        m_height->setValue(*width);
    }
    check();
}

void PageSetupDialog::sizeEdited()
{
    // The orientation follows a custom size: wider than high is "Yatay".
    const std::optional<double> width = m_width->value(), height = m_height->value();
    // Equal sides say nothing about the orientation, so the user's choice stands.
    if (customPaper() && width && height && *width != *height) {
        // Keeps the change of button from running orientationChanged() in the middle of this edit.
        const QSignalBlocker block(m_landscape);
        const bool wide = *width > *height;
        // Both calls are needed. A checked button of an exclusive pair cannot be unchecked
        // directly, so for a high sheet this one has no effect and checking m_portrait is what
        // releases m_landscape, still under the blocker.
        m_landscape->setChecked(wide);
        m_portrait->setChecked(!wide);
    }
    check();
}

papersettings::PaperChoice PageSetupDialog::choice() const
{
    // Starting from the initial choice carries over whatever the dialog has no control for.
    papersettings::PaperChoice choice = m_initial;
    choice.paperSize = m_paper->currentData().toInt();
    choice.orientation = landscape() ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    const bool lying = m_initial.orientation == PrinterOrientation::poLandscape;
    const QSizeF initialLaid = lying ? m_initial.customSize.transposed() : m_initial.customSize;
    // A field that cannot be read falls back to its initial value, taken as the sheet lay at the
    // start, so a choice can be given even while OK is disabled.
    const QSizeF laid(m_width->value().value_or(initialLaid.width()), m_height->value().value_or(initialLaid.height()));
    // Back to upright: 297 × 210 under "Yatay" is returned as 210 × 297. A named paper leaves its
    // own size here too, as the fields show it, and check() counts on that.
    choice.customSize = landscape() ? laid.transposed() : laid;
    choice.leftMargin = m_left->value().value_or(m_initial.leftMargin);
    choice.rightMargin = m_right->value().value_or(m_initial.rightMargin);
    choice.topMargin = m_top->value().value_or(m_initial.topMargin);
    choice.bottomMargin = m_bottom->value().value_or(m_initial.bottomMargin);
    return choice;
}

// The ranges come first, because they decide whether a margin's own problem() is empty. A width or
// height that cannot be read leaves the margins their last range.
void PageSetupDialog::check()
{
    // The margins may be as wide as the sheet at most; together they must leave some of it.
    if (const std::optional<double> width = m_width->value())
        for (LengthField *margin : {m_left, m_right})
            margin->setRange(0, *width);
    if (const std::optional<double> height = m_height->value())
        for (LengthField *margin : {m_top, m_bottom})
            margin->setRange(0, *height);

    LengthField *fields[] = {m_width, m_height, m_left, m_right, m_top, m_bottom};
    // Reasons from the last run are cleared before the search: problem() also returns those, and
    // an old one would be taken for the field's own and keep OK disabled.
    for (LengthField *box : fields)
        box->setProblem(QString());
    m_problem.clear();
    for (LengthField *box : fields) {
        // Disabled size fields are passed over, since the user could not mend them. The first
        // field in the array's order gives the message.
        if (box->isEnabled() && !box->problem().isEmpty()) {
            m_problem = QStringLiteral("%1: %2").arg(box->accessibleName(), box->problem());
            break;
        }
    }
    if (m_problem.isEmpty()) {
        // Reached only when no enabled field is refused, so the check across fields does not judge
        // fallback values from choice() in place of what was typed.
        const papersettings::PaperChoice chosen = choice();
        if (const Status usable = papersettings::validate(chosen); !usable) {
            m_problem = usable.error();
            const QSizeF laid = landscape() ? chosen.customSize.transposed() : chosen.customSize;
            // With a width of 210, margins of 120 and 100 each lie in range but make 220, so both
            // sides get the reason. If height fails as well, only the sides are marked; a reason
            // of another kind marks no margin and appears in the message alone.
            if (chosen.leftMargin + chosen.rightMargin >= laid.width()) {
                m_left->setProblem(m_problem);
                m_right->setProblem(m_problem);
            } else if (chosen.topMargin + chosen.bottomMargin >= laid.height()) {
                m_top->setProblem(m_problem);
                m_bottom->setProblem(m_problem);
            }
        }
    }
    m_message->showProblem(m_problem);
    m_ok->setEnabled(m_problem.isEmpty());
}

void PageSetupDialog::accept()
{
    // accept() is public and can be called while OK is disabled, so the choice is checked again
    // and a refusal keeps the dialog open.
    check();
    if (!m_problem.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), m_problem);
        return;
    }
    QDialog::accept();
}

PageSetupDialog::~PageSetupDialog()
{
    // QDialog's destructor hides the dialog, and a length field losing the focus then shows its
    // value anew: its signal must not reach the part of this dialog already destroyed.
    for (LengthField *field : findChildren<LengthField *>())
        field->disconnect(this);
}
