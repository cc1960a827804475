#pragma once

#include <QString>

/// The folder the preview's file dialogs (open, save, export) start in: the one the user last
/// opened, saved or exported a file in, kept across runs in the user's settings
/// ($XDG_CONFIG_HOME/noktavan/noktavan.conf, or ~/.config/...; key "preview/lastFolder"). The
/// home folder when none is kept or the kept one is no folder any more.
class RecentFolder
{
public:
    /// The folder to start in, absolute.
    QString folder() const;
    /// Keeps the folder of this file (a path the user just chose). False when the settings could
    /// not be written; the folder is still used for the rest of this run.
    bool remember(const QString &filePath);

    /// The settings' organisation and application names: the file's folder and name.
    static constexpr char kOrganization[] = "noktavan";
    static constexpr char kApplication[] = "noktavan";
    static constexpr char kKey[] = "preview/lastFolder";

private:
    QString m_folder;   ///< remembered in this run; read from the settings while empty
};
