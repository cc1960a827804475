#include "pagesetupdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

MillimetreBox::MillimetreBox(const QString &name, double min, double max, double value, QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setObjectName(name);
    setDecimals(2);
    setRange(min, max);
    setSingleStep(1.0);
    setSuffix(QStringLiteral(" mm"));
    setExactValue(value);
    // Typing counts even when it ends on the shown text: "7,62" typed over 7.619999 is 7.62.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_edited = true; });
}

void MillimetreBox::setExactValue(double value)
{
    m_exact = value;
    m_edited = false;
    setValue(value);   // shown rounded to the box's decimals
}

double MillimetreBox::exactValue() const
{
    const double shown = QString::number(m_exact, 'f', decimals()).toDouble();
    return m_edited || value() != shown ? value() : m_exact;
}

void MillimetreBox::stepBy(int steps)
{
    QDoubleSpinBox::stepBy(steps);
    m_edited = true;
}

PageSetupDialog::PageSetupDialog(const papersettings::PaperChoice &initial, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("pageSetupDialog"));
    setWindowTitle(QStringLiteral("Sayfa yapısı"));
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));

    auto *paperGroup = new QGroupBox(QStringLiteral("Kâğıt"), this);
    m_paper = new QComboBox(paperGroup);
    m_paper->setObjectName(QStringLiteral("paperBox"));
    for (int code : papersettings::offeredPapers()) {
        const QSizeF size = papersettings::portraitSize(code);
        const QString text = size.isValid()
                                 ? QStringLiteral("%1 (%2 × %3 mm)")
                                       .arg(papersettings::paperName(code), locale().toString(size.width()),
                                            locale().toString(size.height()))
                                 : QStringLiteral("Özel boyut");
        m_paper->addItem(text, code);
    }
    m_width = new MillimetreBox(QStringLiteral("widthBox"), papersettings::kMinPaperMm, papersettings::kMaxPaperMm,
                                initial.customSize.width(), paperGroup);
    m_height = new MillimetreBox(QStringLiteral("heightBox"), papersettings::kMinPaperMm, papersettings::kMaxPaperMm,
                                 initial.customSize.height(), paperGroup);
    auto *paperForm = new QFormLayout(paperGroup);
    paperForm->addRow(QStringLiteral("&Boyut:"), m_paper);
    paperForm->addRow(QStringLiteral("&Genişlik:"), m_width);
    paperForm->addRow(QStringLiteral("&Yükseklik:"), m_height);

    auto *orientationGroup = new QGroupBox(QStringLiteral("Yönlendirme"), this);
    m_portrait = new QRadioButton(QStringLiteral("&Dikey"), orientationGroup);
    m_portrait->setObjectName(QStringLiteral("portraitButton"));
    m_landscape = new QRadioButton(QStringLiteral("Y&atay"), orientationGroup);
    m_landscape->setObjectName(QStringLiteral("landscapeButton"));
    (initial.orientation == PrinterOrientation::poLandscape ? m_landscape : m_portrait)->setChecked(true);
    auto *orientationRow = new QHBoxLayout(orientationGroup);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    orientationRow->addStretch();

    auto *marginGroup = new QGroupBox(QStringLiteral("Kenar boşlukları"), this);
    m_left = new MillimetreBox(QStringLiteral("leftBox"), 0, papersettings::kMaxPaperMm, initial.leftMargin, marginGroup);
    m_right = new MillimetreBox(QStringLiteral("rightBox"), 0, papersettings::kMaxPaperMm, initial.rightMargin, marginGroup);
    m_top = new MillimetreBox(QStringLiteral("topBox"), 0, papersettings::kMaxPaperMm, initial.topMargin, marginGroup);
    m_bottom = new MillimetreBox(QStringLiteral("bottomBox"), 0, papersettings::kMaxPaperMm, initial.bottomMargin,
                                 marginGroup);
    auto *marginForm = new QFormLayout(marginGroup);
    marginForm->addRow(QStringLiteral("&Sol:"), m_left);
    marginForm->addRow(QStringLiteral("Sa&ğ:"), m_right);
    marginForm->addRow(QStringLiteral("Ü&st:"), m_top);
    marginForm->addRow(QStringLiteral("A&lt:"), m_bottom);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PageSetupDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(paperGroup);
    layout->addWidget(orientationGroup);
    layout->addWidget(marginGroup);
    layout->addWidget(buttons);

    m_paper->setCurrentIndex(std::max(0, m_paper->findData(initial.paperSize)));
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChanged);
    paperChanged();
}

void PageSetupDialog::paperChanged()
{
    const int code = m_paper->currentData().toInt();
    const bool custom = code == paper::kCustom;
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    if (!custom) {
        const QSizeF size = papersettings::portraitSize(code);
        m_width->setExactValue(size.width());
        m_height->setExactValue(size.height());
    }
}

papersettings::PaperChoice PageSetupDialog::choice() const
{
    papersettings::PaperChoice choice;
    choice.paperSize = m_paper->currentData().toInt();
    choice.customSize = QSizeF(m_width->exactValue(), m_height->exactValue());
    choice.orientation = m_landscape->isChecked() ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    choice.leftMargin = m_left->exactValue();
    choice.rightMargin = m_right->exactValue();
    choice.topMargin = m_top->exactValue();
    choice.bottomMargin = m_bottom->exactValue();
    return choice;
}

void PageSetupDialog::accept()
{
    const Status usable = papersettings::validate(choice());
    if (!usable) {
        QMessageBox::warning(this, windowTitle(), usable.error());
        return;
    }
    QDialog::accept();
}
