#pragma once

#include "grid.h"

#include <QDialog>
#include <QList>

#include <memory>
#include <optional>

class GridPresets;
class GridSample;
class LengthField;
class NoticeLine;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimer;

/// "Kâğıt ayarları": every setting of a generated grid page (kind, pitch, rows' distance, turn,
/// polar angle and radians, logarithmic scales, dot or line, heavier lines, tone, paper,
/// orientation, margin, axes, numbers, ruler), with a sample of the whole page and a part of it at
/// true size, both drawn by the page renderer. Lengths are typed as LengthField takes them, each
/// with its range beside it. While the settings make no page (a field that is no length in its
/// range, a dot too large for the pitch, ...) the field at fault is marked, the reason stands in
/// place of the sample (which never scrolls away), and OK is disabled. A margin that leaves fewer
/// than two cells across or down is allowed, with a warning beneath the sample. Width and height
/// show a custom sheet as it lies: "Dikey" makes it tall, "Yatay" wide. Lengths in millimetres.
class GridSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GridSettingsDialog(const grid::Description &initial, QWidget *parent = nullptr);
    ~GridSettingsDialog() override;

    /// The settings as the controls show them; a value left untouched is the initial one exactly.
    /// A field that is no length gives its initial value.
    grid::Description description() const;
    /// Why the settings make no page (checked now if a change is still waiting); empty when they do.
    QString problem();
    /// What to mind about a page the settings do make (fewer than two cells); empty when nothing.
    QString warning();
    /// The page the sample shows (made now if a change is still waiting); none while the
    /// settings make no page.
    const std::optional<PreparedPage> &samplePage();

    void accept() override;

    /// Shows these settings in every control, as if the dialog had opened with them.
    void showSettings(const grid::Description &description);

private:
    // The "Hazır ayar" row: kept settings offered by name, saved and removed (gridsettingspresets.cpp).
    QHBoxLayout *presetRow();
    void presetChosen(int index);
    void savePreset();
    void removePreset();
    void listPresets(const QString &current);

    QString fieldProblem() const;
    Status check(bool withGrid = true) const;
    void kindChanged();
    void enableDependents();
    void pitchEdited();
    void toneChanged();
    void paperChanged();
    void orientationChanged();
    void sizeEdited();
    void chooseColor();
    void refresh();
    void buildSample();
    void showProblem();
    LengthField *fieldFor(grid::Field field) const;
    /// The scale boxes a fault of the field is about (the polar angle, the logarithmic scales).
    QList<QComboBox *> scaleBoxesFor(grid::Field field) const;
    void markScaleBoxes(const QList<QComboBox *> &boxes, const QString &reason);
    void showScales(const grid::Description &description);

    grid::Description m_initial;   ///< what untouched controls give back: the opening or a chosen preset's settings
    QComboBox *m_kind;
    LengthField *m_pitch;
    LengthField *m_pitchY;
    QCheckBox *m_turn;
    QComboBox *m_angle;        ///< kutupsal: degrees between rays
    QCheckBox *m_radians;      ///< kutupsal: the rim's angles in radians too
    QComboBox *m_decadesX;     ///< logaritmik: decades across, 0 for a linear axis
    QComboBox *m_decadesY;     ///< logaritmik: decades up, 0 for a linear axis
    grid::Kind m_shownKind;
    bool m_pitchYFollows = true;   // the rows' distance shown follows the pitch until set apart
    LengthField *m_dot;
    LengthField *m_line;
    QSpinBox *m_major;
    QComboBox *m_tone;
    QLineEdit *m_color;
    QPushButton *m_colorButton;
    QComboBox *m_paper;
    LengthField *m_width;
    LengthField *m_height;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    LengthField *m_margin;
    QCheckBox *m_axes;
    QCheckBox *m_numbers;
    QCheckBox *m_ruler;
    QStackedWidget *m_sampleStack;
    QWidget *m_samples;
    GridSample *m_sample;
    GridSample *m_detail;
    QLabel *m_message;
    NoticeLine *m_notice;
    QPushButton *m_ok;
    QTimer *m_sampleTimer;
    std::unique_ptr<GridPresets> m_presets;
    QComboBox *m_preset = nullptr;
    QPushButton *m_removePreset = nullptr;
    bool m_sampleStale = false;
    QString m_problem;
    bool m_quickProblem = false;   // m_problem comes from the fields or the colour, not the generator
    QString m_warning;
};
