#pragma once

#include "papersettings.h"

#include <QDialog>

class LengthField;
class NoticeLine;
class QComboBox;
class QPushButton;
class QRadioButton;

/// "Sayfa yapısı": paper size (A4, A3, A5, Letter, Legal or custom), orientation and margins of
/// the prepared pages, all in millimetres. Width and height show the sheet as it lies: "Dikey"
/// makes it tall and "Yatay" wide, and a custom size typed wider than high is "Yatay". A field
/// that is no length in its range, or a choice that does not fit (margins wider than the paper),
/// is marked with the reason beneath the fields, and OK stays disabled until it is mended. Values
/// the user leaves alone come back exactly as they were given.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const papersettings::PaperChoice &initial, QWidget *parent = nullptr);
    ~PageSetupDialog() override;

    papersettings::PaperChoice choice() const;
    /// Why the choice is refused now; empty when OK takes it.
    QString problem() const { return m_problem; }

    void accept() override;

private:
    void paperChanged();
    void orientationChanged();
    void sizeEdited();
    void check();
    bool customPaper() const;
    bool landscape() const;

    papersettings::PaperChoice m_initial;
    QComboBox *m_paper;
    LengthField *m_width;
    LengthField *m_height;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    LengthField *m_left;
    LengthField *m_right;
    LengthField *m_top;
    LengthField *m_bottom;
    NoticeLine *m_message;
    QPushButton *m_ok;
    QString m_problem;
};
