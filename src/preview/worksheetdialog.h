#pragma once

#include "report.h"
#include "result.h"
#include "worksheetdesign.h"

#include <QDialog>

#include <optional>

class GridSample;
class LengthField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimer;

/// "Çalışma kâğıdı": a worksheet's settings (the panels' grid and the paper, the layout of the
/// panels, their frame, number and answer line, the header's title and fields, the class list)
/// with a sample of the whole first sheet drawn by the page renderer. While the settings make no
/// sheet the reason stands in place of the sample, a length field at fault is marked, and OK is
/// disabled. Lengths in millimetres.
class WorksheetDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WorksheetDialog(const worksheet::Design &initial, QWidget *parent = nullptr);
    ~WorksheetDialog() override;

    /// The settings as the controls show them, the class list included; a length field that is
    /// no length gives its initial value.
    worksheet::Design design() const;
    /// Why the settings make no sheets (checked now if a change is still waiting); empty when they do.
    QString problem();
    /// The first sheet as the sample shows it (made now if a change is still waiting); none while
    /// the settings make no sheet.
    const std::optional<PreparedPage> &samplePage();
    /// Reads a class list (classlist::load): its names replace the dialog's, and a header without
    /// a name field gets "Ad Soyad". A file that cannot be read changes nothing; the reason is shown
    /// beside the list's button and returned.
    Status loadClassList(const QString &path);
    /// Drops the class list: one sheet, no name written.
    void clearClassList();

    void accept() override;

private:
    void chooseClassList();
    void layoutChanged();
    void refresh();
    void buildSample();
    void showProblem();
    void showNames();
    QString fieldProblem() const;

    const worksheet::Design m_initial;
    QStringList m_names;
    QString m_namesError;

    // The panels' grid and the paper.
    QComboBox *m_kind;
    LengthField *m_pitch;
    QComboBox *m_tone;
    QCheckBox *m_axes;
    QCheckBox *m_numbers;
    QComboBox *m_paper;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    LengthField *m_margin;
    // The layout.
    QComboBox *m_layout;
    QStackedWidget *m_layoutPages;
    QSpinBox *m_rows;
    QSpinBox *m_columns;
    QSpinBox *m_x1;
    QSpinBox *m_x2;
    QSpinBox *m_y1;
    QSpinBox *m_y2;
    QSpinBox *m_dotsAcross;
    QSpinBox *m_dotsDown;
    LengthField *m_gutter;
    QCheckBox *m_frame;
    QCheckBox *m_numbered;
    QComboBox *m_answer;
    // The header and the class list.
    QLineEdit *m_title;
    QList<QCheckBox *> m_fieldBoxes;   // "Ad Soyad", "Sınıf", "No", "Tarih", in this order
    QLineEdit *m_ownFields;
    QPushButton *m_classListButton;
    QPushButton *m_clearNames;
    QLabel *m_namesLabel;

    QStackedWidget *m_sampleStack;
    GridSample *m_sample;
    QLabel *m_message;
    QPushButton *m_ok;
    QTimer *m_sampleTimer;
    bool m_sampleStale = false;
    QString m_problem;
};
