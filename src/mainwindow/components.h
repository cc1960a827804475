#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

/// A timer component: raises Timer every Interval milliseconds while it is enabled and a
/// handler is bound to it. Ticks come through whichever event loop runs, nested modal loops
/// included; a tick that falls due while the thread is busy comes late and is not repeated.
class TTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE setInterval)
public:
    explicit TTimer(QObject *owner = nullptr);

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// Milliseconds between ticks; 0 stops the timer.
    int Interval() const { return m_timer.interval(); }
    void setInterval(int milliseconds);

    /// True while the timer ticks.
    bool isActive() const { return m_timer.isActive(); }
    Qt::TimerType timerType() const { return m_timer.timerType(); }

signals:
    void Timer(QObject *Sender);

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    void Update();

    QTimer m_timer;
    bool m_enabled = true;
};

/// A file-open dialog component. Filter holds description and pattern pairs separated by "|"
/// ("Text|*.txt|Tüm Dosyalar|*.*"); FilterIndex counts the pairs from 1.
class TOpenDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Filter READ Filter WRITE setFilter)
    Q_PROPERTY(int FilterIndex READ FilterIndex WRITE setFilterIndex)
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
    Q_PROPERTY(QString Title READ Title WRITE setTitle)
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE setInitialDir)
public:
    explicit TOpenDialog(QObject *owner = nullptr);

    QString Filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    int FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index) { m_filterIndex = index; }
    /// The path the user confirmed last; empty until then.
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &path) { m_fileName = path; }
    /// The dialog's title; empty leaves the system's own.
    QString Title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    /// The folder the dialog opens in; empty means the current folder.
    QString InitialDir() const { return m_initialDir; }
    void setInitialDir(const QString &folder) { m_initialDir = folder; }

    /// Runs the dialog modally. True if the user confirmed a file (then FileName holds it);
    /// the file need not exist and is neither opened nor read.
    bool Execute();

    /// Filter as Qt's name filters, one per pair ("Text (*.txt)"); "*.*" becomes "*", which
    /// matches every file, also those without a full stop in their name.
    QStringList nameFilters() const;

private:
    QString m_filter;
    int m_filterIndex = 1;
    QString m_fileName;
    QString m_title;
    QString m_initialDir;
};

/// Makes the controls follow the desktop's visual theme. On Qt that is the platform's own
/// style, which the application object picks from the desktop (platform theme, QT_STYLE_OVERRIDE);
/// the program never sets a style of its own, so this component only names that choice.
class TXPManifest : public QObject
{
    Q_OBJECT
public:
    explicit TXPManifest(QObject *owner = nullptr);

    /// The name of the style the controls are drawn in.
    QString styleName() const;
};
