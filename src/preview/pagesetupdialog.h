#pragma once

#include "papersettings.h"

#include <QDialog>
#include <QDoubleSpinBox>

class QComboBox;
class QRadioButton;

/// A length in millimetres shown with two decimals ("7,62 mm") that gives back exactly the value
/// it was given as long as the user leaves it alone: an untouched 10.00125 stays 10.00125, while
/// anything the user types or steps to is taken as shown.
class MillimetreBox : public QDoubleSpinBox
{
public:
    MillimetreBox(const QString &name, double min, double max, double value, QWidget *parent);

    /// Shows value (rounded to two decimals) and keeps it exactly until the user changes the box.
    void setExactValue(double value);
    /// What the box was given while the shown value is unchanged and the user never typed in it,
    /// else the shown value.
    double exactValue() const;

    void stepBy(int steps) override;

private:
    double m_exact = 0;
    bool m_edited = false;
};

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

    QComboBox *m_paper;
    MillimetreBox *m_width;
    MillimetreBox *m_height;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    MillimetreBox *m_left;
    MillimetreBox *m_right;
    MillimetreBox *m_top;
    MillimetreBox *m_bottom;
};
