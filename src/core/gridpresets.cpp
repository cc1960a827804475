/*
 * Keeps grid descriptions under names as compact JSON strings in one group of a QSettings, and
 * reads them back through checks. A name passes checkedName, and keyOf turns it into the entry's
 * key. save and remove take the entry's old value first, change it, then hand both to sync, which
 * writes to disk and puts the old value back if that fails. Looking up and listing both rest on
 * read, which passes over an entry that does not decode to a valid description.
 */
#include "gridpresets.h"

#include "grid.h"
#include "preparedfile.h"
#include "safetext.h"

#include <QCollator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSettings>
#include <QUrl>

#include <algorithm>

namespace {

// Percent-encoded, so that no character of a name opens a settings group.
QString keyOf(const QString &name)
{
    // A slash becomes "%2F", so "5/10" is kept as "5%2F10"; the encoding is pure ASCII, so Latin-1
    // loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QString nameOf(const QString &key)
{
    return QUrl::fromPercentEncoding(key.toLatin1());
}

QString pathOf(const QString &key)
{
    return QLatin1String(GridPresets::kGroup) + QLatin1Char('/') + key;
}

} // namespace

// m_own is declared before m_settings, so it is already built when its pointer is taken.
GridPresets::GridPresets()
    // The same names as the preview's settings: one file for the program and the command.
    : m_own(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("noktavan"),
                                        QStringLiteral("noktavan")))
    , m_settings(m_own.get())
{
}

GridPresets::GridPresets(QSettings &settings) : m_settings(&settings) {}

// Defined here because deleting m_own needs the whole QSettings type, which the header only
// declares.
GridPresets::~GridPresets() = default;

Result<QString> GridPresets::checkedName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return fail(QStringLiteral("Hazır ayarın bir adı olmalı."));
    if (safetext::hasControl(trimmed))
        return fail(QStringLiteral("Hazır ayarın adında denetim karakteri olamaz: %1.").arg(safetext::quoted(trimmed)));
    // Counted in code points: a character outside the basic plane counts once, though QString
    // holds it as two units.
    if (trimmed.toUcs4().size() > kMaxNameLength)
        return fail(QStringLiteral("Hazır ayarın adı en çok %1 karakter olabilir (verilen: %2 karakter).")
                        .arg(kMaxNameLength)
                        .arg(trimmed.toUcs4().size()));
    return trimmed;
}

std::optional<grid::Description> GridPresets::read(const QString &key) const
{
    const Result<QString> name = checkedName(nameOf(key));
    // The key must be the very one keyOf makes. A hand-written "%41" decodes to "A", whose key is
    // "A": listed, it would be a name that find looks up elsewhere.
    if (!name || keyOf(*name) != key)
        return std::nullopt;
    const QVariant value = m_settings->value(pathOf(key));
    // An edited settings file can yield other types, such as a list where commas stand unquoted.
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QByteArray text = value.toString().toUtf8();
    // A grid's JSON is a few hundred bytes; anything much larger is not ours.
    if (text.size() > 16 * 1024)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const Result<grid::Description> description = preparedfile::gridFromJson(document.object());
    if (!description || !grid::validate(*description))
        return std::nullopt;
    return *description;
}

QStringList GridPresets::names() const
{
    m_settings->beginGroup(QLatin1String(kGroup));
    QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    // Sorted before the cut, so which keys are dropped does not depend on the order QSettings
    // gives them in.
    std::sort(keys.begin(), keys.end());
    // A settings file edited by hand may hold any number; only as many as may be kept are read.
    if (keys.size() > kMaxPresets)
        keys.resize(kMaxPresets);
    QStringList names;
    for (const QString &key : std::as_const(keys))
        if (read(key))
            names.append(nameOf(key));
    QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
    // Digits compare as numbers, so "5 mm" comes before "10 mm". Names the collator holds equal
    // fall back to plain string order, which keeps the result the same every time.
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

bool GridPresets::contains(const QString &name) const
{
    return find(name).has_value();
}

std::optional<grid::Description> GridPresets::find(const QString &name) const
{
    const Result<QString> checked = checkedName(name);
    if (!checked)
        return std::nullopt;
    return read(keyOf(*checked));
}

Status GridPresets::save(const QString &name, const grid::Description &description)
{
    const Result<QString> checked = checkedName(name);
    if (!checked)
        return fail(checked.error());
    if (const Status valid = grid::validate(description); !valid)
        return fail(QStringLiteral("Bu ayarlar bir sayfa vermiyor, hazır ayar olarak saklanmadı: %1").arg(valid.error()));
    const QString key = keyOf(*checked);
    m_settings->beginGroup(QLatin1String(kGroup));
    const qsizetype kept = m_settings->childKeys().size();
    m_settings->endGroup();
    // At the limit an existing name can still be overwritten, since that adds no entry.
    if (!m_settings->contains(pathOf(key)) && kept >= kMaxPresets)
        return fail(QStringLiteral("En çok %1 hazır ayar saklanabilir; yenisi için önce birini silin.").arg(kMaxPresets));
    // Read before setValue; an invalid value means there was no entry, and sync then undoes by
    // removing.
    const QVariant old = m_settings->value(pathOf(key));
    const QByteArray json = QJsonDocument(preparedfile::gridToJson(description)).toJson(QJsonDocument::Compact);
    m_settings->setValue(pathOf(key), QString::fromUtf8(json));
    return sync(key, old);
}

Status GridPresets::remove(const QString &name)
{
    const Result<QString> checked = checkedName(name);
    if (!checked)
        return fail(checked.error());
    const QString key = keyOf(*checked);
    // Looks at the raw value instead of calling read, so an entry that is not a usable grid can be
    // removed too.
    const QVariant old = m_settings->value(pathOf(key));
    if (!old.isValid())
        return {};
    m_settings->remove(pathOf(key));
    return sync(key, old);
}

Status GridPresets::sync(const QString &key, const QVariant &old)
{
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return {};
    // Not kept: this run goes on with what the file still says.
    if (old.isValid())
        m_settings->setValue(pathOf(key), old);
    else
        m_settings->remove(pathOf(key));
    return fail(QStringLiteral("Hazır ayar kaydedilemedi: ayar dosyasına yazılamıyor (%1).")
                    .arg(safetext::quoted(m_settings->fileName())));
}
