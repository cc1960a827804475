/*
 * A spin box for a length in millimetres, whose value comes either from the exact number the
 * program set or from the text in the box; m_edited says which. Typing and stepping switch to the
 * text, setValue switches back. Text changes run through textChanged, which renews the mark and
 * tooltip before it emits changed(). A reason given from outside is shown as well, but only while
 * the field has no fault of its own.
 */
#include "lengthfield.h"

#include "length.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <cmath>

namespace {
const QColor kRefusedBase(0xFF, 0xE1, 0xE1);
const QColor kRefusedText(0x9E, 0x00, 0x00);
} // namespace

// With refused false the palette sets no role, and giving it to a control brings the inherited
// colours back.
QPalette refusedPalette(bool refused)
{
    // Only the roles set here differ from what the control inherits.
    QPalette colours;
    if (refused) {
        colours.setColor(QPalette::Base, kRefusedBase);
        colours.setColor(QPalette::Text, kRefusedText);
    }
    return colours;
}

LengthField::LengthField(const QString &name, double minMm, double maxMm, double valueMm, QWidget *parent)
    : QAbstractSpinBox(parent)
    , m_min(minMm)
    , m_max(maxMm)
{
    setObjectName(name);
    // The base class holds no value of its own: with tracking off it leaves the text alone.
    setKeyboardTracking(false);
    setAccelerated(true);
    // textEdited comes from the user's typing and not from setText, so text written by the program
    // does not make read() leave m_exact.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        m_edited = true;
        textChanged();
    });
    connect(lineEdit(), &QLineEdit::textChanged, this, &LengthField::textChanged);
    // Comes after the connections so that the first text already sets the mark and tooltip.
    setValue(valueMm);
}

// The value is not clamped but judged anew against the new limits. changed() is not emitted, so a
// caller that depends on validity has to check again itself.
void LengthField::setRange(double minMm, double maxMm)
{
    m_min = minMm;
    m_max = maxMm;
    if (m_range)
        m_range->setText(length::rangeText(m_min, m_max));
    updateMark();
    updateGeometry();
}

// Keeps the number unrounded and shows two decimals: 8.46667 is shown as 8,47 but still read as
// 8.46667. m_edited is cleared first because showText leads to a read.
void LengthField::setValue(double mm)
{
    m_exact = mm;
    m_edited = false;
    showText(length::fieldText(std::round(mm * 100) / 100));
}

std::optional<double> LengthField::value() const
{
    const Result<double> length = read();
    return length ? std::optional<double>(*length) : std::nullopt;
}

Result<double> LengthField::read() const
{
    return m_edited ? length::parseMm(lineEdit()->text(), m_min, m_max) : length::inRange(m_exact, m_min, m_max);
}

// The field's own fault goes before the outside reason. value() ignores the outside reason and
// still gives the length.
QString LengthField::problem() const
{
    const Result<double> length = read();
    return length ? m_outside : length.error();
}

// The reason stays through later edits until the caller replaces or empties it. No changed() is
// emitted, so a handler of changed() can call this without a loop.
void LengthField::setProblem(const QString &reason)
{
    if (reason == m_outside)
        return;
    m_outside = reason;
    updateMark();
}

QLabel *LengthField::rangeLabel()
{
    if (!m_range) {
        m_range = new QLabel(length::rangeText(m_min, m_max), parentWidget());
        m_range->setObjectName(objectName() + QStringLiteral("Range"));
        // Forgetting the last mark makes updateMark set the colours again; otherwise a label made
        // while the field is already marked would stay plain.
        m_marked.reset();
        updateMark();
    }
    return m_range;
}

QLayout *LengthField::withRange()
{
    auto *row = new QHBoxLayout;
    row->addWidget(this, 1);
    row->addWidget(rangeLabel());
    return row;
}

