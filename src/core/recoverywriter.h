#pragma once

#include "recoverystore.h"
#include "report.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <vector>

/// Writes a RecoveryStore's copy on a thread of its own, so that the window never waits for the
/// disk (a class of 30 sheets takes about a third of a second, mostly syncing). One write runs at
/// a time, in the order asked; removing the copy first waits for a write under way, so that no
/// copy comes back after it was removed.
class RecoveryWriter : public QObject
{
    Q_OBJECT
public:
    explicit RecoveryWriter(RecoveryStore store, QObject *parent = nullptr);
    /// Waits for a write under way; the copy stays as it is.
    ~RecoveryWriter() override;

    const RecoveryStore &store() const { return m_store; }
    /// Removes the old store's copy and writes to the new one from now on.
    void setStore(const RecoveryStore &store);

    /// Starts writing a copy of the pages tagged with revision, unless a write is under way
    /// (false: ask again later). finished() reports it.
    bool write(const std::vector<PreparedPage> &pages, quint64 revision);
    /// Whether a write is under way.
    bool busy() const { return m_busy; }
    /// Waits for a write under way and reports it.
    void waitForDone();
    /// Waits for a write under way, then removes the copy.
    void remove();

signals:
    /// A write has ended; error is empty when the copy of that revision is whole on the disk.
    void finished(quint64 revision, const QString &error);

private:
    RecoveryStore m_store;
    QThreadPool m_pool;
    bool m_busy = false;
};
