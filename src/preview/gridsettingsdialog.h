#pragma once

#include "grid.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimer;
class GridSample;

/// "Kâğıt ayarları": every setting of a generated grid page (kind, pitch, dot or line, heavier
/// lines, tone, paper, orientation, margin, axes, numbers, ruler), with a small sample of the page
/// drawn by the page renderer. While the settings make no page the sample gives way to the
/// generator's message and OK is disabled. Lengths in millimetres.
class GridSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GridSettingsDialog(const grid::Description &initial, QWidget *parent = nullptr);
    ~GridSettingsDialog() override;

    /// The settings as the controls show them; a value left untouched is the initial one exactly.
    grid::Description description() const;
    /// Why the settings make no page (checked now if a change is still waiting); empty when they do.
    QString problem();
    /// The page the sample shows (made now if a change is still waiting); none while the
    /// settings make no page.
    const std::optional<PreparedPage> &samplePage();

    void accept() override;

private:
    Status check(bool withGrid = true) const;
    void kindChanged();
    void toneChanged();
    void paperChanged();
    void chooseColor();
    void refresh();
    void buildSample();

    const grid::Description m_initial;
    QComboBox *m_kind;
    QDoubleSpinBox *m_pitch;
    QDoubleSpinBox *m_dot;
    QDoubleSpinBox *m_line;
    QSpinBox *m_major;
    QComboBox *m_tone;
    QLineEdit *m_color;
    QPushButton *m_colorButton;
    QComboBox *m_paper;
    QDoubleSpinBox *m_width;
    QDoubleSpinBox *m_height;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QDoubleSpinBox *m_margin;
    QCheckBox *m_axes;
    QCheckBox *m_numbers;
    QCheckBox *m_ruler;
    QStackedWidget *m_sampleStack;
    GridSample *m_sample;
    QLabel *m_message;
    QPushButton *m_ok;
    QTimer *m_sampleTimer;
    bool m_sampleStale = false;
    QString m_problem;
};
