#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/db/Query.h"

class DataSource;

/// Something shown through a DataSource: a bound control, a grid model, a navigator.
class DataLink
{
public:
    DataLink() = default;
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;
    virtual ~DataLink();

    DataSource *dataSource() const { return m_source; }
    void setDataSource(DataSource *source);
    Query *query() const; ///< the query of the data source, or null

protected:
    /// The query's notifications, and Reset when the data source changes its query or goes
    /// (the query then still exists). A link does not throw from here (see DataEvent).
    virtual void dataEvent(DataEvent event, int row, int column) = 0;

private:
    friend class DataSource;
    DataSource *m_source = nullptr;
};

/// Links a Query to the controls and navigators that show it.
///
/// With automatic editing on, changing a bound control while browsing puts the query in
/// edit; off, the control refuses the change until something else starts an edit or insert.
class DataSource : public QObject, public QueryListener
{
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr, Query *query = nullptr, const QString &name = {});
    ~DataSource() override;

    Query *query() const { return m_query; }
    void setQuery(Query *query);
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }

    Query::State state() const { return m_query ? m_query->state() : Query::Inactive; }
    bool isEditing() const { return state() == Query::Edit || state() == Query::Insert; }
    /// True when the current record may be changed now: already in edit or insert, or browsing
    /// with automatic editing on (the query is then put in edit). May throw what edit throws.
    bool edit();

    const QList<DataLink *> &links() const { return m_links; }

    void queryEvent(DataEvent event, int row, int column) override;
    void queryDestroyed(Query *query) override;

private:
    friend class DataLink;
    void detach();

    QPointer<Query> m_query;
    bool m_autoEdit = true;
    QList<DataLink *> m_links;
};
