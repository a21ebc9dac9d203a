/*
 * Passes the notifications of one query on to the links that show it. A link's m_source and the
 * source's m_links always change together, so that either side can be destroyed first without
 * leaving a pointer to it in the other. Changing the query or the source sends the links a reset,
 * so they drop what they showed.
 */
#include "platform/db/DataSource.h"

DataLink::~DataLink()
{
    // Leaves the list directly instead of through setDataSource, which would call dataEvent, pure
    // virtual once the derived part is gone.
    if (m_source)
        m_source->m_links.removeAll(this);
}

void DataLink::setDataSource(DataSource *source)
{
    if (source == m_source)
        return;
    if (m_source)
        m_source->m_links.removeAll(this);
    m_source = source;
    if (m_source)
        m_source->m_links.append(this);
    // Sent to this link alone, also when the new source is null, so that it clears itself.
    dataEvent(DataEvent::AboutToReset, -1, -1);
    dataEvent(DataEvent::Reset, -1, -1);
    dataEvent(DataEvent::StateChanged, -1, -1);
}

Query *DataLink::query() const { return m_source ? m_source->query() : nullptr; }

DataSource::DataSource(QObject *parent, Query *query, const QString &name) : QObject(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setQuery(query);
}

DataSource::~DataSource()
{
    detach();
    // Every link lets go and resets what it shows while the query and its fields still exist.
    const QList<DataLink *> links = m_links;
    // Runs over a copy, because setDataSource(nullptr) takes the link out of m_links; the test
    // skips a link that another's reaction has already removed or destroyed.
    for (DataLink *l : links)
        if (m_links.contains(l))
            l->setDataSource(nullptr);
}

void DataSource::detach()
{
    if (m_query)
        m_query->removeListener(this);
}

void DataSource::setQuery(Query *query)
{
    if (query == m_query)
        return;
    detach();
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    // Goes out while m_query is still the old query; Reset follows once the new one is in place.
    queryEvent(DataEvent::AboutToReset, -1, -1);
    m_query = query;
    if (m_query)
        m_query->addListener(this); // a query that goes away says so first (queryDestroyed)
    queryEvent(DataEvent::Reset, -1, -1);
    queryEvent(DataEvent::StateChanged, -1, -1);
}

bool DataSource::edit()
{
    if (!m_query || !m_query->isActive())
        return false;
    if (isEditing())
        return true;
    if (!m_autoEdit)
        return false;
    m_query->edit();
    // Asked again, not assumed: the answer is the state the query is really in after edit().
    return isEditing();
}

void DataSource::queryEvent(DataEvent event, int row, int column)
{
    const QList<DataLink *> links = m_links;
    for (DataLink *l : links) {
        if (!m_links.contains(l))
            continue;
        // Only the request for typed values may refuse (see DataEvent); a change already
        // made reaches every link.
        if (event == DataEvent::UpdateRecord) {
            // An exception passes through here to whoever asked, and the remaining links are not
            // called.
            l->dataEvent(event, row, column);
            continue;
        }
        try {
            l->dataEvent(event, row, column);
        } catch (...) {
            qCritical("%s: a control failed on a notification of its query", qPrintable(objectName()));
        }
    }
}

void DataSource::queryDestroyed(Query *query)
{
    // A notice from a query no longer shown is ignored.
    if (query == m_query)
        setQuery(nullptr);
}