// Measures the texts of both limits and an inch sample, so the width follows the range; this is
// why setRange calls updateGeometry.
QSize LengthField::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    for (const QString &text : {length::fieldText(m_min), length::fieldText(m_max), QStringLiteral("0,25 in")})
        width = std::max(width, metrics.horizontalAdvance(text + QLatin1Char(' ')));
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(width + 2, lineEdit()->sizeHint().height()),
                                     this);
}

QSize LengthField::minimumSizeHint() const
{
    return sizeHint();
}

QValidator::State LengthField::validate(QString &input, int &) const
{
    // Anything may be typed; what is no length is shown as such, never refused key by key.
    return length::parseMm(input, m_min, m_max) ? QValidator::Acceptable : QValidator::Intermediate;
}

void LengthField::fixup(QString &) const
{
}

// Parses without limits, so a typed length out of range can be stepped back in: with a maximum of
// 50 and a step of 0.5, one step down from 80 gives 79.5, clamped to 50. Text that is no length is
// left alone.
void LengthField::stepBy(int steps)
{
    const Result<double> typed = m_edited ? length::parseMm(lineEdit()->text()) : Result<double>(m_exact);
    if (!typed)
        return;
    const double next = std::clamp(std::round((*typed + steps * m_step) * 100) / 100, m_min, m_max);
    // The text is the value from now on; this has to be set before showText, which reads the field
    // again.
    m_edited = true;
    showText(length::fieldText(next));
    selectAll();
}

// Reads the value as stepBy does, so the arrows match what a step can do: above the maximum only
// the down arrow works.
QAbstractSpinBox::StepEnabled LengthField::stepEnabled() const
{
    const Result<double> typed = m_edited ? length::parseMm(lineEdit()->text()) : Result<double>(m_exact);
    if (isReadOnly() || !typed)
        return StepNone;
    StepEnabled enabled = StepNone;
    if (*typed < m_max)
        enabled |= StepUpEnabled;
    if (*typed > m_min)
        enabled |= StepDownEnabled;
    return enabled;
}

void LengthField::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // A typed length is shown in millimetres once the user leaves it ("1 cm" becomes "10,00 mm"),
    // so that what the field shows is what it gives.
    if (m_edited) {
        // Text that is no length in the range stays as typed, with its mark. m_edited remains
        // true, so the rewritten text is what is read next.
        if (const Result<double> typed = length::parseMm(lineEdit()->text(), m_min, m_max))
            showText(length::fieldText(*typed));
    }
}

void LengthField::changeEvent(QEvent *event)
{
    QAbstractSpinBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateMark();
}

// setText with the same text emits nothing, hence the direct call. Without it, going from 5 to
// 5.001, both shown as 5,00, would neither renew the mark nor emit changed().
void LengthField::showText(const QString &text)
{
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
    else
        textChanged();
}

void LengthField::textChanged()
{
    updateMark();
    emit changed();
}

void LengthField::updateMark()
{
    // A disabled field shows no fault, though problem() still reports it; changeEvent calls here
    // when that state flips.
    const QString reason = isEnabled() ? problem() : QString();
    const bool refused = !reason.isEmpty();
    // Colours are set only when the state flips, or the first time, while m_marked is empty.
    if (!m_marked || *m_marked != refused) {
        m_marked = refused;
        setProperty("refused", refused);
        setPalette(refusedPalette(refused));
        if (m_range) {
            QPalette rangeColours;
            if (refused)
                rangeColours.setColor(QPalette::WindowText, kRefusedText);
            m_range->setPalette(rangeColours);
        }
    }
    // Renewed on each call, since the reason can change while the field stays marked.
    const QString tip = refused ? reason
                                : QStringLiteral("%1; örneğin 7,5 ya da 7,5 mm, 1 cm, 0,5 in yazılabilir.")
                                      .arg(length::rangeText(m_min, m_max));
    setToolTip(tip);
    setAccessibleDescription(tip);
    if (m_range)
        m_range->setToolTip(tip);
}
