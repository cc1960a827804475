/*
 * Turns two typed ruler lengths into a scale correction for one print queue and stores it in the
 * PrinterScales object the caller passes in. Each edit of either field parses both texts again,
 * and that result sets the notice, the scale label and whether saving is offered. Saving parses
 * them once more and closes the dialog only after the correction has been stored. Printing the
 * sheet is left to the caller's function and does not touch the typed lengths.
 */
#include "printerscaledialog.h"

#include "noticeline.h"
#include "safetext.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Holds scales by reference, so that object must outlive the dialog; the queue is a const copy, so
// the correction goes to the printer the dialog was opened for.
PrinterScaleDialog::PrinterScaleDialog(printing::PrinterScales &scales, const QString &queue, SheetPrinter printSheet,
                                       QWidget *parent)
    : QDialog(parent)
    , m_scales(scales)
    , m_queue(queue)
    , m_printSheet(std::move(printSheet))
{
    setWindowTitle(QStringLiteral("Ölçek ayarı"));
    setObjectName(QStringLiteral("printerScaleDialog"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("Yazıcılar sayfaları çoğu zaman biraz büyük ya da küçük basar. %1 yazıcısı için:\n"
                       "1. Ölçek sayfasını yazdırın.\n"
                       "2. Sayfadaki iki çizgiyi cetvelle uçtan uca ölçüp uzunluklarını milimetre olarak yazın.\n"
                       "Bundan sonra bu yazıcıya gönderilen her sayfa buna göre düzeltilir; PDF ve resim dosyaları "
                       "gerçek boyutta kalır.")
            .arg(safetext::quoted(queue)),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_print = new QPushButton(QStringLiteral("Ölçek sayfasını &yazdır"), this);
    m_print->setObjectName(QStringLiteral("printSheet"));
    layout->addWidget(m_print, 0, Qt::AlignLeft);

    auto *form = new QFormLayout;
    m_across = new QLineEdit(this);
    m_across->setObjectName(QStringLiteral("acrossLength"));
    m_across->setPlaceholderText(QStringLiteral("ör. 99,4"));
    m_down = new QLineEdit(this);
    m_down->setObjectName(QStringLiteral("downLength"));
    m_down->setPlaceholderText(QStringLiteral("ör. 100,6"));
    // The form layout makes each field the buddy of its label, which is what lets the & shortcuts
    // move the focus.
    form->addRow(QStringLiteral("Ya&tay çizgi (mm):"), m_across);
    form->addRow(QStringLiteral("&Dikey çizgi (mm):"), m_down);
    layout->addLayout(form);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("scaleResult"));
    layout->addWidget(m_result);
    m_notice = new NoticeLine(this);
    layout->addWidget(m_notice);

    auto *buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(QStringLiteral("&Kaydet"), QDialogButtonBox::AcceptRole);
    m_save->setObjectName(QStringLiteral("saveScale"));
    buttons->addButton(QStringLiteral("&Vazgeç"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    connect(m_print, &QPushButton::clicked, this, &PrinterScaleDialog::printSheet);
    connect(m_across, &QLineEdit::textChanged, this, &PrinterScaleDialog::lengthsEdited);
    connect(m_down, &QLineEdit::textChanged, this, &PrinterScaleDialog::lengthsEdited);
    connect(buttons, &QDialogButtonBox::accepted, this, &PrinterScaleDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrinterScaleDialog::reject);
    // No textChanged has fired yet, so this call brings the save button and the label in line with
    // the empty fields.
    lengthsEdited();
}

std::optional<printing::Correction> PrinterScaleDialog::typedCorrection() const
{
    const Result<printing::Correction> correction =
        printing::Correction::fromMeasured(m_across->text(), m_down->text());
    if (!correction)
        return std::nullopt;
    return *correction;
}

void PrinterScaleDialog::lengthsEdited()
{
    // Fields holding only spaces count as empty. With "99,4" across and nothing down, typed is
    // false, so an error containing "okunamadı" stays hidden while one worded otherwise shows at
    // once. The test depends on that word in the message of fromMeasured: rewording it there
    // changes what is shown here.
    const bool typed = !m_across->text().trimmed().isEmpty() && !m_down->text().trimmed().isEmpty();
    const Result<printing::Correction> correction =
        printing::Correction::fromMeasured(m_across->text(), m_down->text());
    // Half-typed fields are not yet wrong: only a field left as no length is named.
    const bool wrongSoFar = !correction && (typed || !correction.error().contains(QStringLiteral("okunamadı")));
    m_notice->showProblem(wrongSoFar ? correction.error() : QString());
    m_save->setEnabled(correction.ok());
    m_result->setText(correction ? QStringLiteral("Bu yazıcı için ölçek: %1").arg(correction->percentText())
                                 : QString());
}

void PrinterScaleDialog::printSheet()
{
    // The function may handle events while it waits, as the preview's does, so the button stays
    // disabled to keep a second click from starting another print.
    m_print->setEnabled(false);
    // Calling an empty std::function would throw, so a missing one is reported as a failed print.
    const Status printed = m_printSheet ? m_printSheet(m_queue) : fail(QStringLiteral("Yazdırılamadı."));
    m_print->setEnabled(true);
    if (!printed) {
        m_notice->showProblem(printed.error());
        return;
    }
    m_notice->showWarning(QStringLiteral("Ölçek sayfası yazıcıya gönderildi. Çizgileri ölçüp uzunluklarını yazın."));
    m_across->setFocus();
}

// Parses the fields itself instead of relying on the disabled button, since accept() is public and
// can be called without it.
void PrinterScaleDialog::accept()
{
    const Result<printing::Correction> correction =
        printing::Correction::fromMeasured(m_across->text(), m_down->text());
    if (!correction) {
        m_notice->showProblem(correction.error());
        return;
    }
    // A correction that could not be stored leaves the dialog open with the lengths still typed,
    // so saving can be tried again.
    if (const Status kept = m_scales.setCorrection(m_queue, *correction); !kept) {
        m_notice->showProblem(kept.error());
        return;
    }
    QDialog::accept();
}
