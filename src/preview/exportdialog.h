#pragma once

#include "exporters.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

/// "Dışa aktar": the file format (PDF, PNG at a chosen resolution, SVG) and the file to write.
/// Accepting checks that a file name is given and adds the format's extension when it is missing.
class ExportDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { Pdf, Png, Svg };

    static constexpr int kMinDpi = 36;
    static constexpr int kMaxDpi = 1200;
    static constexpr int kDefaultDpi = exporters::kDefaultDpi;   ///< the command's default too
    static_assert(kMinDpi <= kDefaultDpi && kDefaultDpi <= kMaxDpi);

    /// folder: where the proposed file lies; baseName: its name without extension.
    ExportDialog(const QString &folder, const QString &baseName, QWidget *parent = nullptr);

    Kind kind() const;
    int dpi() const;     ///< dots per inch, for PNG
    QString path() const;
    /// Offers "Cevaplarla" / "Cevapsız" (the pages hold answer shapes); hidden otherwise.
    void offerAnswers(bool offer);
    /// Whether the answer shapes go into the file: true unless "Cevapsız" is chosen.
    bool withAnswers() const;

    /// "pdf", "png" or "svg".
    static QString suffix(Kind kind);

    void accept() override;

private:
    void kindChanged();
    void browse();

    QComboBox *m_kind;
    QSpinBox *m_dpi;
    QComboBox *m_answers;
    QLabel *m_answersLabel;
    QLineEdit *m_path;
};
