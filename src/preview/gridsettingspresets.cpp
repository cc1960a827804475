// The "Hazır ayar" row of "Kâğıt ayarları": the teacher's kept settings, offered by name.

#include "gridsettingsdialog.h"

#include "gridpresets.h"
#include "safetext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

// Builds the row and the preset store behind it. The other preset methods use m_presets, m_preset
// and m_removePreset without a null check, so this has to run before them. The widgets belong to
// the dialog already; the caller has to place the returned layout.
QHBoxLayout *GridSettingsDialog::presetRow()
{
    m_presets = std::make_unique<GridPresets>();
    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("presetBox"));
    m_preset->setAccessibleName(QStringLiteral("Hazır ayar"));
    m_preset->setPlaceholderText(QStringLiteral("Kayıtlı ayarlardan seçin"));
    // The width hint comes from 20 characters, not from the longest entry, so a long preset name
    // does not widen the dialog.
    m_preset->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_preset->setMinimumContentsLength(20);
    auto *label = new QLabel(QStringLiteral("Hazır ayar:"), this);
    label->setBuddy(m_preset);
    // Every letter of these words is taken by a field below: the buttons have shortcuts of their own.
    auto *save = new QPushButton(QStringLiteral("Kaydet..."), this);
    save->setObjectName(QStringLiteral("presetSaveButton"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setToolTip(QStringLiteral("Bu ayarları bir adla saklar (Ctrl+S)"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // this one instead of OK.
    save->setAutoDefault(false);
    m_removePreset = new QPushButton(QStringLiteral("Sil"), this);
    m_removePreset->setObjectName(QStringLiteral("presetRemoveButton"));
    m_removePreset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    m_removePreset->setToolTip(QStringLiteral("Seçili hazır ayarı siler (Ctrl+Delete)"));
    m_removePreset->setAutoDefault(false);
    // activated comes from the user's choice, not from setCurrentIndex, and also when the same
    // entry is chosen again. Picking the current preset once more therefore reloads it.
    connect(m_preset, &QComboBox::activated, this, &GridSettingsDialog::presetChosen);
    connect(save, &QPushButton::clicked, this, &GridSettingsDialog::savePreset);
    connect(m_removePreset, &QPushButton::clicked, this, &GridSettingsDialog::removePreset);
    // Has to follow the creation of both m_preset and m_removePreset, since the listing sets the
    // enabled state of both.
    listPresets(QString());

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_preset, 1);
    row->addWidget(save);
    row->addWidget(m_removePreset);
    return row;
}

// Refills the box from the store and selects the entry named current. The settings in the other
// controls are not touched.
void GridSettingsDialog::listPresets(const QString &current)
{
    // Holds back currentIndexChanged for the states in between, while the box is emptied and
    // filled again.
    const QSignalBlocker block(m_preset);
    m_preset->clear();
    m_preset->addItems(m_presets->names());
    // findText gives -1 for a name that is not listed. That clears the selection, and "Sil" is
    // disabled two lines below.
    m_preset->setCurrentIndex(m_preset->findText(current));
    m_preset->setEnabled(m_preset->count() > 0);
    m_removePreset->setEnabled(m_preset->currentIndex() >= 0);
}

// Looks the settings up by name at the moment of choice, because the list holds names alone and
// the store may have changed since.
void GridSettingsDialog::presetChosen(int index)
{
    const QString name = m_preset->itemText(index);
    const std::optional<grid::Description> settings = m_presets->find(name);
    if (!settings) {
        // Changed or spoilt since the list was made (another window, a hand-edited file).
        QMessageBox::warning(this, QStringLiteral("Hazır ayar"),
                             QStringLiteral("%1 adlı hazır ayar artık okunamıyor.").arg(safetext::quoted(name)));
        // The refreshed list drops the entry if the store no longer names it; the settings in the
        // controls stay as they were.
        listPresets(QString());
        return;
    }
    showSettings(*settings);
    // Choosing by hand does not pass through listPresets, so a button disabled for want of a
    // selection is enabled here.
    m_removePreset->setEnabled(true);
}

// Checks the settings, asks for a name, asks again before replacing, then saves. Cancelling either
// question returns before save() is called.
void GridSettingsDialog::savePreset()
{
    if (const Status usable = check(); !usable) {
        QMessageBox::warning(this, QStringLiteral("Hazır ayar"),
                             QStringLiteral("Bu ayarlar bir sayfa vermiyor, saklanamaz:\n%1").arg(usable.error()));
        return;
    }
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("presetNameDialog"));
    ask.setWindowTitle(QStringLiteral("Hazır ayarı kaydet"));
    ask.setLabelText(QStringLiteral("Hazır ayarın adı (en çok %1 karakter):").arg(GridPresets::kMaxNameLength));
    // Offers the selected preset's name, so updating a preset takes no retyping, just the question
    // about replacing it.
    ask.setTextValue(m_preset->currentText());
    ask.setOkButtonText(QStringLiteral("Kaydet"));
    ask.setCancelButtonText(QStringLiteral("İptal"));
    // QInputDialog has no length limit of its own, so its line edit is looked up. It exists by now
    // because setTextValue switches the dialog to text input. The cap is deliberately loose;
    // checkedName judges the name.
    if (auto *edit = ask.findChild<QLineEdit *>())
        edit->setMaxLength(GridPresets::kMaxNameLength + 20);   // room for spaces trimmed away
    if (ask.exec() != QDialog::Accepted)
        return;
    // From here on the checked name is used, not the typed text, so that the lookup, the saving
    // and the selection agree on one spelling.
    const Result<QString> name = GridPresets::checkedName(ask.textValue());
    if (!name) {
        QMessageBox::warning(this, QStringLiteral("Hazır ayar"), name.error());
        return;
    }
    if (m_presets->contains(*name)) {
        QMessageBox replace(QMessageBox::Question, QStringLiteral("Hazır ayar"),
                            QStringLiteral("%1 adlı bir hazır ayar zaten var. Bu ayarlarla değiştirilsin mi?")
                                .arg(safetext::quoted(*name)),
                            QMessageBox::NoButton, this);
        QPushButton *yes = replace.addButton(QStringLiteral("Değiştir"), QMessageBox::AcceptRole);
        replace.addButton(QStringLiteral("Vazgeç"), QMessageBox::RejectRole);
        replace.exec();
        // With buttons added by hand the result of exec() does not tell which was pressed. Escape
        // or closing the window also counts as no.
        if (replace.clickedButton() != yes)
            return;
    }
    // description() gives untouched values exactly: a pitch of 8.46667 mm shown as 8,47 is stored
    // as 8.46667.
    if (const Status saved = m_presets->save(*name, description()); !saved) {
        QMessageBox::warning(this, QStringLiteral("Hazır ayar"), saved.error());
        return;
    }
    listPresets(*name);
}

// Removes the selected preset after a question. The settings it put into the controls remain
// there.
void GridSettingsDialog::removePreset()
{
    const QString name = m_preset->currentText();
    if (m_preset->currentIndex() < 0 || name.isEmpty())
        return;
    QMessageBox confirm(QMessageBox::Question, QStringLiteral("Hazır ayar"),
                        QStringLiteral("%1 adlı hazır ayar silinsin mi?").arg(safetext::quoted(name)),
                        QMessageBox::NoButton, this);
    QPushButton *yes = confirm.addButton(QStringLiteral("Sil"), QMessageBox::AcceptRole);
    confirm.addButton(QStringLiteral("Vazgeç"), QMessageBox::RejectRole);
    confirm.exec();
    if (confirm.clickedButton() != yes)
        return;
    // A failed removal leaves the list and its selection alone, so the user can try again.
    if (const Status removed = m_presets->remove(name); !removed) {
        QMessageBox::warning(this, QStringLiteral("Hazır ayar"), removed.error());
        return;
    }
    listPresets(QString());
}
