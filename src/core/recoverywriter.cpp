#include "recoverywriter.h"

#include <QCoreApplication>
#include <QMetaObject>

RecoveryWriter::RecoveryWriter(RecoveryStore store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
{
    m_pool.setMaxThreadCount(1);
}

RecoveryWriter::~RecoveryWriter()
{
    m_pool.waitForDone();
}

void RecoveryWriter::setStore(const RecoveryStore &store)
{
    remove();
    m_store = store;
}

bool RecoveryWriter::write(const std::vector<PreparedPage> &pages, quint64 revision)
{
    if (m_busy)
        return false;
    m_busy = true;
    // The copy is taken here, on the caller's thread; the pages may change as soon as this returns.
    m_pool.start([this, store = m_store, pages, revision] {
        const Status written = store.write(pages);
        const QString error = written ? QString() : written.error();
        QMetaObject::invokeMethod(
            this,
            [this, revision, error] {
                m_busy = false;
                emit finished(revision, error);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void RecoveryWriter::waitForDone()
{
    m_pool.waitForDone();
    // The report of a write just ended is still queued: deliver it now, in order.
    if (m_busy)
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void RecoveryWriter::remove()
{
    waitForDone();
    m_store.remove();
}
