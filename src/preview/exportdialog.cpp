/*
 * Collects the choices for one export in a modal form; nothing is written here. The format box
 * drives the rest: its signal runs kindChanged(), which switches the resolution box on or off and
 * rewrites a known extension in the path field. That field is the single holder of the target
 * file: browse() and accept() both put their result back into it, and path() reads it. The caller
 * reads kind(), dpi(), path() and withAnswers() once the dialog has been accepted.
 */
#include "exportdialog.h"

#include "filedialogicons.h"
#include "safetext.h"
#include "screenfit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

ExportDialog::ExportDialog(const QString &folder, const QString &baseName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("exportDialog"));
    setWindowTitle(QStringLiteral("Dışa aktar"));
    setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));

    auto *body = new QWidget;
    m_kind = new QComboBox(body);
    m_kind->setObjectName(QStringLiteral("kindBox"));
    // browse() passes the chosen item's text to the file dialog as its name filter, so each label
    // must keep its "(*.ext)" part. The enum value travels as item data, which leaves kind()
    // independent of the item order.
    m_kind->addItem(QStringLiteral("PDF belgesi (*.pdf)"), static_cast<int>(Kind::Pdf));
    m_kind->addItem(QStringLiteral("PNG resmi (*.png)"), static_cast<int>(Kind::Png));
    m_kind->addItem(QStringLiteral("SVG çizimi (*.svg)"), static_cast<int>(Kind::Svg));

    m_dpi = new QSpinBox(body);
    m_dpi->setObjectName(QStringLiteral("dpiBox"));
    m_dpi->setRange(kMinDpi, kMaxDpi);
    m_dpi->setValue(kDefaultDpi);
    m_dpi->setSuffix(QStringLiteral(" dpi"));

    m_answers = new QComboBox(body);
    m_answers->setObjectName(QStringLiteral("answersBox"));
    m_answers->addItem(QStringLiteral("Cevaplarla (öğretmen kopyası)"), true);
    m_answers->addItem(QStringLiteral("Cevapsız (öğrenci kopyası)"), false);
    m_answers->setToolTip(QStringLiteral("Cevap olarak işaretlenen şekiller öğrenci kopyasında basılmaz"));

    // The proposal ends in ".pdf" to match the first format item, so the first kindChanged()
    // leaves it as it is.
    m_path = new QLineEdit(QDir(folder).filePath(baseName + QStringLiteral(".pdf")), body);
    m_path->setObjectName(QStringLiteral("pathEdit"));
    auto *browseButton = new QPushButton(QStringLiteral("&Gözat…"), body);
    connect(browseButton, &QPushButton::clicked, this, &ExportDialog::browse);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browseButton);

    auto *form = new QFormLayout(body);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("&Biçim:"), m_kind);
    form->addRow(QStringLiteral("Çö&zünürlük:"), m_dpi);
    m_answersLabel = new QLabel(QStringLiteral("&Cevaplar:"), body);
    m_answersLabel->setBuddy(m_answers);
    form->addRow(m_answersLabel, m_answers);
    // Needs both the answers box and its label to exist, since it hides the two together.
    offerAnswers(false);
    // A row holding a layout gets no buddy from the form: without one the label would show its "&".
    auto *pathLabel = new QLabel(QStringLiteral("&Dosya:"), body);
    pathLabel->setObjectName(QStringLiteral("pathLabel"));
    pathLabel->setBuddy(m_path);
    form->addRow(pathLabel, pathRow);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Dışa aktar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExportDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new screenfit::ScrollArea(body, this), 1);
    layout->addWidget(buttons);
    // Room for a long path where the screen has it.
    resize(std::max(520, sizeHint().width()), sizeHint().height());
    screenfit::keepOnScreen(this);

    // Connected only now because adding the first item to the box already changes its index, and
    // kindChanged() uses the resolution and path fields. The direct call then sets the state for
    // the initial format.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ExportDialog::kindChanged);
    kindChanged();
}

QString ExportDialog::suffix(Kind kind)
{
    switch (kind) {
    case Kind::Pdf: return QStringLiteral("pdf");
    case Kind::Png: return QStringLiteral("png");
    case Kind::Svg: return QStringLiteral("svg");
    }
    return {};
}

ExportDialog::Kind ExportDialog::kind() const { return static_cast<Kind>(m_kind->currentData().toInt()); }

int ExportDialog::dpi() const { return m_dpi->value(); }

QString ExportDialog::path() const { return m_path->text().trimmed(); }

// Hiding the choice also puts it back to the first item, so a pupils' copy picked earlier cannot
// stay in force unseen and withAnswers() returns true.
void ExportDialog::offerAnswers(bool offer)
{
    m_answers->setVisible(offer);
    m_answersLabel->setVisible(offer);
    if (!offer)
        m_answers->setCurrentIndex(0);
}

bool ExportDialog::withAnswers() const { return m_answers->currentData().toBool(); }

void ExportDialog::kindChanged()
{
    m_dpi->setEnabled(kind() == Kind::Png);
    // Keep the file's extension in step with the format, unless the user typed another.
    const QString text = path();
    const QFileInfo info(text);
    // Lower case lets "PDF" match too. Only the extension is cut, the dot stays: "sinav.pdf" has 9
    // characters, the first 6 give "sinav.", and "png" makes it "sinav.png".
    const QString old = info.suffix().toLower();
    if (!text.isEmpty() && (old == QLatin1String("pdf") || old == QLatin1String("png") || old == QLatin1String("svg")))
        m_path->setText(text.left(text.size() - old.size()) + suffix(kind()));
}

void ExportDialog::browse()
{
    // Declared before the dialog so that it is destroyed after it.
    NameOnlyIconProvider icons;
    QFileDialog dialog(this, QStringLiteral("Dışa aktarılacak dosya"), path());
    setUpFileDialog(dialog, icons);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(m_kind->currentText());
    dialog.setDefaultSuffix(suffix(kind()));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_path->setText(dialog.selectedFiles().constFirst());
}

void ExportDialog::accept()
{
    QString text = path();
    if (text.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Dışa aktarılacak dosyanın adını yazın."));
        return;
    }
    // Any extension already typed is kept, even one of another format.
    if (QFileInfo(text).suffix().isEmpty())
        text += QLatin1Char('.') + suffix(kind());
    // Tested after the extension is added, so the name checked is the one that will be returned.
    if (QFileInfo(text).isDir()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("%1 bir klasör; bir dosya adı yazın.").arg(safetext::quoted(text)));
        return;
    }
    // Stored before closing, so path() gives the completed name.
    m_path->setText(text);
    QDialog::accept();
}
