#pragma once

#include "result.h"

#include <QAbstractSpinBox>

#include <optional>

class QLabel;
class QLayout;
class QPalette;

/// The colours a refused value is shown in (a light red base, dark red text), or none of its own.
QPalette refusedPalette(bool refused);

/// A length in millimetres as teachers type it: whatever length::parseMm takes ("7,5", "7.5",
/// "7,5 mm", "1 cm", "0.5 in", "5mm"), within a range shown beside the field (rangeLabel(), "3–50
/// mm"). Text that is no length, or a length outside the range, stays as typed: the field is
/// marked, its range turns red and the reason is its tool tip (problem()); nothing is changed
/// for the user. A reason from a check across fields (setProblem) is shown the same way. The
/// arrow keys, Page Up/Down, the wheel and the arrow buttons step by singleStep() into the range;
/// Enter goes on to the dialog's default button. A value set by setValue is shown with two
/// decimals and given back exactly while the user leaves the field alone.
class LengthField : public QAbstractSpinBox
{
    Q_OBJECT
public:
    LengthField(const QString &name, double minMm, double maxMm, double valueMm, QWidget *parent);

    void setRange(double minMm, double maxMm);
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    void setSingleStep(double mm) { m_step = mm; }
    double singleStep() const { return m_step; }

    /// Shows the value and gives it back exactly until the user types in the field or steps it.
    void setValue(double mm);
    /// The length in mm; none while the field's text is no length within the range.
    std::optional<double> value() const;
    /// Why the field is refused: its own reason, else the one given by setProblem; empty when fine.
    QString problem() const;
    /// A reason from outside the field (a check across fields); empty to clear it.
    void setProblem(const QString &reason);
    /// The range beside the field, made with the field's parent on the first call.
    QLabel *rangeLabel();
    /// The field with its range label to the right, for a form's row.
    QLayout *withRange();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void stepBy(int steps) override;

signals:
    /// The text changed: typed, stepped or set.
    void changed();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Result<double> read() const;
    void showText(const QString &text);
    void textChanged();
    void updateMark();

    double m_min = 0;
    double m_max = 0;
    double m_step = 1;
    double m_exact = 0;
    bool m_edited = false;
    QString m_outside;
    QLabel *m_range = nullptr;
    std::optional<bool> m_marked;   // whether the field is shown refused
};
