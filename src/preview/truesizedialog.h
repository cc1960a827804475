#pragma once

#include <QDialog>
#include <QPointer>

class LengthField;
class QLabel;
class QPushButton;
class QWindow;
class ScreenScales;
class TrueSizeBar;

/// "Gerçek boyut...": the teacher holds a ruler to the screen and drags a bar until it matches a
/// length on the ruler (10 cm unless another is chosen). "Tamam" keeps the measure for the screen
/// the dialog is on, so that 100 % is true size there; "Sıfırla" forgets it, and 100 % is 96 dpi
/// on that screen again. The bar starts at the screen's kept measure, else at what the screen
/// reports of its own size.
class TrueSizeDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr double kMinLengthMm = 20;
    static constexpr double kMaxLengthMm = 500;
    static constexpr double kDefaultLengthMm = 100;

    explicit TrueSizeDialog(ScreenScales &scales, QWidget *parent = nullptr);

    TrueSizeBar *bar() const { return m_bar; }
    /// The length on the ruler the bar is matched to, mm.
    double lengthMm() const { return m_lengthMm; }
    /// What the bar now measures: device pixels per mm of the dialog's screen.
    double measuredPixelsPerMm() const;

    /// Keeps the measure for the dialog's screen; says why and stays open when it cannot.
    void accept() override;
    /// Forgets the dialog's screen's measure and closes.
    void resetScreen();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void screenChanged();
    void lengthEdited();
    void updateTexts();
    /// The bar's length in logical px for the chosen length on the dialog's screen, before matching.
    double startingLength() const;

    ScreenScales &m_scales;
    double m_lengthMm = kDefaultLengthMm;
    TrueSizeBar *m_bar = nullptr;
    LengthField *m_length = nullptr;
    QLabel *m_measure = nullptr;
    QLabel *m_screenText = nullptr;
    QPushButton *m_reset = nullptr;
    QPointer<QWindow> m_watched;
};
