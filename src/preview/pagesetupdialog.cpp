#include "pagesetupdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The decimals are set before the value: a box rounds what it is given to its decimals.
QDoubleSpinBox *mmBox(const QString &name, double min, double max, double value, QWidget *parent, int decimals = 2)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(decimals);
    box->setRange(min, max);
    box->setSingleStep(1.0);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}
} // namespace

PageSetupDialog::PageSetupDialog(const papersettings::PaperChoice &initial, QWidget *parent)
    : QDialog(parent)
    , m_initial(initial)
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
    m_width = mmBox(QStringLiteral("widthBox"), papersettings::kMinPaperMm, papersettings::kMaxPaperMm,
                    initial.customSize.width(), paperGroup);
    m_height = mmBox(QStringLiteral("heightBox"), papersettings::kMinPaperMm, papersettings::kMaxPaperMm,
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
    // Margins such as 10.00125 mm need five decimals to be shown as they are.
    constexpr int marginDecimals = 5;
    m_left = mmBox(QStringLiteral("leftBox"), 0, papersettings::kMaxPaperMm, initial.leftMargin, marginGroup,
                   marginDecimals);
    m_right = mmBox(QStringLiteral("rightBox"), 0, papersettings::kMaxPaperMm, initial.rightMargin, marginGroup,
                    marginDecimals);
    m_top = mmBox(QStringLiteral("topBox"), 0, papersettings::kMaxPaperMm, initial.topMargin, marginGroup,
                  marginDecimals);
    m_bottom = mmBox(QStringLiteral("bottomBox"), 0, papersettings::kMaxPaperMm, initial.bottomMargin, marginGroup,
                     marginDecimals);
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
        m_width->setValue(size.width());
        m_height->setValue(size.height());
    }
}

papersettings::PaperChoice PageSetupDialog::choice() const
{
    papersettings::PaperChoice choice;
    choice.paperSize = m_paper->currentData().toInt();
    choice.customSize = QSizeF(m_width->value(), m_height->value());
    choice.orientation = m_landscape->isChecked() ? PrinterOrientation::poLandscape : PrinterOrientation::poPortrait;
    // A box shows its value rounded to its decimals; an untouched box gives back the exact value.
    auto exact = [](const QDoubleSpinBox *box, double initial) {
        return box->value() == QString::number(initial, 'f', box->decimals()).toDouble() ? initial : box->value();
    };
    choice.leftMargin = exact(m_left, m_initial.leftMargin);
    choice.rightMargin = exact(m_right, m_initial.rightMargin);
    choice.topMargin = exact(m_top, m_initial.topMargin);
    choice.bottomMargin = exact(m_bottom, m_initial.bottomMargin);
    if (choice.paperSize == paper::kCustom) {
        choice.customSize = QSizeF(exact(m_width, m_initial.customSize.width()), exact(m_height, m_initial.customSize.height()));
    }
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
