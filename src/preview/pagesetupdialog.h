#pragma once

#include "papersettings.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

/// "Sayfa yapısı": paper size (A4, A3, A5, Letter, Legal or custom), orientation and margins of
/// the prepared pages, all in millimetres. Accepting checks the choice and says what is wrong.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const papersettings::PaperChoice &initial, QWidget *parent = nullptr);

    papersettings::PaperChoice choice() const;

    void accept() override;

private:
    void paperChanged();

    const papersettings::PaperChoice m_initial;
    QComboBox *m_paper;
    QDoubleSpinBox *m_width;
    QDoubleSpinBox *m_height;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QDoubleSpinBox *m_left;
    QDoubleSpinBox *m_right;
    QDoubleSpinBox *m_top;
    QDoubleSpinBox *m_bottom;
};
