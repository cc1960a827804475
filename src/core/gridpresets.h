#pragma once

#include "griddescription.h"
#include "result.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

/// Grid settings kept under a name the teacher chose ("5 mm kareli, gri"), offered again by
/// "Kâğıt ayarları" and by `noktavan-export --preset`. Kept in the user's settings
/// ($XDG_CONFIG_HOME/noktavan/noktavan.conf, group "gridPresets"), each as the JSON a prepared-page
/// file holds for a layer's "Grid". Values read back are untrusted: one that does not read back
/// as a grid that makes a page counts as absent.
class GridPresets
{
public:
    /// The settings group holding one description per name.
    static constexpr char kGroup[] = "gridPresets";
    /// The longest name, in characters.
    static constexpr int kMaxNameLength = 60;
    /// The most names kept (every entry of the group counts); a new name beyond it is refused.
    static constexpr int kMaxPresets = 100;

    /// Over the user's settings file, the one the preview's other settings are in.
    GridPresets();
    /// Over the given settings; not owned, they must outlive this object.
    explicit GridPresets(QSettings &settings);
    ~GridPresets();
    GridPresets(const GridPresets &) = delete;
    GridPresets &operator=(const GridPresets &) = delete;

    /// The name as kept: trimmed, 1 to kMaxNameLength characters, no control characters; else a
    /// Turkish sentence.
    static Result<QString> checkedName(const QString &name);

    /// The usable names, in Turkish alphabetical order.
    QStringList names() const;
    /// Whether a usable preset of this name (as checkedName keeps it) is kept.
    bool contains(const QString &name) const;
    /// The settings kept under the name, or none when there are none usable.
    std::optional<grid::Description> find(const QString &name) const;
    /// Keeps the settings under the name, replacing any kept under it. Refused (nothing changes)
    /// for a bad name, settings that make no page, one name too many, or settings that cannot
    /// be written.
    Status save(const QString &name, const grid::Description &description);
    /// Forgets the name; nothing to forget is no fault.
    Status remove(const QString &name);

private:
    std::optional<grid::Description> read(const QString &key) const;
    Status sync(const QString &key, const QVariant &old);

    std::unique_ptr<QSettings> m_own;
    QSettings *m_settings = nullptr;
};
